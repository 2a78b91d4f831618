// A fake application delegate for the shell's small windows and bars: it
// records the switches and sheet closings it is asked for, answers a
// fixed main-view frame, and optionally hands out a quote core. It is made
// the shared windows' application delegate while it lives.
#pragma once

#include <QRect>
#include <QStringList>

#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/common/widgets/KivMacBaseViewController.h"
#include "ui/common/widgets/KivSharedWindowController.h"

namespace kivtest {

class ShellFake final : public KIVCoreSDKDelegate {
public:
    ShellFake() { KivSharedWindowController::SetApplicationDelegate(this); }
    ~ShellFake() override { KivSharedWindowController::SetApplicationDelegate(nullptr); }
    ShellFake(const ShellFake&) = delete;
    ShellFake& operator=(const ShellFake&) = delete;

    void PopKeyGuy(int, const QString&, const QString&) override {}
    std::unique_ptr<KivMacBaseViewController> CreateViewController(const std::shared_ptr<KivItemInfo>&,
                                                                   const std::optional<QVariantMap>&) override {
        return nullptr;
    }
    bool ConvergeMsg(KivVCProtocol*, KivVCProtocol*, const QVariantMap&) override { return false; }
    void DeliverMsg(KivVCProtocol*, const QVariantMap&) override {}
    bool IsKivMacGGViewController(const KivVCProtocol*) override { return false; }

    void SWitchGg(const QString& code, int setcode) override {
        switches.append(QStringLiteral("%1/%2").arg(setcode).arg(code));
    }
    QRect GetMainViewFrame() override { return mainFrame; }
    void closeSysConfig() override { ++sheetClosings; }
    FrameConfigInfo* fci() override { return layout; }
    KIVCoreSDKDelegateios* quoteCore() override { return core; }
    SessionMgrBridge* GetSessionMgr() override { return bridge; }

    QStringList switches;  // "<setcode>/<code>"
    QRect mainFrame;
    int sheetClosings = 0;
    FrameConfigInfo* layout = nullptr;
    KIVCoreSDKDelegateios* core = nullptr;
    SessionMgrBridge* bridge = nullptr;
};

}  // namespace kivtest
