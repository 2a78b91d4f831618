// CMaintainData: taking quotes and pushes, deriving ticks, completing the
// minute line, following the last bar and filling the combined quote.
//
// Layouts (little-endian, packed):
// - quote answer (4650): a 96-byte head (counts of 120-byte quote records,
//   80-byte extension records, three kinds of 240-byte records and 20-byte
//   order-book levels at bytes 0 to 5; the 88-byte information block at 8,
//   with the setcode at 8, the code at 10, shares per volume unit at 77, the
//   unit flag at 85 and the index flag at 86), then the sections in that
//   order;
// - quote record: date 0, time 4, item 8, previous close 12, open 16, high
//   20, low 24, last 28, volume (hands) 36, amount 40, last-deal direction
//   52, odd shares 54, average price 94, after-hours volume (shares) 114;
// - pushed quote record (111): levels 24, time 35, item 39, previous close
//   43 to low 55, last 59, volume 67, odd shares 71, amount 75, after-hours
//   volume 90, levels from 99;
// - minute answer (4653): attached-summary flag 28, count 33, 18-byte
//   minutes from 35 (minute, price, average, volume, 4 bytes);
// - tick answer (4655): flag 28, count 29, 18-byte ticks from 39 (time,
//   price, volume, 0, direction);
// - bar answer (4654): flag 26, count 27, 36-byte bars from 33 (date, time,
//   open, high, low, close, amount, volume, 4 bytes);
// - combined answer (4651): two field masks at 0 and 4, one 4-byte value per
//   set bit from 94.
// The 120-byte attached summary follows the minutes and the ticks when
// flagged.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "SessionManager/HQDataMaintain.h"
#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "SessionManager/appcore/AppClock.h"
#include "SessionManager/quote/MaintainData.h"
#include "SessionManager/quote/RecordBytes.h"
#include "SessionManager/quote/TradingTime.h"
#include "vezeveza/datetime.h"

using namespace quoterec;

namespace {

constexpr int kQuoteHead = 96;
constexpr int kSectionSizes[6] = {120, 80, 240, 240, 240, 20};
constexpr int kQuoteRecord = 120;
constexpr int kExtRecord = 80;
constexpr int kMinuteHead = 35;
constexpr int kTickHead = 39;
constexpr int kBarHead = 33;
constexpr int kMinuteSize = 18;
constexpr int kTickSize = 18;
constexpr int kBarSize = 36;
constexpr int kAttachSize = 120;
constexpr int kPushHead = 99;
constexpr int kLevelSize = 20;

// Quote record fields.
constexpr int kQDate = 0, kQTime = 4, kQPrevClose = 12, kQOpen = 16, kQHigh = 20, kQLow = 24, kQLast = 28, kQValue = 32,
              kQVolume = 36, kQAmount = 40, kQDirection = 52, kQOdd = 54, kQAverage = 94, kQAfterHours = 114;

int Count(const char* pAnswer, int nSection) { return std::max<int>(0, GetI8(pAnswer, nSection)); }

// Offset of a section of a quote answer.
int SectionOffset(const char* pAnswer, int nSection) {
    int nOffset = kQuoteHead;
    for (int i = 0; i < nSection; ++i) nOffset += kSectionSizes[i] * Count(pAnswer, i);
    return nOffset;
}

bool Fits(int nOffset, int nSize, std::size_t nLength) {
    return nOffset >= 0 && static_cast<std::size_t>(nOffset + nSize) <= nLength;
}

// Field sources of the combined quote: mask (0 first, 1 second), bit,
// section ('Q' quote, 'X' extension, 'T' first record of the third 240-byte
// kind, 'L' first level, 'B' the answer's byte 94), offset.
struct CombSource {
    int nMask, nBit;
    char chSection;
    int nOffset;
};
constexpr CombSource kCombSources[] = {
    {0, 0, 'Q', 12},   {0, 2, 'Q', 20},   {0, 3, 'Q', 24},  {0, 4, 'Q', 28},  {0, 5, 'Q', 36},  {0, 6, 'Q', 86},
    {0, 7, 'Q', 40},   {0, 8, 'Q', 44},   {0, 9, 'Q', 48},  {0, 16, 'X', 32}, {0, 17, 'L', 0},  {0, 18, 'L', 10},
    {0, 20, 'Q', 4},   {0, 23, 'Q', 78},  {0, 24, 'L', 4},  {0, 25, 'L', 14}, {0, 26, 'T', 24}, {0, 27, 'Q', 90},
    {0, 29, 'X', 42},  {1, 4, 'Q', 58},   {1, 5, 'T', 28},  {1, 6, 'Q', 94},  {1, 7, 'Q', 66},  {1, 8, 'T', 48},
    {1, 14, 'Q', 114}, {1, 15, 'Q', 102}, {1, 16, 'T', 72}, {1, 17, 'T', 76}, {1, 23, 'T', 68}, {1, 24, 'T', 52},
    {1, 25, 'T', 56},  {1, 26, 'B', 94},  {1, 27, 'T', 60}, {1, 28, 'T', 64}, {1, 29, 'T', 44},
};

const CombSource* FindCombSource(int nMask, int nBit) {
    for (const CombSource& source : kCombSources) {
        if (source.nMask == nMask && source.nBit == nBit) return &source;
    }
    return nullptr;
}

// The layout check of a stored minute, tick or bar answer: the flag is 0 or
// 1 and the length is exactly head + count records + the summary.
bool SeriesFits(const char* pAnswer, int nLength, int nFlagAt, int nCountAt, int nHead, int nRecord) {
    if (!pAnswer || nLength < nHead) return false;
    int nFlag = GetU8(pAnswer, nFlagAt);
    int nCount = GetI16(pAnswer, nCountAt);
    return nFlag <= 1 && nCount >= 0 && nLength == nHead + nRecord * nCount + kAttachSize * nFlag;
}

std::int64_t SecondsOfBeijingDay(std::int64_t tTime) { return (tTime + 28800) % 86400; }

}  // namespace

