#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The one way the program lists a folder's files: Add Folder, the album box's list of albums and
// the output folder's clean-up each take it with their own filter and order.
namespace FolderListing {

enum class NameOrder
{
    // As the file system hands the names out; for callers that sort what they make of them.
    FileSystem,
    // By the names' upper-cased UTF-16 code units, as an NTFS listing comes; names that differ
    // only in case in a fixed order.
    UpperCase,
    // By the names' lower-cased UTF-16 code units, as Qt sorts names without regard to case
    // (letters before '[' to '`'); names that differ only in case in a fixed order.
    LowerCase,
};

struct Listing
{
    QStringList names; // file names without their folder
    // Names that are not UTF-8, decoded as well as they can be: no path made from them opens the
    // file, so they can only be shown.
    QStringList undecodable;
};

// The folder's entries that are not folders, hidden ones included, whose names `accept` takes
// (all when it is empty), each list in `order`. An entry counts as what it leads to: a symbolic
// link to a folder is a folder, a dangling one a file, as are pipes and devices. An empty folder
// text, or a folder that cannot be read, lists nothing.
Listing listFiles(const QString& folder, NameOrder order,
                  const std::function<bool(const QString& name)>& accept = {});

// The same of the open folder `folderFd` (which is not closed or moved).
Listing listFiles(int folderFd, NameOrder order, const std::function<bool(const QString& name)>& accept = {});

void sortNames(QStringList& names, NameOrder order);

} // namespace FolderListing
