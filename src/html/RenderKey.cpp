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

QByteArray rendered(const QByteArray& input, int boxWidth, int boxHeight, int quarterTurns,
                    ColorValue background, bool shadow, const AlbumSettings& settings,
                    const RenderOptions& options)
{
    if (input.isEmpty())
        return {};
    KeyFields fields("rendered");
    fields << RendererVersion() << input << qint32(boxWidth) << qint32(boxHeight) << qint32(quarterTurns)
           << qint32(background) << shadow << qint32(settings.Quality)
           << (settings.Style == int(AlbumStyle::SlideShow)) << options.SmoothScaling;
    // The watermark is drawn on images made from the source only; its texts count only when it
    // is drawn.
    const bool watermark = settings.Watermark && quarterTurns != -1;
    fields << watermark;
    if (watermark) {
        fields << settings.WatermarkText << qint32(settings.WatermarkAlign) << settings.Font.name
               << qint32(settings.Font.size) << qint32(settings.Font.color) << qint32(settings.Font.style);
    }
    return fields.hash();
}

QByteArray copied(const QByteArray& source)
{
    if (source.isEmpty())
        return {};
    KeyFields fields("copied");
    fields << source;
    return fields.hash();
}

} // namespace RenderKey
