// The K-line host with a recording quote core: taking over a security,
// the deferred identity, requests and answers through the relay, the
// refresh timer, display modes, the chooser and history windows, and
// teardown.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QTest>

#include "charts/kline/HostFixture.h"
#include "charts/kline/KivFxtView.h"
#include "charts/kline/KivFxtViewController.h"

using namespace kivtest;

namespace {

// Builds the list that `InitWithGGInfos` takes, holding one security as a map. Tests pick the
// branch through its values: a setcode of -1 with an empty name makes the host fetch the identity
// first, while a full identity lets it ask for bars at once.
QVariantList security(int setcode, const QString& code, const QString& name) {
    return {QVariantMap{
        {QStringLiteral("ZQSETCODE"), setcode}, {QStringLiteral("ZQCODE"), code}, {QStringLiteral("ZQNAME"), name}}};
}

// Stands in for the panel window that the chooser, the history view and the ex-rights list share.
// Frame, title and content hold the latest values only, so a later user overwrites an earlier one,
// while `shown` keeps a log of every opening.
class RecordingWindow : public FxtPanelWindow {
public:
    void SetWindowFrame(const QRect& f) override { frame = f; }
    void SetWindowTitle(const QString& t) override { title = t; }
    void setM_delegate(KivWndDelegate* d) override { delegate = d; }
    void RunFeModal(QWidget* v) override { shown << QStringLiteral("centred"), content = v; }
    void RunFeModal_NoCenter(QWidget* v) override { shown << QStringLiteral("in place"), content = v; }
    void CloseWindow() override {
        ++closes;
        // The delegate is cleared before it is called. A callback that closes the window again
        // therefore finds none and is not called twice, and a delegate set from within the
        // callback is not wiped afterwards. A second close only raises the count.
        if (KivWndDelegate* d = std::exchange(delegate, nullptr)) d->OnCloseWindowController();
    }
    QRect frame;
    QString title;
    KivWndDelegate* delegate = nullptr;
    QStringList shown;
    QWidget* content = nullptr;
    int closes = 0;
};

// Its widget is a member, so the pointer that the window keeps as content is good only while the
// chooser lives.
class FakeChooser : public FxtZbChooser {
public:
    QWidget* view() override { return &widget; }
    void setZbIndex(int i) override { index = i; }
    // Keeps the first flag alone, in call order. The growing list also shows whether two openings
    // reached the same chooser.
    void Reset(bool main, bool) override { resets << main; }
    void setM_strbreedlb(const QString& b) override { breed = b; }
    void setVcdelegate(KivVCProtocol*) override {}
    QWidget widget;
    int index = -1;
    QList<bool> resets;
    QString breed;
};

// Dates, slides and messages are appended rather than overwritten, so a test can tell a view that
// is used again from a new one, whose lists would start empty.
class FakeHistory : public FxtHisZstView {
public:
    QWidget* view() override { return &widget; }
    void SetZstMode(int m) override { mode = m; }
    void InitWithGGInfos(const QVariantList& l) override { infos = l; }
    void SetHisDate(int d) override { dates << d; }
    // A map without MSGTYPE would still be logged, as an empty string.
    void callfunc(const QVariantMap& m) override { messages << m.value(QStringLiteral("MSGTYPE")).toString(); }
    void UpdateSlide(int d) override { slides << d; }
    QWidget widget;
    int mode = -1;
    QVariantList infos;
    QList<int> dates, slides;
    QStringList messages;
};

// Counts appearances and disappearances separately, which lets a test see that closing the window
// over another view does not notify the list.
class FakeCqcx : public FxtCqcxList {
public:
    QWidget* view() override { return &widget; }
    void setCurDate(int d) override { dates << d; }
    void setM_zqdm(const QString& c) override { code = c; }
    void setM_nsetcode(int s) override { setcode = s; }
    void OnViewWillAppear() override { ++appears; }
    void OnViewWillDisappear() override { ++disappears; }
    QWidget widget;
    QList<int> dates;
    QString code;
    int setcode = -1, appears = 0, disappears = 0;
};

// One host with its fakes. The three raw pointers stay null until the host calls the matching
// factory function; the made object is then owned by whoever took the `unique_ptr`, so the
// pointers must not be used after the view is destroyed.
struct Host {
    explicit Host(bool withParts = false) {
        FxtHostFactory factory;
        // These lambdas capture `this` and hand out the fixture's own members, so a Host has to
        // stay at one address while its view lives.
        factory.window = [this]() -> FxtPanelWindow& { return window; };
        // The history window's expected left edge comes from this width: (1440 - 1024) / 2 = 208.
        factory.screenWidth = [] { return std::optional<int>(1440); };
        // Without parts the chooser, list and history factories stay unset, which suits tests that
        // open none of them.
        if (withParts) {
            factory.chooser = [this](int, FxtZbChooserHost*, const QString&) {
                auto c = std::make_unique<FakeChooser>();
                // The raw pointer is taken before the move, since `c` is null once ownership has
                // passed to the caller.
                chooser = c.get();
                return std::unique_ptr<FxtZbChooser>(std::move(c));
            };
            factory.cqcxList = [this]() {
                auto l = std::make_unique<FakeCqcx>();
                cqcx = l.get();
                return std::unique_ptr<FxtCqcxList>(std::move(l));
            };
            factory.hisZst = [this](std::function<void(int)>) {
                auto h = std::make_unique<FakeHistory>();
                history = h.get();
                return std::unique_ptr<FxtHisZstView>(std::move(h));
            };
        }
        view = std::make_unique<KivFxtView>(QRect(0, 0, 800, 500), &core, factory);
    }
    FxtRequestTag tag(std::size_t i) const { return FxtTagOf(core.sent.at(i).option); }

    // Core and window are declared before the view, so they are destroyed after it. The view's
    // teardown unregisters it from the core and needs the core alive.
    FakeHostCore core;
    RecordingWindow window;
    FakeChooser* chooser = nullptr;
    FakeHistory* history = nullptr;
    FakeCqcx* cqcx = nullptr;
    std::unique_ptr<KivFxtView> view;
};

}  // namespace

