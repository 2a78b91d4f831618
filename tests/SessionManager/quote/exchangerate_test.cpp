// The exchange-rate service: defaults and stored rates, the requests after a
// login of the quote session, and the rates taken from the answers.
#include "SessionManager/quote/ExchangeRateSvc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "SessionManager/quote/quote_core.h"
#include "SessionManager/quote/record_builder.h"
#include "SessionManager/test_util.h"
#include "litejson/json.h"

using kivtest::Hex;
using kivtest::Rec;

namespace {

// Seconds that a float holds exactly (a multiple of 128 near 1.7e9), as
// the stored "LastRefresh" is single precision.
constexpr std::int64_t kT0 = 1700000000;

class ExchangeRateTest : public ::testing::Test {
protected:
    explicit ExchangeRateTest(const std::string& sysCfg = "") : q_(sysCfg), clock_(kT0 * 1000) {}

    std::unique_ptr<CExchangeRateSvc> NewService() {
        return std::make_unique<CExchangeRateSvc>(nullptr, q_.core.get());
    }
    std::string CachePath() const { return q_.host.tmp + "datacache.json"; }
    float Stored(const char* pszKey) const {
        CJson json;
        if (!json.LoadFromFile(CachePath().c_str(), 936, 936)) return -1;
        JsonVariant* hSection = JsonVariantGetByName(json.m_hRoot, "ExchangeRate", FALSE);
        JsonVariant* hValue = JsonVariantGetByName(hSection, pszKey, FALSE);
        float f = hValue ? static_cast<float>(JsonVariantGetDouble(hValue)) : -1;
        JsonVariantRelease(hValue);
        JsonVariantRelease(hSection);
        return f;
    }
    // The codes of the quote requests sent so far.
    std::vector<std::string> RequestedCodes() const {
        std::vector<std::string> codes;
        for (std::size_t i = 0; kivtest::FakeJob* job = q_.executed(i); ++i)
            codes.push_back(Rec(job->body).getText(4, 22));
        return codes;
    }
    // The answer of the i-th request with the last price (and previous close).
    void Answer(CExchangeRateSvc& svc, std::size_t i, float fPrice, float fPreClose = 0) {
        kivtest::FakeJob* job = q_.executed(i);
        ASSERT_NE(job, nullptr);
        Rec answer(200);
        answer.u8(0, 1).text(10, Rec(job->body).getText(4, 22)).f32(108, fPreClose).f32(124, fPrice);
        job->body = answer.bytes;
        kiv::mobile::SessionEvent e{kiv::mobile::SESSION_EVENT_JOB_COMPLETE, q_.session, job};
        EXPECT_EQ(svc.OnRecvAfter(q_.session, &e), 1);
    }
    float Rate(CExchangeRateSvc& svc) {
        float f = -1;
        EXPECT_EQ(svc.GetOpt("GetHK2RMBRate", &f), 0);
        return f;
    }

