// The parameter text of a trading call: items "F<field>=<value>" joined by
// "&", as the IX wrapper's mobile form writes one record (GetDodADStr). The
// text is GBK by the time it is parsed; the values go to the job as GBK
// bytes, exactly as the record held them.
//
//   - empty items (two "&" in a row, one at the end) are skipped, and so
//     are items without "="; CR and LF end an item too (the writer puts
//     them between rows only);
//   - the key is what stands before the first "="; one leading "F" is
//     dropped; a key that is not a number reads 0 (its leading digits
//     count);
//   - the value is everything after the first "=", its "%XX" codes
//     undone (feature/ixmixvalue.h), so a value may hold any byte the
//     record held: "=", "&", "%", blanks, GBK text;
//   - fields keep the order of the text.
//
// Thread-safety: reentrant.
#pragma once

#include <utility>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>

using TradeFields = std::vector<std::pair<quint16, QByteArray>>;

TradeFields ParseParamText(QByteArrayView gbk);
