// Quote snapshot answers as the quote servers write them, for the order
// form's tests.
#pragma once

#include <algorithm>
#include <cstring>

#include <QByteArray>
#include <QVariantMap>
#include <QtEndian>

#include "SessionManager/bridge/text/GbkText.h"
#include "trade/screens/order_form/OrderFormSnapshot.h"

namespace ordertest {

// An answer as the quote servers write it: the mask words, the count, the
// security and one value per mask bit, in bit order.
struct AnswerSpec {
    // By default the masks are those of the form's own request, so an answer carries what the form
    // asks for. The prices differ from one another, so a test can see which one was used: a buy
    // form that shows 10.50 took sell1.
    std::uint32_t mask0 = ordersnapshot::kRequestMask0, mask1 = ordersnapshot::kRequestMask1;
    int count = 1;
    int market = 1;
    QString code = "600000", name = "浦发银行";
    float close = 10.0f, open = 10.1f, now = 10.2f, buy1 = 10.19f, sell1 = 10.5f;
    int xsflag = 2;
    float zt = 11.0f, dt = 9.0f;
};

inline QByteArray answerBytes(const AnswerSpec& s) {
    // The header is 94 bytes: masks at 0 and 4, count at 24, market at 26, the code in 22 bytes
    // from 28, the name in 44 from 50. The values are appended from 94 on, and header bytes not
    // written stay zero.
    QByteArray out(94, '\0');
    qToLittleEndian<std::uint32_t>(s.mask0, out.data());
    qToLittleEndian<std::uint32_t>(s.mask1, out.data() + 4);
    qToLittleEndian<std::int16_t>(std::int16_t(s.count), out.data() + 24);
    qToLittleEndian<std::int16_t>(std::int16_t(s.market), out.data() + 26);
    const QByteArray code = UTF8ToGBK(s.code), name = UTF8ToGBK(s.name);
    // The cap keeps a long code out of the name that starts at byte 50. A shorter one is padded by
    // the zeros already there.
    std::memcpy(out.data() + 28, code.constData(), std::size_t(std::min<qsizetype>(code.size(), 22)));
    std::memcpy(out.data() + 50, name.constData(), std::size_t(std::min<qsizetype>(name.size(), 44)));
    // The float's bits go through an integer so that the byte order is little-endian on any host.
    const auto putFloat = [&](float v) {
        char raw[4];
        std::uint32_t word;
        std::memcpy(&word, &v, 4);
        qToLittleEndian(word, raw);
        out.append(raw, 4);
    };
    // Values have no tags, so their order is their only identity. A cleared bit drops its value
    // and moves the later ones four bytes forward.
    if (s.mask0 & ordersnapshot::kMaskClose) putFloat(s.close);
    if (s.mask0 & ordersnapshot::kMaskOpen) putFloat(s.open);
    if (s.mask0 & ordersnapshot::kMaskNow) putFloat(s.now);
    if (s.mask0 & ordersnapshot::kMaskBuy1) putFloat(s.buy1);
    if (s.mask0 & ordersnapshot::kMaskSell1) putFloat(s.sell1);
    // This value is a 32-bit integer among floats; it takes the same four bytes, so the spacing
    // holds.
    if (s.mask0 & ordersnapshot::kMaskXsflag) {
        char raw[4];
        qToLittleEndian<std::int32_t>(s.xsflag, raw);
        out.append(raw, 4);
    }
    if (s.mask1 & ordersnapshot::kMaskZtPrice) putFloat(s.zt);
    if (s.mask1 & ordersnapshot::kMaskDtPrice) putFloat(s.dt);
    return out;
}

inline QVariantMap answer(const QByteArray& bytes) { return {{"ERR_CODE", 0}, {"KEY_DATA", bytes}}; }

}  // namespace ordertest
