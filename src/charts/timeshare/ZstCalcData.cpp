#include "charts/timeshare/ZstCalcData.h"

#include <cstring>

#include "charts/common/FxtCalcContext.h"
#include "charts/common/FxtCalcRecords.h"
#include "formula/calc_data.h"

namespace kiv::charts {

namespace {

class Writer {
public:
    explicit Writer(void* buffer) : bytes_(static_cast<unsigned char*>(buffer)) {}
    template <typename T>
    void put(int offset, T value) {
        std::memcpy(bytes_ + offset, &value, sizeof value);
    }

private:
    unsigned char* bytes_;
};

}  // namespace

std::int32_t ZstCalcDataCallback(const char* code, std::int16_t setcode, std::int16_t kind, void* buffer,
                                 std::int16_t count, std::uint64_t, std::uint64_t, std::uint32_t, std::int64_t last) {
    const FxtCalcContext* context = FxtCalcContext::current();
    if (!context || !context->quote || !code) return 0;
    const EKivSinHqInfo& q = *context->quote;
    if (q.setcode != setcode || q.gpcode != QString::fromUtf8(code)) return 0;
    // Every record needs a buffer of at least one record's size.
    if (!buffer) return 0;
    Writer w(buffer);
    switch (kind) {
        case kCalcDataQuote5:
            if (count < 1) return 0;
            WriteQuote5Record(buffer, q);
            return 1;
        case kCalcDataQuote3:
            if (count < 1) return 0;
            WriteQuote3Record(buffer, q);
            return 1;
        case kCalcDataSecurityInfo:
            if (count < 1) return 0;
            WriteSecurityInfoRecord(buffer, q);
            return 1;
        case kCalcDataCompany:
            if (count < 1) return 0;
            WriteCompanyRecord(buffer, q, TradableValueUnit::Yuan);
            return 1;
        case kCalcDataLimitPrices:
            if (count < 1) return 0;
            w.put(4, q.fztj);
            w.put(8, q.fdtj);
            return 1;
        case kCalcDataCapital: {
            const int pairs = last != 0 ? count : 1;
            if (last == 0 && count < 1) return 0;
            for (int i = 0; i < pairs; ++i) {
                w.put(i * kCapitalRecordSize, q.J_zgb * 10000);
                w.put(i * kCapitalRecordSize + 4, q.ActiveCapital * 10000);
            }
            return 1;
        }
        default: return 0;
    }
}

}  // namespace kiv::charts
