// Reading XML documents: file, keyed unwrapping, byte-order marks and the
// declaration, conversion into the working code page, and the parser.
//
// The parser accepts a small dialect: elements, attributes in single or
// double quotes, text, comments, CDATA sections and processing
// instructions. Names, values and texts are decoded whole, however long.
#include <cstdlib>
#include <cstring>

#include "litexml/xml.h"
#include "litexml/xmlio.h"
#include "litexml/xmlrecord.h"
#include "security/des.h"
#include "vezeveza/check.h"
#include "vezeveza/encoding.h"
#include "vezeveza/memory.h"

namespace {

constexpr int kDesMode3 = 3;
constexpr int kKeyedUnit = 24;
constexpr int kDeclarationValueMax = 259;

bool StartsNoCase(const char* p, const char* pEnd, const char* pszWord) {
    for (; *pszWord; ++p, ++pszWord) {
        if (p >= pEnd) return false;
        char c = *p;
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        if (c != *pszWord) return false;
    }
    return true;
}

UINT EncodingCodePage(const char* pValue, int nLength) {
    struct Name {
        const char* pszName;
        UINT nCodePage;
    };
    static constexpr Name kNames[] = {
        {"UTF-7", XML_CP_UTF7},  {"UTF-8", XML_CP_UTF8}, {"UTF-16", CP_UTF16LE},
        {"UNICODE", CP_UTF16BE}, {"GBK", XML_CP_GBK},    {"GB2312", XML_CP_GBK},
        {"GB18030", XML_CP_GBK}, {"BIG5", XML_CP_BIG5},
    };
    for (const Name& name : kNames) {
        if (clibXmlNameEqualN(name.pszName, pValue, nLength)) return name.nCodePage;
    }
    return 0;
}

// Converts nLength bytes from nFrom through UTF-16 into nTo; the result,
// terminated, goes into rOut. False when either step converts nothing.
bool ConvertThroughUtf16(const char* pText, int nLength, UINT nFrom, UINT nTo, CXmlTempBuffer& rOut,
                         int* pnOutLength) {
    if (nLength <= 0) return false;
    CXmlTempBuffer wide(static_cast<std::size_t>(nLength) * sizeof(WCHAR), false);
    auto* pUnits = reinterpret_cast<WCHAR*>(wide.Get());
    if (!pUnits) return false;
    int nUnits = MultiByteToWideChar(nFrom, 0, pText, nLength, pUnits, nLength);
    if (nUnits <= 0) return false;
    // Three bytes per unit covers every working code page.
    std::size_t nOutSize = static_cast<std::size_t>(nUnits) * 3 + 1;
    if (!rOut.Allocate(nOutSize, false)) return false;
    int nOut =
        WideCharToMultiByte(nTo, 0, pUnits, nUnits, rOut.Get(), static_cast<int>(nOutSize - 1));
    if (nOut <= 0) return false;
    rOut.Get()[nOut] = '\0';
    *pnOutLength = nOut;
    return true;
}

// A decoded name, value or text: a 4,096-byte buffer on the stack, or the
// heap for longer sources, so that nothing is ever cut.
class DecodedPiece {
public:
    // False when the memory for a long piece cannot be had.
    bool Decode(const char* pSource, int nLength) {
        char* pszDest = m_szSmall;
        int nSize = sizeof m_szSmall;
        if (nLength >= nSize) {
            nSize = nLength + 1;
            if (!m_heap.Allocate(static_cast<std::size_t>(nSize), false)) {
                char* pszTempValue = nullptr;
                CLIBVERIFY(pszTempValue != NULL);
                return false;
            }
            pszDest = m_heap.Get();
        }
        if (!std::memchr(pSource, '&', static_cast<std::size_t>(nLength))) {
            std::memcpy(pszDest, pSource, static_cast<std::size_t>(nLength));
            pszDest[nLength] = '\0';
            m_nLength = nLength;
        } else {
            CXML::DecodeEntities(pszDest, nSize, pSource, nLength);
            m_nLength = static_cast<int>(std::strlen(pszDest));
        }
        m_pszText = pszDest;
        return true;
    }
    const char* Text() const { return m_pszText; }
    int Length() const { return m_nLength; }

private:
    char m_szSmall[4096];
    CXmlTempBuffer m_heap;
    const char* m_pszText = "";
    int m_nLength = 0;
};

}  // namespace