// ---- Volumes ------------------------------------------------------------------------

bool CMaintainData::IsStarMarket() const {
    return m_nSetCode == 1 && (m_strCode.rfind("688", 0) == 0 || m_strCode.rfind("689", 0) == 0);
}

int CMaintainData::GetVolume(const char* pQuote) const {
    int nVolume = GetI32(pQuote, kQVolume);
    if (IsStarMarket()) nVolume += static_cast<int>(GetF32(pQuote, kQAfterHours) / 100);
    return nVolume;
}

float CMaintainData::GetVolumeF(const char* pQuote, bool bFlag) const {
    const float fVolume = static_cast<float>(GetI32(pQuote, kQVolume));
    const int nOdd = GetI32(pQuote, kQOdd);
    const float fOdd = nOdd >= 1 && nOdd <= 99 ? nOdd * 0.01f : 0.0f;
    if (IsStarMarket()) return GetF32(pQuote, kQAfterHours) / 100 + fVolume + fOdd;
    return bFlag ? fVolume : fVolume + fOdd;
}

// ---- Taking a quote --------------------------------------------------------------------

void CMaintainData::RefreshAttachedSummary(const char* pQuote, bool bIndex) {
    m_attachSummary[45] = bIndex ? 1 : 0;
    std::memcpy(m_attachSummary + 56, pQuote + 0, 8);
    std::memcpy(m_attachSummary + 64, pQuote + 12, 16);
    std::memcpy(m_attachSummary + 80, pQuote + 28, 16);
    std::memcpy(m_attachSummary + 108, pQuote + 90, 8);
}

