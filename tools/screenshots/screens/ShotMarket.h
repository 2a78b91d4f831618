// The local market the panel and chart screenshots read: 14:50 of its
// Friday (20240517), answering directly, made on first use and stopped
// after the last rendering.
#pragma once

#include <memory>
#include <string>

#include <QtGlobal>

#include "market/Market.h"
#include "screenshots/ScreenCatalog.h"
#include "ui/platform/Paths.h"

namespace kivshots {

inline market::CMarket& FridayAfternoonMarket() {
    static std::unique_ptr<market::CMarket> m;
    if (!m) {
        market::MarketOptions options;
        options.m_strHome = kiv::platform::paths::homeFolder().toStdString();
        options.m_bLive = false;
        options.m_bTrading = false;
        options.m_bPushThread = false;
        const std::int64_t now = market::EpochMsOf(market::MarketTime{20240517, 14 * 3600 + 50 * 60});
        options.m_clock = [now] { return now; };
        m = std::make_unique<market::CMarket>(options);
        std::string error;
        if (!m->Start(&error)) qWarning("the local market did not start: %s", error.c_str());
        finishers().push_back([] {
            m->Stop();
            m.reset();
        });
    }
    return *m;
}

}  // namespace kivshots
