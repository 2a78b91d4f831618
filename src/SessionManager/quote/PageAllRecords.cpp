#include "SessionManager/quote/PageAllRecords.h"

#include <cstdint>
#include <cstring>

#include "SessionManager/quote/JsonRef.h"
#include "SessionManager/quote/RecordBytes.h"

namespace pageall {

namespace {

constexpr int kSections = 12;
constexpr int kCountAt = 88;
constexpr int kElementBytes[kSections] = {1, 1, 1, 1, 1, 20, 1, 18, 16, 18, 36, 14};
// Sections holding one fixed record each: their count is that size or 0.
constexpr int kRecordBytes[5] = {120, 80, 240, 240, 240};
constexpr int kInfoBlock = 88;
constexpr int kSummaryBytes = 120;
constexpr int kCombinedMax = 350;

enum Section {
    kQuote = 0,
    kExtension = 1,
    kSecond = 3,
    kThird = 4,
    kLevels = 5,
    kSection4668 = 6,
    kMinutes = 7,
    kRecords4669 = 8,
    kTicks = 9,
    kBars = 10,
    kRecords4670 = 11,
    kHead = -1
};

// Where each section lies in an answer that fits.
struct Layout {
    explicit Layout(const std::string& answer) : p(answer.data()) {
        int nAt = kHeadSize;
        for (int i = 0; i < kSections; ++i) {
            count[i] = quoterec::GetI32(p, kCountAt + 4 * i);
            offset[i] = nAt;
            nAt += count[i] * kElementBytes[i];
        }
    }
    int Bytes(int i) const { return count[i] * kElementBytes[i]; }
    const char* At(int i) const { return p + offset[i]; }
    bool Has(int i) const { return i == kHead || count[i] > 0; }

