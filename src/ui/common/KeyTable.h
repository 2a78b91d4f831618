// KeyRow and HashOfRows: a lookup table written as a plain array of
// {key, value} rows and read into a QHash once, at first use.
//
// Long tables are written this way rather than as an initialiser list of
// QString pairs: such a list becomes one function whose code grows with
// every row, which the optimiser takes a minute over; the array is data.
//
// Keys are UTF-8 texts. A key given twice keeps its last value, as the
// initialiser list would. Thread-safety: none of its own; a table held in a
// function-local static is built once under the compiler's guard.
#pragma once

#include <cstddef>

#include <QHash>
#include <QString>

template <class Value>
struct KeyRow {
    const char* key;
    Value value;
};

template <class Value, std::size_t N>
QHash<QString, Value> HashOfRows(const KeyRow<Value> (&rows)[N]) {
    QHash<QString, Value> hash;
    hash.reserve(static_cast<qsizetype>(N));
    for (const KeyRow<Value>& row : rows) hash.insert(QString::fromUtf8(row.key), row.value);
    return hash;
}
