#pragma once

#include "album/HtmlColor.h"

#include <QFont>
#include <QSize>
#include <QString>

#include <optional>
#include <tuple>

enum class AlbumStyle : int
{
    ContactSheet = 0,
    Frame = 1,
    PhotoStack = 2,
    SlideShow = 3,
    Gallery = 4
};

// The number of styles in the style list, the last one plus one.
constexpr int kStyleCount = 5;
// A stored style number this program knows.
inline bool isKnownStyle(int style)
{
    return style >= 0 && style < kStyleCount;
}

enum class WatermarkAlignment : int
{
    Top = 0,
    Middle = 1,
    Bottom = 2
};

// Style bits of a font as the album file stores them.
enum FontStyleBit : int
{
    FontBold = 1,
    FontItalic = 2,
    FontUnderline = 4,
    FontStrikeOut = 8
};

struct WatermarkFont
{
    QString name;
    int size = 9; // points
    ColorValue color = kWindowTextColor;
    int style = 0; // FontStyleBit flags

    // The toolkit's default font, the watermark font before any New or load.
    static WatermarkFont toolkitDefault();

    QFont toQFont() const;
    // Name, size and style from a QFont; the colour is kept as given.
    static WatermarkFont fromQFont(const QFont& font, ColorValue color);
    // This font as the desktop shows it: the family fontconfig chose for the name (a name such
    // as "Arial" that no installed family has is shown in another family), the rest as stored.
    WatermarkFont shownFont() const;

    // Every member once, for `==` and the render key; a member added and not bound here is a
    // compile error.
    auto fields() const
    {
        const auto& [name_, size_, color_, style_] = *this;
        return std::tie(name_, size_, color_, style_);
    }

    friend bool operator==(const WatermarkFont& a, const WatermarkFont& b)
    {
        return a.fields() == b.fields();
    }
    friend bool operator!=(const WatermarkFont& a, const WatermarkFont& b) { return !(a == b); }
};

// The 27 stored settings of an album. Fields held by text boxes keep the text as typed: they are
// converted to numbers only by their readers.
struct AlbumSettings
{
    QString ThumbWidth = QStringLiteral("200");
    QString ThumbHeight = QStringLiteral("150");
    QString FullWidth = QStringLiteral("640");
    QString FullHeight = QStringLiteral("480");
    QString Cols = QStringLiteral("3");
    QString Rows = QStringLiteral("3");
    QString Title = QStringLiteral("Photo Album Title");
    QString OutputFolder;
    QString TextColor = QStringLiteral("#000000");
    QString LinkColor = QStringLiteral("#000000");
    QString VisitedColor = QStringLiteral("#000099");
    QString ActiveColor = QStringLiteral("#000066");
    QString BackColor = QStringLiteral("#FFFFFF");
    QString FontName = QStringLiteral("Default");
    bool PicBorder = false;
    bool CleanOutputFolder = false;
    bool Captions = true;
    int Quality = 90; // 10..100
    bool Watermark = false;
    QString WatermarkText;
    int WatermarkAlign = 0; // WatermarkAlignment, or -1 when none was chosen
    WatermarkFont Font = WatermarkFont::toolkitDefault();
    int Style = 0; // AlbumStyle, or -1 when none is selected
    QString SlideshowDelay = QStringLiteral("2");

    // The settings a new album gets from those shown before it (New Album).
    void applyNewAlbumValues();
    // Reset: the page font and colours a new album has, shadows and captions on, and the chosen
    // style's own sizes again.
    void applyResetValues();
    // The values an album load sets before it reads the file.
    void applyBeforeLoadValues();
    // A style picked from the style list: it brings its own thumbnail size, and slides bring
    // thumbnail shadows; the Gallery brings full views large enough for today's screens, and the
    // other styles bring a larger full view down to their own limit (fullViewSizeLimit). A style
    // read from an album file brings only itself.
    void chooseStyle(AlbumStyle style);

    friend bool operator==(const AlbumSettings& a, const AlbumSettings& b);
    friend bool operator!=(const AlbumSettings& a, const AlbumSettings& b) { return !(a == b); }
};

// The largest full-view width and height the settings page offers for a style: the Gallery's
// full views are made for today's large screens, the other styles' for the screens they were
// made for. An album file may hold larger sizes; the run refuses only sizes no JPEG can hold.
QSize fullViewSizeLimit(int style);

// Photo Stack and SlideShow make no full views of their own to copy, and the Gallery's pages state
// the size of every image it makes: with them the full view images are always scaled, whatever the
// run options say.
bool styleForcesFullViewScaling(int style);

// Stored form of the font style bits: the number 0..15 right-aligned in two characters.
QString FontStyleToText(int style);
// Reads a decimal integer (leading blanks allowed) and keeps bits 0..3. Throws AlbumError when
// the text is not an integer.
int FontStyleFromText(const QString& text);

// Reads a whole text as a decimal integer (leading blanks and a sign allowed); nothing when the
// text is not one.
std::optional<int> textToInt(const QString& text);
// The same for a text that must be a number, as the album reader and the run read theirs:
// throws AlbumError "'TEXT' is not a valid integer value" when it is not.
int requireInt(const QString& text);
