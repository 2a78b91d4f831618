// The host of the watch-list models in tests: it gives its session bridge
// (and with it the watch-list service) and nothing else.
#pragma once

#include <memory>

#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/common/widgets/KivMacBaseViewController.h"

namespace liststest {

class ZXGHost : public KIVCoreSDKDelegate {
public:
    explicit ZXGHost(SessionMgrBridge* bridge) : m_bridge(bridge) {}
    void PopKeyGuy(int, const QString&, const QString&) override {}
    std::unique_ptr<KivMacBaseViewController> CreateViewController(const std::shared_ptr<KivItemInfo>&,
                                                                   const std::optional<QVariantMap>&) override {
        return nullptr;
    }
    bool ConvergeMsg(KivVCProtocol*, KivVCProtocol*, const QVariantMap&) override { return false; }
    void DeliverMsg(KivVCProtocol*, const QVariantMap&) override {}
    bool IsKivMacGGViewController(const KivVCProtocol*) override { return false; }
    SessionMgrBridge* GetSessionMgr() override { return m_bridge; }

private:
    SessionMgrBridge* m_bridge;
};

}  // namespace liststest
