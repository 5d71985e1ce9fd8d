#include "html/RenderKey.h"

#include "album/FileStamp.h"
#include "render/RenderOutputImage.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QFileInfo>

namespace {

// The fields of a key in one fixed byte form: every value length-prefixed or of fixed width,
// so that no two different field lists give the same bytes.
class KeyFields
{
public:
    explicit KeyFields(const char* kind) : m_stream(&m_bytes, QIODevice::WriteOnly)
    {
        m_stream.setVersion(QDataStream::Qt_6_0);
        m_stream.setByteOrder(QDataStream::BigEndian);
        m_stream << QByteArray(kind);
    }

    template <typename T> KeyFields& operator<<(const T& value)
    {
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

QByteArray rendered(const QByteArray& input, const RenderRequest& request)
{
    if (input.isEmpty())
        return {};
    KeyFields fields("rendered");
    fields << RendererVersion() << input << qint32(request.boxWidth) << qint32(request.boxHeight)
           << qint32(request.quarterTurns) << request.shadow << qint32(request.quality) << request.slideCanvas
           << request.options.SmoothScaling;
    // The background shows only behind the shadow and around the photo on the slide canvas; the
    // page colour alone leaves every other image as it is.
    if (request.shadow || request.slideCanvas)
        fields << qint32(request.background);
    // The watermark is drawn on images made from the source only; its texts count only when it
    // is drawn.
    const bool watermark = request.watermark && request.quarterTurns != -1;
    fields << watermark;
    if (watermark) {
        fields << request.watermarkText << qint32(request.watermarkAlign) << request.watermarkFont.name
               << qint32(request.watermarkFont.size) << qint32(request.watermarkFont.color)
               << qint32(request.watermarkFont.style);
    }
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
