// End to end against the local market: the trading login's base-data road
// over a real auxiliary socket client, from the host's state through both
// code tables and the version check to success, and the extended road
// through the extended markets and the trading-time file.
#include <QtTest/QTest>

#include <fstream>
#include <iterator>

#include "SessionManager/bridge/market_rig.h"
#include "ecomm_fixture.h"
#include "support/temp_dir.h"
#include "trade/core/HqBaseDataChain.h"
#include "trade/core/HqBaseDataReceiver.h"

namespace {

constexpr int kHqBaseDataE2eWaitMs = 20000;

class HqBaseDataE2E : public webtest::ECommBench {
protected:
    void Make(const QString& timeCfgPath) {
        m_delegate.addHost("127.0.0.1", rig->QuotePort());
        HqBaseDataChain::Hooks hooks;
        hooks.status = [this](const QString& text) { statuses << text; };
        hooks.success = [this] { ++successes; };
        hooks.sendFailed = [this] { ++failures; };
        // Reads obj when it is called, not when it is made: the index exists only after the
        // receiver is registered, and the receiver needs the chain, which needs this function.
        const auto send = [this](const QByteArray& body, int reqIndex) {
            return m_comm->AsyncSendData(body, static_cast<int>(body.size()), static_cast<std::int16_t>(obj),
                                         static_cast<std::int16_t>(reqIndex));
        };
        chain = std::make_unique<HqBaseDataChain>(send, send, timeCfgPath, QStringLiteral("1.0"), hooks);
        // A failure reported by the receiver adds to the same counter as a failed send, so a test
        // checks one number.
        receiver = std::make_unique<HqBaseDataReceiver>(*chain, [this] { ++failures; });
        obj = m_comm->areceiver().SetWinobjs(receiver.get());
    }
    std::size_t Count(bool standard, int setcode) {
        std::size_t n = 0;
        // The comparison binds before &&, so each security adds 0 or 1. For the extended markets
        // standard is false and setcode is not looked at.
        for (const market::Security& s : rig->Universe().All())
            n += s.IsAShareMarket() == standard && (!standard || s.m_nSetcode == setcode);
        return n;
    }

    // Members go in reverse order, so the receiver is destroyed before the chain it refers to, and
    // the market last; TearDown() has destroyed the client before that.
    bridgetest::MarketRig rig;
    std::unique_ptr<HqBaseDataChain> chain;
    std::unique_ptr<HqBaseDataReceiver> receiver;
    std::int32_t obj = 0;
    QStringList statuses;
    int successes = 0;
    int failures = 0;
};

TEST_F(HqBaseDataE2E, StandardRoadEndsInSuccessWithBothCodeTables) {
    Make({});
    // Only starts the road; the outcome comes through the hooks while events are processed.
    ASSERT_TRUE(chain->getBaseInfo());
    // Ends on either outcome, so a failure shows at once and not after 20 seconds.
    ASSERT_TRUE(webtest::LocalServer::WaitFor([&] { return successes + failures > 0; }, kHqBaseDataE2eWaitMs));
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(chain->shenzhen().size(), Count(true, 0));
    EXPECT_EQ(chain->shanghai().size(), Count(true, 1));
    EXPECT_EQ(statuses.back(), QStringLiteral("正在检查版本信息......"));
}

TEST_F(HqBaseDataE2E, ExtendedRoadFetchesTheTradingTimeFile) {
    kivtest::TempDir dir;
    Make(QString::fromStdString(dir.file("timecfg.ini")));
    ASSERT_TRUE(chain->getsfBaseInfo(7100));
    ASSERT_TRUE(webtest::LocalServer::WaitFor([&] { return successes + failures > 0; }, kHqBaseDataE2eWaitMs));
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(chain->extended().size(), Count(false, 0));
    // Binary mode on both sides keeps line endings as they are, so the fetched file has to equal
    // the source file byte for byte.
    std::ifstream got(dir.file("timecfg.ini"), std::ios::binary),
        want(std::string(KIV_SOURCE_DIR) + "/home/syscfg/timecfg.ini", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(got), {}),
              std::string(std::istreambuf_iterator<char>(want), {}));
}

}  // namespace
