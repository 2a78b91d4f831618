// The base-data road of the trading login over the auxiliary socket: the
// standard host's date and code counts (4200, or 4623 on the standard
// host), the Shenzhen and Shanghai code tables page by page (4210, or the
// continuation form 4682), the version check (4622); on the extended
// client its base data (4623), the extended markets' codes (9205) and the
// trading-time file (4629, 4631). Each road ends in the success hook
// unless a forced upgrade stops it; the status hook shows where it is.
//
// The sending and the delivery of answers are the caller's (the auxiliary
// socket clients and their receiver); this object only keeps the state.
//
// Thread-safety: main thread.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

#include "trade/core/HqBaseDataCodec.h"
#include "trade/core/TimeCfgDownload.h"

class HqBaseDataChain {
public:
    // Sends a request body with a request index; false when it cannot.
    using Send = std::function<bool(const QByteArray& body, int reqIndex)>;
    struct Hooks {
        std::function<void(const QString&)> status;
        std::function<void()> success;                  // OnHqSuccess
        std::function<void(const QString&)> upgrade;    // a newer version offered
        std::function<void(const QString&)> forcedUpgrade;  // alert, then the exit
        std::function<void()> sendFailed;               // the buttons go back
    };

    static const QString kUpgradeText;
    static const QString kForcedUpgradeText;

    HqBaseDataChain(Send standard, Send extended, QString timeCfgPath, QString programVersion, Hooks hooks);

    // 4200 on the standard client.
    bool getBaseInfo();
    // 4623 on the extended client (request index 2).
    bool getsfBaseInfo(std::uint64_t qsid);
    // An answer of either client: its function, request index and body.
    void OnReceiveData(int function, int reqIndex, const QByteArray& answer);

    const std::vector<StockInfoKey>& shenzhen() const { return m_codes[0]; }
    const std::vector<StockInfoKey>& shanghai() const { return m_codes[1]; }
    const std::vector<StockInfoKey>& extended() const { return m_extended; }
    const HqBaseDataCodec::BaseInfo& host() const { return m_host; }
    const HqBaseDataCodec::BaseInfo& extendedHost() const { return m_extendedHost; }

private:
    void OnBase(const HqBaseDataCodec::BaseInfo& base);
    void OnCodes(const std::vector<StockInfoKey>& codes, int reqIndex, bool continuation);
    void AskCodes(int market, bool continuation);
    // False when the road stops for a forced upgrade.
    bool CheckVersion(std::uint16_t major, std::uint16_t minor, std::uint8_t quit);
    void OnExtended(const std::vector<StockInfoKey>& codes);
    void OnFileLength(const std::optional<HqBaseDataCodec::FileLength>& length);
    void OnFilePart(const std::optional<QByteArray>& part);
    // Sends the next request of the road; a send that fails ends it.
    void Post(const Send& send, const QByteArray& body, int reqIndex) const;
    void Status(const QString& text) const;
    void Success() const;

    Send m_standard;
    Send m_extendedSend;
    QString m_version;
    Hooks m_hooks;
    HqBaseDataCodec::BaseInfo m_host;
    HqBaseDataCodec::BaseInfo m_extendedHost;
    std::vector<StockInfoKey> m_codes[2];
    std::uint32_t m_counts[2] = {0, 0};
    std::vector<StockInfoKey> m_extended;
    TimeCfgDownload m_download;
};
