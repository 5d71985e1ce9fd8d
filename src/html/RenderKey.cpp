#include "html/RenderKey.h"

#include "platform/FileStamp.h"
#include "render/RenderOutputImage.h"
#include "render/ResolvedFont.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QFileInfo>

#include <tuple>
#include <utility>

namespace {

// The fields of a key in one fixed byte form: every value length-prefixed or of fixed width,
// so that no two different field lists give the same bytes.
class KeyFields
{
    // Values that list their fields (fields()) are written field by field.
    template <typename T>
    static constexpr auto hasFieldList(int) -> decltype(std::declval<T>().fields(), true)
    {
        return true;
    }
    template <typename T> static constexpr bool hasFieldList(...) { return false; }

public:
    explicit KeyFields(const char* kind) : m_stream(&m_bytes, QIODevice::WriteOnly)
    {
        m_stream.setVersion(QDataStream::Qt_6_0);
        m_stream.setByteOrder(QDataStream::BigEndian);
        m_stream << QByteArray(kind);
    }

    template <typename T> KeyFields& operator<<(const T& value)
    {
        if constexpr (hasFieldList<T>(0))
            std::apply([this](const auto&... field) { (*this << ... << field); }, value.fields());
        else
            m_stream << value;
        return *this;
    }

    QByteArray hash() const { return QCryptographicHash::hash(m_bytes, QCryptographicHash::Sha256); }

private:
    QByteArray m_bytes;
    QDataStream m_stream;
};

} // namespace

namespace RenderKey {

QByteArray source(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const FileStamp stamp = FileStamp::of(canonical, FileStamp::Links::Refuse);
    if (canonical.isEmpty() || !stamp.isValid())
        return {};
    KeyFields fields("source");
    fields << canonical << stamp.size << stamp.modifiedNs << stamp.changedNs << quint64(stamp.inode);
    return fields.hash();
}

namespace {

QByteArray renderedAs(const char* kind, const QByteArray& input, RenderRequest shaping)
{
    KeyFields fields(kind);
    fields << RendererVersion() << input << shaping;
    // The watermark's pixels come from the font the text system resolves its name to, which
    // installing or removing a font changes.
    if (shaping.drawsWatermark())
        fields << ResolvedFont::identity(shaping.watermarkFont);
    return fields.hash();
}

} // namespace

QByteArray rendered(const QByteArray& input, const RenderRequest& request)
{
    if (input.isEmpty())
        return {};
    // Every field of the request counts, each as far as it can show in the image; the source is
    // known by `input` alone (its path is in its identity).
    RenderRequest shaping = request.bytesShaping();
    shaping.source.clear();
    return renderedAs("rendered", input, shaping);
}

QByteArray derived(const QByteArray& picture, const RenderRequest& request, const QList<RenderRequest>& set)
{
    if (picture.isEmpty())
        return {};
    const auto shapingOf = [](const RenderRequest& image) {
        RenderRequest shaping = image.bytesShaping();
        shaping.source.clear();
        shaping.options.SmoothScaling = false;
        return shaping;
    };
    KeyFields fields("derived from a set");
    fields << RendererVersion() << picture << shapingOf(request) << quint32(set.size());
    for (const RenderRequest& member : set)
        fields << shapingOf(member);
    if (request.drawsWatermark())
        fields << ResolvedFont::identity(request.watermarkFont);
    return fields.hash();
}

QByteArray copied(const QByteArray& source, bool detailsRemoved)
{
    if (source.isEmpty())
        return {};
    KeyFields fields(detailsRemoved ? "copied without details" : "copied");
    fields << source;
    return fields.hash();
}

} // namespace RenderKey
