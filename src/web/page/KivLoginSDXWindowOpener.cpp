/*
 * Connects the risk-assessment window to the program. The wiring half forwards the page's calls to
 * the session bridge, the trading core, the store functions and the skin function, with a fixed
 * answer where one of the optional ones is absent. The opener half creates the window controller
 * on such a door and keeps at most one at a time.
 */
#include "web/page/KivLoginSDXWindowOpener.h"

#include "SessionManager/bridge/SessionMgrBridge.h"
#include "trade/core/KivJyCoreV2.h"
#include "web/page/LoginSDXWindowController.h"

bool KivFxcpPageWiring::TCJYCall5xHJob(quint32 nFuncID, const QString& data, int nSessionID,
                                       const SessionCallParam& callBack) {
    // The bridge is fetched once per call and tested before use; without one the job counts as not
    // started and callBack is passed to nobody.
    SessionMgrBridge* bridge = Bridge();
    return bridge && bridge->TCJYCall5xHJob(nFuncID, data, nSessionID, callBack);
}

qint64 KivFxcpPageWiring::DownLoadFile(const QString& localFile, const QString& remoteFile, int nType,
                                       const SessionCallParam& callBack) {
    SessionMgrBridge* bridge = Bridge();
    return bridge ? bridge->DownLoadFile(localFile, remoteFile, nType, callBack) : 0;
}

qint64 KivFxcpPageWiring::UpLoadFile(const QString& localFile, const QString& remoteFile, bool bCover, int nType,
                                     const SessionCallParam& callBack) {
    SessionMgrBridge* bridge = Bridge();
    return bridge ? bridge->UpLoadFile(localFile, remoteFile, bCover, nType, callBack) : 0;
}

int KivFxcpPageWiring::GetMachFlag2() {
    SessionMgrBridge* bridge = Bridge();
    return bridge ? bridge->GetMachFlag2() : 0;
}

QString KivFxcpPageWiring::GetJY1292(quint64 qsid) { return KivJyCoreV2::sharedInstance().GetJY1292(qsid); }

QVariant KivFxcpPageWiring::CenterobjectForKey(const QString& key) {
    // An unset store function reads as an invalid QVariant.
    return m_store.get ? m_store.get(key) : QVariant();
}

void KivFxcpPageWiring::CenterSetObject(const QVariant& object, const QString& key) {
    if (m_store.set) m_store.set(object, key);
}

QString KivFxcpPageWiring::SkinFolder() {
    const QString skin = m_skin ? m_skin() : QString();
    // An empty skin answer counts as none. The qualified name calls the base version; a plain call
    // would recurse into this override.
    return skin.isEmpty() ? KivFxcpPageDoor::SkinFolder() : skin;
}

KivLoginSDXWindowOpener::~KivLoginSDXWindowOpener() { delete m_window; }

void KivLoginSDXWindowOpener::Open(const std::shared_ptr<KivTC50ClientInfo>& client,
                                   std::function<void(const QVariantMap&)> onPushVC) {
    // A second Open ends the earlier window first. Deleting is harmless when none is open, because
    // the QPointer is then null, also after the controller has deleted itself.
    delete m_window;
    auto* window = new LoginSDXWindowController(client, m_door, m_engine);
    m_window = window;
    window->setVcdelegate(std::move(onPushVC));
    // The window's modal run ends when it closes; the controller goes
    // with it, once the close has returned.
    window->setSessionCode([window] { window->deleteLater(); });
}
