#include "SessionManager/bridge/TaapiHosts.h"

#include <libxml/parser.h>

#include "ui/platform/XmlAttributes.h"
#include "ui/platform/XmlDocument.h"

using kiv::platform::XmlNode;

struct TaapiHostDoc::Doc {
    struct Free {
        void operator()(xmlDoc* pDoc) const { xmlFreeDoc(pDoc); }
    };
    std::unique_ptr<xmlDoc, Free> pXml;

    std::vector<XmlNode> Clusters() const {
        return XmlNode(xmlDocGetRootElement(pXml.get())).select(QStringLiteral("////Cluster"));
    }
};

namespace {

struct Host {
    QString ip, port, name, id;

    bool HasEndpoint() const { return !ip.isEmpty() && !port.isEmpty() && !name.isEmpty(); }
    QVariantMap Record() const {
        return {{QStringLiteral("ip"), ip},
                {QStringLiteral("port"), port},
                {QStringLiteral("name"), name},
                {QStringLiteral("id"), id}};
    }
};

Host HostOf(const XmlNode& node) {
    QString address = GetAttributeStringValue(node, QStringLiteral("Address"));
    if (address.isEmpty()) address = GetAttributeStringValue(node, QStringLiteral("Addr"));
    return Host{address, GetAttributeStringValue(node, QStringLiteral("Port")),
                GetAttributeStringValue(node, QStringLiteral("Name")),
                GetAttributeStringValue(node, QStringLiteral("ID"))};
}

std::vector<XmlNode> HostsOf(const XmlNode& cluster) { return cluster.select(QStringLiteral("./Host")); }

}  // namespace

std::shared_ptr<const TaapiHostDoc> TaapiHostDoc::Parse(const QByteArray& utf8Text) {
    if (utf8Text.isEmpty()) return nullptr;
    // No network, no entity expansion into the tree, no error output.
    const int nOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    xmlDoc* pXml = xmlReadMemory(utf8Text.constData(), static_cast<int>(utf8Text.size()), nullptr, "UTF-8", nOptions);
    if (!pXml) return nullptr;
    auto pDoc = std::make_unique<Doc>();
    pDoc->pXml.reset(pXml);
    if (!xmlDocGetRootElement(pXml)) return nullptr;
    return std::shared_ptr<const TaapiHostDoc>(new TaapiHostDoc(std::move(pDoc)));
}

TaapiHostDoc::TaapiHostDoc(std::unique_ptr<Doc> pDoc) : m_pDoc(std::move(pDoc)) {}

TaapiHostDoc::~TaapiHostDoc() = default;

QVariantList TaapiHostDoc::AllClusterIDs() const {
    QVariantList ids;
    for (const XmlNode& cluster : m_pDoc->Clusters()) ids.append(GetAttrbuteIntValue(cluster, QStringLiteral("ID")));
    return ids;
}

std::optional<QVariantList> TaapiHostDoc::CfgAddr(int nClusterID) const {
    for (const XmlNode& cluster : m_pDoc->Clusters()) {
        if (GetAttrbuteIntValue(cluster, QStringLiteral("ID")) != nClusterID) continue;
        QVariantList hosts;
        for (const XmlNode& node : HostsOf(cluster)) {
            const Host host = HostOf(node);
            if (host.HasEndpoint()) hosts.append(host.Record());
        }
        return hosts;
    }
    return std::nullopt;
}

std::optional<QVariantMap> TaapiHostDoc::ConnectAddr(int nCluster, int nHost) const {
    for (const XmlNode& cluster : m_pDoc->Clusters()) {
        if (GetAttrbuteIntValue(cluster, QStringLiteral("ID")) != nCluster) continue;
        for (const XmlNode& node : HostsOf(cluster)) {
            const Host host = HostOf(node);
            if (GetAttrbuteIntValue(node, QStringLiteral("ID")) == nHost && host.HasEndpoint() && !host.id.isEmpty())
                return host.Record();
        }
    }
    return std::nullopt;
}
