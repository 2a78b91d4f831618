// The one-security quote snapshot of the order form (quote function 4651):
// the 48-byte request and the reading of its answer, as pure functions.
//
// Request, little-endian, unnamed bytes zero: 0 function number; 2 the
// wanted-column mask (two 32-bit words at 2 and 6, then zeros to 21);
// 22 the count, 1; 24 the market (signed, -1 for "unknown"); 26 the code,
// 22 bytes, zero-padded.
//
// Answer: 0 the two mask words as the server served them; 24 the count
// (0 or less: unknown code); 26 the market; 28 the code (22 bytes) and 50
// the name (44 bytes), GB 18030; from 94 one 4-byte value per mask bit set,
// in bit order. Every field is read only when it lies wholly inside the
// bytes; one past the end reads 0.
//
// Thread-safety: pure functions.
#pragma once

#include <cstdint>

#include <QByteArray>
#include <QString>

namespace ordersnapshot {

inline constexpr std::uint16_t kFunction = 4651;
inline constexpr int kRequestSize = 48;
// First mask word: previous close, open, last, best bid, best ask,
// decimals; second word: limit-up and limit-down prices.
inline constexpr std::uint32_t kMaskClose = 0x01, kMaskOpen = 0x02, kMaskNow = 0x10, kMaskBuy1 = 0x020000,
                               kMaskSell1 = 0x040000, kMaskXsflag = 0x80000000u;
inline constexpr std::uint32_t kMaskZtPrice = 0x01, kMaskDtPrice = 0x02;
inline constexpr std::uint32_t kRequestMask0 = kMaskClose | kMaskOpen | kMaskNow | kMaskBuy1 | kMaskSell1 | kMaskXsflag;
inline constexpr std::uint32_t kRequestMask1 = kMaskZtPrice | kMaskDtPrice;

// The request for a code on a market; market 71 goes as 31 when the
// Hong Kong level-2 flag is on and btirbflag is off.
QByteArray BuildRequest(const QString& code, int market, bool hkLevel2, bool btirbflag);

// The redirect target: 3 for a level-2 security (btirbflag off) of a
// market of type 101 or of market 74; 1 for markets 2 and above; else 0.
int RedirectTarget(int market, bool level2, bool btirbflag, int marketType);

struct Answer {
    std::uint32_t mask0 = 0, mask1 = 0;
    int count = 0;
    int market = 0;
    QString code, name;
    float close = 0, open = 0, now = 0, buy1 = 0, sell1 = 0;
    int xsflag = 0;
    float ztPrice = 0, dtPrice = 0;
};

Answer ParseAnswer(const QByteArray& bytes);

}  // namespace ordersnapshot
