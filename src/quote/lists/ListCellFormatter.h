// The text and colour of a cell of the multi-security lists, by column id
// and row. The list and the watch-list differ only in a few points, which
// a style record holds: the colour group of the grid, the volume text and
// the rule of the rise-speed colour.
//
// Thread-safety: reentrant.
#pragma once

#include <functional>
#include <optional>

#include <QString>
#include <QVariantMap>

#include "quote/lists/ListRow.h"
#include "ui/common/KivRgba.h"

struct ListCellStyle {
    // "SCGrid" for the lists, "ZXGrid" for the watch-list.
    QString gridGroup;
    // The grid colour of volumes, amounts and the other plain values.
    QString valueColor;
    // A change that rounds to 0.00%: the grid's value colour, or
    // "Default"/"Level".
    bool levelChangeInDefault = false;
    // Decimals of volumes of 万 and 亿.
    int volumeDecimals = 0;
    // Whether the leading-security column (1003) exists.
    bool leaderColumn = true;

    static ListCellStyle List();
    static ListCellStyle WatchList();
};

// A cell's text and the colour key it is drawn in.
struct ListCell {
    QString Text;
    QString colorGroup;
    QString colorName;

    // The colour of the current skin.
    KivRgba TextColor() const;
    bool operator==(const ListCell&) const = default;
};

// Whether a security is of the STAR board (the quote core's breed "KCB").
using KcbTest = std::function<bool(qint16 setcode, const QString& code)>;

// The cell of the column in the row; none for a column id without a cell.
std::optional<ListCell> getValueForeColID(qint64 colID, const QVariantMap& originData, const ListCellStyle& style,
                                          const KcbTest& isKcb = {});
// The same cell of a row held as a ListRow (the same values give the same
// cell). fieldsRead, when given, gains a bit (1 << field) for every field
// the cell was made from: while those fields keep their values, so does
// the cell.
std::optional<ListCell> cellOfListRow(qint64 colID, const ListRow& row, const ListCellStyle& style,
                                      const KcbTest& isKcb = {}, quint32* fieldsRead = nullptr);

// 0, 1 or 2 decimals by size ("0.00" up to 0.001).
QString formatValue(double value);
