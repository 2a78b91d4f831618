#include "ui/common/KivSizeSet.h"

#include "ui/common/KivUtil.h"
#include "ui/platform/NumberText.h"
#include "ui/platform/XmlAttributes.h"
#include "ui/platform/XmlDocument.h"

namespace {

const QString kDefaultSizeGroup = QStringLiteral("Default");
const QString kLevelNames[] = {QStringLiteral("Ivalue0"), QStringLiteral("Ivalue1"), QStringLiteral("Ivalue2"),
                               QStringLiteral("Ivalue3"), QStringLiteral("Ivalue4"), QStringLiteral("Ivalue5")};

std::optional<float> FloatAttribute(const kiv::platform::XmlNode& node, const QString& name) {
    const QString text = GetAttributeStringValue(node, name);
    if (text.isEmpty()) return std::nullopt;
    return static_cast<float>(TextDoubleValue(text));
}

}  // namespace

KivSizeSet& KivSizeSet::sharedInstance() {
    static KivSizeSet instance;
    return instance;
}

KivSizeSet::KivSizeSet() { initialize(); }

void KivSizeSet::initialize() { initXML(); }

void KivSizeSet::initXML() {
    m_IValueDict.clear();
    auto document = kiv::platform::XmlDocument::parseFile(
        KivUtil::JoinPath(KivUtil::GetHomePath(), QStringLiteral("syscfg/size_set.xml")));
    if (!document) return;
    const kiv::platform::XmlDocument& doc = document.value();
    for (const kiv::platform::XmlNode& groupNode : doc.selectFirst(QStringLiteral("/Root/Nodes")).childElements()) {
        if (groupNode.name().isEmpty()) continue;
        Group group;
        for (const kiv::platform::XmlNode& node : groupNode.childElements()) {
            const QString name = GetAttributeStringValue(node, QStringLiteral("name"));
            if (name.isEmpty()) continue;
            Item item;
            item.ivalue = FloatAttribute(node, QStringLiteral("Ivalue"));
            for (std::size_t i = 0; i < item.levels.size(); ++i) item.levels[i] = FloatAttribute(node, kLevelNames[i]);
            item.bold = TextBoolValue(GetAttributeStringValue(node, QStringLiteral("Bold")));
            group.insert(name, item);
        }
        m_IValueDict.insert(groupNode.name(), std::move(group));
    }
    const auto readRates = [&doc](const QString& path, Rates& rates) {
        const kiv::platform::XmlNode node = doc.selectFirst(path);
        for (std::size_t i = 0; i < rates.size(); ++i) {
            rates[i] = TextDoubleValue(GetAttributeStringValue(node, QStringLiteral("em%1").arg(i)));
        }
    };
    readRates(QStringLiteral("/Root/Rate/IOS/Font"), font_em);
    readRates(QStringLiteral("/Root/Rate/IOS/Size"), size_em);
    readRates(QStringLiteral("/Root/Rate/IOS/ImgSize"), imgsize_em);
}

const KivSizeSet::Item* KivSizeSet::FindItem(const QString& group, const QString& attr) const {
    const auto groupIt = m_IValueDict.constFind(group);
    if (groupIt == m_IValueDict.constEnd()) return nullptr;
    const auto itemIt = groupIt->constFind(attr);
    if (itemIt != groupIt->constEnd()) return &*itemIt;
    const auto defaultIt = m_IValueDict.constFind(kDefaultSizeGroup);
    if (defaultIt == m_IValueDict.constEnd()) return nullptr;
    const auto defaultItem = defaultIt->constFind(attr);
    return defaultItem == defaultIt->constEnd() ? nullptr : &*defaultItem;
}

double KivSizeSet::GetFValue(const QString& group, const QString& attr, double, double, double, double em3) const {
    const Item* item = FindItem(group, attr);
    if (!item) return 0;
    if (item->ivalue) return static_cast<double>(*item->ivalue) * em3;
    return item->levels[3].value_or(0.0f);
}

double KivSizeSet::GetFont(const QString& group, const QString& attr) const {
    return GetFValue(group, attr, font_em[0], font_em[1], font_em[2], font_em[3]);
}

double KivSizeSet::GetSize(const QString& group, const QString& attr) const {
    return GetFValue(group, attr, size_em[0], size_em[1], size_em[2], size_em[3]);
}

double KivSizeSet::GetImgSize(const QString& group, const QString& attr) const {
    return GetFValue(group, attr, imgsize_em[0], imgsize_em[1], imgsize_em[2], imgsize_em[3]);
}

KivFontSpec KivSizeSet::GetBoldFont(const QString& group, const QString& attr) const {
    const Item* item = FindItem(group, attr);
    return KivFontSpec{GetFont(group, attr), item && item->bold};
}

bool KivSizeSet::isFontBold(const QString& group, const QString& attr) const {
    const auto groupIt = m_IValueDict.constFind(group);
    if (groupIt == m_IValueDict.constEnd()) return false;
    const auto itemIt = groupIt->constFind(attr);
    return itemIt != groupIt->constEnd() && itemIt->bold;
}

double KivSizeSet::GetSizeByHeight(const QString& group, const QString& attr) const {
    const Item* item = FindItem(group, attr);
    return item ? item->levels[5].value_or(0.0f) : 0;
}
