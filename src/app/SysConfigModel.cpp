/*
 * Reads the proxy and the clusters out of the configuration text, applies the saved host policy
 * over them, and writes an edited proxy back into the text. The model holds only parsed values;
 * RewriteProxy works on the text it is given and does not look at the model. The store class
 * passes reads and saves on to the session bridge and, around a save of the text, looks after the
 * file's mode and its last good copy.
 */
#include "app/SysConfigModel.h"

#include <sys/stat.h>

#include <QFile>
#include <QRegularExpression>

#include "SessionManager/bridge/SessionMgrBridge.h"
#include "ui/platform/AtomicFile.h"
#include "ui/platform/HomeArchive.h"
#include "ui/platform/Paths.h"
#include "ui/platform/XmlDocument.h"

namespace {

// The engine's element under the document's root, whatever the root's
// name: older configurations call it "Optional", ours "TAAPI".
const QString kProxyPath = QStringLiteral("/*/TAEngine/Proxy");
const QString kClusterGroupPath = QStringLiteral("/*/TAEngine/ClusterGroup");

// The configuration text parsed: its gb2312 declaration read as the UTF-8
// that the text now is.
std::optional<kiv::platform::XmlDocument> Parse(const QString& xml) {
    QString text = xml;
    text.replace(QLatin1String("gb2312"), QLatin1String("UTF-8"));
    text.replace(QLatin1String("GB2312"), QLatin1String("UTF-8"));
    auto parsed = kiv::platform::XmlDocument::parse(text.toUtf8());
    // The two callers differ here: LoadTaAPIXml is left with an empty model, while RewriteProxy
    // returns none, so there is no text to save.
    if (!parsed) return std::nullopt;
    return std::move(parsed).value();
}

// Ties an XML attribute to the struct member that holds it. Loading and rewriting walk the same
// table, so a row added to it takes part in both.
struct ProxyField {
    const char* attribute;
    QString SysConfigProxy::*member;
};

const ProxyField kProxyFields[] = {
    {"Type", &SysConfigProxy::type},          {"Server", &SysConfigProxy::server}, {"Port", &SysConfigProxy::port},
    {"Authorization", &SysConfigProxy::auth}, {"Username", &SysConfigProxy::user}, {"Password", &SysConfigProxy::pass},
};

// Borrows the bridge, which must outlive the store. With a null bridge the reads give empty values
// and the saves do nothing.
class BridgeSysConfigStore final : public SysConfigStore {
public:
    explicit BridgeSysConfigStore(SessionMgrBridge* bridge) : m_bridge(bridge) {}

    QString GetTaapiXML() override { return m_bridge != nullptr ? m_bridge->GetTaapiXML() : QString(); }
    QVariant GetTaapiSetJson() override { return m_bridge != nullptr ? m_bridge->GetTaapiSetJson() : QVariant(); }
    void SetTaapiXML2(const QString& xml) override {
        if (m_bridge == nullptr) return;
        // The replacement file takes the old file's mode: make it the
        // owner's alone first, as the text holds the proxy password; and
        // again after, for a file the write made new.
        RestrictToOwner();
        m_bridge->SetTaapiXML2(xml);
        RestrictToOwner();
        KeepLastGoodCopy();
    }
    void SetSessionPolicy(const QString& clusterID, bool bBalance, const QString& defHost) override {
        if (m_bridge != nullptr) m_bridge->SetSessionPolicy(clusterID, bBalance, defHost);
    }

private:
    // The hosts just saved are the file's last good copy, from which the
    // start-up keeps them should the file be damaged.
    static void KeepLastGoodCopy() {
        const QString path = kiv::platform::paths::homeFolder() + QStringLiteral("syscfg/taapi.xml");
        // Read back from the disk instead of taken from the text passed in, so the copy holds what
        // the file really contains. If it cannot be read or parsed, the earlier copy stays as it
        // is.
        const kiv::platform::Outcome<QByteArray> saved = kiv::platform::readWholeFile(path);
        if (!saved || !kiv::platform::XmlDocument::parse(saved.value())) return;
        // The copy holds the proxy password too, hence the owner-only mode. Its outcome is dropped
        // because the save itself is already done.
        static_cast<void>(kiv::platform::writeFileAtomically(kiv::platform::lastGoodCopyPath(path), saved.value(),
                                                             S_IRUSR | S_IWUSR));
    }

