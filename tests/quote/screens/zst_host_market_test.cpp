// End to end against the local market: the analysis page of a Shanghai
// stock fills its day chart with the call auction, switches to five days
// and to a K-line period; the time-share page of a Hong Kong stock; the
// ex-rights list of a security with a split shows the events the adjusted
// K-lines use.
#include <cmath>
#include <map>

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "quote/core/KivCore.h"
#include "quote/panels/PanelCore.h"
#include "quote/screens/CqcxCodec.h"
#include "quote/screens/DataDetailComponent.h"
#include "quote/screens/EKivCqcxView.h"
#include "quote/screens/EKivZstViewChart.h"
#include "quote/screens/KivFxZstViewController.h"
#include "quote/screens/KivGpTitleView.h"
#include "quote/screens/KivZstView.h"
#include "support/quote/MarketCoreTest.h"
#include "ui/common/widgets/KivSharedWindowController.h"
#include "ui/common/widgets/NSLabel.h"
#include "ui/config/CustomSetting.h"

using namespace kiv::screens;

namespace {

// An upper limit in milliseconds: qWaitFor runs the event loop and returns as soon as its
// condition holds.
constexpr int kWaitMs = 20000;

// Stands in for the K-line host, so that the page's calls can be read back in order.
// InitWithGGInfos, SwitchFxt and callfunc are noted. The notes go to a vector owned by the
// fixture, which has to outlive the hosts.
class RecordingFxt : public FxtHostView {
public:
    // A widget with a parent is deleted by that parent, so the class has no destructor for it.
    RecordingFxt(QWidget* parent, std::vector<std::string>* calls) : view_(new QWidget(parent)), calls_(calls) {}
    QWidget* widget() override { return view_; }
    void InitWithGGInfos(const QVariantList&) override { calls_->push_back("InitWithGGInfos"); }
    void ProcessTimer(bool) override {}
    void SetFxtMode(int) override {}
    void SwitchFxt(int period, int mulnum) override {
        calls_->push_back("SwitchFxt " + std::to_string(period) + " " + std::to_string(mulnum));
    }
    bool callfunc(const QVariantMap& msg) override {
        calls_->push_back("callfunc " + msg.value("MSGTYPE").toString().toStdString());
        return true;
    }
    void changeScheme() override {}
    void HideFtflag(bool) override {}
    void setVcdelegate(KivVCProtocol*) override {}
    void setFrame(const QRect& frame) override { view_->setGeometry(frame); }

private:
    QWidget* view_;
    std::vector<std::string>* calls_;
};

class ZstHostMarket : public coretest::MarketCoreTest {
protected:
    void SetUp() override {
        // The trading hours go into the home folder before the base class sets up, and the Hong
        // Kong test checks its sessions against them. Core() is used only after that set-up.
        coretest::CopyShipped(home, {"syscfg/timecfg.ini"});
        MarketCoreTest::SetUp();
        panels = std::make_unique<KivCorePanelCore>(Core());
        SetFxtHostFactory([this](const QRect&, PanelCore*, QWidget* parent, bool) {
            return std::make_unique<RecordingFxt>(parent, &fxtCalls);
        });
    }
    void TearDown() override {
        // The factory captures this fixture, so it is cleared before the fixture goes. A page made
        // later would otherwise call into a dead object.
        SetFxtHostFactory({});
        MarketCoreTest::TearDown();
    }

    // The cast is to a reference, so a chart of another class throws std::bad_cast instead of
    // giving a null pointer.
    static kiv::charts::ZstModel& modelOf(KivZstView* host) {
        return dynamic_cast<EKivZstViewChart&>(host->chart()).view()->model();
    }
    static QVariantList secu(const market::Security& s) {
        return {QVariantMap{{"ZQCODE", QString::fromStdString(s.m_strCode)},
                            {"ZQSETCODE", s.m_nSetcode},
                            {"ZQNAME", QString::fromStdString(s.m_strName)}}};
    }
    // With withSplit, a security needs an event up to today whose bonus and transfer sum to more
    // than 0. If none fits, the test is marked as failed but goes on with the first security of
    // the universe, as a reference has to be returned.
    const market::Security& first(market::Kind kind, int setcode, bool withSplit = false) {
        const int today = rig->Answers().Now().m_nDate;
        for (const market::Security& s : rig->Universe().All()) {
            if (s.m_kind != kind || s.m_nSetcode != setcode) continue;
            if (!withSplit) return s;
            for (const market::CapitalEvent& e : s.m_events)
                if (e.m_nDate <= today && e.m_fBonus + e.m_fTransfer > 0) return s;
        }
        ADD_FAILURE() << "no such security";
        return rig->Universe().All().front();
    }

