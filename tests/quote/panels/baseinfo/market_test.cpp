// End to end: the base-information panel made by its host controller over
// the program's quote core, against the local market, and its watch-list
// button against the real watch-list service over a temporary home.
#include <QtTest/QTest>

#include <algorithm>

#include <gtest/gtest.h>

#include "SessionManager/bridge/text/KivQsCfg.h"
#include "market/AfterHours.h"
#include "market/Calendar.h"
#include "market/DayPath.h"
#include "market/F10Texts.h"
#include "quote/panels/BaseInfoCore.h"
#include "quote/panels/EKivBaseInfoView.h"
#include "support/quote/MarketCoreTest.h"
#include "ui/common/widgets/KivNSView.h"
#include "ui/common/widgets/NSLabel.h"
#include "ui/config/CustomSetting.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"

using namespace kiv::mobile;
using namespace kiv::baseinfo;

namespace {

// An upper limit, not a delay: the waits end as soon as their condition holds, so a generous value
// costs time only when a quote is missing.
constexpr int kWaitMs = 20000;

// Runs the real controller and panel over the quote core of the base fixture. Show makes a
// controller for a security and waits for its price; the tests then compare the panel's labels
// with figures worked out directly from the market's data.
class BaseInfoMarket : public coretest::MarketCoreTest {
protected:
    void SetUp() override {
        // The shipped files are copied before the base set-up runs, so they are in place for
        // whatever it starts. Breed, field and colour settings are taken from these files here,
        // not from a fake as in the panel's host tests.
        coretest::CopyShipped(
            home, {"config/breedhq.xml", "config/breedconst.xml", "syscfg/size_set.xml", "skin/white/color_set.xml"});
        MarketCoreTest::SetUp();
        // A fatal failure in the base set-up returns only from that function, not from this one.
        // Without this check the lines below would go on with a core that may not exist.
        if (HasFatalFailure()) return;
        core = std::make_unique<KivCoreBaseInfoCore>(Core());
        KivBaseInfoViewController::SetDisplayFactory(BaseInfoDisplayFactory(core.get()));
    }
    void TearDown() override {
        // The factory is set on the class, not on one controller, and was built from a raw pointer
        // to this fixture's core. It is cleared first, so that it cannot outlive that core and be
        // used by a later test.
        KivBaseInfoViewController::SetDisplayFactory({});
        MarketCoreTest::TearDown();
    }

    // The controller showing a security, once its panel has the price.
    std::unique_ptr<KivBaseInfoViewController> Show(const market::Security& s) {
        // The controller is returned even after a timeout, since the check in the next statement
        // records a failure without stopping. Waiting also runs the event loop, which is what lets
        // the quote reach the panel.
        auto controller = std::make_unique<KivBaseInfoViewController>(nullptr, nullptr, std::nullopt, core.get());
        controller->InitWithGGInfos(
            {QVariantMap{{"ZQCODE", QString::fromStdString(s.m_strCode)}, {"ZQSETCODE", s.m_nSetcode}}});
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Panel(*controller)->labelWithTag(0)->text().isEmpty(); }, kWaitMs))
            << "no quote";
        return controller;
    }
    // The panel is the controller's view, so keep the controller alive for as long as the pointer
    // is used.
    static EKivBaseInfoView* Panel(KivBaseInfoViewController& controller) {
        return qobject_cast<EKivBaseInfoView*>(controller.view());
    }
    const market::Security& StarStock() {
        for (const market::Security& s : rig->Universe().All()) {
            if (market::HasAfterHoursTrading(s)) return s;
        }
        // The function must return a reference, so it marks the test as failed and hands back the
        // first security to let the test finish. The list must not be empty for that.
        ADD_FAILURE() << "the market lists no STAR stock";
        return rig->Universe().All().front();
    }
    // The first security a condition picks.
    template <typename Pick>
    const market::Security& Find(Pick pick, const char* what) {
        // The first match in the market's own order wins. A condition therefore has to name
        // everything the test relies on, such as the market and the kind, or another security may
        // be picked.
        for (const market::Security& s : rig->Universe().All()) {
            if (pick(s)) return s;
        }
        ADD_FAILURE() << "the market lists no " << what;
        return rig->Universe().All().front();
    }
    // The value beside a grid caption, or null.
    static NSLabel* ValueOf(EKivBaseInfoView* panel, const QString& caption) {
        // Captions have the odd tags 11 to 75 and each value the tag after its caption, which
        // makes 33 pairs. Searching by caption keeps the tests independent of where the
        // configuration puts a field.
        for (int tag = 11; tag < 76; tag += 2) {
            if (panel->labelWithTag(tag) && panel->labelWithTag(tag)->text() == caption) {
                return panel->labelWithTag(tag + 1);
            }
        }
        ADD_FAILURE() << "no caption " << caption.toStdString();
        return nullptr;
    }
    // The last argument is the number of order book levels, and 0 asks for none. The time is the
    // one the market answers with, so the figures can be compared with what the panel received.
    market::Quote QuoteOf(const market::Security& s) { return rig->Data().QuoteAt(s, rig->Answers().Now(), 0); }
    // The market defaults to 1, so pass the security's own market when it is not listed there.
    QVariant Op(const char* type, const QString& group, const QString& code = QString(), int setcode = 1) {
        return bridge.OperateZXG({{"MSGTYPE", type}, {"GroupName", group}, {"ZQCODE", code}, {"ZQSETCODE", setcode}});
    }

    // Owned by the fixture and lent to the controllers as a raw pointer. The tests hold their
    // controllers in local variables, which are gone before this is.
    std::unique_ptr<KivCoreBaseInfoCore> core;
};

