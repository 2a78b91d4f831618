// The chart widget's translation of Qt's pointer events: clicks show,
// move and hide the crosshair with its data box, a history drag asks for
// one other day, double clicks maximise and restore a pane, and a click
// just inside the auction zone's edge does nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <QPaintEvent>
#include <QRegion>
#include <QScreen>
#include <QTest>

#include "charts/common/EKivCrossView.h"
#include "charts/timeshare/DataDetailComponent.h"
#include "charts/timeshare/EKivZstView.h"
#include "support/ui/TempHome.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/NSLabel.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/EKivGetData.h"
#include "ZstInputSupport.h"

namespace {

using namespace zsttest;
using kiv::charts::EKivZstView;

// A vertical chart of 120 minutes on screen (offscreen).
struct ShownView {
    explicit ShownView(bool auction = false) : data(EKivGetData::initWithScheme(QStringLiteral("white"))) {
        view = std::make_unique<EKivZstView>(viewArgs(), &data, nullptr, &engine, &shared);
        view->setDelegate(&owner);
        kiv::charts::ZstModel& m = view->model();
        CustomSetting& custom = *m.m_custom;
        custom.setNftnum_zst(3);
        custom.setB3zstfxtflag(1);
        custom.setM_blp_ftmax(1);
        custom.setBJhjj_gnflag_vert(auction ? 1 : 0);
        m.m_bkivvertmode = true;
        m.m_babjhjjzst = m.m_bshowabjhjj = auction;
        std::vector<float> prices;
        for (int i = 0; i < 120; ++i) prices.push_back(10 + 0.01f * static_cast<float>(i % 20));
        EKivSinHqInfo q = quote(QStringLiteral("600000"), 1, 10);
        view->showMinute(minutes(prices), &q);
        view->setFrame(QRect(0, 0, 800, 600));
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    QPoint inPrice(double x) const {
        const kiv::charts::FxtRect p = view->model().GetZbRect(0);
        return QPointF(x, p.y + p.height / 2).toPoint();
    }
    void move(QPoint to, Qt::MouseButtons buttons) {
        QMouseEvent e(QEvent::MouseMove, QPointF(to), view->mapToGlobal(QPointF(to)), Qt::NoButton, buttons,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &e);
    }
    bool shown() const { return view->zstCross() && view->zstCross()->showFlag; }

    kivtest::TempHome home;
    EKivGetData data;
    FakeEngine engine;
    kiv::charts::ZstSharedQuote shared;
    RecordingOwner owner;
    std::unique_ptr<EKivZstView> view;
};

TEST(ZstInputPointer, QtClicksShowMoveAndHideTheCrosshair) {
    ShownView c;
    const kiv::charts::ZstModel& m = c.view->model();
    ASSERT_GT(m.m_pos, 0);
    QTest::mouseClick(c.view.get(), Qt::LeftButton, {}, c.inPrice(m.m_nleftblank + 30 * m.m_pos));
    ASSERT_TRUE(c.shown());
    EXPECT_TRUE(c.view->hasMouseTracking());
    ASSERT_NE(c.view->detailComponent(), nullptr);
    EXPECT_TRUE(c.view->detailComponent()->isVisible());
    EXPECT_EQ(c.view->detailComponent()->values().value(0), QStringLiteral("10:00"));
    EXPECT_EQ(c.view->zstCross()->m_strtime, QStringLiteral("10:00"));
    c.move(c.inPrice(m.m_nleftblank + 50 * m.m_pos), Qt::NoButton);
    EXPECT_EQ(c.view->zstCross()->m_strtime, QStringLiteral("10:20"));
    EXPECT_FLOAT_EQ(c.view->zstCross()->xPos, c.view->input().cross.xPos);
    EXPECT_EQ(c.view->detailComponent()->values().value(0), QStringLiteral("10:20"));
    // Two clicks close together make a double click; wait them apart.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(c.view.get(), Qt::LeftButton, {}, c.inPrice(m.m_nleftblank + 50 * m.m_pos));
    EXPECT_FALSE(c.shown());
    EXPECT_FALSE(c.view->hasMouseTracking());
    EXPECT_FALSE(c.view->detailComponent()->isVisible());
}

// The chart takes the keyboard focus when clicked; Left and Right then step
// the crosshair a minute, Escape hides it, and other keys go on.
TEST(ZstInputPointer, ArrowKeysStepTheCrosshairOfTheFocusedChart) {
    ShownView c;
    const kiv::charts::ZstModel& m = c.view->model();
    c.view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(c.view.get()));
    QTest::mouseClick(c.view.get(), Qt::LeftButton, {}, c.inPrice(m.m_nleftblank + 30 * m.m_pos));
    ASSERT_TRUE(c.shown());
    ASSERT_EQ(QApplication::focusWidget(), c.view.get());
    const struct {
        Qt::Key key;
        const char* time;  // nullptr: the crosshair is hidden
    } steps[] = {
        {Qt::Key_Left, "09:59"},  {Qt::Key_Right, "10:00"}, {Qt::Key_Right, "10:01"}, {Qt::Key_Escape, nullptr},
        {Qt::Key_Right, "11:29"}, {Qt::Key_Right, "11:29"}, {Qt::Key_Left, "11:28"},  {Qt::Key_Escape, nullptr},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.time ? s.time : "hidden");
        QTest::keyClick(static_cast<QWidget*>(nullptr), s.key);
        ASSERT_EQ(c.shown(), s.time != nullptr);
        if (s.time) {
            EXPECT_EQ(c.view->zstCross()->m_strtime, QString::fromLatin1(s.time));
            EXPECT_EQ(c.view->detailComponent()->values().value(0), QString::fromLatin1(s.time));
        }
    }
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(c.view.get(), &letter);
    EXPECT_FALSE(letter.isAccepted());
}

