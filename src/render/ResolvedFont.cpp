/*
 * Resolves a watermark face to the concrete font the text system draws it with, and turns that
 * into bytes for the render key. of() asks Qt's raw font for the family, style, weight, slant and
 * 'head' table, then asks fontconfig for the files of that family and style. identity() serialises
 * those fields with each file's stamp. rasteriserVersion() reports FreeType's version, computed
 * once per process. Without a QGuiApplication, of() and identity() return empty values.
 */
#include "render/ResolvedFont.h"

#include "platform/FileStamp.h"

#include <QDataStream>
#include <QFile>
#include <QGuiApplication>
#include <QRawFont>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>

namespace {

// The files fontconfig lists for a family and style; all files of the family when none has that
// style name (a face Qt made bold or slanted itself).
QStringList fontFiles(const QString& family, const QString& style)
{
    // Each fontconfig object is held by a unique_ptr with its destroy function, so every return
    // frees it.
    const auto list = [](const QString& familyName, const QString& styleName) {
        QStringList files;
        const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(),
                                                                              &FcPatternDestroy);
        const std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
            FcObjectSetBuild(FC_FILE, nullptr), &FcObjectSetDestroy);
        // A failed creation gives an empty list, which sends the caller on to the style-less
        // retry.
        if (!pattern || !objects)
            return files;
        // The UTF-8 copies are named so that their pointers stay valid while the fontconfig calls
        // read them.
        const QByteArray familyUtf8 = familyName.toUtf8();
        const QByteArray styleUtf8 = styleName.toUtf8();
        FcPatternAddString(pattern.get(), FC_FAMILY,
                           reinterpret_cast<const FcChar8*>(familyUtf8.constData()));
        // An empty style adds no FC_STYLE, so the pattern matches every style of the family; the
        // fallback call relies on this.
        if (!styleName.isEmpty())
            FcPatternAddString(pattern.get(), FC_STYLE,
                               reinterpret_cast<const FcChar8*>(styleUtf8.constData()));
        const std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> fonts(
            FcFontList(nullptr, pattern.get(), objects.get()), &FcFontSetDestroy);
        for (int i = 0; fonts && i < fonts->nfont; ++i) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch && file)
                files.append(QFile::decodeName(reinterpret_cast<const char*>(file)));
        }
        // Sorting keeps the identity bytes the same whatever order fontconfig lists the files in.
        files.sort();
        return files;
    };
    QStringList files = list(family, style);
    if (files.isEmpty())
        files = list(family, QString());
    return files;
}

bool hasFontSystem()
{
    // This is null both with no application and with a plain QCoreApplication, so only a GUI
    // application counts.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

ResolvedFont ResolvedFont::of(const WatermarkFace& face)
{
    if (!hasFontSystem())
        return {};
    const QRawFont raw = QRawFont::fromFont(face.toQFont());
    return {raw.familyName(), raw.styleName(),       int(raw.weight()),
            int(raw.style()), raw.fontTable("head"), fontFiles(raw.familyName(), raw.styleName())};
}

QByteArray ResolvedFont::identity(const WatermarkFace& face)
{
    // Without a font system the watermark cannot be drawn: such a render fails whatever the key.
    if (!hasFontSystem())
        return {};
    const ResolvedFont font = of(face);
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // A fixed stream version keeps the bytes from shifting with Qt's default serialisation format.
    out.setVersion(QDataStream::Qt_6_0);
    out << font.family << font.style << qint32(font.weight) << qint32(font.slant) << font.headTable;
    // A font file replaced in place changes its size, times or inode, and so changes the identity
    // even when the names stay the same.
    for (const QString& file : font.files) {
        const FileStamp stamp = FileStamp::of(file, FileStamp::Links::Follow);
        out << file << stamp.size << stamp.modifiedNs << stamp.changedNs << stamp.inode;
    }
    return bytes;
}

QByteArray ResolvedFont::rasteriserVersion()
{
    // The static is initialised once, and thread-safely. The library is opened only to ask its
    // version and is freed again.
    static const QByteArray version = [] {
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0)
            return QByteArray("freetype unknown");
        FT_Int major = 0;
        FT_Int minor = 0;
        FT_Int patch = 0;
        FT_Library_Version(library, &major, &minor, &patch);
        FT_Done_FreeType(library);
        return "freetype " + QByteArray::number(major) + '.' + QByteArray::number(minor) + '.' +
               QByteArray::number(patch);
    }();
    return version;
}
