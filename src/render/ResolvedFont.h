#pragma once

#include "render/WatermarkFace.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The font the text system really draws a watermark face with, as far as it decides the pixels:
// the family and style fontconfig resolved the face's name to (a name no installed font has, such
// as "Arial", falls to a substitute), the font's own 'head' table (its revision, dates and
// checksum), and the identity of each font file of that family and style (path and file stamp).
// Installing, removing or replacing a font that changes what is drawn changes it. Needs a
// QGuiApplication (fonts), as drawing the watermark does.
struct ResolvedFont
{
    QString family;
    QString style;
    int weight = 0;
    int slant = 0;        // QFont::Style
    QByteArray headTable; // the font's 'head' table
    QStringList files;    // sorted

    static ResolvedFont of(const WatermarkFace& face);
    // Everything above in one byte form, with each file's stamp, for the render key.
    static QByteArray identity(const WatermarkFace& face);
    // The version of the library that turns the glyphs into pixels (FreeType), which Qt's text
    // drawing uses on this platform.
    static QByteArray rasteriserVersion();
};
