// The K-line chart fed with a fixed series of 160 daily bars: the period
// bar and function labels over the main pane (candles with their moving
// averages), the volume pane and the MACD pane, in the white and the black
// scheme, and its caption forms. The indicators come from the formula
// engine's system formulas.
#include <cmath>
#include <functional>

#include <QTemporaryDir>
#include <QVBoxLayout>

#include "charts/kline/EKivFxtView.h"
#include "formula/main_calc_interface.h"
#include "screenshots/ScreenCatalog.h"
#include "screenshots/ShotSkin.h"
#include "ui/common/KIVCoreSDKDelegateios.h"
#include "ui/common/KivUtil.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/EKivGetData.h"
#include "ui/config/FrameConfigInfo.h"

namespace kline_view_shots {
namespace {

// Answers only for settings, colours and formulas. The bars are handed to the view directly, so
// this core needs no market or request relay.
class ChartCore : public KIVCoreSDKDelegateios {
public:
    // The named file does not exist in the newly made folder, which leaves the engine with its
    // system formulas and keeps the averages and MACD the same on every machine.
    ChartCore() { calc.LoadUserFormulas(folder.filePath(QStringLiteral("PriGS.dat")).toLocal8Bit().constData()); }
    CustomSetting* GetCustomSetting() override { return &custom; }
    ColourInfo* GetColorInfo() override { return &colours; }
    CMainCalcInterface* GetTCalc() override { return &calc; }

