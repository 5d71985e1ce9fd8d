#include "FuzzHarness.h"

#include "album/PhotoEntry.h"

// Any text as a photo's turns (the input as UTF-16): a whole number of quarter turns, 0 for
// every text but "1", "2" and "3", so that a damaged album never turns a photo by surprise.
void fuzzQuarterTurns(const std::uint8_t* data, std::size_t size)
{
    const QString text = fuzzUtf16Text(data, size);
    const int turns = QuarterTurnsFromText(text);
    fuzzRequire(turns >= 0 && turns <= 3, "turns outside 0 to 3");
    const bool named = text == QLatin1String("1") || text == QLatin1String("2") || text == QLatin1String("3");
    fuzzRequire(named ? turns == text.toInt() : turns == 0, "turns that the text does not name");
}