using BaseInfoIntakeMarket = BaseInfoMarket;
using BaseInfoZxgMarket = BaseInfoMarket;

TEST_F(BaseInfoIntakeMarket, AShareFillsPriceChangeAndGrid) {
    const market::Security& stock = rig.ShanghaiStock();
    const market::Quote quote = rig->Data().QuoteAt(stock, rig->Answers().Now(), 1);
    const auto controller = Show(stock);
    EKivBaseInfoView* panel = Panel(*controller);
    EXPECT_EQ(panel->m_gglb(), "AGG");
    // Two decimals are shown, so rounding alone can put the text up to 0.005 away from the price;
    // 0.006 leaves a little room for floating-point error. The same allowance is used for other
    // two-decimal values below.
    EXPECT_NEAR(panel->labelWithTag(0)->text().toDouble(), quote.m_fLast, 0.006);
    const QString change = panel->labelWithTag(2)->text();
    // The label holds two figures, the change and the percentage, parted by two spaces.
    EXPECT_TRUE(change.contains("  ")) << change.toStdString();
    EXPECT_TRUE(change.endsWith('%')) << change.toStdString();
    // The grid of the shipped configuration: 成交量 first.
    EXPECT_EQ(panel->labelWithTag(11)->text(), "成交量");
    EXPECT_FALSE(panel->labelWithTag(12)->text().isEmpty());
    EXPECT_EQ(panel->labelWithTag(13)->text(), "成交额");
}

TEST_F(BaseInfoIntakeMarket, StarShareShowsItsPhaseAndBadge) {
    const auto controller = Show(StarStock());
    EKivBaseInfoView* panel = Panel(*controller);
    EXPECT_EQ(panel->m_gglb(), "KCB");
    // Half past ten: continuous trading.
    EXPECT_TRUE(panel->pyslabel()->text().startsWith("连续竞价")) << panel->pyslabel()->text().toStdString();
    EXPECT_EQ(qobject_cast<KivNSImageView*>(panel->viewWithTag(743))->alpha(), 1);
}

TEST_F(BaseInfoIntakeMarket, DelayedMarketShowsTheDelayNotice) {
    const market::Security* hk = nullptr;
    for (const market::Security& s : rig->Universe().All()) {
        if (s.m_nSetcode == 31 && s.m_kind == market::Kind::kStock) {
            hk = &s;
            break;
        }
    }
    ASSERT_NE(hk, nullptr) << "the market lists no Hong Kong share";
    const auto controller = Show(*hk);
    EXPECT_EQ(controller->GetDelayHqNum2(), 15);
    EXPECT_EQ(Panel(*controller)->pyslabel()->text(), "行情延时最少15分钟");
    // A Shanghai share is real time.
    const auto live = Show(rig.ShanghaiStock());
    // The second panel is made while the delayed one still exists, so the delay has to belong to
    // each controller's own security. The text is only checked for being different, since a live
    // share may have another note there.
    EXPECT_EQ(live->GetDelayHqNum2(), 0);
    EXPECT_NE(Panel(*live)->pyslabel()->text(), "行情延时最少15分钟");
}

