// The security title bar: its texts, colours and placement from quote
// dictionaries, its refresh timer, and answers of another security.
#include <gtest/gtest.h>

#include "quote/panels/side/panel_fixture.h"
#include "quote/screens/KivGpTitleView.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/common/widgets/NSLabel.h"
#include "ui/platform/ManualClock.h"

using namespace kiv::screens;

namespace {

class GpTitleView : public ::testing::Test {
protected:
    GpTitleView() { kiv::platform::Clock::install(&clock); }
    ~GpTitleView() override {
        // The bar goes before the clock is taken out, since it may still have a timer running on
        // it.
        bar.reset();
        kiv::platform::Clock::install(nullptr);
    }
    KivGpTitleView& make(const QRect& frame = QRect(0, 0, 800, 40)) {
        bar = std::make_unique<KivGpTitleView>(frame, &core);
        return *bar;
    }
    static QVariantList secu(const QString& code, const QString& name, int setcode = 1) {
        return {QVariantMap{{"ZQCODE", code}, {"ZQNAME", name}, {"ZQSETCODE", setcode}}};
    }
    // A quote dictionary of eight entries.
    static QVariantMap quote(const QString& code, int xsflag, double now, double close, int setcode = 1) {
        // The bar refuses a dictionary of seven entries, so TOP, which repeats the price, counts
        // too. XSFLAG gives the decimals of the price and the change: 3 writes 12.345, 2 writes
        // 10.00.
        return {{"ZQCODE", code},       {"ZQNAME", QStringLiteral("浦发银行")},
                {"ZQSETCODE", setcode}, {"SETCODE", setcode},
                {"XSFLAG", xsflag},     {"NOW", now},
                {"CLOSE", close},       {"TOP", now}};
    }
    // In these tests flag 0 is a price above the close, 2 a price equal to it, and 3 the falling
    // colour.
    QColor priceColour(int flag) const { return toQColor(*core.colours.GetUpDownColor("GGHQ1_PriceColor", flag)); }
    double nameWidth(const QString& text) const {
        // Measures with the label's own font and the core's version setting, so the expected
        // offset follows the fonts at hand and not a fixed number.
        return sizeWithMyFont(text, *bar->m_gginfolabel()->font(), core.custom.fiosversion()).width();
    }

    kiv::platform::ManualClock clock;
    paneltest::FakePanelCore core;
    std::unique_ptr<KivGpTitleView> bar;
};

}  // namespace

TEST_F(GpTitleView, NamesTheSecurityAndAsksAtOnce) {
    KivGpTitleView& view = make();
    view.InitWithGGInfos(secu("600000", QString()));
    EXPECT_EQ(view.m_gginfolabel()->text(), QStringLiteral("600000"));
    EXPECT_EQ(core.lookups, std::vector<QString>{"1 600000 0"});
    view.InitWithGGInfos(secu("600000", QStringLiteral("浦发银行")));
    EXPECT_EQ(view.m_gginfolabel()->text(), QStringLiteral("600000  浦发银行"));
    EXPECT_EQ(view.m_gghqlabel()->text(), QString());
    view.InitWithGGInfos(secu("", QStringLiteral("浦发银行")));
    EXPECT_EQ(view.m_gginfolabel()->text(), QString());
    // The two calls with a code asked once each; the call with an empty code cleared the text and
    // asked nothing.
    EXPECT_EQ(core.lookups.size(), 2u);
    // An empty array changes nothing.
    view.InitWithGGInfos({});
    // The name from the call before is still held, although its empty code left nothing to show.
    EXPECT_EQ(view.m_zqname(), QStringLiteral("浦发银行"));
}

