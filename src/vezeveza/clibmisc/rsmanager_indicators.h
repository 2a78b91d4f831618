// Performance indicators of the resource manager: named levels and flows
// that the layers above raise and lower, and that the manager's control
// thread moves on to a new period once a second (Refresh).
//
// Thread-safety: the users' operations (Rise, Add, Count...) are atomic and
// may be called from any thread at any time. Refresh is called by one thread
// at a time (the control thread, or a test driving it); the values it keeps
// may be read from any thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "vezeveza/gnu2win.h"

// Indicator kinds.
enum {
    INDIC_LV = 0,     // level: goes up and down
    INDIC_FLOW = 1,   // flow: a running total
    INDIC_STATE = 2,  // state: two counters whose rises decide a state
    INDIC_AVG = 4,    // average: three flows and a table of samples
};

// An indicator: a name (up to 31 characters) and a kind. A base indicator of
// another kind is kept and never refreshed.
class CIndicator {
public:
    CIndicator(const char* pszName, int nType);
    virtual ~CIndicator() = default;
    CIndicator(const CIndicator&) = delete;
    CIndicator& operator=(const CIndicator&) = delete;

    const char* GetName() const { return m_szName; }
    int GetType() const { return m_nType; }
    // Closes the current period; nNowMs is the time of the pass.
    virtual void Refresh(std::int64_t nNowMs);

private:
    char m_szName[32];
    int m_nType;
};

class CLevelIndicator : public CIndicator {
public:
    explicit CLevelIndicator(const char* pszName);

    // One up: the level, the number of rises and, when passed, the highest
    // level.
    void Rise();
    void Fall();

    LONG GetLevel() const { return m_nLevel.load(); }
    LONG GetMaxLevel() const { return m_nMaxLevel.load(); }
    DWORD GetRises() const { return m_nRises.load(); }
    // Rises between the last two refreshes, and the most in one period.
    DWORD GetRisesLastPeriod() const { return m_nRisesLastPeriod.load(); }
    DWORD GetMaxRisesPerPeriod() const { return m_nMaxRisesPerPeriod.load(); }

    void Refresh(std::int64_t nNowMs) override;

private:
    std::atomic<LONG> m_nLevel{0};
    std::atomic<LONG> m_nMaxLevel{0};
    std::atomic<DWORD> m_nRises{0};
    std::atomic<DWORD> m_nRisesAtRefresh{0};
    std::atomic<DWORD> m_nRisesLastPeriod{0};
    std::atomic<DWORD> m_nMaxRisesPerPeriod{0};
};

// The values of one flow: a running total with its amount per period.
class CFlowBlock {
public:
    // Adds the amount to the running total and counts one addition in the
    // current period.
    void Add(DWORD nAmount);

    DWORD GetTotal() const { return m_nTotal.load(); }
    // Additions since the last refresh.
    DWORD GetCount() const { return m_nCount.load(); }
    // Amount added between the last two refreshes (0 when the total wrapped),
    // and the largest amount of one period.
    DWORD GetLastPeriod() const { return m_nLastPeriod.load(); }
    DWORD GetMaxPeriod() const { return m_nMaxPeriod.load(); }

    // Closes the current period.
    void RefreshBlock();

private:
    std::atomic<DWORD> m_nTotal{0};
    std::atomic<DWORD> m_nCount{0};
    std::atomic<DWORD> m_nTotalAtRefresh{0};
    std::atomic<DWORD> m_nLastPeriod{0};
    std::atomic<DWORD> m_nMaxPeriod{0};
};

class CFlowIndicator : public CIndicator, public CFlowBlock {
public:
    explicit CFlowIndicator(const char* pszName);
    void Refresh(std::int64_t nNowMs) override;
};

// A state decided once a period: when either counter rose since the last
// refresh, the state becomes "the second counter did not rise"; the time of
// each change is kept.
class CStateIndicator : public CIndicator {
public:
    explicit CStateIndicator(const char* pszName);

    void CountFirst() { ++m_nFirst; }
    void CountSecond() { ++m_nSecond; }

    DWORD GetFirst() const { return m_nFirst.load(); }
    DWORD GetSecond() const { return m_nSecond.load(); }
    bool GetState() const { return m_bState.load(); }
    // Milliseconds since 1970 of the last change; 0 before the first.
    std::int64_t GetStateTime() const { return m_nStateTime.load(); }

    void Refresh(std::int64_t nNowMs) override;

private:
    std::atomic<DWORD> m_nFirst{0};
    std::atomic<DWORD> m_nSecond{0};
    std::atomic<DWORD> m_nFirstAtRefresh{0};
    std::atomic<DWORD> m_nSecondAtRefresh{0};
    std::atomic<std::int64_t> m_nStateTime{0};
    std::atomic<bool> m_bState{false};
};

// Three flows and a table of up to 30 samples. Whoever writes the samples
// holds m_cs while doing so. The refresh refreshes the flows and sets the
// average: 0 without samples, else the sample at min(count, 30) - 1 divided
// by the count.
class CAverageIndicator : public CIndicator {
public:
    static constexpr int kSamples = 30;

    explicit CAverageIndicator(const char* pszName);
    ~CAverageIndicator() override;

    // Reads under the lock.
    std::int64_t GetAverage() const;

    void Refresh(std::int64_t nNowMs) override;

    mutable CRITICAL_SECTION m_cs;
    CFlowBlock m_flows[3];
    std::int64_t m_nSamples[kSamples] = {};
    int m_nSampleCount = 0;
    std::int64_t m_nAverage = 0;
};
