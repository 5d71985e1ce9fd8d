#include "html/OutputNames.h"

#include "album/Paths.h"
#include "album/TextCodec.h"
#include "render/PhotoDecoder.h"

namespace OutputNames {

QString OutputFileName(const QString& sourcePath)
{
    QString name = Paths::fileNamePart(sourcePath);
    name = lowerAtoZ(name.replace(QLatin1Char(' '), QLatin1Char('_')));
    const QString sum = QLatin1Char('_') + QString::number(TextCodec::windows1252CodeSum(sourcePath));
    const int dot = int(name.indexOf(QLatin1Char('.')));
    name.insert(dot < 0 ? 0 : dot, sum);
    // A HEIF photo's full view is a JPEG picture: its name says so, for browsers and for people.
    if (isHeifFileName(name))
        name = name.chopped(5) + QStringLiteral(".jpg");
    return name;
}

QString lowerAtoZ(QString text)
{
    for (QChar& c : text) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return text;
}

QString thumbnailName(const QString& fullViewName)
{
    return QStringLiteral("tn_") + fullViewName;
}

QString pageFileName(int page, const QString& firstPageName)
{
    if (page == 1)
        return firstPageName;
    return QStringLiteral("page_") + QString::number(page) + QStringLiteral(".htm");
}

QString linkSafe(const QString& fileName)
{
    QString safe;
    safe.reserve(fileName.size());
    for (QChar c : fileName) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || u == '%' || u == '#' || u == '?' || u == '"' || u == '&' || u == '\\')
            safe += QStringLiteral("%%1").arg(int(u), 2, 16, QLatin1Char('0')).toUpper();
        else
            safe += c;
    }
    // A colon before any slash makes the link an address with a scheme ("javascript:..."); in
    // front of "./" it stays a file of this folder.
    const qsizetype colon = safe.indexOf(QLatin1Char(':'));
    const qsizetype slash = safe.indexOf(QLatin1Char('/'));
    if (colon >= 0 && (slash < 0 || colon < slash))
        safe.prepend(QStringLiteral("./"));
    return safe;
}

} // namespace OutputNames
