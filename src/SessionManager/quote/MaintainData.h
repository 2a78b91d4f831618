// CMaintainData: the live quote data of one security (setcode and code),
// kept by the quote-maintenance service CHQDataMaintainSvr for each security
// a single-security view subscribed.
//
// It stores the last quote request and answer (function 4650) and, once
// seen, the minute line (4653), the ticks (4655), the K-line bars (4654), the
// combined quote (4651) and the order queue (4671). Later quote answers,
// pushed quote records (111) and its own timed requests keep them current:
// new ticks are derived from quote changes, the minute line is completed
// minute by minute, the last bar follows the quote, and local notices
// ("HQDataNotify", through the owner's PostLocalAnswer) tell the host what
// changed. The owner's before-send hook answers repeated requests from these
// stored answers.
//
// Maintenance modes (HQ/HQMaintainMode of the system configuration): -1 no
// self-refresh (the key absent), 0 refresh (a 4680 request every second,
// the quote every 10 s), 1 quote polling (every 2 s), 2 push (subscribed
// pushes; falls back to 0 when the subscription fails, no push came for
// 10 s, or a push's volume is 2 or more hands below the last one). A value
// above 2 counts as 0.
//
// Records are little-endian and packed (the layouts are in the .cpp files);
// every length is checked before a field is read, and a record too short for
// what it announces is dropped.
//
// Thread-safety: the owner's hooks call in on engine threads, the timers run
// on the core's timer (the host's tick). The data mutex guards the stored
// data; it is never held while a request is sent or a notice is posted. The
// reference count is atomic; the object deletes itself at zero.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "SessionManager/appcore/IAppCore.h"

class CHQDataMaintainSvr;

class CMaintainData : public kiv::mobile::IMBTimer {
public:
    using ByteArray = std::vector<char>;

    // Reads the mode, registers the timers, stamps the last push time. The
    // reference count starts at 0: the creator adds the first.
    CMaintainData(CHQDataMaintainSvr* pOwner, kiv::mobile::IAppCore* pCore, const char* pszCode, int nSetCode);
    ~CMaintainData() override;
    CMaintainData(const CMaintainData&) = delete;
    CMaintainData& operator=(const CMaintainData&) = delete;

    LONG AddRef() override;
    // Nonzero when this call deleted the object.
    LONG Release() override;
    void OnTimer(DWORD dwTimerID) override;

    // Takes a quote answer (4650), or a pushed quote merged into the stored
    // answer (111) or a refresh answer merged likewise (4680). pInfo and
    // pQuote point into pAnswer (its information block and quote record).
    void GetNewHq(const ByteArray& quoteRequest, const char* pInfo, const char* pQuote, const char* pAnswer,
                  int nLength, int nFuncID);
    // Merges a pushed quote record (111) or a refresh answer (4680).
    void OnPushData(const char* pRecord, int nLength, int nFuncID);
    // Store the minute line, ticks or bars of an answer to the request
    // (the first two only while none is held). An answer whose length does
    // not match its counts is not stored.
    void SetZST(const ByteArray& request, const char* pAnswer, int nLength);
    void SetTick(const ByteArray& request, const char* pAnswer, int nLength);
    void SetFXT(const ByteArray& request, const char* pAnswer, int nLength);
    // Stores the combined quote unless a longer one is held.
    void SetCombHQ(const char* pRequest, int nRequestLength, const char* pAnswer, int nLength);
    // Stores the order queue and posts "QueueUpdate".
    void SetQueue(const char* pAnswer, int nLength);
    // The answer of a push subscription: a failure switches to refresh.
    void OnSubscribeAnswer(int nErrType, const char* pAnswer, int nLength);
    // Subscribes (or unsubscribes) the pushes of the security.
    void Subscribe(int nLX, const char* pszCode, int nSetCode, bool bUnsubscribe);
    // Whether a quote record makes a new tick (with ticks held): a changed
    // volume or odd shares, or for setcodes 0 and 1 a changed price; never
    // for setcode 44 after 15:20 or without a price.
    bool NeedNewTick(const char* pQuote);