    QTemporaryDir folder;
    CMainCalcInterface calc;
    CustomSetting custom;
    ColourInfo colours;
};

// The layouts the chart is shown in.
// The caption forms: the full-screen header of the full pass (a drag under
// way keeps the live chart on it), and the compact pass of the live
// landscape chart.
enum class Layout { Standard, TwoPane, Vertical, Maximised, Landscape, CaptionFull, CaptionCompact };

// A page that owns the core and colour store the chart draws from.
class ChartPage : public QWidget {
public:
    // Prepares in a fixed order: skin, settings and colours, then the view, then the model flags,
    // then the frame. The view is built on a core that is already filled.
    explicit ChartPage(const QString& scheme, Layout form = Layout::Standard)
        : data(EKivGetData::initWithScheme(scheme)) {
        // The labels' images come from the skin of the same name.
        kivshots::UseSkin(scheme);
        core.custom.setBminute_fen(1);
        core.colours.FillColorSet(scheme);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // Maximised is the vertical stack with one pane enlarged, so it needs the five panes too.
        // Their number is stored before the view is constructed.
        const bool vertical = form == Layout::Vertical || form == Layout::Maximised;
        if (vertical) core.custom.setNftnum_fxt(5);
        // The compact captions run where the live chart runs: landscape.
        const bool landscape = form == Layout::Landscape || form == Layout::CaptionCompact;
        view = new EKivFxtView(QRect(0, 0, 1024, 640), 13, 12, 30, 12, 12, true, &data, form == Layout::TwoPane, &core,
                               QStringLiteral("600000"), 1, landscape, false, this);
        // The compact forms: the vertical stack and the landscape panel.
        kiv::charts::FxtModel& m = view->model();
        // Standard and TwoPane fall through both blocks and keep the model's own defaults for
        // these flags.
        if (vertical || form == Layout::Landscape) {
            m.m_bdynaMode = true;
            m.m_bzsmode = true;
        }
        if (form == Layout::CaptionFull || form == Layout::CaptionCompact) {
            m.m_bdynaMode = true;
            m.m_bzsmode = true;
            // The two caption forms share both model flags. They differ in this drag flag and in
            // the landscape argument above, which only the compact one sets.
            view->caption().m_bdragflag = form == Layout::CaptionFull ? 1 : 0;
        }
        // Written for every form, so it is false for all but Vertical and Maximised.
        m.m_bkivvertmode = vertical;
        if (form == Layout::Maximised) {
            m.m_bftmaxflag = true;
            m.m_nftmaxindex = 2;
        }
        // The frame is set once all flags are in place. Code that changes the flags later must set
        // it again, as inputShot does.
        view->setFrame(QRect(0, 0, 1024, 640));
        layout->addWidget(view);
    }
    ChartCore core;
    EKivGetData data;
    EKivFxtView* view = nullptr;
};

// Made from formulas alone, without random numbers or the current date, so two runs can be
// compared picture by picture.
std::vector<Analyse_Unit> fixtureSeries() {
    std::vector<Analyse_Unit> bars(160);
    double close = 11.8;
    for (int i = 0; i < 160; ++i) {
        Analyse_Unit& b = bars[static_cast<std::size_t>(i)];
        // Months of 28 days keep all dates valid and rising. Bar 159 has 159 / 28 = 5 and 159 % 28
        // = 19, so it is month 6, day 20: 20240620.
        const int month = 1 + i / 28, day = 1 + i % 28;
        b.date = 20240000 + month * 100 + day;
        const double open = close + 0.08 * std::sin(i * 1.3);
        // Each close is the base of the next open, which differs from it by at most 0.08. The slow
        // sine gives the long swings, the faster cosine the daily noise, and 0.01 a bar adds a
        // rise of 1.6 over the series.
        close = open + 0.22 * std::sin(i / 6.0) + 0.12 * std::cos(i / 1.7) + 0.01;
        b.openp = static_cast<float>(open);
        b.closep = static_cast<float>(close);
        // The wicks reach 0.06 to 0.11 beyond the body on either side, so high and low always
        // enclose open and close.
        b.highp = static_cast<float>(std::max(open, close) + 0.06 + 0.05 * std::fabs(std::sin(i * 0.7)));
        b.lowp = static_cast<float>(std::min(open, close) - 0.06 - 0.05 * std::fabs(std::cos(i * 0.9)));
        // Runs from about 2.4e6 to 6.8e6 (4.2e6 + 1.8e6 + 2 * 4e5), so every volume bar has a
        // visible height.
        b.volumn = static_cast<float>(4.2e6 + 1.8e6 * std::sin(i / 5.0) + 4e5 * (i % 3));
        b.amount = static_cast<float>(b.volumn * close);
    }
    return bars;
}

// Done to the chart before its bars arrive.
using BeforeBars = std::function<void(EKivFxtView&)>;

// The hook runs on a view that is built and framed but still has no bars, which lets a caller
// change the instrument first. Whatever needs bars on the chart must be done after this returns.
std::unique_ptr<QWidget> chartShot(const QString& scheme, Layout form = Layout::Standard,
                                   const BeforeBars& before = {}) {
    auto page = std::make_unique<ChartPage>(scheme, form);
    // An empty std::function tests false; calling one would throw.
    if (before) before(*page->view);
    EKivSinHqInfo quote;
    quote.setcode = 1;
    quote.gpcode = QStringLiteral("600000");
    quote.gpname = QStringLiteral("浦发银行");
    quote.xsflag = 2;
    quote.dataPreMac = 2;
    const std::vector<Analyse_Unit> bars = fixtureSeries();
    // The last but one of the 160 bars gives yesterday's close, and the remaining figures come
    // from the last bar, so the header agrees with the final candle. This index depends on the
    // series length.
    quote.closeP = bars[158].closep;
    quote.nowP = bars.back().closep;
    quote.openP = bars.back().openp;
    quote.maxP = bars.back().highp;
    quote.minP = bars.back().lowp;
    quote.volume = bars.back().volumn;
    quote.amount = bars.back().amount;
    quote.ActiveCapital = 2.9e6f;
    page->view->showAnalyse(bars, quote);
    return page;
}

// The user's input on the standard chart: the crosshair, the zoom.
std::unique_ptr<QWidget> inputShot(const QString& scheme, const std::function<void(EKivFxtView&)>& act) {
    // The bars are already on the chart here, so the action has real slots to click and to zoom.
    auto page = chartShot(scheme);
    // Valid because chartShot creates a ChartPage and returns it under its base type.
    auto* view = static_cast<ChartPage*>(page.get())->view;
    view->GenFxtCross();
    view->model().m_bdynaMode = true;
    // Differs from the compact forms, which set this flag to true together with the one above.
    view->model().m_bzsmode = false;
    // The same rectangle as before, given again after the two flags have changed. The action
    // follows, so the pane positions it reads belong to the final layout.
    view->setFrame(QRect(0, 0, 1024, 640));
    act(*view);
    return page;
}

// A click on the bar in window slot `slot`, halfway down the main pane.
void clickBar(EKivFxtView& view, int slot) {
    const kiv::charts::FxtModel& m = view.model();
    // Half a bar is added to hit the middle of the slot: slot 52 with bars 8 wide lies (52 + 0.5)
    // * 8 = 420 from the pane's left edge. The slot counts from the left of the window and must be
    // below m_DrawNum.
    const kiv::charts::FxtPoint p{m.kLineRect.x + (slot + 0.5) * m.dPer, m.kLineRect.y + m.kLineRect.height * 0.4};
    // Both events carry the same point, so the input handler sees no movement between them.
    view.input().mouseDown(p, 1);
    view.input().mouseUp(p, 1);
}

}  // namespace

KIV_SCREENSHOT(kline_view_white, "kline-view-white", QSize(1024, 640)) { return chartShot(QStringLiteral("white")); }

KIV_SCREENSHOT(kline_view_black, "kline-view-black", QSize(1024, 640)) { return chartShot(QStringLiteral("black")); }

KIV_SCREENSHOT(kline_layout_two_white, "kline-layout-twopane-white", QSize(1024, 640)) {
    return chartShot(QStringLiteral("white"), Layout::TwoPane);
}

KIV_SCREENSHOT(kline_layout_two_black, "kline-layout-twopane-black", QSize(1024, 640)) {
    return chartShot(QStringLiteral("black"), Layout::TwoPane);
}

KIV_SCREENSHOT(kline_layout_vertical_white, "kline-layout-vertical-white", QSize(1024, 640)) {
    return chartShot(QStringLiteral("white"), Layout::Vertical);
}

KIV_SCREENSHOT(kline_layout_vertical_black, "kline-layout-vertical-black", QSize(1024, 640)) {
    return chartShot(QStringLiteral("black"), Layout::Vertical);
}

KIV_SCREENSHOT(kline_layout_maximised_white, "kline-layout-maximised-white", QSize(1024, 640)) {
    return chartShot(QStringLiteral("white"), Layout::Maximised);
}

KIV_SCREENSHOT(kline_layout_maximised_black, "kline-layout-maximised-black", QSize(1024, 640)) {
    return chartShot(QStringLiteral("black"), Layout::Maximised);
}

KIV_SCREENSHOT(kline_layout_landscape_white, "kline-layout-landscape-white", QSize(1024, 640)) {
    return chartShot(QStringLiteral("white"), Layout::Landscape);
}

KIV_SCREENSHOT(kline_layout_landscape_black, "kline-layout-landscape-black", QSize(1024, 640)) {
    return chartShot(QStringLiteral("black"), Layout::Landscape);
}

// Drawn without the landscape argument and with the drag flag at 1, which keeps the full header on
// the live chart.
KIV_SCREENSHOT(kline_caption_full_white, "kline-caption-full-white", QSize(1024, 640)) {
    return chartShot(QStringLiteral("white"), Layout::CaptionFull);
}

KIV_SCREENSHOT(kline_caption_full_black, "kline-caption-full-black", QSize(1024, 640)) {
    return chartShot(QStringLiteral("black"), Layout::CaptionFull);
}

KIV_SCREENSHOT(kline_caption_compact_white, "kline-caption-compact-white", QSize(1024, 640)) {
    return chartShot(QStringLiteral("white"), Layout::CaptionCompact);
}

KIV_SCREENSHOT(kline_caption_compact_black, "kline-caption-compact-black", QSize(1024, 640)) {
    return chartShot(QStringLiteral("black"), Layout::CaptionCompact);
}

// Sends the click through the view's input handler and does not set a crosshair position in the
// model, so the picture also covers the conversion from point to bar.
KIV_SCREENSHOT(kline_input_crosshair_white, "kline-input-crosshair-white", QSize(1024, 640)) {
    return inputShot(QStringLiteral("white"), [](EKivFxtView& view) { clickBar(view, 52); });
}

KIV_SCREENSHOT(kline_input_crosshair_black, "kline-input-crosshair-black", QSize(1024, 640)) {
    return inputShot(QStringLiteral("black"), [](EKivFxtView& view) { clickBar(view, 20); });
}

KIV_SCREENSHOT(kline_input_zoom15_white, "kline-input-zoom15-white", QSize(1024, 640)) {
    // Zooms in step by step through the same input call until 15 bars or fewer are left. The count
    // is read again each round, and the loop relies on each step lowering it.
    return inputShot(QStringLiteral("white"), [](EKivFxtView& view) {
        while (view.model().m_DrawNum > 15) view.input().OnAddView2();
    });
}

KIV_SCREENSHOT(kline_input_futures_white, "kline-input-futures-white", QSize(1024, 640)) {
    // The instrument is replaced through the hook, before the bars are shown. The bars and the
    // quote that follow are the same fixture the other screens use.
    return chartShot(QStringLiteral("white"), Layout::Vertical, [](EKivFxtView& view) {
        view.ReInitInfo(QStringLiteral("IF2406"), QStringLiteral("沪深主连"), 47, QStringLiteral("QHZS"));
    });
}

// Starts from the plain vertical stack and reaches the enlarged pane by a long press, whereas
// Layout::Maximised writes the model flags directly.
KIV_SCREENSHOT(kline_input_maximised_white, "kline-input-maximised-white", QSize(1024, 640)) {
    auto page = chartShot(QStringLiteral("white"), Layout::Vertical);
    EKivFxtView& view = *static_cast<ChartPage*>(page.get())->view;
    const kiv::charts::FxtRect& vol = view.model().volRect;
    // Presses 20 in from the left edge and halfway down the volume pane: a pane at y 400 with
    // height 80 gives y 440. The point is worked out before the call, so a new layout made by the
    // gesture cannot move it.
    view.input().handleLongPressGestures({vol.x + 20, vol.y + vol.height / 2});
    return page;
}

}  // namespace kline_view_shots
