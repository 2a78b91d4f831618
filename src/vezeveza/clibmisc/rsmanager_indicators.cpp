#include "vezeveza/clibmisc/rsmanager_indicators.h"

#include <cstring>

#include "vezeveza/clibmisc/mt.h"

namespace {

// Raises the value to at least the candidate.
template <class T>
void raiseTo(std::atomic<T>& value, T candidate) {
    T current = value.load();
    while (current < candidate && !value.compare_exchange_weak(current, candidate)) {
    }
}

}  // namespace

CIndicator::CIndicator(const char* pszName, int nType) : m_nType(nType) {
    std::size_t length = pszName ? std::strlen(pszName) : 0;
    if (length > sizeof m_szName - 1) length = sizeof m_szName - 1;
    if (length > 0) std::memcpy(m_szName, pszName, length);
    m_szName[length] = '\0';
}

void CIndicator::Refresh(std::int64_t) {}

// ---- Level ----

CLevelIndicator::CLevelIndicator(const char* pszName) : CIndicator(pszName, INDIC_LV) {}

void CLevelIndicator::Rise() {
    LONG level = ++m_nLevel;
    ++m_nRises;
    raiseTo(m_nMaxLevel, level);
}

void CLevelIndicator::Fall() { --m_nLevel; }

void CLevelIndicator::Refresh(std::int64_t) {
    DWORD rises = m_nRises.load();
    DWORD before = m_nRisesAtRefresh.load();
    DWORD period = rises >= before ? rises - before : 0;
    m_nRisesLastPeriod = period;
    raiseTo(m_nMaxRisesPerPeriod, period);
    m_nRisesAtRefresh = rises;
}

// ---- Flow ----

void CFlowBlock::Add(DWORD nAmount) {
    m_nTotal += nAmount;
    ++m_nCount;
}

void CFlowBlock::RefreshBlock() {
    DWORD total = m_nTotal.load();
    DWORD before = m_nTotalAtRefresh.load();
    DWORD period = total >= before ? total - before : 0;
    m_nLastPeriod = period;
    raiseTo(m_nMaxPeriod, period);
    m_nTotalAtRefresh = total;
    m_nCount.exchange(0);
}

CFlowIndicator::CFlowIndicator(const char* pszName) : CIndicator(pszName, INDIC_FLOW) {}

void CFlowIndicator::Refresh(std::int64_t) { RefreshBlock(); }

// ---- State ----

CStateIndicator::CStateIndicator(const char* pszName) : CIndicator(pszName, INDIC_STATE) {}

void CStateIndicator::Refresh(std::int64_t nNowMs) {
    DWORD first = m_nFirst.load();
    DWORD second = m_nSecond.load();
    bool bFirstRose = first != m_nFirstAtRefresh.load();
    bool bSecondRose = second != m_nSecondAtRefresh.load();
    m_nFirstAtRefresh = first;
    m_nSecondAtRefresh = second;
    if (!bFirstRose && !bSecondRose) return;
    bool bState = !bSecondRose;
    if (bState != m_bState.load()) {
        m_bState = bState;
        m_nStateTime = nNowMs;
    }
}

// ---- Average ----

CAverageIndicator::CAverageIndicator(const char* pszName) : CIndicator(pszName, INDIC_AVG) {
    InitializeCriticalSection(&m_cs);
}

CAverageIndicator::~CAverageIndicator() { DeleteCriticalSection(&m_cs); }

std::int64_t CAverageIndicator::GetAverage() const {
    CAutoLock lock(&m_cs);
    return m_nAverage;
}

void CAverageIndicator::Refresh(std::int64_t) {
    for (CFlowBlock& flow : m_flows) flow.RefreshBlock();
    CAutoLock lock(&m_cs);
    if (m_nSampleCount <= 0) {
        m_nAverage = 0;
        return;
    }
    int last = m_nSampleCount < kSamples ? m_nSampleCount : kSamples;
    m_nAverage = m_nSamples[last - 1] / m_nSampleCount;
}
