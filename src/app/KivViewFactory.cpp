/*
 * Chooses a class name for a layout item and hands the item to the creator registered under that
 * name. The choice reads only the item and the name table, while the making reads only the class
 * table, so a name can be chosen that nothing makes; the result is then null. Both tables refuse a
 * second entry under a taken key, which makes the order of registration matter.
 */
#include "app/KivViewFactory.h"

#include <array>
#include <utility>

namespace {

enum class Field { Type, Template };

struct Rule {
    Field field;
    const char* value;
    const char* className;
};

// Type rules first, then template rules, then "Observe".
constexpr std::array kRules{
    Rule{Field::Type, "JyURL", "KivWebViewController"},
    Rule{Field::Type, "LocalURL", "KivWebViewController"},
    Rule{Field::Type, "NetURL", "KivWebViewController"},
    Rule{Field::Type, "HQGG", "KivGGViewController"},
    Rule{Field::Type, "HQMG", "KivMGViewController"},
    Rule{Field::Type, "ZXG", "KivZXGViewController"},
    Rule{Field::Type, "FXT", "KivFxtViewController"},
    Rule{Field::Type, "FXTZH", "KivFxtZhViewController"},
    Rule{Field::Type, "ZST", "KivZstViewController"},
    Rule{Field::Type, "FSFX", "KivFxZstViewController"},
    Rule{Field::Type, "TICK", "KivTickViewController"},
    Rule{Field::Type, "MMP", "KivMmpViewController"},
    Rule{Field::Type, "GGBASEINFO", "KivBaseInfoViewController"},
    Rule{Field::Type, "GGRELATIONBLOCK", "KivStockConnectViewController"},
    Rule{Field::Template, "ViewLayout", "KivViewLayoutViewController"},
    Rule{Field::Template, "Tab", "KivTabViewController"},
    Rule{Field::Template, "VScroll", "KivScrollViewController"},
    Rule{Field::Type, "Observe", "KivObserveViewController"},
};

}  // namespace

bool KivViewFactory::RegisterViewClass(const QString& className, KivViewCreator creator) {
    // The contains test keeps the first creator: QHash::insert would replace the value under a key
    // already present.
    if (className.isEmpty() || !creator || m_classes.contains(className)) return false;
    m_classes.insert(className, std::move(creator));
    return true;
}

bool KivViewFactory::IsViewClassRegistered(const QString& className) const { return m_classes.contains(className); }

bool KivViewFactory::KivRegisterViewControllor(const QString& name, const QString& className, const QVariant&) {
    if (name.isEmpty() || className.isEmpty() || m_RegedistrVCDict.contains(name)) return false;
    m_RegedistrVCDict.insert(name, className);
    return true;
}

QString KivViewFactory::GetKivRegisterViewControllorClassName(const QString& name) const {
    if (name.isEmpty()) return {};
    return m_RegedistrVCDict.value(name);
}

QString KivViewFactory::ClassNameForItem(const KivItemInfo& item, const QHash<QString, QString>& registry) {
    // A "Custom" item ends here whatever its type is. With type "ZST" and an ID that nobody
    // registered it gives an empty name, not KivZstViewController.
    if (item.templateName() == QLatin1String("Custom"))
        return item.itemID().isEmpty() ? QString() : registry.value(item.itemID());
    // The scan stops at the first match, so the table's order is part of the rule. An item of type
    // "Observe" with template "Tab" meets the Tab rule first and becomes a KivTabViewController.
    for (const Rule& rule : kRules) {
        const QString& field = rule.field == Field::Type ? item.type() : item.templateName();
        if (field == QLatin1String(rule.value)) return QString::fromLatin1(rule.className);
    }
    return {};
}

std::unique_ptr<KivMacBaseViewController> KivViewFactory::CreateViewController(
    KIVCoreSDKDelegate* delegate, const KivItemInfoPtr& item, const std::optional<QVariantMap>& param) const {
    if (!item) return nullptr;
    const QString className = ClassNameForItem(*item, m_RegedistrVCDict);
    if (className.isEmpty()) return nullptr;
    // The template is tested again because the class name does not tell how it was found: a
    // "Custom" item may be registered with KivTabViewController and get the parameter, while a
    // "Tab" item gets the same class without it.
    const bool custom = item->templateName() == QLatin1String("Custom");
    return CreateViewControllerOfClass(className, delegate, item, custom ? param : std::nullopt);
}

std::unique_ptr<KivMacBaseViewController> KivViewFactory::CreateViewControllerOfClass(
    const QString& className, KIVCoreSDKDelegate* delegate, const KivItemInfoPtr& item,
    const std::optional<QVariantMap>& param) const {
    const auto creator = m_classes.constFind(className);
    if (creator == m_classes.constEnd()) return nullptr;
    return (*creator)(delegate, item, param);
}
