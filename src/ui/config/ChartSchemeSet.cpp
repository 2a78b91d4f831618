/*
 * Streams the colour file through a handler that copies out one style's nodes, without building a
 * document tree. The constructor runs the whole read, and the handler writes straight into the
 * object's node list through a reference. After that the object only answers from what it kept.
 */
#include "ui/config/ChartSchemeSet.h"

#include "ui/common/KivUtil.h"
#include "ui/platform/XmlStream.h"

namespace {

using kiv::platform::XmlStreamAttributes;

class SchemeCollector : public kiv::platform::XmlStreamHandler {
public:
    SchemeCollector(const QString& scheme, std::vector<ChartSchemeSet::Node>& nodes)
        : m_scheme(scheme), m_nodes(nodes) {}

    void startElement(int depth, std::string_view name, const XmlStreamAttributes& attributes) override {
        // Read before the push, while the back of the stack still belongs to the parent element.
        const bool underColors = !m_colors.empty() && m_colors.back();
        m_colors.push_back(name == "colors");
        if (m_taken < 0 && underColors && name == "Nodes" && attributes.value("style") == m_scheme) {
            // m_taken is never reset, so a second Nodes element of the same style is passed over.
            // With Nodes taken at depth 2, only Node elements at depth 3 count, not deeper ones.
            m_taken = depth;
        } else if (depth == m_taken + 1 && m_taken >= 0 && !m_closed && name == "Node") {
            m_nodes.push_back({attributes.value("name"), attributes.intValue("R"), attributes.intValue("G"),
                               attributes.intValue("B"), attributes.intValue("value")});
        }
    }
    void endElement(int depth) override {
        m_colors.pop_back();
        // Without this mark, Node elements at the same depth under later siblings would be
        // collected too.
        if (depth == m_taken) m_closed = true;
    }

private:
    const QString& m_scheme;
    std::vector<ChartSchemeSet::Node>& m_nodes;
    std::vector<bool> m_colors;  // per open element: it is a "colors"
    int m_taken = -1;
    bool m_closed = false;
};

}  // namespace

ChartSchemeSet::ChartSchemeSet(const QString& homePath, const QString& scheme) : m_scheme(scheme) {
    SchemeCollector collector(m_scheme, m_nodes);
    m_read = kiv::platform::readXmlStreamFile(pathOf(homePath), collector).ok();
    // A document refused late may have handed on nodes before its fault.
    if (!m_read) m_nodes.clear();
}

QString ChartSchemeSet::pathOf(const QString& homePath) {
    return KivUtil::JoinPath(homePath, QStringLiteral("config/colorset.xml"));
}