TEST_F(GpTitleView, QuoteTextsAndColours) {
    KivGpTitleView& view = make();
    view.InitWithGGInfos(secu("600000", QString()));
    ASSERT_TRUE(view.TakeQuote(quote("600000", 3, 12.345, 12.000)));
    // The change is 12.345 - 12.000 = 0.345, and 0.345 / 12 is 2.875%, shown as 2.88. The
    // percentage has two decimals even where XSFLAG is 3.
    EXPECT_EQ(view.m_gghqlabel()->text(), QStringLiteral("12.345    0.345  2.88%"));
    EXPECT_EQ(view.m_gghqlabel()->textColor1(), priceColour(0));
    EXPECT_EQ(view.m_gginfolabel()->text(), QStringLiteral("600000  浦发银行"));
    // The quote sits 20 points after the measured name.
    const int x = static_cast<int>(std::lround(nameWidth(view.m_gginfolabel()->text()) + 20));
    EXPECT_EQ(view.m_gghqlabel()->geometry(), QRect(x, 0, 800 - x, 40));
    // No trade yet: zeros in the falling colour.
    ASSERT_TRUE(view.TakeQuote(quote("600000", 2, 0, 10)));
    // Worked out plainly, 0 against a close of 10 would be a fall of 100%, so a price of zero
    // needs its own case.
    EXPECT_EQ(view.m_gghqlabel()->text(), QStringLiteral("0.00    0.00  0.00%"));
    EXPECT_EQ(view.m_gghqlabel()->textColor1(), priceColour(3));
    ASSERT_TRUE(view.TakeQuote(quote("600000", 2, 10, 10)));
    EXPECT_EQ(view.m_gghqlabel()->textColor1(), priceColour(2));
    // Seven entries are no answer.
    QVariantMap seven = quote("600000", 2, 11, 10);
    seven.remove("TOP");
    EXPECT_FALSE(view.TakeQuote(seven));
    // A refused dictionary leaves the texts of the last accepted one standing.
    EXPECT_EQ(view.m_gghqlabel()->text(), QStringLiteral("10.00    0.00  0.00%"));
}

TEST_F(GpTitleView, AnswersOfAnotherSecurityAreDropped) {
    KivGpTitleView& view = make();
    view.InitWithGGInfos(secu("600000", QStringLiteral("浦发银行")));
    view.InitWithGGInfos(secu("000001", QStringLiteral("平安银行"), 0));
    // An answer for the first security arrives after the bar has moved on to the second; neither
    // the name nor the quote may change.
    view.OnHQMmpRecive(quote("600000", 2, 11, 10), {});
    EXPECT_EQ(view.m_gginfolabel()->text(), QStringLiteral("000001  平安银行"));
    EXPECT_EQ(view.m_gghqlabel()->text(), QString());
    // The code alone doesn't decide: the bar holds 000001 in market 0, so the same code from
    // market 1 is refused.
    EXPECT_FALSE(view.TakeQuote(quote("000001", 2, 11, 10, 1)));
    EXPECT_TRUE(view.TakeQuote(quote("000001", 2, 11, 10, 0)));
}

TEST_F(GpTitleView, OneTimerOnTheRefreshPeriod) {
    core.custom.setNGGReflushTime(2);
    KivGpTitleView& view = make();
    view.ProcessTimer(false);
    EXPECT_EQ(clock.pendingTimers(), 0);
    view.InitWithGGInfos(secu("600000", QString()));
    view.ProcessTimer(true);
    view.ProcessTimer(true);
    EXPECT_EQ(clock.pendingTimers(), 1);
    clock.advance(std::chrono::seconds(4));
    // One lookup came from InitWithGGInfos and two from the timer, at 2 and 4 seconds. A second
    // timer would have made it five.
    EXPECT_EQ(core.lookups.size(), 3u);
    view.ProcessTimer(false);
    EXPECT_FALSE(view.timerActive());
    clock.advance(std::chrono::seconds(4));
    EXPECT_EQ(core.lookups.size(), 3u);
}

TEST_F(GpTitleView, AWideNamePushesTheQuoteOffTheBar) {
    const QString name = QStringLiteral("一个名字很长很长很长的证券");
    KivGpTitleView& view = make(QRect(0, 0, 120, 40));
    view.InitWithGGInfos(secu("600000", name));
    QVariantMap q = quote("600000", 2, 11, 10);
    // Replaces the short name that quote() put in, so the security and its quote agree on the long
    // one.
    q.insert("ZQNAME", name);
    ASSERT_TRUE(view.TakeQuote(q));
    // The offset is the name's width plus 20 and isn't held back at the bar's edge, so it passes
    // 120. The text is written all the same: 11 - 10 = 1.00, and 1 / 10 = 10.00%.
    EXPECT_GT(view.m_gghqlabel()->geometry().x(), 120);
    EXPECT_EQ(view.m_gghqlabel()->text(), QStringLiteral("11.00    1.00  10.00%"));
}
