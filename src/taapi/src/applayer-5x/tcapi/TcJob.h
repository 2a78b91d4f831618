// CTcJob: the unit of work of the TC API. Every exchange with a trading
// server (connect, login, logout, notices, heartbeat, every business call)
// is one job of one TC client, bound to one connection at a time, run as a
// small state machine: a hold count (Suspend, Resume) and the answers of
// the transactions it sends.
//
// Kinds (the generic job type; TcClient.h TCJK_*): 0 connect, 1 login, 2
// relogin, 3 logout, 4 system notice, 5 branch notice, 6 heartbeat, 7 raw
// call, 8 simple call, 9 function call, 10 the holder of a pushed answer.
// Job flags: TcClient.h TCJF_*.
//
// Life: a client job starts at once unless made suspended; the first
// Resume that brings the hold count from 1 to 0 runs its first action (the
// admission checks by client state, the job callback with code 0, the
// request of its kind). It ends by completing once (the generic job) and is
// handed back by Submit, which sets the hold count to -1 so that nothing
// restarts it.
//
// Thread-safety: Suspend, Resume and the first run take the client's lock;
// answers arrive on the transport's completion threads.
#pragma once

#include <cstdint>
#include <vector>

#include "skepsock/skepjob.h"
#include "taapi/src/applayer-5x/tcapi/TcParameterSet.h"
#include "taapi/src/applayer-5x/tcapi/TcResultSet.h"

class CTcCliModel;
class CTcClient;
class CTcDict;
class CTcPeer;

// Request kinds: the identifiers of the transactions a job sends.
enum : DWORD {
    TCRK_RAW = 14,
    TCRK_SIMPLE = 15,
    TCRK_FUNCTION = 16,
    TCRK_LOGOUT = 18,
    TCRK_CONNECT = 19,
    TCRK_SERVER_LOAD = 20,
    TCRK_BRANCH_LOAD = 21,
    TCRK_VERSION = 22,
    TCRK_LOCATION = 23,
    TCRK_SYSTEM_NOTICE = 24,
    TCRK_BRANCH_NOTICE = 25,
    TCRK_HEARTBEAT = 26,
};

// Local error codes of jobs (error type 7).
enum : int {
    TC_ERR_NO_CONNECTION = 10000,
    TC_ERR_BAD_DICT = 10009,
    TC_ERR_BAD_LENGTH = 10010,
    TC_ERR_CLIENT_STATE = 10014,
};

class CTcJob : public CSkepJob {
public:
    // A job of the 5.x family: no client yet, serial 0, hold count 1; kind
    // 7 with job-flag bit 3, else 8 with bit 4, else 9. Does not run.
    CTcJob(BYTE bFuncType, WORD wFuncID, DWORD dwGenericFlags, std::uintptr_t dwUserValue,
           BYTE bJobFlags);
    // A client job of any kind: function type 255 and number 0, bound to the
    // client and its connection, serial from the model, the parameters
    // copied; runs at once unless job-flag bit 0.
    CTcJob(CTcClient* pClient, DWORD dwCallerNo, int nKind, DWORD dwGenericFlags,
           const CTcParameterSet* pParams, std::uintptr_t dwUserValue, BYTE bJobFlags);
    // A business job: kind by the job flags as for the 5.x constructor.
    CTcJob(CTcClient* pClient, DWORD dwCallerNo, BYTE bFuncType, WORD wFuncID,
           DWORD dwGenericFlags, const CTcParameterSet* pParams, std::uintptr_t dwUserValue,
           BYTE bJobFlags);
    // The holder of a pushed answer (kind 10, hold count -1): pHead is the
    // function type byte and the 16-bit structure id (function number + 1),
    // dwLength the record's length (0xFFFFFFFF when it would reach past the
    // packet) and pRecord its bytes. The record is read at once; failures
    // become the job's error fields without completing it.
    CTcJob(CTcClient* pClient, const BYTE* pHead, DWORD dwLength, const BYTE* pRecord);
    ~CTcJob() override;