    const char* p;
    int count[kSections];
    int offset[kSections];
};

// Setcode and code of the information block at 0 and 2 of a new answer.
void PutPageSecurity(std::string& out, const Layout& page) { quoterec::CopyBytes(out.data(), 0, page.p, 0, 24); }

// The 120-byte summary the minute, tick, K-line and 4670 answers end with.
void PutSummary(std::string& out, int nAt, const Layout& page) {
    char* s = out.data() + nAt;
    std::string name = quoterec::GetText(page.p, 24, 43);
    std::memcpy(s, name.data(), name.size());
    s[44] = page.p[68];
    s[45] = page.p[78];
    if (!page.Has(kQuote)) return;
    const char* q = page.At(kQuote);
    s[55] = q[118];
    struct Move {
        int nTo, nFrom, nBytes;
    };
    static constexpr Move kMoves[] = {{56, 0, 4},   {60, 4, 4},   {64, 12, 16}, {80, 28, 16}, {96, 70, 4},
                                      {100, 74, 4}, {104, 78, 4}, {108, 90, 4}, {112, 94, 4}, {116, 38, 4}};
    for (const Move& m : kMoves) quoterec::CopyBytes(s, m.nTo, q, m.nFrom, m.nBytes);
}

// An answer of a head, the records of one section and the summary.
std::string RecordsWithSummary(const Layout& page, int nHead, int nSection, int nCountAt, int nFlagAt) {
    std::string out(static_cast<std::size_t>(nHead + page.Bytes(nSection) + kSummaryBytes), '\0');
    PutPageSecurity(out, page);
    quoterec::PutU8(out.data(), nFlagAt, 1);
    quoterec::PutU16(out.data(), nCountAt, static_cast<unsigned>(page.count[nSection]));
    quoterec::CopyBytes(out.data(), nHead, page.p, page.offset[nSection], page.Bytes(nSection));
    PutSummary(out, nHead + page.Bytes(nSection), page);
    return out;
}

std::string QuoteAnswer(const Layout& page) {
    std::string out(96, '\0');
    for (int i = kQuote; i <= kThird; ++i) out[static_cast<std::size_t>(i)] = page.Has(i) ? 1 : 0;
    quoterec::PutU8(out.data(), 5, static_cast<unsigned>(page.count[kLevels]) & 0xFF);
    quoterec::CopyBytes(out.data(), 8, page.p, 0, kInfoBlock);
    for (int i = kQuote; i <= kLevels; ++i) out.append(page.At(i), static_cast<std::size_t>(page.Bytes(i)));
    return out;
}

std::string MinuteAnswer(const Layout& page) {
    std::string out = RecordsWithSummary(page, 35, kMinutes, 33, 28);
    if (page.Has(kQuote)) quoterec::CopyBytes(out.data(), 29, page.At(kQuote), 12, 4);
    return out;
}

std::string Answer4669(const Layout& page) {
    std::string out(static_cast<std::size_t>(36 + page.Bytes(kRecords4669)), '\0');
    PutPageSecurity(out, page);
    quoterec::PutU16(out.data(), 24, static_cast<unsigned>(page.count[kRecords4669]));
    quoterec::CopyBytes(out.data(), 36, page.p, page.offset[kRecords4669], page.Bytes(kRecords4669));
    return out;
}

std::string Answer4670(const Layout& page) {
    std::string out = RecordsWithSummary(page, 71, kRecords4670, 69, 66);
    char* o = out.data();
    quoterec::CopyBytes(o, 24, page.p, 140, 16);
    quoterec::CopyBytes(o, 40, page.p, 156, 4);
    quoterec::CopyBytes(o, 44, page.p, 160, 16);
    quoterec::CopyBytes(o, 60, page.p, 176, 4);
    quoterec::CopyBytes(o, 64, page.p, 136, 2);
    quoterec::CopyBytes(o, 67, page.p, 138, 2);
    return out;
}

// The source of each bit of the combined quote's two masks: a section (the
// head for the information block) and the offset of a 4-byte value in it.
struct Source {
    int nSection;
    int nOffset;
};
constexpr Source Q(int n) { return {kQuote, n}; }
constexpr Source X(int n) { return {kExtension, n}; }
constexpr Source S(int n) { return {kSecond, n}; }
constexpr Source T(int n) { return {kThird, n}; }
constexpr Source L(int n) { return {kLevels, n}; }
constexpr Source I(int n) { return {kHead, n}; }
constexpr Source kNone{-2, 0};

constexpr Source kMaskSources[2][32] = {
    {Q(12), Q(16), Q(20), Q(24), Q(28), Q(36), Q(86), Q(40), Q(44), Q(48), S(4),  S(0),  X(16), X(20), Q(32), X(28),
     X(32), L(0),  L(10), Q(0),  Q(4),  Q(70), Q(74), Q(78), L(4),  L(14), T(24), Q(90), X(38), X(42), T(32), I(68)},
    {X(0),  X(4),  I(81), X(46), Q(58), T(28), Q(94), Q(66), T(48), S(110), S(70), T(36), T(40), X(67), Q(98), Q(102),
     T(72), T(76), T(88), T(92), T(96), T(80), T(84), T(68), T(52), T(56),  I(86), T(60), T(64), T(44), kNone, kNone},
};

std::string CombinedAnswer(const Layout& page) {
    std::string out(kCombinedMax, '\0');
    char* o = out.data();
    quoterec::PutI32(o, 20, 1);
    quoterec::PutU16(o, 24, 1);
    quoterec::CopyBytes(o, 26, page.p, 0, 2);
    quoterec::CopyBytes(o, 28, page.p, 2, 66);
    int nAt = 94;
    for (int m = 0; m < 2; ++m) {
        std::uint32_t dwMask = 0;
        for (int bit = 0; bit < 32; ++bit) {
            const Source& src = kMaskSources[m][bit];
            if (src.nSection == kNone.nSection || !page.Has(src.nSection)) continue;
            const char* pFrom = src.nSection == kHead ? page.p : page.At(src.nSection);
            quoterec::CopyBytes(o, nAt, pFrom, src.nOffset, 4);
            nAt += 4;
            dwMask |= 1u << bit;
        }
        quoterec::PutU32(o, 4 * m, dwMask);
    }
    out.resize(static_cast<std::size_t>(nAt));
    return out;
}

}  // namespace

std::string BuildRequest(const std::string& code, int nSetcode, int nQuoteLevel, int nPageType,
                         const CJsonRef& params) {
    std::string request(kRequestSize, '\0');
    char* r = request.data();
    quoterec::PutU16(r, 0, kFuncID);
    quoterec::PutU16(r, 2, static_cast<unsigned>(nSetcode));
    std::memcpy(r + 4, code.data(), code.size() < 21 ? code.size() : 21);
    for (int nAt : {26, 27, 29, 30, 32}) quoterec::PutU8(r, nAt, 1);
    quoterec::PutU8(r, 31, nQuoteLevel == 1 ? 10 : 5);
    auto flag = [&](int nAt, const char* pszMember) {
        if (params.MemberInt(pszMember) == 1) quoterec::PutU8(r, nAt, 1);
    };
    auto u16 = [&](int nAt, const char* pszMember) {
        quoterec::PutU16(r, nAt, static_cast<unsigned>(params.MemberInt(pszMember)));
    };
    switch (nPageType) {
        case kQuotePage: {
            quoterec::PutU8(r, 33, 1);
            quoterec::PutU8(r, 35, 1);
            int nTicks = params.MemberInt("tick_want");
            quoterec::PutU16(r, 91, static_cast<unsigned>(nTicks > 0 ? nTicks : 30));
            flag(34, "has_auction");
            flag(89, "zst_gzhgtime");
            flag(90, "auction_close");
            break;
        }
        case kFiveDayPage:
            quoterec::PutU8(r, 37, 1);
            u16(104, "zst5_recentnum");
            flag(89, "zst_gzhgtime");
            break;
        case kKLinePage: {
            quoterec::PutU8(r, 36, 1);
            u16(93, "fxt_linetype");
            u16(95, "fxt_mulnum");
            int nWant = params.MemberInt("fxt_wantnum");
            quoterec::PutU16(r, 97, static_cast<unsigned>(nWant != 0 ? nWant : 240));
            u16(99, "fxt_TQFlag");
            quoterec::PutU8(r, 101, static_cast<unsigned>(params.MemberInt("fxt_floatvolume")));
            quoterec::PutU8(r, 102, static_cast<unsigned>(params.MemberInt("fxt_bVolTQ")));
            quoterec::PutU8(r, 103, static_cast<unsigned>(params.MemberInt("fxt_has_ltgb")));
            break;
        }
        default: break;
    }
    return request;
}

unsigned RequestKLineType(const std::string& request) {
    return request.size() >= 95 ? quoterec::GetU16(request.data(), 93) : 0;
}

bool AnswerFits(const std::string& answer) {
    if (answer.size() <= static_cast<std::size_t>(kHeadSize)) return false;
    std::int64_t nTotal = kHeadSize;
    for (int i = 0; i < kSections; ++i) {
        std::int32_t nCount = quoterec::GetI32(answer.data(), kCountAt + 4 * i);
        if (nCount < 0) return false;
        if (i < 5 && nCount != 0 && nCount != kRecordBytes[i]) return false;
        nTotal += static_cast<std::int64_t>(nCount) * kElementBytes[i];
        if (nTotal > static_cast<std::int64_t>(answer.size())) return false;
    }
    return true;
}

std::string BuildAnswer(int nFuncID, int nPageType, unsigned nKLineType, const std::string& pageAll) {
    if (!AnswerFits(pageAll)) return {};
    const Layout page(pageAll);
    switch (nFuncID) {
        case 4650: return QuoteAnswer(page);
        case 4651: return CombinedAnswer(page);
        case 4653: return nPageType == kQuotePage ? MinuteAnswer(page) : std::string();
        case 4654: {
            if (nPageType != kKLinePage) return {};
            std::string out = RecordsWithSummary(page, 33, kBars, 27, 26);
            quoterec::PutU16(out.data(), 24, nKLineType);
            return out;
        }
        case 4655: return nPageType == kQuotePage ? RecordsWithSummary(page, 39, kTicks, 29, 28) : std::string();
        case 4668: return std::string(page.At(kSection4668), static_cast<std::size_t>(page.Bytes(kSection4668)));
        case 4669: return Answer4669(page);
        case 4670: return nPageType == kFiveDayPage ? Answer4670(page) : std::string();
        default: return {};
    }
}

}  // namespace pageall
