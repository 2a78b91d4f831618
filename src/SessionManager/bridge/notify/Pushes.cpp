// Pushes and local notifications of the quote-side sessions, and the
// application core's messages.
#include <QJsonDocument>
#include <QJsonObject>

#include "SessionManager/bridge/AnswerDictionary.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "SessionManager/bridge/quote/ValueReaders.h"
#include "SessionManager/bridge/text/GbkText.h"
#include "feature/ixwrapper.h"
#include "taapi/taapi.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/Timer.h"

namespace {

constexpr int kMaxPushText = 65535;
constexpr int kContentSize = 1024;
constexpr char kPushData[] = "PUSH_DATA";
constexpr char kPushType[] = "PUSH_TYPE";
constexpr char kSessionID[] = "KEY_SESSIONID";
constexpr char kPushViewID[] = "PUSH_VIEWID";
constexpr char kZXGSyncResult[] = "MSG_ZXG_SYNC_RESULT";

// The bytes from the third on of a pushed block of at least 3 bytes; empty
// otherwise.
QByteArray PushPayload(kiv::taapi::IJob* pJob, const char* pszKey) {
    const char* pData = nullptr;
    int nLength = 0;
    if (!pJob->Get(pszKey, &pData, &nLength) || !pData || nLength < 3) return {};
    return QByteArray(pData + 2, nLength - 2);
}

// "PushTQL" as text: 1 to 65,535 bytes, cut at the first zero byte.
QString PushText(kiv::taapi::IJob* pJob) {
    const char* pData = nullptr;
    int nLength = 0;
    if (!pJob->Get("PushTQL", &pData, &nLength) || !pData || nLength < 1 || nLength > kMaxPushText) return {};
    return DecodeGB18030Text(QByteArrayView(pData, nLength)).value_or(QString());
}

int PushTypeOf(kiv::taapi::IJob* pJob) {
    int nPushType = 0;
    pJob->Get("PushType", &nPushType);
    return nPushType;
}

bool Callable(const std::optional<PushNotifyParam>& record) {
    return record && !record->notify.isNull() && record->OnPushNotify;
}

// The JSON object in row 1's "Content" of a local notification's IX text;
// none when the text does not read, its return number is not 0, or the
// content is no JSON object. bJson tells whether the content parsed.
std::optional<QJsonObject> LocalContent(const QVariantMap& answer, bool* pbRead = nullptr) {
    if (pbRead) *pbRead = false;
    const QString text = answer.value(kKeyData).toString();
    IXCommon reader;
    if (text.isEmpty() || !reader.ReadInitIXStr("", text.toStdString()) || reader.GetReturnNo() != 0)
        return std::nullopt;
    if (pbRead) *pbRead = true;
    reader.MoveToLine(1);
    const std::string content = reader.GetItemValue("Content", false, kIXEncodingUTF8, kContentSize).value_or("");
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(content));
    if (!doc.isObject()) return std::nullopt;
    return doc.object();
}

qint64 IntOfJson(const QJsonObject& object, const char* pszKey) {
    return integerValue(object.value(QLatin1String(pszKey)).toVariant());
}

}  // namespace

void SessionMgrBridge::OnPush(const DispatchPolicy& policy, int nType, kiv::taapi::IJob* pJob) {
    const int nPushType = PushTypeOf(pJob);
    QVariantMap push;
    push[kPushType] = nPushType;
    if (policy.push == PushRoute::CtpText) {
        if (!Callable(m_ctpCB)) return;
        push[kPushData] = PushText(pJob);
        const PushNotifyParam record = *m_ctpCB;
        record.OnPushNotify(push, record.Param);
        return;
    }
    if (policy.push == PushRoute::TPSerText || policy.push == PushRoute::TPSer2Text) {
        const std::optional<PushNotifyParam>& target = policy.push == PushRoute::TPSerText ? m_tpserCB : m_tpser2CB;
        if (!Callable(target)) return;
        push[kPushData] = PushText(pJob);
        push[kSessionID] = nType;
        const PushNotifyParam record = *target;
        record.OnPushNotify(push, record.Param);
        return;
    }
    if (policy.push != PushRoute::QuotePushes) return;
    push[kSessionID] = nType;
    if (nPushType == 113 || nPushType == 114) {
        const QByteArray data = PushPayload(pJob, "PushTQL");
        if (data.isEmpty() || !Callable(m_HQStreamCB)) return;
        push[kPushData] = data;
        const PushNotifyParam record = *m_HQStreamCB;
        record.OnPushNotify(push, record.Param);
        return;
    }
    if (nPushType == 111) {
        const QByteArray data = PushPayload(pJob, "Body");
        if (data.isEmpty() || !Callable(m_hqCB)) return;
        push[kPushData] = data;
        if (const std::optional<QByteArray> view = JobDataString(pJob)) {
            if (const std::optional<QString> text = DecodeGB18030Text(*view)) push[kPushViewID] = *text;
        }
        const PushNotifyParam record = *m_hqCB;
        record.OnPushNotify(push, record.Param);
        return;
    }
    if (!Callable(m_hqCB)) return;
    push[kPushData] = PushText(pJob);
    const PushNotifyParam record = *m_hqCB;
    record.OnPushNotify(push, record.Param);
}

