// A local market for the tests: a fixed seed, the source tree's home folder
// and a clock the test sets (the real calendar read from it, so the market
// time is exactly what the test says).
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "market/Bytes.h"
#include "market/Calendar.h"
#include "market/Market.h"

namespace markettest {

using market::MarketTime;

// A Friday morning, an hour into trading.
constexpr int kDay = 20240517;
constexpr int kMorning = 10 * 3600 + 30 * 60;

inline std::string Home() { return std::string(KIV_SOURCE_DIR) + "/home"; }

class MarketFixture : public ::testing::Test {
protected:
    // A market at the given time, not yet listening.
    void Make(int nDate = kDay, int nSeconds = kMorning, bool bTrading = false) {
        SetTime(nDate, nSeconds);
        market::MarketOptions options;
        options.m_strHome = Home();
        options.m_bLive = false;
        options.m_bTrading = bTrading;
        options.m_bPushThread = false;
        options.m_clock = [now = now] { return now->load(); };
        Customise(options);
        m = std::make_unique<market::CMarket>(options);
    }
    void MakeAndStart(int nDate = kDay, int nSeconds = kMorning, bool bTrading = false) {
        Make(nDate, nSeconds, bTrading);
        std::string error;
        ASSERT_TRUE(m->Start(&error)) << error;
    }
    virtual void Customise(market::MarketOptions&) {}
    void SetTime(int nDate, int nSeconds) { now->store(market::EpochMsOf(MarketTime{nDate, nSeconds})); }
    MarketTime Now() const { return m->Clock().Now(); }
    // The first security of a kind on a market.
    const market::Security& First(market::Kind kind, int nSetcode) const {
        for (const market::Security& s : m->Universe().All()) {
            if (s.m_kind == kind && s.m_nSetcode == nSetcode) return s;
        }
        throw std::runtime_error("no such security");
    }
    const market::Security& Find(int nSetcode, const std::string& code) const {
        const market::Security* p = m->Universe().Find(nSetcode, code);
        if (!p) throw std::runtime_error("no such security " + code);
        return *p;
    }

    std::shared_ptr<std::atomic<std::int64_t>> now = std::make_shared<std::atomic<std::int64_t>>(0);
    std::unique_ptr<market::CMarket> m;
};

// A request of a security: function, setcode at 2, code at 4 (22 bytes).
inline std::string SecurityRequest(int nFunc, const market::Security& s, std::size_t nSize) {
    market::RecordWriter w(nSize);
    w.I16(0, nFunc);
    w.I16(2, s.m_nSetcode);
    w.Text(4, s.m_strCode, 22);
    return w.Take();
}

}  // namespace markettest
