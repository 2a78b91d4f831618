// The bridge's calls on the engine configuration, the hosts of its clusters
// and the core's network and OEM settings.
#include <array>
#include <algorithm>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "SessionManager/XLog.h"
#include "SessionManager/appcore/ISession.h"
#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "SessionManager/bridge/TaapiHosts.h"
#include "SessionManager/bridge/text/GbkText.h"
#include "security/md5.h"
#include "taapi/taapi.h"
#include "ui/platform/KivUtilFolders.h"
#include "ui/platform/KivUtilMachine.h"

using kiv::mobile::ILocalCfg;

namespace {

constexpr int kSystemCfgBufferSize = 1024;
constexpr int kTaapiXmlBufferSize = 131072;
constexpr qint64 kMd5ChunkSize = 4096;

ILocalCfg* TaapiCfg() {
    CAppCore* pCore = SessionMgr::Instance().AppCore();
    return pCore ? pCore->GetTaapiCfg() : nullptr;
}

}  // namespace

std::optional<QString> SessionMgrBridge::GetSystemCfg(const QString& section, const QString& key) {
    if (section.isEmpty() || key.isEmpty()) return std::nullopt;
    CAppCore* pCore = SessionMgr::Instance().AppCore();
    ILocalCfg* pCfg = pCore ? pCore->GetSystemCfg() : nullptr;
    if (!pCfg) return std::nullopt;
    std::array<char, kSystemCfgBufferSize> buffer{};
    pCfg->GetString(section.toUtf8().constData(), key.toUtf8().constData(), buffer.data(),
                    static_cast<int>(buffer.size()), -1, false);
    if (buffer[0] == '\0') return std::nullopt;
    return QString::fromUtf8(buffer.data());
}

QString SessionMgrBridge::GetTaapiXML() {
    ILocalCfg* pCfg = TaapiCfg();
    if (!pCfg) return QString();
    QByteArray buffer(kTaapiXmlBufferSize, '\0');
    pCfg->GetCfgData(buffer.data(), static_cast<int>(buffer.size()));
    return QString::fromUtf8(buffer.constData());
}

void SessionMgrBridge::SetTaapiXML(const QString& xml) {
    m_taapidoc.reset();
    ILocalCfg* pCfg = TaapiCfg();
    if (!pCfg) return;
    // The configuration object reads its text in its file's code page (GBK)
    // and hands it out as UTF-8: UTF-8 bytes handed in would turn every
    // Chinese host name into other characters.
    const GbkConversion gbk = UTF8ToGBKStrict(xml.toUtf8());
    if (!gbk.ok()) {
        FWLOG(XLOG_WARN, "SetTaapiXML: a character of the configuration has no GBK form; not replaced");
        return;
    }
    pCfg->SetCfgText(gbk.gbk.constData());
    pCfg->FlushCfg(true);
}

void SessionMgrBridge::SetTaapiXML2(const QString& xml) {
    SetTaapiXML(xml);
    if (CAppCore* pCore = SessionMgr::Instance().AppCore()) pCore->UpdateConfigXml(1);
}

QVariant SessionMgrBridge::GetTaapiSetJson() {
    CAppCore* pCore = SessionMgr::Instance().AppCore();
    if (!pCore) return QVariant();
    const QString tmp = DecodeGB18030Text(QByteArrayView(pCore->GetTmpPath())).value_or(QString());
    QFile file(KivUtil::JoinPath(tmp, QStringLiteral("datacache.json")));
    if (!file.open(QIODevice::ReadOnly)) return QVariant();
    const std::optional<QString> text = DecodeGB18030(file.readAll());
    if (!text || text->isEmpty()) return QVariant();
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
    if (!document.isObject()) return QVariant();
    const QJsonValue value = document.object().value(QStringLiteral("TaapiSet"));
    return value.isUndefined() ? QVariant() : value.toVariant();
}

void SessionMgrBridge::SetSessionPolicy(const QString& clusterID, bool bBalance, const QString& defHost) {
    if (clusterID.isEmpty()) return;
    CAppCore* pCore = SessionMgr::Instance().AppCore();
    if (!pCore) return;
    pCore->SetClusterHost(clusterID.toUtf8().constData(), defHost.toUtf8().constData(), bBalance);
}

std::optional<QVariantMap> SessionMgrBridge::GetCurentConnectAddr(int nType) {
    int nCluster = 0;
    int nHost = 0;
    if (kiv::mobile::ISession* pSession = SessionMgr::Instance().FindSession(nType)) {
        if (kiv::taapi::IClient* pClient = pSession->GetClient()) pClient->Get("ClusterID", &nCluster, &nHost);
    }
    if (!m_taapidoc) m_taapidoc = TaapiHostDoc::Parse(GetTaapiXML().toUtf8());
    if (!m_taapidoc) return std::nullopt;
    return m_taapidoc->ConnectAddr(nCluster, nHost);
}

std::optional<QVariantList> SessionMgrBridge::GetAllClusterID() {
    if (!m_taapidoc) m_taapidoc = TaapiHostDoc::Parse(GetTaapiXML().toUtf8());
    if (!m_taapidoc) return std::nullopt;
    return m_taapidoc->AllClusterIDs();
}

std::optional<QVariantList> SessionMgrBridge::GetCfgAddr(const QString& clusterID) {
    if (!m_taapidoc) m_taapidoc = TaapiHostDoc::Parse(GetTaapiXML().toUtf8());
    if (!m_taapidoc) return std::nullopt;
    return m_taapidoc->CfgAddr(clusterID.trimmed().toInt());
}

void SessionMgrBridge::KIVSetNetworkStatus(int nStatus) {
    int nType = nStatus;
    QString name;
    if (nStatus == 2) {
        nType = getTelecomOperators();
        name = QStringLiteral("ReachableViaWWAN");
    } else if (nStatus == 1) {
        name = KivUtil::getWifiName();
    }
    if (name.isEmpty()) name = QStringLiteral("Unknow");
    if (CAppCore* pCore = SessionMgr::Instance().AppCore())
        pCore->SetOpt("SetNetworkStatus", nType, name.toUtf8().constData());
}

QString SessionMgrBridge::GetMd5Str(const QString& path) const {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    qint64 nDue = file.size();
    MD5Context context;
    MD5Init(&context);
    std::array<char, kMd5ChunkSize> chunk;
    while (nDue > 0) {
        const qint64 nRead = file.read(chunk.data(), std::min(nDue, kMd5ChunkSize));
        if (nRead <= 0) break;
        MD5Update(&context, chunk.data(), static_cast<std::uint32_t>(nRead));
        nDue -= nRead;
    }
    std::uint8_t digest[16];
    MD5Final(digest, &context);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), sizeof digest).toHex());
}

void SessionMgrBridge::SetOEMData(const QVariantMap& data) {
    m_OEMDataDict = data;
    if (data.value(QStringLiteral("OEM_KEY_USE_OLD_UPDATE_FLAG")).toInt() > 0)
        SessionMgr::Instance().SetUseOldUpdateFlag();
}

void SessionMgrBridge::SetZXGUseDocumentDir(bool bUseDocuments) {
    SessionMgr::Instance().AppInfo().SetZXGUseDocumentDir(bUseDocuments);
}

void SessionMgrBridge::LogSessionInfo(int, const QString&) const {}