TEST(KlineHostView, ConstructionRegistersAndConfiguresTheChart) {
    Host h;
    KivFxtView& v = *h.view;
    EXPECT_EQ(v.m_nlockindex(), 41);
    // The registry key ends in the lock index, and the same 41 travels as INDEX in the requests.
    EXPECT_EQ(v.registryKey(), QStringLiteral("KivGgFxtView_41"));
    EXPECT_EQ(h.core.registry.value(QStringLiteral("KivGgFxtView_41")), &v);
    ASSERT_TRUE(v.chart());
    EXPECT_EQ(v.chart()->geometry(), QRect(0, 0, 800, 500));
    const FxtModel& m = v.chart()->model();
    EXPECT_TRUE(m.m_btwomode);
    EXPECT_FALSE(m.m_bdynaMode);
    EXPECT_TRUE(m.m_bjyanalyseflag);
    EXPECT_FALSE(v.chart()->GetShowQkFlag());
    EXPECT_TRUE(v.chart()->layout().m_bnotitleflag);
    EXPECT_TRUE(v.timerRunning());
    // The interval is in milliseconds. `TheTimerRefetches` shows the setting is in seconds: 1
    // there gives 1000.
    EXPECT_EQ(v.timerInterval(), 5000);
    // No security yet: nothing is asked.
    v.FetchFxtInfo();
    EXPECT_TRUE(h.core.sent.empty());
}

// A host made hidden registers, runs its timer and asks for the bars of its
// security as one made in view does; its chart's label widgets come when the
// host is first shown.
TEST(KlineHostView, AHostMadeHiddenAsksForItsBarsAndMakesItsWidgetsWhenShown) {
    FakeHostCore core;
    KivFxtView shown(QRect(0, 0, 800, 500), &core);
    // The last argument makes the host hidden; the empty braces are a default factory, as this
    // test opens no windows.
    KivFxtView hidden(QRect(0, 0, 800, 500), &core, {}, nullptr, true);
    EXPECT_TRUE(hidden.isHidden());
    EXPECT_EQ(core.registry.value(hidden.registryKey()), &hidden);
    EXPECT_TRUE(hidden.timerRunning());
    shown.InitWithGGInfos(security(1, QStringLiteral("600000"), QStringLiteral("浦发银行")));
    hidden.InitWithGGInfos(security(1, QStringLiteral("600000"), QStringLiteral("浦发银行")));
    ASSERT_EQ(core.sent.size(), 2u);
    // Body and target agree, so hidden and visible hosts ask for the same bars. Only the view
    // carried in the options tells the two requests apart.
    EXPECT_EQ(core.sent[1].body, core.sent[0].body);
    EXPECT_EQ(core.sent[1].target, core.sent[0].target);
    EXPECT_EQ(kiv::quote::ProtocolCentre::ObjectOf(core.sent[1].option.value(QStringLiteral("GGFXTVIEW"))), &hidden);
    // The visible host's count serves as the yardstick, so the test does not depend on how many
    // labels a chart has. It must be above zero, or the comparison at the end would prove nothing.
    const int made = shown.chart()->labelWidgets().created();
    ASSERT_GT(made, 0);
    EXPECT_EQ(hidden.chart()->labelWidgets().created(), 0);

    // With this attribute `show()` goes through Qt's normal show handling without putting a window
    // on the screen.
    hidden.setAttribute(Qt::WA_DontShowOnScreen);
    hidden.show();
    EXPECT_EQ(hidden.chart()->labelWidgets().created(), made);
}

TEST(KlineHostView, DeferredIdentityFetchThenExactlyOneRequest) {
    Host h;
    KivFxtView& v = *h.view;
    // The market is unknown (-1) and the name is empty, so the host asks the core for the identity
    // and holds the bar request back until `OnHQMmpRecive` supplies both.
    v.InitWithGGInfos(security(-1, QStringLiteral("600000"), QString()));
    ASSERT_EQ(h.core.fetches.size(), 1u);
    EXPECT_EQ(h.core.fetches[0].setcode, -1);
    EXPECT_EQ(h.core.fetches[0].code, QStringLiteral("600000"));
    EXPECT_EQ(h.core.fetches[0].dest, &v);
    EXPECT_TRUE(h.core.sent.empty());
    EXPECT_EQ(v.m_target(), 1);  // taken from the list's market

    v.OnHQMmpRecive({{QStringLiteral("ZQSETCODE"), 1}, {QStringLiteral("ZQNAME"), QStringLiteral("浦发银行")}}, {});
    ASSERT_EQ(h.core.sent.size(), 1u);
    EXPECT_EQ(v.m_setcode(), 1);
    EXPECT_EQ(v.m_zqname(), QStringLiteral("浦发银行"));
    EXPECT_EQ(v.m_strbreedlb(), QStringLiteral("BREED_SZSH"));
    const FakeHostCore::Sent& s = h.core.sent[0];
    EXPECT_FALSE(s.older);
    EXPECT_EQ(s.body.size(), 48);
    // The length 7 is given explicitly so that the closing zero is compared too; a plain C string
    // would stop after the sixth digit. The code starts at byte 4 of the body.
    EXPECT_EQ(s.body.mid(4, 7), QByteArray("600000\0", 7));
    EXPECT_EQ(s.option.value(QStringLiteral("INDEX")).toString(), QStringLiteral("41"));
    EXPECT_EQ(s.option.value(QStringLiteral("PERIOD")).toString(), QStringLiteral("4"));
    EXPECT_EQ(kiv::quote::ProtocolCentre::ObjectOf(s.option.value(QStringLiteral("GGFXTVIEW"))), &v);
    // READNUM belongs to requests for older bars, where it states the count held; a request for
    // the newest bars goes without it.
    EXPECT_FALSE(s.option.contains(QStringLiteral("READNUM")));
}

// Setcodes 0 and 1 lead to target 0, and 31 and 28 to target 1. Market and name are both given, so
// the request goes out at once and no identity is fetched.
TEST(KlineHostView, TakingOverASecurityGivesItsTarget) {
    struct Case {
        int setcode;
        int target;
    } const cases[] = {{0, 0}, {1, 0}, {31, 1}, {28, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setcode);
        Host h;
        h.view->InitWithGGInfos(security(c.setcode, QStringLiteral("X1"), QStringLiteral("名")));
        EXPECT_EQ(h.view->m_target(), c.target);
        ASSERT_EQ(h.core.sent.size(), 1u);
        EXPECT_EQ(h.core.sent[0].target, static_cast<std::uint32_t>(c.target));
        EXPECT_TRUE(h.core.fetches.empty());
    }
}

