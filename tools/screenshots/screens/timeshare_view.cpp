// The time-share chart fed with a fixture day: 240 minutes of a share that
// opens at the previous close, rises and eases back, with its volumes, the
// period bar under it and the indicator panes calculated on the engine's
// own formulas. Colours are the shipped white scheme's.
#include <cmath>
#include <filesystem>

#include <QVBoxLayout>

#include "charts/timeshare/EKivZstView.h"
#include "formula/main_calc_interface.h"
#include "screenshots/ScreenCatalog.h"
#include "ui/common/KIVCoreSDKDelegateios.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/EKivGetData.h"

namespace {

class ZstCore : public KIVCoreSDKDelegateios {
public:
    CustomSetting* GetCustomSetting() override { return &custom; }
    ColourInfo* GetColorInfo() override { return &colours; }

    CustomSetting custom;
    ColourInfo colours;
};

class ZstPage : public QWidget {
public:
    ZstPage()
        : data(EKivGetData::initWithScheme(QStringLiteral("white"))),
          engine(&calc, {}) {
        calc.LoadUserFormulas((std::filesystem::temp_directory_path() / "kiv_shot_PriGS.dat").c_str());
    }

    EKivGetData data;
    ZstCore core;
    CMainCalcInterface calc;
    kiv::charts::MainCalcEngine engine;
    kiv::charts::ZstSharedQuote shared;
};

std::vector<Minute_Unit> fixtureDay() {
    std::vector<Minute_Unit> out;
    float total = 0;
    float volumes = 0;
    for (int i = 0; i < 240; ++i) {
        Minute_Unit m;
        m.minute = static_cast<int16_t>(i < 120 ? 570 + i : 780 + (i - 120));
        m.now = 10.0f + 0.25f * std::sin(static_cast<float>(i) / 45) + 0.04f * std::sin(static_cast<float>(i) / 4);
        m.nowvol = static_cast<uint32_t>(3000 + 2500 * std::fabs(std::cos(static_cast<float>(i) / 30)) + (i * 97) % 800);
        total += m.now * static_cast<float>(m.nowvol);
        volumes += static_cast<float>(m.nowvol);
        m.average = total / volumes;
        out.push_back(m);
    }
    return out;
}

}  // namespace

KIV_SCREENSHOT(timeshare_view, "timeshare-view", QSize(760, 520)) {
    auto page = std::make_unique<ZstPage>();
    kiv::charts::ZstConstruction args;
    args.width = 760;
    args.height = 520;
    args.zqdm = QStringLiteral("600000");
    args.setcode = 1;
    args.gglb = QStringLiteral("AGG");
    auto* view = new kiv::charts::EKivZstView(args, &page->data, &page->core, &page->engine, &page->shared, page.get());
    const std::vector<Minute_Unit> minutes = fixtureDay();
    EKivSinHqInfo q;
    q.gpcode = QStringLiteral("600000");
    q.gpname = QStringLiteral("浦发银行");
    q.setcode = 1;
    q.closeP = 10.0f;
    q.openP = 10.0f;
    q.nowP = minutes.back().now;
    q.xsflag = 2;
    q.dataPreMac = 2;
    for (const Minute_Unit& m : minutes) {
        q.maxP = std::max(q.maxP, m.now);
        q.minP = q.minP > 0 ? std::min(q.minP, m.now) : m.now;
        q.volume += static_cast<float>(m.nowvol);
    }
    view->showMinute(minutes, &q);
    return page;
}
