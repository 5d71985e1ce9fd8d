/*
 * Turns the album file's texts into values and back: quarter turns, integers, font style bits and
 * sample photo paths. It also converts watermark fonts between WatermarkFont and QFont and fills
 * AlbumSettings with the preset values for New, Reset, a load and a style pick. The presets change
 * only some fields and leave the rest as they were, so each one is meant to be applied on top of
 * the settings already shown. textToInt and requireInt are the strict number readers that the
 * other readers build on.
 */
#include "album/AlbumSettings.h"

#include "album/AlbumError.h"
#include "album/Paths.h"
#include "album/PhotoEntry.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

// Only the exact texts "1", "2" and "3" count, so " 1", "4" or "-1" all give 0 turns.
int QuarterTurnsFromText(const QString& text)
{
    if (text == QLatin1String("3"))
        return 3;
    if (text == QLatin1String("2"))
        return 2;
    if (text == QLatin1String("1"))
        return 1;
    return 0;
}

QString PhotoEntry::filePath() const
{
    // Sample photos are stored relative to the program folder, so only those get the folder put in
    // front; any other path is returned as stored.
    if (SourcePath.startsWith(Paths::kSamplesFolder))
        return Paths::ProgramFolder() + SourcePath;
    return SourcePath;
}

WatermarkFont WatermarkFont::toolkitDefault()
{
    WatermarkFont font;
    // systemFont needs a GUI application; without one, or when the system font is sized in pixels
    // (pointSize not positive), the size stays at the member default of 9.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font.name = system.family();
        if (system.pointSize() > 0)
            font.size = system.pointSize();
    }
    if (font.name.isEmpty())
        font.name = QStringLiteral("Sans Serif");
    return font;
}

QFont WatermarkFont::toQFont() const
{
    QFont font(name);
    // QFont takes only positive point sizes, so a stored size of 0 or less is shown at 1 point.
    font.setPointSize(size > 0 ? size : 1);
    font.setBold(style & FontBold);
    font.setItalic(style & FontItalic);
    font.setUnderline(style & FontUnderline);
    font.setStrikeOut(style & FontStrikeOut);
    return font;
}

WatermarkFont WatermarkFont::fromQFont(const QFont& font, ColorValue color)
{
    WatermarkFont result;
    result.name = font.family();
    // A font sized in pixels has no integer point size, so the rounded fractional size is used
    // instead.
    result.size = font.pointSize() > 0 ? font.pointSize() : qRound(font.pointSizeF());
    result.color = color;
    result.style = (font.bold() ? FontBold : 0) | (font.italic() ? FontItalic : 0) |
                   (font.underline() ? FontUnderline : 0) | (font.strikeOut() ? FontStrikeOut : 0);
    return result;
}

WatermarkFont WatermarkFont::shownFont() const
{
    WatermarkFont shown = *this;
    // QFontInfo reports the family actually matched, so a missing "Arial" comes back under the
    // installed substitute's name.
    shown.name = QFontInfo(toQFont()).family();
    return shown;
}

void AlbumSettings::applyNewAlbumValues()
{
    Title.clear();
    Watermark = false;
    Font = WatermarkFont{QStringLiteral("Arial"), 14, kWhiteColor, FontBold};
    WatermarkText = QStringLiteral("Quillon");
}

void AlbumSettings::applyResetValues()
{
    // A default-constructed AlbumSettings supplies the member defaults, so the reset colours and
    // page font always match the field initialisers in the header.
    const AlbumSettings defaults;
    FontName = defaults.FontName;
    TextColor = defaults.TextColor;
    LinkColor = defaults.LinkColor;
    VisitedColor = defaults.VisitedColor;
    ActiveColor = defaults.ActiveColor;
    BackColor = defaults.BackColor;
    PicBorder = true;
    Captions = true;
    // Reset proposes the style's thumbnail size again, but the full-view size is the user's.
    const QString fullWidth = FullWidth;
    const QString fullHeight = FullHeight;
    // A Style of -1 (none selected) leaves the thumbnail size as it is.
    if (isKnownStyle(Style))
        chooseStyle(AlbumStyle(Style));
    FullWidth = fullWidth;
    FullHeight = fullHeight;
}

void AlbumSettings::applyBeforeLoadValues()
{
    OutputFolder.clear();
    Title.clear();
    PicBorder = false;
    CleanOutputFolder = false;
    Watermark = false;
    Captions = true;
    Quality = 90;
}