// The market classifies no Hong Kong share by industry: the industry cell
// of its grid (the pair after 内盘) shows neither a name nor a change, and
// no value of the grid stands without its caption.
TEST_F(BaseInfoIntakeMarket, HongKongShareShowsNoValueWithoutItsCaption) {
    const market::Security& hk =
        Find([](const market::Security& s) { return s.m_nSetcode == market::kHK && s.m_kind == market::Kind::kStock; },
             "Hong Kong share");
    // The test rests on this: a share with an industry would rightly fill the cell. If the
    // market's data changes, it stops here instead of failing on the labels.
    ASSERT_EQ(hk.m_nIndustry, 0);
    const auto controller = Show(hk);
    EKivBaseInfoView* panel = Panel(*controller);
    ASSERT_EQ(panel->m_gglb(), "HKGG");
    ASSERT_NE(ValueOf(panel, "内盘"), nullptr);
    // 行业 is the configuration's position 18: caption slot 33, value 34.
    EXPECT_EQ(panel->labelWithTag(33)->text(), "");
    EXPECT_EQ(panel->labelWithTag(34)->text(), "");
    int shown = 0;
    for (int tag = 11; tag < 76; tag += 2) {
        const NSLabel* caption = panel->labelWithTag(tag);
        const NSLabel* value = panel->labelWithTag(tag + 1);
        // A caption without a value is allowed and skipped; the fault looked for is the reverse, a
        // figure that nobody can name.
        if (!caption || !value || value->text().isEmpty()) continue;
        ++shown;
        EXPECT_FALSE(caption->text().isEmpty()) << "value " << value->text().toStdString() << " at tag " << tag + 1;
    }
    // 成交量 to 内盘 of the shipped configuration.
    EXPECT_GE(shown, 11);
}

TEST_F(BaseInfoIntakeMarket, OptionGetsItsUnderlyingsPriceAndFillsItsFields) {
    // Calls and puts use opposite formulas for the intrinsic value and the premium, so each needs
    // its own option.
    for (const bool bCall : {true, false}) {
        SCOPED_TRACE(bCall ? "call" : "put");
        const market::Security& option = Find(
            [&](const market::Security& s) {
                return s.m_kind == market::Kind::kOption && s.m_strName.find(bCall ? "购" : "沽") != std::string::npos;
            },
            "option");
        const market::Security& underlying = rig->Universe().At(option.m_nUnderlying);
        ASSERT_EQ(option.m_strCode.size(), 8u);
        const auto controller = Show(option);
        EKivBaseInfoView* panel = Panel(*controller);
        EXPECT_EQ(panel->m_gglb(), "QQGG");
        // A second wait is needed because the underlying's price comes in an answer of its own.
        // Show returns once the option's price is there, and at that moment this value may still
        // be unset.
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel->m_fbdzqprice() > 0; }, kWaitMs)) << "no underlying price";
        const double dUnder = QuoteOf(underlying).Price();
        EXPECT_NEAR(panel->m_fbdzqprice(), dUnder, 1e-4);
        const EKivSinHqInfo& info = *panel->m_info();
        // The market digit is put in front of the code, so 510050 is expected as 1510050.
        EXPECT_EQ(QString::number(info.qq_bddm), "1" + QString::fromStdString(underlying.m_strCode));
        EXPECT_FLOAT_EQ(info.qq_xqj, static_cast<float>(option.m_dStrike));
        const market::Quote quote = QuoteOf(option);
        // The expiry is a Wednesday on or after the quote's day.
        EXPECT_GE(static_cast<int>(info.qq_expiredate), quote.m_nDate);
        // Weekdays are counted from Monday as 0, so Wednesday is 2.
        EXPECT_EQ(market::Weekday(static_cast<int>(info.qq_expiredate)), 2);
        EXPECT_NEAR(ValueOf(panel, "行权价")->text().toDouble(), option.m_dStrike, 1e-4);
        const double dLast = quote.Price();
        // Leverage is the underlying's price over the option's: 3.000 over 0.25 gives 12.
        EXPECT_NEAR(ValueOf(panel, "杠杆")->text().toDouble(), dUnder / dLast, 0.006);
        // The intrinsic value is shown with its sign. A call with strike 3.5 on an underlying at
        // 3.0 shows -0.5, not 0.
        const double dIntrinsic = bCall ? dUnder - option.m_dStrike : option.m_dStrike - dUnder;
        EXPECT_NEAR(ValueOf(panel, "内在价值")->text().toDouble(), dIntrinsic, 1e-3);
        // Here a negative intrinsic value counts as 0. For the same call at 0.25 the time value is
        // 0.25 - 0 = 0.25; taking off -0.5 would wrongly give 0.75.
        EXPECT_NEAR(ValueOf(panel, "时间价值")->text().toDouble(), dLast - std::max(0.0, dIntrinsic), 1e-3);
        // How far the underlying must move for a buyer to break even, in percent. With strike 3.5,
        // price 0.25 and underlying 3.0 a call gives (3.75 / 3.0 - 1) * 100 = 25, and a put (1 -
        // 3.25 / 3.0) * 100 = -8.33.
        const double dPremium =
            bCall ? ((option.m_dStrike + dLast) / dUnder - 1) * 100 : (1 - (option.m_dStrike - dLast) / dUnder) * 100;
        EXPECT_NEAR(ValueOf(panel, "溢价率")->text().toDouble(), dPremium, 0.006);
    }
}

