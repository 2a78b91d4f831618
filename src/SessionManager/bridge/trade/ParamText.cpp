#include "SessionManager/bridge/trade/ParamText.h"

#include <cstdlib>
#include <string_view>

#include "feature/ixmixvalue.h"

namespace {

quint16 FieldOf(QByteArrayView key) {
    if (key.startsWith('F')) key = key.sliced(1);
    // Leading digits only: the key is no terminated string.
    const QByteArray text = key.toByteArray();
    return static_cast<quint16>(std::strtol(text.constData(), nullptr, 10));
}

bool EndsItem(char ch) { return ch == '&' || ch == '\r' || ch == '\n'; }

}  // namespace

TradeFields ParseParamText(QByteArrayView gbk) {
    TradeFields fields;
    qsizetype nFrom = 0;
    while (nFrom < gbk.size()) {
        qsizetype nEnd = nFrom;
        while (nEnd < gbk.size() && !EndsItem(gbk[nEnd])) ++nEnd;
        const QByteArrayView item = gbk.sliced(nFrom, nEnd - nFrom);
        nFrom = nEnd + 1;
        const qsizetype nEqual = item.indexOf('=');
        if (nEqual < 0) continue;
        const QByteArrayView value = item.sliced(nEqual + 1);
        const std::string decoded =
            IXMixDecodeValue(std::string_view(value.data(), static_cast<std::size_t>(value.size())));
        fields.emplace_back(FieldOf(item.first(nEqual)),
                            QByteArray(decoded.data(), static_cast<qsizetype>(decoded.size())));
    }
    return fields;
}