CXML::CXML(const char* pszRootName, UINT nWorkCodePage)
    : CXMLCore(pszRootName), m_nWorkCodePage(nWorkCodePage) {}

CXML::~CXML() = default;

void CXML::Clear() { DeleteChildren(nullptr, nullptr); }

BOOL CXML::LoadFromFile(const char* pszPath, const char* pszKey, UINT nCodePage) {
    m_nErrorOffset = -1;
    CXmlTempBuffer content;
    long nRead = 0;
    if (!clibXmlReadFile(pszPath, content, &nRead)) return FALSE;
    if (!pszKey) return LoadFromBuffer(content.Get(), static_cast<int>(nRead), nCodePage);
    if (nRead < 4 || nRead % kKeyedUnit != 4) return FALSE;
    auto* pBytes = reinterpret_cast<const unsigned char*>(content.Get());
    std::int32_t nTextLength = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(pBytes[0]) | static_cast<std::uint32_t>(pBytes[1]) << 8 |
        static_cast<std::uint32_t>(pBytes[2]) << 16 | static_cast<std::uint32_t>(pBytes[3]) << 24);
    if (nTextLength < 0) return FALSE;
    long nEnciphered = (static_cast<long>(nTextLength) + kKeyedUnit - 1) / kKeyedUnit * kKeyedUnit;
    if (nEnciphered + 4 != nRead) return FALSE;
    DESContext ctx;
    DESInit(&ctx, pszKey, kDesMode3);
    DESDecryptBuffer(&ctx, content.Get() + 4, static_cast<std::uint32_t>(nEnciphered));
    return LoadFromBuffer(content.Get() + 4, nTextLength, nCodePage);
}

BOOL CXML::LoadFromBuffer(const char* pText, int nLength, UINT nCodePage) {
    DeleteChildren(nullptr, nullptr);
    m_nErrorOffset = -1;
    if (!pText || nLength <= 0) return FALSE;
    auto* pBytes = reinterpret_cast<const unsigned char*>(pText);
    UINT nWork = nCodePage;
    UINT nDeclared = 0;
    float fVersion = 1.0f;
    CXmlTempBuffer text;
    int nTextLength = 0;
    if (nLength >= 3 && pBytes[0] == 0xEF && pBytes[1] == 0xBB && pBytes[2] == 0xBF) {
        if (!ConvertThroughUtf16(pText + 3, nLength - 3, XML_CP_UTF8, nWork, text, &nTextLength)) {
            return FALSE;
        }
        nDeclared = ReadDeclaration(text.Get(), &fVersion);
        if (nDeclared != XML_CP_UTF8) return FALSE;
    } else if (nLength >= 2 && ((pBytes[0] == 0xFE && pBytes[1] == 0xFF) ||
                                (pBytes[0] == 0xFF && pBytes[1] == 0xFE))) {
        bool bBigEndian = pBytes[0] == 0xFE;
        int nUnits = (nLength - 2) / 2;
        if (nUnits == 0) return FALSE;
        CXmlTempBuffer wide(static_cast<std::size_t>(nUnits) * sizeof(WCHAR), false);
        auto* pUnits = reinterpret_cast<WCHAR*>(wide.Get());
        if (!pUnits) return FALSE;
        for (int i = 0; i < nUnits; ++i) {
            unsigned first = pBytes[2 + 2 * i];
            unsigned second = pBytes[3 + 2 * i];
            pUnits[i] =
                static_cast<WCHAR>(bBigEndian ? (first << 8 | second) : (second << 8 | first));
        }
        std::size_t nOutSize = static_cast<std::size_t>(nUnits) * 3 + 1;
        if (!text.Allocate(nOutSize, false)) return FALSE;
        nTextLength = WideCharToMultiByte(nWork, 0, pUnits, nUnits, text.Get(),
                                          static_cast<int>(nOutSize - 1));
        if (nTextLength <= 0) return FALSE;
        text.Get()[nTextLength] = '\0';
        nDeclared = ReadDeclaration(text.Get(), &fVersion);
        if (nDeclared != CP_UTF16LE && nDeclared != CP_UTF16BE) return FALSE;
    } else {
        if (!text.Allocate(static_cast<std::size_t>(nLength) + 1, false)) return FALSE;
        std::memcpy(text.Get(), pText, static_cast<std::size_t>(nLength));
        text.Get()[nLength] = '\0';
        nTextLength = nLength;
        nDeclared = ReadDeclaration(text.Get(), &fVersion);
        if (nDeclared == XML_CP_UTF8 || nDeclared == XML_CP_UTF7) {
            CXmlTempBuffer converted;
            if (!ConvertThroughUtf16(text.Get(), nLength, nDeclared, nWork, converted,
                                     &nTextLength)) {
                return FALSE;
            }
            if (!text.Allocate(static_cast<std::size_t>(nTextLength) + 1, false)) return FALSE;
            std::memcpy(text.Get(), converted.Get(), static_cast<std::size_t>(nTextLength) + 1);
        } else if (nDeclared == CP_UTF16LE || nDeclared == CP_UTF16BE) {
            return FALSE;
        } else {
            // GBK, BIG5, an unknown name or none: the bytes stay as they are
            // and the text is taken to be in its declared code page.
            nWork = nDeclared;
        }
    }
    ConvertGbkBig5(text.Get(), nTextLength + 1, nWork, XML_CONVERT_READ);
    if (!ParseText(text.Get(), nWork, nDeclared, fVersion)) {
        DeleteChildren(nullptr, nullptr);
        return FALSE;
    }
    return TRUE;
}