void CMaintainData::GetNewHq(const ByteArray& quoteRequest, const char* pInfo, const char* pQuote, const char* pAnswer,
                             int nLength, int nFuncID) {
    if (!pAnswer || !pInfo || !pQuote || nLength < kQuoteHead + kQuoteRecord || Count(pAnswer, 0) < 1) return;
    std::unique_lock<std::recursive_mutex> lock(m_lockData);
    const bool bLevels = GetI8(pAnswer, 5) != 0;
    if (nFuncID == 4650 && m_bHasQuote && (m_nMode == 0 || m_nMode == 2)) {
        char* pStored = m_quoteAnswer.data();
        const std::size_t nStored = m_quoteAnswer.size();
        if (Fits(kQuoteHead, kQuoteRecord, nStored) && Count(pStored, 0) >= 1)
            std::memcpy(pStored + kQuoteHead + 44, pQuote + 44, kQuoteRecord - 44);
        std::memcpy(m_quoteSummary + 88 + 44, pQuote + 44, kQuoteRecord - 44);
        if (Count(pAnswer, 0) == 1 && Count(pAnswer, 1) == 1 &&
            Fits(SectionOffset(pAnswer, 1), kExtRecord, static_cast<std::size_t>(nLength))) {
            const char* pExt = pAnswer + SectionOffset(pAnswer, 1);
            std::memcpy(m_quoteSummary + 208, pExt, kExtRecord);
            if (Count(pStored, 0) == 1 && Count(pStored, 1) == 1 &&
                Fits(SectionOffset(pStored, 1), kExtRecord, nStored))
                std::memcpy(pStored + SectionOffset(pStored, 1), pExt, kExtRecord);
        }
        if (Count(pStored, 4) >= 1 && Count(pAnswer, 4) >= 1) {
            int nFrom = SectionOffset(pAnswer, 4), nTo = SectionOffset(pStored, 4);
            if (Fits(nFrom, 240, static_cast<std::size_t>(nLength)) && Fits(nTo, 240, nStored))
                std::memcpy(pStored + nTo, pAnswer + nFrom, 240);
        }
        if (m_bHasCombined) FillCombHQ();
        lock.unlock();
        NotifyUpdates(true, bLevels, false);
        return;
    }

    const bool bHadCombined = m_bHasCombined;
    std::memcpy(m_quoteSummary + 88, pQuote, kQuoteRecord);
    m_quoteAnswer.assign(pAnswer, pAnswer + nLength);
    std::memcpy(m_quoteSummary, pInfo, 88);
    pQuote = m_quoteSummary + 88;
    if (!m_bHasQuote || !m_bHasTicks) {
        m_bOtherMarket = m_nSetCode > 1;
        m_bIndex = pAnswer[86] != 0;
        m_fLastPrice = GetF32(pQuote, kQLast);
        m_nLastVolume = GetVolume(pQuote);
        m_fLastVolume = m_bIndex ? GetF32(pQuote, kQAmount) / 10000 : GetVolumeF(pQuote, m_bOtherMarket);
        m_nLastOddShares = GetI32(pQuote, kQOdd);
    }
    bool bSubscribe = false;
    if (!m_bHasQuote) {
        m_bHasQuote = true;
        m_quoteRequest = quoteRequest;
        if (m_quoteRequest.size() >= 32) {
            m_quoteRequest[26] = m_quoteRequest[27] = 1;
            m_quoteRequest[31] = static_cast<char>(m_pOwner->GetLX() == 1 ? 10 : 5);
        }
        const auto nToday = clibTimeToDateInt(static_cast<time_t>(kiv::mobile::AppClockNowSeconds()));
        m_bEarlierDay = GetI32(pQuote, kQDate) < static_cast<std::int32_t>(nToday);
        bSubscribe = m_nMode == 2;
    }
    if (Count(pAnswer, 0) == 1 && Count(pAnswer, 1) == 1 &&
        Fits(SectionOffset(pAnswer, 1), kExtRecord, static_cast<std::size_t>(nLength)))
        std::memcpy(m_quoteSummary + 208, pAnswer + SectionOffset(pAnswer, 1), kExtRecord);
    RefreshAttachedSummary(pQuote, m_bIndex);
    if (m_bHasCombined) FillCombHQ();
    if (bSubscribe) {
        lock.unlock();
        Subscribe(m_pOwner->GetLX(), m_strCode.c_str(), m_nSetCode, false);
        lock.lock();
    }

    // Only a quote that moved goes on to ticks, bars, minutes and notices.
    const int nVolume = GetVolume(pQuote);
    const int nOdd = GetI32(pQuote, kQOdd);
    bool bOld;
    if (m_bIndex) {
        bOld = m_fLastVolume + 0.0001f > GetF32(pQuote, kQAmount) / 10000;
    } else {
        bOld = nVolume < m_nLastVolume || (nVolume == m_nLastVolume && nOdd == m_nLastOddShares) ||
               (nVolume == 0 && nOdd == m_nLastOddShares);
    }
    if (bOld) {
        bool bSwitch = !m_bIndex && nVolume < m_nLastVolume && nFuncID == 111 && m_nLastVolume - nVolume >= 2;
        lock.unlock();
        if (bSwitch) {
            FWLOG(XLOG_INFO, "推送数据比4680刷新慢,切换行情");
            SwitchToRefresh();
        }
        return;
    }
    const bool bTick = m_bHasTicks && NeedNewTick(pQuote) && AppendTick(pQuote);
    if (m_bHasBars) UpdateLastBar(pQuote, m_quoteAnswer.data());
    FillMinuteLine(true);
    lock.unlock();
    NotifyUpdates(bHadCombined, bLevels, bTick);
}

