// KivScreenHost: the screen-tree half of the application delegate. It
// owns the view factory and answers the screens' factory and routing
// operations of KIVCoreSDKDelegate and builds screens by class name for
// the composite screens (KivViewClassFactory); the application delegate derives from
// it and adds the rest (the keyboard wizard, sessions, windows).
//
// Thread-safety: main thread.
#pragma once

#include "app/KivViewFactory.h"
#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/common/widgets/KivViewClassFactory.h"

class KivScreenHost : public KIVCoreSDKDelegate, public KivViewClassFactory {
public:
    KivViewFactory& viewFactory() { return m_factory; }
    const KivViewFactory& viewFactory() const { return m_factory; }

    bool KivRegisterViewControllor(const QString& name, const QString& className, const QVariant& param = {}) {
        return m_factory.KivRegisterViewControllor(name, className, param);
    }
    QString GetKivRegisterViewControllorClassName(const QString& name) const {
        return m_factory.GetKivRegisterViewControllorClassName(name);
    }

    std::unique_ptr<KivMacBaseViewController> CreateViewController(const std::shared_ptr<KivItemInfo>& item,
                                                                   const std::optional<QVariantMap>& param) override;
    bool ConvergeMsg(KivVCProtocol* sender, KivVCProtocol* delegate, const QVariantMap& msg) override;
    void DeliverMsg(KivVCProtocol* screen, const QVariantMap& msg) override;
    bool IsKivMacGGViewController(const KivVCProtocol* screen) override;
    std::unique_ptr<KivMacBaseViewController> CreateViewControllerOfClass(
        const QString& className, const std::shared_ptr<KivItemInfo>& item,
        const std::optional<QVariantMap>& param) override;

    // The layout model and the quote core the screens reach through this
    // delegate; neither is owned.
    FrameConfigInfo* fci() override { return m_fci; }
    void setFci(FrameConfigInfo* fci) { m_fci = fci; }
    KIVCoreSDKDelegateios* quoteCore() override { return m_quoteCore; }
    void setQuoteCore(KIVCoreSDKDelegateios* core) { m_quoteCore = core; }

private:
    KivViewFactory m_factory;
    FrameConfigInfo* m_fci = nullptr;
    KIVCoreSDKDelegateios* m_quoteCore = nullptr;
};
