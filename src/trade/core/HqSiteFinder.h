// HqSiteFinder: the login controller's road to the quote host over the
// auxiliary socket. It measures the hosts of the quote cluster "100" (or
// of the extended-market cluster "101"), makes the fastest the session
// layer's default host when it is not already, and then loads that host's
// base data through the base-data chain:
//
//   FindFastedHqSite -> DoAfterFindHqBest -> getBaseInfo -> ... -> success
//   OnConSfHq -> FindFastedsfHqSite -> DoAfterFindsfHqBest -> getsfBaseInfo
//             -> ... -> success
//
// OnConSfHq searches only when the extended cluster balances and has more
// than one host; otherwise it loads the extended base data at once. One
// search runs at a time: a search asked for while one runs is dropped.
//
// The hosts come from the cluster table given at creation; the engine
// settings are read again by OnConSfHq. Sending is the caller's (the
// auxiliary socket clients); answers reach chain().
//
// Thread-safety: main thread; the search's own threads report back to it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "trade/core/HqBaseDataChain.h"
#include "trade/core/HqHostSearch.h"
#include "trade/core/KivTradeLoginDoors.h"
#include "ui/common/TradeSiteHq.h"

class HqSiteFinder : public QObject {
public:
    static const QString kQuoteCluster;     // "100"
    static const QString kExtendedCluster;  // "101"

    struct Params {
        QVariantMap clusters;  // the controller's cluster table
        HqBaseDataChain::Send standard;
        HqBaseDataChain::Send extended;
        QString timeCfgPath;
        QString programVersion;
        std::function<std::uint64_t()> qsid;  // the firm picked in the form
    };

    HqSiteFinder(KivTradeLoginBridge& bridge, KivTradeLoginAppDoor& app, Params params, HqBaseDataChain::Hooks hooks);

    // The hosts' proper-address lookup and the search's limits.
    void setProperAddress(HqHostSearch::ProperAddress lookup) { m_search.setProperAddress(std::move(lookup)); }
    void setTiming(HqSearchTiming timing) { m_timing = timing; }

    void FindFastedHqSite();
    void FindFastedsfHqSite();
    // index: the best site's index as text, "-1" for none.
    void DoAfterFindHqBest(const QString& index);
    void DoAfterFindsfHqBest(const QString& index);
    void OnConSfHq();
    // False when the first request could not be sent.
    bool getBaseInfo();
    bool getsfBaseInfo();

    // Balancing of the extended cluster: the saved settings' "HostSet"
    // entry for "101", when there is one, says whether (its "Balance" not
    // 0); otherwise the cluster's own "Balance" (anything but "NO").
    static bool ExtendedBalance(const QVariantMap& clusters, const QVariant& serverConfig);

    HqBaseDataChain& chain() { return m_chain; }
    bool bfindbesthq() const { return m_search.running(); }
    const QVariantList& m_hqhostarr() const { return m_hosts; }
    const QVariantList& m_sfhqhostarr() const { return m_sfHosts; }
    const std::vector<TradeSiteHq>& m_tradesites() const { return m_sites; }
    const std::vector<TradeSiteHq>& m_sftradesites() const { return m_sfSites; }

private:
    // Starts the search over sites with the probe; done gets the best
    // index as text. False when a search already runs.
    bool Search(std::vector<TradeSiteHq>& sites, const QByteArray& probe, void (HqSiteFinder::*done)(const QString&));
    // Makes the best site the cluster's default host when it is another.
    void Balance(const QString& clusterId, const QVariantList& hosts, const std::vector<TradeSiteHq>& sites, int best);

    KivTradeLoginBridge& m_bridge;
    KivTradeLoginAppDoor& m_app;
    QVariantMap m_clusters;
    QVariant m_serverConfig;
    std::function<std::uint64_t()> m_qsid;
    QString m_version;
    QVariantList m_hosts;
    QVariantList m_sfHosts;
    std::vector<TradeSiteHq> m_sites;
    std::vector<TradeSiteHq> m_sfSites;
    HqSearchTiming m_timing;
    std::function<void(const QString&)> m_status;
    HqBaseDataChain m_chain;
    // Declared last, so destroyed first: its threads are stopped and
    // joined before the rest goes.
    HqHostSearch m_search;
};
