// The host of the list screens in tests: it gives its session bridge (none
// by default) and quote core (none by default, or one holding only sizes
// and fonts), and records the pages it is asked to switch to.
#pragma once

#include <memory>

#include <QList>

#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/common/KIVCoreSDKDelegateios.h"
#include "ui/config/PositionInfo.h"
#include "ui/common/widgets/KivMacBaseViewController.h"

namespace liststest {

class PositionsCore : public KIVCoreSDKDelegateios {
public:
    PositionInfo* GetPosInfo() override { return &positions; }
    PositionInfo positions;
};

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
    KIVCoreSDKDelegateios* quoteCore() override { return core; }

    QList<std::pair<QString, int>> switched;
    KIVCoreSDKDelegateios* core = nullptr;

private:
    SessionMgrBridge* m_bridge;
};

}  // namespace liststest