// Each answer has its own number of bars (30, 5, 7, 12, 9), so the size of the chart's data tells
// which answer was taken. An answer counts only if its request still matches the security and
// period shown.
TEST(KlineHostView, AnswersReachTheChartOnlyWhileCurrent) {
    Host h;
    KivFxtView& v = *h.view;
    v.InitWithGGInfos(security(1, QStringLiteral("600000"), QStringLiteral("浦发银行")));
    ASSERT_EQ(h.core.sent.size(), 1u);
    ASSERT_TRUE(h.core.relay(h.core.sent[0], DailyAnswer(30, 20240101)));
    EXPECT_EQ(v.chart()->model().m_AnalyseData.size(), 30u);
    ASSERT_TRUE(v.chart()->model().currInfo);
    EXPECT_EQ(v.chart()->model().currInfo->gpname, QStringLiteral("浦发银行"));

    // An error, or nothing: the chart keeps its bars.
    v.FetchFxtInfo();
    // The last argument marks the answer as an error. It carries five valid bars, so a host that
    // ignored the error would show up in the count.
    h.core.relay(h.core.sent[1], DailyAnswer(5, 20240101), 1);
    h.core.relay(h.core.sent[1], QByteArray());
    EXPECT_EQ(v.chart()->model().m_AnalyseData.size(), 30u);

    // A late answer for the security shown before is dropped.
    v.FetchFxtInfo();
    // Taken as a copy, because `InitWithGGInfos` adds another request to the log and a reference
    // into it might not survive that.
    const FakeHostCore::Sent late = h.core.sent[2];
    v.InitWithGGInfos(security(0, QStringLiteral("000001"), QStringLiteral("平安银行")));
    h.core.relay(late, DailyAnswer(7, 20240101));
    // Only the absence of the late seven bars is checked. What the chart holds between the
    // takeover and the new security's first answer is left open.
    EXPECT_NE(v.chart()->model().m_AnalyseData.size(), 7u);
    h.core.relay(h.core.sent.back(), DailyAnswer(12, 20240101));
    EXPECT_EQ(v.chart()->model().m_AnalyseData.size(), 12u);

    // After a switch from day to week the day's answer is dropped.
    v.FetchFxtInfo();
    const FakeHostCore::Sent day = h.core.sent.back();
    // The security stays the same here, so the period alone makes the pending answer stale.
    v.SwitchFxt(5, 1);
    h.core.relay(day, DailyAnswer(9, 20240101));
    EXPECT_NE(v.chart()->model().m_AnalyseData.size(), 9u);
}

TEST(KlineHostView, OlderBarsArePrependedForTheCountHeld) {
    Host h;
    KivFxtView& v = *h.view;
    v.InitWithGGInfos(security(1, QStringLiteral("600000"), QStringLiteral("浦发银行")));
    h.core.relay(h.core.sent[0], DailyAnswer(150, 20240101));
    FxtModel& m = v.chart()->model();
    ASSERT_EQ(m.m_ReadNum, 150);
    v.getMoreFXTData();
    // The request carries the count held, 150, and its answer is taken only while the chart still
    // holds that many. Once 40 bars are put in front the count is 190, so replaying the answer
    // fails the match.
    const FakeHostCore::Sent more = h.core.sent.back();
    EXPECT_TRUE(more.older);
    EXPECT_EQ(more.option.value(QStringLiteral("READNUM")).toString(), QStringLiteral("150"));
    // Older bars with none in them leave the chart alone.
    QByteArray empty(33, '\0');
    h.core.relay(more, empty);
    EXPECT_EQ(m.m_AnalyseData.size(), 150u);
    h.core.relay(more, DailyAnswer(40, 20230101));
    EXPECT_EQ(m.m_AnalyseData.size(), 190u);
    EXPECT_EQ(m.m_AnalyseData.front().date, 20230101);
    // The same answer again finds another count held: dropped.
    h.core.relay(more, DailyAnswer(40, 20220101));
    EXPECT_EQ(m.m_AnalyseData.size(), 190u);
}

TEST(KlineHostView, TheTimerRefetches) {
    Host h;
    // The setting has to be in place before the host is made, so a second host is built here
    // instead of using the fixture's own.
    h.core.custom.setNGGReflushTime(1);
    KivFxtView v(QRect(0, 0, 600, 400), &h.core);
    EXPECT_EQ(v.timerInterval(), 1000);
    v.InitWithGGInfos(security(1, QStringLiteral("600000"), QStringLiteral("浦发银行")));
    // The fixture's host has no security and asks for nothing, so any growth from here on comes
    // from `v`.
    const std::size_t before = h.core.sent.size();
    EXPECT_TRUE(QTest::qWaitFor([&] { return h.core.sent.size() > before; }, 5000));
    v.ProcessTimer(false);
    EXPECT_FALSE(v.timerRunning());
    v.ProcessTimer(true);
    EXPECT_TRUE(v.timerRunning());
}

TEST(KlineHostView, AfterDestructionNoCallbackReachesTheHost) {
    Host h;
    h.view->InitWithGGInfos(security(1, QStringLiteral("600000"), QStringLiteral("浦发银行")));
    // Request and key are copied out first, since both are needed after the host is gone. A false
    // result from `relay` then means the answer found no receiver.
    const FakeHostCore::Sent s = h.core.sent.at(0);
    const QString key = h.view->registryKey();
    h.view.reset();
    EXPECT_FALSE(h.core.registry.contains(key));
    EXPECT_FALSE(h.core.relay(s, DailyAnswer(10, 20240101)));
}