bool CMaintainData::NeedNewTick(const char* pQuote) {
    std::lock_guard<std::recursive_mutex> lock(m_lockData);
    if (m_nSetCode == 44) {
        struct tm now;
        clibLocalTime(&now, static_cast<time_t>(kiv::mobile::AppClockNowSeconds()));
        if (now.tm_hour * 60 + now.tm_min > 920) return false;
    }
    const float fLast = GetF32(pQuote, kQLast);
    if (fLast < 0.0001f) return false;
    if (GetVolume(pQuote) == m_nLastVolume && GetI32(pQuote, kQOdd) != m_nLastOddShares) return true;
    if (m_bIndex) {
        if (GetF32(pQuote, kQAmount) / 10000 > m_fLastVolume + 0.0001f) return true;
    } else if (GetVolumeF(pQuote, m_bOtherMarket) > m_fLastVolume + 0.0001f) {
        return true;
    }
    if (m_nSetCode >= 2) return false;
    return std::fabs(fLast - m_fLastPrice) > 0.0001f;
}

void CMaintainData::MakeTick(const char* pQuote, char* pTick) {
    const float fPrice = GetF32(pQuote, kQLast);
    int nTime = 0;
    if (m_nSetCode <= 1) {
        std::int64_t tServer = kiv::mobile::AppClockNowSeconds() + m_pOwner->GetServerOffset();
        nTime = static_cast<int>(SecondsOfBeijingDay(tServer));
    }
    int nVolume;
    int nDirection;
    if (m_bIndex) {
        const float fAmount = GetF32(pQuote, kQAmount) / 10000;
        nVolume = static_cast<int>(fAmount - m_fLastVolume);
        m_fLastVolume = fAmount;
        m_nLastVolume = GetI32(pQuote, kQVolume);
        m_fLastPrice = fPrice;
        nDirection = 2;
    } else {
        nVolume = m_bOtherMarket ? static_cast<int>(GetVolumeF(pQuote, true) - m_fLastVolume)
                                 : GetVolume(pQuote) - m_nLastVolume;
        m_fLastVolume = GetVolumeF(pQuote, m_bOtherMarket);
        m_nLastVolume = GetVolume(pQuote);
        m_fLastPrice = fPrice;
        m_nLastOddShares = GetI32(pQuote, kQOdd);
        nDirection = IsStarMarket() && GetF32(pQuote, kQAfterHours) > 0.00009f ? 5 : GetU8(pQuote, kQDirection);
    }
    std::memset(pTick, 0, kTickSize);
    PutI32(pTick, 0, nTime);
    PutF32(pTick, 4, fPrice);
    PutI32(pTick, 8, nVolume);
    PutU16(pTick, 16, static_cast<std::uint16_t>(nDirection));
}

bool CMaintainData::AppendTick(const char* pQuote) {
    char tick[kTickSize];
    MakeTick(pQuote, tick);
    const int nTime = GetI32(tick, 0);
    const int nVolume = GetI32(tick, 8);
    const int nHeld = GetI16(m_tickAnswer.data(), 29);
    if (!((nVolume >= 0 && nVolume != GetVolume(pQuote)) || nHeld == 0)) {
        char szTime[16];
        clibSnprintf(szTime, sizeof szTime, "%02d:%02d:%02d", nTime / 3600, nTime / 60 % 60, nTime % 60);
        FWLOG(XLOG_WARN, "Tick Err:[Time:%s,Now:%f,NowVol:%d;VolInStock_dif:%d,Flag=%d]", szTime,
              static_cast<double>(GetF32(tick, 4)), GetVolume(pQuote), nVolume, static_cast<int>(GetU16(tick, 16)));
        return false;
    }
    const bool bAttach = GetU8(m_tickAnswer.data(), 28) == 1;
    m_tickAnswer.resize(static_cast<std::size_t>(kTickHead + kTickSize * nHeld));
    m_tickAnswer.insert(m_tickAnswer.end(), tick, tick + kTickSize);
    PutU16(m_tickAnswer.data(), 29, static_cast<std::uint16_t>(nHeld + 1));
    if (bAttach) m_tickAnswer.insert(m_tickAnswer.end(), m_attachSummary, m_attachSummary + kAttachSize);
    return true;
}

