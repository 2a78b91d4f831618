// Shared fixtures of the chart parts' tests: a quote core with real
// settings and the shipped colour scheme in a temporary home, a colour
// store with distinct segment colours, and a recording keyboard wizard.
#pragma once

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

#include <QStringList>

#include "support/ui/TempHome.h"
#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/common/KIVCoreSDKDelegateios.h"
#include "ui/common/widgets/KivMacBaseViewController.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/EKivGetData.h"

namespace chartstest {

// The home folder of home with the shipped white skin's colour set.
inline QString withShippedSkin(const kivtest::TempHome& home) {
    std::ifstream shipped(KIV_SOURCE_DIR "/home/skin/white/color_set.xml", std::ios::binary);
    home.write("skin/white/color_set.xml", std::string(std::istreambuf_iterator<char>(shipped), {}));
    return QString::fromStdString(home.home());
}

class FakeCore : public KIVCoreSDKDelegateios {
public:
    FakeCore() : colours(withShippedSkin(home)) {}
    CustomSetting* GetCustomSetting() override { return &custom; }
    ColourInfo* GetColorInfo() override { return &colours; }

    kivtest::TempHome home;
    CustomSetting custom;
    ColourInfo colours;
};

inline _EKIVCOLORREF ref(int r, int g, int b) { return _EKIVCOLORREF{r, g, b, 1.0f}; }

// A colour store whose segment colours all differ.
inline std::unique_ptr<EKivGetData> segmentColours(int style = 0) {
    auto data = std::make_unique<EKivGetData>(QStringLiteral("/nonexistent/"));
    tagEKIVCLRCFG cfg{};
    cfg.HQ_FXTZQSEG_TXTCOLOR = ref(10, 10, 10);
    cfg.HQ_FXTZQSEG_SELTXTCOLOR = ref(200, 20, 20);
    cfg.HQ_FXTZQSEG_BACKCOLOR = ref(240, 240, 240);
    cfg.HQ_FXTZQSEG_BACKCOLOR_SEL = ref(30, 60, 200);
    cfg.HQ_FXTZQSEG_TXTCOLOR2 = ref(90, 90, 90);
    cfg.HQ_FXTZQSEG_SELTXTCOLOR2 = ref(250, 250, 0);
    cfg.HQ_FXTZQSEG_BACKCOLOR2 = ref(20, 30, 40);
    cfg.HQ_FXTZQSEG_BACKCOLOR_SEL2 = ref(0, 120, 0);
    cfg.HQ_FXTZQSEG_LINECOLOR = ref(255, 0, 255);
    cfg.CMFB_TxtColor = ref(1, 2, 3);
    cfg.CMFB_TxtColor3_Sel = ref(4, 5, 6);
    cfg.CMFB_BackColor = ref(7, 8, 9);
    data->setColorcfg(cfg);
    data->setM_nstyle(style);
    return data;
}

inline QColor qcolor(const _EKIVCOLORREF& c) { return QColor(c.red, c.green, c.blue); }

class RecordingWizard : public KIVCoreSDKDelegate {
public:
    QStringList opened;
    void PopKeyGuy(int nFlag, const QString& gname, const QString& chars) override {
        if (nFlag == 0 && gname.isEmpty()) opened.append(chars);
    }
    std::unique_ptr<KivMacBaseViewController> CreateViewController(const std::shared_ptr<KivItemInfo>&,
                                                                   const std::optional<QVariantMap>&) override {
        return nullptr;
    }
    bool ConvergeMsg(KivVCProtocol*, KivVCProtocol*, const QVariantMap&) override { return false; }
    void DeliverMsg(KivVCProtocol*, const QVariantMap&) override {}
    bool IsKivMacGGViewController(const KivVCProtocol*) override { return false; }
};

}  // namespace chartstest