TEST(KlineHostView, DisplayModes) {
    // The flags expected after `SetFxtMode`. `two` alone does not decide the pane count: in mode 2
    // it is false, but the chart is dynamic and not vertical, so two panes are expected; mode 1 is
    // vertical and keeps its false.
    struct Row {
        int mode;
        bool dyna, vert, two;
        const char* pane2;
        bool jyanalyse, heri, layflaggn, notitle, qk, drag;
    } const rows[] = {
        {0, false, false, true, "VOL", false, false, false, true, true, false},
        {1, true, true, false, "MACD", false, false, true, false, true, true},
        {2, true, false, false, "VOL", false, true, true, false, true, true},
        {3, true, false, false, "VOL", true, false, false, false, false, true},
    };
    // Each mode starts from a new host, so that no flag left by the mode before can make a row
    // pass.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mode);
        Host h;
        h.view->SetFxtMode(r.mode);
        EKivFxtView& c = *h.view->chart();
        const FxtModel& m = c.model();
        EXPECT_EQ(m.m_bdynaMode, r.dyna);
        EXPECT_EQ(m.m_bkivvertmode, r.vert);
        // The compact layout of a dynamic chart outside the vertical one
        // always has two panes.
        EXPECT_EQ(m.m_btwomode, r.two || (r.dyna && !r.vert));
        EXPECT_EQ(m.m_bjyanalyseflag, r.jyanalyse);
        EXPECT_EQ(m.m_bheriflag, r.heri);
        EXPECT_EQ(m.m_blayflaggn, r.layflaggn);
        EXPECT_EQ(c.layout().m_bnotitleflag, r.notitle);
        // The host is made without caption rows: a mode with them gets the
        // date strip, and the highest and lowest price marks their height.
        EXPECT_EQ(m.dateHeight, r.notitle ? 0.0f : 12.0f);
        EXPECT_EQ(c.GetShowQkFlag(), r.qk);
        EXPECT_EQ(c.input().m_bdragklineflag, r.drag);
        EXPECT_TRUE(m.m_bzsmode);
        EXPECT_TRUE(c.layout().m_bdrawrightflag);
    }
    // Mode 4 only sets the frame again.
    Host h;
    h.view->SetFxtMode(2);
    EKivFxtView& c = *h.view->chart();
    // The chart is resized directly, behind the host's back. Mode 4 must then keep mode 2's flags
    // and the 300 by 200 size, and bring the model's width in line with it.
    c.setGeometry(0, 0, 300, 200);
    h.view->SetFxtMode(4);
    EXPECT_TRUE(c.model().m_bheriflag);
    EXPECT_TRUE(c.model().m_bdynaMode);
    EXPECT_EQ(c.geometry().size(), QSize(300, 200));
    EXPECT_EQ(c.model().viewWidth, 300);
}

TEST(KlineHostView, PeriodsTitlesAndBreedLabels) {
    Host h;
    KivFxtView& v = *h.view;
    v.CustomPeriod(8, 3);
    EXPECT_EQ(v.chart()->model().periodIndex, 8);
    EXPECT_EQ(v.chart()->model().m_nmulnum, 3);
    // Period 4 leaves the multiplier at the 3 set with period 8: the 7 passed here is ignored.
    v.CustomPeriod(4, 7);
    EXPECT_EQ(v.chart()->model().periodIndex, 4);
    EXPECT_EQ(v.chart()->model().m_nmulnum, 3);
    EXPECT_TRUE(h.core.sent.empty());

    // The date number is split into year, month and day, and the month loses its leading zero:
    // 20240315 becomes 2024, 3 and 15.
    EXPECT_EQ(KivFxtView::HisZstTitle(QStringLiteral("浦发银行"), QStringLiteral("600000"), 20240315),
              QStringLiteral("浦发银行 600000   历史走势图(2024年3月15日)"));

    // For setcode 1 the breed decides between two labels. The rows with breed X rest on the
    // setcode alone.
    struct Breed {
        int setcode;
        const char* breed;
        const char* label;
    } const breeds[] = {{1, "HYBKZS", "BREED_ZS"}, {1, "AGG", "BREED_SZSH"}, {34, "X", "BREED_DAYLINE"},
                        {31, "HKGG", "BREED_HK"},  {28, "QH", "BREED_QH"},   {12, "X", "BREED_IDX"},
                        {10, "X", "BREED_FE"},     {9, "X", "BREED_QQ"},     {3, "X", "BREED_OT"}};
    for (const Breed& b : breeds) {
        SCOPED_TRACE(b.label);
        // The core's breeds are keyed by setcode and code. Both rows with setcode 1 use the key
        // 1-C, so the second replaces the first before it is looked up.
        h.core.breeds.insert(QStringLiteral("%1-C").arg(b.setcode), QString::fromLatin1(b.breed));
        EXPECT_EQ(v.GetZBSys_BreedType(QStringLiteral("C"), static_cast<std::int16_t>(b.setcode)),
                  QString::fromLatin1(b.label));
    }
}

TEST(KlineHostView, ChooserAndHistoryWindows) {
    Host h(true);
    KivFxtView& v = *h.view;
    v.InitWithGGInfos(security(1, QStringLiteral("600000"), QStringLiteral("浦发银行")));
    // The chooser is made on the first opening and used again for the next: after
    // `OnSelZbFromFxt2` the same fake holds both resets, false and then true.
    v.OnSelZbFromFxt(2);
    ASSERT_TRUE(h.chooser);
    EXPECT_EQ(h.chooser->index, 2);
    EXPECT_EQ(h.chooser->resets, QList<bool>{false});
    EXPECT_EQ(h.chooser->breed, QStringLiteral("BREED_SZSH"));
    EXPECT_EQ(h.window.title, QStringLiteral("选择指标"));
    EXPECT_EQ(h.window.frame, QRect(0, 0, 1024, 622));
    EXPECT_EQ(h.window.content, &h.chooser->widget);
    v.OnSelZbFromFxt2(0);
    EXPECT_EQ(h.chooser->resets, (QList<bool>{false, true}));

    // Closing the window while the chooser shows leaves the crosshair.
    v.chart()->input().cross.showFlag = true;
    h.window.CloseWindow();
    EXPECT_TRUE(v.chart()->input().cross.showFlag);

    // Makes the history view and fills it in one go: mode, date and the REFHQ message. The later
    // `switchToHisZst` only adds its date to the same view and renews the title.
    v.switchToHisZst2(20240315, 0);
    ASSERT_TRUE(h.history);
    EXPECT_EQ(h.history->mode, 5);
    EXPECT_EQ(h.history->dates, QList<int>{20240315});
    EXPECT_EQ(h.history->messages, QStringList{QStringLiteral("REFHQ")});
    EXPECT_EQ(h.window.frame, QRect(208, 210, 1024, 512));
    EXPECT_EQ(h.window.title, QStringLiteral("浦发银行 600000   历史走势图(2024年3月15日)"));
    EXPECT_TRUE(v.m_bhiszstflag());
    v.switchToHisZst(20240318);
    EXPECT_EQ(h.history->dates, (QList<int>{20240315, 20240318}));
    EXPECT_EQ(h.window.title, QStringLiteral("浦发银行 600000   历史走势图(2024年3月18日)"));
    // The window's close ends the history state and the crosshair.
    h.window.CloseWindow();
    EXPECT_FALSE(v.m_bhiszstflag());
    EXPECT_FALSE(v.chart()->input().cross.showFlag);
    // Called after the close, it passes no date on, so the view keeps the two it had.
    v.switchToHisZst3(20240319);
    EXPECT_EQ(h.history->dates.size(), 2);
}

