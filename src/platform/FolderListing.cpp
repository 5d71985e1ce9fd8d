#include "platform/FolderListing.h"

#include <QFile>

#include <algorithm>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FolderListing {

Listing listFiles(const QString& folder, NameOrder order,
                  const std::function<bool(const QString& name)>& accept)
{
    if (folder.isEmpty())
        return {};
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return {};
    Listing listing = listFiles(fd, order, accept);
    ::close(fd);
    return listing;
}

Listing listFiles(int folderFd, NameOrder order, const std::function<bool(const QString& name)>& accept)
{
    Listing listing;
    // Read with readdir because Qt's own listing silently skips names that are not UTF-8, and Add
    // Folder must name those to the user rather than let them vanish. The listing reads its own
    // copy of the open folder, from the start.
    const int own = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = own < 0 ? nullptr : ::fdopendir(own);
    if (!dir) {
        if (own >= 0)
            ::close(own);
        return listing;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        const QString decoded = QString::fromUtf8(name);
        // The filter first: only the names it takes cost a look at the entry itself.
        if (accept && !accept(decoded))
            continue;
        struct stat info;
        if (::fstatat(folderFd, name.constData(), &info, 0) == 0 && S_ISDIR(info.st_mode))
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
