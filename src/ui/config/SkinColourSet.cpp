/*
 * Streams the XML file once, in the constructor, through a handler that sorts the nodes into
 * vectors keyed by the name of their parent element. The handler writes straight into the set's
 * own hash and keeps what the last root and group elements told it, so a node is placed by the
 * shallower elements that came before it. Lookups afterwards only read the hash.
 */
#include "ui/config/SkinColourSet.h"

#include <cstring>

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
            // Under any other root m_group stays null, so the whole document is passed over.
            m_nodesRoot = kiv::platform::isName(name, "Nodes");
        } else if (depth == 1) {
            // A group name met again finds its existing vector, so its nodes are added behind the
            // earlier ones. The pointer leads into the hash, where a later insertion may move the
            // values; it holds because this line is the only one that inserts, and it sets the
            // pointer anew each time.
            m_group = m_nodesRoot ? &m_groups[QString::fromUtf8(name.data(), qsizetype(name.size()))] : nullptr;
            // Room for a group's nodes at once: the shipped groups hold a
            // few each.
            if (m_group && m_group->empty()) m_group->reserve(kGroupNodes);
        } else if (depth == 2 && m_group && kiv::platform::isName(name, "Node")) {
            // The node is added before its attributes are read, so a Node without any still counts
            // as an entry.
            readNode(attributes, m_group->emplace_back());
        }
    }

private:
    static constexpr std::size_t kGroupNodes = 8;

    // The node's five attributes in one pass; of a name given twice the
    // first counts, as XmlStreamAttributes::value takes it.
    void readNode(const XmlStreamAttributes& attributes, SkinColourSet::Node& node) {
        // One bit for each attribute, gathered in seen: after name and G it is 1 | 4 = 5, and a
        // second G finds its bit set and is skipped.
        enum : unsigned { kName = 1, kR = 2, kG = 4, kB = 8, kOpacity = 16 };
        unsigned seen = 0;
        // Marks the attribute as seen while asking, so it must stand behind the name test in each
        // condition; asked first, a different name with the same initial would use up the bit.
        const auto first = [&seen](unsigned which) {
            const bool bFirst = (seen & which) == 0;
            seen |= which;
            return bFirst;
        };
        for (int i = 0; i < attributes.count(); ++i) {
            const char* name = attributes.nameAt(i);
            // Told apart by their first letters, compared in place.
            switch (name[0]) {
                case 'n':
                    if (std::strcmp(name, "name") == 0 && first(kName)) node.name = attributes.valueAt(i, m_texts);
                    break;
                case 'R':
                    if (name[1] == '\0' && first(kR)) node.r = component(attributes, i);
                    break;
                case 'G':
                    if (name[1] == '\0' && first(kG)) node.g = component(attributes, i);
                    break;
                case 'B':
                    if (name[1] == '\0' && first(kB)) node.b = component(attributes, i);
                    break;
                case 'O':
                    if (std::strcmp(name, "Opacity") == 0 && first(kOpacity))
                        node.opacity = attributes.valueAt(i, m_texts);
                    break;
                default: break;
            }
        }
    }

    // The flag keeps a given 0 apart from a missing number: both have value 0, but only the first
    // has given set.
    static SkinColourSet::Component component(const XmlStreamAttributes& attributes, int i) {
        const std::optional<std::int32_t> value = attributes.givenIntValueAt(i);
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
    // Returned by reference for an unknown group, so it has to outlive the call. References to
    // found groups last only as long as the set itself.
    static const std::vector<Node> kNone;
    const auto found = m_groups.constFind(group);
    return found == m_groups.constEnd() ? kNone : *found;
}
