/*
 * Makes child view controllers through the owner's SDK delegate and passes placement, appearance,
 * skin and security calls on to them. A child that could not be made is a null pointer, which the
 * helpers taking a child skip, so a composite screen can call them in sequence without checks.
 * MakeTabContainer builds on MakeChildScreen, so the parent link is set before the message
 * delegate.
 */
#include "quote/screens/ComposedScreens.h"

#include <QWidget>

#include "quote/screens/CompositeLayouts.h"
#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/common/KivColorSet.h"
#include "ui/common/widgets/BackgroundFill.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/KivViewClassFactory.h"
#include "ui/config/FrameConfigInfo.h"

namespace kiv::screens {

std::unique_ptr<KivMacBaseViewController> MakeChildScreen(KivMacBaseViewController& owner, const char* className,
                                                          const KivItemInfoPtr& item) {
    // A delegate that is null or does not implement the factory interface casts to null, and the
    // caller then gets no child.
    auto* factory = dynamic_cast<KivViewClassFactory*>(owner.m_sdkdelegate());
    if (!factory) return nullptr;
    auto child = factory->CreateViewControllerOfClass(QString::fromLatin1(className), item, std::nullopt);
    if (child) child->setParentvc(&owner);
    return child;
}

std::unique_ptr<KivMacBaseViewController> MakeTabContainer(KivMacBaseViewController& owner,
                                                           const KivItemInfoPtr& item) {
    if (!item) return nullptr;
    auto tabs = MakeChildScreen(owner, "KivTabViewController", item);
    if (!tabs) return nullptr;
    tabs->setVcdelegate(&owner);
    return tabs;
}

void PlaceChildView(KivMacBaseViewController* child, QWidget* parent) {
    if (child) child->viewIn(parent)->show();
}

void SetChildFrame(KivMacBaseViewController* child, const QRectF& frame) {
    // WidgetRect turns a negative computed size into an empty one, so a screen too small for its
    // fixed parts collapses the child.
    if (child) child->view()->setGeometry(WidgetRect(frame));
}

KivItemInfoPtr LayoutItem(KIVCoreSDKDelegate* delegate, const QString& itemID) {
    FrameConfigInfo* layout = delegate ? delegate->fci() : nullptr;
    return layout ? layout->GetFrameItem(itemID) : nullptr;
}

void PaintSkinBackground(QWidget* view, const char* group, const char* attr) {
    if (!view) return;
    fillBackground(
        view, toQColor(KivColorSet::sharedInstance().GetColor(QString::fromLatin1(group), QString::fromLatin1(attr))));
}

void AppearChild(const std::unique_ptr<KivMacBaseViewController>& child) {
    if (child) child->viewDidAppear();
}

void DisappearChild(const std::unique_ptr<KivMacBaseViewController>& child) {
    if (child) child->viewDidDisappear();
}

void SchemeChild(const std::unique_ptr<KivMacBaseViewController>& child) {
    if (child) child->changeScheme();
}

void GiveSecurity(const std::unique_ptr<KivMacBaseViewController>& child, const QVariantList& infos) {
    // The cast gives null both for a missing child and for one that takes no securities; either is
    // passed over.
    if (auto* receiver = As<KivGGInfosReceiver>(child)) receiver->InitWithGGInfos(infos);
}

}  // namespace kiv::screens
