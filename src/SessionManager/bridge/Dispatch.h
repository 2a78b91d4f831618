// The policy of a notify handler. Every handler of the bridge runs the same
// drain loop (SessionMgrBridge::Drain): it pops the events of one session
// and turns each into a call of a user-interface object; the handlers
// differ only in the policy below, one row per handler.
//
//   field            what it decides
//   nFixedType       the session drained: a fixed type, or (-1) the type
//                    the wake-up carries
//   connect          where the connection events 17 to 20 go
//   bKickout         17 calls the connect record with "E_PKickout"
//   bGuestLogin      18 and 19 commit a guest login before the connect
//                    record is called (the quote-type sessions)
//   bLogConnect      18 and 19 write the line "<handler> Event=%d"
//   bLevel2          18 and 19 start the level-2 converter service when a
//                    cloud SDK delegate is set
//   nJobTypeFilter   finished jobs and pushes of this job type only (0: any)
//   bFinishedJobs    16 reaches the request records
//   localNames       TQL answers of these names are local notifications,
//                    never matched to request records
//   forms            "KEY_DATA" by job class, and whether the record's
//                    target must answer its selector (a target that must
//                    and does not is logged)
//   push             where pushes (23) go
//   bAbortFailedLogin  a failed login job aborts the session's login
#pragma once

#include <span>

#include "SessionManager/bridge/AnswerDictionary.h"

struct AnswerFormRow {
    const char* pszClass;
    AnswerForm form;
    bool bMustAnswer;
};

enum class ConnectRoute {
    ConnectRecord,  // the connect record of the session type
    ServiceLogin,   // the login handshake of the platform service
};

enum class PushRoute {
    None,
    QuotePushes,  // the quote session's pushes and their registrations
    CtpText,      // every push as text to the CTP registration
    TPSerText,    // every push as text, with the session id, to the service registration
    TPSer2Text,   // the same to the second service's registration
};

struct DispatchPolicy {
    const char* pszHandler;
    int nFixedType;
    ConnectRoute connect;
    bool bKickout;
    bool bGuestLogin;
    bool bLogConnect;
    bool bLevel2;
    int nJobTypeFilter;
    bool bFinishedJobs;
    std::span<const char* const> localNames;
    std::span<const AnswerFormRow> forms;
    PushRoute push;
    // A login job (type 2) that ends with an error type aborts the
    // session's login before its answer is handed on.
    bool bAbortFailedLogin = false;
};

// The local notifications the application core's services post as
// finished TQL jobs named "Local:" and the service.
inline constexpr const char* kQuoteLocalNames[] = {
    "Local:UPDS_Start",  "Local:UPDS_progress", "Local:UPDS_Done", "Local:UpgradeService",       "Local:SelfStockDS",
    "Local:CacheNotify", "Local:HQDataNotify",  "Local:ConnectOk", "Local:ProtocolSZSDK2KIVSrc",
};

// The answer forms of the request calls.
inline constexpr AnswerFormRow kRequestForms[] = {
    {"CTAJob_Redirect", AnswerForm::Bytes, false},        {"CTAJob_RAW", AnswerForm::Bytes, false},
    {"CTAJob_InetTQL", AnswerForm::TqlText, true},        {"CTAJob_TFSDownLoadEx", AnswerForm::ServerPath, true},
    {"CTAJob_TFSUpLoadEx", AnswerForm::ServerPath, true},
};

// The local notifications of the ZX and CTP sessions.
inline constexpr const char* kServiceLocalNames[] = {
    "Local:UPDS_Start", "Local:UPDS_progress", "Local:UPDS_Done", "Local:UpgradeService", "Local:SelfStockDS",
};

// The answer forms of the handlers whose TQL answers are always text.
inline constexpr AnswerFormRow kTextRequestForms[] = {
    {"CTAJob_Redirect", AnswerForm::Bytes, false},        {"CTAJob_RAW", AnswerForm::Bytes, false},
    {"CTAJob_InetTQL", AnswerForm::TextOnly, true},       {"CTAJob_TFSDownLoadEx", AnswerForm::ServerPath, true},
    {"CTAJob_TFSUpLoadEx", AnswerForm::ServerPath, true},
};
// The same without the file transfers.
inline constexpr AnswerFormRow kTextRequestFormsNoFiles[] = {
    {"CTAJob_Redirect", AnswerForm::Bytes, false},
    {"CTAJob_RAW", AnswerForm::Bytes, false},
    {"CTAJob_InetTQL", AnswerForm::TextOnly, true},
};

// OnHQNotify: the quote session (type 0).
inline constexpr DispatchPolicy kHQNotifyPolicy{
    "OnHQNotify",
    0,
    ConnectRoute::ConnectRecord,
    true,
    true,
    true,
    true,
    5,
    true,
    kQuoteLocalNames,
    kRequestForms,
    PushRoute::QuotePushes,
};

