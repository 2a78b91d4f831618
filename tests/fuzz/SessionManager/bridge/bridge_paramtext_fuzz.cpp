// Feeds arbitrary bytes to the parameter-text parser of the trading calls.
// Every field it gives must come from an item of the text that holds "=",
// no value is longer than the text, and any text survives the writer's
// value coding and the parser unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <QByteArray>
#include <QList>

#include "SessionManager/bridge/trade/ParamText.h"
#include "feature/ixmixvalue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const TradeFields fields = ParseParamText(text);
    qsizetype nItems = 0;
    QByteArray items = text;
    items.replace('\r', '&').replace('\n', '&');
    for (const QByteArray& item : items.split('&')) nItems += item.contains('=') ? 1 : 0;
    if (static_cast<qsizetype>(fields.size()) > nItems) std::abort();
    for (const auto& field : fields) {
        if (field.second.size() >= text.size()) std::abort();
    }
    // A value is a text: the bytes up to the first zero.
    const std::string bytes =
        size ? std::string(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size))
             : "";
    const std::string line = "F134=" + IXMixEncodeValue(bytes) + "&F120=1";
    const TradeFields back = ParseParamText(QByteArray(line.data(), static_cast<qsizetype>(line.size())));
    if (back.size() != 2 || back[0].first != 134 || back[0].second.toStdString() != bytes || back[1].second != "1")
        std::abort();
    return 0;
}
