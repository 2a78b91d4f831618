// CTAJob_TC50 and its kinds: the trading jobs of the 5X client family. Each
// run drives one TC job (CTcJobEx) of the client's TC client: the TC API
// writes the requests and reads the answers, the client's engine link
// carries them, and the engine job finishes once with the TC job's result.
//
//   class                               TC job         request
//   "CTAJob_TC50", "..._FuncCall"       function call  SubmitFunctionCall (kind 16)
//   "CTAJob_TC50_DODAD"                 function call, answer as DODAD text
//   "CTAJob_TC50_Login"                 login          QueryServerInfo (step 1)
//   "CTAJob_TC50_Login_DODAD"           login, answer as DODAD text
//   "CTAJob_TC50_RawCall"               raw call       SubmitRawCall (kind 14)
//   "CTAJob_TC50_SimpCall"              simple call    SubmitSimpleCall (kind 15)
//   "CTAJob_TC50_SimpCall_DODAD"        simple call, answer as DODAD text
//   "CTAJob_TC50_MultiPageCall"         function call read page by page
//   "CTAJob_TC50_MultiPageCall_DODAD"   the same, answer as DODAD text
//
// Keys (beyond the common job keys):
//
//   Set "FuncID"      int (16 bits): function number
//   Set "FuncType"    int (8 bits): function type (dictionary 0 to 5)
//   Set "ParamString" int field, const char* text, int encode flag
//   Set "ParamInt", "ParamUInt", "ParamByte"  int field, int value
//   Set "ParamBinary" int field, const void* data, int length, int encode
//   Set "ParamAttach", "ParamRaw"  const void* data, int length
//   Set "ParamSet"    const CTcParameterSet*: copied (null empties)
//   Set "JobLong"     int: the caller's value kept with the TC job
//   Set "TransRang"   int first, int last: the login steps this run covers
//                     (0: from the start / to the end)
//   Get "FuncID", "FuncType", "JobLong"  int*
//   Get "ResultSet"   CIXCommon**: the answer's data set after a successful
//                     run, owned by the job until its next run or release;
//                     null otherwise
//   Get "Body"        after a successful run: the answer as DODAD text
//                     (DODAD kinds), the raw answer's data (raw calls)
//
// Result: "ErrType" 0 on success; 4 to 7 with the TC job's code and text
// (4 the server's error answer, 5 and 6 negative return codes, 7 local
// errors, among them "通讯错误或者客户机错误(type:code)。" for a transaction
// the link could not carry and 10001 for a time-out). "ErrInfo" is GBK like
// every engine text: the TC API's UTF-8 text is converted when the job ends.
//
// Thread-safety: as CTAJob; answers arrive on the link's I/O threads.
#pragma once

#include <string>

#include "taapi/src/applayer-5x/tcapi/TcParameterSet.h"
#include "taapi/src/applayer-5x/tcjobex.h"
#include "taapi/src/tajob.h"

class CTAClient5X;
class CTAPeer;

class CTAJob_TC50 : public CTAJob, public ITcJobCarrier {
public:
    enum Kind { kFuncCall, kLogin, kRawCall, kSimpleCall, kMultiPageCall };

    CTAJob_TC50(const char* pszClassName, Kind nKind, BOOL bDodad);

    BOOL SetV(const char* pszKey, va_list args) override;
    BOOL GetV(const char* pszKey, va_list args) override;

    // ITcJobCarrier.
    BOOL SendTalk(CTcJobEx* pJob, CSkepTransaction* pTrans, BOOL bHeartBeat) override;
    void OnTcJobEnded(CTcJobEx* pJob) override;

    Kind GetKind() const { return m_nKind; }

protected:
    ~CTAJob_TC50() override;
    void Run() override;
    void OnFinished() override;

private:
    // The TC job's request of the job's kind.
    void StartRequest(CTAClient5X* pClient, CTcJobEx* pTc);
    // The link's answer to the transaction sent as number nSend, or its end
    // (null and the reason).
    void OnLinkAnswer(std::uint64_t nSend, const CTAFrame* pAnswer, const std::string& strError);
    // The answer, or the failure, handed to the TC job as its transaction.
    void AnswerTransaction(CTcJobEx* pTc, CTcPeer* pPeer, CSkepTransaction* pTrans);
    std::string DodadText(CTcJobEx* pTc) const;

    const Kind m_nKind;
    const BOOL m_bDodad;

    // Settings, written by the owner before Execute.
    BYTE m_bFuncType = 0;
    WORD m_wFuncID = 0;
    DWORD m_dwJobLong = 0;
    WORD m_wFirstStep = 0;
    WORD m_wLastStep = 0;
    CTcParameterSet m_params;

    // The run, under m_lock.
    CTcJobEx* m_pTc = nullptr;               // referenced
    CSkepTransaction* m_pPending = nullptr;  // the transaction on the link
    CTAPeer* m_pLink = nullptr;              // referenced while one is pending
    DWORD m_dwLinkTransId = 0;
    std::uint64_t m_nSend = 0;
};