void CMaintainData::UpdateLastBar(const char* pQuote, const char* pAnswer) {
    const int nBars = GetI16(m_barAnswer.data(), 27);
    if (nBars < 1) return;
    char* pBar = m_barAnswer.data() + kBarHead + kBarSize * (nBars - 1);
    const float fOpen = GetF32(pQuote, kQOpen), fHigh = GetF32(pQuote, kQHigh), fLow = GetF32(pQuote, kQLow),
                fLast = GetF32(pQuote, kQLast);
    float fNewOpen, fNewClose, fNewHigh, fNewLow;
    if (fLast >= 0.0001f && fOpen >= 0.0001f && fHigh >= 0.0001f && fLow >= 0.0001f) {
        fNewOpen = fOpen;
        fNewClose = fLast;
        fNewHigh = std::max(fHigh, fLast);
        fNewLow = std::min(fLow, fLast);
    } else {
        float fFallback = 0;
        if (fOpen > 0.0001f) fFallback = fOpen;
        else if (nBars >= 3) fFallback = GetF32(pBar - kBarSize, 20);
        fNewOpen = fOpen >= 0.0001f ? fOpen : fFallback;
        fNewClose = fLast >= 0.0001f ? fLast : fFallback;
        fNewHigh = fHigh >= 0.0001f ? fHigh : fFallback;
        fNewLow = fLow >= 0.0001f ? fLow : fFallback;
        fNewHigh = std::max({fNewHigh, fNewOpen, fNewClose});
        fNewLow = std::min({fNewLow, fNewOpen, fNewClose});
    }
    PutF32(pBar, 8, fNewOpen);
    PutF32(pBar, 12, fNewHigh);
    PutF32(pBar, 16, fNewLow);
    PutF32(pBar, 20, fNewClose);
    int nVolume = GetI32(pQuote, kQVolume);
    if (GetU8(pAnswer, 85) != 0) nVolume *= static_cast<int>(GetF32(pAnswer, 77));
    PutI32(pBar, 28, nVolume);
}

// ---- The minute line ----------------------------------------------------------------

int CMaintainData::CurrentMinuteCount() {
    const TradingTimeEntry* pRow = FindMarketTimeEntry(m_nSetCode, m_strCode.c_str());
    int anSessions[4][2] = {};
    int nSessions = std::min<int>(3, std::max<int>(0, pRow->nSessionCount));
    for (int i = 0; i < nSessions; ++i) {
        anSessions[i][0] = pRow->anSessions[i][0];
        anSessions[i][1] = pRow->anSessions[i][1];
    }
    if (nSessions > 0 &&
        ((m_strCode.rfind("204", 0) == 0 && m_nSetCode == 1) || (m_strCode.rfind("131", 0) == 0 && m_nSetCode == 0)))
        anSessions[nSessions - 1][1] = 930;
    int nTotal = 0;
    for (int i = 0; i < nSessions; ++i) nTotal += anSessions[i][1] - anSessions[i][0];
    if (m_bEarlierDay || nSessions == 0) return nTotal;

    const std::int64_t tServer = kiv::mobile::AppClockNowSeconds() + m_pOwner->GetServerOffset();
    int nMinute;
    if (m_nSetCode <= 1) {
        nMinute = static_cast<int>(SecondsOfBeijingDay(tServer) / 60);
    } else {
        struct tm local;
        clibLocalTime(&local, static_cast<time_t>(tServer));
        nMinute = local.tm_hour * 60 + local.tm_min;
        if (anSessions[nSessions - 1][1] > 1440 && nMinute < anSessions[0][0]) nMinute += 1440;
    }
    if (nMinute <= anSessions[0][0]) return 1;
    int nCount = 0;
    for (int i = 0; i < nSessions; ++i) {
        const int nOpen = anSessions[i][0], nClose = anSessions[i][1];
        if (nMinute < nClose) return nMinute >= nOpen ? nCount + nMinute - nOpen + 1 : nCount;
        nCount += nClose - nOpen;
    }
    return nCount;
}

