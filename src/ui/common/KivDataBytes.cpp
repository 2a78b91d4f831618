#include "ui/common/KivDataBytes.h"

#include <cstring>

bool getKivBytes(const QByteArray& data, void* buffer, KivRange range) {
    if (buffer == nullptr || range.location == kKivNotFound) return false;
    const auto size = static_cast<quint64>(data.size());
    // Written so that a huge location or length cannot wrap the sum.
    if (range.location > size || range.length > size - range.location) return false;
    if (range.length > 0) std::memcpy(buffer, data.constData() + range.location, range.length);
    return true;
}

bool getKivBytes2(const QByteArray& data, bool check, void* buffer, KivRange range) {
    if (check && buffer != nullptr && range.length > 0) std::memset(buffer, 0, range.length);
    return getKivBytes(data, buffer, range);
}
