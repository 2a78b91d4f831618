// Feeds arbitrary bytes to the parameter-text parser of the trading calls,
// as a check call and as a function call. Every field it gives must come
// from a non-empty item of the text; a check call never gives a value
// holding "=", and a function call gives at least the check call's fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QList>

#include "SessionManager/bridge/trade/ParamText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const TradeFields check = ParseParamText(text, TradeCallKind::Check);
    const TradeFields function = ParseParamText(text, TradeCallKind::Function);
    qsizetype nItems = 0;
    for (const QByteArray& item : text.split('&')) nItems += item.contains('=') ? 1 : 0;
    if (static_cast<qsizetype>(function.size()) > nItems || check.size() > function.size()) std::abort();
    for (const auto& field : check) {
        if (field.second.contains('=') || field.second.contains('&')) std::abort();
    }
    for (const auto& field : function) {
        if (field.second.contains('&') || field.second.size() >= text.size()) std::abort();
    }
    return 0;
}