void SessionMgrBridge::OnLocalNotification(const QByteArray& name, const QVariantMap& given, int nType) {
    QVariantMap answer = given;
    auto update = [&](DictionarySelector UpdateNotifyParam::*pSelector) {
        if (!m_updateCB || m_updateCB->notify.isNull() || !((*m_updateCB).*pSelector)) return;
        answer[kSessionID] = nType;
        const UpdateNotifyParam record = *m_updateCB;
        (record.*pSelector)(answer, record.Param);
    };
    if (name == "Local:UPDS_Start") return update(&UpdateNotifyParam::OnStart);
    if (name == "Local:UPDS_progress") return update(&UpdateNotifyParam::OnProcess);
    if (name == "Local:UPDS_Done" || name == "Local:UpgradeService") return update(&UpdateNotifyParam::OnUpdateDone);
    if (name == "Local:SelfStockDS") {
        answer[kSessionID] = nType;
        if (m_selfstockCB && !m_selfstockCB->notify.isNull() && m_selfstockCB->OnSelfStockDone) {
            const SelfStockNotifyParam record = *m_selfstockCB;
            record.OnSelfStockDone(answer, record.Param);
        }
        kiv::platform::NotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kZXGSyncResult),
                                                                            QVariant(), answer);
        return;
    }
    if (name == "Local:CacheNotify") {
        const std::optional<QJsonObject> content = LocalContent(answer);
        if (!content || !m_hqcacheCB || m_hqcacheCB->notify.isNull()) return;
        const HQCacheNotifyParam record = *m_hqcacheCB;
        const QString kind = content->value(QLatin1String("OperType")).toString();
        const qint64 nPage = IntOfJson(*content, "PageID");
        if (kind == QLatin1String("ViewRefresh") && record.OnHQViewRefresh) {
            if (record.pageID != static_cast<quint64>(nPage)) return;
            HQCacheReqParam req;
            req.pageID = static_cast<quint32>(static_cast<qint32>(nPage));
            req.viewID = static_cast<quint32>(intValue(content->value(QLatin1String("ViewID")).toVariant()));
            req.batchID = static_cast<quint32>(intValue(content->value(QLatin1String("BatchID")).toVariant()));
            record.OnHQViewRefresh(req, record.Param);
        } else if (kind == QLatin1String("UpdateTime") && record.OnHQUpdateTime) {
            if (record.pageID != static_cast<quint64>(nPage)) return;
            record.OnHQUpdateTime(content->value(QLatin1String("UpdateTime")).toVariant(), static_cast<qint32>(nPage),
                                  record.Param);
        }
        return;
    }
    if (name == "Local:HQDataNotify") {
        const std::optional<QJsonObject> content = LocalContent(answer);
        if (!content || !m_hqcacheCB || m_hqcacheCB->notify.isNull()) return;
        const HQCacheNotifyParam record = *m_hqcacheCB;
        const QString kind = content->value(QLatin1String("OperType")).toString();
        const HQCacheNotifyParam::SecuritySelector* pSelector =
            kind == QLatin1String("TickUpdate")     ? &record.OnTickUpdate
            : kind == QLatin1String("ZSTUpdate")    ? &record.OnZSTUpdate
            : kind == QLatin1String("CombHQUpdate") ? &record.OnCombHQUpdate
            : kind == QLatin1String("HQINFOUpdate") ? &record.OnHQInfoUpdate
            : kind == QLatin1String("QueueUpdate")  ? &record.OnQueueUpdate
                                                    : nullptr;
        if (!pSelector || !*pSelector) return;
        (*pSelector)(content->value(QLatin1String("Code")).toString(),
                     intValue(content->value(QLatin1String("SetCode")).toVariant()), record.Param);
        return;
    }
    if (name == "Local:ConnectOk") {
        if (!m_msgNotifyCB || m_msgNotifyCB->notify.isNull() || !m_msgNotifyCB->OnSessionMsgLevel2ConnectOK) return;
        const SessionMsgNotifyParam record = *m_msgNotifyCB;
        record.OnSessionMsgLevel2ConnectOK(QVariantMap(), record.Param);
        return;
    }
    if (name == "Local:ProtocolSZSDK2KIVSrc") {
        bool bRead = false;
        const std::optional<QJsonObject> content = LocalContent(answer, &bRead);
        if (!bRead || !m_szcloudesdkNotify || !m_szcloudesdkNotify->DelegateCall) return;
        const std::shared_ptr<const KivSZCloudeSDKProtocol> pDelegate = m_szcloudesdkNotify;
        pDelegate->DelegateCall(content ? QVariant(content->toVariantMap()) : QVariant());
    }
}

void SessionMgrBridge::OnIOCtrlNotify(const QVariantList& message) {
    Q_ASSERT(kiv::platform::isMainThread());
    if (message.size() < 2) return;
    const int nCode = intValue(message[0]);
    const QString text = message[1].toString();
    const std::shared_ptr<const IOCtrlNotifyProtocol> pDelegate = m_ioctrlNotify;
    const bool bAlive = pDelegate && !pDelegate->target.isNull();
    if (nCode == 100) {
        ResetZXGCache();
        if (bAlive && pDelegate->OnIOCtrlNotify) pDelegate->OnIOCtrlNotify(100, text, QVariant());
    } else if (nCode == 101) {
        if (bAlive && pDelegate->OnShowToast) pDelegate->OnShowToast(text, QVariant());
    }
}
