/*
 * Turns the hosts of the two clusters into site records, has them timed and hands the winner on to
 * the base-data load. Search copies the sites into probes and, when the measuring is over, writes
 * the times back and calls the DoAfter method it was given. That method tells the application the
 * index, lets Balance set the default host and only then asks for base data, even when no host
 * won.
 */
#include "trade/core/HqSiteFinder.h"

#include "trade/core/HqBaseDataCodec.h"

const QString HqSiteFinder::kQuoteCluster = QStringLiteral("100");
const QString HqSiteFinder::kExtendedCluster = QStringLiteral("101");

namespace {

// The hosts of a cluster: the array under the cluster's own id.
QVariantList HostsOf(const QVariantMap& clusters, const QString& id) {
    // The id is looked up twice, as clusters["100"]["100"]; a missing step yields an empty list,
    // so an unknown cluster simply has no hosts.
    return clusters.value(id).toMap().value(id).toList();
}

std::vector<TradeSiteHq> SitesOf(const QVariantList& hosts) {
    std::vector<TradeSiteHq> sites;
    for (const QVariant& entry : hosts) {
        const QVariantMap host = entry.toMap();
        TradeSiteHq site;
        site.setIp(host.value(QStringLiteral("Addr")).toString());
        // The port is read through its text form, so " 80 " and the number 80 both give 80; text
        // that is not a number gives 0.
        site.setNport(host.value(QStringLiteral("Port")).toString().trimmed().toInt());
        site.setSname(host.value(QStringLiteral("Name")).toString());
        sites.push_back(site);
    }
    return sites;
}

}  // namespace

// Members are built in the order the class declares them: m_clusters before the host lists read
// from it, and m_version and m_status copied before m_chain moves the version and the hooks away.
HqSiteFinder::HqSiteFinder(KivTradeLoginBridge& bridge, KivTradeLoginAppDoor& app, Params params,
                           HqBaseDataChain::Hooks hooks)
    : m_bridge(bridge),
      m_app(app),
      m_clusters(std::move(params.clusters)),
      m_qsid(std::move(params.qsid)),
      m_version(params.programVersion),
      m_hosts(HostsOf(m_clusters, kQuoteCluster)),
      m_sfHosts(HostsOf(m_clusters, kExtendedCluster)),
      m_sites(SitesOf(m_hosts)),
      m_sfSites(SitesOf(m_sfHosts)),
      m_status(hooks.status),
      m_chain(std::move(params.standard), std::move(params.extended), std::move(params.timeCfgPath),
              std::move(params.programVersion), std::move(hooks)) {}

bool HqSiteFinder::Search(std::vector<TradeSiteHq>& sites, const QByteArray& probe,
                          void (HqSiteFinder::*done)(const QString&)) {
    // Refused before any site is reset, so a running search keeps the records it will fill.
    if (m_search.running()) return false;
    std::vector<HqProbeSite> probes;
    for (TradeSiteHq& site : sites) {
        site.setBfindbest(false);
        site.setNtime(-1);
        probes.push_back(HqProbeSite{site.ip(), site.nport()});
    }
    return m_search.Start(
        std::move(probes), probe, this,
        [this, &sites, done](int best, const std::vector<HqProbeSite>& measured) {
            // Bounded by both sizes, because OnConSfHq may replace m_sfSites while a search is
            // under way.
            for (std::size_t i = 0; i < measured.size() && i < sites.size(); ++i) {
                sites[i].setBfindbest(measured[i].bfindbest);
                sites[i].setNtime(measured[i].ntime);
                sites[i].setStime(measured[i].stime);
            }
            (this->*done)(QString::number(best));
        },
        m_timing);
}

void HqSiteFinder::FindFastedHqSite() {
    Search(m_sites, HqBaseDataCodec::Probe4600(), &HqSiteFinder::DoAfterFindHqBest);
}

void HqSiteFinder::FindFastedsfHqSite() {
    Search(m_sfSites, HqBaseDataCodec::ExtendedBase4623(m_qsid ? m_qsid() : 0, m_version),
           &HqSiteFinder::DoAfterFindsfHqBest);
}

void HqSiteFinder::Balance(const QString& clusterId, const QVariantList& hosts, const std::vector<TradeSiteHq>& sites,
                           int best) {
    // An index of -1, meaning no host answered, ends here and leaves the default host as it is.
    if (best < 0 || best >= static_cast<int>(sites.size())) return;
    const TradeSiteHq& site = sites[static_cast<std::size_t>(best)];
    const QVariantMap cluster = m_clusters.value(clusterId).toMap();
    if (const auto host = HqHostSearch::BalanceHostId(cluster, hosts, HqProbeSite{site.ip(), site.nport()}))
        m_bridge.SetSessionPolicy(cluster.value(QStringLiteral("ID")).toString(), true, *host);
}

void HqSiteFinder::DoAfterFindHqBest(const QString& index) {
    const int best = index.toInt();
    // Stored even when it is -1.
    m_app.setM_ncurhqsite(best);
    Balance(kQuoteCluster, m_hosts, m_sites, best);
    getBaseInfo();
}

void HqSiteFinder::DoAfterFindsfHqBest(const QString& index) {
    const int best = index.toInt();
    m_app.setM_ncursfhqsite(best);
    Balance(kExtendedCluster, m_sfHosts, m_sfSites, best);
    getsfBaseInfo();
}

// A missing "Balance" counts differently in the two places: in a "HostSet" entry it reads as 0, so
// no balancing; in the cluster itself it differs from "NO", so balancing is on.
bool HqSiteFinder::ExtendedBalance(const QVariantMap& clusters, const QVariant& serverConfig) {
    const QVariantMap hostSet = serverConfig.toMap().value(QStringLiteral("HostSet")).toMap();
    if (hostSet.contains(kExtendedCluster))
        return hostSet.value(kExtendedCluster).toMap().value(QStringLiteral("Balance")).toInt() != 0;
    return clusters.value(kExtendedCluster).toMap().value(QStringLiteral("Balance")).toString() != QLatin1String("NO");
}

void HqSiteFinder::OnConSfHq() {
    m_serverConfig = m_bridge.GetTaapiSetJson();
    m_sfHosts = HostsOf(m_clusters, kExtendedCluster);
    m_sfSites = SitesOf(m_sfHosts);
    if (ExtendedBalance(m_clusters, m_serverConfig) && m_sfSites.size() > 1) {
        if (m_status) m_status(QStringLiteral("正在查找最快扩展市场行情主站......"));
        // Set before the search starts; the other path clears it before loading.
        m_app.setM_bfindbestflag(true);
        FindFastedsfHqSite();
        return;
    }
    m_app.setM_bfindbestflag(false);
    getsfBaseInfo();
}

bool HqSiteFinder::getBaseInfo() { return m_chain.getBaseInfo(); }

// The firm is asked for at each call, so a later pick in the form takes effect; without a qsid
// function it is 0.
bool HqSiteFinder::getsfBaseInfo() { return m_chain.getsfBaseInfo(m_qsid ? m_qsid() : 0); }
