/*
 * Area-averages images separably. AreaWeights tables list, for each target pixel, the source
 * pixels it covers and their normalised weights. areaAveraged first sums weighted source rows into
 * floats per source column, then averageColumns collapses each summed row horizontally, rounding
 * to bytes.
 */
#include "render/ScaleWeights.h"

#include <algorithm>
#include <cmath>

// For example, t=2 and n=3 give step 1.5. Target 0 covers pixel 0 fully and half of pixel 1, so
// its weights are 2/3 and 1/3. Target 1 covers the other half of pixel 1 and all of pixel 2,
// giving 1/3 and 2/3.
AreaWeights::AreaWeights(int t, int n)
{
    const double step = double(n) / double(t);
    first.resize(size_t(t));
    count.resize(size_t(t));
    offset.resize(size_t(t));
    for (int i = 0; i < t; ++i) {
        const double from = i * step;
        const double to = std::min(double(n), (i + 1) * step);
        int j = std::min(n - 1, int(from));
        // The 1e-9 keeps float error at an integer edge from adding a pixel of zero part; j+1
        // guarantees at least one pixel.
        const int end = std::max(j + 1, std::min(n, int(std::ceil(to - 1e-9))));
        first[size_t(i)] = j;
        offset[size_t(i)] = int(weight.size());
        double sum = 0;
        std::vector<double> parts;
        for (; j < end; ++j) {
            const double part = std::max(0.0, std::min(to, j + 1.0) - std::max(from, double(j)));
            parts.push_back(part);
            sum += part;
        }
        for (double part : parts)
            weight.push_back(sum > 0 ? float(part / sum) : 1.0f / float(parts.size()));
        count[size_t(i)] = int(parts.size());
    }
}

namespace {

// The channel count is a template argument so that the inner loops unroll.
template <int C> void averageColumnsOf(const float* in, uchar* out, const AreaWeights& columns, int width)
{
    for (int x = 0; x < width; ++x) {
        const float* w = columns.weight.data() + columns.offset[size_t(x)];
        const float* p = in + columns.first[size_t(x)] * C;
        float sum[C] = {};
        for (int i = 0, n = columns.count[size_t(x)]; i < n; ++i, p += C) {
            for (int c = 0; c < C; ++c)
                sum[c] += w[i] * p[c];
        }
        for (int c = 0; c < C; ++c)
            out[x * C + c] = uchar(std::clamp(int(sum[c] + 0.5f), 0, 255));
    }
}

} // namespace

void averageColumns(const float* in, uchar* out, const AreaWeights& columns, int width, int components)
{
    // Any count other than 1 or 4 is treated as 3 channels.
    switch (components) {
    case 1:
        averageColumnsOf<1>(in, out, columns, width);
        break;
    case 4:
        averageColumnsOf<4>(in, out, columns, width);
        break;
    default:
        averageColumnsOf<3>(in, out, columns, width);
        break;
    }
}

QImage areaAveraged(const QImage& picture, QSize target)
{
    // RGB888 makes each row three bytes a pixel, as the sum vector assumes.
    const QImage source = picture.convertToFormat(QImage::Format_RGB888);
    QImage image(target, QImage::Format_RGB888);
    if (source.isNull() || image.isNull())
        return {};
    const int sourceWidth = source.width();
    const AreaWeights columns(image.width(), sourceWidth);
    const AreaWeights rows(image.height(), source.height());
    std::vector<float> sum(size_t(sourceWidth) * 3);
    for (int y = 0; y < image.height(); ++y) {
        std::fill(sum.begin(), sum.end(), 0.0f);
        const float* w = rows.weight.data() + rows.offset[size_t(y)];
        for (int i = 0; i < rows.count[size_t(y)]; ++i) {
            const uchar* row = source.constScanLine(rows.first[size_t(y)] + i);
            for (size_t f = 0; f < sum.size(); ++f)
                sum[f] += w[i] * float(row[f]);
        }
        averageColumns(sum.data(), image.scanLine(y), columns, image.width(), 3);
    }
    return image;
}