// The trading sessions' local notifications: the upgrade and watch-list
// services only.
inline constexpr const char* kTradingLocalNames[] = {
    "Local:UPDS_Start", "Local:UPDS_progress", "Local:UPDS_Done", "Local:UpgradeService", "Local:SelfStockDS",
};

// Their answers: TQL jobs only, as text.
inline constexpr AnswerFormRow kTradingForms[] = {
    {"CTAJob_InetTQL", AnswerForm::TqlText, true},
};

// OnTPJYNotify: the trade-platform trading session (type 5). Kick-outs and
// pushes reach nobody; a failed login job does not abort the login.
inline constexpr DispatchPolicy kTPJYNotifyPolicy{
    "OnTPJYNotify",
    5,
    ConnectRoute::ConnectRecord,
    false,
    false,
    false,
    false,
    0,
    true,
    kTradingLocalNames,
    kTradingForms,
    PushRoute::None,
};

// The platform services' answers: TQL calls and file transfers.
inline constexpr AnswerFormRow kServiceForms[] = {
    {"CTAJob_InetTQL", AnswerForm::TqlText, false},
    {"CTAJob_TFSDownLoadEx", AnswerForm::ServerPath, false},
    {"CTAJob_TFSUpLoadEx", AnswerForm::ServerPath, false},
};

// OnTPSerNotify: the trade-platform service (type 6). Connection events go
// to its login handshake; kick-outs reach nobody; pushes of any job type go
// as text to the service's push registration.
inline constexpr DispatchPolicy kTPSerNotifyPolicy{
    "OnTPSerNotify",
    6,
    ConnectRoute::ServiceLogin,
    false,
    false,
    false,
    false,
    0,
    true,
    kTradingLocalNames,
    kServiceForms,
    PushRoute::TPSerText,
    true,
};

// OnTPSer2Notify: the second trade-platform service (type 7).
inline constexpr DispatchPolicy kTPSer2NotifyPolicy{
    "OnTPSer2Notify",
    7,
    ConnectRoute::ServiceLogin,
    false,
    false,
    false,
    false,
    0,
    true,
    kTradingLocalNames,
    kServiceForms,
    PushRoute::TPSer2Text,
    true,
};

// OnTPSerMultiNotify and OnTPSer2MultiNotify: the multi sessions of the two
// services (types from 4000 and 3000), the type the wake-up carries.
inline constexpr DispatchPolicy kTPSerMultiNotifyPolicy{
    "OnTPSerMultiNotify",
    -1,
    ConnectRoute::ServiceLogin,
    false,
    false,
    false,
    false,
    0,
    true,
    kTradingLocalNames,
    kServiceForms,
    PushRoute::TPSerText,
    true,
};
inline constexpr DispatchPolicy kTPSer2MultiNotifyPolicy{
    "OnTPSer2MultiNotify",
    -1,
    ConnectRoute::ServiceLogin,
    false,
    false,
    false,
    false,
    0,
    true,
    kTradingLocalNames,
    kServiceForms,
    PushRoute::TPSer2Text,
    true,
};

// OnZXNotify: the ZX session (type 9).
inline constexpr DispatchPolicy kZXNotifyPolicy{
    "OnZXNotify",
    9,
    ConnectRoute::ConnectRecord,
    true,
    true,
    true,
    false,
    0,
    true,
    kServiceLocalNames,
    kTextRequestForms,
    PushRoute::None,
};
// OnCTPNotify: the CTP session, drained by the type the wake-up carries.
inline constexpr DispatchPolicy kCTPNotifyPolicy{
    "OnCTPNotify",
    -1,
    ConnectRoute::ConnectRecord,
    false,
    true,
    false,
    false,
    0,
    true,
    kServiceLocalNames,
    kTextRequestFormsNoFiles,
    PushRoute::CtpText,
};
// OnHQ2Notify: a reduced handler of the quote session.
inline constexpr DispatchPolicy kHQ2NotifyPolicy{
    "OnHQ2Notify",   0, ConnectRoute::ConnectRecord, true, true, false, false, 5, true, {}, kTextRequestFormsNoFiles,
    PushRoute::None,
};

// OnTPMultiJYNotify: the multi trading sessions (types from 1000), as the
// trading session, with connection events going to their login handshake.
inline constexpr DispatchPolicy kTPMultiJYNotifyPolicy{
    "OnTPMultiJYNotify",
    -1,
    ConnectRoute::ServiceLogin,
    false,
    false,
    false,
    false,
    0,
    true,
    kTradingLocalNames,
    kTradingForms,
    PushRoute::None,
};
// OnKivMultiSessionNotify: the generic multi sessions (types from 5000), as
// the quote session but without a guest commit (their check commits), with
// connection events going to their login, and jobs of every type.
inline constexpr DispatchPolicy kKivMultiNotifyPolicy{
    "OnKivMultiSessionNotify",
    -1,
    ConnectRoute::ServiceLogin,
    true,
    false,
    false,
    true,
    0,
    true,
    kQuoteLocalNames,
    kRequestForms,
    PushRoute::QuotePushes,
};
