#include "platform/FolderListing.h"

#include <QFile>

#include <algorithm>
#include <utility>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

namespace FolderListing {

Listing listFiles(const QString& folder, NameOrder order,
                  const std::function<bool(const QString& name)>& accept)
{
    Listing listing;
    if (folder.isEmpty())
        return listing;
    // Read with readdir because Qt's own listing silently skips names that are not UTF-8, and Add
    // Folder must name those to the user rather than let them vanish.
    const QByteArray encodedFolder =
        QFile::encodeName(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
    DIR* dir = ::opendir(encodedFolder.constData());
    if (!dir)
        return listing;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        const QString decoded = QString::fromUtf8(name);
        // The filter first: only the names it takes cost a look at the entry itself.
        if (accept && !accept(decoded))
            continue;
        struct stat info;
        if (::stat((encodedFolder + name).constData(), &info) == 0 && S_ISDIR(info.st_mode))
            continue;
        (decoded.toUtf8() == name ? listing.names : listing.undecodable).append(decoded);
    }
    ::closedir(dir);
    sortNames(listing.names, order);
    sortNames(listing.undecodable, order);
    return listing;
}

void sortNames(QStringList& names, NameOrder order)
{
    if (order == NameOrder::FileSystem)
        return;
    // Each name's key is made once, not at every comparison.
    std::vector<std::pair<QString, QString>> keyed;
    keyed.reserve(names.size());
    for (QString& name : names)
        keyed.emplace_back(order == NameOrder::UpperCase ? name.toUpper() : name.toLower(), std::move(name));
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        const int byKey = QString::compare(a.first, b.first, Qt::CaseSensitive);
        return byKey != 0 ? byKey < 0 : a.second < b.second;
    });
    names.clear();
    for (auto& [key, name] : keyed)
        names.append(std::move(name));
}

} // namespace FolderListing
