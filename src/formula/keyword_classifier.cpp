/*
 * Sets the classifier bits of a formula record by plain substring search over the source text,
 * with no parsing. The keyword tables feed Search, which tries their entries one at a time through
 * FindKeywordOutsideComments and stops at the first hit. ApplyKeywordFlags runs the classifiers
 * and turns their answers into nDelStatus bits. The position, trading-state and account bits
 * depend on an earlier answer: they are set only in a text that also has a trading signal call.
 */
#include "formula/keyword_classifier.h"

#include "formula/indexinfo.h"

#include <cstring>

namespace {

bool IsKeywordAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Keywords searched anywhere (those ending in a parenthesis) and as words.
struct KeywordSet {
    const char* const* anywhere;
    const char* const* words;
};

// The parenthesis closes the name on the right, so REFX( does not hit REFXV( and both need an
// entry. The left side stays open: XMA( is also hit at the end of a longer name.
const char* const kFutureAnywhere[] = {"ZIG(", "ZIGA(",     "BACKSET(", "PEAK(",  "PEAKBARS(", "TROUGH(", "TROUGHBARS(",
                                       "XMA(", "DRAWLINE(", "REFX(",    "REFXV(", "BARSNEXT(", nullptr};
const char* const kFutureWords[] = {"DHIGH", "DOPEN", "DLOW", "DCLOSE", "DVOL", nullptr};
const char* const kExternalAnywhere[] = {"KIVDLL1(", "KIVDLL2(", "KIVDLL3(", "KIVDLL4(",  "KIVDLL5(", "KIVDLL6(",
                                         "KIVDLL7(", "KIVDLL8(", "KIVDLL9(", "KIVDLL10(", nullptr};
const char* const kLevel2Anywhere[] = {"L2_VOLNUM(", "L2_VOL(", "L2_AMO(", nullptr};
const char* const kLevel2Words[] = {
    "TRADENUM",      "TRADEINNUM", "TRADEOUTNUM",   "LARGETRDINNUM",  "LARGETRDOUTNUM", "CUR_BUYORDER",
    "CUR_SELLORDER", "ACTINVOL",   "ACTOUTVOL",     "LARGEINTRDVOL",  "LARGEOUTTRDVOL", "BIDORDERVOL",
    "BIDCANCELVOL",  "AVGBIDPX",   "OFFERORDERVOL", "OFFERCANCELVOL", "AVGOFFERPX",     nullptr};
// Without a parenthesis and outside word mode, this is also hit inside a longer name on either
// side.
const char* const kIndustryAnywhere[] = {"HY_INDEX", nullptr};
const char* const kQuoteAnywhere[] = {"'", nullptr};
const char* const kSignalAnywhere[] = {"BUY(",       "SELL(",         "SELLSHORT(",
                                       "BUYSHORT(",  "BUYSHORT_BUY(", "SELL_SELLSHORT(",
                                       "CLOSEALLD(", "CLOSEALLK(",    nullptr};
const char* const kPositionWords[] = {
    "BUYPOSITION",   "TODAYBUY",       "BUYAVGPRICE",   "BUYPROFITLOSS",  "SELLPOSITION",  "TODAYSELL",
    "SELLAVGPRICE",  "SELLPROFITLOSS", "TOTALPOSITION", "CANUSEPOSITION", "TOTALAVGPRICE", "FREEMONEY",
    "CURRENTEQUITY", "PREVIOUSEQUITY", "PROFITLOSS",    "CLOSEPROFIT",    "TOTALMARGIN",   nullptr};
const char* const kTradingStateWords[] = {
    "ISLASTBUY",      "ISLASTSELL",    "ISLASTSELLSHORT", "ISLASTBUYSHORT", "LASTSIGNAL",    "BUYPRICE",     "BUYBARS",
    "SELLSHORTPRICE", "SELLSHORTBARS", "SELLPRICE",       "SELLBARS",       "BUYSHORTPRICE", "BUYSHORTBARS", nullptr};
// These six names also stand in kPositionWords, so one of them in a text with signals sets both
// the position and the account bit.
const char* const kAccountWords[] = {"FREEMONEY",   "CURRENTEQUITY", "PREVIOUSEQUITY", "PROFITLOSS",
                                     "CLOSEPROFIT", "TOTALMARGIN",   nullptr};
const char* const kAutoFilterWords[] = {"AUTOFILTER", nullptr};

// A null table skips that kind of search. The loops stop at the null entry that ends a table, so a
// new keyword must go before it.
int Search(const char* text, KeywordSet set) {
    if (!text) return 0;
    if (set.anywhere) {
        for (const char* const* k = set.anywhere; *k; ++k) {
            if (FindKeywordOutsideComments(text, *k, false) >= 0) return 1;
        }
    }
    if (set.words) {
        for (const char* const* k = set.words; *k; ++k) {
            if (FindKeywordOutsideComments(text, *k, true) >= 0) return 1;
        }
    }
    return 0;
}

}  // namespace

