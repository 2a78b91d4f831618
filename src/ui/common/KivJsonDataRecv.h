// KivJsonDataRecv: a table answered in JSON by services of the trading
// side, and written back in the same form:
//
//   [ [errorCode, "errorInfo", Num, "cookies", pos],   head
//     ["Token", ...],                                  column names
//     [ ...column descriptions... ],
//     [ ["abc", ...], ... ] ]                          plain form: rows in one
//   or, in the row form, the rows themselves as elements 3, 4, ...
//
// Numbers of the head may be numbers or numeric texts. Cells are
// QVariants (texts, numbers, lists, maps, or an invalid QVariant for null).
// A text that is not JSON, or not of this shape (an object at the top, a
// head, names or descriptions that are not lists, a plain form whose
// rows are not a list) unpacks to nil.
//
// Thread-safety: a record belongs to one thread.
#pragma once

#include <cstdint>
#include <memory>

#include <QString>
#include <QStringList>
#include <QVariantList>

// The head of an answer.
struct KivJsonHeadInfo {
    std::int32_t errorCode = 0;  // 0 when none
    QString errorInfo;           // null (nil) unless the answer had a head
    std::int64_t Num = 0;        // record count the answer announces
    QString cookies;             // continuation text
    std::int32_t pos = 0;        // first row's place in the whole result
};

class KivJsonDataRecv {
public:
    // An empty record: zero head, no columns, no rows.
    KivJsonDataRecv() = default;

    // The record of a plain-form answer; nil for a text of another shape.
    static std::unique_ptr<KivJsonDataRecv> unpackJsonDataRecv(const QString& text);
    // The record of a row-form answer; nil for a text of another shape.
    static std::unique_ptr<KivJsonDataRecv> unpackJsonDataRecvArray(const QString& text);

    // The cell of the row under the first column of that name; nil (an
    // invalid QVariant) outside the table or for a row that is not a list.
    QVariant getValue(qint64 nRow, const QString& fieldName) const;
    // Appends a column name; an empty name is ignored.
    void AddColumn(const QString& name);
    // Appends a row: a list or a dictionary; a text only while there are no
    // rows; anything else is ignored.
    void AddRowData(const QVariant& row);
    // The record as one line of JSON in the row form (the row count, not
    // Num, in the head).
    QString toString() const;

    KivJsonHeadInfo headInfo;
    QStringList fieldNames;
    QVariantList fieldInfos;
    QVariantList data;

private:
    enum class Form { Plain, Rows };
    static std::unique_ptr<KivJsonDataRecv> unpack(const QString& text, Form form);
};
