// The request calls of the bridge: argument checks, the job index, the
// session half (SessionMgr, SessionJobs.cpp) and the callback record.
#include <QtEndian>

#include "SessionManager/XLog.h"
#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "SessionManager/bridge/Tick2.h"
#include "SessionManager/bridge/text/GbkText.h"
#include "SessionManager/bridge/text/StringUtil.h"
#include "ui/platform/Timer.h"

namespace {

constexpr quint32 kOrderBookFunc = 4650;
constexpr quint32 kLevel2Target = 4;
constexpr int kBookMarketOffset = 2;
constexpr int kBookLevelsOffset = 31;

QByteArray CacheDescription(const HQCacheReqParam& req, bool bIsGetCache) {
    return QStringLiteral("{\"PageID\":\"%1\",\"BatchID\":%2,\"ViewID\":\"%3\",\"GetCache\":\"%4\"}")
        .arg(req.pageID)
        .arg(req.batchID)
        .arg(req.viewID)
        .arg(bIsGetCache ? 1 : 0)
        .toUtf8();
}

QByteArray CacheDescription(const HQCacheReqParam& req, bool bIsGetCache, const QString& operType) {
    QByteArray text = CacheDescription(req, bIsGetCache);
    text.chop(1);
    return text + ",\"OperType\":\"" + operType.toUtf8() + "\"}";
}

bool FileTransferType(int nType) {
    return nType == 0 || nType == 2 || nType == 6 || nType == 7 || nType == 9 || nType >= 3000;
}

}  // namespace

qint64 SessionMgrBridge::Remember(bool bSubmitted, quint32 nIndex, int nType, const SessionCallParam& callBack) {
    if (!bSubmitted) return 0;
    m_dictJobCB[static_cast<qint32>(nIndex)] = JobRecord{callBack, nType};
    return 1;
}

qint64 SessionMgrBridge::CallTQLAs(const QString& name, const QString& option, int nType,
                                   const SessionCallParam& callBack, int nJobType, bool bGbk) {
    Q_ASSERT(kiv::platform::isMainThread());
    if (name.isEmpty() || option.isEmpty()) return 0;
    QByteArray body = option.toUtf8();
    if (bGbk) {
        // A cut login or order text must never go out.
        const GbkConversion gbk = UTF8ToGBKStrict(body);
        if (!gbk.ok()) {
            FWLOG(XLOG_WARN, "%s: character %lld of the body has no GBK form; not sent", name.toUtf8().constData(),
                  static_cast<long long>(gbk.nFailedAt));
            return 0;
        }
        body = gbk.gbk;
    }
    const quint32 nIndex = TakeJobIndex();
    return Remember(SessionMgr::Instance().CallTQL(name.toUtf8(), body, nIndex, nType, nJobType), nIndex, nType,
                    callBack);
}

qint64 SessionMgrBridge::CallTQL(const QString& name, const QString& option, int nType,
                                 const SessionCallParam& callBack) {
    return CallTQLAs(name, option, nType, callBack, 5, false);
}

qint64 SessionMgrBridge::CallTQLGBK(const QString& name, const QString& option, int nType,
                                    const SessionCallParam& callBack) {
    return CallTQLAs(name, option, nType, callBack, 5, true);
}

qint64 SessionMgrBridge::LoginTQL(const QString& name, const QString& option, int nType,
                                  const SessionCallParam& callBack) {
    return CallTQLAs(name, option, nType, callBack, 2, false);
}

qint64 SessionMgrBridge::LoginTQLGBK(const QString& name, const QString& option, int nType,
                                     const SessionCallParam& callBack) {
    return CallTQLAs(name, option, nType, callBack, 2, true);
}

qint64 SessionMgrBridge::CallTQLData(const QString& name, const QByteArray& data, int nType,
                                     const SessionCallParam& callBack) {
    Q_ASSERT(kiv::platform::isMainThread());
    if (name.isEmpty() || data.isEmpty()) return 0;
    const quint32 nIndex = TakeJobIndex();
    return Remember(SessionMgr::Instance().CallTQLData(name.toUtf8(), data, nIndex, nType), nIndex, nType, callBack);
}