bool CMaintainData::FillMinuteLine(bool bForced) {
    if (!m_bHasMinutes) return false;
    const std::int64_t tNow = kiv::mobile::AppClockNowSeconds();
    if (!bForced && tNow - m_tLastFill <= 2) return false;
    const int nHeld = GetI16(m_minuteAnswer.data(), 33);
    const bool bAttach = GetU8(m_minuteAnswer.data(), 28) == 1;
    const int nWanted = CurrentMinuteCount();
    char source[kMinuteSize] = {};
    if (nHeld > 0) {
        std::memcpy(source, m_minuteAnswer.data() + kMinuteHead + kMinuteSize * (nHeld - 1), kMinuteSize);
    } else {
        PutU16(source, 0, static_cast<std::uint16_t>(nWanted));
    }
    bool bAppended = false;
    if (nWanted > nHeld) {
        FWLOG(XLOG_INFO, "补全分钟线个数=%d", nWanted - nHeld);
        m_minuteAnswer.resize(static_cast<std::size_t>(kMinuteHead + kMinuteSize * nHeld));
        for (int k = 1; k <= nWanted - nHeld; ++k) {
            char minute[kMinuteSize];
            std::memcpy(minute, source, kMinuteSize);
            PutU16(minute, 0, static_cast<std::uint16_t>(GetU16(source, 0) + k));
            PutI32(minute, 10, 0);
            m_minuteAnswer.insert(m_minuteAnswer.end(), minute, minute + kMinuteSize);
        }
        PutU16(m_minuteAnswer.data(), 33, static_cast<std::uint16_t>(nWanted));
        FWLOG(XLOG_INFO, "has_attachinfo=%d", bAttach ? 1 : 0);
        if (bAttach) m_minuteAnswer.insert(m_minuteAnswer.end(), m_attachSummary, m_attachSummary + kAttachSize);
        bAppended = true;
    }
    const int nCount = std::max(nWanted, nHeld);
    if (nCount > 0) {
        const char* pQuote = m_quoteSummary + 88;
        char* pRecords = m_minuteAnswer.data() + kMinuteHead;
        std::int64_t nSum = 0;
        for (int i = 0; i < nCount - 1; ++i) nSum += GetI32(pRecords + kMinuteSize * i, 10);
        std::int64_t nVolume;
        if (m_bIndex && m_nSetCode <= 1) {
            double dVolume = (GetF32(pQuote, kQAmount) / 10000.0 - nSum / 100.0) * 100.0;
            nVolume = dVolume < 0 ? 0 : static_cast<std::int64_t>(dVolume);
        } else {
            nVolume = GetI32(pQuote, kQVolume) - nSum;
        }
        char* pLast = pRecords + kMinuteSize * (nCount - 1);
        if (nVolume < 0) {
            if (bAppended)
                FWLOG(XLOG_INFO, "ZST:[Minute:%d,Now:%f,Average:%f;NowVol:%d;AllVol:%d]", GetU16(pLast, 0),
                      static_cast<double>(GetF32(pQuote, kQLast)), static_cast<double>(GetF32(pQuote, kQAverage)),
                      static_cast<int>(nVolume), GetI32(pQuote, kQVolume));
            nVolume = 0;
        }
        PutF32(pLast, 2, GetF32(pQuote, kQLast));
        PutF32(pLast, 6, GetF32(pQuote, kQAverage));
        PutI32(pLast, 10, static_cast<std::int32_t>(nVolume));
        std::memcpy(pLast + 14, pQuote + kQValue, 4);
    }
    m_tLastFill = tNow;
    return true;
}

// ---- The combined quote ----------------------------------------------------------------