    void Submit() override;
    CTcPeer* GetPeer() const;
    CTcClient* GetClient() const;
    CTcCliModel* GetCliModel() const;
    // Adds 1 to a hold count that is not negative, under the client's lock.
    virtual void Suspend();
    // Takes 1 from a positive hold count; at 0 runs the next action.
    virtual void Resume();

    BOOL SetParamSet(const CTcParameterSet* pParams);
    CTcParameterSet* GetParamSet() { return m_resultSet.GetParams(); }
    BOOL SetJobLong(int nIndex, DWORD dwValue);
    DWORD GetJobLong(int nIndex) const;
    // The result set; null when the job ended with an error type other than 0.
    CTcResultSet* GetResultSet();
    // Copies at most 259 bytes and reports the change (job code 2).
    void SetStepText(const char* pszText);
    const char* GetStepText() const { return m_szStepText; }
    // Adds the job's transport flags and sends with the job as caller.
    virtual BOOL SendTalking(CSkepTransaction* pTrans, CTcPeer* pPeer, BOOL bHeartBeat);
    // Re-initialises the function fields (the client's InitJob).
    void InitFunction(BYTE bFuncType, WORD wFuncID, const CTcParameterSet* pParams, BYTE bJobFlags);

    // ---- Small requests ----------------------------------------------------
    BOOL SendHeartbeat();
    BOOL QuerySystemNotice();
    BOOL QueryBranchNotice();
    BOOL StartLogout();

    // ---- Connection, login and business calls ------------------------------
    BOOL StartConnect();
    BOOL SubmitRawCall(DWORD dwKind, WORD wFuncID, const CTcParameterSet* pParams);
    BOOL SubmitSimpleCall(DWORD dwKind, BYTE bFuncType, WORD wFuncID,
                          const CTcParameterSet* pParams);
    BOOL SubmitFunctionCall(DWORD dwKind, BYTE bFuncType, WORD wFuncID,
                            const CTcParameterSet* pParams);
    // The next login step after an answer (kinds 1 and 2).
    void RunLoginSteps();

    int GetHoldCount() const { return m_nHold; }
    DWORD GetJobSerial() const { return m_dwJobSerial; }
    DWORD GetCallerNo() const { return m_dwCallerNo; }
    BYTE GetFuncType() const { return m_bFuncType; }
    WORD GetFuncID() const { return m_wFuncID; }
    BYTE GetJobFlags() const { return m_bJobFlags; }
    int GetGeneration() const { return m_nGeneration; }
    BYTE IsStale() const { return m_bStale; }
    int GetAttempts() const { return m_nAttempts; }

protected:
    // The first action of a run and the continuation after an answer.
    void RunFirst();
    void RunNext();
    // The request of the job's kind (TcJob_actions.cpp).
    void RunAction();
    // Completes with local error 10014 and the text, unless the job is done.
    void FailState(const char* pszText);
    BOOL SendNotice(DWORD dwKind, WORD wFuncID, BOOL bBranch);

    DWORD m_dwCallerNo = 0;
    DWORD m_dwJobSerial = 0;
    DWORD m_dwRequestSerial = 0;
    int m_nHold = 1;
    std::int64_t m_nResumeMs = 0;
    int m_nAttempts = 0;
    std::int64_t m_nFirstRunMs = 0;
    CTcDict* m_pDict = nullptr;
    BYTE m_bFuncType = 255;
    WORD m_wFuncID = 0;
    BYTE m_bSentFuncType = 255;
    WORD m_wSentFuncID = 0;
    BYTE m_bJobFlags = 0;
    DWORD m_dwJobLong = 0;
    CTcResultSet m_resultSet;
    char m_szStepText[260] = {};
    int m_nGeneration = 0;
    BYTE m_bStale = 0;

private:
    void BindToClient(CTcClient* pClient);
};
