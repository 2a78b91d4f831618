// Indicator choice per pane: the named formula put into a pane, cycling
// through the common list, the chooser opened through the host, the
// chosen formula stored as the breed's default, the pane titles, a
// parameter change and a fresh quote record.
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include <QTest>

#include "ZstInputSupport.h"
#include "charts/timeshare/EKivZstView.h"
#include "quote/core/ZbxxInfo.h"
#include "support/ui/TempHome.h"
#include "ui/common/widgets/NSLabel.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/EKivGetData.h"
#include "ui/platform/ManualClock.h"

namespace {

using namespace zsttest;

// The input with an indicator catalogue whose file goes to a temporary home.
struct WithCatalogue : InputFixture {
    // The catalogue is handed over by address, so it and the input share one dictionary that a
    // test can fill or read directly. Member order matters: home is built before zbxx, so the
    // temporary directory exists when the catalogue is constructed, and it goes away only after
    // the catalogue.
    WithCatalogue() { input.setCatalogue(&zbxx); }
    kivtest::TempHome home;
    ZbxxInfo zbxx;
};

// A name that is unknown, empty or of the wrong kind is replaced by the pane's fixed default: 分时图
// in pane 0, MACD in 2, KDJ in 3, RSI in 4 and BOLL in 5. "NOSUCH" for pane 4 therefore ends as
// RSI, while "SAR" for pane 1 is found and kept.
TEST(ZstInputIndicator, ANamedFormulaGoesOnlyIntoAPaneOfItsKind) {
    struct Row {
        const char* name;
        int pane;
        const char* want;
    } rows[] = {
        {"KLINE", 0, "KLINE"},  // a price-chart formula in the price pane
        {"KLINE", 2, "MACD"},   // but never in a lower pane
        {"KDJ", 0, "分时图"},   // an ordinary formula falls back in the price pane
        {"KDJ", 2, "KDJ"},         {"", 3, "KDJ"},        {"NOSUCH", 4, "RSI"},
        {"OVERLAY", 0, "OVERLAY"}, {"NOSUCH", 5, "BOLL"}, {"SAR", 1, "SAR"},
    };
    for (const Row& r : rows) {
        InputFixture f;
        // SetInitZb looks names up in the engine, so both extra formulas must be registered before
        // the call. The wanted numbers are looked up in the same engine afterwards.
        f.chart.base.engine.add("KLINE", 4, 0, 1);
        f.chart.base.engine.add("OVERLAY", 1, 0, 512);
        // Panes 2 and 3 start from the arbitrary number 99, so that a default already sitting in
        // them cannot pass for a result of SetInitZb.
        f.model().m_nbotzbindex = f.model().m_nf3zbindex = 99;
        f.input.SetInitZb(QString::fromUtf8(r.name), r.pane);
        const int want = *f.chart.base.engine.FindFormula(QString::fromUtf8(r.want));
        // The field is picked by pane number. The last branch takes everything that is not 0 to 4,
        // which in this table means pane 5 alone.
        const int got = r.pane == 0   ? f.model().m_ntopzbindex
                        : r.pane == 1 ? f.model().m_nmidzbindex
                        : r.pane == 2 ? f.model().m_nbotzbindex
                        : r.pane == 3 ? f.model().m_nf3zbindex
                        : r.pane == 4 ? f.model().m_nf4zbindex
                                      : f.model().m_nf5zbindex;
        EXPECT_EQ(got, want) << r.name << " in " << r.pane;
    }
    // Without the fixed default the pane keeps its formula; pane numbers
    // outside 0-5 change nothing.
    InputFixture f;
    f.model().m_nf5zbindex = 3;
    f.chart.base.engine.params.clear();
    kiv::charts::ZstModel& m = f.model();
    // With no engine neither "NOSUCH" nor the pane's default can be turned into a number.
    // SetInitZb must cope with the null pointer and leave the 3 set above.
    m.setEngine(nullptr);
    f.input.SetInitZb(QStringLiteral("NOSUCH"), 5);
    EXPECT_EQ(m.m_nf5zbindex, 3);
}

// The step starts at the position of the pane's present formula in the comma-separated list and
// goes on to the next name the engine knows. From MACD in "MACD,GONE,RSI" it tries GONE, finds no
// formula and takes RSI. If the search comes round without another usable name, nothing changes.
TEST(ZstInputIndicator, CyclingStepsThroughTheCommonList) {
    struct Row {
        const char* list;
        const char* from;
        const char* want;  // nullptr: nothing changes
    } rows[] = {
        {"MACD,KDJ,RSI", "MACD", "KDJ"},  {"MACD,KDJ,RSI", "RSI", "MACD"},  // wraps
        {"MACD,GONE,RSI", "MACD", "RSI"},                                   // passes over a missing name
        {"GONE,MACD,KDJ", "KDJ", "MACD"},                                   // wraps past a missing first name
        {"KDJ,RSI", "MACD", nullptr},                                       // not in the list
        {"MACD", "MACD", nullptr},                                          // only its own formula
        {"MACD,GONE", "MACD", nullptr},   {"", "MACD", nullptr},
    };
    for (const Row& r : rows) {
        WithCatalogue f;
        f.chart.verticalPanel();
        // The list is written straight into the dictionary, so each row sets its own without
        // reading a file.
        f.zbxx.zbtypeDicts[QStringLiteral("ZSTFTCYZB")] = QString::fromLatin1(r.list);
        const int from = *f.chart.base.engine.FindFormula(QString::fromLatin1(r.from));
        f.model().m_nbotzbindex = from;
        // The 5 is a marker. A successful step resets this field to -1 along with the formula, and
        // a step that changes nothing must leave the 5, which tells the two outcomes apart below.
        f.model().m_nlastbotindex = 5;
        // Argument 2 names the bottom pane, the one whose two fields were set just above.
        f.input.OnSwitchNextCyzb(2);
        const int want = r.want ? *f.chart.base.engine.FindFormula(QString::fromLatin1(r.want)) : from;
        EXPECT_EQ(f.model().m_nbotzbindex, want) << r.list << " from " << r.from;
        EXPECT_EQ(f.model().m_nlastbotindex, r.want ? -1 : 5) << r.list << " from " << r.from;
    }
}

// The rows give the conditions for a call: the vertical page serves all four panes, the horizontal
// page answers for pane 2 but not for pane 3, and a history day blocks the chooser. The xcss
// setting blocks panes 0 and 1 but leaves pane 2 open. The price pane uses a message of its own,
// OnSelZbFromZst2.
TEST(ZstInputIndicator, TheChooserOpensThroughTheHostByPageAndPane) {
    struct Row {
        bool vert, heri, his, xcss;
        int pane;  // 0 price (OnSelTopZb), 1 volume, 2 bottom, 3 f3
        const char* call;
    } rows[] = {
        {true, false, false, false, 1, "OnSelZbFromZst 1"},
        {true, false, false, false, 0, "OnSelZbFromZst2 0"},
        {true, false, false, false, 2, "OnSelZbFromZst 2"},
        {true, false, false, false, 3, "OnSelZbFromZst 3"},
        {false, true, false, false, 2, "OnSelZbFromZst 2"},
        {false, true, false, false, 3, nullptr},
        {false, false, false, false, 1, nullptr},
        {true, false, true, false, 2, nullptr},
        {true, false, false, true, 1, nullptr},
        {true, false, false, true, 0, nullptr},
        {true, false, false, true, 2, "OnSelZbFromZst 2"},
    };
    for (const Row& r : rows) {
        InputFixture f;
        kiv::charts::ZstModel& m = f.model();
        m.m_bkivvertmode = r.vert;
        m.m_bheriflag = r.heri;
        m.m_bhisflag = r.his;
        f.custom().setM_bxcssxsflag(r.xcss ? 1 : 0);
        // Each pane holds the formula with its own number, so the number in the recorded call
        // tells which pane's field was read. That it is the formula and not the pane is settled by
        // the title click test, where formula 3 sits in pane 2.
        m.m_ntopzbindex = 0;
        m.m_nmidzbindex = 1;
        m.m_nbotzbindex = 2;
        m.m_nf3zbindex = 3;
        // Selector 9 belongs to no pane. It must survive a refused call, and a granted one
        // replaces it with the pane number.
        m.m_nvertzbselindex = 9;
        switch (r.pane) {
            case 0: f.input.OnSelTopZb(); break;
            case 1: f.input.OnSelMidZb(); break;
            case 2: f.input.OnSelZb(); break;
            default: f.input.OnSelZbf3(); break;
        }
        const QStringList want = r.call ? QStringList{QString::fromLatin1(r.call)} : QStringList{};
        EXPECT_EQ(f.owner.calls, want) << r.vert << r.heri << r.his << r.xcss << " pane " << r.pane;
        // The selector is how the choice finds its way back: OnChangeZb later gets only a formula
        // number and reads from here which pane it is meant for.
        EXPECT_EQ(m.m_nvertzbselindex, r.call ? r.pane : 9);
    }
}

// OnChangeZb does four things in one call: it puts the formula into the selected pane, resets that
// pane's last index to -1, rewrites the title and stores the formula's name under a key made of a
// prefix and the breed.
TEST(ZstInputIndicator, TheChosenFormulaIsStoredAsTheBreedsDefault) {
    WithCatalogue f;
    ZbxxInfo& zbxx = f.zbxx;
    kiv::charts::ZstModel& m = f.model();
    const QString breed = m.m_strbreedlb;
    // The breed is part of each key. With an empty one the entries would be bare prefixes, and the
    // lookups below would no longer show that defaults are kept per breed.
    ASSERT_FALSE(breed.isEmpty());
    // The selector is set by hand here; in the chooser test above it is the opening call that sets
    // it.
    m.m_nvertzbselindex = 2;
    m.m_nlastbotindex = 4;
    const int rsi = *f.chart.base.engine.FindFormula(QStringLiteral("RSI"));
    f.input.OnChangeZb(rsi);
    EXPECT_EQ(m.m_nbotzbindex, rsi);
    EXPECT_EQ(m.m_nlastbotindex, -1);
    EXPECT_EQ(f.chart.layout.labels().m_zblabel->text, QStringLiteral("RSI"));
    // The name is stored, not the number, so the entry has to be resolved through the engine again
    // when it is used.
    EXPECT_EQ(zbxx.zbtypeDicts.value(QStringLiteral("ZSTZB2_") + breed).toString(), QStringLiteral("RSI"));
    // The price pane's choice goes under its own key.
    m.m_nvertzbselindex = 0;
    f.input.OnChangeZb(*f.chart.base.engine.FindFormula(QStringLiteral("SAR")));
    EXPECT_EQ(zbxx.zbtypeDicts.value(QStringLiteral("ZSTZBZT_") + breed).toString(), QStringLiteral("SAR"));
    // Both went to the catalogue's file, and a fresh catalogue reads them.
    std::ifstream file(f.home.caches() + "/zbtype.dict");
    // The whole file is read into one string; the empty braces make the end iterator. The file
    // must already be written at this point, while the first catalogue is still alive.
    const std::string written((std::istreambuf_iterator<char>(file)), {});
    EXPECT_NE(written.find("ZSTZB2_" + breed.toStdString()), std::string::npos);
    EXPECT_NE(written.find("RSI"), std::string::npos);
    ZbxxInfo again;
    // The second catalogue shares nothing with the first but the temporary home. The callback
    // supplies formula records by number from the same engine, and loading must succeed before the
    // defaults can be asked for.
    ASSERT_TRUE(again.loadZbxxFromList(1, [&](int i) { return f.chart.base.engine.GetFormula(i); }));
    // A missing default turns into an empty string through value_or, so it shows up as a failed
    // comparison and not as a read of an empty optional.
    EXPECT_EQ(again.GetZstFtZb_Def(breed).value_or(QString()), QStringLiteral("RSI"));
    EXPECT_EQ(again.GetZstZtZb_Def(breed).value_or(QString()), QStringLiteral("SAR"));
}

TEST(ZstInputIndicator, AFormulaNumberWithoutARecordIsRefused) {
    WithCatalogue f;
    ZbxxInfo& zbxx = f.zbxx;
    kiv::charts::ZstModel& m = f.model();
    // Selector 3 is a valid pane, so the refusal can only come from formula number 500, for which
    // the engine has no record. The check has to come before any write: the pane, its last index
    // and the dictionary all stay as they were.
    m.m_nvertzbselindex = 3;
    m.m_nf3zbindex = 3;
    m.m_nlastf3index = 3;
    f.input.OnChangeZb(500);
    EXPECT_EQ(m.m_nf3zbindex, 3);
    EXPECT_EQ(m.m_nlastf3index, 3);
    EXPECT_TRUE(zbxx.zbtypeDicts.isEmpty());
    // A selector outside the panes changes no pane and stores nothing.
    m.m_nvertzbselindex = 7;
    f.input.OnChangeZb(4);
    EXPECT_EQ(m.m_nf3zbindex, 3);
    EXPECT_TRUE(zbxx.zbtypeDicts.isEmpty());
}

// Trimming drops only the zeros at the end. {5,10,0,0} becomes "MA(5,10)", but in {5,0,20,0} the
// first zero stands before a used value and stays, giving "MA(5,0,20)". A formula without
// parameters shows its bare name, and an unknown number gives an empty title.
TEST(ZstInputIndicator, PaneTitlesCarryTheirParameters) {
    InputFixture f;
    zsttest::FakeEngine& e = f.chart.base.engine;
    const int ma = *e.FindFormula(QStringLiteral("MA"));
    // The record is changed in place so that MA takes four parameters, which leaves room for zeros
    // both at the end and in the middle.
    e.GetFormula(ma)->nParaNum = 4;
    const int macd = e.add("MACD2", 3, 3);
    struct Row {
        int formula;
        std::vector<int> values;
        bool trim;
        const char* want;
    } rows[] = {
        {ma, {5, 10, 0, 0}, true, "MA(5,10)"},
        {ma, {5, 0, 20, 0}, true, "MA(5,0,20)"},
        {ma, {5, 10, 0, 0}, false, "MA(5,10,0,0)"},
        {macd, {}, false, "MACD2(10,11,12)"},  // the defaults without user values
        {macd, {12, 26, 9}, false, "MACD2(12,26,9)"},
        {*e.FindFormula(QStringLiteral("KDJ")), {}, false, "KDJ"},
        {500, {}, false, ""},
    };
    for (const Row& r : rows) {
        // Rows share one engine, so user values from an earlier row have to be erased. Otherwise a
        // row meant to show the defaults 10, 11 and 12 could pick up values set before it.
        if (r.values.empty()) e.params.erase(r.formula);
        else e.params[r.formula] = r.values;
        EXPECT_EQ(f.input.paneTitle(r.formula, true, r.trim), QString::fromUtf8(r.want)) << r.want;
    }
    // The price pane trims "MA"; the volume pane showing "VOL" has fixed
    // texts by setting; the bottom pane drops its parameters in the tirb
    // edition.
    kiv::charts::ZstModel& m = f.model();
    e.params[ma] = {5, 10, 0, 0};
    e.params[macd] = {12, 26, 9};
    m.m_ntopzbindex = ma;
    m.m_nbotzbindex = macd;
    m.m_nf3zbindex = macd;
    // The volume pane is recognised by comparing its formula number with m_nvolzbindex, so the two
    // are made equal here.
    m.m_nmidzbindex = m.m_nvolzbindex;
    // One reference serves all three rounds, because GenZbName rewrites the text of the same label
    // objects.
    const kiv::charts::ZstLabels& labels = f.chart.layout.labels();
    struct Texts {
        bool tirb, xcss;
        const char *top, *mid, *bot;
    } texts[] = {{false, false, "MA(5,10)", "分时成交量", "MACD2(12,26,9)"},
                 {true, false, "MA(5,10)", "成交量", "MACD2"},
                 {false, true, "均价", "现量", "MACD2(12,26,9)"}};
    // Both settings are written in each round, since they would otherwise carry over from the
    // round before. The f3 pane holds the same formula as the bottom pane and keeps its parameters
    // in all three rounds, which shows that the tirb rule is limited to the bottom title.
    for (const Texts& t : texts) {
        f.custom().setBtirbflag(t.tirb);
        f.custom().setM_bxcssxsflag(t.xcss);
        f.input.GenZbName();
        EXPECT_EQ(labels.m_topzblabel->text, QString::fromUtf8(t.top));
        EXPECT_EQ(labels.m_midzblabel->text, QString::fromUtf8(t.mid));
        EXPECT_EQ(labels.m_zblabel->text, QString::fromUtf8(t.bot));
        EXPECT_EQ(labels.m_f3zblabel->text, QStringLiteral("MACD2(12,26,9)"));
    }
}

TEST(ZstInputIndicator, AParameterChangeShowsAtOnce) {
    InputFixture f;
    zsttest::FakeEngine& e = f.chart.base.engine;
    const int macd = e.add("MACD2", 3, 3);
    kiv::charts::ZstModel& m = f.model();
    m.m_nbotzbindex = macd;
    // All six last indexes get the same marker 4, so the loop below can tell that each one was
    // reset and none was skipped.
    m.m_nlasttopindex = m.m_nlastmidindex = m.m_nlastbotindex = m.m_nlastf3index = m.m_nlastf4index = m.m_nlastf5index =
        4;
    f.input.GenZbName();
    EXPECT_EQ(f.chart.layout.labels().m_zblabel->text, QStringLiteral("MACD2(10,11,12)"));
    // Only the engine's stored values change here. The titles are plain texts made earlier, so
    // they show the new numbers only once DoAfterChangeZbParam builds them again.
    e.params[macd] = {12, 26, 9};
    // The count is taken just before the call, because the expected value is one relayout more
    // than whatever the setup has caused.
    const int relayouts = f.screen.relayouts;
    f.input.DoAfterChangeZbParam();
    EXPECT_EQ(f.chart.layout.labels().m_zblabel->text, QStringLiteral("MACD2(12,26,9)"));
    for (int* last : {&m.m_nlasttopindex, &m.m_nlastmidindex, &m.m_nlastbotindex, &m.m_nlastf3index, &m.m_nlastf4index,
                      &m.m_nlastf5index}) {
        EXPECT_EQ(*last, -1);
    }
    // Its relayout ends in the recalculation.
    EXPECT_EQ(f.screen.relayouts, relayouts + 1);
}

// setDefZb takes the breed's stored default for the bottom pane and falls back to MACD when there
// is none. Off the vertical page it returns without touching the pane, so the 5 stays.
TEST(ZstInputIndicator, TheBottomDefaultComesBackOnlyOnTheVerticalPage) {
    WithCatalogue f;
    ZbxxInfo& zbxx = f.zbxx;
    kiv::charts::ZstModel& m = f.model();
    m.m_nbotzbindex = 5;
    f.input.setDefZb();
    EXPECT_EQ(m.m_nbotzbindex, 5) << "not on the vertical page";
    m.m_bkivvertmode = true;
    f.input.setDefZb();
    EXPECT_EQ(m.m_nbotzbindex, *f.chart.base.engine.FindFormula(QStringLiteral("MACD")));
    zbxx.SetZstFtZb_Def(QStringLiteral("KDJ"), m.m_strbreedlb);
    f.input.setDefZb();
    EXPECT_EQ(m.m_nbotzbindex, *f.chart.base.engine.FindFormula(QStringLiteral("KDJ")));
    // Its title is fitted: at least 53 wide, 2 more than its text.
    EXPECT_FLOAT_EQ(static_cast<float>(f.chart.layout.labels().m_zblabel->frame.width), 55);
    // The tirb edition gives the same title a width of 80 in place of the fitted 55.
    f.custom().setBtirbflag(1);
    f.input.setDefZb();
    EXPECT_FLOAT_EQ(static_cast<float>(f.chart.layout.labels().m_zblabel->frame.width), 80);
}

// A fresh quote record updates the copies and the header and calculates
// nothing.
TEST(ZstInputIndicator, AFreshQuoteUpdatesTheCopiesOnly) {
    WithCatalogue f;
    ZbxxInfo& zbxx = f.zbxx;
    f.chart.verticalPanel();
    f.show({10, 10.1f, 10.2f});
    kiv::charts::ZstModel& m = f.model();
    // One full calculation is run first, so the two counters below start from a settled state and
    // any later rise must come from UpdateHqInfo.
    m.calIt();
    const int runs = static_cast<int>(f.chart.base.engine.runs.size());
    const int calcRuns = m.calcRuns();
    // Formula 5 is a marker that shows whether the update replaces the bottom formula with a
    // default.
    m.m_nbotzbindex = 5;
    EKivSinHqInfo q = quote(QStringLiteral("600000"), 44, 11);
    q.nowP = 11.5f;
    f.input.UpdateHqInfo(q);
    ASSERT_TRUE(m.currInfo.has_value());
    // The two copies differ on purpose: the model's copy has the market mapped from 44 to 1, while
    // the shared quote keeps 44 as received.
    EXPECT_EQ(m.currInfo->setcode, 1) << "market 44 shows as 1";
    EXPECT_FLOAT_EQ(m.currInfo->nowP, 11.5f);
    ASSERT_TRUE(f.chart.base.shared.quote.has_value());
    EXPECT_EQ(f.chart.base.shared.quote->setcode, 44);
    // The record's closing price of 11 is also passed to the screen, which must follow without a
    // recalculation.
    EXPECT_FLOAT_EQ(f.screen.crossCloseP, 11);
    EXPECT_EQ(static_cast<int>(f.chart.base.engine.runs.size()), runs);
    EXPECT_EQ(m.calcRuns(), calcRuns);
    EXPECT_EQ(f.screen.calcs, 0);
    // Market 44 has another breed key than market 1: the bottom pane stays.
    EXPECT_EQ(m.m_nbotzbindex, 5);
    // The same breed again puts the bottom pane on its stored default.
    zbxx.SetZstFtZb_Def(QStringLiteral("KDJ"), m.m_strbreedlb);
    f.input.UpdateHqInfo(q);
    EXPECT_EQ(m.m_nbotzbindex, *f.chart.base.engine.FindFormula(QStringLiteral("KDJ")));
    // A history day takes no record.
    m.m_bhisflag = true;
    EKivSinHqInfo later = quote(QStringLiteral("600000"), 1, 12);
    f.input.UpdateHqInfo(later);
    EXPECT_FLOAT_EQ(m.currInfo->closeP, 11);
    EXPECT_FLOAT_EQ(f.screen.crossCloseP, 11);
}

// A click on a pane's title reaches the host's chooser 21 ms after the
// button is released, through the label's own action.
TEST(ZstInputIndicator, ATitleClickOpensTheChooserAfterTheLabelsDelay) {
    kivtest::TempHome home;
    kiv::platform::ManualClock clock;
    // The manual clock is installed before the view is built, so the label's delay runs on it and
    // the test never waits in real time. The inner scope destroys the view before the clock is
    // taken away again.
    kiv::platform::Clock::install(&clock);
    {
        EKivGetData data = EKivGetData::initWithScheme(QStringLiteral("white"));
        FakeEngine engine;
        kiv::charts::ZstSharedQuote shared;
        kiv::charts::EKivZstView view(viewArgs(), &data, nullptr, &engine, &shared);
        RecordingOwner owner;
        view.setDelegate(&owner);
        view.model().m_bkivvertmode = true;
        view.model().m_nbotzbindex = 3;
        // The layout's label is only a description; the mouse event has to go to the widget the
        // view made for it.
        NSLabel* title = view.labelWidget(view.layout().labels().m_zblabel);
        ASSERT_NE(title, nullptr);
        QTest::mouseClick(title, Qt::LeftButton);
        clock.advance(std::chrono::milliseconds(20));
        // Advancing the clock alone is not enough, because the label's action may arrive through
        // the event loop. Events are handled after each step, so the empty list at 20 ms is a real
        // result and not an undelivered event.
        QCoreApplication::processEvents();
        EXPECT_TRUE(owner.calls.isEmpty());
        clock.advance(std::chrono::milliseconds(1));
        QCoreApplication::processEvents();
        EXPECT_EQ(owner.calls, QStringList{QStringLiteral("OnSelZbFromZst 3")});
        // The call carries formula 3 while the selector holds pane 2, so the two numbers cannot be
        // mixed up here.
        EXPECT_EQ(view.model().m_nvertzbselindex, 2);
    }
    kiv::platform::Clock::install(nullptr);
}

}  // namespace