TEST_F(BaseInfoIntakeMarket, TransferSystemSharesShowTheirStatusLine) {
    // Type and status as the market lists them, and the line they make.
    const struct {
        std::uint32_t type, status;
        // Spaces count, as the whole line is compared. A part that is empty keeps its separator:
        // two spaces stand where 除权 would be, and the suspended share's line ends in a space.
        const char* line;
    } kCases[] = {
        {5, 1, "创新-竞价转让 挂牌  可协议转让"},
        {6, 1, "基础-竞价转让 挂牌  可协议转让"},
        {2, 4, "创新-做市转让 挂牌 除权 可协议转让"},
        {3, 0, "基础-协议转让"},
        {8, 1, "两网及退市(A) 正常交易"},
        {6, 7, "基础-竞价转让 挂牌 停牌不可申报 "},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.line);
        // Type and status must both match on one share. If the market lists no such pair, the
        // search itself reports the failure.
        const market::Security& s = Find(
            [&](const market::Security& x) {
                return x.m_nSetcode == market::kShareTransfer && x.m_nSpecType == c.type && x.m_nSpecStatus == c.status;
            },
            "transfer-system share");
        const auto controller = Show(s);
        EKivBaseInfoView* panel = Panel(*controller);
        EXPECT_EQ(panel->m_gglb(), "SBGG");
        EXPECT_EQ(panel->pyslabel()->text(), QString::fromUtf8(c.line));
    }
}

// The order ratio (委比) of a Hong Kong share is of the one level its
// order book shows, as a Shanghai share's is of its five: the same sign
// and size as the levels beside it.
TEST_F(BaseInfoIntakeMarket, OrderRatioIsOfTheLevelsTheBookShows) {
    const market::Security& hk =
        Find([](const market::Security& s) { return s.m_nSetcode == market::kHK && s.m_kind == market::Kind::kStock; },
             "Hong Kong share");
    for (const auto& [s, nLevels] : {std::pair{&hk, 1}, std::pair{&rig.ShanghaiStock(), 5}}) {
        SCOPED_TRACE(s->m_strCode);
        const market::Quote quote = rig->Data().QuoteAt(*s, rig->Answers().Now(), nLevels);
        // The ratio below is worked out from these levels, so their number must be right first.
        // With a different depth the expected value would describe another book than the one on
        // screen.
        ASSERT_EQ(static_cast<int>(quote.m_levels.size()), nLevels);
        double dBuy = 0, dSell = 0;
        for (const market::BookLevel& l : quote.m_levels) {
            dBuy += l.m_nBuyVolume;
            dSell += l.m_nSellVolume;
        }
        // Buy volume less sell volume, as a percentage of both together: 300 against 100 gives 200
        // * 100 / 400 = 50.00%. The result lies between -100 and 100.
        const double dRatio = (dBuy - dSell) * 100 / (dBuy + dSell);
        const auto controller = Show(*s);
        EKivBaseInfoView* panel = Panel(*controller);
        EXPECT_NEAR(panel->m_info()->wb, dRatio, 0.01);
        const QString shown = QString::asprintf("%.2f%%", dRatio);
        bool found = false;
        // All labels of the panel are searched for the exact text, so the test does not depend on
        // where the ratio is placed.
        for (const NSLabel* label : panel->findChildren<NSLabel*>()) found = found || label->text() == shown;
        EXPECT_TRUE(found) << "委比 " << shown.toStdString() << " is not shown";
    }
}

