// The full tick window: its rows (texts, colours, column widths), the
// fetch rules (one request at a time, nothing without a security, the
// by-order tab), registration while shown, and the two-tab bar above a
// list that still scrolls.
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <QScrollBar>

#include "bytes.h"
#include "panel_fixture.h"
#include "quote/panels/EMFullTickController.h"
#include "quote/panels/FullTickCells.h"
#include "support/ui/ModelChanges.h"
#include "support/ui/RenderProbe.h"

using namespace paneltest;
using namespace kiv::panels;

namespace {

// 34200 seconds after midnight is 09:30, and the price of 10 equals the previous close of most
// securities used below. The initializers must keep the order in which TickInfo declares its
// fields; in the binary records the change comes before the flag.
TickInfo FullTickTrade(std::uint32_t volume, std::int32_t flag, std::int64_t oiChange = 0, std::int8_t hk = 0) {
    return TickInfo{.second = 34200,
                    .nowPrice = 10,
                    .nowVol = volume,
                    .inOutFlag = flag,
                    .volinstock_dif = oiChange,
                    .hkinoutflag = hk};
}

struct RowCase {
    const char* what;
    FullTickSecurity security;
    TickInfo tick;
    const char* volume;
    bool bBig;
    bool bMarkShown;
    const char* mark;
    // Colour flags are 0 for up, 1 for down and 2 for level. The mark and its flag are compared
    // when the mark is shown, so their values in the rows without a mark have no effect.
    int markFlag;
};

TEST(QuotePanelFullTickRows, TextsColoursAndMarks) {
    // The values are the market, the code, whether it is an index, the decimals and the previous
    // close.
    const FullTickSecurity sh{1, "600000", false, 2, 10};
    const FullTickSecurity sz{0, "000001", false, 2, 10};
    const FullTickSecurity index{1, "000001", true, 2, 3000};
    const FullTickSecurity hk{71, "00700", false, 3, 300};
    const FullTickSecurity fut{29, "rb2410", false, 0, 3600};
    // Two codes on the same market 47: this one is treated as an option, the next one as a plain
    // future, though both take the wide mark column.
    const FullTickSecurity opt8{47, "IO2406C3", false, 1, 30};
    const FullTickSecurity opt6{47, "IF2406", false, 1, 3600};
    // Stocks take their mark from the trade flag and Hong Kong from its own flag. Futures derive
    // it from the flag together with the change: a change equal to the volume gives 双开, its
    // negative 双平. An index counts in hundreds, so 1500 reads 15.0万, and 0xFFFFFFFF times 100
    // needs 64 bits: wrapped to 32 it would show about 42.9亿 instead of 4295.0亿. A volume of 600
    // is big for a stock, while 700 in Hong Kong and 1500 for an index are not.
    const RowCase cases[] = {
        {"P is up", sz, FullTickTrade(10, 5), "10", false, true, "P", 0},
        {"B", sz, FullTickTrade(10, 0), "10", false, true, "B", 0},
        {"S", sh, FullTickTrade(10, 1), "10", false, true, "S", 1},
        {"256 hidden", sz, FullTickTrade(10, 256), "10", false, false, "", 2},
        {"600 purple", sh, FullTickTrade(600, 0), "600", true, true, "B", 0},
        {"123456", sh, FullTickTrade(123456, 0), "12.3万", true, true, "B", 0},
        {"499", sh, FullTickTrade(499, 0), "499", false, true, "B", 0},
        {"index ×100", index, FullTickTrade(1500, 0), "15.0万", false, false, "", 2},
        {"index no wrap", index, FullTickTrade(0xFFFFFFFFu, 0), "4295.0亿", false, false, "", 2},
        {"hk B", hk, FullTickTrade(700, 0, 0, 0), "700", false, true, "B", 0},
        {"hk S", hk, FullTickTrade(700, 0, 0, 1), "700", false, true, "S", 1},
        {"hk other", hk, FullTickTrade(700, 0, 0, 2), "700", false, false, "", 2},
        {"双开", fut, FullTickTrade(10, 3, 10), "10", false, true, "双开", 0},
        {"双平", fut, FullTickTrade(10, 3, -10), "10", false, true, "双平", 0},
        {"空开 down", fut, FullTickTrade(10, 12000, 4), "10", false, true, "空开", 1},
        {"换手 level", fut, FullTickTrade(10, -20000, 0), "10", false, true, "换手", 2},
        {"空平 up", fut, FullTickTrade(10, 5, -3), "10", false, true, "空平", 0},
        // Doubled in 32 bits the volume wraps to 10, which the doubled
        // change of 10 then equals.
        {"doubled on 47", opt8, FullTickTrade(0x80000005u, 3, 5), "21.5亿", false, true, "双开", 0},
        {"not doubled on 29", fut, FullTickTrade(0x80000005u, 3, 5), "21.5亿", false, true, "多开", 0},
    };
    for (const RowCase& c : cases) {
        const FullTickCell cell = FullTickRow(c.security, c.tick);
        EXPECT_EQ(cell.volume, QString::fromUtf8(c.volume)) << c.what;
        EXPECT_EQ(cell.bBigVolume, c.bBig) << c.what;
        EXPECT_EQ(cell.bMarkShown, c.bMarkShown) << c.what;
        if (c.bMarkShown) {
            EXPECT_EQ(cell.mark, QString::fromUtf8(c.mark)) << c.what;
            EXPECT_EQ(cell.markFlag, c.markFlag) << c.what;
        }
        EXPECT_EQ(cell.time, QStringLiteral("09:30")) << c.what;
    }
    EXPECT_EQ(FullTickMarkWidth(opt8), 35);
    EXPECT_EQ(FullTickMarkWidth(opt6), 35);
    EXPECT_TRUE(IsDerivativeTick(opt6)) << "market 47 is a futures market";
    EXPECT_FALSE(IsOptionStyle(opt6));
    EXPECT_EQ(FullTickMarkWidth(sh), 20);
    EXPECT_EQ(FullTickMarkWidth(hk), 20);
    // Market 74 gets the wide column as well, although its code is neither a future nor an option,
    // while Hong Kong above keeps the narrow one.
    EXPECT_EQ(FullTickMarkWidth(FullTickSecurity{74, "AAPL"}), 35);
}

TEST(QuotePanelFullTickRows, PricesTakeTheirColourAgainstThePreviousClose) {
    const FullTickSecurity s{1, "600000", false, 3, 10};
    // 10.5, 9.5 and 10 are exact in binary, so the comparison with the close of 10 is not blurred
    // by rounding, and the equal price is truly level.
    const std::pair<float, int> cases[] = {{10.5f, 0}, {9.5f, 1}, {10.0f, 2}};
    for (const auto& [price, flag] : cases) {
        TickInfo t = FullTickTrade(1, 0);
        t.nowPrice = price;
        EXPECT_EQ(FullTickRow(s, t).priceFlag, flag) << price;
    }
    TickInfo t = FullTickTrade(1, 0);
    // The fourth decimal rounds the third up; cutting the text after three decimals would show
    // 12.345.
    t.nowPrice = 12.3456f;
    EXPECT_EQ(FullTickRow(s, t).price, QStringLiteral("12.346"));
}

TEST(QuotePanelFullTickRows, TimesAndMarketTypes) {
    // 53999 is 14:59:59 and must stay 14:59, since the seconds are dropped and not rounded up to
    // 15:00. Zero still gives a full five-character text.
    const std::pair<int, const char*> seconds[] = {{34200, "09:30"}, {53999, "14:59"}, {0, "00:00"}};
    for (const auto& [s, text] : seconds) EXPECT_EQ(EMFullTickController::getTimeFromSecond(s), text) << s;
    // These inputs are minutes since midnight: 570 is 9 times 60 plus 30, and 545 checks the
    // leading zeros of both parts.
    const std::pair<int, const char*> minutes[] = {{570, "09:30"}, {545, "09:05"}, {600, "10:00"}, {780, "13:00"}};
    for (const auto& [m, text] : minutes) EXPECT_EQ(EMFullTickController::getTimeFromMinute(m), text) << m;
    const std::pair<int, int> types[] = {{77, 103}, {100, 103}, {-1, 103}, {71, 101}, {47, 102}, {1, 100}};
    for (const auto& [setcode, type] : types)
        EXPECT_EQ(EMFullTickController::getMarketTypeFromSetCode(static_cast<std::int16_t>(setcode)), type) << setcode;
    // The same overflow as in the row table, called directly: 0x80000005 doubled wraps to 10 and
    // meets the doubled change of 10.
    EXPECT_EQ(EMFullTickController::GetQHTickDescription(FullTickTrade(0x80000005u, 3, 5), 8), QStringLiteral("双开"));
}

QByteArray Ticks(int n, int firstSecond = 34200) {
    Bytes b;
    // The head takes 39 bytes: market, code, five zeros, a 16-bit count and two 32-bit numbers,
    // the last of them the count again. Each 18-byte record then holds second, price, volume,
    // change and flag, and the flag alternates between 0 and 1.
    b.u16(1).text("600000", 22).zeros(5).i16(static_cast<std::int16_t>(n)).i32(0).i32(n);
    for (int i = 0; i < n; ++i) b.i32(firstSecond + i).f32(10).u32(100 + i).i32(0).i16(i % 2);
    return b.get();
}

// n trades from the day's trade number first on, each the same in every
// answer that holds it: second 34200 + its number, volume 100 + its number;
// the trade numbered bigger has 50 hands more.
QByteArray TradesFrom(int first, int n, int bigger = -1) {
    Bytes b;
    b.u16(1).text("600000", 22).zeros(5).i16(static_cast<std::int16_t>(n)).i32(0).i32(n);
    // Second, volume and flag all follow the trade's number and not its place in the answer. A
    // trade that moves up a few rows therefore keeps identical bytes and can be recognised. The
    // default of -1 for the bigger trade matches no number.
    for (int k = first; k < first + n; ++k)
        b.i32(34200 + k).f32(10).u32(static_cast<std::uint32_t>(100 + k + (k == bigger ? 50 : 0))).i32(0).i16(k % 2);
    return b.get();
}

QVariantList Security(int market, const QString& code, const QString& name = QStringLiteral("浦发银行")) {
    // A close of 10 makes the helper trades level. The default name is not empty, so that the
    // tests do not set off a name lookup unless they ask for one.
    return {QVariantMap{{"ZQCODE", code}, {"ZQSETCODE", market}, {"ZQNAME", name}, {"XSFLAG", 2}, {"CLOSEP", 10}}};
}

class QuotePanelFullTick : public ::testing::Test {
protected:
    QuotePanelFullTick() {
        // The tests rely on these sizes: with them the rows come out 20 pixels high and the tab
        // bar at least 30.
        core.positions.setGGKPanKou_Font2(14);
        core.positions.setGGBAR_Height(30);
    }
    std::unique_ptr<EMFullTickController> Window() {
        auto w = std::make_unique<EMFullTickController>(&core);
        // The sender has to be in place before the window is shown or its timer runs, since either
        // can send a request. The window is a local of the test body and is gone before the core
        // and the log it points to.
        w->setRequestSender(log.sender());
        return w;
    }
    FakePanelCore core;
    RequestLog log;
};

TEST_F(QuotePanelFullTick, NothingIsSentBeforeASecurityOrWhileARequestIsOut) {
    auto w = Window();
    // Showing the window normally fetches at once; without a security there is nothing to ask for,
    // and the waiting mark must stay off or the later fetches would be blocked.
    w->viewDidAppear(false);
    EXPECT_TRUE(log.requests.empty()) << "opened before a security";
    EXPECT_FALSE(w->m_bloading());
    w->InitWithGGInfos(Security(1, "600000"));
    EXPECT_TRUE(log.requests.empty()) << "setting the security fetches nothing";
    w->OnTime();
    ASSERT_EQ(log.requests.size(), 1u);
    EXPECT_TRUE(w->m_bloading());
    w->OnTime();
    EXPECT_EQ(log.requests.size(), 1u) << "a second OnTime in flight sends nothing";
    // The answer both fills the list and clears the waiting mark, which lets the next OnTime send
    // again.
    log.answer({{"ERR_CODE", 0}, {"KEY_DATA", Ticks(3)}});
    EXPECT_FALSE(w->m_bloading());
    EXPECT_EQ(w->m_tickarr().size(), 3u);
    w->OnTime();
    EXPECT_EQ(log.requests.size(), 2u);
    log.answer({{"ERR_CODE", 5}, {"ERR_INFO", "x"}});
    EXPECT_FALSE(w->m_bloading()) << "an error answer ends the wait";
    EXPECT_EQ(w->m_tickarr().size(), 3u) << "and keeps the list";
    // A refused request will not be answered later, so a mark left set here would stop the
    // fetching for good.
    log.bRefuse = true;
    w->OnTime();
    EXPECT_FALSE(w->m_bloading()) << "a refused submission gets no answer: nothing waits";
    log.bRefuse = false;
    // An empty code is the other way for a fetch to end without a request.
    w->InitWithGGInfos(Security(1, QString()));
    w->OnTime();
    EXPECT_FALSE(w->m_bloading()) << "a fetch that sends nothing sets no mark";
}

TEST_F(QuotePanelFullTick, SeveralSecuritiesOnlyReplaceTheList) {
    auto w = Window();
    w->InitWithGGInfos(
        {QVariantMap{{"ZQCODE", "600000"}, {"ZQSETCODE", 1}}, QVariantMap{{"ZQCODE", "000001"}, {"ZQSETCODE", 0}}});
    EXPECT_TRUE(w->m_zqdm().isEmpty());
    w->OnTime();
    ASSERT_EQ(log.requests.size(), 1u);
    // Bytes 2 and 3 hold the market and the code follows. The length is given because the text
    // begins with zero bytes, and the literal is split because \0 directly before 600000 would be
    // read as the octal escape \060.
    EXPECT_EQ(log.requests.front().data.mid(2, 8), QByteArray("\0\0"
                                                              "600000",
                                                              8))
        << "first code, market 0";
    w->InitWithGGInfos(Security(0, "000001"));
    // Two entries count as a list even when the second is empty, so the window's own code stays at
    // the security set just before.
    w->InitWithGGInfos({QVariantMap{{"ZQCODE", "600000"}, {"ZQSETCODE", 1}}, QVariantMap{}});
    EXPECT_EQ(w->m_zqdm(), QStringLiteral("000001"));
}

TEST_F(QuotePanelFullTick, RegisteredOnlyWhileShownAndAnswersAfterTheCloseAreDropped) {
    auto w = Window();
    w->InitWithGGInfos(Security(1, "600000"));
    w->viewDidAppear(false);
    EXPECT_EQ(w->m_nlockindex(), 7);
    EXPECT_EQ(core.registry.value("KivTickView_7").value<QObject*>(), w.get());
    ASSERT_EQ(log.requests.size(), 1u);
    // The request is still out when the window closes. Answers reach a window through its registry
    // key, so once the key is gone this one has nowhere to go.
    w->viewDidDisappear(false);
    EXPECT_FALSE(core.registry.contains("KivTickView_7"));
    log.answer({{"ERR_CODE", 0}, {"KEY_DATA", Ticks(4)}});
    EXPECT_TRUE(w->m_tickarr().empty()) << "the relay finds no window";
    w->viewDidAppear(false);
    EXPECT_EQ(w->m_nlockindex(), 7) << "the index is kept";
    // The first request never got its answer to the window, and yet showing it again must send:
    // the old waiting mark may not block the new fetch.
    ASSERT_EQ(log.requests.size(), 2u) << "showing again fetches again";
    log.answer({{"ERR_CODE", 0}, {"KEY_DATA", Ticks(4)}});
    EXPECT_EQ(w->m_tickarr().size(), 4u);
}

TEST_F(QuotePanelFullTick, AnAnswerForTheSecurityBeforeASwitchIsDropped) {
    auto w = Window();
    w->InitWithGGInfos(Security(1, "600000"));
    w->viewDidAppear(false);
    // Switching while the request for 600000 is out. Its answer must not fill the list of the new
    // security, but it still has to end the wait, or 000001 could never be fetched.
    w->InitWithGGInfos(Security(0, "000001"));
    log.answer({{"ERR_CODE", 0}, {"KEY_DATA", Ticks(4)}});
    EXPECT_TRUE(w->m_tickarr().empty());
    EXPECT_FALSE(w->m_bloading());
    w->OnTime();
    ASSERT_EQ(log.requests.size(), 2u);
    EXPECT_EQ(log.requests.back().data.mid(4, 6), QByteArray("000001"));
    // The bytes of this answer still name 600000, and it is accepted all the same. What counts is
    // the security the request was sent for, not the code inside the answer.
    log.answer({{"ERR_CODE", 0}, {"KEY_DATA", Ticks(4)}});
    EXPECT_EQ(w->m_tickarr().size(), 4u);
}

TEST_F(QuotePanelFullTick, AMissingNameIsLookedUp) {
    auto w = Window();
    w->InitWithGGInfos(Security(1, "600000", QString()));
    ASSERT_EQ(core.lookups.size(), 1u);
    // The fake core records a lookup as one line of text with the code in the middle. The second
    // call below brings a name along and must add no further line.
    EXPECT_EQ(core.lookups.front(), QStringLiteral("-1 600000 0"));
    w->InitWithGGInfos(Security(1, "600000"));
    EXPECT_EQ(core.lookups.size(), 1u);
    EXPECT_FALSE(EMFullTickController::NameLookupAnswered({{"a", 1}}));
}

TEST_F(QuotePanelFullTick, RowsAreFontHighAndTheListScrollsToTheNewest) {
    auto w = Window();
    QWidget* view = w->view();
    // The window needs a real size and must be shown, or the table has no scroll range: 200 rows
    // of 20 pixels are 4000 against a height of 800.
    view->resize(320, 800);
    view->show();
    w->InitWithGGInfos(Security(1, "600000"));
    w->viewDidAppear(false);
    EXPECT_FLOAT_EQ(w->m_rowheight(), 20);
    log.answer({{"ERR_CODE", 0}, {"KEY_DATA", Ticks(200)}});
    QTableView* table = w->table();
    ASSERT_EQ(table->model()->rowCount(), 200);
    EXPECT_EQ(table->rowHeight(0), 20);
    // Layout and scrolling may finish in posted events, so these have to run before the scroll bar
    // is read.
    QCoreApplication::processEvents();
    EXPECT_GT(table->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(table->verticalScrollBar()->value(), table->verticalScrollBar()->maximum());
    // The bar at its maximum is not enough; the bottom pixel of the list must also lie on the last
    // row, 199.
    EXPECT_EQ(table->rowAt(table->viewport()->height() - 1), 199) << "the newest trade is in view";
}

TEST_F(QuotePanelFullTick, ARefreshNamesOnlyTheChangedTradeAndNewTradesComeAsRows) {
    auto w = Window();
    QWidget* view = w->view();
    view->resize(320, 800);
    view->show();
    w->InitWithGGInfos(Security(1, "600000"));
    w->viewDidAppear(false);
    log.answer({{"ERR_CODE", 0}, {"KEY_DATA", TradesFrom(0, 300)}});
    QCoreApplication::processEvents();
    QTableView* table = w->table();
    // The recorder is attached after the first answer, so the filling of the empty list is not
    // among the changes it counts.
    kivtest::ModelChanges changes(*table->model());
    w->OnTime();
    // Trade 120 goes from 220 to 270 hands while the other 299 stay the same, so one row may be
    // reported as changed.
    log.answer({{"ERR_CODE", 0}, {"KEY_DATA", TradesFrom(0, 300, 120)}});
    EXPECT_EQ(changes.resets(), 0);
    EXPECT_EQ(changes.changedRows(), std::vector<int>{120});
    // Three new trades, the three oldest gone: rows at either end, no other.
    changes.clear();
    w->OnTime();
    // Trades 3 to 302 replace 0 to 299. Rows 0 to 2 go first, which leaves 297, and the new ones
    // then enter at 297 to 299; inserting first would report 300 to 302. Trade 120 keeps its extra
    // 50 hands, so it does not count as changed again.
    log.answer({{"ERR_CODE", 0}, {"KEY_DATA", TradesFrom(3, 300, 120)}});
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.resets(), 0);
    EXPECT_TRUE(changes.changedRows().empty());
    EXPECT_EQ(changes.removed(), (std::vector<std::pair<int, int>>{{0, 2}}));
    EXPECT_EQ(changes.inserted(), (std::vector<std::pair<int, int>>{{297, 299}}));
    EXPECT_EQ(table->verticalScrollBar()->value(), table->verticalScrollBar()->maximum()) << "at the newest";
}

TEST_F(QuotePanelFullTick, AListScrolledBackKeepsItsTradesOnScreen) {
    auto w = Window();
    QWidget* view = w->view();
    view->resize(320, 800);
    view->show();
    w->InitWithGGInfos(Security(1, "600000"));
    w->viewDidAppear(false);
    log.answer({{"ERR_CODE", 0}, {"KEY_DATA", TradesFrom(0, 300)}});
    QCoreApplication::processEvents();
    QTableView* table = w->table();
    table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum() / 2);
    // The seconds are unique, one per trade, so the second of the topmost visible row identifies
    // the trade whatever its row number is.
    const auto topTrade = [&] { return w->m_tickarr().at(std::size_t(table->rowAt(0))).second; };
    const std::int64_t shown = topTrade();
    w->OnTime();
    // The four oldest trades disappear, so the trade at the top moves up four rows. The scroll
    // position has to move with it; left alone, it would show a trade four places newer.
    log.answer({{"ERR_CODE", 0}, {"KEY_DATA", TradesFrom(4, 300)}});
    QCoreApplication::processEvents();
    EXPECT_EQ(topTrade(), shown);
    EXPECT_LT(table->verticalScrollBar()->value(), table->verticalScrollBar()->maximum());
}

