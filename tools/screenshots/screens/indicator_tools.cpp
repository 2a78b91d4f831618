// The chart's indicator tools: the chip distribution panel beside the live
// landscape K-line chart in its three display modes (its calculation
// finished before the picture is taken), the indicator chooser for a main
// pane and for a sub pane (with the user-formula features on), and the
// parameter editor of MACD. Formulas are the engine's system formulas; the
// indicator catalogue is read from the default home folder.
#include <cmath>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QVBoxLayout>

#include "SessionManager/bridge/text/KivQsCfg.h"
#include "charts/indicators/EChipView.h"
#include "charts/indicators/EKivSelFxtZb.h"
#include "charts/indicators/EKivZbEditViewController.h"
#include "charts/indicators/KivSelFxtZbDelegate.h"
#include "charts/kline/EKivFxtView.h"
#include "formula/main_calc_interface.h"
#include "quote/core/ZbxxInfo.h"
#include "screenshots/ScreenCatalog.h"
#include "screenshots/ShotSkin.h"
#include "ui/common/KIVCoreSDKDelegateios.h"
#include "ui/common/KivUtil.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/EKivGetData.h"
#include "ui/config/FrameConfigInfo.h"
#include "ui/config/PositionInfo.h"

namespace indicator_tools_shots {
namespace {

// The quote core as the tools take it, in one skin.
class ToolCore : public KIVCoreSDKDelegateios {
public:
    // Members are built before this body runs, so the temporary folder and the engine exist by the
    // first call. Formulas are loaded first, because the indicator catalogue is read with the
    // engine passed in.
    explicit ToolCore(const QString& scheme) {
        // The folder is created new with each core, so it holds no PriGS.dat at this point and no
        // formulas saved by a user of the machine can change the picture. The converted path is a
        // temporary that lives until the call ends.
        calc.LoadUserFormulas(folder.filePath(QStringLiteral("PriGS.dat")).toLocal8Bit().constData());
        zbxx.loadZbxxFromFile(&calc);
        colours.FillColorSet(scheme);
        custom.setBmobilechip_gnflag(1);
        custom.setSkin_foldername(scheme);
        // The skin is chosen through a free function and not held in this object, so it must be
        // set again for every page. Here that happens before any tool widget is built.
        kivshots::UseSkin(scheme);
    }
    CustomSetting* GetCustomSetting() override { return &custom; }
    ColourInfo* GetColorInfo() override { return &colours; }
    PositionInfo* GetPosInfo() override { return &sizes; }
    CMainCalcInterface* GetTCalc() override { return &calc; }
    // The method is const but hands out a mutable pointer, hence the cast. It is legal because the
    // cores here are members of pages that are not const.
    ZbxxInfo* GetZbxxInfo() const override { return const_cast<ZbxxInfo*>(&zbxx); }

    // Declared before the engine, so it is created earlier and its directory is removed only after
    // the engine is gone.
    QTemporaryDir folder;
    CMainCalcInterface calc;
    ZbxxInfo zbxx;
    CustomSetting custom;
    ColourInfo colours;
    PositionInfo sizes;
};

// Takes the chooser's callback and drops it: a still picture has nobody to act on a chosen
// indicator.
struct NoHost : KivSelFxtZbDelegate {
    void OnSelFxtZb(int) override {}
};

// A page that owns the core and colour store its tool draws from.
class ToolPage : public QWidget {
public:
    // The core is initialised before the colour store, following the order of the members below
    // and not the order written here.
    explicit ToolPage(const QString& scheme) : core(scheme), data(EKivGetData::initWithScheme(scheme)) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    // The cast relies on the constructor having installed a QVBoxLayout. Adding the tool also
    // makes it a child of the page, and with zero margins it fills the page.
    void hold(QWidget* tool) { static_cast<QVBoxLayout*>(this->layout())->addWidget(tool); }

