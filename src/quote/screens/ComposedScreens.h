// What the composite screens share: their children made through the view
// factory by class name (KivViewClassFactory of the SDK delegate; a class
// no module registered gives no child, and its place stays empty), a child's view put into a parent view and given
// its frame, the frame items of the screen layout, and the skin colour of
// a root view.
//
// Thread-safety: main thread.
#pragma once

#include <memory>

#include <QRectF>
#include <QString>

#include "ui/common/widgets/KivMacBaseViewController.h"
#include "ui/common/widgets/ShowHideForwarding.h"

class QEvent;
class QObject;
class QWidget;

namespace kiv::screens {

// A child of className for item, made by owner's view factory, without
// parameters; null when no class answers.
std::unique_ptr<KivMacBaseViewController> MakeChildScreen(KivMacBaseViewController& owner, const char* className,
                                                          const KivItemInfoPtr& item);
// A tab container for item whose messages go to owner, its view loaded;
// null without the item.
std::unique_ptr<KivMacBaseViewController> MakeTabContainer(KivMacBaseViewController& owner, const KivItemInfoPtr& item);
// The child's view, loaded, as a shown child of parent (nothing for null).
void PlaceChildView(KivMacBaseViewController* child, QWidget* parent);
// The child's view at the rectangle (WidgetRect); nothing for null.
void SetChildFrame(KivMacBaseViewController* child, const QRectF& frame);
// The frame item with that id in the delegate's screen layout; null
// without a layout or such an item.
KivItemInfoPtr LayoutItem(KIVCoreSDKDelegate* delegate, const QString& itemID);
// The background of view: the skin colour of group and attribute (left
// inherited when the view has it already).
void PaintSkinBackground(QWidget* view, const char* group, const char* attr);

// The child as the interface, null when it is not one.
template <class Interface>
Interface* As(const std::unique_ptr<KivMacBaseViewController>& child) {
    return dynamic_cast<Interface*>(child.get());
}

// The child's hooks, skipped for a child that was not made.
void AppearChild(const std::unique_ptr<KivMacBaseViewController>& child);
void DisappearChild(const std::unique_ptr<KivMacBaseViewController>& child);
void SchemeChild(const std::unique_ptr<KivMacBaseViewController>& child);
void GiveSecurity(const std::unique_ptr<KivMacBaseViewController>& child, const QVariantList& infos);

}  // namespace kiv::screens
