// The colour schemes of the chart parts. The quote core holds a normal
// scheme and a black one for the landscape layout; a core that serves the
// black one answers KivBlackSchemeSource beside KIVCoreSDKDelegateios.
//
// Thread-safety: main thread.
#pragma once

class ColourInfo;
class CustomSetting;
class KIVCoreSDKDelegateios;

class KivBlackSchemeSource {
public:
    virtual ~KivBlackSchemeSource() = default;
    virtual ColourInfo* GetColorInfo_Black() = 0;
};

namespace kiv::charts {

// The scheme a chart part draws with: the black one in the landscape
// layout unless the setting m_bbwflag_heri keeps the normal colours (and
// when the core has a black one), else the normal one; null without core.
ColourInfo* chartColourInfo(KIVCoreSDKDelegateios* sdk, bool heriflag);

}  // namespace kiv::charts