    ToolCore core;
    EKivGetData data;
    NoHost host;
};

// 240 daily bars drifting up from 9.60 with swings, the last near 12.
std::vector<Analyse_Unit> chipSeries() {
    std::vector<Analyse_Unit> bars(240);
    double close = 9.6;
    for (int i = 0; i < 240; ++i) {
        Analyse_Unit& b = bars[static_cast<std::size_t>(i)];
        // Each month gets 28 days, so every date is valid and the dates rise strictly; weekends
        // are not skipped. Bar 0 is 20230101; bar 239 has 239 / 28 = 8 and 239 % 28 = 15, which
        // gives 20230916.
        b.date = 20230000 + (1 + i / 28) * 100 + 1 + i % 28;
        const double open = close + 0.05 * std::sin(i * 1.1);
        // The close carries over to the next bar's open. The constant 0.012 adds up to 2.88 over
        // 240 bars, and the sine and cosine terms make the swings around that drift. No random
        // numbers are used, so each run gets the same bars.
        close = open + 0.18 * std::sin(i / 9.0) + 0.1 * std::cos(i / 2.3) + 0.012;
        b.openp = static_cast<float>(open);
        b.closep = static_cast<float>(close);
        // The high lies 0.05 to 0.09 above the larger of open and close, and the low as far below
        // the smaller, so a candle body never reaches past its wicks.
        b.highp = static_cast<float>(std::max(open, close) + 0.05 + 0.04 * std::fabs(std::sin(i * 0.7)));
        b.lowp = static_cast<float>(std::min(open, close) - 0.05 - 0.04 * std::fabs(std::cos(i * 0.9)));
        // Ranges from about 2.0e6 (3.5e6 - 1.5e6) to 6.8e6 (3.5e6 + 1.5e6 + 3 * 6e5), so it is
        // never zero or negative.
        b.volumn = static_cast<float>(3.5e6 + 1.5e6 * std::sin(i / 6.0) + 6e5 * (i % 4));
        b.amount = static_cast<float>(b.volumn * close);
    }
    return bars;
}

// The live landscape chart with its chip panel in a mode, its figures in.
std::unique_ptr<QWidget> chipShot(const QString& scheme, int mode) {
    auto page = std::make_unique<ToolPage>(scheme);
    auto* view = new EKivFxtView(QRect(0, 0, 1024, 640), 13, 12, 30, 12, 12, true, &page->data, false, &page->core,
                                 QStringLiteral("600000"), 1, true, false, page.get());
    // Both flags are set before the frame and the bars are given, as for the landscape layout in
    // kline_view.cpp.
    view->model().m_bdynaMode = true;
    view->model().m_bzsmode = true;
    view->setFrame(QRect(0, 0, 1024, 640));
    page->hold(view);
    EKivSinHqInfo quote;
    quote.setcode = 1;
    quote.gpcode = QStringLiteral("600000");
    quote.gpname = QStringLiteral("浦发银行");
    quote.xsflag = 2;
    quote.dataPreMac = 2;
    const std::vector<Analyse_Unit> bars = chipSeries();
    // Bar 238 is the day before the last one, so its close serves as yesterday's close and bar 239
    // as today. A change to the series length must change this index too.
    quote.closeP = bars[238].closep;
    quote.nowP = bars.back().closep;
    quote.volume = bars.back().volumn;
    quote.ActiveCapital = 2.2e8f;
    view->showAnalyse(bars, quote);
    // The panel is opened after the bars are in and before a mode is picked. Mode 1 has no call of
    // its own: it is the state this click leaves.
    view->OnChipClick();
    EChipView* chip = view->chipView();
    if (mode == 2) chip->OnChipView2();
    if (mode == 3) chip->OnChipView3();
    // The cursor is turned into an offset from m_LeftNum: a cursor of 239 with m_LeftNum at 180
    // passes 59.
    chip->ShowChipInfo2(view->input().GetCursor() - view->model().m_LeftNum);
    const QDeadlineTimer deadline(5000);
    // Waits until the panel has figures and no calculation is running, for five seconds at most;
    // after that the page is returned as it stands. Each round gives the worker pool up to 20 ms,
    // then runs pending events, because results queued to this thread arrive only through the
    // event loop.
    while (!deadline.hasExpired() && (!chip->model().shown() || chip->model().busy())) {
        QThreadPool::globalInstance()->waitForDone(20);
        QCoreApplication::processEvents();
    }
    return page;
}

// The settings object is shared by the whole process, so the user-formula switch is on only while
// the chooser is being constructed and is put to "0" straight after. Otherwise the chooser of a
// later screen would be built with it on.
std::unique_ptr<QWidget> chooserShot(const QString& scheme, bool mainPane, bool userFormulas) {
    auto page = std::make_unique<ToolPage>(scheme);
    KivQsCfg& cfg = KivQsCfg::sharedInstance();
    if (userFormulas)
        cfg.SetValue(QStringLiteral("HQ"), QStringLiteral("GGFXYHZB"), QStringLiteral("1"), TextEncoding::UTF8);
    auto* chooser = new EKivSelFxtZb(QRect(0, 0, 1024, 622), 1, &page->core, &page->host, mainPane,
                                     QStringLiteral("BREED_SZSH"), page.get(), nullptr, &page->data);
    if (userFormulas)
        cfg.SetValue(QStringLiteral("HQ"), QStringLiteral("GGFXYHZB"), QStringLiteral("0"), TextEncoding::UTF8);
    // The pane's current formula is drawn selected.
    const QString current = mainPane ? QStringLiteral("MA") : QStringLiteral("MACD");
    // The loop looks the formula up by its code, since its index depends on what the engine
    // loaded. Without a match, the chooser keeps the selection it started with.
    for (int i = 0; i < page->core.calc.GetFormulaCount(0); ++i)
        if (QString::fromLatin1(page->core.calc.GetFormula(0, i)->acCode) == current) chooser->setZbIndex(i);
    page->hold(chooser);
    return page;
}

std::unique_ptr<QWidget> paramsShot(const QString& scheme) {
    auto page = std::make_unique<ToolPage>(scheme);
    // Stays 0 when no formula has the code MACD, so the editor would then open on the first
    // formula of the group.
    int macd = 0;
    for (int i = 0; i < page->core.calc.GetFormulaCount(0); ++i)
        if (QString::fromLatin1(page->core.calc.GetFormula(0, i)->acCode) == QStringLiteral("MACD")) macd = i;
    auto* editor = new EKivZbEditViewController(QRect(0, 0, 400, 622), &page->core, macd, 0, nullptr, page.get());
    page->hold(editor);
    return page;
}

}  // namespace

// The size equals the rectangle chipShot gives the view, so the layout need not stretch it. The
// chooser and editor screens pair their sizes the same way; change both sides together.
KIV_SCREENSHOT(chip_panel_mode1_black, "chip-panel-mode1-black", QSize(1024, 640)) {
    return chipShot(QStringLiteral("black"), 1);
}

KIV_SCREENSHOT(chip_panel_mode1_white, "chip-panel-mode1-white", QSize(1024, 640)) {
    return chipShot(QStringLiteral("white"), 1);
}

KIV_SCREENSHOT(chip_panel_mode2_black, "chip-panel-mode2-black", QSize(1024, 640)) {
    return chipShot(QStringLiteral("black"), 2);
}

KIV_SCREENSHOT(chip_panel_mode3_white, "chip-panel-mode3-white", QSize(1024, 640)) {
    return chipShot(QStringLiteral("white"), 3);
}

KIV_SCREENSHOT(indicator_chooser_main_white, "indicator-chooser-main-white", QSize(1024, 622)) {
    return chooserShot(QStringLiteral("white"), true, false);
}

// Sub pane: MACD is the preselected formula, and the user-formula switch is on during
// construction.
KIV_SCREENSHOT(indicator_chooser_sub_black, "indicator-chooser-sub-black", QSize(1024, 622)) {
    return chooserShot(QStringLiteral("black"), false, true);
}

KIV_SCREENSHOT(indicator_chooser_sub_white, "indicator-chooser-sub-white", QSize(1024, 622)) {
    return chooserShot(QStringLiteral("white"), false, true);
}

KIV_SCREENSHOT(chip_panel_mode2_white, "chip-panel-mode2-white", QSize(1024, 640)) {
    return chipShot(QStringLiteral("white"), 2);
}

KIV_SCREENSHOT(indicator_params_macd_white, "indicator-params-macd-white", QSize(400, 622)) {
    return paramsShot(QStringLiteral("white"));
}

KIV_SCREENSHOT(indicator_params_macd_black, "indicator-params-macd-black", QSize(400, 622)) {
    return paramsShot(QStringLiteral("black"));
}

}  // namespace indicator_tools_shots