TEST(KlineHostView, CallfuncMessages) {
    Host h;
    KivFxtView& v = *h.view;
    v.InitWithGGInfos(security(1, QStringLiteral("600000"), QStringLiteral("浦发银行")));
    const std::size_t before = h.core.sent.size();
    EXPECT_TRUE(v.callfunc({{QStringLiteral("MSGTYPE"), QStringLiteral("REFHQ")}}));
    EXPECT_EQ(h.core.sent.size(), before + 1);
    // Trade dates are written into the host's dictionary first; the REFBSFLAG message then carries
    // them into the chart's draw state, where they become a set.
    v.m_bsdict().insert(QStringLiteral("BUYFLAG"), QVariantList{20240105});
    v.m_startTime = QStringLiteral("09:30");
    v.callfunc({{QStringLiteral("MSGTYPE"), QStringLiteral("REFBSFLAG")}});
    EXPECT_EQ(v.chart()->drawView().state.buyDates, std::set<int>{20240105});
    // A message type with no meaning to the host also gives true, so the result does not tell
    // whether anything was done.
    EXPECT_TRUE(v.callfunc({{QStringLiteral("MSGTYPE"), QStringLiteral("NONE")}}));
}

TEST(KlineHostView, BareHostHasNoChart) {
    // A bare host gets neither a core nor a chart. The calls below must cope with a null chart:
    // mode and fetch do nothing visible, and the match zones report false.
    KivFxtView v(KivFxtView::Bare{}, QRect(0, 0, 100, 100));
    EXPECT_EQ(v.chart(), nullptr);
    v.SetFxtMode(1);
    v.FetchFxtInfo();
    EXPECT_FALSE(v.SetMatchZone(true, 1, 2));
    EXPECT_FALSE(v.SetMatchZone2(true, 1, 2));
}

TEST(KlineHostView, ItemControllerShowsTheVerticalHost) {
    FakeHostCore core;
    KivFxtViewController controller(nullptr, nullptr, std::nullopt, &core);
    ASSERT_TRUE(controller.view());
    KivFxtView* host = controller.host();
    ASSERT_TRUE(host);
    EXPECT_EQ(controller.view(), host);
    EXPECT_TRUE(host->chart()->model().m_bkivvertmode);
    EXPECT_EQ(controller.m_colordata(), &core.data);
    // The controller ties the refresh timer to visibility: it stops when the view disappears and
    // starts again when it appears.
    controller.viewDidDisappear();
    EXPECT_FALSE(host->timerRunning());
    controller.viewDidAppear();
    EXPECT_TRUE(host->timerRunning());
    controller.InitWithGGInfos(security(1, QStringLiteral("600000"), QStringLiteral("浦发银行")));
    ASSERT_EQ(core.sent.size(), 1u);
    // The vertical layout asks five times the bars per request.
    const QByteArray& body = core.sent[0].body;
    // The bar count is a 16-bit number with the low byte first: 238 + 2 * 256 = 750, which is 5 *
    // 150. The casts matter because a plain `char` may be signed, and 238 would then turn
    // negative.
    EXPECT_EQ(static_cast<unsigned char>(body[34]) | static_cast<unsigned char>(body[35]) << 8, 750);
}

TEST(KlineHostView, ExRightsMarkOpensTheListInThePanelWindow) {
    Host h(true);
    KivFxtView& v = *h.view;
    // No quote record yet: nothing opens.
    v.cqcxPopup()->PopUpCqcx(20240312);
    EXPECT_FALSE(h.cqcx);
    v.InitWithGGInfos(security(1, QStringLiteral("600000"), QStringLiteral("浦发银行")));
    // The answer brings the quote record as well as the bars, and the popup takes the security's
    // name and code from that record.
    h.core.relay(h.core.sent.back(), DailyAnswer(20, 20240301));
    v.cqcxPopup()->PopUpCqcx(20240312);
    ASSERT_TRUE(h.cqcx);
    EXPECT_EQ(h.cqcx->dates, QList<int>{20240312});
    EXPECT_EQ(h.cqcx->code, QStringLiteral("600000"));
    EXPECT_EQ(h.cqcx->setcode, 1);
    EXPECT_EQ(h.cqcx->appears, 1);
    EXPECT_EQ(h.window.title, QStringLiteral("浦发银行  600000 除权除息"));
    EXPECT_EQ(h.window.frame, QRect(0, 0, 320, 595));
    EXPECT_EQ(h.window.content, &h.cqcx->widget);
    EXPECT_TRUE(v.cqcxPopup()->m_bcqcxflag());
    h.window.CloseWindow();
    EXPECT_FALSE(v.cqcxPopup()->m_bcqcxflag());
    EXPECT_EQ(h.cqcx->disappears, 1);

    // Closing the window while it shows another view leaves the list alone.
    v.OnSelZbFromFxt(1);
    h.window.CloseWindow();
    EXPECT_EQ(h.cqcx->disappears, 1);

    // A security without a name: the title starts with two spaces.
    v.chart()->model().currInfo->gpname.clear();
    v.cqcxPopup()->PopUpCqcx(20240313);
    EXPECT_EQ(h.window.title, QStringLiteral("  600000 除权除息"));
    // Without a code the list takes the date but the window stays shut.
    h.window.CloseWindow();
    // The window is closed first and its log counted afterwards, so an opening without a code
    // would show as one entry more.
    const int shown = static_cast<int>(h.window.shown.size());
    v.chart()->model().currInfo->gpcode.clear();
    v.cqcxPopup()->PopUpCqcx(20240314);
    EXPECT_EQ(h.cqcx->dates.back(), 20240314);
    EXPECT_EQ(static_cast<int>(h.window.shown.size()), shown);
}

