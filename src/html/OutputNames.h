#pragma once

#include <QString>

// The names of the files a run writes into the output folder, and their form inside links.
namespace OutputNames {

// The full-view name of a photo: its file name with spaces as "_" and A-Z lowered, with "_" and
// the sum of the path's 8-bit character codes inserted before the first "." (or in front when
// there is none). "/Photos/Beach Day.JPG" gives "beach_day_1787.jpg". A name ending in ".heic" or
// ".heif" (any case) ends in ".jpg" instead: the full view is a JPEG picture.
QString OutputFileName(const QString& sourcePath);

// The text with the letters A to Z lowered and every other character kept, the case rule of
// output names and of the output-folder check.
QString lowerAtoZ(QString text);

// "tn_" + the full-view name.
QString thumbnailName(const QString& fullViewName);

// The file name of thumbnail page `page` (from 1): `firstPageName` for page 1, "page_N.htm" after.
QString pageFileName(int page, const QString& firstPageName);

inline const QString kIndexPage = QStringLiteral("index.htm");
inline const QString kFirstFramePage = QStringLiteral("page_1.htm");
inline const QString kFullViewPage = QStringLiteral("fullview.htm");

// A file name as it stands in an href, src or script string: the characters that would end the
// attribute or string, or change the link's meaning ('%', '#', '?', '"', '&', '\' and control
// characters), percent-encoded; all else as on disk. A name with a colon before any slash, which
// would read as an address with a scheme, is written "./" + name.
QString linkSafe(const QString& fileName);

} // namespace OutputNames