void CXML::ConvertGbkBig5(char* pszText, int nSize, UINT nCodePage, int nDirection) {
    if (nDirection == XML_CONVERT_READ) {
        clibConvertGbkBig5InPlace(pszText, nSize, nCodePage, m_nWorkCodePage, nDirection);
    } else {
        clibConvertGbkBig5InPlace(pszText, nSize, m_nWorkCodePage, nCodePage, nDirection);
    }
}

UINT CXML::ReadDeclaration(const char* pszText, float* pfVersion) {
    *pfVersion = 1.0f;
    if (!pszText) return 0;
    const char* p = pszText;
    while (clibXmlIsBlank(*p)) ++p;
    const char* pEnd = p + std::strlen(p);
    if (!StartsNoCase(p, pEnd, "<?xml") || !clibXmlIsBlank(p[5])) return 0;
    p += 5;
    UINT nCodePage = 0;
    for (;;) {
        while (clibXmlIsBlank(*p)) ++p;
        if (!*p || *p == '<' || *p == '>' || *p == '?') break;
        const char* pName = p;
        while (*p && !clibXmlIsBlank(*p) && *p != '=') ++p;
        int nNameLength = static_cast<int>(p - pName);
        while (clibXmlIsBlank(*p)) ++p;
        if (*p != '=') break;
        ++p;
        while (clibXmlIsBlank(*p)) ++p;
        if (*p != '"') break;
        ++p;
        const char* pValue = p;
        const char* pClose = std::strchr(p, '"');
        if (!pClose) break;
        int nValueLength = static_cast<int>(pClose - pValue);
        p = pClose + 1;
        if (nNameLength > kDeclarationValueMax || nValueLength > kDeclarationValueMax) continue;
        if (clibXmlNameEqualN("version", pName, nNameLength)) {
            char szValue[kDeclarationValueMax + 1];
            std::memcpy(szValue, pValue, static_cast<std::size_t>(nValueLength));
            szValue[nValueLength] = '\0';
            *pfVersion = static_cast<float>(std::atof(szValue));
        } else if (clibXmlNameEqualN("encoding", pName, nNameLength)) {
            if (UINT nNamed = EncodingCodePage(pValue, nValueLength)) nCodePage = nNamed;
        }
    }
    return nCodePage;
}