// In "{ZIG(}ZIG(C,3,5)" the hit at offset 1 has a brace count of 1 and is passed over; the closing
// brace brings the count back to 0, and the answer is 6.
int FindKeywordOutsideComments(const char* text, const char* keyword, bool wordMode) {
    if (!text || !keyword || !*keyword) return -1;
    size_t length = std::strlen(keyword);
    // The brace count is carried forward as the search moves on, so each
    // character is counted once.
    int braces = 0;
    const char* counted = text;
    for (const char* hit = std::strstr(text, keyword); hit; hit = std::strstr(hit + 1, keyword)) {
        for (; counted <= hit; ++counted) {
            // A GBK character is skipped whole: its trail byte may look
            // like a brace.
            if (static_cast<unsigned char>(*counted) >= 0x81 && counted[1]) ++counted;
            else if (*counted == '{') ++braces;
            else if (*counted == '}') --braces;
        }
        // A closing brace without an opening one makes the count negative, which rules out hits as
        // well until an opening brace evens it.
        if (braces != 0) continue;
        if (wordMode) {
            // The test against the start keeps hit[-1] inside the text. With it PROFITLOSS is not
            // found in BUYPROFITLOSS; an underscore is no letter or digit and does not block a
            // hit.
            if (hit > text && IsKeywordAlnum(hit[-1])) continue;
            // At the end of the text this reads the terminating NUL, which lets the hit stand.
            if (IsKeywordAlnum(hit[length])) continue;
        }
        return static_cast<int>(hit - text);
    }
    return -1;
}

int HasFutureFunctions(const char* text) { return Search(text, {kFutureAnywhere, kFutureWords}); }
int HasExternalCalls(const char* text) { return Search(text, {kExternalAnywhere, nullptr}); }
int UsesLevel2Data(const char* text) { return Search(text, {kLevel2Anywhere, kLevel2Words}); }
int UsesIndustryIndex(const char* text) { return Search(text, {kIndustryAnywhere, nullptr}); }
int HasQuoteMark(const char* text) { return Search(text, {kQuoteAnywhere, nullptr}); }
int HasTradingSignals(const char* text) { return Search(text, {kSignalAnywhere, nullptr}); }
int UsesPositionFunctions(const char* text) { return Search(text, {nullptr, kPositionWords}); }
int UsesTradingState(const char* text) { return Search(text, {nullptr, kTradingStateWords}); }
int UsesAccountFunctions(const char* text) { return Search(text, {nullptr, kAccountWords}); }
int UsesAutoFilter(const char* text) { return Search(text, {nullptr, kAutoFilterWords}); }

// Bits outside the classifier set keep their value, so flags must hold a valid value on entry. A
// null text clears the classifier bits.
void ApplyKeywordFlags(const char* text, uint32_t* flags) {
    auto put = [flags](uint32_t bit, bool on) {
        if (on) *flags |= bit;
        else *flags &= ~bit;
    };
    put(kFormulaUsesFuture, HasFutureFunctions(text));
    put(kFormulaUsesExternal, HasExternalCalls(text));
    put(kFormulaUsesLevel2, UsesLevel2Data(text));
    put(kFormulaUsesIndustryIndex, UsesIndustryIndex(text));
    constexpr uint32_t kTradingFamilies = kFormulaUsesPosition | kFormulaUsesTradingState | kFormulaUsesAccount;
    // Both branches clear the three trading families, so that bits from an earlier text do not
    // survive; the signal block below must come after this to set them again.
    if (HasQuoteMark(text)) {
        *flags |= kFormulaHasQuoteMark;
        *flags &= ~kTradingFamilies;
    } else {
        *flags &= ~(kFormulaHasQuoteMark | kTradingFamilies);
    }
    // FREEMONEY alone leaves the families at 0; together with BUY( it sets the signal, position
    // and account bits.
    if (HasTradingSignals(text)) {
        *flags |= kFormulaUsesSignals;
        if (UsesPositionFunctions(text)) *flags |= kFormulaUsesPosition;
        if (UsesTradingState(text)) *flags |= kFormulaUsesTradingState;
        if (UsesAccountFunctions(text)) *flags |= kFormulaUsesAccount;
    } else {
        *flags &= ~kFormulaUsesSignals;
    }
    put(kFormulaUsesAutoFilter, UsesAutoFilter(text));
}
