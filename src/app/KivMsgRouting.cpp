#include "app/KivMsgRouting.h"

#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/common/widgets/KivMacBaseViewController.h"
#include "ui/platform/NumberText.h"
#include "ui/platform/widgets/ViewAlpha.h"

namespace {

QVariantMap marked(const QVariantMap& msg, const char* direction) {
    QVariantMap copy = msg;
    copy.insert(QLatin1String(kivmsg::KEY_MSG_DIRECTION), QLatin1String(direction));
    return copy;
}

}  // namespace

bool ConvergeMsg(KivVCProtocol* sender, KivVCProtocol* delegate, const QVariantMap& msg) {
    if (msg.value(QLatin1String(kivmsg::KEY_MSG_DIRECTION)).toString() ==
            QLatin1String(kivmsg::MSG_DIRECTION_DELIVER) ||
        delegate == nullptr || delegate == sender)
        return false;
    delegate->OnPushVC(marked(msg, kivmsg::MSG_DIRECTION_CONVERGE));
    return true;
}

void DeliverMsg(KivVCProtocol* screen, const QVariantMap& msg) {
    if (screen) screen->OnPushVC(marked(msg, kivmsg::MSG_DIRECTION_DELIVER));
}

bool IsKivMacGGViewController(const KivVCProtocol* screen) {
    return dynamic_cast<const KivMacGGViewMarker*>(screen) != nullptr;
}

bool IsShownChild(KivMacBaseViewController& child) {
    QWidget* view = child.view();
    return kiv::platform::alphaValue(view) == 1.0 && view->parentWidget() != nullptr;
}

void RelayContainerMsg(KIVCoreSDKDelegate& sdk, KivMacBaseViewController& container,
                       const std::vector<KivMacBaseViewController*>& children, const QVariantMap& msg, bool shownOnly) {
    if (sdk.ConvergeMsg(&container, container.vcdelegate(), msg)) return;
    const bool ggview = msg.value(QLatin1String(kivmsg::MSGTYPE)).toString() == QLatin1String(kivmsg::GGVIEW);
    const QVariant security = msg.value(QLatin1String(kivmsg::PARAM0));
    if (ggview) {
        const QVariantMap info = security.toMap();
        container.setCurcode(info.value(QLatin1String(kivmsg::ZQCODE)).toString());
        container.setCursetcode(
            static_cast<std::uint64_t>(TextInt64Value(info.value(QLatin1String(kivmsg::ZQSETCODE)).toString())));
    }
    for (KivMacBaseViewController* child : children) {
        if (!child) continue;
        auto* receiver = dynamic_cast<KivGGInfosReceiver*>(child);
        if (ggview && receiver && sdk.IsKivMacGGViewController(child) && (!shownOnly || IsShownChild(*child)))
            receiver->InitWithGGInfos(QVariantList{security});
        else sdk.DeliverMsg(child, msg);
    }
}
