#include "ui/common/KivColorSet.h"

#include <atomic>

#include "ui/common/KivUtil.h"
#include "ui/platform/NumberText.h"
#include "ui/platform/XmlAttributes.h"
#include "ui/platform/XmlDocument.h"

namespace {

const QString kDefaultGroup = QStringLiteral("Default");
// Set once sharedInstance has built the one table.
std::atomic<bool> g_sharedBuilt{false};

}  // namespace

KivColorSet& KivColorSet::sharedInstance() {
    static KivColorSet instance;
    g_sharedBuilt.store(true, std::memory_order_release);
    return instance;
}

void KivColorSet::SkinListChanged() {
    if (g_sharedBuilt.load(std::memory_order_acquire)) sharedInstance().initialize();
}

KivColorSet::KivColorSet() { initialize(); }

void KivColorSet::initialize() {
    m_ColorDict.clear();
    for (const KivColorCfg& skin : KivUtil::GetAllSkinCfg().value_or(QList<KivColorCfg>())) initXML(skin.folderName);
}

void KivColorSet::initXML(const QString& folderName) {
    Scheme& scheme = m_ColorDict.emplace_back();
    const std::optional<QString> folder = KivUtil::GetSkinFolder(folderName);
    if (!folder) return;
    auto document = kiv::platform::XmlDocument::parseFile(*folder + QStringLiteral("color_set.xml"));
    if (!document) return;
    const kiv::platform::XmlNode nodes = document.value().selectFirst(QStringLiteral("/Nodes"));
    for (const kiv::platform::XmlNode& groupNode : nodes.childElements()) {
        const QString groupName = groupNode.name();
        if (groupName.isEmpty()) continue;
        Group group;
        for (const kiv::platform::XmlNode& node : groupNode.childElements()) {
            const QString name = GetAttributeStringValue(node, QStringLiteral("name"));
            const QString r = GetAttributeStringValue(node, QStringLiteral("R"));
            const QString g = GetAttributeStringValue(node, QStringLiteral("G"));
            const QString b = GetAttributeStringValue(node, QStringLiteral("B"));
            QString opacity = GetAttributeStringValue(node, QStringLiteral("Opacity"));
            if (opacity.isEmpty()) opacity = QStringLiteral("1");
            if (name.isEmpty() || r.isEmpty() || g.isEmpty() || b.isEmpty()) continue;
            group.insert(name, KivRgba::fromRgb255(TextDoubleValue(r), TextDoubleValue(g), TextDoubleValue(b),
                                                   TextDoubleValue(opacity)));
        }
        scheme.insert(groupName, std::move(group));
    }
}

const KivColorSet::Scheme* KivColorSet::SchemeAt(std::uint64_t nType) const {
    return nType < m_ColorDict.size() ? &m_ColorDict[static_cast<std::size_t>(nType)] : nullptr;
}

KivRgba KivColorSet::GetColor(const QString& group, const QString& attr) const {
    return GetColor(group, attr, KivUtil::GetSkinScheme());
}

KivRgba KivColorSet::GetColor(const QString& group, const QString& attr, std::uint64_t nType) const {
    const Scheme* scheme = SchemeAt(nType);
    if (!scheme) return KivRgba::white();
    const auto groupIt = scheme->constFind(group);
    if (groupIt == scheme->constEnd()) return KivRgba::white();
    const auto colorIt = groupIt->constFind(attr);
    if (colorIt != groupIt->constEnd()) return *colorIt;
    const auto defaultIt = scheme->constFind(kDefaultGroup);
    if (defaultIt == scheme->constEnd()) return KivRgba::white();
    return defaultIt->value(attr, KivRgba::white());
}

bool KivColorSet::ColorExist(const QString& group, const QString& attr) const {
    return ColorExist(group, attr, KivUtil::GetSkinScheme());
}

bool KivColorSet::ColorExist(const QString& group, const QString& attr, std::uint64_t nType) const {
    const Scheme* scheme = SchemeAt(nType);
    if (!scheme) return false;
    const auto groupIt = scheme->constFind(group);
    return groupIt != scheme->constEnd() && groupIt->contains(attr);
}
