/*
 * Forwards the page's calls to the quote core; only SendF10 adds logic, pairing each request with
 * the relay that receives its answer.
 */
#include "web/F10Host.h"

#include <QObject>

#include "SessionManager/bridge/SessionMgrBridge.h"
#include "quote/core/KivCore.h"
#include "web/F10Codec.h"

CustomSetting* KivCoreF10Host::GetCustomSetting() { return m_core.GetCustomSetting(); }

std::int64_t KivCoreF10Host::GetLockIndex() { return m_core.GetLockIndex(); }

void KivCoreF10Host::CenterSetObject(QObject* object, const QString& key) { m_core.CenterSetObject(object, key); }

void KivCoreF10Host::CenterRemoveObjectForKey(const QString& key) { m_core.CenterRemoveObjectForKey(key); }

bool KivCoreF10Host::SendF10(std::uint16_t funcId, int target, const QByteArray& request, const QVariantMap& option) {
    SessionMgrBridge* bridge = m_core.GetSessionMgr();
    if (!bridge) return false;
    // Any function other than 4211 is relayed as chapter text, so a further kind of request would
    // need its own case here.
    const KivCore::Relay relay = funcId == f10::kChapterListFunc ? &KivCore::OnGetF10CFG : &KivCore::OnGetF10Txt;
    return bridge->CallRedirectJob(funcId, static_cast<quint32>(target), 0, request, HQCacheReqParam{}, false, 0,
                                   m_core.RelayCallBack(relay, option)) != 0;
}
