// The K-line host with the program's windows: a pane's indicator button
// opens the real chooser and its pick changes the pane; a history request
// from the crosshair opens the history time-share host on that day and
// moving the cursor follows; an ex-rights mark's click opens the ex-rights
// list on the mark's date.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include <QTest>

#include "ZstHostFixture.h"
#include "charts/indicators/EKivSelFxtZb.h"
#include "charts/indicators/KivSelFxtZbViewCell.h"
#include "charts/kline/HostFixture.h"
#include "charts/timeshare/EKivZstView.h"
#include "quote/panels/side/bytes.h"
#include "quote/screens/CqcxCodec.h"
#include "quote/screens/EKivCqcxView.h"
#include "quote/screens/FxtHostWindows.h"
#include "quote/screens/KivZstView.h"
#include "quote/screens/ZstHostCodec.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/NSLabel.h"

using namespace kiv::charts;
using namespace kiv::screens;

namespace {

const KivRgba kFxtHostWindowsRow = KivRgba::fromRgb255(200, 200, 200);
const KivRgba kFxtHostWindowsHighlight = KivRgba::fromRgb255(255, 200, 0);

class RecordingWindow : public FxtPanelWindow {
public:
    void SetWindowFrame(const QRect& f) override { frame = f; }
    void SetWindowTitle(const QString& t) override { title = t; }
    void setM_delegate(KivWndDelegate* d) override { delegate = d; }
    void RunFeModal(QWidget* v) override { content = v; }
    void RunFeModal_NoCenter(QWidget* v) override { content = v; }
    void CloseWindow() override {
        ++closes;
        content = nullptr;
        if (KivWndDelegate* d = std::exchange(delegate, nullptr)) d->OnCloseWindowController();
    }
    QRect frame;
    QString title;
    KivWndDelegate* delegate = nullptr;
    QWidget* content = nullptr;
    int closes = 0;
};

// The panels' core with the host's formula engine, so that the chooser and
// the chart number the formulas alike.
class WindowsCore : public zsttest::HostCore {
public:
    explicit WindowsCore(CMainCalcInterface& calc) : calc_(calc) {}
    CMainCalcInterface* GetTCalc() override { return &calc_; }

private:
    CMainCalcInterface& calc_;
};

// The K-line item page's host (vertical layout) over a recording core, with
// the program's windows in a recording panel window; its requests for the
// history view and the ex-rights list are logged.
struct Page {
    Page() : panels(hostCore.calc) {
        panels.colours.setGGCQCZ_TxtColor(kFxtHostWindowsRow);
        panels.colours.setGGCQCZ_TxtColor2(kFxtHostWindowsHighlight);
        kiv::charts::FxtHostFactory factory = FxtHostWindows(&panels, log.sender());
        factory.window = [this]() -> FxtPanelWindow& { return window; };
        host = std::make_unique<KivFxtView>(QRect(0, 0, 900, 600), &hostCore, factory);
        host->SetFxtMode(1);
        host->resize(900, 600);
        host->InitWithGGInfos({QVariantMap{{QStringLiteral("ZQSETCODE"), 1},
                                           {QStringLiteral("ZQCODE"), QStringLiteral("600000")},
                                           {QStringLiteral("ZQNAME"), QStringLiteral("浦发银行")}}});
    }
    // The host's request answered with n daily bars from 20240301; the bar
    // at cqcx is an ex-rights day (its settle negative).
    void answerBars(int n, int cqcx = -1) {
        QByteArray bars = kivtest::DailyAnswer(n, 20240301);
        if (cqcx >= 0) {
            const float settle = -1;
            std::memcpy(bars.data() + 33 + 36 * cqcx + 32, &settle, 4);
        }
        ASSERT_TRUE(hostCore.relay(hostCore.sent.back(), bars));
        EKivFxtView& c = *host->chart();
        c.display();
        c.grab();
    }
    EKivFxtView& chart() { return *host->chart(); }
    // The centre of a bar's slot in the price pane.
    QPointF barCentre(int bar) {
        const FxtModel& m = chart().model();
        return {chart().drawView().slotX(bar - m.m_LeftNum, m.kLineRect.x), m.kLineRect.y + m.kLineRect.height / 2};
    }

    kivtest::FakeHostCore hostCore;
    WindowsCore panels;
    paneltest::RequestLog log;
    RecordingWindow window;
    std::unique_ptr<KivFxtView> host;
};

}  // namespace

