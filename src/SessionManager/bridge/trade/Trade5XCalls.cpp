// The trading calls over the 5X family, the TQ session's login calls, and
// the multi 5X trading sessions.
#include <cstdio>
#include <cstdlib>

#include "SessionManager/XLog.h"
#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "SessionManager/bridge/text/GbkText.h"
#include "SessionManager/bridge/trade/IXAnswerText.h"
#include "SessionManager/bridge/trade/ParamText.h"
#include "ui/platform/Timer.h"

namespace {

// Trading and login calls become jobs or direct commits on SessionMgr. A call that starts a job
// takes a job index, submits the job with that index and the session type, and hands the outcome
// with the callback to Remember; the answer comes back later through Drain5X. The single sessions
// use the fixed types 2, 3 and 4, while a multi session uses its own id as the type, so both share
// CallTrade. Calls on a multi session first check that the id is registered, which
// TCJYConnectSession does and TCJYSessionQuit undoes.
constexpr int k5XLoginJob = 2;
constexpr int k5XCallJob = 5;
// Multi ids run from 2000 to 2999, a thousand at most, clear of the fixed types 2, 3 and 4; 0
// means no id.
constexpr int k5XFirstMultiID = 2000;
constexpr int kLastMultiID = 2999;

// The name counts from 0 while the id counts from 2000, so id 2003 gives "TCMultiJYSession3".
QByteArray MultiSessionName(int nSessionID) {
    char szName[256] = {};
    std::snprintf(szName, sizeof szName, "TCMultiJYSession%d", nSessionID - k5XFirstMultiID);
    return QByteArray(szName);
}

const char* JYSessionName(int nType) { return nType == 3 ? "JY5xHSession" : nType == 4 ? "XY5xHSession" : nullptr; }

// Returns a temporary: a constData() taken from it inside an argument list lives until that call
// returns and must not be kept longer.
QByteArray Utf8(const QString& text) { return text.toUtf8(); }

// The KIV id as the commit takes it: null for nil.
struct KivID {
    explicit KivID(const std::optional<QString>& text)
        : bytes(text ? text->toUtf8() : QByteArray()), bSet(text.has_value()) {}
    // bSet is needed because constData() of a null QByteArray points to an empty string, not to
    // null; without it nil and "" would look alike. The pointer lives as long as this object, so
    // callers keep the KivID in a local.
    const char* get() const { return bSet ? bytes.constData() : nullptr; }
    QByteArray bytes;
    bool bSet;
};

}  // namespace

QString SessionMgrBridge::GetIXString(CIXCommon* pDataSet) const { return ::GetIXString(pDataSet); }

// Converts, parses, submits and remembers, in that order; both kinds of trading call end here.
// bCheck picks the job class by nStage, and without bCheck nStage is not read.
bool SessionMgrBridge::CallTrade(quint32 nFuncID, const QString& data, int nType, const SessionCallParam& callBack,
                                 bool bCheck, int nStage) {
    Q_ASSERT(kiv::platform::isMainThread());
    if (data.isEmpty()) return false;
    // An order field cut at a character GBK lacks would drop the fields
    // after it: such a text is never sent.
    const GbkConversion gbk = UTF8ToGBKStrict(data.toUtf8());
    if (!gbk.ok()) {
        // Cuts the text at the failing character and takes the key of the last item:
        // "F130=1&F140=ab" gives "F140", logged as 140. Only the field number reaches the log, not
        // the value. A key that is no number logs 0.
        QString key = data.left(gbk.nFailedAt).section(QLatin1Char('&'), -1).section(QLatin1Char('='), 0, 0);
        if (key.startsWith(QLatin1Char('F'))) key.remove(0, 1);
        FWLOG(XLOG_WARN, "function %u: field %d holds a character without GBK form; not sent", nFuncID, key.toInt());
        return false;
    }
    const TradeFields fields = ParseParamText(gbk.gbk);
    // The index is taken once the text has passed, so a refused call uses none up.
    const quint32 nIndex = TakeJobIndex();
    SessionMgr& manager = SessionMgr::Instance();
    bool bSubmitted = false;
    if (!bCheck) {
        bSubmitted =
            manager.Call5xHJob("CTAJob_TC50_FuncCall", nFuncID, fields, std::nullopt, nIndex, nType, k5XCallJob);
    } else {
        std::optional<std::pair<int, int>> range;
        // Stages 1 and 3 run the same Login class and differ only in this pair; stage 2 runs
        // SimpCall without a pair, and any other stage runs Login without one.
        if (nStage == 1) range = std::pair{0, 2};
        if (nStage == 3) range = std::pair{3, 0};
        bSubmitted = manager.Call5xHJob(nStage == 2 ? "CTAJob_TC50_SimpCall" : "CTAJob_TC50_Login", nFuncID, fields,
                                        range, nIndex, nType, k5XLoginJob);
    }
    return Remember(bSubmitted, nIndex, nType, callBack) != 0;
}

