/*
 * Picks the colour scheme of a chart part, asking the core for its black scheme first where the
 * layout calls for it and falling back to the normal one.
 */
#include "charts/common/ChartSchemes.h"

#include "ui/common/KIVCoreSDKDelegateios.h"
#include "ui/config/CustomSetting.h"

namespace kiv::charts {

ColourInfo* chartColourInfo(KIVCoreSDKDelegateios* sdk, bool heriflag) {
    if (!sdk) return nullptr;
    const CustomSetting* custom = sdk->GetCustomSetting();
    const bool keepNormal = custom && custom->m_bbwflag_heri() != 0;
    if (heriflag && !keepNormal) {
        if (auto* black = dynamic_cast<KivBlackSchemeSource*>(sdk)) {
            if (ColourInfo* scheme = black->GetColorInfo_Black()) return scheme;
        }
    }
    return sdk->GetColorInfo();
}

}  // namespace kiv::charts
