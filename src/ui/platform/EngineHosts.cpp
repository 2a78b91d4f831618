/*
 * Carries over the engine's clusters, hosts and proxy from a damaged XML file into a base
 * document. The damaged text is read as a stream, so elements completed before the damage can be
 * used, while the base must parse as a whole. HostReader gathers the finished elements first, and
 * keepEngineHosts then writes them into the base's tree and returns it as bytes with a count of
 * what was kept.
 */
#include "ui/platform/EngineHosts.h"

#include <string>
#include <utility>
#include <vector>

#include <libxml/tree.h>

#include "ui/platform/XmlDocument.h"
#include "ui/platform/XmlStream.h"

namespace kiv::platform {
namespace {

using Attributes = std::vector<std::pair<std::string, std::string>>;

struct Cluster {
    Attributes attributes;
    std::vector<Attributes> hosts;
};

Attributes attributesOf(const XmlStreamAttributes& attributes) {
    Attributes all;
    for (int i = 0; i < attributes.count(); ++i) all.emplace_back(attributes.nameAt(i), attributes.bytesAt(i));
    return all;
}

// A missing attribute and an empty one both give an empty string, so keepEngineHosts skips a
// cluster in either case.
std::string valueOf(const Attributes& attributes, const char* name) {
    for (const auto& [key, value] : attributes) {
        if (key == name) return value;
    }
    return {};
}

// Root, TAEngine, then Proxy and ClusterGroup, Cluster, Host: an element
// counts only once its end is read.
class HostReader : public XmlStreamHandler {
public:
    void startElement(int depth, std::string_view name, const XmlStreamAttributes& attributes) override {
        if (depth == 2 && isName(name, "Proxy")) m_pendingProxy = attributesOf(attributes);
        if (depth == 3 && isName(name, "Cluster")) m_cluster = Cluster{attributesOf(attributes), {}};
        if (depth == 4 && isName(name, "Host") && m_cluster) m_host = attributesOf(attributes);
    }
    // No name arrives here; a filled optional tells that the element now ending is one that was
    // wanted. If the text breaks off inside the second Cluster, the first is kept and the second
    // is dropped, even with some of its hosts complete.
    void endElement(int depth) override {
        if (depth == 4 && m_host && m_cluster) m_cluster->hosts.push_back(*std::move(m_host));
        if (depth == 3 && m_cluster) clusters.push_back(*std::move(m_cluster));
        if (depth == 2 && m_pendingProxy) proxy = std::move(m_pendingProxy);
        // An optional that was moved from still counts as filled. Without these resets, the end of
        // a following sibling with another name would add an emptied entry.
        if (depth == 4) m_host.reset();
        if (depth == 3) m_cluster.reset();
        if (depth == 2) m_pendingProxy.reset();
    }

    std::vector<Cluster> clusters;
    std::optional<Attributes> proxy;

private:
    std::optional<Cluster> m_cluster;
    std::optional<Attributes> m_host;
    std::optional<Attributes> m_pendingProxy;
};

const xmlChar* xml(const std::string& text) { return reinterpret_cast<const xmlChar*>(text.c_str()); }

// xmlSetProp replaces an attribute of the same name or adds a new one; attributes that only the
// base has stay as they are.
void setAttributes(xmlNodePtr node, const Attributes& attributes) {
    for (const auto& [name, value] : attributes) xmlSetProp(node, xml(name), xml(value));
}

void removeChildren(xmlNodePtr node, const char* name) {
    for (xmlNodePtr child = node->children; child != nullptr;) {
        // Taken before the child is freed, since its next pointer is gone afterwards.
        xmlNodePtr next = child->next;
        if (child->type == XML_ELEMENT_NODE && xmlStrcmp(child->name, BAD_CAST name) == 0) {
            xmlUnlinkNode(child);
            xmlFreeNode(child);
        }
        child = next;
    }
}

}  // namespace

std::optional<KeptHosts> keepEngineHosts(const QByteArray& damaged, const QByteArray& base) {
    Outcome<XmlDocument> parsed = XmlDocument::parse(base);
    if (!parsed) return std::nullopt;
    XmlDocument document = std::move(parsed).value();
    HostReader reader;
    // The result is dropped on purpose: a read that ends in an error is expected here, and what
    // the reader gathered still counts.
    static_cast<void>(readXmlStream(damaged, reader));

    KeptHosts kept;
    const std::vector<XmlNode> groups = document.select(QStringLiteral("/*/TAEngine/ClusterGroup"));
    for (const Cluster& cluster : reader.clusters) {
        const QString id = QString::fromStdString(valueOf(cluster.attributes, "ID"));
        if (id.isEmpty() || cluster.hosts.empty()) continue;
        XmlNode node;
        for (const XmlNode& group : groups) {
            for (const XmlNode& held : group.childElements(QStringLiteral("Cluster"))) {
                // The isNull test makes the first cluster with this ID win when the base holds
                // several.
                if (node.isNull() && held.attribute(QStringLiteral("ID")) == id) node = held;
            }
        }
        if (node.isNull()) {
            // With no ClusterGroup in the base there is nowhere to put a new cluster, so it is
            // passed over and not counted.
            if (groups.empty()) continue;
            node = XmlNode(groups.front()).appendChildElement(QStringLiteral("Cluster"));
        }
        // Hosts are replaced, not merged: a base cluster with three hosts that meets a damaged one
        // with two ends up with two. Children of other names remain.
        removeChildren(node.raw(), "Host");
        setAttributes(node.raw(), cluster.attributes);
        for (const Attributes& host : cluster.hosts)
            setAttributes(node.appendChildElement(QStringLiteral("Host")).raw(), host);
        ++kept.clusters;
    }
    if (reader.proxy) {
        // The proxy only updates an element the base already has; none is created, and kept.proxy
        // then stays unset here.
        if (XmlNode proxy = document.selectFirst(QStringLiteral("/*/TAEngine/Proxy")); !proxy.isNull()) {
            setAttributes(proxy.raw(), *reader.proxy);
            kept.proxy = true;
        }
    }
    kept.document = document.toBytes();
    return kept;
}

}  // namespace kiv::platform
