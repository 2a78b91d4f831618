// What a trading grid shows for a cell: the firm's dates (yyyyMMdd) read
// "yyyy-MM-dd" and its times (HHmmss, the hour's leading zero often left
// out) read "HH:mm:ss"; every other text, and a date or time field that
// holds anything else, is shown as the firm sent it. The rows keep the
// firm's own texts: sorting, hand-overs and requests use them.
//
// Thread-safety: plain functions.
#pragma once

#include <QString>

namespace kivgrid {

// Whether the answer field holds a date, a time or neither.
enum class CellKind { Plain, Date, Time };
CellKind CellKindOf(int fieldId);

// The text shown for a cell of the field.
QString ShownCellText(int fieldId, const QString& text);

}  // namespace kivgrid
