// The base-data road of the trading login over the auxiliary socket: the
// standard host's date and code counts (4200, or 4623 on the standard
// host), the Shenzhen and Shanghai code tables page by page (4210, or the
// continuation form 4682), the version check (4622); on the extended
// client its base data (4623), the extended markets' codes (9205) and the
// trading-time file (4629, 4631). Each road ends in the success hook
// unless a forced upgrade stops it; the status hook shows where it is.
//
// What the host tells goes into the user settings when they are given:
// the host date, the "yesterday" flag and the host clock's lead over the
// local clock field by field, the code counts, positions and tables (of
// Shenzhen and Shanghai, or of the extended markets).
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
#include <QDateTime>
#include <QString>

#include "trade/core/HqBaseDataCodec.h"
#include "trade/core/TimeCfgDownload.h"

class CustomSetting;

class HqBaseDataChain {
public:
    // Sends a request body with a request index; false when it cannot.
    using Send = std::function<bool(const QByteArray& body, int reqIndex)>;
    struct Hooks {
        std::function<void(const QString&)> status;
        std::function<void()> success;                      // OnHqSuccess
        std::function<void(const QString&)> upgrade;        // a newer version offered
        std::function<void(const QString&)> forcedUpgrade;  // alert, then the exit
        std::function<void()> sendFailed;                   // the buttons go back
    };

    // The host clock minus the local clock, field by field.
    struct ClockDiff {
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
        bool operator==(const ClockDiff&) const = default;
    };

    static const QString kUpgradeText;
    static const QString kForcedUpgradeText;

    HqBaseDataChain(Send standard, Send extended, QString timeCfgPath, QString programVersion, Hooks hooks);

    // The user settings the host's state and codes go into (not owned;
    // none by default).
    void setCustom(CustomSetting* custom) { m_custom = custom; }

    // 4200 on the standard client.
    bool getBaseInfo();
    // 4623 on the extended client (request index 2).
    bool getsfBaseInfo(std::uint64_t qsid);
    // An answer of either client: its function, request index and body.
    void OnReceiveData(int function, int reqIndex, const QByteArray& answer);
    // A request that got no answer (status 0: timed out; below 0: failed):
    // the buttons go back and the status says why.
    void OnFailedAnswer(int resultStat);

    // The host's date (YYYYMMDD) and time (HHMMSS) minus the local time;
    // all 0 for a local time that is not valid.
    static ClockDiff DiffOf(std::uint32_t hostDate, std::uint32_t hostTime, const QDateTime& local);
    // The host clock (local time plus the differences, seconds carried)
    // shows 8:31 to 8:59, while the host prepares the day's data.
    static bool HostInitialising(const QTime& local, const ClockDiff& diff);
    const ClockDiff& clockDiff() const { return m_diff; }

    const std::vector<StockInfoKey>& shenzhen() const { return m_codes[0]; }
    const std::vector<StockInfoKey>& shanghai() const { return m_codes[1]; }
    const std::vector<StockInfoKey>& extended() const { return m_extended; }
    const HqBaseDataCodec::BaseInfo& host() const { return m_host; }
    const HqBaseDataCodec::BaseInfo& extendedHost() const { return m_extendedHost; }

private:
    // Keeps the standard host's state; OnBase also starts the code tables.
    void StoreBase(const HqBaseDataCodec::BaseInfo& base);
    void StoreExtendedBase(const HqBaseDataCodec::BaseInfo& base);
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
    CustomSetting* m_custom = nullptr;
    ClockDiff m_diff;
    HqBaseDataCodec::BaseInfo m_host;
    HqBaseDataCodec::BaseInfo m_extendedHost;
    std::vector<StockInfoKey> m_codes[2];
    std::uint32_t m_counts[2] = {0, 0};
    std::vector<StockInfoKey> m_extended;
    TimeCfgDownload m_download;
};
