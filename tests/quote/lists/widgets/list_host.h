// The host of the list screens in tests: it gives its session bridge (none
// by default) and records the pages it is asked to switch to.
#pragma once

#include <memory>

#include <QList>

#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/common/widgets/KivMacBaseViewController.h"

namespace liststest {

class ListHost : public KIVCoreSDKDelegate {
public:
    explicit ListHost(SessionMgrBridge* bridge = nullptr) : m_bridge(bridge) {}
    void PopKeyGuy(int, const QString&, const QString&) override {}
    std::unique_ptr<KivMacBaseViewController> CreateViewController(const std::shared_ptr<KivItemInfo>&,
                                                                   const std::optional<QVariantMap>&) override {
        return nullptr;
    }
    bool ConvergeMsg(KivVCProtocol*, KivVCProtocol*, const QVariantMap&) override { return false; }
    void DeliverMsg(KivVCProtocol*, const QVariantMap&) override {}
    bool IsKivMacGGViewController(const KivVCProtocol*) override { return false; }
    SessionMgrBridge* GetSessionMgr() override { return m_bridge; }
    void SWitchGg(const QString& code, int setcode) override { switched.append({code, setcode}); }

    QList<std::pair<QString, int>> switched;

private:
    SessionMgrBridge* m_bridge;
};

}  // namespace liststest