    static void RestrictToOwner() {
        const QString folder = kiv::platform::paths::homeFolder() + QStringLiteral("syscfg/");
        // A name that does not exist makes chmod fail without effect, so both are tried each time.
        for (const char* name : {"taapi.xml", "taapi.dax"}) {
            const QByteArray path = QFile::encodeName(folder + QLatin1String(name));
            ::chmod(path.constData(), S_IRUSR | S_IWUSR);
        }
    }

    SessionMgrBridge* m_bridge;
};

}  // namespace

std::unique_ptr<SysConfigStore> MakeBridgeSysConfigStore(SessionMgrBridge* bridge) {
    return std::make_unique<BridgeSysConfigStore>(bridge);
}

// Compares ids, not names; if two hosts share the id, the first in configuration order gives the
// name.
std::optional<QString> SysConfigCluster::defHostName() const {
    for (const SysConfigHost& host : hosts)
        if (host.id == defHost) return host.name;
    return std::nullopt;
}

// The way back from a name to an id. Of two hosts with the same name, the first one wins.
std::optional<QString> SysConfigCluster::hostIdByName(const QString& name) const {
    for (const SysConfigHost& host : hosts)
        if (host.name == name) return host.id;
    return std::nullopt;
}

void SysConfigModel::LoadTaAPIXml(const QString& xml, const QVariant& serverConfig) {
    // Emptied before parsing, so a text that does not parse leaves no clusters or proxy of an
    // earlier load behind.
    m_clusters.clear();
    m_proxy = {};
    const std::optional<kiv::platform::XmlDocument> doc = Parse(xml);
    if (!doc) return;

    if (const kiv::platform::XmlNode proxy = doc->selectFirst(kProxyPath); !proxy.isNull()) {
        for (const ProxyField& field : kProxyFields)
            m_proxy.*field.member = proxy.attribute(QLatin1String(field.attribute));
        // The stored authorization is not trusted: a user name decides it.
        m_proxy.auth = m_proxy.user.isEmpty() ? QStringLiteral("NO") : QStringLiteral("YES");
    }

    // An invalid serverConfig, or one without HostSet, turns into an empty map here, and the
    // configuration's own values then stand.
    const QVariantMap hostSet = serverConfig.toMap().value(QStringLiteral("HostSet")).toMap();
    for (const kiv::platform::XmlNode& group : doc->select(kClusterGroupPath)) {
        for (const kiv::platform::XmlNode& node : group.select(QStringLiteral("./Cluster"))) {
            SysConfigCluster cluster;
            for (const kiv::platform::XmlNode& host : node.select(QStringLiteral("./Host")))
                cluster.hosts.push_back({host.attribute(QStringLiteral("ID")), host.attribute(QStringLiteral("Name"))});
            cluster.id = node.attribute(QStringLiteral("ID"));
            cluster.name = node.attribute(QStringLiteral("Name"));
            cluster.defHost = node.attribute(QStringLiteral("DefHost"));
            cluster.balance = node.attribute(QStringLiteral("Balance"));
            // An entry with an empty DefHost and Balance 1 keeps the configuration's default host
            // but sets the balance to "YES". An entry without Balance reads as 0 and so gives
            // "NO", whatever the configuration says.
            if (const auto saved = hostSet.constFind(cluster.id); saved != hostSet.constEnd()) {
                const QVariantMap policy = saved->toMap();
                const QString defHost = policy.value(QStringLiteral("DefHost")).toString();
                if (!defHost.isEmpty()) cluster.defHost = defHost;
                cluster.balance =
                    policy.value(QStringLiteral("Balance")).toInt() == 0 ? QStringLiteral("NO") : QStringLiteral("YES");
            }
            // Keyed by id across all groups: a later cluster with the same id replaces the earlier
            // one.
            m_clusters.insert(cluster.id, std::move(cluster));
        }
    }
}