// Beijing shares (the transfer system's 83, 87 and 43 codes) move up to
// 30 % a day: their grid shows the limits the market trades them within.
TEST_F(BaseInfoIntakeMarket, BeijingSharesShowTheirDailyLimits) {
    const market::Security& s = Find(
        [](const market::Security& x) {
            // rfind with position 0 tests for a prefix. Shares without a limit or suspended for
            // the day are left out, since the test needs limit prices to compare with.
            return x.m_nSetcode == market::kShareTransfer && x.m_bLimited && x.m_strCode.rfind("83", 0) == 0 &&
                   !x.IsSuspended();
        },
        "Beijing share");
    const market::Quote quote = QuoteOf(s);
    double dUp = 0, dDown = 0;
    market::CUniverse::LimitPrices(s, quote.m_fPrevClose, &dUp, &dDown);
    ASSERT_GT(dDown, 0);
    // Checks the market's own figures before the panel is held to them: a previous close of 10.00
    // must give 13.00 and 7.00. A later mismatch then points to the panel and not to the data.
    EXPECT_NEAR(dUp, quote.m_fPrevClose * 1.3, 0.006);
    EXPECT_NEAR(dDown, quote.m_fPrevClose * 0.7, 0.006);
    const auto controller = Show(s);
    EKivBaseInfoView* panel = Panel(*controller);
    ASSERT_EQ(panel->m_gglb(), "SBGG");
    const NSLabel* up = ValueOf(panel, "涨停价");
    const NSLabel* down = ValueOf(panel, "跌停价");
    ASSERT_TRUE(up && down);
    // The texts must match exactly, with two decimals, so a limit that is off by a single cent
    // fails.
    EXPECT_EQ(up->text(), QString::number(dUp, 'f', 2));
    EXPECT_EQ(down->text(), QString::number(dDown, 'f', 2));
}

// 内盘 and 外盘 count the continuous trading's trades by the side they
// took; the opening auction's trade (Shanghai and Shenzhen) is in 成交量
// and in neither, and a Hong Kong share, quoted without an auction, has
// the three add up.
TEST_F(BaseInfoIntakeMarket, InsideAndOutsideLeaveTheOpeningAuctionOut) {
    const market::Security& sz = Find(
        [](const market::Security& x) {
            return x.m_kind == market::Kind::kStock && x.m_nSetcode == market::kSZ && !x.IsSuspended();
        },
        "Shenzhen share");
    const market::Security& hk =
        Find([](const market::Security& s) { return s.m_nSetcode == market::kHK && s.m_kind == market::Kind::kStock; },
             "Hong Kong share");
    for (const auto& [s, bAuction] : {std::pair{&sz, true}, std::pair{&hk, false}}) {
        SCOPED_TRACE(s->m_strCode);
        const market::Quote quote = QuoteOf(*s);
        const auto path = rig->Data().Path(*s, quote.m_nDate, true);
        double dAuction = 0, dTraded = 0;
        for (const market::Tick& t : path->Ticks()) {
            // The path may run past the moment of the quote, and later ticks are not in the
            // quote's volume. Stopping at the first later tick relies on the ticks being in time
            // order.
            if (t.m_nSeconds > quote.m_nSeconds) break;
            dTraded += t.m_nVolume;
            if (t.m_nFlag == 2) dAuction += t.m_nVolume;
        }
        EXPECT_EQ(dAuction > 0, bAuction);
        EXPECT_EQ(dTraded, quote.m_dVolume);
        // Each traded share is counted once: 1000 in all may be 450 inside, 500 outside and 50
        // from the auction. Adding the auction to either side would break the sum.
        EXPECT_EQ(quote.m_dVolume, quote.m_dInside + quote.m_dOutside + dAuction);
        const auto controller = Show(*s);
        EKivBaseInfoView* panel = Panel(*controller);
        const EKivSinHqInfo& info = *panel->m_info();
        // The record holds narrower types than the quote. The expected figure goes through the
        // same conversion, so the comparison can be exact.
        EXPECT_EQ(info.volume, static_cast<float>(quote.m_dVolume));
        EXPECT_EQ(info.inside, static_cast<std::uint32_t>(quote.m_dInside));
        EXPECT_EQ(info.outside, static_cast<std::uint32_t>(quote.m_dOutside));
        // Turns a displayed volume back into a number: "12.3万" loses its last character and
        // becomes 12.3 * 10000 = 123000. A missing value reads as 0.
        const auto shown = [&](const char* caption) {
            const NSLabel* value = ValueOf(panel, QString::fromUtf8(caption));
            const QString text = value ? value->text() : QString();
            return text.endsWith(u'万') ? text.chopped(1).toDouble() * 10000 : text.toDouble();
        };
        // The allowance of 500 is 0.05万, half a step of the first decimal in a figure shown in 万.
        EXPECT_NEAR(shown("内盘"), quote.m_dInside, 500);
        EXPECT_NEAR(shown("外盘"), quote.m_dOutside, 500);
    }
}