TEST_F(QuotePanelFullTick, ThePaintedRowCarriesTheMarkInTheUpColour) {
    auto w = Window();
    QWidget* view = w->view();
    w->InitWithGGInfos(Security(0, "000001"));
    w->viewDidAppear(false);
    Bytes b;
    // A single trade whose flag of 5 gives the mark P in the up colour, at a price equal to the
    // close, so that the price is painted as level.
    b.u16(0).text("000001", 22).zeros(5).i16(1).i32(0).i32(1).i32(34200).f32(10).u32(20).i32(0).i16(5);
    log.answer({{"ERR_CODE", 0}, {"KEY_DATA", b.get()}});
    ASSERT_EQ(w->m_tickarr().size(), 1u);
    const QImage image = kivtest::renderWidget(*view, QSize(320, 100));
    // Of the 320 pixels, 20 at each side are margin and 20 belong to the mark. The other 260 are
    // split into three columns of about 86.7 for time, price and volume, so the mark starts at 3 *
    // d + 20 = 280.
    const double d = (320 - 40 - 20) / 3.0;
    EXPECT_GT(CountNear(image, kUp, QRectF(3 * d + 20, 0, 20, 20)), 0) << "P";
    EXPECT_GT(CountNear(image, kTime, QRectF(20, 0, d, 20)), 0) << "time";
    EXPECT_GT(CountNear(image, kLevel, QRectF(d + 20, 0, d, 20)), 0) << "price at the close";
}

