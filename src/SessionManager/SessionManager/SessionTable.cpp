// The transition table every session shares: (event, state) -> action, kind
// and up to three transitions (action result -> follow-up event, new state).
// E_None marks "no follow-up": its rows have no action.
#include "SessionManager/SessionManager/KIVSession.h"

using namespace kiv::mobile;

namespace {

constexpr StateTransition T(int nResult, int nEvent, int nNewState) { return {nResult, nEvent, nNewState}; }

constexpr StateRow Row(int nEvent, int nState, int nAction, int nKind) {
    return {nEvent, nState, nAction, nKind, {}, 0};
}

constexpr StateRow Row(int nEvent, int nState, int nAction, int nKind, StateTransition t1) {
    return {nEvent, nState, nAction, nKind, {t1}, 1};
}

constexpr StateRow Row(int nEvent, int nState, int nAction, int nKind, StateTransition t1, StateTransition t2) {
    return {nEvent, nState, nAction, nKind, {t1, t2}, 2};
}

constexpr StateRow Row(int nEvent, int nState, int nAction, int nKind, StateTransition t1, StateTransition t2,
                       StateTransition t3) {
    return {nEvent, nState, nAction, nKind, {t1, t2, t3}, 3};
}

constexpr StateRow kSessionTable[] = {
    // SS_Idle
    Row(E_None, SS_Idle, SA_None, AK_Multi),
    Row(E_Init, SS_Idle, SA_OnInit, AK_Once),
    Row(E_Connect, SS_Idle, SA_Pass, AK_Once, T(0, E_Connect, SS_Connect)),
    Row(E_Exit, SS_Idle, SA_GeneralCL, AK_Multi, T(0, E_Exit, SS_Exit)),
    Row(E_DisCon, SS_Idle, SA_GeneralCL, AK_Multi),
    // SS_Logining
    Row(E_None, SS_Logining, SA_None, AK_Multi),
    Row(E_Close, SS_Logining, SA_DisConnect, AK_Once, T(0, E_None, SS_Idle)),
    Row(E_LoginSuccess, SS_Logining, SA_GeneralCL, AK_Once, T(0, E_SessionLoginSuccess, SS_LoginOK)),
    Row(E_AbortLogin, SS_Logining, SA_DisConnect, AK_Once, T(0, E_None, SS_Idle)),
    Row(E_Exit, SS_Logining, SA_DisConnect, AK_Once, T(0, E_None, SS_Exit)),
    Row(E_DisCon, SS_Logining, SA_GeneralCL, AK_Multi, T(0, E_None, SS_Idle)),
    Row(E_Connected, SS_Logining, SA_InNotify, AK_Multi),
    Row(E_Execute, SS_Logining, SA_InExecute, AK_Multi),
    Row(E_JobComplete, SS_Logining, SA_RevcJob, AK_Multi),
    Row(E_ChangeNet, SS_Logining, SA_DisConnect, AK_Once, T(0, E_None, SS_Connect)),
    // SS_Connect
    Row(E_None, SS_Connect, SA_None, AK_Multi),
    Row(E_ConnectRetry, SS_Connect, SA_ConnectIn, AK_Multi, T(0, E_None, SS_Connect), T(1, E_None, SS_ReConWait)),
    Row(E_OpenComplete, SS_Connect, SA_ConnCpl, AK_Multi, T(0, E_Connected, SS_Logining),
        T(1, E_ConnectRetry, SS_Connect), T(2, E_None, SS_Connect)),
    Row(E_Execute, SS_Connect, SA_InExecute, AK_Queued),
    Row(E_Exit, SS_Connect, SA_DisConnect, AK_Once, T(0, E_None, SS_Exit), T(1, E_Exit, SS_Exit)),
    Row(E_JobComplete, SS_Connect, SA_RevcJob, AK_Queued),
    Row(E_Close, SS_Connect, SA_DisConnect, AK_Once, T(0, E_None, SS_Idle)),
    Row(E_DisCon, SS_Connect, SA_ConnectIn, AK_Multi, T(0, E_None, SS_Connect), T(1, E_None, SS_ReConWait)),
    Row(E_ChangeNet, SS_Connect, SA_DisConnect, AK_Once, T(0, E_None, SS_Connect)),
    Row(E_Connect, SS_Connect, SA_ConnectIn, AK_Once, T(0, E_None, SS_Connect)),
    // SS_LoginOK
    Row(E_None, SS_LoginOK, SA_None, AK_Multi),
    Row(E_Exit, SS_LoginOK, SA_DisConnect, AK_Once, T(0, E_None, SS_Exit)),
    Row(E_ExitStart, SS_LoginOK, SA_Pass, AK_Multi, T(0, E_ExitStart, SS_Exit)),
    Row(E_DisCon, SS_LoginOK, SA_ConnectIn, AK_Once, T(0, E_None, SS_Connect)),
    Row(E_Execute, SS_LoginOK, SA_InExecute, AK_Queued),
    Row(E_PreRunExecute, SS_LoginOK, SA_InExecute, AK_Queued),
    Row(E_JobComplete, SS_LoginOK, SA_RevcJob, AK_Queued),
    Row(E_Push, SS_LoginOK, SA_RevcJob, AK_Queued),
    Row(E_PKickout, SS_LoginOK, SA_DisConnect, AK_Once, T(0, E_None, SS_Idle)),
    Row(E_TODisCon, SS_LoginOK, SA_DisConnect, AK_Once, T(0, E_None, SS_ReConWait)),
    Row(E_ChangeNet, SS_LoginOK, SA_DisConnect, AK_Queued, T(0, E_None, SS_LoginOK)),
    Row(E_SessionLoginSuccess, SS_LoginOK, SA_OnSessionLoginSuccess, AK_Once, T(0, E_None, SS_LoginOK)),
    // SS_ReConWait
    Row(E_None, SS_ReConWait, SA_None, AK_Multi),
    Row(E_Exit, SS_ReConWait, SA_GeneralCL, AK_Once, T(0, E_Exit, SS_Exit)),
    Row(E_ExitStart, SS_ReConWait, SA_GeneralCL, AK_Once, T(0, E_Exit, SS_Exit)),
    Row(E_ReConnect, SS_ReConWait, SA_ConnectIn, AK_Once, T(0, E_None, SS_Connect)),
    Row(E_Connect, SS_ReConWait, SA_ConnectIn, AK_Once, T(0, E_None, SS_Connect)),
    Row(E_ChangeNet, SS_ReConWait, SA_ConnectIn, AK_Once, T(0, E_None, SS_Connect)),
    Row(E_JobComplete, SS_ReConWait, SA_RevcJob, AK_Queued),
    Row(E_OpenComplete, SS_ReConWait, SA_ConnCpl, AK_Multi, T(0, E_Connected, SS_Logining),
        T(1, E_ConnectRetry, SS_Connect), T(2, E_None, SS_Connect)),
    Row(E_DisCon, SS_ReConWait, SA_GeneralCL, AK_Multi),
    // SS_Exit
    Row(E_None, SS_Exit, SA_None, AK_Multi),
    Row(E_ExitComplete, SS_Exit, SA_DisConnect, AK_Once),
    Row(E_ExitStart, SS_Exit, SA_InExitStart, AK_Once),
    Row(E_Execute, SS_Exit, SA_InExecute, AK_Multi),
    Row(E_JobComplete, SS_Exit, SA_RevcJob, AK_Queued),
    Row(E_DisCon, SS_Exit, SA_GeneralCL, AK_Once, T(0, E_Exit, SS_Exit)),
    Row(E_Exit, SS_Exit, SA_InExit, AK_Once),
};

static_assert(sizeof kSessionTable / sizeof kSessionTable[0] == 53);

}  // namespace

const StateRow* GetSessionTable(WORD* pwCount) {
    if (pwCount) *pwCount = static_cast<WORD>(sizeof kSessionTable / sizeof kSessionTable[0]);
    return kSessionTable;
}
