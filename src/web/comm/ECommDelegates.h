// What the auxiliary socket client asks of the objects around it: the data
// delegate (hosts, proxy, network state, host clock), the application
// delegate (which of its two clients this one is) and the menu delegate
// (connection notices). Operations the client treats as optional answer
// whether the delegate answered them; the rest have the answers of an
// application that has no proxy, a network and no second client.
//
// Thread-safety: main thread only.
#pragma once

#include <optional>

#include <QString>

#include "ui/common/TradeSiteHq.h"

class EComm;

class getdataDelegate_new {
public:
    virtual ~getdataDelegate_new() = default;

    virtual bool IsHttpProxyWork() { return false; }
    virtual bool IsNetWorkOk() { return true; }
    // The proxy's address, port (text read as an integer), user name and
    // password; none when the delegate does not answer.
    virtual std::optional<QString> getHttpProxyAddress() { return std::nullopt; }
    virtual std::optional<QString> getHttpProxyPort() { return std::nullopt; }
    virtual std::optional<QString> getHttpProxyUsername() { return std::nullopt; }
    virtual std::optional<QString> getHttpProxyPassword() { return std::nullopt; }

    // The host to use and the one after it; none when there is none.
    virtual std::optional<TradeSiteHq> GetHqLoginSite(bool) { return std::nullopt; }
    virtual std::optional<TradeSiteHq> getNextHqLoginSite() { return std::nullopt; }
    // Moves to the next host and restarts the client on it.
    virtual void dealChangeNextHqSite() {}
    virtual std::optional<TradeSiteHq> GetsfHqLoginSite(bool) { return std::nullopt; }
    virtual std::optional<TradeSiteHq> getNextsfHqLoginSite() { return std::nullopt; }
    virtual void dealChangeNextsfHqSite() {}

    // The host clock's offset from the local clock.
    virtual int getHourDiff() { return 0; }
    virtual int getMinuteDiff() { return 0; }
    virtual int getSecondDiff() { return 0; }
};

// The application delegate's two clients, compared with the client itself.
class HqCommOwner {
public:
    virtual ~HqCommOwner() = default;
    virtual EComm* GetHqHostComm() = 0;
    virtual EComm* GetsfHqHostComm() { return nullptr; }
};

class SystemMenuDelegate {
public:
    virtual ~SystemMenuDelegate() = default;
    // Optional: false when not answered.
    virtual bool showConnTips() { return false; }
    virtual void showInitConnTips() = 0;
    // Optional: false when not answered.
    virtual bool afterReconnRefresh() { return false; }
};

// Offered to callers as a property; the client itself never calls it.
class DataSaveDelegate {
public:
    virtual ~DataSaveDelegate() = default;
};