void AlbumSettings::chooseStyle(AlbumStyle style)
{
    // Thumbnail width and height of Contact Sheet, Frame, Photo Stack, SlideShow and Gallery; the
    // Gallery's thumbnail height is the height of its rows, its width what a panorama may take.
    const char* const sizes[kStyleCount][2] = {
        {"200", "150"}, {"128", "96"}, {"500", "300"}, {"500", "300"}, {"640", "240"}};
    // The table rows are indexed by style number, so the row order must follow AlbumStyle; an
    // unknown number returns before any field is touched.
    const int index = int(style);
    if (!isKnownStyle(index))
        return;
    Style = index;
    ThumbWidth = QLatin1String(sizes[index][0]);
    ThumbHeight = QLatin1String(sizes[index][1]);
    if (style == AlbumStyle::SlideShow)
        PicBorder = true;
    // The Gallery sets its own full-view size and skips the limiting below.
    if (style == AlbumStyle::Gallery) {
        FullWidth = QStringLiteral("1600");
        FullHeight = QStringLiteral("1200");
        return;
    }
    // Coming from the Gallery's larger full views, the size is brought within this style's
    // fields; a size that is no number stays as typed.
    const QSize limit = fullViewSizeLimit(index);
    const auto bringWithin = [](QString& side, int largest) {
        const std::optional<int> value = textToInt(side);
        if (value && *value > largest)
            side = QString::number(largest);
    };
    // For example, coming from the Gallery with 1600x1200 into Frame gives 1024x768, while a typed
    // "abc" stays as it is.
    bringWithin(FullWidth, limit.width());
    bringWithin(FullHeight, limit.height());
}

QSize fullViewSizeLimit(int style)
{
    return style == int(AlbumStyle::Gallery) ? QSize(4096, 4096) : QSize(1024, 768);
}

bool styleForcesFullViewScaling(int style)
{
    return style == int(AlbumStyle::PhotoStack) || style == int(AlbumStyle::SlideShow) ||
           style == int(AlbumStyle::Gallery);
}

bool operator==(const AlbumSettings& a, const AlbumSettings& b)
{
    // The members are listed here by hand, unlike WatermarkFont::fields, so a new AlbumSettings
    // member has to be added here or it is ignored when settings are compared.
    return a.ThumbWidth == b.ThumbWidth && a.ThumbHeight == b.ThumbHeight && a.FullWidth == b.FullWidth &&
           a.FullHeight == b.FullHeight && a.Cols == b.Cols && a.Rows == b.Rows && a.Title == b.Title &&
           a.OutputFolder == b.OutputFolder && a.TextColor == b.TextColor && a.LinkColor == b.LinkColor &&
           a.VisitedColor == b.VisitedColor && a.ActiveColor == b.ActiveColor && a.BackColor == b.BackColor &&
           a.FontName == b.FontName && a.PicBorder == b.PicBorder &&
           a.CleanOutputFolder == b.CleanOutputFolder && a.Captions == b.Captions && a.Quality == b.Quality &&
           a.Watermark == b.Watermark && a.WatermarkText == b.WatermarkText &&
           a.WatermarkAlign == b.WatermarkAlign && a.Font == b.Font && a.Style == b.Style &&
           a.SlideshowDelay == b.SlideshowDelay;
}

QString FontStyleToText(int style)
{
    // For example, 5 is stored as " 5" and 12 as "12"; bits above 3 are dropped first.
    return QStringLiteral("%1").arg(style & 0xF, 2, 10, QLatin1Char(' '));
}

int FontStyleFromText(const QString& text)
{
    // Only bits 0..3 survive, so "17" reads as 1 (bold); a text that is not an integer throws
    // through requireInt.
    return requireInt(text) & 0xFF & 0xF;
}

std::optional<int> textToInt(const QString& text)
{
    // Leading blanks and a sign are accepted; anything after the digits is not.
    int i = 0;
    // Only spaces are skipped here.
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    const QString number = text.mid(i);
    // toInt would also accept trailing blanks, so a last whitespace character is refused first: "
    // -7" gives -7, while "12 " and "" give nothing.
    if (number.isEmpty() || number.at(number.size() - 1).isSpace())
        return std::nullopt;
    bool ok = false;
    const int value = number.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

int requireInt(const QString& text)
{
    const std::optional<int> value = textToInt(text);
    // The message quotes the text as it was given, leading blanks included.
    if (!value)
        throw AlbumError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return *value;
}