bool SessionMgrBridge::Call5xHCheck(quint32 nFuncID, const QString& data, int nType, const SessionCallParam& callBack,
                                    int nStage) {
    return CallTrade(nFuncID, data, nType, callBack, true, nStage);
}

bool SessionMgrBridge::Call5xHJob(quint32 nFuncID, const QString& data, int nType, const SessionCallParam& callBack) {
    return CallTrade(nFuncID, data, nType, callBack, false, 0);
}

// These jobs carry no fields, only class, index and session type. They go out as job type 2, so a
// handshake that fails with a non-zero error type makes Drain5X abort the login operation.
bool SessionMgrBridge::CallHandshake(const char* pszClass, int nType, const SessionCallParam& callBack) {
    Q_ASSERT(kiv::platform::isMainThread());
    const quint32 nIndex = TakeJobIndex();
    return Remember(SessionMgr::Instance().CallBareJob(pszClass, nIndex, nType, k5XLoginJob), nIndex, nType,
                    callBack) != 0;
}

bool SessionMgrBridge::Call5xhSSLShake(int nType, const SessionCallParam& callBack) {
    return CallHandshake("CTAJob_5xhSSLShake", nType, callBack);
}

bool SessionMgrBridge::Call5xhSSLTouch(int nType, const SessionCallParam& callBack) {
    return CallHandshake("CTAJob_5xhSSLTouch", nType, callBack);
}

void SessionMgrBridge::JYLoginSuccess(const std::optional<QString>& kivID, const QString& userID,
                                      const QString& branchID, quint32 nQSID, int nType) {
    const char* pszName = JYSessionName(nType);
    if (!pszName) return;
    const KivID kiv(kivID);
    SessionMgr::Instance().CommitLogin(pszName, kiv.get(), Utf8(userID).constData(), Utf8(branchID).constData(), nQSID);
}

void SessionMgrBridge::JYSetBranchID(quint32 nBranchID, int nType) {
    if (const char* pszName = JYSessionName(nType)) SessionMgr::Instance().SetClientBranchID(pszName, nBranchID);
}

// The record goes first: an event of this session drained afterwards finds no record in Drain5X,
// and the former owner is not called.
void SessionMgrBridge::QuitWithRecord(int nType) {
    m_dictConnectCB.erase(nType);
    SessionMgr::Instance().QuitSession(nType);
}

void SessionMgrBridge::JYQuit(int nType) {
    if (nType == 3 || nType == 4) QuitWithRecord(nType);
}

bool SessionMgrBridge::CallTQCheck(const QString& name, const QString& option, const SessionCallParam& callBack) {
    Q_ASSERT(kiv::platform::isMainThread());
    const quint32 nIndex = TakeJobIndex();
    return Remember(SessionMgr::Instance().CallTQL(name.toUtf8(), option.toUtf8(), nIndex, 2, k5XLoginJob), nIndex, 2,
                    callBack) != 0;
}