struct BarCase {
    bool bRight;
    bool bSetting;
    bool bBar;
};

TEST_F(QuotePanelFullTick, TheTabBarNeedsTheRightAndTheSetting) {
    const BarCase cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const BarCase& c : cases) {
        // A new core for each case keeps the right and the setting of one case out of the next. It
        // is declared before the window, so it also outlives it.
        FakePanelCore fresh;
        fresh.breeds[{71, "00700"}] = "HKGG";
        fresh.l2flag = c.bRight;
        fresh.custom.setM_bfulltick_l2zbcjmx(c.bSetting);
        EMFullTickController w(&fresh);
        // The breed, the right and the setting must be in place by now, because the bar is
        // expected as soon as the security is set, without the window being shown.
        w.InitWithGGInfos(Security(71, "00700"));
        EXPECT_EQ(w.tickSeg() != nullptr, c.bBar) << c.bRight << c.bSetting;
        if (w.tickSeg()) {
            EXPECT_EQ(w.tickSeg()->sectionTitles(), (QStringList{"分笔成交", "逐笔成交"}));
            EXPECT_EQ(w.tickSeg()->selectedIndex(), 0);
        }
    }
}

TEST_F(QuotePanelFullTick, WithTheBarShownTheListStillScrollsAndTheByOrderTabSendsNothing) {
    core.breeds[{71, "00700"}] = "HKGG";
    core.l2flag = true;
    core.custom.setM_bfulltick_l2zbcjmx(true);
    auto w = Window();
    QWidget* view = w->view();
    view->resize(320, 800);
    view->show();
    w->InitWithGGInfos(Security(71, "00700"));
    ASSERT_NE(w->tickSeg(), nullptr);
    w->viewDidAppear(false);
    log.answer({{"ERR_CODE", 0}, {"KEY_DATA", Ticks(300)}});
    QCoreApplication::processEvents();
    QTableView* table = w->table();
    EXPECT_EQ(table->parentWidget(), view) << "the table stays in the window";
    // The bar takes its room from the top of the list instead of covering it, so the first rows
    // stay visible and the scroll range fits the smaller table.
    EXPECT_LE(w->tickSeg()->geometry().bottom(), table->geometry().top()) << "the bar lies above the list";
    EXPECT_GE(w->tickSeg()->height(), 30);
    EXPECT_GT(table->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(table->verticalScrollBar()->value(), table->verticalScrollBar()->maximum());

    // The waiting mark must stay off here as well, since no answer would come to clear it.
    w->tickSeg()->setSelectedIndex(1);
    EXPECT_EQ(log.requests.size(), 1u) << "the by-order tab sends nothing";
    EXPECT_FALSE(w->m_bloading());
    EXPECT_EQ(w->m_tickarr().size(), 300u) << "and keeps the list";
    // Going back fetches at once, without waiting for OnTime. The first request has been answered
    // by then, so nothing holds the new one back.
    w->tickSeg()->setSelectedIndex(0);
    EXPECT_EQ(log.requests.size(), 2u) << "back on the first tab it fetches";
}

}  // namespace