    std::unique_ptr<KivCorePanelCore> panels;
    std::vector<std::string> fxtCalls;
};

}  // namespace

TEST_F(ZstHostMarket, AnalysisPageOfAShanghaiStock) {
    Core().GetCustomSetting()->setBJhjj_gnflag_vert(true);
    Core().GetCustomSetting()->setBJhjj_showflag(1);
    const market::Security& stock = rig.ShanghaiStock();
    const market::MarketTime now = rig->Answers().Now();
    const std::vector<market::MinuteBar> minutes = rig->Data().MinutesOf(stock, now.m_nDate, now);
    ASSERT_FALSE(minutes.empty());
    const market::Quote quote = rig->Data().QuoteAt(stock, now, 0);

    KivFxZstViewController page(nullptr, nullptr, std::nullopt, panels.get());
    page.m_btitleflag = true;
    page.view();
    page.m_backview()->setFrame(QRect(0, 0, 1200, 800));
    page.InitWithGGInfos(secu(stock));
    page.viewDidAppear();
    // The reference is kept through the switch to five days, so the test relies on the page
    // keeping the same model.
    kiv::charts::ZstModel& m = modelOf(page.m_ezst());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m.m_MinuteData.empty(); }, kWaitMs)) << "no minutes";
    // The auction came first and the minutes after it.
    ASSERT_FALSE(m.m_JhjjData.empty());
    EXPECT_EQ(m.m_JhjjData.front().Second, 9 * 3600 + 15 * 60);
    ASSERT_EQ(m.m_MinuteData.size(), minutes.size());
    EXPECT_EQ(m.m_MinuteData.front().minute, 570);
    EXPECT_FLOAT_EQ(m.m_MinuteData.back().now, minutes.back().m_fClose);
    ASSERT_TRUE(m.currInfo);
    EXPECT_NEAR(m.currInfo->closeP, quote.m_fPrevClose, 0.001);
    EXPECT_EQ(m.currInfo->gpcode, QString::fromStdString(stock.m_strCode));
    // The header's volume is the day's hands the quote host sent.
    EXPECT_FLOAT_EQ(m.currInfo->volume, static_cast<float>(static_cast<std::int32_t>(quote.m_dVolume)));
    // The title bar has the quote.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.m_titleview()->m_gghqlabel()->text().isEmpty(); }, kWaitMs));

    page.OnClick(1, 1);
    // The day's minutes are already in the model, so they can't signal the new answer. recentnum
    // can, as it turns positive with the five days.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.m_5zstans.recentnum > 0; }, kWaitMs)) << "no five days";
    EXPECT_TRUE(m.m_bduorzst);
    // The packed summary is copied and its fields put into plain ints, because gtest binds
    // references. ldate[4] is the latest day only when all five slots are filled.
    const kiv::charts::mp_5zst_ans head = m.m_5zstans;
    const int days = head.recentnum, perDay = head.jyminlen, oldest = head.ldate[0], latest = head.ldate[4];
    EXPECT_EQ(days, 5);
    EXPECT_EQ(perDay, 240);
    // The chart keeps the days oldest first.
    const std::vector<int> expected = rig->Data().MinuteDays(stock, now, 5);
    EXPECT_EQ(oldest, expected.front());
    EXPECT_EQ(latest, expected.back());
    // Today's minutes close the five days.
    ASSERT_FALSE(m.m_MinuteData.empty());
    // The minutes of the five days stand in one row, so the back is today's last minute and the
    // front the oldest day's first.
    EXPECT_FLOAT_EQ(m.m_MinuteData.back().now, minutes.back().m_fClose);
    // This name hides the fixture's first() for the rest of the test.
    const std::vector<market::MinuteBar> first = rig->Data().MinutesOf(stock, expected.front(), now);
    ASSERT_FALSE(first.empty());
    EXPECT_FLOAT_EQ(m.m_MinuteData.front().now, first.front().m_fClose);

    page.OnClick(1, 7);
    // The period is switched before the refresh is asked for, so SwitchFxt is the last note but
    // one.
    EXPECT_EQ(fxtCalls.back(), "callfunc REFHQ");
    EXPECT_EQ(fxtCalls[fxtCalls.size() - 2], "SwitchFxt 4 0");
    page.viewDidDisappear();
}

