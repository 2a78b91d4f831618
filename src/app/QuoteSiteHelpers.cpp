/*
 * Chooses a quote server from nested variant maps and steps through the list of hosts. The
 * position in that list is the only state, and it belongs to the caller: LoginSite and
 * ChangeToNextSite update it, while NextSite only looks ahead. An empty host list gives no site
 * and leaves the position alone.
 */
#include "app/QuoteSiteHelpers.h"

namespace QuoteSiteHelpers {

namespace {

const QString& QuoteClusterId() {
    static const QString id = QString::fromLatin1(kQuoteCluster);
    return id;
}

}  // namespace

// The identifier is used twice: the outer entry is the cluster's map, and inside it the same key
// holds the hosts. A missing key or a value of another type ends as an empty list, not an error.
QVariantList QuoteHosts(const QVariantMap& clusters) {
    return clusters.value(QuoteClusterId()).toMap().value(QuoteClusterId()).toList();
}

TradeSiteHq SiteOf(const QVariantMap& host) {
    TradeSiteHq site;
    site.setIp(host.value(QStringLiteral("Addr")).toString());
    // Spaces around the port are dropped; a text that is not a number gives port 0.
    site.setNport(host.value(QStringLiteral("Port")).toString().trimmed().toInt());
    site.setSname(host.value(QStringLiteral("Name")).toString());
    return site;
}

// A non-empty DefHost in serverConfig wins. An entry that is present but empty falls through to
// the cluster's own default.
QString WantedHostId(const QVariantMap& clusters, const QVariant& serverConfig) {
    const QVariantMap hostSet = serverConfig.toMap().value(QStringLiteral("HostSet")).toMap();
    if (hostSet.contains(QuoteClusterId())) {
        const QString chosen = hostSet.value(QuoteClusterId()).toMap().value(QStringLiteral("DefHost")).toString();
        if (!chosen.isEmpty()) return chosen;
    }
    return clusters.value(QuoteClusterId()).toMap().value(QStringLiteral("DefHost")).toString();
}

std::optional<TradeSiteHq> LoginSite(const QVariantMap& clusters, const QVariant& serverConfig, bool findBest,
                                     std::int32_t& current) {
    const QVariantList hosts = QuoteHosts(clusters);
    if (hosts.isEmpty()) return std::nullopt;
    // With findBest, a valid position is used as it stands, without looking at the wanted host. A
    // position outside the list, such as -1, falls through to the search.
    if (findBest && current >= 0 && current < hosts.size()) return SiteOf(hosts.at(current).toMap());
    const QString wanted = WantedHostId(clusters, serverConfig);
    for (qsizetype i = 0; i < hosts.size(); ++i) {
        const QVariantMap host = hosts.at(i).toMap();
        if (host.value(QStringLiteral("ID")).toString() == wanted) {
            current = static_cast<std::int32_t>(i);
            return SiteOf(host);
        }
    }
    // When no host has the wanted ID, the first one is used, and current follows it so that later
    // stepping starts there.
    current = 0;
    return SiteOf(hosts.at(0).toMap());
}

std::optional<TradeSiteHq> NextSite(const QVariantMap& clusters, std::int32_t current) {
    const QVariantList hosts = QuoteHosts(clusters);
    if (hosts.isEmpty()) return std::nullopt;
    // Widened before adding, so the largest 32-bit position cannot overflow. With three hosts,
    // position 2 gives 3, which is past the end and wraps to 0.
    const qint64 next = static_cast<qint64>(current) + 1;
    return SiteOf(hosts.at(next >= 0 && next < hosts.size() ? next : 0).toMap());
}

// The new position is stored before restart runs, so a callback that reads it sees the next site.
// With a single host the position becomes 0 and restart still runs; with none, restart is not
// called.
void ChangeToNextSite(const QVariantMap& clusters, std::int32_t& current, const std::function<void()>& restart) {
    const QVariantList hosts = QuoteHosts(clusters);
    if (hosts.isEmpty()) return;
    const qint64 next = static_cast<qint64>(current) + 1;
    current = next >= 0 && next < hosts.size() ? static_cast<std::int32_t>(next) : 0;
    if (restart) restart();
}

}  // namespace QuoteSiteHelpers