    kivtest::QuoteCore q_;
    kivtest::FakeClock clock_;
};

TEST_F(ExchangeRateTest, DefaultsGiveHK2RMBWrittenBackAtConstruction) {
    auto svc = NewService();
    EXPECT_FLOAT_EQ(Rate(*svc), 0.8763f);
    EXPECT_FLOAT_EQ(Stored("HK2RMB"), 0.8763f);
    EXPECT_STREQ(svc->GetClassInfo()->pszServiceName, "ExchangeRateSvc");
    EXPECT_EQ(svc->GetClassInfo()->dwFlag, 1u);
}

TEST_F(ExchangeRateTest, LoginOfTheQuoteSessionAsksForBothRatesOnce) {
    auto svc = NewService();
    EXPECT_EQ(svc->OnSessionLoginSuccess(q_.session), 0);
    ASSERT_EQ(RequestedCodes(), (std::vector<std::string>{"111000", "111010"}));
    kivtest::FakeJob* job = q_.executed(0);
    EXPECT_EQ(job->cls, "CTAJob_Redirect");
    EXPECT_EQ(job->reqNo, 4650);
    EXPECT_EQ(job->target, 1);
    EXPECT_EQ(job->jobType, 5);
    EXPECT_EQ(Hex(job->body), Hex(Rec(42).u16(0, 4650).u16(2, 10).text(4, "111000").u8(26, 1).bytes));
    EXPECT_FLOAT_EQ(Stored("LastRefresh"), static_cast<float>(kT0));

    clock_.advanceSeconds(1000);
    svc->OnSessionLoginSuccess(q_.session);
    EXPECT_EQ(q_.session->executed.size(), 2u) << "within 1,800 seconds nothing is asked";

    // A new service (a restart) reads the stored time of the last request.
    svc.reset();
    auto again = NewService();
    again->OnSessionLoginSuccess(q_.session);
    EXPECT_EQ(q_.session->executed.size(), 2u);
    clock_.advanceSeconds(801);
    again->OnSessionLoginSuccess(q_.session);
    EXPECT_EQ(q_.session->executed.size(), 4u) << "1,801 seconds after the first request";
}

TEST_F(ExchangeRateTest, OtherSessionsDoNotAsk) {
    auto svc = NewService();
    kiv::mobile::IMBClient* trade = q_.core->CreateClient(1, "TradeSession");
    kivtest::FakeSession* tradeSession = kivtest::managerState().manager->session("TradeSession");
    svc->OnSessionLoginSuccess(tradeSession);
    EXPECT_TRUE(q_.session->executed.empty());
    EXPECT_TRUE(tradeSession->executed.empty());
    EXPECT_EQ(svc->GetSession(), tradeSession) << "the session is kept";
    EXPECT_EQ(svc->GetClient(), nullptr);
    (void)trade;
}

TEST_F(ExchangeRateTest, UsdAloneChangesNoHK2RMBUntilTheHkdAnswer) {
    auto svc = NewService();
    svc->OnSessionLoginSuccess(q_.session);
    Answer(*svc, 0, 7.0f);
    EXPECT_FLOAT_EQ(Stored("USD_RATE"), 7.0f);
    EXPECT_FLOAT_EQ(Rate(*svc), 0.8763f);
    Answer(*svc, 1, 0, 8.0f);  // no last price: the previous close counts
    EXPECT_FLOAT_EQ(Stored("HKD_RATE"), 8.0f);
    EXPECT_FLOAT_EQ(Rate(*svc), 0.875f);
    EXPECT_FLOAT_EQ(Stored("HK2RMB"), 0.875f);
}

TEST_F(ExchangeRateTest, PricesThatAreNoFiniteNumberOrTooFarApartKeepTheRate) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const struct {
        float fUSD, fHKD;
        float fStoredUSD, fStoredHKD;
    } cases[] = {
        {kInf, kInf, 6.8f, 7.76f},
        {std::numeric_limits<float>::quiet_NaN(), 8.0f, 6.8f, 8.0f},
        {3e38f, 0.001f, 3e38f, 0.001f},  // a quotient beyond a float
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fUSD);
        q_.session->executed.clear();
        clock_.advanceSeconds(1801);
        auto svc = NewService();
        const float fBefore = Rate(*svc);
        svc->OnSessionLoginSuccess(q_.session);
        Answer(*svc, 0, c.fUSD, c.fUSD);
        Answer(*svc, 1, c.fHKD, c.fHKD);
        EXPECT_FLOAT_EQ(Stored("USD_RATE"), c.fStoredUSD);
        EXPECT_FLOAT_EQ(Stored("HKD_RATE"), c.fStoredHKD);
        const float fRate = Rate(*svc);
        EXPECT_TRUE(std::isfinite(fRate));
        if (std::isfinite(c.fStoredUSD / c.fStoredHKD)) {
            EXPECT_FLOAT_EQ(fRate,
                            std::trunc(static_cast<double>(c.fStoredUSD) / c.fStoredHKD * 10000 + 0.503) / 10000);
        } else {
            EXPECT_FLOAT_EQ(fRate, fBefore);
        }
        EXPECT_FLOAT_EQ(Stored("HK2RMB"), fRate);
    }
}

TEST_F(ExchangeRateTest, MissingPriceKeepsTheStoredRateAndShortAnswersAreIgnored) {
    auto svc = NewService();
    svc->OnSessionLoginSuccess(q_.session);
    Answer(*svc, 0, 0, 0);
    EXPECT_FLOAT_EQ(Stored("USD_RATE"), 6.8f);

    kivtest::FakeJob* job = q_.executed(1);
    job->body = Rec(127).u8(0, 1).text(10, "111010").bytes;  // one byte short of the last price
    kiv::mobile::SessionEvent e{kiv::mobile::SESSION_EVENT_JOB_COMPLETE, q_.session, job};
    EXPECT_EQ(svc->OnRecvAfter(q_.session, &e), 1);
    EXPECT_FLOAT_EQ(Stored("HKD_RATE"), -1) << "nothing written";
    EXPECT_FLOAT_EQ(Rate(*svc), 0.8763f);
}

class ExchangeRateFlagsTest : public ExchangeRateTest {
protected:
    ExchangeRateFlagsTest()
        : ExchangeRateTest(
              R"({"Public":{"UserRMBHKExchange":1,"UserHKDCNYExchange":1,"USD_RATE":7.2,"HKD_RATE":7.8}})") {}
};

TEST_F(ExchangeRateFlagsTest, DirectRateOnlyAndPublicFallbacks) {
    auto svc = NewService();
    EXPECT_FLOAT_EQ(Rate(*svc), 0.9231f) << "r(7.2 / 7.8) = trunc(9230.77 + 0.503) / 10000";
    svc->OnSessionLoginSuccess(q_.session);
    ASSERT_EQ(RequestedCodes(), std::vector<std::string>{"5_RMBHK"});
    EXPECT_EQ(Rec(q_.executed(0)->body).getU16(2), 38u);
    Answer(*svc, 0, 0.91f);
    EXPECT_FLOAT_EQ(Rate(*svc), 0.91f);
    EXPECT_FLOAT_EQ(Stored("HK2RMB"), 0.91f);
}

}  // namespace
