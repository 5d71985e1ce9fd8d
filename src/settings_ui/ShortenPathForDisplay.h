#pragma once

#include <QFont>
#include <QString>

// The path shortened to fit `width` pixels in `font`: whole folders after the root are replaced
// by "...". A path that fits is returned unchanged; a shortened one always contains "...", by
// which the output-folder field tells its display form from a typed path.
QString ShortenPathForDisplay(const QString& path, int width, const QFont& font);