char* CXML::DecodeEntities(char* pszDest, int nSize, const char* pszSource, int nLength) {
    if (!pszDest || nSize <= 0) return pszDest;
    int nOut = 0;
    auto fits = [&](int nPiece) { return nOut + nPiece <= nSize - 1; };
    const char* p = pszSource;
    const char* pEnd = pszSource ? pszSource + nLength : pszSource;
    while (p < pEnd) {
        if (*p != '&') {
            if (!fits(1)) break;
            pszDest[nOut++] = *p++;
            continue;
        }
        const char* pSemi =
            static_cast<const char*>(std::memchr(p, ';', static_cast<std::size_t>(pEnd - p)));
        if (!pSemi) break;
        int nRef = static_cast<int>(pSemi - p) + 1;
        if (nRef >= 4) {
            if (p[1] == '#' && (p[2] == 'x' || p[2] == 'X')) {
                if (!fits(3)) break;
                bool bHex = nRef == 8;
                unsigned nUnit = 0;
                for (int i = 3; bHex && i < 7; ++i) {
                    char c = p[i];
                    int nDigit = c >= '0' && c <= '9'   ? c - '0'
                                 : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                 : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                        : -1;
                    if (nDigit < 0) bHex = false;
                    nUnit = nUnit << 4 | static_cast<unsigned>(nDigit);
                }
                if (bHex) {
                    WCHAR unit = static_cast<WCHAR>(nUnit);
                    nOut += clibUtf16ToUtf8(&unit, 1, pszDest + nOut, 3);
                }
            } else if (p[1] == '#') {
                if (!fits(1)) break;
                pszDest[nOut++] = static_cast<char>(std::atol(p + 2) & 0xFF);
            } else {
                struct Named {
                    const char* pszRef;
                    char ch;
                };
                static constexpr Named kNamed[] = {
                    {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&apos;", '\''}, {"&quot;", '"'},
                };
                for (const Named& named : kNamed) {
                    if (clibXmlNameEqualN(named.pszRef, p, nRef)) {
                        if (!fits(1)) {
                            pszDest[nOut] = '\0';
                            return pszDest;
                        }
                        pszDest[nOut++] = named.ch;
                        break;
                    }
                }
            }
        }
        p = pSemi + 1;
    }
    pszDest[nOut] = '\0';
    return pszDest;
}

BOOL CXML::ParseText(const char* pszText, UINT nTextCodePage, UINT nFileCodePage, float fVersion) {
    DeleteNode(XML_ALL_NODES);
    m_nTextCodePage = nTextCodePage;
    m_nFileCodePage = nFileCodePage;
    m_fVersion = fVersion;

    DecodedPiece name;
    DecodedPiece value;
    HXMLNODE hOpen = nullptr;
    HXMLNODE hLast = nullptr;
    const char* p = pszText;
    const char* pEnd = pszText + std::strlen(pszText);
    // Where the text stopped reading, for the caller.
    auto Fail = [this, pszText](const char* pAt) {
        m_nErrorOffset = static_cast<int>(pAt - pszText);
        return FALSE;
    };
    bool bRootRead = false;
    auto skipBlanks = [&] {
        while (p < pEnd && clibXmlIsBlank(*p)) ++p;
    };
    for (;;) {
        skipBlanks();
        if (p >= pEnd) return hOpen ? Fail(p) : TRUE;
        if (*p != '<') {
            const char* pLt = static_cast<const char*>(std::memchr(p, '<', pEnd - p));
            if (!pLt || !hOpen) return Fail(p);
            const char* pStop = pLt;
            while (pStop > p && clibXmlIsBlank(pStop[-1])) --pStop;
            if (!value.Decode(p, static_cast<int>(pStop - p))) return Fail(p);
            hLast = AddNodeEx(hOpen, hLast, value.Text(), value.Length(), XML_NODE_TEXT);
            if (!hLast) return Fail(p);
            p = pLt;
            continue;
        }
        if (p + 1 < pEnd && p[1] == '/') {
            p += 2;
            skipBlanks();
            if (p >= pEnd || *p == '>') return Fail(p);
            const char* pGt = static_cast<const char*>(std::memchr(p, '>', pEnd - p));
            if (!pGt || !hOpen) return Fail(p);
            const char* pStop = pGt;
            while (pStop > p && clibXmlIsBlank(pStop[-1])) --pStop;
            if (!name.Decode(p, static_cast<int>(pStop - p))) return Fail(p);
            if (!clibXmlNameEqual(hOpen->pszName, name.Text())) return Fail(p);
            hOpen = hOpen->pParent;
            hLast = LastChildOf(hOpen);
            p = pGt + 1;
            continue;
        }
        if (StartsNoCase(p, pEnd, "<!--")) {
            const char* pBody = p + 4;
            const char* pClose = static_cast<const char*>(memmem(pBody, pEnd - pBody, "-->", 3));
            if (!pClose) return Fail(p);
            hLast =
                AddNodeEx(hOpen, hLast, pBody, static_cast<int>(pClose - pBody), XML_NODE_COMMENT);
            if (!hLast) return Fail(p);
            p = pClose + 3;
            continue;
        }
        if (StartsNoCase(p, pEnd, "<![cdata[")) {
            const char* pBody = p + 9;
            const char* pClose = static_cast<const char*>(memmem(pBody, pEnd - pBody, "]]>", 3));
            if (!pClose) return Fail(p);
            hLast =
                AddNodeEx(hOpen, hLast, pBody, static_cast<int>(pClose - pBody), XML_NODE_CDATA);
            if (!hLast) return Fail(p);
            p = pClose + 3;
            continue;
        }

        // A start tag or a processing instruction.
        const char* pTag = p;
        bool bPI = p + 1 < pEnd && p[1] == '?';
        p += bPI ? 2 : 1;
        skipBlanks();
        const char* pName = p;
        while (p < pEnd && !clibXmlIsNameDelimiter(*p)) ++p;
        if (p >= pEnd || p == pName) return Fail(p);
        // A name of references that decode to nothing could not be written
        // back in a form that reads again.
        if (!name.Decode(pName, static_cast<int>(p - pName)) || name.Length() == 0) return Fail(p);
        if (!bPI && !hOpen) {
            // A document has one top-level element; the store would hand a
            // second one the first one's node back.
            if (bRootRead) return Fail(pTag);
            bRootRead = true;
        }
        HXMLNODE hNode = AddNodeEx(hOpen, hLast, name.Text(), name.Length(),
                                   bPI ? XML_NODE_PI : XML_NODE_READING);
        if (!hNode) return Fail(p);
        HXMLATTRIB hPrevAttr = nullptr;
        for (;;) {
            skipBlanks();
            if (p >= pEnd || clibXmlIsNameDelimiter(*p)) break;
            const char* pAttrName = p;
            while (p < pEnd && !clibXmlIsNameDelimiter(*p)) ++p;
            if (p >= pEnd) return Fail(p);
            const char* pAttrNameEnd = p;
            skipBlanks();
            if (p >= pEnd || *p != '=') return Fail(p);
            ++p;
            skipBlanks();
            if (p >= pEnd || (*p != '"' && *p != '\'')) return Fail(p);
            char chQuote = *p++;
            const char* pClose = static_cast<const char*>(std::memchr(p, chQuote, pEnd - p));
            if (!pClose) return Fail(p);
            if (!name.Decode(pAttrName, static_cast<int>(pAttrNameEnd - pAttrName)) ||
                name.Length() == 0 || !value.Decode(p, static_cast<int>(pClose - p))) {
                return Fail(p);
            }
            HXMLATTRIB hAttr = NewAttr(hNode, hPrevAttr);
            if (!hAttr || !SetAttrNameValue(hAttr, name.Text(), value.Text())) return Fail(p);
            hPrevAttr = hAttr;
            p = pClose + 1;
        }
        skipBlanks();
        if (p + 1 < pEnd && p[0] == '?' && p[1] == '>') {
            if (!bPI) return Fail(p);
            hNode->nType = XML_NODE_PI;
            hLast = hNode;
            p += 2;
        } else if (p + 1 < pEnd && p[0] == '/' && p[1] == '>') {
            if (bPI) return Fail(p);
            hNode->nType = XML_NODE_EMPTY;
            hLast = hNode;
            p += 2;
        } else if (p < pEnd && *p == '>') {
            if (bPI) return Fail(p);
            hNode->nType = XML_NODE_ELEMENT;
            hOpen = hNode;
            hLast = nullptr;
            ++p;
        } else {
            return Fail(p);
        }
    }
}
