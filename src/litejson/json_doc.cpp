// The JSON document: loading buffers and files with their byte-order marks
// and code pages, and saving the text converted to a code page.
#include <cstring>
#include <vector>

#include "litejson/json.h"
#include "mlang/mlang.h"
#include "vezeveza/check.h"
#include "vezeveza/collection/coll_array.h"
#include "vezeveza/encoding.h"
#include "vezeveza/memory.h"
#include "vezeveza/wholefile.h"

namespace {

constexpr UINT kGbk = 936;
constexpr UINT kBig5 = 950;
constexpr UINT kUtf16Le = 1200;
constexpr UINT kUtf16Be = 1201;
constexpr UINT kUtf7 = 65000;
constexpr UINT kUtf8 = 65001;

enum class Encoding { Bytes, Utf8, Utf16Le, Utf16Be };

// UTF-16 units in the target code page, terminated; false when nothing
// converts. The output is sized by the conversion itself, as a unit may take
// three bytes in UTF-8.
bool unitsToCodePage(const std::vector<WCHAR>& units, UINT nCodePage, std::vector<char>& out) {
    const int count = static_cast<int>(units.size());
    int needed = WideCharToMultiByte(nCodePage, 0, units.data(), count, nullptr, 0);
    if (needed <= 0) return false;
    out.assign(static_cast<std::size_t>(needed) + 1, '\0');
    int written = WideCharToMultiByte(nCodePage, 0, units.data(), count, out.data(), needed + 1);
    if (written <= 0) return false;
    out.resize(static_cast<std::size_t>(written));
    out.push_back('\0');
    return true;
}

// Zero bytes behind the copy's terminator: the reader scans string bodies a
// word at a time and may read that far past the end of the text.
constexpr std::size_t kCopyPadding = 8;

// The private, terminated copy the reader works on.
bool makeCopy(const BYTE* p, int n, Encoding encoding, UINT nTargetCodePage,
              std::vector<char>& out) {
    switch (encoding) {
        case Encoding::Utf8: {
            if (n <= 0) return false;
            std::vector<WCHAR> units(static_cast<std::size_t>(n));
            int count =
                MultiByteToWideChar(kUtf8, 0, reinterpret_cast<const char*>(p), n, units.data(), n);
            if (count <= 0) return false;
            units.resize(static_cast<std::size_t>(count));
            return unitsToCodePage(units, nTargetCodePage, out);
        }
        case Encoding::Utf16Le:
        case Encoding::Utf16Be: {
            std::vector<WCHAR> units(static_cast<std::size_t>(n / 2));
            if (units.empty()) return false;
            for (std::size_t i = 0; i < units.size(); ++i) {
                BYTE first = p[2 * i];
                BYTE second = p[2 * i + 1];
                units[i] = encoding == Encoding::Utf16Le
                               ? static_cast<WCHAR>(first | (second << 8))
                               : static_cast<WCHAR>((first << 8) | second);
            }
            return unitsToCodePage(units, nTargetCodePage, out);
        }
        case Encoding::Bytes:
            out.reserve(static_cast<std::size_t>(n) + 1 + kCopyPadding);
            out.assign(reinterpret_cast<const char*>(p), reinterpret_cast<const char*>(p) + n);
            out.push_back('\0');
            return true;
    }
    return false;
}

// A thread keeps the buffer of its last private copy of up to kKeptCopy
// bytes: loading answer after answer then neither asks the heap for a block
// each time nor makes it grow and trim its top.
constexpr std::size_t kKeptCopy = std::size_t{1} << 20;

thread_local bool t_bKeptCopyGone = false;

struct CKeptCopy {
    ~CKeptCopy() { t_bKeptCopyGone = true; }
    std::vector<char> buffer;
};

thread_local CKeptCopy t_keptCopy;

// An empty buffer, the kept one when there is one; a nested load on the
// same thread finds none and makes its own.
std::vector<char> takeCopyBuffer() {
    std::vector<char> buffer;
    if (!t_bKeptCopyGone) buffer.swap(t_keptCopy.buffer);
    buffer.clear();
    return buffer;
}

void keepCopyBuffer(std::vector<char>& buffer) {
    if (!t_bKeptCopyGone && buffer.capacity() <= kKeptCopy) buffer.swap(t_keptCopy.buffer);
}

}  // namespace

CJson::CJson() = default;

CJson::CJson(int eType) {
    CLIBVERIFY(eType == JT_OBJECT || eType == JT_ARRAY);
    m_hRoot = JsonVariantCreateChild(nullptr, nullptr, eType);
}

CJson::~CJson() { JsonVariantReleaseAndClear(&m_hRoot); }

void CJson::EnsureRoot() {
    if (!m_hRoot) m_hRoot = JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT);
}

