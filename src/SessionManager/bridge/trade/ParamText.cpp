#include "SessionManager/bridge/trade/ParamText.h"

#include <cstdlib>

namespace {

// Fields whose values may be enciphered (Base64 with its "=" padding):
// the new passwords, and 158, the other account's password of a collateral
// transfer.
bool TakesWholeValue(quint16 nField) {
    return nField == 135 || nField == 136 || nField == 137 || nField == 158 || nField == 229 || nField == 1104;
}

quint16 FieldOf(QByteArrayView key) {
    if (key.startsWith('F')) key = key.sliced(1);
    // Leading digits only: the key is no terminated string.
    long nField = 0;
    const QByteArray text = key.toByteArray();
    nField = std::strtol(text.constData(), nullptr, 10);
    return static_cast<quint16>(nField);
}

}  // namespace

TradeFields ParseParamText(QByteArrayView gbk, TradeCallKind kind) {
    TradeFields fields;
    qsizetype nFrom = 0;
    while (nFrom <= gbk.size()) {
        qsizetype nEnd = gbk.indexOf('&', nFrom);
        if (nEnd < 0) nEnd = gbk.size();
        const QByteArrayView item = gbk.sliced(nFrom, nEnd - nFrom);
        nFrom = nEnd + 1;
        if (item.isEmpty()) continue;
        const qsizetype nEqual = item.indexOf('=');
        if (nEqual < 0) continue;
        const QByteArrayView key = item.first(nEqual);
        const QByteArrayView value = item.sliced(nEqual + 1);
        const quint16 nField = FieldOf(key);
        if (value.contains('=') && !(kind == TradeCallKind::Function && TakesWholeValue(nField))) continue;
        fields.emplace_back(nField, value.toByteArray());
    }
    return fields;
}
