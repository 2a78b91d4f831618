#include "trade/screens/query/grid/GridSort.h"

#include <cstdlib>
#include <vector>

#include <QVariantMap>

namespace kivgrid {

namespace {

enum class Kind { Text, Number };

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

// The merge of two sorted runs [from, middle) and [middle, to) of order.
void Merge(std::vector<int>& order, std::vector<int>& scratch, std::size_t from, std::size_t middle, std::size_t to,
           const std::vector<std::optional<QString>>& keys, bool descending) {
    std::size_t left = from, right = middle, out = from;
    while (left < middle && right < to) {
        const auto& a = keys[std::size_t(order[left])];
        const auto& b = keys[std::size_t(order[right])];
        const int c = a && b ? CompareCells(*a, *b, descending) : 0;
        scratch[out++] = c <= 0 ? order[left++] : order[right++];
    }
    while (left < middle) scratch[out++] = order[left++];
    while (right < to) scratch[out++] = order[right++];
    for (std::size_t i = from; i < to; ++i) order[i] = scratch[i];
}

}  // namespace

int CompareCells(QStringView x, QStringView y, bool descending) {
    bool point = false, digit = false;
    Kind kind = Kind::Number;
    if (!Examine(x, point, digit) || (x.size() >= 9 && !point)) kind = Kind::Text;
    if (kind == Kind::Number && (!Examine(y, point, digit) || (y.size() >= 9 && !point))) kind = Kind::Text;
    int c = 0;
    if (kind == Kind::Text) {
        const int plain = x.compare(y);
        c = plain < 0 ? -1 : plain > 0 ? 1 : 0;
    } else if (digit && point) {
        c = Order(LeadingFloat(x), LeadingFloat(y));
    } else {
        c = Order(LeadingInteger(x), LeadingInteger(y));
    }
    return descending ? -c : c;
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
    std::vector<std::optional<QString>> keys;
    keys.reserve(std::size_t(rows.size()));
    for (const QVariantList& row : rows) keys.push_back(SortKey(row, context.column, context.tag));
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