qint64 SessionMgrBridge::CallTQL(const QString& name, const QString& option, const HQCacheReqParam& reqParam,
                                 bool bIsGetCache, int nType, const SessionCallParam& callBack) {
    Q_ASSERT(kiv::platform::isMainThread());
    if (name.isEmpty() || option.isEmpty()) return 0;
    const quint32 nIndex = TakeJobIndex();
    return Remember(SessionMgr::Instance().CallTQLCache(name.toUtf8(), option.toUtf8(),
                                                        CacheDescription(reqParam, bIsGetCache), nIndex, nType),
                    nIndex, nType, callBack);
}

qint64 SessionMgrBridge::CallRaw(quint32 nCmdNo, const QString& entry, const QByteArray& data, int nType,
                                 const SessionCallParam& callBack) {
    Q_ASSERT(kiv::platform::isMainThread());
    const quint32 nIndex = TakeJobIndex();
    return Remember(SessionMgr::Instance().CallRaw(nCmdNo, entry.toUtf8(), data, nIndex, nType), nIndex, nType,
                    callBack);
}

qint64 SessionMgrBridge::Redirect(quint32 nReqNo, quint32 nTarget, quint32 nUseBridge, const QByteArray& data,
                                  const std::optional<QByteArray>& cache, int nType, const SessionCallParam& callBack) {
    Q_ASSERT(kiv::platform::isMainThread());
    const quint32 nIndex = TakeJobIndex();
    const QByteArray body = ChangeHQInfoBspNum(nTarget, nReqNo, data);
    const quint32 nChangedTarget = ChangeTarget(nTarget);
    SessionMgr& manager = SessionMgr::Instance();
    const bool bSubmitted =
        cache ? manager.CallRedirectCache(nReqNo, nChangedTarget, nUseBridge, body, *cache, nIndex, nType)
              : manager.CallRedirect(nReqNo, nChangedTarget, nUseBridge, body, nIndex, nType);
    return Remember(bSubmitted, nIndex, nType, callBack);
}

qint64 SessionMgrBridge::CallRedirectJob(quint32 nReqNo, quint32 nTarget, quint32 nUseBridge, const QByteArray& data,
                                         int nType, const SessionCallParam& callBack) {
    return Redirect(nReqNo, nTarget, nUseBridge, data, std::nullopt, nType, callBack);
}

qint64 SessionMgrBridge::CallRedirectJob(quint32 nReqNo, quint32 nTarget, quint32 nUseBridge, const QByteArray& data,
                                         const HQCacheReqParam& reqParam, bool bIsGetCache, int nType,
                                         const SessionCallParam& callBack) {
    return Redirect(nReqNo, nTarget, nUseBridge, data, CacheDescription(reqParam, bIsGetCache), nType, callBack);
}

qint64 SessionMgrBridge::CallRedirectJob(quint32 nReqNo, quint32 nTarget, quint32 nUseBridge, const QByteArray& data,
                                         const HQCacheReqParam& reqParam, bool bIsGetCache, const QString& operType,
                                         int nType, const SessionCallParam& callBack) {
    return Redirect(nReqNo, nTarget, nUseBridge, data, CacheDescription(reqParam, bIsGetCache, operType), nType,
                    callBack);
}

qint64 SessionMgrBridge::CallRedirectJob(quint32 nReqNo, quint32 nTarget, quint32 nUseBridge, const QByteArray& data,
                                         int nType, const SessionCallParam& callBack, bool bIsUpdateHQDataMaintain) {
    const QByteArray cache = QByteArray("{\"NoUpdate\":\"") + (bIsUpdateHQDataMaintain ? "1" : "0") + "\"}";
    return Redirect(nReqNo, nTarget, nUseBridge, data, cache, nType, callBack);
}

qint64 SessionMgrBridge::DownLoadFile(const QString& localFile, const QString& remoteFile, int nType,
                                      const SessionCallParam& callBack) {
    Q_ASSERT(kiv::platform::isMainThread());
    if (!FileTransferType(nType) || localFile.isEmpty() || remoteFile.isEmpty()) return 0;
    const quint32 nIndex = TakeJobIndex();
    return Remember(SessionMgr::Instance().DownLoadFile(localFile.toUtf8(), remoteFile.toUtf8(), nIndex, nType), nIndex,
                    nType, callBack);
}