// The pointer leads into the model's own map, so edits through it change the model. It must not be
// kept across LoadTaAPIXml, which clears the map.
SysConfigCluster* SysConfigModel::cluster(const QString& id) {
    const auto it = m_clusters.find(id);
    return it == m_clusters.end() ? nullptr : &*it;
}

const SysConfigCluster* SysConfigModel::cluster(const QString& id) const {
    const auto it = m_clusters.constFind(id);
    return it == m_clusters.constEnd() ? nullptr : &*it;
}

bool SysConfigModel::ProxyOn(const SysConfigProxy& proxy) {
    return !proxy.server.isEmpty() && !proxy.port.isEmpty() && proxy.type == QLatin1String("1");
}

SysConfigProxy SysConfigModel::ProxyFromFields(bool bBoxOn, const QString& server, const QString& port,
                                               const QString& user, const QString& pass) {
    // Starts as a proxy that is off but keeps the typed fields, so switching the box off does not
    // lose them. Box on with server "proxy1", port "8080" and no user gives type "1" and
    // authorization "NO"; clearing the port gives type "0".
    SysConfigProxy proxy{QStringLiteral("0"), server, port, QStringLiteral("NO"), user, pass};
    if (bBoxOn && !server.isEmpty() && !port.isEmpty()) {
        proxy.type = QStringLiteral("1");
        if (!user.isEmpty()) proxy.auth = QStringLiteral("YES");
    }
    return proxy;
}

namespace {

// Text that is not a number reads as 0 and is raised like any low value: with a minimum of 5, "3"
// and "abc" give 5 and " 12 " gives 12. Both callers pass a positive minimum, so the cast never
// sees a negative value.
std::optional<std::uint64_t> AtLeast(const QString& text, std::int64_t nMin) {
    if (text.isEmpty()) return std::nullopt;
    const std::int64_t nValue = text.trimmed().toLongLong();
    return static_cast<std::uint64_t>(nValue < nMin ? nMin : nValue);
}

}  // namespace

std::optional<std::uint64_t> SysConfigModel::RefreshFromText(const QString& text) {
    return AtLeast(text, static_cast<std::int64_t>(kMinRefresh));
}

std::optional<std::uint64_t> SysConfigModel::LockTimeFromText(const QString& text) {
    return AtLeast(text, static_cast<std::int64_t>(kMinLockTime));
}

std::optional<QString> SysConfigModel::RewriteProxy(const QString& xml, const SysConfigProxy& proxy) {
    std::optional<kiv::platform::XmlDocument> doc = Parse(xml);
    if (!doc) return std::nullopt;
    kiv::platform::XmlNode element = doc->selectFirst(kProxyPath);
    if (element.isNull()) return std::nullopt;
    for (const ProxyField& field : kProxyFields) {
        const QString name = QLatin1String(field.attribute);
        // Only attributes the element already has are set; one it lacks is not added, and the
        // value for it is left out of the text.
        if (element.hasAttribute(name)) element.setAttribute(name, proxy.*field.member);
    }
    QString text = QString::fromUtf8(doc->toBytes("UTF-8", false));
    // One line break after each tag, however the text was spaced before, so
    // saving again does not add blank lines.
    static const QRegularExpression kBetweenTags(QStringLiteral(">\\s*<"));
    // For example "<a>  <b/></a>" becomes "<a>", "<b/>" and "</a>" on three lines. Text between
    // tags that holds more than white space does not match and stays.
    text.replace(kBetweenTags, QStringLiteral(">\n<"));
    if (!text.endsWith(u'\n')) text += u'\n';
    return text;
}
