// The order form's code lookup as the program makes it: through the quote
// core registered as "KivCoreHqProtocol", which sends the quote request of
// one security and hands its answer to the form.
//
// Thread-safety: main thread.
#pragma once

#include "trade/screens/order_entry/KivMRMCFormState.h"

class KivCore;

class KivMRMCQuoteCore final : public MrmcQuoteDoor {
public:
    // The core outlives the door.
    explicit KivMRMCQuoteCore(KivCore& core) : m_core(core) {}

    bool FetchHqInfo(std::int32_t setcode, const QString& zqdm, std::int32_t mmpnum, QObject* dest,
                     const QVariant& param) override;

private:
    KivCore& m_core;
};
