#include "marketrig/MarketDelegate.h"

#include "marketrig/MarketHome.h"
#include "ui/platform/Paths.h"

namespace marketrig {

void MarketDelegate::OnUnZipOK() {
    m_repointError = PointHomeAtQuotePort(kiv::platform::paths::homeFolder(), m_port);
    if (m_repointError.isEmpty() && m_tradePort != 0)
        m_repointError = PointHomeAtTradePort(kiv::platform::paths::homeFolder(), m_tradePort);
    if (!m_repointError.isEmpty()) qWarning("the home is not pointed at the market: %s", qPrintable(m_repointError));
    KivAppDelegate::OnUnZipOK();
}

}  // namespace marketrig
