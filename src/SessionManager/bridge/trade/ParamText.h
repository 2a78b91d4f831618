// The parameter text of a trading call: items "F<field>=<value>" joined by
// "&", as the IX wrapper's mobile form writes one record. The text is GBK
// by the time it is parsed; the values go to the job as GBK bytes.
//
//   - empty items (two "&" in a row, one at the end) are skipped;
//   - an item is cut at every "="; only an item of exactly two parts is
//     used, except that a function call takes the fields 135, 136, 137, 158,
//     229 and 1104 with everything after the first "=" as the value;
//   - one leading "F" of the key is dropped; a key that is not a number
//     reads 0 (its leading digits count);
//   - fields keep the order of the text.
//
// Thread-safety: reentrant.
#pragma once

#include <utility>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>

enum class TradeCallKind { Check, Function };

using TradeFields = std::vector<std::pair<quint16, QByteArray>>;

TradeFields ParseParamText(QByteArrayView gbk, TradeCallKind kind);
