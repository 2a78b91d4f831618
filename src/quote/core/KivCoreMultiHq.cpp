// The quote core's multi-security quote requests and the watch-list
// membership test.
#include <QMetaObject>
#include <QPointer>

#include "SessionManager/bridge/SessionMgrBridge.h"
#include "quote/core/KivCore.h"
#include "quote/core/MultiHqQuote.h"
#include "quote/core/RelayReceivers.h"

SessionMgrBridge* KivCore::RequestBridge() const {
    SessionMgrBridge* bridge = GetSessionMgr();
    return bridge ? bridge : sessionmgrPro();
}

// Splits the description into one or more request bodies that share one callback record, so
// OnReceiveHq2 runs separately for each answer and the destination gets partial results rather
// than one merged table.
std::int32_t KivCore::FetchHqInfo2(const QString& description, QObject* dest, const QVariant& param) {
    const std::optional<kiv::quote::MultiHqPlan> plan = kiv::quote::PlanMultiHq(description);
    if (!plan) return 0;
    SessionMgrBridge* bridge = RequestBridge();
    if (!bridge) return 0;

    // The destination is held as a QPointer because it may be destroyed before the answer comes;
    // it then reads as null. The column list travels along since OnReceiveHq2 takes the columns
    // from here, not from the answer.
    QVariantMap callbackParam{{QStringLiteral("destview"), QVariant::fromValue(QPointer<QObject>(dest))},
                              {QStringLiteral("option"), param.isValid() ? param : QVariant(QString())},
                              {QStringLiteral("ColID"), plan->colArray}};
    SessionCallParam callBack;
    callBack.CallBackObj = this;
    callBack.Sel = [this](const QVariant& answer, const QVariant& p) { OnReceiveHq2(answer.toMap(), p); };
    callBack.Param = callbackParam;
    // 1 once a body went out: its answer comes; 0 when none did.
    bool bSent = false;
    // The |= still makes the call for later bodies once one has gone out, where || would skip
    // them. Results of 0, 5 and 0 give 1.
    for (const kiv::quote::MultiHqBody& body : plan->bodies)
        bSent |= bridge->CallRedirectJob(kiv::quote::kMultiHqFuncID, body.nTarget, 0, body.body, 0, callBack) != 0;
    return bSent ? 1 : 0;
}

bool KivCore::OnReceiveHq2(const QVariantMap& answer, const QVariant& param) {
    // A missing ERR_CODE converts to 0 and so passes as success.
    if (answer.isEmpty() || answer.value(QStringLiteral("ERR_CODE")).toInt() != 0) return false;
    const QVariantMap callbackParam = param.toMap();
    QList<int> colIDs;
    for (const QVariant& id : callbackParam.value(QStringLiteral("ColID")).toList()) colIDs.push_back(id.toInt());

    const QByteArray data = answer.value(QStringLiteral("KEY_DATA")).toByteArray();
    const QVariantMap result{
        {QStringLiteral("destview"), callbackParam.value(QStringLiteral("destview"))},
        {QStringLiteral("option"), callbackParam.value(QStringLiteral("option"))},
        {QStringLiteral("retstr"), kiv::quote::RenderMultiHq(kiv::quote::DecodeMultiHq(data), colIDs)}};
    // In the background the answer is dropped, not kept for later.
    if (IsBackGround()) return false;
    // The queued call captures the result by value and delivers it after this callback has
    // returned. With the core as context object, Qt discards the call if the core is destroyed
    // first.
    QMetaObject::invokeMethod(
        this, [this, result] { OnReceiveHqMMp2(result); }, Qt::QueuedConnection);
    return true;
}

void KivCore::OnReceiveHqMMp2(const QVariantMap& result) {
    QObject* dest = kiv::quote::ProtocolCentre::ObjectOf(result.value(QStringLiteral("destview")));
    // The cast gives null both for a view that is gone and for one that does not implement the
    // receiver interface, so one test covers both.
    if (auto* receiver = dynamic_cast<KivHqMmpReceiver2*>(dest))
        receiver->OnHQMmpRecive2(result, result.value(QStringLiteral("option")));
}

// Asks the bridge about the group "zxg" first and then about each listed group, stopping at the
// first non-zero answer, which is returned unchanged. Without a bridge the security counts as in
// no group.
std::int32_t KivCore::IsRealInZxg(const QString& code, std::int64_t setcode) {
    SessionMgrBridge* bridge = RequestBridge();
    if (!bridge) return 0;
    const auto exists = [&](const QString& group) {
        return bridge
            ->OperateZXG({{QStringLiteral("MSGTYPE"), QStringLiteral("ExistZXG")},
                          {QStringLiteral("GroupName"), group},
                          {QStringLiteral("ZQCODE"), code},
                          {QStringLiteral("ZQSETCODE"), QVariant::fromValue<qint64>(setcode)}})
            .toInt();
    };
    if (const int nFound = exists(QStringLiteral("zxg"))) return nFound;
    const QVariant groups = bridge->OperateZXG({{QStringLiteral("MSGTYPE"), QStringLiteral("GetAllGroup")}});
    for (const QVariant& group : groups.toList()) {
        if (const int nFound = exists(group.toMap().value(QStringLiteral("GroupName")).toString())) return nFound;
    }
    return 0;
}