// The static P/E divides the price by the latest annual report's earnings,
// the figure the market's F10 finance table (财务分析) lists first.
TEST_F(BaseInfoIntakeMarket, StaticPriceEarningsTakesTheF10sAnnualEarnings) {
    const market::Security& sz = Find(
        [](const market::Security& x) {
            return x.m_kind == market::Kind::kStock && x.m_nSetcode == market::kSZ && x.m_dEps > 0;
        },
        "Shenzhen share");
    for (const market::Security* s : {&rig.ShanghaiStock(), &sz}) {
        SCOPED_TRACE(s->m_strCode);
        const market::Quote quote = QuoteOf(*s);
        std::string finance;
        // The chapter titles are in GBK, so the literal has to be converted before the two can be
        // equal.
        for (const market::F10Chapter& chapter : market::F10Chapters(rig->Data(), *s, rig->Answers().Now()))
            if (chapter.m_strTitle == market::Gbk("财务分析")) finance = chapter.m_strText;
        // The annual report is that of the year before the quote: a date of 20240315 gives 2024 -
        // 1 and so "2023-12-31".
        const std::string year = std::to_string(quote.m_nDate / 10000 - 1) + "-12-31";
        const std::size_t at = finance.find(year);
        ASSERT_NE(at, std::string::npos) << "no annual report of " << year;
        // The search starts behind the date, or it would find the date's own digits. The first
        // number after it is read as the earnings per share.
        const std::size_t digits = finance.find_first_of("0123456789", at + year.size());
        ASSERT_NE(digits, std::string::npos);
        const double dEps = std::strtod(finance.c_str() + digits, nullptr);
        ASSERT_GT(dEps, 0);
        const auto controller = Show(*s);
        const NSLabel* pe = ValueOf(Panel(*controller), "市盈(静)");
        ASSERT_NE(pe, nullptr);
        // The F10 gives the earnings to 0.001.
        const double dPe = quote.Price() / dEps;
        // Earnings rounded to 0.001 may be off by 0.0005, and that error grows with the ratio. At
        // a price of 10 and earnings of 0.5 the P/E is 20, and the allowance is 20 * 0.0005 / 0.5
        // + 0.006 = 0.026.
        EXPECT_NEAR(pe->text().toDouble(), dPe, dPe * 0.0005 / dEps + 0.006) << pe->text().toStdString();
    }
}

TEST_F(BaseInfoIntakeMarket, BoardIndexShowsItsRisingAndFallingMembers) {
    // The block with the most members.
    const market::Security* block = nullptr;
    for (const market::Security& s : rig->Universe().All()) {
        // A larger block must have strictly more members to replace the one found, so the first of
        // equals is kept.
        if (s.m_kind == market::Kind::kBlock && (!block || s.m_members.size() > block->m_members.size())) block = &s;
    }
    ASSERT_NE(block, nullptr);
    int nRising = 0, nFalling = 0;
    for (int m : block->m_members) {
        const market::Quote q = QuoteOf(rig->Universe().At(m));
        // Each comparison adds 1 or 0. A last price of 0 means there is none and must not count as
        // a fall; a member at its previous close counts on neither side.
        nRising += q.m_fLast > 0 && q.m_fLast > q.m_fPrevClose;
        nFalling += q.m_fLast > 0 && q.m_fLast < q.m_fPrevClose;
    }
    // If no member had moved, both labels would be expected to show 0 and the test would prove
    // little.
    ASSERT_GT(nRising + nFalling, 0);
    const auto controller = Show(*block);
    EKivBaseInfoView* panel = Panel(*controller);
    EXPECT_TRUE(panel->m_gglb() == "BKZS" || panel->m_gglb() == "HYBKZS") << panel->m_gglb().toStdString();
    EXPECT_EQ(panel->labelWithTag(8)->text(), QStringLiteral("涨 %1").arg(nRising));
    EXPECT_EQ(panel->labelWithTag(10)->text(), QStringLiteral("跌 %1").arg(nFalling));
}

