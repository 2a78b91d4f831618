// What a pointer move over the shown K-line chart repaints: the pointer
// reaches the chart through the crosshair laid over it, the move repaints
// the crosshair's old and new lines, its boxes, the captions that changed
// and the detail box, and the window then shows what a fresh paint of the
// whole chart shows.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QPaintEvent>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "charts/common/EKivCrossView.h"
#include "charts/kline/DataFxtDetailComponent.h"
#include "charts/kline/EKivFxtView.h"
#include "formula/main_calc_interface.h"
#include "ui/common/KIVCoreSDKDelegateios.h"
#include "ui/common/widgets/NSLabel.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/EKivGetData.h"

namespace {

using kiv::charts::FxtModel;

// The settings and the system formulas, so the panes have captions.
class Core : public KIVCoreSDKDelegateios {
public:
    Core() { calc.LoadUserFormulas(folder.filePath(QStringLiteral("PriGS.dat")).toLocal8Bit().constData()); }
    CustomSetting* GetCustomSetting() override { return &custom; }
    CMainCalcInterface* GetTCalc() override { return &calc; }

    QTemporaryDir folder;
    CMainCalcInterface calc;
    CustomSetting custom;
};

std::vector<Analyse_Unit> wavyBars(int count) {
    std::vector<Analyse_Unit> bars(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Analyse_Unit& b = bars[static_cast<std::size_t>(i)];
        b.date = 20240101 + i;
        b.closep = static_cast<float>(20 + 3 * std::sin(i / 17.0) + 0.5 * std::cos(i / 3.0));
        b.openp = b.closep - 0.1f;
        b.highp = b.closep + 0.3f;
        b.lowp = b.openp - 0.3f;
        b.volumn = static_cast<float>(1e6 + 3e5 * std::sin(i / 7.0));
        b.amount = b.volumn * b.closep;
    }
    return bars;
}

// Every paint of the chart or a view inside it, in the chart's pixels.
class PaintLog : public QObject {
public:
    explicit PaintLog(QWidget* chart) : chart_(chart) { qApp->installEventFilter(this); }
    ~PaintLog() override { qApp->removeEventFilter(this); }
    QRegion painted;
    int paints = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Paint || !o->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(o);
        if (w != chart_ && !chart_->isAncestorOf(w)) return false;
        painted += static_cast<QPaintEvent*>(e)->region().translated(w->mapTo(chart_, QPoint(0, 0)));
        ++paints;
        return false;
    }

private:
    QWidget* chart_;
};

// The vertical chart of six panes with captions, shown and active, its
// crosshair open over the main pane.
struct TrackedChart {
    TrackedChart() : data(EKivGetData::initWithScheme(QStringLiteral("white"))) {
        core.custom.setNftnum_fxt(5);
        const QRect frame(0, 0, 900, 540);
        view = std::make_unique<EKivFxtView>(frame, 13, 12, 30, 12, 12, true, &data, false, &core,
                                             QStringLiteral("600000"), 1, false, false);
        FxtModel& m = view->model();
        m.m_bdynaMode = true;
        m.m_bzsmode = true;
        m.m_bkivvertmode = true;
        view->setFrame(frame);
        const char* names[] = {"MA", "VOL", "MACD", "KDJ", "RSI", "BOLL"};
        for (int pane = 0; pane < 6; ++pane) m.SetInitZb(QString::fromLatin1(names[pane]), pane);
        EKivSinHqInfo q;
        q.setcode = 1;
        q.gpcode = QStringLiteral("600000");
        q.gpname = QStringLiteral("浦发银行");
        q.nowP = 20;
        view->showAnalyse(wavyBars(300), q);
        m.m_DrawNum = 150;
        m.m_LeftNum = 150;
        m.calData();
        m.calIt();
        view->display();
        view->GenFxtCross();
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
        const QPointF open = at(40);
        view->input().mouseDown({open.x(), open.y()}, 1);
        view->input().mouseUp({open.x(), open.y()}, 1);
        EXPECT_TRUE(view->input().cross.showFlag);
        settle();
    }

    // The middle of slot `slot`'s column, half way down the main pane,
    // moved right by `dx` pixels.
    QPointF at(int slot, double dx = 0) const {
        const FxtModel& m = view->model();
        return {m.kLineRect.x + (slot + 0.5) * m.dPer + dx, m.kLineRect.y + m.kLineRect.height * 0.5};
    }
    int barAt(int slot) const { return view->model().m_LeftNum + slot; }

