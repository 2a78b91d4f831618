// Feeds arbitrary bytes to the bridge's tick-2 answer parser as a server's
// answer. The parser must read only what the answer holds (the sanitizers
// see any read past it) and never report more items than whole 14-byte
// items follow the header, nor a count that differs from its list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QVariantList>

#include "SessionManager/bridge/Tick2.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray answer(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QVariantMap fields = ParseTick2Answer(answer);
    const qsizetype nWhole = size < kTick2HeaderSize ? 0 : (size - kTick2HeaderSize) / kTick2ItemSize;
    const QVariantList items = fields.value("listItemArray").toList();
    if (items.size() > nWhole) std::abort();
    if (fields.value("listItemArray_Count").toInt() != items.size()) std::abort();
    for (const QVariant& item : items) {
        if (item.toList().size() != 6) std::abort();
    }
    if (Tick2AnswerText(answer).contains(u'\n')) std::abort();
    return 0;
}
