#include "trade/screens/query/grid/GridSort.h"

#include <cstdlib>
#include <vector>

#include <QVariantMap>

namespace kivgrid {

namespace {

// What the characters before the last one tell; false: the text is no
// number. The point and digit marks are shared by the two texts.
bool Examine(QStringView text, bool& point, bool& digit) {
    int dots = 0, dashes = 0;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'.') {
            if (dots++) return false;
            point = true;
        } else if (c == u'-') {
            if (dashes++) return false;
        } else if (c >= u'0' && c <= u'9') {
            digit = true;
        } else {
            return false;
        }
    }
    return true;
}

// The leading number of a text, as far as its characters read as one;
// the sort reads each key often, so nothing is allocated.
float LeadingFloat(QStringView text) {
    char bytes[64];
    std::size_t n = 0;
    for (const QChar c : text) {
        if (n + 1 >= sizeof bytes || c.unicode() > 0x7F) break;
        bytes[n++] = static_cast<char>(c.unicode());
    }
    bytes[n] = 0;
    return std::strtof(bytes, nullptr);
}

long long LeadingInteger(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace()) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    // Beyond the range the value stays at its end, as the text would read.
    unsigned long long value = 0;
    const unsigned long long limit = negative ? 9223372036854775808ULL : 9223372036854775807ULL;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        const unsigned digit = text[i].unicode() - u'0';
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
    }
    return negative ? static_cast<long long>(0 - value) : static_cast<long long>(value);
}

template <typename T>
int Order(T x, T y) {
    return x > y ? 1 : x < y ? -1 : 0;
}

// What the comparison needs of one cell, worked out once per cell: the
// verdict of its characters, its marks, its length and both readings.
struct Key {
    bool valid = false;   // the row has the column
    bool number = false;  // its characters allow a number
    bool point = false;
    bool digit = false;
    qsizetype length = 0;
    float decimal = 0;
    long long whole = 0;
    QString text;
};

Key KeyOf(const std::optional<QString>& cell) {
    Key k;
    if (!cell) return k;
    k.valid = true;
    k.text = *cell;
    k.length = k.text.size();
    k.number = Examine(k.text, k.point, k.digit);
    if (k.number) {
        k.decimal = LeadingFloat(k.text);
        k.whole = LeadingInteger(k.text);
    }
    return k;
}

// The comparison of two cells from what was worked out of them; the same
// decisions as CompareCells.
int CompareKeys(const Key& x, const Key& y, bool descending) {
    if (!x.valid || !y.valid) return 0;
    // The marks are shared: what x set counts for y.
    const bool pointAfterX = x.point;
    const bool point = x.point || y.point, digit = x.digit || y.digit;
    const bool text = !x.number || (x.length >= 9 && !pointAfterX) || !y.number || (y.length >= 9 && !point);
    int c = 0;
    if (text) {
        const int plain = x.text.compare(y.text);
        c = plain < 0 ? -1 : plain > 0 ? 1 : 0;
    } else if (digit && point) {
        c = Order(x.decimal, y.decimal);
    } else {
        c = Order(x.whole, y.whole);
    }
    return descending ? -c : c;
}

// The merge of two sorted runs [from, middle) and [middle, to) of order.
void Merge(std::vector<int>& order, std::vector<int>& scratch, std::size_t from, std::size_t middle, std::size_t to,
           const std::vector<Key>& keys, bool descending) {
    std::size_t left = from, right = middle, out = from;
    while (left < middle && right < to) {
        const int c = CompareKeys(keys[std::size_t(order[left])], keys[std::size_t(order[right])], descending);
        scratch[out++] = c <= 0 ? order[left++] : order[right++];
    }
    while (left < middle) scratch[out++] = order[left++];
    while (right < to) scratch[out++] = order[right++];
    for (std::size_t i = from; i < to; ++i) order[i] = scratch[i];
}

}  // namespace

int CompareCells(QStringView x, QStringView y, bool descending) {
    return CompareKeys(KeyOf(x.toString()), KeyOf(y.toString()), descending);
}

std::optional<QString> SortKey(const QVariantList& row, int column, int tag) {
    if (column < 0 || column >= row.size() - 1) return std::nullopt;
    const QVariant& cell = row[column];
    if (column == 0 && tag == kPriorityListTag) return cell.toMap().value(QStringLiteral("newvalue")).toString();
    return cell.toString();
}

int CompareRows(const QVariantList& a, const QVariantList& b, int column, int tag, bool descending) {
    const std::optional<QString> x = SortKey(a, column, tag), y = SortKey(b, column, tag);
    return x && y ? CompareCells(*x, *y, descending) : 0;
}

QList<QVariantList> SortedRows(const QList<QVariantList>& rows, const GridSortContext& context, int sortType) {
    if ((sortType != 1 && sortType != -1) || context.column < 0) return rows;
    const bool descending = sortType == 1;
    std::vector<Key> keys;
    keys.reserve(std::size_t(rows.size()));
    for (const QVariantList& row : rows) keys.push_back(KeyOf(SortKey(row, context.column, context.tag)));
    std::vector<int> order(std::size_t(rows.size()));
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = int(i);
    std::vector<int> scratch(order.size());
    // Bottom-up: runs of 1, 2, 4, ... merged pairwise.
    for (std::size_t width = 1; width < order.size(); width *= 2) {
        for (std::size_t from = 0; from + width < order.size(); from += 2 * width)
            Merge(order, scratch, from, from + width, std::min(order.size(), from + 2 * width), keys, descending);
    }
    QList<QVariantList> sorted;
    sorted.reserve(rows.size());
    for (int i : order) sorted.append(rows[i]);
    return sorted;
}

}  // namespace kivgrid