    // A pointer move as the platform delivers it: to the window, which
    // hands it to the view under the pointer.
    void moveTo(QPointF p) { QTest::mouseMove(view->windowHandle(), p.toPoint()); }

    // Brings the crosshair to rest at `slot` from the slot before it. The
    // first moves make the captions' views, which come above the crosshair
    // and have it raised again.
    void restAt(int slot) {
        moveTo(at(slot - 1));
        moveTo(at(slot));
        settle();
    }

    // Waits until the window has painted all it marked dirty: a pixel
    // marked after them is painted with them.
    void settle(PaintLog* log = nullptr) {
        PaintLog own(view.get());
        PaintLog& l = log ? *log : own;
        const int before = l.paints;
        view->update(kSentinel);
        const QDeadlineTimer deadline(std::chrono::seconds(10));
        while (l.paints == before && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_GT(l.paints, before) << "the window never painted";
    }

    // The pixels the window shows, and those a fresh paint of the chart
    // gives.
    QImage shown() const {
        return view->screen()->grabWindow(view->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }
    QImage fresh() const { return view->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    static constexpr QRect kSentinel{0, 0, 1, 1};
    Core core;
    EKivGetData data;
    std::unique_ptr<EKivFxtView> view;
};

// Where each label inside the chart stands (in the chart's pixels) and
// what it reads.
struct LabelState {
    QRect frame;
    QString text;
    bool operator==(const LabelState&) const = default;
};
std::map<const NSLabel*, LabelState> labelsOf(QWidget* chart) {
    std::map<const NSLabel*, LabelState> labels;
    for (const NSLabel* l : chart->findChildren<NSLabel*>())
        labels[l] = {QRect(l->mapTo(chart, QPoint(0, 0)), l->size()), l->text()};
    return labels;
}

TEST(KlineCrosshairRepaint, APointerMoveOverTheCrosshairReachesTheChart) {
    TrackedChart c;
    EKivCrossView* cross = c.view->fxtCross();
    ASSERT_NE(cross, nullptr);
    // The pointer stands over the crosshair's view, which covers the panes.
    QWidget* under = c.view->childAt(c.at(60).toPoint());
    ASSERT_TRUE(under == cross || cross->isAncestorOf(under));
    c.moveTo(c.at(60));
    EXPECT_EQ(c.view->model().cursor, c.barAt(60));
    c.moveTo(c.at(75));
    EXPECT_EQ(c.view->model().cursor, c.barAt(75));
    EXPECT_FLOAT_EQ(c.view->fxtCross()->xPos, c.view->input().cross.xPos);
}

TEST(KlineCrosshairRepaint, AMoveRepaintsTheLinesBoxesChangedCaptionsAndDetailOnly) {
    TrackedChart c;
    EKivFxtView& view = *c.view;
    EKivCrossView& cross = *view.fxtCross();
    c.restAt(60);
    ASSERT_EQ(view.model().cursor, c.barAt(60));

    const auto linesNow = [&] { return cross.lineRegion().translated(cross.pos()); };
    struct Case {
        const char* what;
        int slot;
        double dx;
    };
    for (const Case& step : {Case{"a move within the bar", 60, 1}, Case{"a move to the next bar", 61, 0},
                             Case{"a move ten bars on", 71, 0}}) {
        SCOPED_TRACE(step.what);
        const QRegion linesBefore = linesNow();
        const std::map<const NSLabel*, LabelState> before = labelsOf(&view);
        const int barBefore = view.model().cursor;
        PaintLog log(&view);
        c.moveTo(c.at(step.slot, step.dx));
        ASSERT_EQ(view.model().cursor, c.barAt(step.slot));
        c.settle(&log);
        const QRegion painted = log.painted - TrackedChart::kSentinel;
        if (view.model().cursor == barBefore) {
            // Nothing shown changes: nothing is repainted.
            EXPECT_TRUE(painted.isEmpty()) << painted.boundingRect().x() << "," << painted.boundingRect().y() << " "
                                           << painted.boundingRect().width() << "x" << painted.boundingRect().height();
            continue;
        }
        // The lines' old and new strips, the boxes and captions that moved
        // or changed their text, and the detail box.
        QRegion allowed = linesBefore + linesNow();
        const std::map<const NSLabel*, LabelState> after = labelsOf(&view);
        for (const auto& [label, was] : before) {
            const auto now = after.find(label);
            if (now == after.end() || now->second == was) continue;
            allowed += was.frame;
            allowed += now->second.frame;
        }
        ASSERT_NE(view.detailView(), nullptr);
        allowed += view.detailView()->geometry();
        const QRegion outside = painted - allowed;
        EXPECT_TRUE(outside.isEmpty()) << "repainted outside what changed, from " << outside.boundingRect().x() << ","
                                       << outside.boundingRect().y() << " " << outside.boundingRect().width() << "x"
                                       << outside.boundingRect().height();
        // The new vertical line is drawn.
        EXPECT_FALSE((painted & linesNow()).isEmpty());
    }
}

TEST(KlineCrosshairRepaint, AfterMovesTheWindowShowsWhatAFreshPaintShows) {
    TrackedChart c;
    EKivFxtView& view = *c.view;
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        c.settle();
        const QImage shown = c.shown();
        const QImage fresh = c.fresh();
        ASSERT_EQ(shown.size(), fresh.size());
        int differing = 0;
        QRect where;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) != fresh.pixel(x, y)) {
                    ++differing;
                    where |= QRect(x, y, 1, 1);
                }
        EXPECT_EQ(differing, 0) << "stale pixels in " << where.x() << "," << where.y() << " " << where.width() << "x"
                                << where.height();
    };
    // Back and forth over bars of different captions and detail rows,
    // within a bar, and up and down the main pane.
    for (int slot : {60, 61, 62, 90, 89, 61}) c.moveTo(c.at(slot));
    ASSERT_EQ(view.model().cursor, c.barAt(61));
    check("after moves along the bars");
    c.moveTo(c.at(61, 1));
    check("after a move within the bar");
    const FxtModel& m = view.model();
    c.moveTo(QPointF(c.at(30).x(), m.kLineRect.y + m.kLineRect.height * 0.2));
    c.moveTo(QPointF(c.at(31).x(), m.kLineRect.y + m.kLineRect.height * 0.8));
    ASSERT_EQ(view.model().cursor, c.barAt(31));
    check("after moves up and down");
}