void CMaintainData::FillCombHQ() {
    if (m_combAnswer.size() < 8 || m_quoteAnswer.size() < static_cast<std::size_t>(kQuoteHead)) return;
    const char* pAnswer = m_quoteAnswer.data();
    const std::size_t nAnswer = m_quoteAnswer.size();
    auto sectionOf = [&](char chSection) -> const char* {
        int nOffset = 0, nSize = 0;
        switch (chSection) {
            case 'Q':
                if (Count(pAnswer, 0) < 1) return nullptr;
                nOffset = SectionOffset(pAnswer, 0);
                nSize = kQuoteRecord;
                break;
            case 'X':
                if (Count(pAnswer, 1) < 1) return nullptr;
                nOffset = SectionOffset(pAnswer, 1);
                nSize = kExtRecord;
                break;
            case 'T':
                if (Count(pAnswer, 4) < 1) return nullptr;
                nOffset = SectionOffset(pAnswer, 4);
                nSize = 240;
                break;
            case 'L':
                if (Count(pAnswer, 5) < 1) return nullptr;
                nOffset = SectionOffset(pAnswer, 5);
                nSize = kLevelSize;
                break;
            default: return pAnswer;
        }
        return Fits(nOffset, nSize, nAnswer) ? pAnswer + nOffset : nullptr;
    };
    char* pComb = m_combAnswer.data();
    const std::uint32_t anMasks[2] = {GetU32(pComb, 0), GetU32(pComb, 4)};
    int nSlot = 0;
    for (int nMask = 0; nMask < 2; ++nMask) {
        for (int nBit = 0; nBit < 32; ++nBit) {
            if (!(anMasks[nMask] & (1u << nBit))) continue;
            const int nTo = 94 + 4 * nSlot++;
            if (!Fits(nTo, 4, m_combAnswer.size())) return;
            const CombSource* pSource = FindCombSource(nMask, nBit);
            const char* pFrom = pSource ? sectionOf(pSource->chSection) : nullptr;
            if (!pFrom) continue;
            if (pSource->chSection == 'B') pComb[nTo] = pFrom[pSource->nOffset];
            else std::memcpy(pComb + nTo, pFrom + pSource->nOffset, 4);
        }
    }
}

// ---- Pushes -------------------------------------------------------------------------

CMaintainData::ByteArray CMaintainData::MergePushData(const ByteArray& answer, const char* pRecord, int nLength) {
    ByteArray merged = answer;
    char* pAnswer = merged.data();
    if (Count(pAnswer, 0) >= 1 && Fits(kQuoteHead, kQuoteRecord, merged.size())) {
        char* pQuote = pAnswer + kQuoteHead;
        std::memcpy(pQuote + kQPrevClose, pRecord + 43, 16);
        std::memcpy(pQuote + kQLast, pRecord + 59, 4);
        std::memcpy(pQuote + kQValue, pRecord + 63, 4);
        std::memcpy(pQuote + kQVolume, pRecord + 67, 4);
        std::memcpy(pQuote + kQOdd, pRecord + 71, 4);
        std::memcpy(pQuote + kQAmount, pRecord + 75, 4);
        std::memcpy(pQuote + 74, pRecord + 79, 4);
        std::memcpy(pQuote + 66, pRecord + 83, 4);
        pQuote[kQDirection] = pRecord[87];
        pQuote[53] = pRecord[88];
        pQuote[118] = pRecord[89];
        std::memcpy(pQuote + kQAfterHours, pRecord + 90, 4);
        std::memcpy(pQuote + kQTime, pRecord + 35, 4);
        std::memcpy(pQuote + 8, pRecord + 39, 4);
        FWLOG(XLOG_INFO, "PushData ItemNum=%d Now=%f,Open=%f,Close=%f,Vol=%d,Time=%d", GetI32(pRecord, 39),
              static_cast<double>(GetF32(pRecord, 59)), static_cast<double>(GetF32(pRecord, 47)),
              static_cast<double>(GetF32(pRecord, 43)), GetI32(pRecord, 67), GetI32(pRecord, 35));
    }
    const int nPushed = GetU8(pRecord, 24);
    const int nStored = Count(pAnswer, 5);
    if (nPushed != 0 && nPushed != 5 && nPushed != 10)
        FWLOG(XLOG_INFO, "PushData 数据异常 has_bspnum=%d ----------------\r\n", nPushed);
    const int nCarried = std::min(nPushed, (nLength - kPushHead) / kLevelSize);
    if (nCarried > 0 && nStored > 0 && !m_bIndex) {
        const int nLevels = std::min(nCarried, nStored);
        const int nTo = static_cast<int>(merged.size()) - kLevelSize * nStored;
        if (nTo >= kQuoteHead) {
            std::memcpy(pAnswer + nTo, pRecord + kPushHead, static_cast<std::size_t>(kLevelSize * nLevels));
            FWLOG(XLOG_INFO, "PushData has_bspnum=%d ----------------\r\n", nPushed);
        }
    }
    return merged;
}