TEST(ZstInputPointer, QtHistoryDragSendsOneDirection) {
    ShownView c;
    kiv::charts::ZstModel& m = c.view->model();
    m.m_bhisflag = true;
    m.perSecWidth = 40;
    c.owner.answered.insert(ZstOptional::dealTheDirection);
    const QPoint from = c.inPrice(200);
    QTest::mousePress(c.view.get(), Qt::LeftButton, {}, from);
    for (int dx = 10; dx <= 60; dx += 10) c.move(from + QPoint(dx, 0), Qt::LeftButton);
    c.move(from + QPoint(140, 0), Qt::LeftButton);
    QTest::mouseRelease(c.view.get(), Qt::LeftButton, {}, from + QPoint(140, 0));
    EXPECT_EQ(c.owner.calls, QStringList{QStringLiteral("dealTheDirection 1")});
    // Nothing more until the host has answered with the other day.
    QTest::mousePress(c.view.get(), Qt::LeftButton, {}, from);
    c.move(from + QPoint(-80, 0), Qt::LeftButton);
    QTest::mouseRelease(c.view.get(), Qt::LeftButton, {}, from + QPoint(-80, 0));
    EXPECT_EQ(c.owner.calls.size(), 1);
    EXPECT_FALSE(c.shown());
}

TEST(ZstInputPointer, QtDoubleClicksOnTheBottomPaneMaximiseAndRestoreIt) {
    ShownView c;
    kiv::charts::ZstModel& m = c.view->model();
    const kiv::charts::FxtRect bottom = m.GetZbRect(2);
    ASSERT_GT(bottom.height, 1);
    QTest::mouseDClick(c.view.get(), Qt::LeftButton, {},
                       QPointF(bottom.x + 40, bottom.y + bottom.height / 2).toPoint());
    EXPECT_EQ(m.m_bftmaxflag, 1);
    EXPECT_EQ(m.m_nftmaxindex, 2);
    const kiv::charts::FxtRect big = m.GetZbRect(2);
    EXPECT_GT(big.height, bottom.height);
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseDClick(c.view.get(), Qt::LeftButton, {}, QPointF(big.x + 40, big.y + big.height / 2).toPoint());
    EXPECT_EQ(m.m_bftmaxflag, 0);
    EXPECT_NEAR(m.GetZbRect(2).height, bottom.height, 1e-3);
    EXPECT_FALSE(c.shown());
}

TEST(ZstInputPointer, QtClickJustInsideTheAuctionEdgeDoesNothing) {
    ShownView c(true);
    const kiv::charts::ZstModel& m = c.view->model();
    ASSERT_TRUE(m.IsJhjjFlag());
    // Pointer positions are whole points: the last one at most a point past
    // the edge, and the next.
    const double inside = std::floor(m.m_nleftblank + m.m_fbaserate * m.mySecWidth + 1);
    QTest::mouseClick(c.view.get(), Qt::LeftButton, {}, c.inPrice(inside));
    EXPECT_FALSE(c.shown());
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(c.view.get(), Qt::LeftButton, {}, c.inPrice(inside + 1));
    EXPECT_TRUE(c.shown());
}