TEST_F(BaseInfoIntakeMarket, DepositaryReceiptsShowTheirNotes) {
    // The setting is written before the first panel is made, and the write itself is asserted, so
    // a failed write is not mistaken for a missing note.
    ASSERT_TRUE(KivQsCfg::sharedInstance().SetValue("HQ", "HQGGCDR", QStringLiteral("1"), TextEncoding::UTF8));
    const market::Security& gdr = Find([](const market::Security& s) { return s.m_nFlags & market::kFlagGdr; }, "GDR");
    const auto withGdr = Show(gdr);
    EXPECT_EQ(Panel(*withGdr)->m_gglb(), "AGG");
    EXPECT_EQ(Panel(*withGdr)->pyslabel()->text(), "含GDR");
    const market::Security& cdr =
        Find([](const market::Security& s) { return s.m_nSpecType == 10101 && s.m_nSetcode == market::kSZ; }, "CDR");
    const auto receipt = Show(cdr);
    EXPECT_EQ(Panel(*receipt)->pyslabel()->text(), "CDR 已盈利 投票权无差异");
    // A STAR receipt: its phase, then its notes.
    const market::Security& star =
        Find([](const market::Security& s) { return s.m_nSpecType == 10202 && s.m_strCode.rfind("688", 0) == 0; },
             "STAR CDR");
    // The two receipts differ in both notes, profit and voting rights, so a panel that showed one
    // fixed text for receipts would fail on one of them.
    const auto starReceipt = Show(star);
    EXPECT_EQ(Panel(*starReceipt)->m_gglb(), "KCB");
    EXPECT_EQ(Panel(*starReceipt)->pyslabel()->text(), "连续竞价 CDR 尚未盈利 投票权有差异");
}

TEST_F(BaseInfoIntakeMarket, SuspendedSharesShowNoTradeOrTheirHalt) {
    const struct {
        std::uint32_t flag;
        const char* change;
    } kCases[] = {{market::kFlagSuspended, "停牌"}, {market::kFlagHalted, "临时停牌"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.change);
        const market::Security& s = Find(
            [&](const market::Security& x) { return x.IsAShareMarket() && (x.m_nFlags & c.flag); }, "suspended share");
        const market::Quote quote = QuoteOf(s);
        const auto controller = Show(s);
        EKivBaseInfoView* panel = Panel(*controller);
        // The mask covers the bits of both states, so the comparison also requires the other one
        // to be clear.
        EXPECT_EQ(panel->m_info()->zqflag & 0x3000, static_cast<std::int32_t>(c.flag));
        const QString change = panel->labelWithTag(2)->text();
        // Comparing the beginning keeps the two apart: 临时停牌 contains 停牌 but does not start with
        // it.
        EXPECT_TRUE(change.startsWith(QString::fromUtf8(c.change))) << change.toStdString();
        EXPECT_FALSE(change.contains('+')) << change.toStdString();
        if (c.flag == market::kFlagSuspended) {
            // No trade all day: the price shown is the previous close.
            EXPECT_FALSE(quote.m_bTraded);
            EXPECT_NEAR(panel->labelWithTag(0)->text().toDouble(), quote.m_fPrevClose, 0.006);
        } else {
            // Traded until the halt, then stopped.
            EXPECT_TRUE(quote.m_bTraded);
            EXPECT_LE(quote.m_nTime, 100000);
            EXPECT_NEAR(panel->labelWithTag(0)->text().toDouble(), quote.m_fLast, 0.006);
        }
    }
}

