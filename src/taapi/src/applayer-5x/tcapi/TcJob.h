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

// Request kinds: the identifiers of the transactions a job sends. Kinds 1
// to 13 are the login steps of the same numbers.
enum : DWORD {
    TCRK_SERVER_INFO = 1,
    TCRK_NEGOTIATE_KEY = 2,
    TCRK_HOOK_STEP3 = 3,
    TCRK_CHECK_CLIENT = 5,
    TCRK_DICT_STATUS = 7,
    TCRK_DICT_PIECE = 8,
    TCRK_SESSION_INFO = 9,
    TCRK_HOLDER_LIST = 10,
    TCRK_BANK_LIST = 11,
    TCRK_HOOK_STEP12 = 12,
    TCRK_LOGIN_DONE = 13,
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
    TC_ERR_INTERNAL = 10001,
    TC_ERR_LOGIN_RECORD = 10002,
    TC_ERR_NO_GROUP = 10003,
    TC_ERR_NO_SITES = 10004,
    TC_ERR_CONNECT_FAILED = 10005,
    TC_ERR_UNPACK = 10006,
    TC_ERR_CREATE_REQUEST = 10007,
    TC_ERR_OVERFLOW = 10008,
    TC_ERR_BAD_DICT = 10009,
    TC_ERR_BAD_LENGTH = 10010,
    TC_ERR_EMPTY_CHECK = 10011,
    TC_ERR_UNKNOWN_ANSWER = 10012,
    TC_ERR_REFUSED = 10013,
    TC_ERR_CLIENT_STATE = 10014,
    TC_ERR_DICT_CHECK = 10017,
    TC_ERR_SSL_MODE = 10018,
};

// Error types a job ends with besides the transport's and the local one.
enum : int {
    TC_ERRTYPE_SERVER = 4,     // the server's error notice 4200
    TC_ERRTYPE_RETURN = 5,     // negative return code of the answer body
    TC_ERRTYPE_RETURN_NO = 6,  // negative return number of the IX record
};

// Results of the answer readers.
enum : int {
    TC_ANSWER_FAILED = 0,  // the job has been completed with an error
    TC_ANSWER_MORE = 1,    // another page was asked for; the job goes on
    TC_ANSWER_DONE = 2,    // accepted; the caller completes the job
};

// Function number of the server's error notice.
inline constexpr WORD TC_FUNC_ERROR_NOTICE = 4200;

// One connection a connect or login job opened to a site of the group.
struct TCCONNATTEMPT {
    DWORD m_dwSiteID = 0;
    char m_szSite[260] = {};     // "%s(%s:%d)": name, address, port
    DWORD m_dwWeights = 0;       // byte 0 and 2 percentages, byte 1 delay allowance
    CTcPeer* m_pPeer = nullptr;  // owned reference
    std::int64_t m_nStartMs = 0;
    std::int64_t m_nEndMs = 0;  // 0 while open
    BYTE m_bAnswered = 0;
    int m_nErrType = 0;
    int m_nErrCode = 0;
    char m_szErrText[260] = {};
    DWORD m_dwCurConnections = 0;
    DWORD m_dwMaxConnections = 0;
    DWORD m_dwBackEndDelay = 0;  // 0xFFFFFFFF: refused
    BYTE m_bRefused = 0;
    // The server's extended load information.
    DWORD m_dwServerValue = 0;
    std::uint64_t m_anServerValues[2] = {};
    WORD m_wServerValue = 0;
    BYTE m_abServerBytes[16] = {};
    char m_szServerName[260] = {};
    DWORD m_dwSecurityKind = 1;
    BYTE m_abSecurityOptions[3] = {1, 0, 0};
    DWORD m_dwWeight = 0;
};

