#include "ui/config/SkinColourSet.h"

#include "ui/common/KivUtil.h"
#include "ui/platform/AsciiTextCache.h"
#include "ui/platform/XmlStream.h"

namespace {

using kiv::platform::XmlStreamAttributes;

// Collects /Nodes/<group>/Node as the document goes.
class NodeCollector : public kiv::platform::XmlStreamHandler {
public:
    explicit NodeCollector(QHash<QString, std::vector<SkinColourSet::Node>>& groups) : m_groups(groups) {}

    void startElement(int depth, std::string_view name, const XmlStreamAttributes& attributes) override {
        if (depth == 0) {
            m_nodesRoot = name == "Nodes";
        } else if (depth == 1) {
            m_group = m_nodesRoot ? &m_groups[QString::fromUtf8(name.data(), qsizetype(name.size()))] : nullptr;
            // Room for a group's nodes at once: the shipped groups hold a
            // few each.
            if (m_group && m_group->empty()) m_group->reserve(kGroupNodes);
        } else if (depth == 2 && m_group && name == "Node") {
            SkinColourSet::Node& node = m_group->emplace_back();
            node.name = attributes.value("name", m_texts);
            node.r = component(attributes, "R");
            node.g = component(attributes, "G");
            node.b = component(attributes, "B");
            node.opacity = attributes.value("Opacity", m_texts);
        }
    }

private:
    static constexpr std::size_t kGroupNodes = 8;

    static SkinColourSet::Component component(const XmlStreamAttributes& attributes, std::string_view name) {
        const std::optional<std::int32_t> value = attributes.givenIntValue(name);
        return {value.has_value(), value.value_or(0)};
    }

    QHash<QString, std::vector<SkinColourSet::Node>>& m_groups;
    // The groups repeat their nodes' names and opacities.
    kiv::platform::AsciiTextCache m_texts;
    bool m_nodesRoot = false;
    std::vector<SkinColourSet::Node>* m_group = nullptr;
};

}  // namespace

SkinColourSet::SkinColourSet(const QString& homePath, const QString& folder) : m_folder(folder) {
    NodeCollector collector(m_groups);
    m_read = kiv::platform::readXmlStreamFile(pathOf(homePath, folder), collector).ok();
    // A document refused late may have handed on nodes before its fault.
    if (!m_read) m_groups.clear();
}

QString SkinColourSet::pathOf(const QString& homePath, const QString& folder) {
    return KivUtil::JoinPath(homePath, QStringLiteral("skin/%1/color_set.xml").arg(folder));
}

const std::vector<SkinColourSet::Node>& SkinColourSet::nodes(const QString& group) const {
    static const std::vector<Node> kNone;
    const auto found = m_groups.constFind(group);
    return found == m_groups.constEnd() ? kNone : *found;
}