TEST_F(BaseInfoZxgMarket, ButtonAgainstTheWatchListService) {
    const market::Security& stock = rig.ShanghaiStock();
    const QString code = QString::fromStdString(stock.m_strCode);
    ASSERT_TRUE(Op("CreateGroup", QStringLiteral("银行")).toBool());
    QString group;
    // The group was created by its display name, but the service files it under a GroupName of its
    // own. The later calls take that one, so it has to be looked up first.
    for (const QVariant& g : bridge.OperateZXG({{"MSGTYPE", "GetAllGroup"}}).toList())
        if (g.toMap().value("Name").toString() == QStringLiteral("银行"))
            group = g.toMap().value("GroupName").toString();
    ASSERT_FALSE(group.isEmpty());
    Op("AddZXG", group, code);
    const auto first = Show(stock);
    const auto second = Show(stock);
    const auto image = [&](KivBaseInfoViewController& c) {
        auto* view = qobject_cast<KivNSImageView*>(Panel(c)->viewWithTag(kTagZxgImage));
        return view ? view->image() : QImage();
    };
    const QImage cancel = core->GetKivSkinImg2("KivCore", "ggcancel");
    const QImage add = core->GetKivSkinImg2("KivCore", "ggadd");
    // Without this a missing button and a missing skin picture would both give a null image, and
    // those compare as equal.
    ASSERT_FALSE(Panel(*first)->viewWithTag(kTagZxgImage) == nullptr);
    EXPECT_EQ(image(*first), cancel);
    Panel(*first)->OnDelZxg();
    // The change is made at once, but the buttons are rebuilt from the event loop, so it has to
    // run before either picture is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(core->IsRealInZxg(code, stock.m_nSetcode), 0);
    EXPECT_EQ(image(*first), add);
    EXPECT_EQ(image(*second), add);
    // The add goes to the group this setting names. The checks below look in both groups: the
    // share must be in the chosen one and not in the default "zxg".
    Core().GetCustomSetting()->setM_zxgGroupName(group);
    Panel(*second)->OnAddZxg();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Op("ExistZXG", group, code, stock.m_nSetcode).toBool());
    EXPECT_FALSE(Op("ExistZXG", "zxg", code, stock.m_nSetcode).toBool());
    EXPECT_EQ(image(*first), cancel);
}

// The panel's own watch-list calls against the service: an add names its
// group in the change notice and is not repeated, an empty group is the
// default one, the groups listed are the custom ones, deletes go group by
// group.
TEST_F(BaseInfoZxgMarket, PanelCoreAddsListsAndDeletesThroughTheService) {
    const market::Security& stock = rig.ShanghaiStock();
    const QString code = QString::fromStdString(stock.m_strCode);
    ASSERT_TRUE(Op("CreateGroup", QStringLiteral("银行")).toBool());
    const QStringList groups = core->GetAllGroups();
    // Exactly the group just created; the default group is left out of the list although it
    // exists.
    ASSERT_EQ(groups.size(), 1);
    EXPECT_NE(groups[0], "zxg");
    const QString group = groups[0];
    QObject observer;
    QVariantList notices;
    // The handler keeps the object of each notice in a local list, so notices can be counted and
    // their group read. It refers to locals and is therefore removed at the end of the test.
    kiv::platform::NotificationCenter::defaultCenter().addObserver(
        &observer, QString::fromLatin1(kiv::notifications::Notification_ZXGChange),
        [&](const kiv::platform::Notification& n) { notices.append(n.object); });
    // Counts how often the code stands in one group, so a double entry shows as 2. An entry is a
    // list with the code in second place; shorter ones are skipped.
    const auto held = [&](const QString& in) {
        int count = 0;
        for (const QVariant& entry : Op("GetAllZXG", in).toList()) {
            const QVariantList pair = entry.toList();
            if (pair.size() >= 2 && pair[1].toString() == code) ++count;
        }
        return count;
    };

    core->AddZXG(code, stock.m_nSetcode, QStringLiteral("名称"), group);
    // Repeats the same add on purpose. It must neither store a second entry nor post a notice, as
    // each notice makes the panels rebuild their buttons.
    core->AddZXG(code, stock.m_nSetcode, QStringLiteral("名称"), group);
    EXPECT_EQ(held(group), 1);
    ASSERT_EQ(notices.size(), 1) << "an add already held gives no notice";
    EXPECT_EQ(notices[0].toMap().value("groupName").toString(), group);
    // The share is already in the custom group, yet this add must succeed: a repeat is judged
    // within one group, not across all of them.
    core->AddZXG(code, stock.m_nSetcode, QStringLiteral("名称"), QString());
    EXPECT_EQ(held("zxg"), 1);
    EXPECT_NE(core->IsRealInZxg(code, stock.m_nSetcode), 0);

    // Both groups are named because the share is in both. Leaving one out would keep it on the
    // watch-list, and IsRealInZxg would not drop to 0.
    core->deleteZXGFromGroup({"zxg", group}, code, stock.m_nSetcode);
    EXPECT_EQ(held(group), 0);
    EXPECT_EQ(held("zxg"), 0);
    EXPECT_EQ(core->IsRealInZxg(code, stock.m_nSetcode), 0);
    kiv::platform::NotificationCenter::defaultCenter().removeObserver(&observer);
}

}  // namespace