    // The stored answer into the array when its has-flag is set (the queue
    // when not empty) -> its length, 0 otherwise.
    int GetQuoteAnswer(ByteArray& out);
    int GetZSTAnswer(ByteArray& out);
    int GetFXTAnswer(ByteArray& out);
    int GetCombHQAnswer(ByteArray& out);
    int GetQueue(ByteArray& out);
    // The ticks a tick request asks for: the last N of the held ones (with
    // the attached summary when the request wants it), or all of them.
    int GetTickAnswer(const char* pRequest, int nRequestLength, ByteArray& out);
    // The stored answer into a caller's buffer when held and it fits ->
    // the stored length (also when it did not fit; 0 without data).
    int CopyQuoteAnswer(char* pBuffer, int nSize);
    int CopyZSTAnswer(char* pBuffer, int nSize);
    int CopyTickAnswer(char* pBuffer, int nSize);
    int CopyFXTAnswer(char* pBuffer, int nSize);
    int CopyCombHQAnswer(char* pBuffer, int nSize);

    // The stored request arrays the owner's before-send hook fills.
    enum RequestKind { kQuoteRequest, kMinuteRequest, kTickRequest, kBarRequest, kCombRequest };
    void StoreRequest(RequestKind eKind, const char* pRequest, int nLength);
    // A copy of a stored request -> true.
    bool CopyArray(RequestKind eKind, ByteArray& out);
    // Clears the quote, minute, tick and combined has-flags.
    void ResetData();

    bool HasQuote();
    bool HasMinutes();
    bool HasTicks();
    bool HasBars();
    bool HasCombined();
    int GetMode();
    const std::string& GetCode() const { return m_strCode; }
    int GetSetCode() const { return m_nSetCode; }

    // 4 when LX is 1, 3 when LX is 3, else 1 for setcode > 1 and 0 for 0 and 1.
    static std::uint8_t GetTarget(int nLX, int nSetCode);

private:
    // The parts of GetNewHq and the timers (MaintainQuote.cpp).
    // Writes the 18-byte tick of a quote record (time, price, volume since
    // the last tick, direction) into pTick and makes the quote the last one
    // the next tick is measured from.
    void MakeTick(const char* pQuote, char* pTick);
    // Makes the tick of a quote and appends it when it is sound -> true
    // when appended.
    bool AppendTick(const char* pQuote);
    void UpdateLastBar(const char* pQuote, const char* pAnswer);
    bool FillMinuteLine(bool bForced);
    int CurrentMinuteCount();
    void RefreshAttachedSummary(const char* pQuote, bool bIndex);
    void FillCombHQ();
    ByteArray MergePushData(const ByteArray& answer, const char* pRecord, int nLength);
    int GetVolume(const char* pQuote) const;
    float GetVolumeF(const char* pQuote, bool bFlag) const;
    bool IsStarMarket() const;
    // Requests and notices (MaintainData.cpp).
    void SendRequest(int nFuncID, const ByteArray& request);
    void SendRefresh();
    void SwitchToRefresh();
    void Notify(const char* pszKind);
    void NotifyUpdates(bool bCombined, bool bLevels, bool bTick);
    int CopyAnswer(const ByteArray& answer, bool bHeld, char* pBuffer, int nSize);

    std::atomic<LONG> m_nRefs{0};
    CHQDataMaintainSvr* m_pOwner;
    kiv::mobile::IAppCore* m_pCore;
    bool m_bIndex = false;
    bool m_bEarlierDay = false;
    bool m_bOtherMarket = false;
    DWORD m_dwTimerC = 0;
    ByteArray m_quoteRequest;
    ByteArray m_quoteAnswer;
    char m_quoteSummary[288] = {};
    bool m_bHasQuote = false;
    ByteArray m_minuteRequest;
    ByteArray m_minuteAnswer;
    bool m_bHasMinutes = false;
    ByteArray m_tickRequest;
    ByteArray m_tickAnswer;
    bool m_bHasTicks = false;
    char m_attachSummary[120] = {};
    ByteArray m_barRequest;
    ByteArray m_barAnswer;
    bool m_bHasBars = false;
    ByteArray m_combRequest;
    ByteArray m_combAnswer;
    bool m_bHasCombined = false;
    ByteArray m_queueAnswer;
    DWORD m_dwTimerA = 0, m_dwTimerB = 0, m_dwTimerD = 0, m_dwTimerE = 0;
    std::string m_strCode;
    int m_nSetCode;
    int m_nMode = -1;
    std::int64_t m_tLastFill = 0;  // seconds
    std::recursive_mutex m_lockData;
    std::int64_t m_tLastPush;  // seconds
    float m_fLastVolume = 0;
    int m_nLastVolume = 0;
    int m_nLastOddShares = 0;
    float m_fLastPrice = 0;
};