// Every widget painted and the region it painted.
struct PaintLog : QObject {
    std::vector<std::pair<QWidget*, QRegion>> paints;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && o->isWidgetType()) {
            paints.emplace_back(static_cast<QWidget*>(o), static_cast<QPaintEvent*>(e)->region());
        }
        return false;
    }
};

int area(const QRegion& region) {
    int sum = 0;
    for (const QRect& r : region) sum += r.width() * r.height();
    return sum;
}

// A move repaints the strips the crosshair lines leave and enter, the data
// box's old and new place and the captions it rewrote; a label it did not
// change repaints only where one of those lies over it.
TEST(ZstInputPointer, AMoveRepaintsTheLinesTheBoxAndTheChangedLabelsOnly) {
    ShownView c;
    const kiv::charts::ZstModel& m = c.view->model();
    QTest::mouseClick(c.view.get(), Qt::LeftButton, {}, c.inPrice(m.m_nleftblank + 30 * m.m_pos));
    ASSERT_TRUE(c.shown());
    QCoreApplication::processEvents();
    const EKivCrossView& cross = *c.view->zstCross();
    const auto shown = [&] {
        QRegion r = cross.lineRegion().translated(cross.pos());
        return r + QRect(c.view->detailComponent()->mapTo(c.view.get(), QPoint()), c.view->detailComponent()->size());
    };
    std::map<const NSLabel*, std::pair<QString, QRect>> before;
    for (const NSLabel* l : c.view->findChildren<NSLabel*>(Qt::FindDirectChildrenOnly)) {
        before[l] = {l->text(), l->geometry()};
    }
    const QRegion was = shown();
    PaintLog log;
    qApp->installEventFilter(&log);
    // A minute of another price.
    c.move(c.inPrice(m.m_nleftblank + 45 * m.m_pos), Qt::NoButton);
    QCoreApplication::processEvents();
    qApp->removeEventFilter(&log);
    QRegion changed = was + shown();
    int rewritten = 0;
    for (const auto& [label, old] : before) {
        if (old.first == label->text() && old.second == label->geometry()) continue;
        changed += old.second;
        changed += label->geometry();
        ++rewritten;
    }
    ASSERT_GT(rewritten, 0) << "the captions show the new minute";
    QRegion viewPainted;
    int labelsPainted = 0;
    for (const auto& [widget, region] : log.paints) {
        if (widget == c.view.get()) viewPainted += region;
        const auto it = before.find(qobject_cast<NSLabel*>(widget));
        if (it == before.end()) continue;
        ++labelsPainted;
        EXPECT_TRUE(changed.intersects(widget->geometry()))
            << "'" << it->second.first.toStdString() << "' repainted with nothing changed over it";
    }
    // The one label the lines and boxes meet, the axis value at the
    // pointer's height, is hidden under the price box: no label repaints.
    EXPECT_EQ(labelsPainted, 0);
    EXPECT_GT(area(viewPainted), 0);
    EXPECT_LT(area(viewPainted), c.view->width() * c.view->height() / 3);
}

}  // namespace