TEST(KlineHostWindows, PaneButtonOpensTheChooserAndAPickChangesThePane) {
    Page p;
    p.answerBars(40);
    const std::optional<int> kdj = p.chart().model().calcEngine()->find(QStringLiteral("KDJ"));
    ASSERT_TRUE(kdj);
    ASSERT_NE(p.chart().model().m_nbotzbindex, *kdj);
    // The bottom pane's indicator button of the vertical layout.
    p.chart().input().OnSelZb();
    auto* chooser = dynamic_cast<EKivSelFxtZb*>(p.window.content);
    ASSERT_TRUE(chooser);
    EXPECT_EQ(p.window.title, QStringLiteral("选择指标"));
    EXPECT_EQ(p.window.frame, QRect(0, 0, 1024, 622));
    EXPECT_EQ(chooser->m_strbreedlb(), QStringLiteral("BREED_SZSH"));
    // A click on "KDJ" in the table picks it: the window closes and the
    // pane shows it.
    const SelFxtZbModel& m = chooser->model();
    int row = -1, slot = -1;
    for (int r = 0; r < m.numberOfRows() && row < 0; ++r)
        for (std::size_t i = 0; i < m.row(r).cells.size(); ++i)
            if (!m.row(r).header && m.row(r).cells[i].name == QStringLiteral("KDJ")) {
                row = r;
                slot = static_cast<int>(i);
                break;
            }
    ASSERT_GE(row, 0);
    chooser->singleClick(row, chooser->viewForRow(row)->frames.name[static_cast<std::size_t>(slot)].center());
    EXPECT_EQ(p.window.closes, 1);
    EXPECT_EQ(p.chart().model().m_nbotzbindex, *kdj);
    // The chooser is kept for the next pane.
    p.chart().input().OnSelMainZb();
    EXPECT_EQ(p.window.content, chooser);
}

TEST(KlineHostWindows, HistoryRequestOpensTheHistoryTimeShareOfThatDay) {
    Page p;
    p.answerBars(20);
    const std::size_t before = p.log.requests.size();
    // A click opens the crosshair on the bar of 20240315, then its history
    // link is followed.
    const QPointF at = p.barCentre(14);
    p.chart().input().mouseDown({at.x(), at.y()}, 1);
    p.chart().input().mouseUp({at.x(), at.y()}, 1);
    ASSERT_EQ(p.chart().input().cross.nhisdate, 20240315);
    p.chart().input().OnHisZst();
    auto* zst = dynamic_cast<KivZstView*>(p.window.content);
    ASSERT_TRUE(zst);
    EXPECT_TRUE(p.host->m_bhiszstflag());
    EXPECT_EQ(p.window.title, QStringLiteral("浦发银行 600000   历史走势图(2024年3月15日)"));
    EXPECT_TRUE(zst->chart().flag(ZstHostChart::Flag::bhisflag));
    ASSERT_GT(p.log.requests.size(), before);
    EXPECT_EQ(p.log.requests.back().data, BuildZstRequest(1, QStringLiteral("600000"), 20240315));
    // The cursor moves on a bar: the open window follows it.
    const QPointF next = p.barCentre(16);
    p.chart().input().mouseMoved({next.x(), next.y()});
    EXPECT_EQ(p.window.title, QStringLiteral("浦发银行 600000   历史走势图(2024年3月17日)"));
    EXPECT_EQ(p.log.requests.back().data, BuildZstRequest(1, QStringLiteral("600000"), 20240317));
    // Closing the window closes the history and the crosshair.
    p.window.CloseWindow();
    EXPECT_FALSE(p.host->m_bhiszstflag());
    EXPECT_FALSE(p.chart().input().cross.showFlag);
}

TEST(KlineHostWindows, ExRightsMarkOpensTheListAtItsDate) {
    Page p;
    p.hostCore.custom.setBfxt_cqcx(1);
    p.answerBars(20, 9);
    const std::vector<FxtMark>& marks = p.chart().drawView().marks();
    const auto image =
        std::find_if(marks.begin(), marks.end(), [](const FxtMark& mk) { return mk.kind == FxtMark::kCqcxImage; });
    ASSERT_NE(image, marks.end());
    EXPECT_EQ(image->tag, 20240310);
    QTest::mouseClick(p.host->chart(), Qt::LeftButton, {}, image->rect.center().toPoint());
    auto* list = dynamic_cast<EKivCqcxView*>(p.window.content);
    ASSERT_TRUE(list);
    EXPECT_EQ(p.window.title, QStringLiteral("浦发银行  600000 除权除息"));
    EXPECT_EQ(list->m_zqdm(), QStringLiteral("600000"));
    EXPECT_EQ(list->m_nsetcode(), 1);
    ASSERT_FALSE(p.log.requests.empty());
    EXPECT_EQ(p.log.requests.back().data, BuildCqcxRequest(1, QStringLiteral("600000")));
    // The answer's row of the mark's date is the highlighted one.
    const auto record = [](int date) {
        return paneltest::Bytes().i32(date).u8(1).f32(1.5f).f32(0).f32(0).f32(0).zeros(8).get();
    };
    p.log.answer({{"ERR_CODE", 0},
                  {"KEY_DATA", paneltest::Bytes().i16(1).text("600000", 36).i32(2).zeros(8).get() + record(20240310) +
                                   record(20230601)}});
    ASSERT_EQ(list->numberOfRowsInTableView(), 3);
    EXPECT_EQ(list->cellOfRow(1)->label(0)->text(), QStringLiteral("20240310"));
    EXPECT_EQ(list->cellOfRow(1)->label(0)->textColor1(), toQColor(kFxtHostWindowsHighlight));
    EXPECT_EQ(list->cellOfRow(0)->label(0)->textColor1(), toQColor(kFxtHostWindowsRow));
}
