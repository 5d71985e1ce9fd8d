#include "settings_ui/ShortenPathForDisplay.h"

#include <QFontMetrics>
#include <QStringList>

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
