// Fuzz target of the quote screens' answer decoders. The first byte picks
// the decoder (low three bits) and, for the K-line bars and ticks, the
// period or market type (the bits above); the rest is the answer:
//
//   0  ParseFxtAnswer         K-line bars of 600000 (set code 1)
//   1  ParseZstAnswer         a day's minutes of 000001 (set code 0)
//   2  ParseZst5Answer        five days' minutes of 600000
//   3  ParseJhjjAnswer        the auction steps
//   4  DecodeTicks            ticks, market type 101 or 1
//   5  DecodeOrderBookLevels  the order book
//   6  DecodeBaseInfo         the base information of a quote record
//   7  DecodePhZst            the closing-auction trades of 688001
//
// Besides "no crash, no sanitizer report" it checks that nothing decoded
// holds more records than a 16-bit count can name, and that the five-day
// summary keeps at most five days.
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QVariantMap>

#include "charts/kline/FxtRequest.h"
#include "quote/panels/BaseInfoCodec.h"
#include "quote/panels/PhZstCodec.h"
#include "quote/panels/TickCodec.h"
#include "quote/screens/ZstHostCodec.h"

namespace {

// The answers count their records in 16 bits; records a count names past
// the data read as zeros, as the readers document, so the count bounds
// what a decoder may make.
constexpr std::size_t kMostRecords = 65535;

void AtMost(std::size_t records, const QByteArray&) {
    if (records > kMostRecords) std::abort();
}

const QVariantMap& Security(int setcode, const char* code) {
    static const QVariantMap sh{{"ZQSETCODE", 1}, {"ZQCODE", "600000"}, {"ZQNAME", QString::fromUtf8("浦发银行")}};
    static const QVariantMap sz{{"ZQSETCODE", 0}, {"ZQCODE", "000001"}, {"ZQNAME", QString::fromUtf8("平安银行")}};
    return setcode == 1 && code[0] == '6' ? sh : sz;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t selector = bytes[0];
    const QByteArray data(reinterpret_cast<const char*>(bytes + 1), static_cast<qsizetype>(size - 1));
    switch (selector & 7) {
        case 0: {
            static const int kPeriods[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16};
            const int period = kPeriods[(selector >> 3) % 16];
            if (auto answer = kiv::charts::ParseFxtAnswer(
                    data, 1, QStringLiteral("600000"), QString::fromUtf8("浦发银行"), QStringLiteral("ABGG"), period))
                AtMost(answer->bars.size(), data);
            break;
        }
        case 1:
            if (auto answer = kiv::screens::ParseZstAnswer(data, Security(0, "000001")))
                AtMost(answer->minutes.size(), data);
            break;
        case 2:
            if (auto answer = kiv::screens::ParseZst5Answer(data, Security(1, "600000"))) {
                AtMost(answer->minutes.size(), data);
                const std::int16_t days = answer->summary.recentnum;  // copied: the record is packed
                if (days < 0 || days > 5) std::abort();
            }
            break;
        case 3:
            if (auto steps = kiv::screens::ParseJhjjAnswer(data)) AtMost(steps->size(), data);
            break;
        case 4:
            if (auto ticks = kiv::quote::DecodeTicks(data, (selector & 8) ? 101 : 1)) AtMost(ticks->size(), data);
            break;
        case 5:
            if (auto book = kiv::quote::DecodeOrderBookLevels(data)) AtMost(book->levels.size(), data);
            break;
        case 6: {
            EKivSinHqInfo record;
            (void)kiv::quote::DecodeBaseInfo(data, record);
            break;
        }
        default:
            if (auto trades = kiv::quote::DecodePhZst(data, 1, QStringLiteral("688001"))) AtMost(trades->size(), data);
            break;
    }
    return 0;
}
