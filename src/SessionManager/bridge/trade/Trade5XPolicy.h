// The policy rows of the 5X trading handlers. Their loop
// (SessionMgrBridge::Drain5X) pops one session's events; the rows differ:
//
//   field           OnTQNotify:   OnJY5xHNotify:  OnXY5xHNotify:  OnTCMultiJYNotify:
//   nFixedType      2             3               4               -1 (the wake-up's type)
//   bMultiConnect   no            no              no              yes: m_dictTCMultiConnectCB,
//                                                                 called with the id
//   bTQ             yes: pushes to m_tqCB, TQL text and file-transfer answers
//   bTradeClasses   no            yes: TC50 classes (IX text), "_DODAD" classes
//                                 (body text), handshake classes (no KEY_DATA)
//   bRetryAll       no            no              no              yes: every class
//                                 (the handshake classes always retry)
//   bKickoutNotice  no            no              no              yes, with the flag
//
// Every row: 17 is ignored; 18 and 19 call the connect record with nil, 20
// with the error text; a login job (type 2) that failed aborts the
// session's login operation before its answer is handed on; any other
// class is ignored and its record stays.
#pragma once

struct Trade5XPolicy {
    const char* pszHandler;
    int nFixedType;
    bool bMultiConnect;
    bool bTQ;
    bool bTradeClasses;
    bool bRetryAll;
    bool bKickoutNotice;
};

inline constexpr Trade5XPolicy kTQNotifyPolicy{"OnTQNotify", 2, false, true, false, false, false};
inline constexpr Trade5XPolicy kJY5xHNotifyPolicy{"OnJY5xHNotify", 3, false, false, true, false, false};
inline constexpr Trade5XPolicy kXY5xHNotifyPolicy{"OnXY5xHNotify", 4, false, false, true, false, false};
inline constexpr Trade5XPolicy kTCMultiJYNotifyPolicy{"OnTCMultiJYNotify", -1, true, false, true, true, true};

// The notice of an expelled multi trading session.
inline constexpr char kTCKickoutNotice[] = "MSG_TC_KICKOUT";
inline constexpr char kTCKickoutSessionKey[] = "TC_KICKOUT_KEY_SESSIONID";
