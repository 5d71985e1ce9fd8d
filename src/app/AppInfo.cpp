#include "app/AppInfo.h"

#include "KorvelsVersion.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QStringList>

// Outside any namespace, as the resource initialiser must be.
static void loadResources()
{
    Q_INIT_RESOURCE(korvels);
}

namespace AppInfo {

void setUpApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("korvels-html"));
    QGuiApplication::setDesktopFileName(QStringLiteral("korvels-html"));
    // No display name: Qt would append it to the caption of every window and dialog, and each
    // caption is already the program's own text ("Confirm", the main window's title).
    loadResources();
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/korvels.png")));
}

QString ProgramVersionText()
{
    const QString version = QStringLiteral(KORVELS_VERSION_TEXT);
    return version.isEmpty() ? QStringLiteral("Version Info Not Available") : version;
}

QString MakerWebAddress()
{
    return QStringLiteral(KORVELS_MAKER_WEB_ADDRESS);
}

QColor captionBlue(const QPalette& palette)
{
    const bool darkWindow = palette.color(QPalette::Window).lightness() < 128;
    return darkWindow ? QColor(0x80, 0xB0, 0xFF) : QColor(Qt::blue);
}

QString ShortenPathForDisplay(const QString& path, int width, const QFont& font)
{
    const QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(path) <= width)
        return path;
    // "/a/b/c/file" splits into "", "a", "b", "c", "file": keep the root, drop folders from the
    // front one by one, and keep the last part whatever its width.
    const bool isFolder = path.endsWith(QLatin1Char('/'));
    const QStringList parts = (isFolder ? path.chopped(1) : path).split(QLatin1Char('/'));
    if (parts.size() < 3)
        return path;
    const QString root = parts.first() + QLatin1Char('/');
    const QString tail = isFolder ? QStringLiteral("/") : QString();
    QString shortened;
    for (int drop = 1; drop < parts.size() - 1; ++drop) {
        shortened = root + QStringLiteral(".../") + parts.mid(drop + 1).join(QLatin1Char('/')) + tail;
        if (metrics.horizontalAdvance(shortened) <= width)
            return shortened;
    }
    return shortened;
}

} // namespace AppInfo
