// The one-line width of a text of printable ASCII characters (no spaces)
// worked out from the advances of its characters, where that sum is what
// sizeWithMyFont lays out: each character's advance is measured once with
// sizeWithMyFont, and a text is summed only when every neighbouring pair
// in it has been measured to lay out as the sum of its two advances (no
// kerning or ligature between them) and the sum stays well inside the
// measuring width, so the text lays out as one unbroken line. Any other
// text (spaces, line feeds, other scripts, a kerned pair, a long line) is
// left to a full layout.
//
// The table holds the measurements of one font: callers hand it the same
// font each time (the trading grids' measuring font).
//
// Thread-safety: main thread (fonts).
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include <QFont>
#include <QString>

namespace kivgrid {

class GridAsciiAdvances {
public:
    GridAsciiAdvances();
    // The width sizeWithMyFont gives the text in font, or nothing when the
    // text needs a full layout. Measures the characters and pairs it has
    // not met before.
    std::optional<double> width(const QString& text, const QFont& font);

private:
    static constexpr char16_t kFirst = u'!';
    static constexpr char16_t kLast = u'~';
    static constexpr int kCount = kLast - kFirst + 1;
    enum class Pair : std::int8_t { Unknown, Additive, Shaped };

    double advance(int index, const QFont& font);
    bool additive(int left, int right, const QFont& font);

    // Advances by character, below 0 while not measured.
    std::array<double, kCount> m_advances{};
    std::array<Pair, kCount * kCount> m_pairs{};
    // The font's widest glyph, below 0 while not measured.
    double m_widest = -1;
};

}  // namespace kivgrid
