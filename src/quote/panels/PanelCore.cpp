/*
 * Implements the panels' core interface on top of a KivCore by passing each call to the m_core
 * member. Panels thus reach settings, colours, the session bridge and quote requests without
 * depending on KivCore itself. Only GetGgPzxxCount and FetchHqInfo add something of their own: a
 * count drawn from a variant and a fixed return value.
 */
#include "quote/panels/PanelCore.h"

#include <variant>

#include "quote/core/KivCore.h"

CustomSetting* KivCorePanelCore::GetCustomSetting() { return m_core.GetCustomSetting(); }
PositionInfo* KivCorePanelCore::GetPosInfo() { return m_core.GetPosInfo(); }
ColourInfo* KivCorePanelCore::GetColorInfo() { return m_core.GetColorInfo(); }
std::optional<QVariantMap> KivCorePanelCore::GetParms(const QVariantMap& request) { return m_core.GetParms(request); }
SessionMgrBridge* KivCorePanelCore::GetSessionMgr() { return m_core.GetSessionMgr(); }

QString KivCorePanelCore::GetBreedTypeStr2(std::int16_t nSetcode, const QString& zqdm) {
    return m_core.GetBreedTypeStr2(nSetcode, zqdm);
}

// Gives 0 both when the breed has no entry and when its entry holds something other than a field
// list, so a caller cannot tell these from an empty list.
int KivCorePanelCore::GetGgPzxxCount(const QString& breed) {
    const auto value = m_core.GetBreedQuoteSettings().GetGgPzxxDict(breed);
    if (!value) return 0;
    // get_if points into the local value instead of copying the list, so the pointer is good only
    // while value lives.
    const auto* fields = std::get_if<QList<EKivGgPzxx>>(&*value);
    return fields ? static_cast<int>(fields->size()) : 0;
}

bool KivCorePanelCore::GetGgL2Hqflag() { return m_core.GetGgL2Hqflag(); }
ColourInfo* KivCorePanelCore::GetColorInfo_Black() { return m_core.GetColorInfo_Black(); }
EKivGetData* KivCorePanelCore::GetFxtColorData() { return m_core.GetFxtColorData(); }

QVariant KivCorePanelCore::CenterobjectForKey(const QString& key) { return m_core.CenterobjectForKey(key); }

void KivCorePanelCore::CenterSetObject(const QVariant& object, const QString& key) {
    m_core.CenterSetObject(object, key);
}

void KivCorePanelCore::CenterRemoveObjectForKey(const QString& key) { m_core.CenterRemoveObjectForKey(key); }

std::optional<std::int64_t> KivCorePanelCore::GetLockIndex() { return m_core.GetLockIndex(); }

SessionCallParam KivCorePanelCore::TickRelayCallBack(const QVariantMap& option) {
    // The receiver bound here is KivCore's own OnHQTickRecive, not the tick panel's method of the
    // same name.
    return m_core.RelayCallBack(&KivCore::OnHQTickRecive, option);
}

SessionCallParam KivCorePanelCore::GbbqRelayCallBack(const QVariantMap& option) {
    return m_core.RelayCallBack(&KivCore::OnGbbqReceive, option);
}

const timecfgInfo* KivCorePanelCore::GetTimeCfgInfo() { return m_core.GetTimeCfgInfo(); }
CMainCalcInterface* KivCorePanelCore::GetTCalc() { return m_core.GetTCalc(); }
ZbxxInfo* KivCorePanelCore::GetZbxxInfo() const { return m_core.GetZbxxInfo(); }

bool KivCorePanelCore::FetchHqInfo(std::int32_t setcode, const QString& zqdm, std::int32_t mmpnum, QObject* dest,
                                   const QVariant& param) {
    m_core.FetchHqInfo(setcode, zqdm, mmpnum, dest, param);
    // True says only that the request was passed to the core, not that an answer will follow.
    return true;
}
