/*
 * Forwards a code lookup to the quote core while an object is registered under
 * "KivCoreHqProtocol"; otherwise it sends nothing and returns false.
 */
#include "trade/screens/order_entry/KivMRMCQuoteCore.h"

#include "quote/core/KivCore.h"
#include "quote/core/ProtocolCentre.h"

bool KivMRMCQuoteCore::FetchHqInfo(std::int32_t setcode, const QString& zqdm, std::int32_t mmpnum, QObject* dest,
                                   const QVariant& param) {
    if (!kiv::quote::ProtocolCentre::ObjectOf(m_core.CenterobjectForKey(QStringLiteral("KivCoreHqProtocol"))))
        return false;
    m_core.FetchHqInfo(setcode, zqdm, mmpnum, dest, param);
    return true;
}
