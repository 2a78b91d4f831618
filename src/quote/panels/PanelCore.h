// PanelCore: what the side panels use of the quote core: the shared
// settings, sizes and colours, the session bridge, the breed of a
// security, the size of a breed's base-information field list, the
// level-2 flag, and the registry of live views with its tick relay; for
// the chart hosts beside the panels also the trading hours and the
// ex-rights relay. KivCorePanelCore serves it from the program's quote
// core; tests hand the panels a fake.
//
// Thread-safety: main thread.
#pragma once

#include <cstdint>
#include <optional>

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "SessionManager/bridge/BridgeRecords.h"

#include "ui/common/KIVCoreSDKDelegateios.h"

class EKivGetData;
class KivCore;
class SessionMgrBridge;
class timecfgInfo;

class PanelCore : public KIVCoreSDKDelegateios {
public:
    // The bridge the panels send their requests through; null when none.
    virtual SessionMgrBridge* GetSessionMgr() = 0;
    // The breed string of a security ("AGG", "KCB", "HKGG" ...).
    virtual QString GetBreedTypeStr2(std::int16_t nSetcode, const QString& zqdm) = 0;
    // The number of base-information fields configured for a breed; 0 when
    // none are.
    virtual int GetGgPzxxCount(const QString& breed) = 0;
    // Hong Kong level-2 quotes are in use.
    virtual bool GetGgL2Hqflag() = 0;
    // The colour table of the dark scheme and the chart colour store; null
    // when the core holds none.
    virtual ColourInfo* GetColorInfo_Black() = 0;
    virtual EKivGetData* GetFxtColorData() = 0;

    // The next lock index of the core's registry; none when the core gives
    // none out.
    virtual std::optional<std::int64_t> GetLockIndex() { return std::nullopt; }
    // The callback record that relays a tick answer to the view registered
    // as "KivTickView_<INDEX of option>"; a record that calls nothing when
    // the core relays nothing.
    virtual SessionCallParam TickRelayCallBack(const QVariantMap& option) {
        SessionCallParam none;
        none.Param = option;
        return none;
    }
    // The same for an ex-rights answer and the view registered as
    // "KivGbbqView_<INDEX of option>".
    virtual SessionCallParam GbbqRelayCallBack(const QVariantMap& option) {
        SessionCallParam none;
        none.Param = option;
        return none;
    }
    // The trading hours of the markets; null when the core holds none.
    virtual const timecfgInfo* GetTimeCfgInfo() { return nullptr; }
    // Asks the order-book quote of a security for dest (a KivHqMmpReceiver);
    // false when the core does not answer such requests.
    virtual bool FetchHqInfo(std::int32_t setcode, const QString& zqdm, std::int32_t mmpnum, QObject* dest,
                             const QVariant& param) {
        static_cast<void>(setcode), static_cast<void>(zqdm), static_cast<void>(mmpnum);
        static_cast<void>(dest), static_cast<void>(param);
        return false;
    }
};

// The program's quote core as the panels see it; the core outlives it.
class KivCorePanelCore final : public PanelCore {
public:
    explicit KivCorePanelCore(KivCore& core) : m_core(core) {}

    CustomSetting* GetCustomSetting() override;
    PositionInfo* GetPosInfo() override;
    ColourInfo* GetColorInfo() override;
    std::optional<QVariantMap> GetParms(const QVariantMap& request) override;
    SessionMgrBridge* GetSessionMgr() override;
    QString GetBreedTypeStr2(std::int16_t nSetcode, const QString& zqdm) override;
    int GetGgPzxxCount(const QString& breed) override;
    bool GetGgL2Hqflag() override;
    ColourInfo* GetColorInfo_Black() override;
    EKivGetData* GetFxtColorData() override;
    QVariant CenterobjectForKey(const QString& key) override;
    void CenterSetObject(const QVariant& object, const QString& key) override;
    void CenterRemoveObjectForKey(const QString& key) override;
    std::optional<std::int64_t> GetLockIndex() override;
    SessionCallParam TickRelayCallBack(const QVariantMap& option) override;
    SessionCallParam GbbqRelayCallBack(const QVariantMap& option) override;
    const timecfgInfo* GetTimeCfgInfo() override;
    CMainCalcInterface* GetTCalc() override;
    ZbxxInfo* GetZbxxInfo() const override;
    bool FetchHqInfo(std::int32_t setcode, const QString& zqdm, std::int32_t mmpnum, QObject* dest,
                     const QVariant& param) override;

private:
    KivCore& m_core;
};
