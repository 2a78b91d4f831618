/*
 * Forwards the screens' building requests to the owned factory, passing this host as the delegate
 * of what is built, and their routing requests to the free functions of KivMsgRouting.
 */
#include "app/KivScreenHost.h"

#include "app/KivMsgRouting.h"

std::unique_ptr<KivMacBaseViewController> KivScreenHost::CreateViewController(const std::shared_ptr<KivItemInfo>& item,
                                                                              const std::optional<QVariantMap>& param) {
    return m_factory.CreateViewController(this, item, param);
}

bool KivScreenHost::ConvergeMsg(KivVCProtocol* sender, KivVCProtocol* delegate, const QVariantMap& msg) {
    // The leading :: picks the free function; without it the name would resolve to this member,
    // which would call itself without end.
    return ::ConvergeMsg(sender, delegate, msg);
}

void KivScreenHost::DeliverMsg(KivVCProtocol* screen, const QVariantMap& msg) { ::DeliverMsg(screen, msg); }

bool KivScreenHost::IsKivMacGGViewController(const KivVCProtocol* screen) { return ::IsKivMacGGViewController(screen); }

std::unique_ptr<KivMacBaseViewController> KivScreenHost::CreateViewControllerOfClass(
    const QString& className, const std::shared_ptr<KivItemInfo>& item, const std::optional<QVariantMap>& param) {
    return m_factory.CreateViewControllerOfClass(className, this, item, param);
}
