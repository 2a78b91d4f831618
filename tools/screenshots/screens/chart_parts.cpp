// The chart parts on plain backdrops: the K-line and time-share period bars
// with an item selected (and a vertical bar), the crosshair of each drawing
// type with its value boxes, and the bar detail box of a daily and of a
// 5-minute bar. Colours are the shipped white scheme's.
#include <QPainter>

#include "charts/common/crossdelegate.h"
#include "charts/common/EKivCrossView.h"
#include "charts/indicators/EFxtSegment.h"
#include "charts/kline/DataFxtDetailComponent.h"
#include "screenshots/ScreenCatalog.h"
#include "ui/common/KIVCoreSDKDelegateios.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/EKivGetData.h"

namespace chart_parts_shots {
namespace {

// The quote core's shared models, as the chart parts take them.
class ShotCore : public KIVCoreSDKDelegateios {
public:
    // Both getters hand out addresses of members, so the pointers are good only while this core
    // lives.
    CustomSetting* GetCustomSetting() override { return &custom; }
    ColourInfo* GetColorInfo() override { return &colours; }

    CustomSetting custom;
    ColourInfo colours;
};

// A page that owns the models its parts draw from and paints a plain
// backdrop, with a caption over each part.
class Page : public QWidget {
public:
    Page() : data(EKivGetData::initWithScheme(QStringLiteral("white"))) {}

    void caption(const QPoint& at, const QString& text) { captions.emplace_back(at, text); }
    // Each core sits in its own heap allocation, so the returned reference stays valid when the
    // vector grows. The crosshair page relies on this, as it adds six cores while earlier parts
    // still point at theirs.
    ShotCore& newCore() { return *cores.emplace_back(std::make_unique<ShotCore>()); }

    EKivGetData data;
    std::vector<std::unique_ptr<ShotCore>> cores;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(246, 246, 246));
        const QFont font = kivFontOfSize(13, false);
        // Captions are painted in page coordinates by the page itself, so a child widget placed
        // over one would hide it.
        for (const auto& [at, text] : captions) drawAtMyPoint(painter, text, at, font, 0, QColor(60, 60, 60));
    }

private:
    std::vector<std::pair<QPoint, QString>> captions;
};

QStringList texts(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* item : items) out.append(QString::fromUtf8(item));
    return out;
}

}  // namespace

KIV_SCREENSHOT(chart_period_bars, "chart-period-bars", QSize(720, 330)) {
    auto page = std::make_unique<Page>();
    page->caption({20, 12}, QStringLiteral("K-line periods, 日线 selected"));
    // The selected index counts from zero: 5 is 日线 in this list, and the 1 passed to each of the
    // two bars below is 五日 and 常用. Reordering the titles moves the selection away from what the
    // captions say.
    auto* kline = new EFxtSegment(QRect(20, 36, 680, 28), false,
                                  texts({"1分", "5分", "15分", "30分", "60分", "日线", "周线", "月线", "季线", "年线"}),
                                  &page->data, 5, 1, false, false, nullptr, page.get());
    kline->setFrame(QRect(20, 36, 680, 28));
    page->caption({20, 82}, QStringLiteral("Time-share, 五日 selected, underlined, last fills"));
    auto* zst = new EFxtSegment(QRect(20, 106, 680, 28), false, texts({"分时", "五日", "竞价", "历史"}), &page->data, 1,
                                2, false, false, nullptr, page.get());
    zst->setBfillresetflag(true);
    zst->SetCheckMode(2);
    zst->setFrame(QRect(20, 106, 680, 28));
    page->caption({20, 152}, QStringLiteral("Vertical indicator groups, 常用 selected"));
    auto* groups = new EFxtSegment(QRect(20, 176, 90, 136), false, texts({"全部", "常用", "超买超卖", "趋势"}),
                                   &page->data, 1, 3, true, true, nullptr, page.get());
    groups->setFrame(QRect(20, 176, 90, 136));
    return page;
}

namespace {

// A chart stand-in: answers the crosshair as a K-line day chart or a
// time-share chart, and draws pane outlines under it.
class Backdrop : public QWidget, public crossdelegate {
public:
    Backdrop(QWidget* parent, std::int32_t period) : QWidget(parent), m_period(period) {}
    void OnHisZst() override {}
    void OnHideHisZst() override {}
    std::int32_t GetPeriod() override { return m_period; }
    bool IsFtMaxFlag() override { return false; }
    QWidget* GetAboveView() override { return nullptr; }
    // An index past the last pane yields an optional that holds an empty rectangle, not nullopt,
    // so a caller testing only for a value still gets one. Time-share charts have two panes, so
    // index 2 takes this path there.
    std::optional<QRectF> GetZstZbRect(int index) override {
        if (index < static_cast<int>(panes.size())) return panes[index];
        return QRectF();
    }
    std::vector<QRectF> panes;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setPen(QColor(210, 210, 215));
        // A one pixel pen draws the right and bottom edges just outside the rectangle. Without the
        // adjustment the right edge of a 330 wide pane would fall at x 330, which the widget
        // clips.
        for (const QRectF& pane : panes) painter.drawRect(pane.adjusted(0, 0, -1, -1));
    }

private:
    std::int32_t m_period;
};

