// The drain loop every notify handler runs, and the quote session's row.
#include <algorithm>
#include <cstring>

#include "SessionManager/XLog.h"
#include "SessionManager/bridge/DrainEvents.h"
#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "SessionManager/bridge/text/GbkText.h"
#include "taapi/taapi.h"
#include "ui/platform/Timer.h"

using namespace kiv::mobile;

namespace {

constexpr char kDispatchKickoutText[] = "E_PKickout";

const AnswerFormRow* FindForm(std::span<const AnswerFormRow> forms, const QByteArray& className) {
    auto it =
        std::find_if(forms.begin(), forms.end(), [&](const AnswerFormRow& row) { return className == row.pszClass; });
    return it == forms.end() ? nullptr : &*it;
}

bool IsLocalName(std::span<const char* const> names, const QByteArray& name) {
    return std::any_of(names.begin(), names.end(), [&](const char* pszName) { return name == pszName; });
}

}  // namespace

void SessionMgrBridge::OnHQNotify(int nSessionType) { Drain(kHQNotifyPolicy, nSessionType); }
void SessionMgrBridge::OnZXNotify(int nSessionType) { Drain(kZXNotifyPolicy, nSessionType); }
void SessionMgrBridge::OnCTPNotify(int nSessionType) { Drain(kCTPNotifyPolicy, nSessionType); }
void SessionMgrBridge::OnHQ2Notify(int nSessionType) { Drain(kHQ2NotifyPolicy, nSessionType); }

void SessionMgrBridge::OnUnhandledNotify(int nSessionType) {
    Q_ASSERT(kiv::platform::isMainThread());
    SessionEvent event{};
    while (SessionMgr::Instance().PopEvent(nSessionType, &event)) {
        if (event.pJob) event.pJob->Release();
    }
}

void SessionMgrBridge::Drain(const DispatchPolicy& policy, int nSessionType) {
    Q_ASSERT(kiv::platform::isMainThread());
    const int nType = policy.nFixedType >= 0 ? policy.nFixedType : nSessionType;
    DrainEvents(nType, [&](const SessionEvent& event, const JobView& view) {
        switch (event.nEvent) {
            case E_DisCon:
            case E_PKickout:
            case E_Connected:
            case E_ReConnected: OnConnectionEvent(policy, nType, event, view); break;
            default:
                if (policy.nJobTypeFilter != 0 && view.nJobType != policy.nJobTypeFilter) break;
                if (event.nEvent == E_JobComplete && policy.bAbortFailedLogin && view.nJobType == 2 &&
                    view.nErrType != 0 && event.pSession)
                    event.pSession->AbortLoginOperator();
                if (event.nEvent == E_Push) OnPush(policy, nType, event.pJob);
                else if (event.nEvent == E_JobComplete && policy.bFinishedJobs)
                    OnFinishedJob(policy, nType, event.pJob, view);
                break;
        }
    });
}

void SessionMgrBridge::OnConnectionEvent(const DispatchPolicy& policy, int nType, const SessionEvent& event,
                                         const JobView& view) {
    SessionMgr& manager = SessionMgr::Instance();
    // Engine threads read the quote session's address from CAppInfo's copy,
    // never from the session table.
    if (nType == 0) manager.AppInfo().SetQuoteInternetIp(manager.GetInternetIP(0));

    QVariant connectText;
    switch (event.nEvent) {
        case E_DisCon: connectText = DecodeGB18030Text(view.errInfo).value_or(QString()); break;
        case E_PKickout:
            if (!policy.bKickout) return;
            connectText = QString::fromLatin1(kDispatchKickoutText);
            break;
        default:
            if (policy.bLogConnect) FWLOG(XLOG_INFO, "%s Event=%d", policy.pszHandler, event.nEvent);
            if (policy.bGuestLogin) manager.CommitLoginOfSession(event.pSession, "guest", "guest", "Branch", 0);
            if (policy.bLevel2 && m_szcloudesdkNotify) manager.GetProtocolSZSDK2KIVSrc();
            break;
    }
    if (policy.connect == ConnectRoute::ServiceLogin) {
        if (nType == 6) OnTPSerConnected(connectText);
        else if (nType == 7) OnTPSer2Connected(connectText);
        else if (nType >= 4000 && nType < 5000) OnTPSerMultiConnected(connectText, nType);
        else if (nType >= 3000 && nType < 4000) OnTPSer2MultiConnected(connectText, nType);
        else if (nType >= 1000 && nType < 2000) OnTPMultiJYConnected(connectText, nType);
        else if (nType >= 5000) OnKivMultiSessionConnected(connectText, nType);
        return;
    }
    auto it = m_dictConnectCB.find(nType);
    if (it == m_dictConnectCB.end()) return;
    const SessionCallParam record = it->second;
    if (record.Answers()) record.Sel(connectText, QVariant());
}

void SessionMgrBridge::OnFinishedJob(const DispatchPolicy& policy, int nType, kiv::taapi::IJob* pJob,
                                     const JobView& view) {
    const AnswerFormRow* pForm = FindForm(policy.forms, view.className);
    if (!pForm) return;
    QVariantMap answer = AnswerDictionary(view);
    AddKeyData(answer, pForm->form, view, pJob);
    if (pForm->form == AnswerForm::TqlText || pForm->form == AnswerForm::TextOnly) {
        const QByteArray name = JobName(pJob);
        if (IsLocalName(policy.localNames, name)) {
            OnLocalNotification(name, answer, nType);
            return;
        }
    }
    auto it = m_dictJobCB.find(view.RecordKey());
    if (it == m_dictJobCB.end()) return;
    const SessionCallParam record = it->second.callBack;
    m_dictJobCB.erase(it);
    if (record.Answers()) {
        record.Sel(answer, record.Param);
    } else if (pForm->bMustAnswer && !record.CallBackObj.isNull()) {
        FWLOG(XLOG_WARN, "%s: the target of request %d does not answer its callback", policy.pszHandler,
              view.RecordKey());
    }
}
