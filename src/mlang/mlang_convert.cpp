// Language ids and the conversion of texts between code pages and between
// simplified and traditional Chinese.
//
// A conversion walks a chain of steps, each a (language, code page) state:
//   0 simplified UTF-8/UTF-7/UTF-16BE   3 traditional GBK
//   1 simplified UTF-16LE               4 traditional UTF-16LE
//   2 simplified GBK                    5 traditional UTF-8/UTF-7/UTF-16BE/Big5
// Neighbouring steps differ by one conversion, and the only way between the
// two Chinese forms is the GBK mapping between steps 2 and 3. Texts with no
// Chinese form use steps 0 and 1 alone.
#include <algorithm>
#include <cstring>
#include <vector>

#include "mlang/mlang.h"
#include "vezeveza/check.h"
#include "vezeveza/encoding.h"

namespace {

constexpr UINT kGbk = 936;
constexpr UINT kBig5 = 950;
constexpr UINT kUtf16Le = 1200;
constexpr UINT kUtf16Be = 1201;
constexpr UINT kUtf7 = 65000;
constexpr UINT kUtf8 = 65001;
constexpr LCID kLocaleSimplifiedToTraditional = 0x20804;
constexpr DWORD kMapTraditional = 0x4000000;
constexpr LCID kLocaleSimplified = 2052;
constexpr DWORD kMapSimplified = 0x2000000;

int primaryLanguage(WORD wLanguage) { return wLanguage & 0x3FF; }

UINT normalizeCodePage(UINT cp) { return cp == 0 || cp == 1252 || cp == 54936 ? kGbk : cp; }

// Big5 is traditional; GBK and "by code page" are simplified, except that a
// text with no Chinese form keeps that kind in GBK too.
int sideLanguage(int nLanguage, UINT cp) {
    if (cp == kBig5) return MLANG_TRADITIONAL;
    if (nLanguage == MLANG_BY_CODEPAGE || (cp == kGbk && nLanguage != MLANG_NEUTRAL))
        return MLANG_SIMPLIFIED;
    return nLanguage;
}

bool isMultiByteUnicode(UINT cp) { return cp == kUtf7 || cp == kUtf8 || cp == kUtf16Be; }

// The step of a state, -1 when the chain has none.
int stepOf(int nLanguage, UINT cp) {
    switch (nLanguage) {
        case MLANG_SIMPLIFIED:
            if (isMultiByteUnicode(cp)) return 0;
            if (cp == kUtf16Le) return 1;
            if (cp == kGbk) return 2;
            return -1;
        case MLANG_TRADITIONAL:
            if (cp == kGbk) return 3;
            if (cp == kUtf16Le) return 4;
            if (isMultiByteUnicode(cp) || cp == kBig5) return 5;
            return -1;
        case MLANG_NEUTRAL:
            if (isMultiByteUnicode(cp)) return 0;
            if (cp == kUtf16Le) return 1;
            return -1;
        default: return -1;
    }
}

using Bytes = std::vector<BYTE>;

void swapPairs(Bytes& text) {
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) std::swap(text[i], text[i + 1]);
}

// Each conversion below replaces the text; false when a text that is not
// empty comes out empty (the code page or mapping is not available).
bool toUtf16(Bytes& text, UINT cp) {
    if (text.empty()) return true;
    if (cp == kUtf16Be) {
        swapPairs(text);
        return true;
    }
    const char* source = reinterpret_cast<const char*>(text.data());
    const int length = static_cast<int>(text.size());
    int count = MultiByteToWideChar(cp, 0, source, length, nullptr, 0);
    std::vector<WCHAR> units(static_cast<std::size_t>(count > 0 ? count + 1 : 1));
    int converted =
        MultiByteToWideChar(cp, 0, source, length, units.data(), static_cast<int>(units.size()));
    if (converted < 0) converted = 0;
    const auto* bytes = reinterpret_cast<const BYTE*>(units.data());
    text.assign(bytes, bytes + 2 * static_cast<std::size_t>(converted));
    return !text.empty();
}

bool fromUtf16(Bytes& text, UINT cp) {
    if (text.empty()) return true;
    if (cp == kUtf16Be) {
        swapPairs(text);
        return true;
    }
    std::vector<WCHAR> units(text.size() / 2);
    std::memcpy(units.data(), text.data(), units.size() * 2);
    const int count16 = static_cast<int>(units.size());
    int count = WideCharToMultiByte(cp, 0, units.data(), count16, nullptr, 0);
    Bytes out(static_cast<std::size_t>(count > 0 ? count + 1 : 1));
    int converted =
        WideCharToMultiByte(cp, 0, units.data(), count16, reinterpret_cast<char*>(out.data()),
                            static_cast<int>(out.size()));
    out.resize(static_cast<std::size_t>(converted > 0 ? converted : 0));
    text.swap(out);
    return !text.empty();
}