void SessionMgrBridge::TQLoginSuccess(const std::optional<QString>& kivID, const QString& userID,
                                      const QString& branchID, quint32 nQSID) {
    const KivID kiv(kivID);
    SessionMgr::Instance().CommitLogin("TQSession", kiv.get(), Utf8(userID).constData(), Utf8(branchID).constData(),
                                       nQSID);
}

void SessionMgrBridge::TQQuit() { QuitWithRecord(2); }

// ---- Multi 5X trading sessions -------------------------------------------------------

int SessionMgrBridge::GetTCMultiSessionTyppe() const {
    // Takes the lowest free id; 0 when all thousand are registered or still quitting.
    for (int n = k5XFirstMultiID; n <= kLastMultiID; ++n) {
        // An id whose session is still being quit is not free yet.
        if (!m_dictTCMultiConnectCB.count(n) && !SessionMgr::Instance().IsQuitPending(n)) return n;
    }
    return 0;
}

int SessionMgrBridge::TCJYConnectSession(const SessionCallParam& callBack, const QString& clusterID) {
    Q_ASSERT(kiv::platform::isMainThread());
    const int nID = GetTCMultiSessionTyppe();
    if (nID == 0) return 0;
    // A nil callback registers the id too, so no other account shares it.
    m_dictTCMultiConnectCB[nID] = callBack;
    const bool bOpened = SessionMgr::Instance().OpenSession(this, &SessionMgrBridge::OnTCMultiJYNotify, nID,
                                                            clusterID.toUtf8().constData());
    return bOpened ? nID : 0;
}

bool SessionMgrBridge::TCJYCall5xHCheck(quint32 nFuncID, const QString& data, int nSessionID,
                                        const SessionCallParam& callBack, int nStage) {
    // The id doubles as the session type. An unregistered id ends the test at once, so no job
    // index is taken and nothing is sent.
    return IsTCMultiRegistered(nSessionID) && Call5xHCheck(nFuncID, data, nSessionID, callBack, nStage);
}

bool SessionMgrBridge::TCJYCall5xHJob(quint32 nFuncID, const QString& data, int nSessionID,
                                      const SessionCallParam& callBack) {
    return IsTCMultiRegistered(nSessionID) && Call5xHJob(nFuncID, data, nSessionID, callBack);
}

void SessionMgrBridge::TCJYLoginSuccess(const std::optional<QString>& kivID, const QString& userID,
                                        const QString& branchID, quint32 nQSID, int nSessionID) {
    if (!IsTCMultiRegistered(nSessionID)) return;
    const KivID kiv(kivID);
    SessionMgr::Instance().CommitLogin(MultiSessionName(nSessionID).constData(), kiv.get(), Utf8(userID).constData(),
                                       Utf8(branchID).constData(), nQSID);
}

void SessionMgrBridge::TCJYSetBranchID(quint32 nBranchID, int nSessionID) {
    if (IsTCMultiRegistered(nSessionID))
        SessionMgr::Instance().SetClientBranchID(MultiSessionName(nSessionID).constData(), nBranchID);
}

// The type arrives as text and atoi reads it: "12ab" gives 12, and text without leading digits
// gives 0.
void SessionMgrBridge::TCJYSetCliType(const QString& cliType, int nSessionID) {
    if (IsTCMultiRegistered(nSessionID))
        SessionMgr::Instance().SetClientCliType(MultiSessionName(nSessionID).constData(),
                                                std::atoi(cliType.toUtf8().constData()));
}

void SessionMgrBridge::TCJYSessionQuit(int nSessionID) {
    if (!IsTCMultiRegistered(nSessionID)) return;
    // Drain5X finds no record for the id from here on, and GetTCMultiSessionTyppe does not hand it
    // out again while the quit is pending.
    m_dictTCMultiConnectCB.erase(nSessionID);
    SessionMgr::Instance().QuitSession(nSessionID);
}
