// SysConfigModel: what the system configuration window reads, edits and
// saves, without a window: the proxy of the TA-engine configuration, the
// clusters with their hosts and host policy, and the rules the window
// applies to the refresh interval, the lock time and the proxy on Done.
//
// SysConfigStore is where the values live (the session bridge in the
// program, a fake in tests).
//
// Thread-safety: main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QMap>
#include <QString>
#include <QVariant>

class SessionMgrBridge;

// The application core's side of the settings.
class SysConfigStore {
public:
    virtual ~SysConfigStore() = default;
    // The TA-engine configuration text ("" without one).
    virtual QString GetTaapiXML() = 0;
    // The saved host policy ("TaapiSet" of datacache.json); invalid for none.
    virtual QVariant GetTaapiSetJson() = 0;
    // Makes the text the engine's configuration and saves it.
    virtual void SetTaapiXML2(const QString& xml) = 0;
    // Saves and applies a cluster's host policy.
    virtual void SetSessionPolicy(const QString& clusterID, bool bBalance, const QString& defHost) = 0;
};

// The store over the session bridge (null: a store that holds nothing).
// The configuration file holds the proxy password, so before it is
// rewritten it is made readable by its owner only; the replacement keeps
// that mode.
std::unique_ptr<SysConfigStore> MakeBridgeSysConfigStore(SessionMgrBridge* bridge);

struct SysConfigHost {
    QString id;
    QString name;
};

struct SysConfigCluster {
    QString id;
    QString name;
    QString defHost;
    QString balance;  // "YES", "NO" or the configuration's own text
    std::vector<SysConfigHost> hosts;

    bool findsBest() const { return balance.toUpper() == QLatin1String("YES"); }
    // The name of the default host; none when no host has that id.
    std::optional<QString> defHostName() const;
    // The id of the host of that name; none when no host has it.
    std::optional<QString> hostIdByName(const QString& name) const;
};

struct SysConfigProxy {
    QString type;
    QString server;
    QString port;
    QString auth;
    QString user;
    QString pass;

    bool operator==(const SysConfigProxy&) const = default;
};

class SysConfigModel {
public:
    static inline const QString kQuoteCluster = QStringLiteral("100");
    static constexpr std::uint64_t kMinRefresh = 5;
    static constexpr std::uint64_t kMinLockTime = 1;

    // Reads the proxy and the clusters from the configuration text; the
    // saved policy (HostSet: cluster id -> DefHost, Balance) overrides each
    // cluster's default host and best-host switch.
    void LoadTaAPIXml(const QString& xml, const QVariant& serverConfig);

    const QMap<QString, SysConfigCluster>& m_dicClusterGroup() const { return m_clusters; }
    SysConfigCluster* cluster(const QString& id);
    const SysConfigCluster* cluster(const QString& id) const;
    const SysConfigProxy& proxy() const { return m_proxy; }
    void setProxy(const SysConfigProxy& proxy) { m_proxy = proxy; }

    // The proxy box is ticked: server and port given and type "1".
    static bool ProxyOn(const SysConfigProxy& proxy);
    // The proxy to save from the fields: type "1" (authorization "YES"
    // with a user name, else "NO") when the box is on and server and port
    // are given; otherwise type "0" and authorization "NO".
    static SysConfigProxy ProxyFromFields(bool bBoxOn, const QString& server, const QString& port, const QString& user,
                                          const QString& pass);
    // The interval of a field text, raised to kMinRefresh; none for an
    // empty text.
    static std::optional<std::uint64_t> RefreshFromText(const QString& text);
    // The lock time of a field text, raised to kMinLockTime; none for an
    // empty text.
    static std::optional<std::uint64_t> LockTimeFromText(const QString& text);

    // The configuration text with the proxy element's existing attributes
    // set to proxy (a line break after each tag); none when the text does
    // not parse or has no proxy element.
    static std::optional<QString> RewriteProxy(const QString& xml, const SysConfigProxy& proxy);

private:
    QMap<QString, SysConfigCluster> m_clusters;
    SysConfigProxy m_proxy;
};