TEST(KlineHostView, OwnTradesAreThoseOfTheMainAccountOnly) {
    // Builds an account's record for one security with a single trade: `date` lists the days, and
    // each day is itself a key to its trades. The cost text differs per account and so tells whose
    // record is on the chart.
    const auto record = [](const char* cost) {
        return QVariantMap{{QStringLiteral("cccbj"), QString::fromLatin1(cost)},
                           {QStringLiteral("date"), QVariantList{20240305}},
                           {QStringLiteral("20240305"), QVariantList{QVariantMap{{QStringLiteral("mmfx"), 0},
                                                                                 {QStringLiteral("cjjg"), 10.2},
                                                                                 {QStringLiteral("cjsl"), 100}}}}};
    };
    // B2 is not the first account, so picking the first entry would fail the first case. An empty
    // main account and none at all both show no trades, with no fallback to another account.
    struct Case {
        std::optional<QString> main;
        const char* cost;  // the record shown; null: none
    } const cases[] = {
        {QStringLiteral("B2"), "10.4"}, {QStringLiteral("A1"), "10.1"}, {QString(), nullptr}, {std::nullopt, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.main.value_or(QStringLiteral("(none)")).toStdString());
        Host h;
        h.core.custom.setM_bjymm_bst(1);
        // Trades are nested by account, then by setcode and code joined with a hyphen, here
        // 1-600000. Both accounts hold the same security, so only the main account can decide
        // between them.
        h.core.trades = QVariantMap{{QStringLiteral("A1"), QVariantMap{{QStringLiteral("1-600000"), record("10.1")}}},
                                    {QStringLiteral("B2"), QVariantMap{{QStringLiteral("1-600000"), record("10.4")}}}};
        h.core.mainAccount = c.main;
        KivFxtView& v = *h.view;
        v.InitWithGGInfos(security(1, QStringLiteral("600000"), QStringLiteral("浦发银行")));
        h.core.relay(h.core.sent.back(), DailyAnswer(20, 20240301));
        // Makes the chart draw its picture, so that the draw state read next belongs to the
        // current bars.
        v.chart()->ensurePicture();
        const std::optional<QVariantMap>& shown = v.chart()->drawView().state.ownTrades;
        if (!c.cost) {
            EXPECT_FALSE(shown);
            // There is no record to look into, and reading through the empty optional would be
            // undefined.
            continue;
        }
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->value(QStringLiteral("cccbj")).toString(), QString::fromLatin1(c.cost));
    }
}

TEST(KlineHostView, ZoomFlagShowsTheArrowInItsStoredState) {
    // With the flag on, a stored 0 is shown as 1, while 1 and 2 are kept. With the flag off the
    // state is 0 whatever was stored.
    struct Case {
        int stored, flag, state;
    } const cases[] = {{0, 1, 1}, {2, 1, 2}, {1, 1, 1}, {2, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " " << c.flag);
        Host h;
        h.core.custom.setNzstlrflag(c.stored);
        h.core.custom.setM_bshowlrflag(1);
        h.view->ShowZoomFlag(c.flag);
        EXPECT_EQ(h.view->chart()->layout().m_bshowzoomflag, c.flag != 0);
        EXPECT_EQ(h.view->chart()->input().m_nlrflag, c.state);
    }
}

// A page gives its host a frame of its own after the first bars arrived:
// the price pane at the new size draws as one made at that size.
TEST(KlineHostView, ResizedAfterItsBarsItDrawsAsOneMadeAtThatSize) {
    // Reaches the same final frame by two routes: bars first into a strip 100 high and then
    // resized, or made at 1000 by 500 from the start. Equal pictures mean nothing of the former
    // height was kept.
    const auto picture = [](bool barsFirst) {
        FakeHostCore core;
        QWidget page;
        page.resize(1000, 500);
        KivFxtView view(barsFirst ? QRect(0, 300, 700, 100) : QRect(0, 0, 1000, 500), &core, {}, &page);
        view.SetFxtMode(1);
        page.show();
        view.InitWithGGInfos(security(1, QStringLiteral("600000"), QStringLiteral("浦发银行")));
        // EXPECT is used because gtest's ASSERT macros return void and cannot stand in a lambda
        // that returns an image. If no request comes, a null image goes back and the caller's
        // check stops the test.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !core.sent.empty(); }, 10000));
        if (core.sent.empty()) return QImage();
        core.relay(core.sent.back(), DailyAnswer(80, 20240101, 35));
        // Lets the event loop run, so the host can settle and paint at its first size before the
        // frame changes.
        QTest::qWait(100);
        view.setFrame(QRect(0, 0, 1000, 500));
        // Painted at once, as a window shown right after its layout is.
        return page.grab().toImage();
    };
    const QImage resized = picture(true);
    const QImage madeAtSize = picture(false);
    ASSERT_FALSE(resized.isNull());
    // The price pane's candles and axis texts and the date row under it
    // (the caption row above places its texts by their measured widths).
    const QRect pricePane(0, 22, 1000, 223);
    // Pixels are compared for rows 22 to 244 over the full width.
    EXPECT_TRUE(resized.copy(pricePane) == madeAtSize.copy(pricePane))
        << "the price pane keeps the scale of its former height";
}

