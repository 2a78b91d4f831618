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

int KivCorePanelCore::GetGgPzxxCount(const QString& breed) {
    const auto value = m_core.GetBreedQuoteSettings().GetGgPzxxDict(breed);
    if (!value) return 0;
    const auto* fields = std::get_if<QList<EKivGgPzxx>>(&*value);
    return fields ? static_cast<int>(fields->size()) : 0;
}

bool KivCorePanelCore::GetGgL2Hqflag() { return m_core.GetGgL2Hqflag(); }
ColourInfo* KivCorePanelCore::GetColorInfo_Black() { return m_core.GetColorInfo_Black(); }
EKivGetData* KivCorePanelCore::GetFxtColorData() { return m_core.GetFxtColorData(); }