// Puts a backdrop on the page and a crosshair of the same size on top of it, then fills in the
// state a user's pointer would have produced. The backdrop serves as both parent and delegate of
// the crosshair, so the two answer for the same panes.
EKivCrossView* crossOver(Page& page, const QRect& frame, int type, bool edition) {
    // A fresh core per panel, because the edition flag lives in its settings. With a shared one,
    // the last panel's flag would apply to all six.
    ShotCore& core = page.newCore();
    core.custom.setBtirbflag(edition ? 1 : 0);
    // Types 2 and 3 are the K-line ones; the rest count as time-share. This choice drives the
    // period, the pane layout and the title height below.
    const bool zst = type != 2 && type != 3;
    auto* chart = new Backdrop(&page, zst ? 0 : 4);
    chart->setGeometry(frame);
    const float row = 30;
    const float title = 15;
    if (zst) {
        // The gap between the panes is 15 for type 1 and 5 for the others. The top pane spans 15
        // to 135, so the lower one starts at 150 or 140 and ends at 210 or 200, within the 240
        // pixel frame.
        const float d = type == 1 ? title : 5;
        chart->panes = {QRectF(0, title, frame.width(), 4 * row),
                        QRectF(0, 4 * row + title + d, frame.width(), 2 * row)};
    } else {
        // Three panes with gaps of 5, ending at 220.
        chart->panes = {QRectF(0, 0, frame.width(), 120), QRectF(0, 125, frame.width(), 50),
                        QRectF(0, 180, frame.width(), 40)};
    }
    // The frame starts at 0, 0 because it is relative to the chart, while the frame argument is in
    // page coordinates.
    auto* cross = new EKivCrossView(QRect(0, 0, frame.width(), frame.height()), row, &page.data, &core, false, chart);
    cross->m_crossdelegate = chart;
    cross->typeFlag = type;
    cross->m_bzstflag = zst;
    // Equals the y at which the top pane begins, 15 or 0, so the crosshair and the outlines agree.
    cross->titleHeight = zst ? title : 0;
    cross->topRect = chart->panes[0];
    // Only the K-line layout has a third pane; reading panes[2] for time-share would run past the
    // end of the vector.
    if (!zst) {
        cross->midRect = chart->panes[1];
        cross->btmRect = chart->panes[2];
    }
    // For the 330 wide frame this is x 148.5. The y of 70 lies inside the top pane in both
    // layouts.
    cross->xPos = frame.width() * 0.45f;
    cross->yPos = 70;
    cross->nxsflag = 2;
    cross->m_fyprice = 12.34f;
    cross->m_fclosep = 12.0f;
    cross->nhisdate = 20240105;
    cross->m_strtime = QStringLiteral("10:30");
    cross->SetVol(QString::fromUtf8("成交 1523手"));
    cross->setvolColor(QColor(200, 140, 0));
    cross->showFlag = true;
    // Comes after the last assignment, since the state above is mostly written straight into plain
    // fields, which trigger nothing by themselves.
    cross->refreshShow();
    return cross;
}

}  // namespace

KIV_SCREENSHOT(chart_crosshairs, "chart-crosshairs", QSize(720, 835)) {
    auto page = std::make_unique<Page>();
    // A grid of two columns and three rows, 350 and 275 apart. The last panel starts at 560 and,
    // with 24 for the caption and 240 for the chart, ends at 824 of the 835 pixels.
    const struct {
        int type;
        bool edition;
        const char* name;
        QPoint at;
    } panels[] = {{1, false, "type 1: time-share", {20, 10}},
                  {2, false, "type 2: K-line, day period", {370, 10}},
                  {3, false, "type 3: K-line, dynamic layout", {20, 285}},
                  {4, true, "type 4: time-share, edition layout", {370, 285}},
                  {5, false, "type 5: vertical layout, drawn as 4", {20, 560}},
                  {6, true, "type 6: vertical edition layout, drawn as 4", {370, 560}}};
    for (const auto& p : panels) {
        page->caption(p.at, QString::fromUtf8(p.name));
        crossOver(*page, QRect(p.at + QPoint(0, 24), QSize(330, 240)), p.type, p.edition);
    }
    return page;
}

KIV_SCREENSHOT(chart_detail_boxes, "chart-detail-boxes", QSize(420, 300)) {
    auto page = std::make_unique<Page>();
    // One core is enough for both boxes, as nothing in its settings differs between them.
    ShotCore& core = page->newCore();
    EKivSinHqInfo info;
    info.xsflag = 2;
    info.ActiveCapital = 1850000;
    // Both boxes compare with this close of 12.10. The day bar closes above it at 12.52 and the
    // 5-minute bar below it at 12.01, so the page has a rise and a fall.
    Analyse_Unit previous;
    previous.closep = 12.10f;
    Analyse_Unit day;
    day.date = 20240315;
    day.openp = 12.20f;
    day.highp = 12.66f;
    day.lowp = 11.98f;
    day.closep = 12.52f;
    day.volumn = 48213600;
    day.amount = 598765432.0f;
    // Starts as a copy to keep the same date; the time, prices, volume and amount are then all
    // replaced.
    Analyse_Unit five = day;
    five.time = 37800;
    five.openp = 12.05f;
    five.highp = 12.12f;
    five.lowp = 11.96f;
    five.closep = 12.01f;
    five.volumn = 1523400;
    five.amount = 18345678;
    // The bar pointers refer to locals of this function, which is enough because they are
    // dereferenced inside the loop. Each box is 180 wide, so they cover x 20 to 200 and 220 to
    // 400.
    const struct {
        const char* name;
        int period;
        const Analyse_Unit* bar;
        int x;
    } boxes[] = {{"day", 4, &day, 20}, {"5 minutes", 0, &five, 220}};
    for (const auto& b : boxes) {
        page->caption({b.x, 10}, QString::fromUtf8(b.name));
        auto* box = new DataFxtDetailComponent(QRect(b.x, 34, 180, 222), &core, page.get());
        box->setCurrInfo(info);
        box->setShowType(b.period);
        box->showDetail(*b.bar, previous);
    }
    return page;
}

}  // namespace chart_parts_shots
