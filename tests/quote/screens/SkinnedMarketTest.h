// A quote core over the local market whose home holds the shipped colour
// files of both skins, listed as the program lists them (0 black, 1
// white), with the screens' panel core over it; and a chart store colour
// as the screens paint it.
#pragma once

#include <memory>

#include <QColor>

#include "quote/core/KivCore.h"
#include "quote/panels/PanelCore.h"
#include "support/quote/MarketCoreTest.h"
#include "ui/common/KivUtil.h"
#include "ui/config/EKivColorCfg.h"
#include "ui/config/EKivGetData.h"

namespace skinnedtest {

class SkinnedMarketTest : public coretest::MarketCoreTest {
protected:
    void SetUp() override {
        coretest::CopyShipped(home, {"syscfg/timecfg.ini", "config/colorset.xml", "skin/white/color_set.xml",
                                     "skin/black/color_set.xml"});
        MarketCoreTest::SetUp();
        KivUtil::SetSkinCfg({{"black", "黑", {}, 0}, {"white", "白", {}, 0}});
        panels = std::make_unique<KivCorePanelCore>(Core());
    }
    void TearDown() override {
        KivUtil::SetSkinCfg({});
        MarketCoreTest::TearDown();
    }

    std::unique_ptr<KivCorePanelCore> panels;
};

inline QColor StoreColour(const _EKIVCOLORREF& c) {
    const KivRgba rgba = EKivGetData::GetNSColor(c);
    return QColor::fromRgbF(static_cast<float>(rgba.red), static_cast<float>(rgba.green),
                            static_cast<float>(rgba.blue));
}

}  // namespace skinnedtest