TEST_F(ZstHostMarket, TimeSharePageOfAHongKongStock) {
    const market::Security& stock = first(market::Kind::kStock, market::kHK);
    const market::MarketTime now = rig->Answers().Now();
    const std::vector<market::MinuteBar> minutes = rig->Data().MinutesOf(stock, now.m_nDate, now);
    ASSERT_FALSE(minutes.empty());
    KivZstViewController page(nullptr, nullptr, std::nullopt, panels.get());
    page.view()->resize(1000, 500);
    page.InitWithGGInfos(secu(stock));
    kiv::charts::ZstModel& m = modelOf(page.m_ezst());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m.m_MinuteData.empty(); }, kWaitMs)) << "no minutes";
    ASSERT_EQ(m.m_MinuteData.size(), minutes.size());
    // Labelled by their start, as sent.
    EXPECT_EQ(m.m_MinuteData.front().minute, minutes.front().m_nMinute);
    EXPECT_EQ(m.m_MinuteData.front().lead, 0);
    EXPECT_EQ(page.m_ezst()->m_strbreedlb(), QStringLiteral("BREED_HK"));
    // The sessions of the home folder's trading hours.
    QStringList sessions;
    // The call returns the number of sessions and fills the list with minutes of the day as text:
    // 570 is 09:30.
    EXPECT_EQ(page.m_ezst()->getValidTimeWithMarketID(31, sessions, QString::fromStdString(stock.m_strCode)), 2);
    EXPECT_EQ(sessions.first(), QStringLiteral("570"));

    // A click shows the crosshair with this page's data box on the minute.
    kiv::charts::EKivZstView* chart = dynamic_cast<EKivZstViewChart&>(page.m_ezst()->chart()).view();
    page.view()->show();
    // The crosshair may come only some time after show(), so the click has to wait for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return chart->zstCross() != nullptr; }, kWaitMs));
    const kiv::charts::FxtRect price = m.GetZbRect(0);
    // The x is the left blank plus 30 steps of m_pos, which is the minute with index 30, and the y
    // is the middle of the price pane. toPoint rounds to whole pixels, so the hit can be half a
    // pixel off.
    QTest::mouseClick(chart, Qt::LeftButton, {},
                      QPointF(m.m_nleftblank + 30 * m.m_pos, price.y + price.height / 2).toPoint());
    auto* box = dynamic_cast<kiv::screens::DataDetailComponent*>(chart->detailBox());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    ASSERT_TRUE(box->minuteInfo());
    EXPECT_EQ(box->minuteInfo()->minute, m.m_MinuteData[30].minute);
    EXPECT_EQ(box->titleArray().first(), QStringLiteral("时间"));
    page.view()->hide();

    // A pane's indicator button opens the indicator chooser in the shared
    // window; the chooser is made then.
    EXPECT_EQ(page.m_ezst()->m_selfxtzbview(), nullptr);
    page.m_ezst()->OnSelZbFromZst(page.m_ezst()->chart().zbIndex());
    ASSERT_NE(page.m_ezst()->m_selfxtzbview(), nullptr);
    KivWindowController* window = KivWindowController::sharedInstance();
    EXPECT_EQ(window->contentView(), page.m_ezst()->m_selfxtzbview()->widget());
    EXPECT_EQ(window->myWindow()->windowTitle(), QStringLiteral("选择指标"));
    // The window is shared by the whole process. Left open, it would outlast the page whose
    // chooser it shows.
    window->CloseWindow();
}