// Identity values of requests: the branch code (the configured entry
// point, else the one the server assigned), the IPv4 address and the
// hardware address (the client's, else the connection's).
WORD TcJobBranchCode(CTcClient* pClient);
DWORD TcJobAddress(CTcClient* pClient, CTcPeer* pPeer);
std::uint64_t TcJobMac(CTcClient* pClient, CTcPeer* pPeer);
// The weight of a finished connect attempt from its load answer, elapsed
// time and site weights; lower is better (see ChooseBestSite).
DWORD TcWeighAttempt(const TCCONNATTEMPT& attempt);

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
    CTcJob(CTcClient* pClient, DWORD dwCallerNo, BYTE bFuncType, WORD wFuncID, DWORD dwGenericFlags,
           const CTcParameterSet* pParams, std::uintptr_t dwUserValue, BYTE bJobFlags);
    // The holder of a pushed answer (kind 10, hold count -1): pHead is the
    // function type byte and the 16-bit structure id (function number + 1),
    // dwLength the record's length (0xFFFFFFFF when it would reach past the
    // packet) and pRecord its bytes. The record is read at once; failures
    // become the job's error fields without completing it.
    CTcJob(CTcClient* pClient, const BYTE* pHead, DWORD dwLength, const BYTE* pRecord);
    // Closes and releases the connections still in the attempt list.
    ~CTcJob() override;

    // A transaction of the job finished: checks the client generation and
    // reads the answer by job kind (TcJob_answers.cpp). Takes the client's
    // lock; a job whose client is gone drops the answer.
    void OnEvent(CSkepPeer* pPeer, CSkepTransaction* pTrans) override;
    // The hand-back: hold count -1, the client state by kind and outcome.
    void Submit() override;
    CTcPeer* GetPeer() const;
    CTcClient* GetClient() const;
    CTcCliModel* GetCliModel() const;
    // Adds 1 to a hold count that is not negative, under the client's lock.
    virtual void Suspend();
    // Takes 1 from a positive hold count; at 0 runs the next action.
    virtual void Resume();
    // The job callback's codes 5 and 6 (login steps 3 and 12) reach the job
    // here when the model's hook hands them on; nothing by default. The 5.x
    // family's login jobs run their own step from it.
    virtual void OnLoginHook(int nCode);

    BOOL SetParamSet(const CTcParameterSet* pParams);
    CTcParameterSet* GetParamSet() { return m_resultSet.GetParams(); }
    BOOL SetJobLong(int nIndex, DWORD dwValue);
    DWORD GetJobLong(int nIndex) const;
    // The result set; null when the job ended with an error type other than 0.
    CTcResultSet* GetResultSet();
    // The result set whatever the outcome (the 5.x family merges into it).
    CTcResultSet* GetResultSetAlways() { return &m_resultSet; }
    // Merges the other job's answer rows when neither job carries an error.
    virtual BOOL CopyResultFrom(CTcJob* pOther);
    // Copies at most 259 bytes and reports the change (job code 2).
    void SetStepText(const char* pszText);
    const char* GetStepText() const { return m_szStepText; }
    // Adds the job's transport flags and sends with the job as caller.
    virtual BOOL SendTalking(CSkepTransaction* pTrans, CTcPeer* pPeer, BOOL bHeartBeat);
    // Re-initialises the function fields (the client's InitJob).
    void InitFunction(BYTE bFuncType, WORD wFuncID, const CTcParameterSet* pParams, BYTE bJobFlags);
    // For the 5.x family, which drives the job itself: the job kind, the
    // hold count and the login step number.
    void SetJobKind(int nKind) { m_nJobType = nKind; }
    void SetHoldCount(int nHold) { m_nHold = nHold; }
    void SetStepNumber(int nStep) { m_nStep = nStep; }
    void SetCallerNo(DWORD dwCallerNo) { m_dwCallerNo = dwCallerNo; }

    // ---- Requests (TcJob_requests.cpp) ----------------------------------
    // Each sets its step text, checks the client and connection, builds one
    // transaction, fills its body and sends it. FALSE when the job was
    // completed with an error instead (the transaction is given back).
    BOOL SubmitRawCall(DWORD dwKind, WORD wFuncID, const CTcParameterSet* pParams);
    BOOL SubmitSimpleCall(DWORD dwKind, BYTE bFuncType, WORD wFuncID,
                          const CTcParameterSet* pParams);
    BOOL SubmitFunctionCall(DWORD dwKind, BYTE bFuncType, WORD wFuncID,
                            const CTcParameterSet* pParams);
    // Records the request in the result set, then SubmitFunctionCall.
    BOOL SubmitMultiPageCall(DWORD dwKind, BYTE bFuncType, WORD wFuncID,
                             const CTcParameterSet* pParams, CTcResultSet* pResultSet);
    // The request recorded in a result set, sent again.
    BOOL ResubmitFunctionCall(CTcResultSet* pResultSet);
    BOOL SendHeartbeat();
    BOOL QuerySystemNotice();
    BOOL QueryBranchNotice();
    BOOL StartLogout();
    BOOL CheckLatestVersion();
    BOOL QueryClientLocation();

    // ---- Connection and login (TcJob_connect.cpp, TcJob_login.cpp) -------
    BOOL StartConnect();
    // Every answer of a connect, login or relogin job.
    void OnConnectAnswer(CTcPeer* pPeer, CSkepTransaction* pTrans);
    // Weighs the finished attempts; keeps the winner, closes the others.
    void ChooseBestSite();
    BOOL QueryServerLoad(CTcPeer* pPeer);
    BOOL QueryBranchLoad(CTcPeer* pPeer);
    // Login step 1 with the client's product code and option word.
    BOOL QueryServerInfo(WORD wProductCode, DWORD dwOptionWord);
    BOOL NegotiateKey(const char* pszFirmText, const char* pszEditionText, BOOL bKeyExchange);
    BOOL CheckClientIdentity();
    BOOL QueryDictStatus();
    BOOL DownloadDict();
    // The next login step after an answer (kinds 1 and 2).
    void RunLoginSteps();
    // Hands the login answer's rows to the client: TC_ANSWER_DONE, or
    // TC_ANSWER_FAILED with the job completed.
    int ApplyLoginResult(CTcClient* pClient);
    const std::vector<TCCONNATTEMPT>& GetAttempts() const { return m_attempts; }

    // ---- Answers (TcJob_answers.cpp) ---------------------------------------
    // TRUE when the transaction brought the answer it asked for; else the
    // type, code and text (cut to nSize, terminated) of the failure.
    BOOL CheckAnswer(CSkepTransaction* pTrans, CTcPeer* pPeer, int* pnErrType, int* pnErrCode,
                     char* pszErrText, int nSize);
    // CheckAnswer that completes the job with the failure it finds: TRUE
    // when the answer may be read.
    BOOL CheckAnswerOrComplete(CSkepTransaction* pTrans, CTcPeer* pPeer);
    // Readers of a checked answer; TC_ANSWER_* results.
    int ParseFunctionAnswer(CSkepTransaction* pTrans, CIXCommon* pDataSet, BOOL bFailOnNegative);
    int ParseSimpleAnswer(CSkepTransaction* pTrans, CIXCommon* pDataSet);
    int ParseRawAnswer(CSkepTransaction* pTrans);
    int ParseMultiPageAnswer(CSkepTransaction* pTrans, CTcResultSet* pResultSet,
                             BOOL bFailOnNegative);
    void OnHeartbeatAnswer(CTcPeer* pPeer, CSkepTransaction* pTrans);
    void OnRawAnswer(CTcPeer* pPeer, CSkepTransaction* pTrans);
    void OnSimpleAnswer(CTcPeer* pPeer, CSkepTransaction* pTrans);
    void OnFunctionAnswer(CTcPeer* pPeer, CSkepTransaction* pTrans);
    void OnLogoutAnswer();
    int OnClientLocationAnswer(CSkepTransaction* pTrans);
    int OnHostInfoAnswer(CSkepTransaction* pTrans);
    int OnServerTextsAnswer(CSkepTransaction* pTrans);
    int OnLatestVersionAnswer(CSkepTransaction* pTrans);

    int GetHoldCount() const { return m_nHold; }
    DWORD GetJobSerial() const { return m_dwJobSerial; }
    DWORD GetRequestSerial() const { return m_dwRequestSerial; }
    DWORD GetCallerNo() const { return m_dwCallerNo; }
    BYTE GetFuncType() const { return m_bFuncType; }
    WORD GetFuncID() const { return m_wFuncID; }
    BYTE GetSentFuncType() const { return m_bSentFuncType; }
    WORD GetSentFuncID() const { return m_wSentFuncID; }
    BYTE GetJobFlags() const { return m_bJobFlags; }
    int GetGeneration() const { return m_nGeneration; }
    BYTE IsStale() const { return m_bStale; }
    int GetAttemptCount() const { return m_nAttempts; }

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
    // Dictionary download of login step 8.
    BYTE m_bDictIndex = 0;
    BYTE m_abDictDigest[16] = {};
    DWORD m_dwDictTotal = 0;
    std::vector<BYTE> m_dictBytes;
    std::vector<TCCONNATTEMPT> m_attempts;

