#include "trade/screens/order_form/OrderFormSnapshot.h"

#include <cstring>
#include <type_traits>

#include <QtEndian>

#include "SessionManager/bridge/text/GbkText.h"
#include "SessionManager/bridge/text/StringUtil.h"

namespace ordersnapshot {

namespace {

template <typename T>
void put(QByteArray& out, int at, T value) {
    qToLittleEndian(value, out.data() + at);
}

// A little-endian value at that offset; 0 when it passes the end.
template <typename T>
T read(const QByteArray& bytes, int at) {
    unsigned char raw[sizeof(T)] = {};
    if (!kivUtil_getBytes_safe(bytes, raw, at, sizeof(T))) return T{};
    return qFromLittleEndian<T>(raw);
}

float readFloat(const QByteArray& bytes, int at) {
    const std::uint32_t word = read<std::uint32_t>(bytes, at);
    float value;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

QString readText(const QByteArray& bytes, int at, int width) {
    QByteArray raw(width, '\0');
    if (!kivUtil_getBytes_safe(bytes, raw.data(), at, width)) return {};
    return DecodeGB18030Text(raw).value_or(QString());
}

}  // namespace

QByteArray BuildRequest(const QString& code, int market, bool hkLevel2, bool btirbflag) {
    QByteArray out(kRequestSize, '\0');
    put<std::uint16_t>(out, 0, kFunction);
    put<std::uint32_t>(out, 2, kRequestMask0);
    put<std::uint32_t>(out, 6, kRequestMask1);
    put<std::uint16_t>(out, 22, 1);
    const int sent = market == 71 && hkLevel2 && !btirbflag ? 31 : market;
    put<std::int16_t>(out, 24, static_cast<std::int16_t>(sent));
    const QByteArray text = code.toLatin1().left(22);
    std::memcpy(out.data() + 26, text.constData(), static_cast<std::size_t>(text.size()));
    return out;
}

int RedirectTarget(int market, bool level2, bool btirbflag, int marketType) {
    if (level2 && !btirbflag && ((market >= 2 && marketType == 101) || market == 74)) return 3;
    return market >= 2 ? 1 : 0;
}

Answer ParseAnswer(const QByteArray& bytes) {
    Answer a;
    a.mask0 = read<std::uint32_t>(bytes, 0);
    a.mask1 = read<std::uint32_t>(bytes, 4);
    a.count = read<std::int16_t>(bytes, 24);
    a.market = read<std::int16_t>(bytes, 26);
    a.code = readText(bytes, 28, 22);
    a.name = readText(bytes, 50, 44);
    int at = 94;
    const auto next = [&](std::uint32_t mask, std::uint32_t bit, auto& target) {
        if (!(mask & bit)) return;
        if constexpr (std::is_same_v<std::decay_t<decltype(target)>, int>) target = read<std::int32_t>(bytes, at);
        else target = readFloat(bytes, at);
        at += 4;
    };
    next(a.mask0, kMaskClose, a.close);
    next(a.mask0, kMaskOpen, a.open);
    next(a.mask0, kMaskNow, a.now);
    next(a.mask0, kMaskBuy1, a.buy1);
    next(a.mask0, kMaskSell1, a.sell1);
    next(a.mask0, kMaskXsflag, a.xsflag);
    next(a.mask1, kMaskZtPrice, a.ztPrice);
    next(a.mask1, kMaskDtPrice, a.dtPrice);
    return a;
}

}  // namespace ordersnapshot