BOOL CJson::LoadFromBuffer(const char* pBuffer, int nLength, UINT nSourceCodePage,
                           UINT nTargetCodePage) {
    JsonVariantReleaseAndClear(&m_hRoot);
    if (!pBuffer || nLength <= 0) return FALSE;
    const auto* p = reinterpret_cast<const BYTE*>(pBuffer);
    int n = nLength;
    Encoding encoding = Encoding::Bytes;
    if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) {
        encoding = Encoding::Utf8;
        p += 3;
        n -= 3;
    } else if (n >= 2 && p[0] == 0xFE && p[1] == 0xFF) {
        encoding = Encoding::Utf16Be;
        p += 2;
        n -= 2;
    } else if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE) {
        encoding = Encoding::Utf16Le;
        p += 2;
        n -= 2;
    } else if (nSourceCodePage == kUtf8) {
        encoding = Encoding::Utf8;
    } else if (nSourceCodePage == kUtf16Le) {
        encoding = Encoding::Utf16Le;
    } else if (nSourceCodePage == kUtf16Be) {
        encoding = Encoding::Utf16Be;
    }
    std::vector<char> copy = takeCopyBuffer();
    bool ok = makeCopy(p, n, encoding, nTargetCodePage, copy);
    if (ok) {
        copy.resize(copy.size() + kCopyPadding, '\0');
        ok = ParsePadded(copy.data(), copy.data() + copy.size());
    }
    keepCopyBuffer(copy);
    if (ok) return TRUE;
    JsonVariantReleaseAndClear(&m_hRoot);
    return FALSE;
}

BOOL CJson::LoadFromFile(const char* pszPath, UINT nSourceCodePage, UINT nTargetCodePage) {
    JsonVariantReleaseAndClear(&m_hRoot);
    char* buffer = nullptr;
    int read = clibReadWholeFile(pszPath, [&buffer](std::size_t nSize) {
        buffer = static_cast<char*>(clibMallocDbg(nSize + 1, CLIB_SOURCE_NAME, __LINE__));
        if (buffer) std::memset(buffer, 0, nSize + 1);
        return buffer;
    });
    BOOL ok = read >= 0 ? LoadFromBuffer(buffer, read, nSourceCodePage, nTargetCodePage) : FALSE;
    clibFreeDbg(buffer, CLIB_SOURCE_NAME, __LINE__);
    return ok;
}

BOOL CJson::SaveToBuffer(BOOL bCompact, char* pBuffer, int nLength, int* pnOutLength,
                         UINT nTargetCodePage, UINT nSourceCodePage) {
    // The root stays alive for the call even if a caller drops it meanwhile.
    JsonVariant* hRoot = m_hRoot;
    JsonVariantAddRef(hRoot);
    BOOL ok = FALSE;
    int nOut = 0;
    if (!pBuffer || nLength == 0) {
        int nBound = 0;
        JsonVariantWrite(hRoot, 0, bCompact, nullptr, 0, &nBound);
        if (nTargetCodePage == kUtf16Le || nTargetCodePage == kUtf16Be) nOut = nBound * 2 + 2;
        else if (nTargetCodePage == kUtf7 || nTargetCodePage == kUtf8) nOut = nBound * 3 + 1;
        else nOut = nBound;
        ok = TRUE;
    } else if (JsonVariantWrite(hRoot, 0, bCompact, pBuffer, nLength, &nOut)) {
        ok = TRUE;
        if (nOut > 0) {
            TArray<BYTE> converted(0);
            BYTE bChanged = 0;
            ok = MLangConvertText(nSourceCodePage == kGbk ? MLANG_SIMPLIFIED : MLANG_BY_CODEPAGE,
                                  nSourceCodePage,
                                  nTargetCodePage == kBig5 ? MLANG_TRADITIONAL : MLANG_BY_CODEPAGE,
                                  nTargetCodePage, pBuffer, nOut, &bChanged, &converted);
            if (ok && bChanged) {
                ok = converted.m_nSize <= nLength;
                if (ok) {
                    std::memcpy(pBuffer, converted.m_pData,
                                static_cast<std::size_t>(converted.m_nSize));
                    nOut = converted.m_nSize;
                }
            }
        }
        if (ok && nOut < nLength) pBuffer[nOut] = '\0';
    }
    if (ok && pnOutLength) *pnOutLength = nOut;
    JsonVariantRelease(hRoot);
    return ok;
}

BOOL CJson::SaveToFile(const char* pszPath, BOOL bCompact, UINT nTargetCodePage,
                       UINT nSourceCodePage) {
    if (!pszPath) return FALSE;
    int nSize = 0;
    if (!SaveToBuffer(bCompact, nullptr, 0, &nSize, nTargetCodePage, nSourceCodePage)) return FALSE;
    auto* buffer = static_cast<char*>(
        clibMallocDbg(static_cast<std::size_t>(nSize > 0 ? nSize : 1), CLIB_SOURCE_NAME, __LINE__));
    if (!buffer) return FALSE;
    int nOut = 0;
    // Written beside the file and renamed over it: a failure on the way
    // leaves the old content whole.
    BOOL ok = SaveToBuffer(bCompact, buffer, nSize, &nOut, nTargetCodePage, nSourceCodePage) &&
              clibWriteFileReplacing(pszPath, buffer, static_cast<std::size_t>(nOut));
    clibFreeDbg(buffer, CLIB_SOURCE_NAME, __LINE__);
    return ok;
}

JsonVariant* JsonParseBuffer(const char* pBuffer, int nLength, UINT nSourceCodePage,
                             UINT nTargetCodePage) {
    CJson document;
    if (!document.LoadFromBuffer(pBuffer, nLength, nSourceCodePage, nTargetCodePage))
        return nullptr;
    JsonVariant* hRoot = document.m_hRoot;
    document.m_hRoot = nullptr;
    return hRoot;
}

JsonVariant* JsonParseText(const char* pszText, UINT nSourceCodePage, UINT nTargetCodePage) {
    return JsonParseBuffer(pszText, pszText ? static_cast<int>(std::strlen(pszText)) : 0,
                           nSourceCodePage, nTargetCodePage);
}