// The adjustment a click chose is the one the next chart opens with.
TEST(KlineHostView, ANewChartOpensWithTheAdjustmentLastChosen) {
    Host h;
    // The choice outlives the chart it was made in, so the test first makes sure it starts at
    // none. The three clicks go 0, 1, 2 and back to 0.
    ASSERT_EQ(h.view->chart()->model().fqFlag, 0);
    h.view->chart()->input().OnFqClick();  // none -> forward
    ASSERT_EQ(h.view->chart()->model().fqFlag, 1);
    KivFxtView second(QRect(0, 0, 800, 500), &h.core);
    EXPECT_EQ(second.chart()->model().fqFlag, 1);
    const FxtLabel* label = second.chart()->layout().board().get(QStringLiteral("m_fqlabel"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text, QStringLiteral("前复权"));
    h.view->chart()->input().OnFqClick();  // forward -> backward
    // A further host is needed because the choice is read when a chart is made.
    KivFxtView third(QRect(0, 0, 800, 500), &h.core);
    EXPECT_EQ(third.chart()->model().fqFlag, 2);
    h.view->chart()->input().OnFqClick();  // backward -> none, as the other tests expect
    ASSERT_EQ(h.view->chart()->model().fqFlag, 0);
}

// The host keeps its chart on the market: a refresh answer (the newest
// bars) merges into the bars held, and between refreshes each pushed quote
// of the security moves the newest bar.
TEST(KlineHostView, RefreshesAndPushedQuotesMoveTheNewestBar) {
    Host h;
    KivFxtView& v = *h.view;
    v.InitWithGGInfos(security(1, QStringLiteral("600000"), QStringLiteral("浦发银行")));
    // The subscription is written as setcode, comma, code.
    EXPECT_EQ(h.core.subscribed, QStringLiteral("1,600000")) << "the host follows the security's pushes";
    ASSERT_TRUE(h.core.relay(h.core.sent.back(), DailyAnswer(150, 20240101, 10, 103000)));
    const FxtModel& m = v.chart()->model();
    ASSERT_EQ(m.m_ReadNum, 150);

    // A refresh of the newest 150 bars: a new day at the end, history kept.
    const int renewals = h.core.renewals;
    v.FetchFxtInfo();
    EXPECT_EQ(h.core.renewals, renewals + 1) << "each refresh renews the subscription";
    // These 150 bars start one day later than those held, so 149 overlap and one is new, giving
    // 151. The test dates count up as plain numbers, not calendar days: 20240102 + 149 = 20240251.
    ASSERT_TRUE(h.core.relay(h.core.sent.back(), DailyAnswer(150, 20240102, 10, 140000)));
    ASSERT_EQ(m.m_ReadNum, 151);
    EXPECT_EQ(m.m_AnalyseData.front().date, 20240101);
    EXPECT_EQ(m.m_AnalyseData.back().date, 20240251);

    // A pushed quote: the day's high, low, last and totals.
    EKivSinHqInfo q;
    q.setcode = 1;
    q.gpcode = QStringLiteral("600000");
    // Later than the 14:00:00 of the last answer, so the quote is taken. The 09:35:00 one further
    // down lies before it and is ignored.
    q.hqtime = 140500;
    q.nowP = 12.34f;
    q.maxP = 12.5f;
    q.minP = 9.5f;
    // One hand is 100 shares, so the bar must show 4321 * 100 = 432100.
    q.volume = 4321;  // hands
    q.amount = 5e6f;
    h.core.push(q);
    const Analyse_Unit& last = m.m_AnalyseData.back();
    EXPECT_FLOAT_EQ(last.closep, 12.34f);
    EXPECT_FLOAT_EQ(last.highp, 12.5f);
    EXPECT_FLOAT_EQ(last.lowp, 9.5f);
    EXPECT_FLOAT_EQ(last.volumn, 432100) << "the bars count shares";
    EXPECT_FLOAT_EQ(last.amount, 5e6f);
    EXPECT_EQ(m.m_ReadNum, 151);

    // An earlier quote (the next day has begun, its bar is not held yet)
    // and a quote of another security change nothing.
    EKivSinHqInfo early = q;
    early.hqtime = 93500;
    early.nowP = 1;
    h.core.push(early);
    // Copied from `q`, not from `early`, so its time is acceptable and the code alone makes the
    // host ignore it.
    EKivSinHqInfo other = q;
    other.gpcode = QStringLiteral("600004");
    other.nowP = 2;
    h.core.push(other);
    EXPECT_FLOAT_EQ(m.m_AnalyseData.back().closep, 12.34f);

    // A new security ends the old subscription.
    v.InitWithGGInfos(security(0, QStringLiteral("000001"), QStringLiteral("平安银行")));
    EXPECT_EQ(h.core.subscribed, QStringLiteral("0,000001"));
}

// A minute chart gains the bar a pushed quote's minute opens, with the
// day's volume less the bars before it.
TEST(KlineHostView, APushedQuoteOpensTheBarOfANewMinute) {
    Host h;
    KivFxtView& v = *h.view;
    v.InitWithGGInfos(security(1, QStringLiteral("600000"), QStringLiteral("浦发银行")));
    v.SwitchFxt(7, 1);
    // Asks anew so that the last request in the log is for the minute period; an answer to the day
    // request would be dropped after the switch.
    v.FetchFxtInfo();
    // Three one-minute bars of 2024-01-02, 09:31 to 09:33, 100 shares each.
    QByteArray a = DailyAnswer(3, 20240102, 10, 93255);
    for (int i = 0; i < 3; ++i) {
        // A bar's time is in seconds since midnight: 09:31 is 571 minutes, or 34260 seconds. The
        // quote times use another form, hours, minutes and seconds as digits, as in 93255.
        const std::uint32_t date = 20240102, time = (9 * 60 + 31 + i) * 60;
        const float vol = 100;
        // Bars start at byte 33 and take 36 bytes each, with the date at 0, the time at 4 and the
        // volume at 28. `memcpy` is used because these places are not aligned for their types.
        std::memcpy(a.data() + 33 + 36 * i, &date, 4);
        std::memcpy(a.data() + 33 + 36 * i + 4, &time, 4);
        std::memcpy(a.data() + 33 + 36 * i + 28, &vol, 4);
    }
    const std::uint32_t quoteDate = 20240102;
    // The quote record follows the three bars, at byte 33 + 108 = 141. Its date is set to the
    // bars' day, so that the pushed quote belongs to the same day.
    std::memcpy(a.data() + 33 + 36 * 3 + 56, &quoteDate, 4);
    ASSERT_TRUE(h.core.relay(h.core.sent.back(), a));
    const FxtModel& m = v.chart()->model();
    ASSERT_EQ(m.m_ReadNum, 3);
    EKivSinHqInfo q;
    q.setcode = 1;
    q.gpcode = QStringLiteral("600000");
    q.nowP = 10.8f;
    q.volume = 4;      // 400 shares in all
    q.hqtime = 93320;  // 09:33:20 lies in the bar stamped 09:34
    h.core.push(q);
    ASSERT_EQ(m.m_ReadNum, 4);
    const Analyse_Unit& fresh = m.m_AnalyseData.back();
    // Bars are stamped with the end of their minute, so 09:33:20 gives 09:34, or 574 * 60 = 34440
    // seconds.
    EXPECT_EQ(fresh.time, (9 * 60 + 34) * 60);
    EXPECT_FLOAT_EQ(fresh.closep, 10.8f);
    EXPECT_FLOAT_EQ(fresh.openp, 10.8f);
    EXPECT_FLOAT_EQ(fresh.volumn, 100) << "400 less the three bars before";
    // Later in the same minute: the same bar grows.
    q.hqtime = 93350;
    // The bar's volume is worked out again from the day's total and not added up: 500 - 300 = 200
    // shares.
    q.volume = 5;
    q.nowP = 10.9f;
    h.core.push(q);
    ASSERT_EQ(m.m_ReadNum, 4);
    EXPECT_FLOAT_EQ(m.m_AnalyseData.back().volumn, 200);
    EXPECT_FLOAT_EQ(m.m_AnalyseData.back().highp, 10.9f);
}

// Parameters changed in the indicator settings are the ones the pane's
// values are calculated with once the settings are saved, not only the ones
// its legend shows.
TEST(KlineHostView, SavedParametersRecalculateThePaneValues) {
    Host h;
    KivFxtView& v = *h.view;
    EKivFxtView& chart = *v.chart();
    std::vector<float> kdj{9, 3, 3};
    std::optional<std::int16_t> kdjId;
    // The lambda refers to `kdj` and `kdjId`, so it can be installed before the id is known and
    // sees later edits. Until the id is set, and for other indicators, it gives no parameters.
    chart.setUserParams([&](std::int16_t id) -> std::optional<std::vector<float>> {
        if (kdjId && id == *kdjId) return kdj;
        return std::nullopt;
    });
    FxtModel& m = chart.model();
    v.InitWithGGInfos(security(1, QStringLiteral("600000"), QStringLiteral("浦发银行")));
    m.SetInitZb(QStringLiteral("KDJ"), FxtModel::kBot);
    // The id can be read only after `SetInitZb` has put KDJ in the bottom pane, since it is looked
    // up through that pane's index.
    kdjId = static_cast<std::int16_t>(h.core.calc.GetFormula(0, m.m_nbotzbindex)->nIndexNo);
    ASSERT_EQ(std::string(h.core.calc.GetFormula(0, m.m_nbotzbindex)->acCode), "KDJ");
    // Prices that swing, so that the stochastic's window matters.
    QByteArray a = DailyAnswer(120, 20240101, 10, 150000);
    for (int i = 0; i < 120; ++i) {
        // One swing takes about 31 bars (2 * pi * 5). A window of 9 sees only part of it and one
        // of 30 nearly all, so the two give clearly different values.
        const float close = 10 + 2 * std::sin(i / 5.0f), high = close + 0.3f + 0.2f * (i % 3), low = close - 0.4f;
        for (const auto& [at, value] :
             {std::pair{8, close}, std::pair{12, high}, std::pair{16, low}, std::pair{20, close}})
            std::memcpy(a.data() + 33 + 36 * i + at, &value, 4);
    }
    ASSERT_TRUE(h.core.relay(h.core.sent.back(), a));
    chart.display();
    ASSERT_EQ(m.m_ZbData.size(), 120u);
    const float before = m.m_ZbData.back().GetValue(1);
    // The edit alone must not touch values already calculated, even when the chart is displayed
    // again. `DoAfterChangeFxtZbParam` is the step that makes them new.
    kdj = {30, 3, 3};
    chart.display();
    EXPECT_FLOAT_EQ(m.m_ZbData.back().GetValue(1), before) << "nothing changed the pane until the settings close";
    v.DoAfterChangeFxtZbParam();
    EXPECT_GT(std::abs(m.m_ZbData.back().GetValue(1) - before), 0.5f) << "K of 30 days is not K of 9";
}

// Net values and other line-drawn series have no volume: the panes that
// would show it show MACD (and KDJ), once per security, so that the user's
// own choice afterwards stays.
TEST(KlineHostView, LineDrawnSeriesShowMacdWhereTheVolumeWouldBe) {
    const struct {
        int setcode;
        bool lineDrawn;
    } cases[] = {{33, true}, {34, true}, {38, true}, {56, true}, {58, true}, {1, false}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setcode);
        Host h;
        KivFxtView& v = *h.view;
        const FxtModel& m = v.chart()->model();
        // Turns an indicator index into its name, so that the checks do not depend on where a
        // formula stands in the core's list.
        const auto code = [&](int index) { return std::string(h.core.calc.GetFormula(0, index)->acCode); };
        v.InitWithGGInfos(security(c.setcode, QStringLiteral("501000"), QStringLiteral("净值")));
        // Taking over the security leaves the volume in place; the switch to MACD comes with the
        // first answer.
        ASSERT_EQ(code(m.m_nmidzbindex), "VOL");
        ASSERT_TRUE(h.core.relay(h.core.sent.back(), DailyAnswer(60, 20240101)));
        EXPECT_EQ(code(m.m_nmidzbindex), c.lineDrawn ? "MACD" : "VOL");
        // For ordinary series the comparison is with an empty name, which asks nothing of the
        // bottom pane. For line-drawn ones it rules out VOL without fixing what stands there
        // instead.
        EXPECT_NE(code(m.m_nbotzbindex), c.lineDrawn ? "VOL" : "");
        if (!c.lineDrawn) continue;
        // The user puts VOL back: the next answer keeps it.
        v.chart()->model().m_nmidzbindex = m.m_nvolzbindex;
        v.FetchFxtInfo();
        ASSERT_TRUE(h.core.relay(h.core.sent.back(), DailyAnswer(60, 20240101)));
        EXPECT_EQ(code(m.m_nmidzbindex), "VOL");
    }
}