TEST(KlineCrosshairRepaint, AMovePaintsOnlyTheCrosshairTheChartUnderItAndChangedLabels) {
    TrackedChart c;
    EKivFxtView& view = *c.view;
    EKivCrossView& cross = *view.fxtCross();
    c.restAt(60);
    // Every widget a paint event reaches during one move, and how often.
    // Only the chart under the crosshair, the crosshair, the detail box and
    // the labels that moved or changed their text may be among them: an
    // empty label beside a changed caption, or one under the detail box,
    // is not.
    struct Receivers : QObject {
        explicit Receivers(QWidget* chart) : chart(chart) { qApp->installEventFilter(this); }
        ~Receivers() override { qApp->removeEventFilter(this); }
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() != QEvent::Paint || !o->isWidgetType()) return false;
            auto* w = static_cast<QWidget*>(o);
            if (w != chart && !chart->isAncestorOf(w)) return false;
            // The settling pixel's own paint is not the move's.
            const QRegion r = static_cast<QPaintEvent*>(e)->region().translated(w->mapTo(chart, QPoint(0, 0)));
            if (!(r - TrackedChart::kSentinel).isEmpty()) ++paints[w];
            return false;
        }
        QWidget* chart;
        std::map<QWidget*, int> paints;
    };
    for (int slot : {61, 64, 63, 80}) {
        SCOPED_TRACE(slot);
        const std::map<const NSLabel*, LabelState> before = labelsOf(&view);
        Receivers receivers(&view);
        c.moveTo(c.at(slot));
        ASSERT_EQ(view.model().cursor, c.barAt(slot));
        c.settle();
        const std::map<const NSLabel*, LabelState> after = labelsOf(&view);
        ASSERT_GT(receivers.paints.count(&cross), 0u) << "the crosshair was not repainted";
        for (const auto& [widget, count] : receivers.paints) {
            EXPECT_EQ(count, 1) << widget->metaObject()->className() << " \"" << widget->objectName().toStdString()
                                << "\" painted more than once";
            if (widget == &view || widget == &cross) continue;
            if (view.detailView() && (widget == view.detailView() || view.detailView()->isAncestorOf(widget))) continue;
            const auto* label = qobject_cast<const NSLabel*>(widget);
            const auto was = before.find(label);
            const auto now = after.find(label);
            const bool changed = label && was != before.end() && now != after.end() && !(was->second == now->second);
            EXPECT_TRUE(changed) << "a move repainted " << widget->metaObject()->className() << " \""
                                 << widget->objectName().toStdString() << "\" at " << widget->x() << "," << widget->y()
                                 << " " << widget->width() << "x" << widget->height()
                                 << (label ? " reading \"" + label->text().toStdString() + "\"" : std::string());
        }
    }
}

}  // namespace