TEST_F(ZstHostMarket, ExRightsListOfASecurityWithASplit) {
    const market::Security& stock = first(market::Kind::kStock, 1, true);
    const int today = rig->Answers().Now().m_nDate;
    std::vector<market::CapitalEvent> events;
    // Events dated after today are left out, as the list is expected to show only those that have
    // happened.
    for (const market::CapitalEvent& e : stock.m_events)
        if (e.m_nDate <= today) events.push_back(e);
    ASSERT_FALSE(events.empty());
    // The forward-adjusted daily closes over the unadjusted ones, by date.
    const market::MarketTime now = rig->Answers().Now();
    int total = 0;
    const auto plain = rig->Data().KLines(stock, now, market::kDay, 1, market::kAdjustNone, 0, 30000, &total);
    const auto adjusted = rig->Data().KLines(stock, now, market::kDay, 1, market::kAdjustForward, 0, 30000, &total);
    // The closes are paired by index below, so both series must have the same length.
    ASSERT_EQ(plain.size(), adjusted.size());
    // Adjusted close over plain close, by date. If the plain close falls from 20 to 10 over an
    // event while the adjusted one stays at 10, the ratio goes from 0.5 to 1, and that step marks
    // the event.
    std::map<int, double> ratio;
    for (std::size_t i = 0; i < plain.size(); ++i)
        ratio[plain[i].m_nDate] = static_cast<double>(adjusted[i].m_fClose) / plain[i].m_fClose;
    EKivCqcxView list(QRect(0, 0, 320, 200), 0, panels.get());
    // Date, code and market are set before OnViewWillAppear, after which the test waits for
    // m_bqueryflag to report the answer.
    list.setCurDate(events.front().m_nDate);
    list.setM_zqdm(QString::fromStdString(stock.m_strCode));
    list.setM_nsetcode(stock.m_nSetcode);
    list.OnViewWillAppear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.m_bqueryflag(); }, kWaitMs)) << "no answer";
    ASSERT_EQ(list.m_cqcxarr().size(), events.size());
    ASSERT_EQ(list.numberOfRowsInTableView(), static_cast<int>(events.size()) + 1);
    for (std::size_t i = 0; i < events.size(); ++i) {
        // With three events, the first is read from row 2 and the last from row 0.
        const market::CapitalEvent& e = events[i];
        // The latest on top.
        const KivCqcxViewCell* cell = list.cellOfRow(static_cast<int>(events.size() - 1 - i));
        EXPECT_EQ(cell->label(0)->text(), QString::number(e.m_nDate));
        // Bonus and transfer share one column. The expected text also goes through CqcxValueText,
        // so rounding and blanked zeros match.
        EXPECT_EQ(cell->label(1)->text(), CqcxValueText(e.m_fBonus + e.m_fTransfer));
        EXPECT_EQ(cell->label(2)->text(), CqcxValueText(e.m_fCash));
        // The adjusted K-lines step at the same dates.
        const auto at = ratio.find(e.m_nDate);
        // The event's date needs a K-line of its own and one before it: the step is measured
        // against the previous day, and std::prev of begin() is undefined.
        ASSERT_NE(at, ratio.end()) << e.m_nDate;
        ASSERT_NE(at, ratio.begin()) << e.m_nDate;
        EXPECT_GT(std::abs(std::prev(at)->second - at->second), 1e-4) << e.m_nDate;
    }
    list.OnViewWillDisappear();

    // A security without events: an empty answer, no rows.
    const market::Security* noEvents = nullptr;
    // There is no break, so the last index without events is the one used.
    for (const market::Security& s : rig->Universe().All())
        if (s.m_kind == market::Kind::kIndex && s.m_events.empty()) noEvents = &s;
    ASSERT_TRUE(noEvents);
    EKivCqcxView none(QRect(0, 0, 320, 200), 0, panels.get());
    none.setM_zqdm(QString::fromStdString(noEvents->m_strCode));
    none.setM_nsetcode(noEvents->m_nSetcode);
    none.OnViewWillAppear();
    // The flag turns true for an empty answer too, which tells it from a query still waiting.
    ASSERT_TRUE(QTest::qWaitFor([&] { return none.m_bqueryflag(); }, kWaitMs)) << "no answer";
    EXPECT_TRUE(none.m_cqcxarr().empty());
}