private:
    void BindToClient(CTcClient* pClient);
    // Request helpers (TcJob_requests.cpp).
    BOOL AdmitCall(DWORD dwKind);
    // The request transaction of a call, or null with the job completed.
    CSkepTransaction* NewCallTransaction(CTcPeer* pPeer, WORD wNumber, BYTE nOptionLength,
                                         DWORD dwKind);
    // Logs the IX record of a call as the engine job class names it.
    void LogCallRecord(const char* pszJobClass, const BYTE* pRecord, DWORD dwLength, WORD wFuncID);
    BOOL BuildIXRecord(CSkepTransaction* pTrans, DWORD dwOffset, DWORD dwKind, BYTE bFuncType,
                       WORD wFuncID, const CTcParameterSet* pParams, DWORD* pdwLength);
    void WriteIdentity(BYTE* p, CTcPeer* pPeer, BYTE bFuncType, WORD wFuncID);
    void SetCommonFields(CIXCommon* pRecord, BYTE bFuncType, WORD wFuncID, BOOL bSimple);
    void SetLoginFields(CIXCommon* pRecord, WORD wFuncID);
    void SetSessionFields(CIXCommon* pRecord);
    void SetBusinessFields(CIXCommon* pRecord);
    void SetSimpleCallFields(CIXCommon* pRecord);
    void SetLoginTail(CIXCommon* pRecord);
    BOOL GiveBack(CSkepTransaction* pTrans);
    // Answer helpers.
    int ReadRecord(CSkepTransaction* pTrans, CIXCommon* pDataSet, DWORD dwOffset, BOOL bSimple,
                   BOOL bFailOnNegative);
    // Connect and login helpers.
    void CloseAttempts(CTcPeer* pKeep);
    TCCONNATTEMPT* FindAttempt(CTcPeer* pPeer);
    void OnLoadAnswer(TCCONNATTEMPT* pAttempt, CSkepTransaction* pTrans);
    void TraceAttempts(int nWinner);
    BOOL AcceptChannel(TCCONNATTEMPT* pWinner);
    int OnLoginStepAnswer(CTcPeer* pPeer, CSkepTransaction* pTrans);
    int OnServerInfoAnswer(CTcPeer* pPeer, CSkepTransaction* pTrans);
    int OnNegotiateKeyAnswer(CTcPeer* pPeer, CSkepTransaction* pTrans);
    int OnCheckClientAnswer(CTcPeer* pPeer, CSkepTransaction* pTrans);
    int OnDictStatusAnswer(CTcPeer* pPeer, CSkepTransaction* pTrans);
    int OnDictPieceAnswer(CTcPeer* pPeer, CSkepTransaction* pTrans);
    int OnSessionInfoAnswer(CTcPeer* pPeer, CSkepTransaction* pTrans);
    int OnHolderListAnswer(CTcPeer* pPeer, CSkepTransaction* pTrans);
    int OnBankListAnswer(CTcPeer* pPeer, CSkepTransaction* pTrans);
    int OnStoredListAnswer(CTcPeer* pPeer, CSkepTransaction* pTrans, const char* pszName);
    BOOL RunHookStep(int nCode);
    WORD GetLoginFunc();
};