namespace {

// What the window shows now (its backing store).
QImage onScreen(QWidget& view) {
    QCoreApplication::processEvents();
    return view.screen()->grabWindow(view.winId()).toImage();
}

// A run of moves repaints only strips, the labels it rewrote and the data
// box's changed values; what the window then shows is the chart drawn
// afresh: no line left behind where it moved from, no caption or value of
// an earlier minute.
TEST(ZstInputPointer, AfterMovesTheWindowShowsTheChartDrawnAfresh) {
    ShownView c;
    kiv::charts::ZstModel& m = c.view->model();
    // Two lower panes whose two lines, drawn in a colour of their own,
    // change from minute to minute: their captions change at every move.
    std::vector<zb_Unit> values(m.m_MinuteData.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        for (int line = 1; line <= 2; ++line) values[i].SetFloatValue(line, static_cast<float>(i * line) / 100);
    }
    m.m_ZbData = m.m_ZbDataf3 = values;
    for (int formula : {m.m_nbotzbindex, m.m_nf3zbindex}) {
        tag_INDEXINFO* record = c.engine.GetFormula(formula);
        ASSERT_NE(record, nullptr);
        for (int line = 0; line < 2; ++line) {
            std::snprintf(record->aLine[line].acLineName, sizeof record->aLine[line].acLineName, "L%d", line + 1);
            record->aLine[line].nColor = 0xc00000;
            record->aLine[line].nLineWidth = 1;
        }
    }
    // The data box's texts in colours that show on its background.
    tagEKIVCLRCFG cfg = c.data.colorcfg();
    cfg.HQ_BACKCOLOR = {250, 250, 245, 1};
    cfg.HQ_AXISCOLOR = {180, 40, 40, 1};
    cfg.HQ_TIMECOLOR = {60, 60, 60, 1};
    cfg.HQ_KPCOLOR = {230, 40, 40, 1};
    cfg.HQ_KNCOLOR = {20, 160, 60, 1};
    cfg.HQ_LEVELCOLOR = {90, 90, 90, 1};
    c.data.setColorcfg(cfg);
    const auto at = [&](double minute, double dy) {
        return c.inPrice(m.m_nleftblank + minute * m.m_pos) + QPoint(0, static_cast<int>(dy));
    };
    QTest::mouseClick(c.view.get(), Qt::LeftButton, {}, at(30, 0));
    ASSERT_TRUE(c.shown());
    const QImage before = onScreen(*c.view);
    ASSERT_FALSE(before.isNull());
    // Sideways a minute and many, up and down across the price pane, and
    // last a minute on with the data box where it stands.
    for (const auto& [minute, dy] : std::vector<std::pair<double, double>>{
             {31, 0}, {32, 0}, {60, 0}, {61, -20}, {61, 25}, {15, 25}, {90, -10}, {91, -10}}) {
        c.move(at(minute, dy), Qt::NoButton);
        QCoreApplication::processEvents();
    }
    const NSLabel* caption = nullptr;
    for (const NSLabel* l : c.view->findChildren<NSLabel*>(Qt::FindDirectChildrenOnly)) {
        if (l->text() == QStringLiteral("L1 0.91")) caption = l;
    }
    ASSERT_NE(caption, nullptr) << "the bottom pane's caption shows minute 91";
    const QImage moved = onScreen(*c.view);
    EXPECT_FALSE(moved.copy(caption->geometry()) == before.copy(caption->geometry())) << "the caption shows its text";
    const QRect box(c.view->detailComponent()->mapTo(c.view.get(), QPoint()), c.view->detailComponent()->size());
    EXPECT_FALSE(moved.copy(box) == before.copy(box)) << "the data box shows the minute";
    // Drawn afresh, every widget whole (a repaint would keep the opaque
    // data box as it stands).
    const QImage afresh = c.view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(moved.convertToFormat(QImage::Format_RGB32) == afresh)
        << "what the moves left differs from the chart drawn afresh";
}

// A skin change gives the indicator captions on screen the new skin's line
// colours (the captions are not rewritten by a scheme change otherwise).
TEST(ZstInputPointer, ASkinChangeRecoloursTheIndicatorCaptions) {
    ShownView c;
    const auto captionsOf = [&] {
        std::vector<std::pair<const kiv::charts::ZstLabel*, NSLabel*>> out;
        for (int pane = 0; pane < 6; ++pane)
            for (int k = 1; k < kiv::charts::ZstLabels::kCaptionsPerRow; ++k) {
                const kiv::charts::ZstLabel* record = c.view->layout().labels().caption(pane, k);
                if (record && !record->text.isEmpty()) out.emplace_back(record, c.view->labelWidget(record));
            }
        return out;
    };
    tag_INDEXINFO* macd = c.engine.GetFormula(c.view->model().m_nbotzbindex);
    ASSERT_NE(macd, nullptr);
    std::strcpy(macd->aLine[0].acLineName, "DIF");
    std::strcpy(macd->aLine[1].acLineName, "DEA");
    c.view->calIt();
    ASSERT_FALSE(captionsOf().empty());
    tagEKIVCLRCFG cfg = c.data.colorcfg();
    for (auto& colour : cfg.HQ_ZBCOLOR) colour = {200, 10, 10, 1};
    c.data.setColorcfg(cfg);
    c.view->ReinitWithBackColor();
    const QColor skin = toQColor(EKivGetData::GetNSColor(cfg.HQ_ZBCOLOR[0]));
    for (const auto& [record, widget] : captionsOf()) {
        SCOPED_TRACE(record->name.toStdString());
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->textColor1(), skin);
    }
}

}  // namespace
