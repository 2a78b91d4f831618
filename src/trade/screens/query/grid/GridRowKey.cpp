#include "trade/screens/query/grid/GridRowKey.h"

#include <algorithm>
#include <initializer_list>

#include "trade/screens/query/grid/MyNSTableColumn.h"

namespace {

// The answer fields that name a row: the first names it when the answer
// has it, the others, where it has them, tell rows of the same first field
// apart. withoutDates: only for a list without dates (a list of events by
// date holds many rows of a currency).
struct KeyFields {
    std::initializer_list<int> fields;
    bool withoutDates = false;
};

constexpr int kDate = 142;

const KeyFields kKeys[] = {
    {{150, 146, kDate}},            // deal number, order number
    {{146, kDate}},                 // order number
    {{759}},                        // credit contract number
    {{1106, kDate}},                // transfer serial number
    {{140, 123, 101, 121, kDate}},  // security code, shareholder code, market, fund account
    {{132, 121}, true},             // currency, fund account
};

// The place of the column that shows a field; -1 for none.
int PlaceOf(const std::vector<MyNSTableColumn>& columns, int field) {
    const auto found =
        std::find_if(columns.begin(), columns.end(), [field](const MyNSTableColumn& c) { return c.fieldId == field; });
    return found == columns.end() ? -1 : found->ncolindex;
}

}  // namespace

namespace kivgrid {

std::vector<int> KeyCells(const std::vector<MyNSTableColumn>& columns) {
    const bool dated = PlaceOf(columns, kDate) >= 0;
    for (const KeyFields& key : kKeys) {
        if (key.withoutDates && dated) continue;
        if (PlaceOf(columns, *key.fields.begin()) < 0) continue;
        std::vector<int> cells;
        for (int field : key.fields)
            if (const int place = PlaceOf(columns, field); place >= 0) cells.push_back(place);
        return cells;
    }
    return {};
}

QString KeyOfRow(const QVariantList& row, const std::vector<int>& cells) {
    QString key;
    bool named = false;
    for (int place : cells) {
        const QString cell = place >= 0 && place < row.size() ? row[place].toString() : QString();
        named = named || !cell.isEmpty();
        // A separator no cell holds keeps ("1", "23") apart from ("12", "3").
        key += cell;
        key += QChar(0x1f);
    }
    return named ? key : QString();
}

}  // namespace kivgrid
