// A shell for screens drawn without the program: a quote core with the
// colours of a skin (scheme 0 black, else white) and default user
// settings, the application in that skin's palette, and no screens or
// messages of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "screenshots/ShotSkin.h"
#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/common/KIVCoreSDKDelegateios.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/CustomSetting.h"

namespace kivshots {

class ShotCore : public KIVCoreSDKDelegateios {
public:
    explicit ShotCore(std::uint64_t scheme) {
        m_colours.fillScehme(scheme == 0 ? QStringLiteral("colourInfo_black") : QStringLiteral("colourInfo"));
        m_colours.FillColorSet(scheme == 0 ? QStringLiteral("black") : QStringLiteral("white"));
    }
    ColourInfo* GetColorInfo() override { return &m_colours; }
    CustomSetting* GetCustomSetting() override { return &m_custom; }

private:
    ColourInfo m_colours;
    CustomSetting m_custom;
};

class ShotShell final : public KIVCoreSDKDelegate {
public:
    // The skin becomes the current one, as the program's switch makes it.
    explicit ShotShell(std::uint64_t scheme) : m_core(scheme) { UseSkin(scheme); }
    void PopKeyGuy(int, const QString&, const QString&) override {}
    std::unique_ptr<KivMacBaseViewController> CreateViewController(const std::shared_ptr<KivItemInfo>&,
                                                                   const std::optional<QVariantMap>&) override {
        return nullptr;
    }
    bool ConvergeMsg(KivVCProtocol*, KivVCProtocol*, const QVariantMap&) override { return false; }
    void DeliverMsg(KivVCProtocol*, const QVariantMap&) override {}
    bool IsKivMacGGViewController(const KivVCProtocol*) override { return false; }
    KIVCoreSDKDelegateios* quoteCore() override { return &m_core; }
    ShotCore& core() { return m_core; }

private:
    ShotCore m_core;
};

}  // namespace kivshots