bool mapChinese(Bytes& text, LCID locale, DWORD flags) {
    if (text.empty()) return true;
    Bytes out(text.size());
    const int length = static_cast<int>(text.size());
    int mapped = LCMapString(locale, flags, reinterpret_cast<const char*>(text.data()), length,
                             reinterpret_cast<char*>(out.data()), length);
    out.resize(static_cast<std::size_t>(mapped > 0 ? mapped : 0));
    text.swap(out);
    return !text.empty();
}

struct Walk {
    Bytes text;
    UINT cp;
    int nLanguage;
    int nLanguageTo;
    UINT cpTo;

    // One step from step to next (neighbours).
    bool Move(int step, int next) {
        if ((step == 0 && next == 1) || (step == 5 && next == 4)) {
            UINT current = cp;
            cp = kUtf16Le;
            return toUtf16(text, current);
        }
        if ((step == 1 && next == 0) || (step == 4 && next == 5)) {
            int nLanguageID = nLanguage;
            int nLanguageIDTo = nLanguageTo;
            CLIBVERIFY(nLanguageID == nLanguageIDTo);
            cp = cpTo;
            return fromUtf16(text, cpTo);
        }
        if ((step == 1 && next == 2) || (step == 4 && next == 3)) {
            cp = kGbk;
            return fromUtf16(text, kGbk);
        }
        if ((step == 2 && next == 1) || (step == 3 && next == 4)) {
            cp = kUtf16Le;
            return toUtf16(text, kGbk);
        }
        if (step == 2 && next == 3) {
            nLanguage = MLANG_TRADITIONAL;
            return mapChinese(text, kLocaleSimplifiedToTraditional, kMapTraditional);
        }
        nLanguage = MLANG_SIMPLIFIED;
        return mapChinese(text, kLocaleSimplified, kMapSimplified);
    }
};

bool walk(Walk& w, int start, int end) {
    for (int step = start; step != end;) {
        int next = step < end ? step + 1 : step - 1;
        if (!w.Move(step, next)) return false;
        step = next;
    }
    if (w.nLanguage != w.nLanguageTo) return false;
    if (w.cp == w.cpTo) return true;
    if (!toUtf16(w.text, w.cp)) return false;
    w.cp = w.cpTo;
    return fromUtf16(w.text, w.cpTo);
}

}  // namespace

char* MLangGetLanguageCode(WORD wLanguage, char* pszBuffer, int nSize) {
    if (!pszBuffer || nSize <= 0) return pszBuffer;
    const char* code = wLanguage == 2052   ? "chs"
                       : wLanguage == 1028 ? "cht"
                       : wLanguage == 1033 ? "enu"
                                           : nullptr;
    if (!code) {
        clibSnprintf(pszBuffer, nSize, "%d", wLanguage);
        return pszBuffer;
    }
    std::size_t n = std::min<std::size_t>(3, static_cast<std::size_t>(nSize - 1));
    std::memcpy(pszBuffer, code, n);
    pszBuffer[n] = '\0';
    return pszBuffer;
}

UINT MLangCodePageOfLanguage(WORD wLanguage) {
    if (primaryLanguage(wLanguage) == 9) return 1252;
    if (wLanguage == 2052) return kGbk;
    if (primaryLanguage(wLanguage) == 4) return kBig5;
    return kGbk;
}

WORD MLangNormalizeLanguage(WORD wLanguage) {
    if (primaryLanguage(wLanguage) == 9) return 1033;
    if (wLanguage == 2052) return 2052;
    if (primaryLanguage(wLanguage) == 4) return 1028;
    return 2052;
}

bool MLangConvertText(int nLanguageFrom, UINT nCodePageFrom, int nLanguageTo, UINT nCodePageTo,
                      const char* pszText, int nLength, BYTE* pbChanged, TArray<BYTE>* pOutput) {
    UINT cpFrom = normalizeCodePage(nCodePageFrom);
    UINT cpTo = normalizeCodePage(nCodePageTo);
    int languageFrom = sideLanguage(nLanguageFrom, cpFrom);
    int languageTo = sideLanguage(nLanguageTo, cpTo);
    if (languageFrom == MLANG_NEUTRAL && languageTo != MLANG_NEUTRAL) languageFrom = languageTo;
    if (languageTo == MLANG_NEUTRAL && languageFrom != MLANG_NEUTRAL) languageTo = languageFrom;
    if (languageFrom == languageTo && cpFrom == cpTo) return true;

    if (pbChanged) *pbChanged = 1;
    Walk w;
    if (pszText && nLength > 0) w.text.assign(pszText, pszText + nLength);
    w.cp = cpFrom;
    w.nLanguage = languageFrom;
    w.nLanguageTo = languageTo;
    w.cpTo = cpTo;

    int start = stepOf(languageFrom, cpFrom);
    int end = stepOf(languageTo, cpTo);
    bool ok = start >= 0 && end >= 0 && walk(w, start, end);
    if (pOutput) pOutput->Copy(w.text.data(), static_cast<int>(w.text.size()));
    return ok;
}
