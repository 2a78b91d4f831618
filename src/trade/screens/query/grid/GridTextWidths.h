// The widths the trading grids give their columns: a column is widened to
// the widest text it shows, measured as one line in the grids' measuring
// font (Arial of 20 points). Texts of printable ASCII are summed from
// their characters' advances where that gives the same width
// (GridAsciiAdvances), so the numbers, dates and codes that fill most
// cells need no text layout; any other distinct text is laid out once, so
// an answer of thousands of rows measures a repeated name once.
//
// Thread-safety: main thread (fonts).
#pragma once

#include <QFont>
#include <QHash>
#include <QString>

class RecvField;

namespace kivgrid {

class GridTextWidths {
public:
    GridTextWidths();
    // The measured width of a text, truncated to whole points; 0 for "".
    int width(const QString& text);
    // Widens the column to the text when the text is wider; widths only
    // grow.
    void widen(RecvField& column, const QString& text);

private:
    QFont m_font;
    QHash<QString, int> m_cache;
};

}  // namespace kivgrid