qint64 SessionMgrBridge::UpLoadFile(const QString& localFile, const QString& remoteFile, bool bCover, int nType,
                                    const SessionCallParam& callBack) {
    Q_ASSERT(kiv::platform::isMainThread());
    if (!FileTransferType(nType) || localFile.isEmpty() || remoteFile.isEmpty()) return 0;
    const quint32 nIndex = TakeJobIndex();
    return Remember(SessionMgr::Instance().UpLoadFile(localFile.toUtf8(), remoteFile.toUtf8(), bCover, nIndex, nType),
                    nIndex, nType, callBack);
}

qint64 SessionMgrBridge::CallHQStream(const QString& name, const QByteArray& data, int nType,
                                      const SessionCallParam& callBack) {
    Q_ASSERT(kiv::platform::isMainThread());
    if (m_szcloudesdkNotify && m_szcloudesdkNotify->target && m_szcloudesdkNotify->DelegateHQStream)
        return m_szcloudesdkNotify->DelegateHQStream(name, data, nType, callBack);
    return CallTQLData(name, data, nType, callBack);
}

qint64 SessionMgrBridge::CallPBJson(const QString& name, const QString& jsonStr, int nType,
                                    const SessionCallParam& callBack) {
    Q_ASSERT(kiv::platform::isMainThread());
    if (m_szcloudesdkNotify) {
        if (!m_szcloudesdkNotify->target || !m_szcloudesdkNotify->DelegateHQPBJson) return 0;
        return m_szcloudesdkNotify->DelegateHQPBJson(name, jsonStr, nType, callBack);
    }
    if (!name.endsWith(QLatin1String("PBZBCJ"))) return 0;
    const std::optional<Tick2Request> request = MakeTick2Request(jsonStr);
    if (!request) return 0;
    SessionCallParam own;
    own.CallBackObj = this;
    own.Param = QVariant::fromValue(callBack);
    own.Sel = [this](const QVariant& answer, const QVariant& option) { OnGetTick2Recive(answer.toMap(), option); };
    return CallRedirectJob(kTick2FuncID, static_cast<quint32>(request->nTarget), 0, request->body, nType, own);
}

void SessionMgrBridge::OnGetTick2Recive(QVariantMap answer, const QVariant& option) {
    Q_ASSERT(kiv::platform::isMainThread());
    const QVariant data = answer.value(kKeyData);
    const std::optional<QByteArray> bytes =
        data.typeId() == QMetaType::QByteArray ? std::optional<QByteArray>(data.toByteArray()) : std::nullopt;
    answer[kKeyData] = Tick2AnswerText(bytes);
    const SessionCallParam callBack = option.value<SessionCallParam>();
    if (callBack.Answers()) callBack.Sel(answer, callBack.Param);
}

std::optional<QString> SessionMgrBridge::GetTQLGBKData(const QString&, const QString&) { return std::nullopt; }

quint32 SessionMgrBridge::ChangeTarget(quint32 nTarget) const {
    return m_bForceTargetL1 && nTarget == kLevel2Target ? 0 : nTarget;
}

QByteArray SessionMgrBridge::ChangeHQInfoBspNum(quint32 nTarget, quint32 nFuncID, const QByteArray& data) const {
    if (!m_bForceTargetL1 || nTarget != kLevel2Target || nFuncID != kOrderBookFunc) return data;
    qint16 nMarket = 0;
    unsigned char nLevels = 0;
    if (!kivUtil_getBytes_safe(data, &nMarket, kBookMarketOffset, sizeof nMarket) ||
        !kivUtil_getBytes_safe(data, &nLevels, kBookLevelsOffset, sizeof nLevels))
        return data;
    nMarket = qFromLittleEndian(nMarket);
    if (nMarket >= 2 || nLevels != 10) return data;
    QByteArray changed = data;
    changed[kBookLevelsOffset] = 5;
    return changed;
}
