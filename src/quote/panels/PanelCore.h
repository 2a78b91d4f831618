// PanelCore: what the side panels use of the quote core: the shared
// settings, sizes and colours, the session bridge, the breed of a
// security, the size of a breed's base-information field list and the
// level-2 flag. KivCorePanelCore serves it from the program's quote core;
// tests hand the panels a fake.
//
// Thread-safety: main thread.
#pragma once

#include <cstdint>

#include <QString>

#include "ui/common/KIVCoreSDKDelegateios.h"

class EKivGetData;
class KivCore;
class SessionMgrBridge;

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

private:
    KivCore& m_core;
};