void CMaintainData::OnPushData(const char* pRecord, int nLength, int nFuncID) {
    if (!pRecord || nLength < kPushHead) return;
    ByteArray answer, request;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lockData);
        if (!m_bHasQuote) return;
        if (nFuncID == 111) {
            m_tLastPush = kiv::mobile::AppClockNowSeconds();
            if (m_nMode != 2) return;
        }
        answer = m_quoteAnswer;
        request = m_quoteRequest;
    }
    if (answer.size() < static_cast<std::size_t>(kQuoteHead)) return;
    const int nStoredLevels = GetI8(answer.data(), 5);
    const int nPushedLevels = GetU8(pRecord, 24);
    if (nStoredLevels != nPushedLevels && m_pOwner->GetLX() == 1) {
        FWLOG(XLOG_INFO, "接到的推送数据和原始行情数据盘口个数不一致(%d,%d)", nPushedLevels, nStoredLevels);
        return;
    }
    ByteArray merged = MergePushData(answer, pRecord, nLength);
    GetNewHq(request, merged.data() + 8, merged.data() + kQuoteHead, merged.data(), static_cast<int>(merged.size()),
             nFuncID);
}

// ---- Minute line, ticks, bars, combined quote and queue answers -----------------------

void CMaintainData::SetZST(const ByteArray& request, const char* pAnswer, int nLength) {
    bool bSubscribe;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lockData);
        if (m_bHasMinutes || !SeriesFits(pAnswer, nLength, 28, 33, kMinuteHead, kMinuteSize)) return;
        m_bHasMinutes = true;
        m_minuteRequest = request;
        m_minuteAnswer.assign(pAnswer, pAnswer + nLength);
        if (GetU8(pAnswer, 28) == 1) std::memcpy(m_attachSummary, pAnswer + nLength - kAttachSize, kAttachSize);
        bSubscribe = m_nMode == 2;
    }
    if (bSubscribe && request.size() >= 26)
        Subscribe(m_pOwner->GetLX(), GetText(request.data(), 4, 22).c_str(), GetU16(request.data(), 2), false);
}

void CMaintainData::SetTick(const ByteArray& request, const char* pAnswer, int nLength) {
    bool bSubscribe;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lockData);
        if (m_bHasTicks || !SeriesFits(pAnswer, nLength, 28, 29, kTickHead, kTickSize)) return;
        m_tickRequest = request;
        m_tickAnswer.assign(pAnswer, pAnswer + nLength);
        const int nAttach = GetU8(pAnswer, 28);
        if (nAttach == 1) std::memcpy(m_attachSummary, pAnswer + nLength - kAttachSize, kAttachSize);
        FWLOG(XLOG_INFO, "has_attachinfo=%d", nAttach);
        m_bHasTicks = true;
        bSubscribe = m_nMode == 2;
    }
    if (bSubscribe && request.size() >= 26)
        Subscribe(m_pOwner->GetLX(), GetText(request.data(), 4, 22).c_str(), GetU16(request.data(), 2), false);
}

void CMaintainData::SetFXT(const ByteArray& request, const char* pAnswer, int nLength) {
    std::lock_guard<std::recursive_mutex> lock(m_lockData);
    if (!SeriesFits(pAnswer, nLength, 26, 27, kBarHead, kBarSize)) return;
    m_barRequest = request;
    m_barAnswer.assign(pAnswer, pAnswer + nLength);
    m_bHasBars = true;
}

void CMaintainData::SetCombHQ(const char* pRequest, int nRequestLength, const char* pAnswer, int nLength) {
    std::lock_guard<std::recursive_mutex> lock(m_lockData);
    if (!pAnswer || nLength < 8) return;
    if (m_bHasCombined && static_cast<std::size_t>(nLength) < m_combAnswer.size()) return;
    if (pRequest && nRequestLength > 0) m_combRequest.assign(pRequest, pRequest + nRequestLength);
    m_combAnswer.assign(pAnswer, pAnswer + nLength);
    m_bHasCombined = true;
}

void CMaintainData::SetQueue(const char* pAnswer, int nLength) {
    {
        std::lock_guard<std::recursive_mutex> lock(m_lockData);
        if (pAnswer && nLength > 0) m_queueAnswer.assign(pAnswer, pAnswer + nLength);
        else m_queueAnswer.clear();
    }
    Notify("QueueUpdate");
}
