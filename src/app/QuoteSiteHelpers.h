// The quote-host choices the application delegate answers the auxiliary
// socket client with, over its cluster table: the hosts of cluster "100"
// (the array under "100" inside the cluster "100"), the current one by
// index. Without that cluster every choice is none.
//
// Thread-safety: pure functions.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include "ui/common/TradeSiteHq.h"

namespace QuoteSiteHelpers {

inline constexpr char kQuoteCluster[] = "100";

// The hosts of the quote cluster; empty without one.
QVariantList QuoteHosts(const QVariantMap& clusters);
// A host dictionary as a site: ip "Addr", nport "Port", sname "Name".
TradeSiteHq SiteOf(const QVariantMap& host);
// The host id wanted: the cluster's "DefHost", or the non-empty "DefHost"
// of serverConfig's "HostSet" entry for the cluster.
QString WantedHostId(const QVariantMap& clusters, const QVariant& serverConfig);
// GetHqLoginSite: the current host when a search picked it (findBest and
// current in range), else the wanted host, else host 0; current follows
// the host returned.
std::optional<TradeSiteHq> LoginSite(const QVariantMap& clusters, const QVariant& serverConfig, bool findBest,
                                     std::int32_t& current);
// getNextHqLoginSite: the host after current, wrapping to host 0.
std::optional<TradeSiteHq> NextSite(const QVariantMap& clusters, std::int32_t current);
// dealChangeNextHqSite: moves current on (to 0 past the end or when it is
// negative) and then restarts the client; nothing without hosts.
void ChangeToNextSite(const QVariantMap& clusters, std::int32_t& current, const std::function<void()>& restart);

}  // namespace QuoteSiteHelpers
