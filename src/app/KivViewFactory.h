// KivViewFactory: turns a layout item (KivItemInfo) into an item view
// controller. Two tables:
//
// - classes: a creator function per class name ("KivTabViewController" ->
//   a function making one). A class name "resolves" when a creator is
//   registered under it. Each module registers the classes it builds.
// - view names (m_RegedistrVCDict): name -> class name, for items whose
//   template is "Custom". Only added to; the first registration wins.
//
// CreateViewController decides, every comparison exact:
//   1. template "Custom": the class registered under the item's ID, made
//      with the caller's parameter;
//   2. else the first matching rule of the type rules ("JyURL", "LocalURL",
//      "NetURL", "HQGG", "HQMG", "ZXG", "FXT", "FXTZH", "ZST", "FSFX",
//      "TICK", "MMP", "GGBASEINFO", "GGRELATIONBLOCK"), then the template
//      rules ("ViewLayout", "Tab", "VScroll"), then the type "Observe";
//      made without a parameter.
// Anything unmatched or unresolved gives null.
//
// Thread-safety: main thread; the tables fill at start-up.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "ui/common/widgets/KivMacBaseViewController.h"

class KIVCoreSDKDelegate;

using KivViewCreator = std::function<std::unique_ptr<KivMacBaseViewController>(
    KIVCoreSDKDelegate* delegate, const KivItemInfoPtr& item, const std::optional<QVariantMap>& param)>;

class KivViewFactory {
public:
    // The creator of a class whose constructor is initWithDelegate:kivItem:param:.
    template <class Controller>
    static KivViewCreator creatorOf() {
        return [](KIVCoreSDKDelegate* delegate, const KivItemInfoPtr& item, const std::optional<QVariantMap>& param) {
            return std::unique_ptr<KivMacBaseViewController>(std::make_unique<Controller>(delegate, item, param));
        };
    }

    // The class named className is made by creator from now on. False,
    // keeping the first, when the name is taken; false for an empty name
    // or creator.
    bool RegisterViewClass(const QString& className, KivViewCreator creator);
    bool IsViewClassRegistered(const QString& className) const;

    // KivRegisterViewControllor:VCClassName:Param: (param is ignored).
    bool KivRegisterViewControllor(const QString& name, const QString& className, const QVariant& param = {});
    // The class name registered under name; null for an empty or unknown
    // name.
    QString GetKivRegisterViewControllorClassName(const QString& name) const;

    // The class of the item by the rules above; null when none matches.
    // For "Custom" the registered class name, which may not resolve.
    static QString ClassNameForItem(const KivItemInfo& item, const QHash<QString, QString>& registry);

    std::unique_ptr<KivMacBaseViewController> CreateViewController(KIVCoreSDKDelegate* delegate,
                                                                   const KivItemInfoPtr& item,
                                                                   const std::optional<QVariantMap>& param) const;
    // An instance of the class named className; null when it does not
    // resolve.
    std::unique_ptr<KivMacBaseViewController> CreateViewControllerOfClass(
        const QString& className, KIVCoreSDKDelegate* delegate, const KivItemInfoPtr& item,
        const std::optional<QVariantMap>& param) const;

private:
    QHash<QString, KivViewCreator> m_classes;
    QHash<QString, QString> m_RegedistrVCDict;
};
