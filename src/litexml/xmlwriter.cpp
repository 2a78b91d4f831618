// Writing XML documents: one line per node, tab indentation, CR LF line
// ends, character references from CXMLCodeTable, the declaration kept as the
// top-level processing instruction "xml", conversion into the file's code
// page and keyed files.
//
// Every piece is written whole, however long: the output is counted in one
// pass without a destination and written in a second, so callers can size
// their buffer exactly.
#include <algorithm>
#include <climits>
#include <cstring>

#include "litexml/xml.h"
#include "litexml/xmlcodetable.h"
#include "litexml/xmlio.h"
#include "litexml/xmlrecord.h"
#include "security/des.h"
#include "vezeveza/check.h"
#include "vezeveza/encoding.h"
#include "vezeveza/wholefile.h"

namespace {

constexpr int kMaxIndent = 259;
constexpr int kWriteKeyedUnit = 24;
constexpr int kWriteDesMode3 = 3;

// Output that counts every byte and copies what fits into the destination.
class XmlSink {
public:
    XmlSink(char* pBuffer, long long nCapacity, long long nPosition)
        : m_pBuffer(pBuffer), m_nCapacity(pBuffer ? nCapacity : 0), m_nPosition(nPosition) {}

    long long Position() const { return m_nPosition; }

    void Put(const char* p, std::size_t n) {
        if (m_nPosition < m_nCapacity) {
            std::size_t nRoom = static_cast<std::size_t>(m_nCapacity - m_nPosition);
            std::memcpy(m_pBuffer + m_nPosition, p, std::min(n, nRoom));
        }
        m_nPosition += static_cast<long long>(n);
    }
    void Put(const char* psz) { Put(psz, std::strlen(psz)); }
    void Escaped(const char* psz) {
        if (!psz) return;
        const CXMLCodeTable& table = CXMLCodeTable::Get();
        const char* pRun = psz;
        for (const char* p = psz;; ++p) {
            auto ch = static_cast<unsigned char>(*p);
            if (ch != 0 && !table.IsEscaped(ch)) continue;
            Put(pRun, static_cast<std::size_t>(p - pRun));
            if (ch == 0) return;
            Put(table.Reference(ch), static_cast<std::size_t>(table.ReferenceLength(ch)));
            pRun = p + 1;
        }
    }
    // A name of an element, attribute or instruction: as Escaped, and the
    // bytes the reader ends a name at (blank, "/", "?", "=") as references
    // too, as is the "!" of a name the reader would take for the start of a
    // comment or CDATA section. The reader decodes references in names, so
    // every name it was given reads back as it was.
    void NameEscaped(const char* psz) {
        if (!psz) return;
        const char* pRun = psz;
        if (psz[0] == '!' && (psz[1] == '-' || psz[1] == '[')) {
            Put("&#33;", 5);
            pRun = psz + 1;
        }
        const CXMLCodeTable& table = CXMLCodeTable::Get();
        for (const char* p = pRun;; ++p) {
            auto ch = static_cast<unsigned char>(*p);
            const char* pReference = nullptr;
            switch (ch) {
                case ' ': pReference = "&#32;"; break;
                case '/': pReference = "&#47;"; break;
                case '=': pReference = "&#61;"; break;
                case '?': pReference = "&#63;"; break;
                default:
                    if (ch != 0 && !table.IsEscaped(ch)) continue;
                    break;
            }
            Put(pRun, static_cast<std::size_t>(p - pRun));
            if (ch == 0) return;
            if (pReference) Put(pReference, 5);
            else Put(table.Reference(ch), static_cast<std::size_t>(table.ReferenceLength(ch)));
            pRun = p + 1;
        }
    }
    void Indent(int nDepth) {
        static const char kTabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
        int n = std::clamp(nDepth, 0, kMaxIndent);
        while (n > 0) {
            int nPiece = std::min<int>(n, sizeof kTabs - 1);
            Put(kTabs, static_cast<std::size_t>(nPiece));
            n -= nPiece;
        }
    }
    void Attributes(const XMLNODE* pNode) {
        for (const XMLATTRIB* a = pNode->pFirstAttr; a; a = a->pNext) {
            Put(" ", 1);
            NameEscaped(a->pszName);
            Put("=\"", 2);
            Escaped(a->pszValue);
            Put("\"", 1);
        }
    }

private:
    char* m_pBuffer;
    long long m_nCapacity;
    long long m_nPosition;
};

void WriteStartTag(XmlSink& out, const XMLNODE* pNode, int nDepth) {
    out.Indent(nDepth);
    out.Put("<", 1);
    out.NameEscaped(pNode->pszName);
    out.Attributes(pNode);
}

// Writes the node's own lines. True when its children follow, between this
// start line and an end line.
bool WriteNodeStart(XmlSink& out, const XMLNODE* pNode, int nDepth) {
    switch (pNode->nType) {
        case XML_NODE_PI:
            out.Indent(nDepth);
            out.Put("<?", 2);
            out.NameEscaped(pNode->pszName);
            out.Attributes(pNode);
            out.Put("?>\r\n", 4);
            return false;
        case XML_NODE_EMPTY:
        case XML_NODE_ELEMENT: {
            // An element without content that was given children anyway is
            // written with them, so nothing it holds is lost.
            const XMLNODE* pChild = pNode->pFirstChild;
            bool bOnlyText = pChild && pChild->nType == XML_NODE_TEXT && !pChild->pNext;
            WriteStartTag(out, pNode, nDepth);
            if (!pChild || (bOnlyText && !*pChild->pszName)) {
                out.Put("/>\r\n", 4);
                return false;
            }
            if (bOnlyText) {
                out.Put(">", 1);
                out.Escaped(pChild->pszName);
                out.Put("</", 2);
                out.NameEscaped(pNode->pszName);
                out.Put(">\r\n", 3);
                return false;
            }
            out.Put(">\r\n", 3);
            return true;
        }
        case XML_NODE_TEXT:
            out.Indent(nDepth);
            out.Escaped(pNode->pszName);
            out.Put("\r\n", 2);
            return false;
        case XML_NODE_COMMENT:
            out.Indent(nDepth);
            out.Put("<!--", 4);
            out.Put(pNode->pszName);
            out.Put("-->\r\n", 5);
            return false;
        case XML_NODE_CDATA:
            out.Indent(nDepth);
            out.Put("<![CDATA[", 9);
            out.Put(pNode->pszName);
            out.Put("]]>\r\n", 5);
            return false;
        default: return false;
    }
}

void WriteNodeEnd(XmlSink& out, const XMLNODE* pNode, int nDepth) {
    out.Indent(nDepth);
    out.Put("</", 2);
    out.NameEscaped(pNode->pszName);
    out.Put(">\r\n", 3);
}

// A large tree does not fit the caches: what is written next is asked for
// while this node is written. The next sibling is asked for now; the
// parent's next sibling, asked for when the parent was written and read in
// by now, has its name, attributes and first child asked for, and from the
// second child on the texts of its attributes.
void PrefetchAhead(const XMLNODE* pNode) {
    __builtin_prefetch(pNode->pNext);
    __builtin_prefetch(pNode->pFirstChild);
    const XMLNODE* pParent = pNode->pParent;
    const XMLNODE* pUncle = pParent ? pParent->pNext : nullptr;
    if (!pUncle) return;
    __builtin_prefetch(pUncle->pszName);
    __builtin_prefetch(pUncle->pFirstChild);
    __builtin_prefetch(pUncle->pFirstAttr);
    if (pNode == pParent->pFirstChild) return;
    for (const XMLATTRIB* a = pUncle->pFirstAttr; a; a = a->pNext) {
        __builtin_prefetch(a->pNext);
        __builtin_prefetch(a->pszName);
        __builtin_prefetch(a->pszValue);
    }
}

// The node and its subtree, walked without recursion.
void WriteSubtree(XmlSink& out, const XMLNODE* pTop, int nDepth) {
    const XMLNODE* pNode = pTop;
    int nLevel = nDepth;
    for (;;) {
        PrefetchAhead(pNode);
        if (WriteNodeStart(out, pNode, nLevel)) {
            pNode = pNode->pFirstChild;
            ++nLevel;
            continue;
        }
        while (pNode != pTop && !pNode->pNext) {
            pNode = pNode->pParent;
            --nLevel;
            WriteNodeEnd(out, pNode, nLevel);
        }
        if (pNode == pTop) return;
        pNode = pNode->pNext;
    }
}

void WriteSiblings(XmlSink& out, const XMLNODE* pFirst) {
    for (const XMLNODE* p = pFirst; p; p = p->pNext) WriteSubtree(out, p, 0);
}

const char* EncodingName(UINT nFileCodePage) {
    switch (nFileCodePage) {
        case XML_CP_GBK: return "GB2312";
        case XML_CP_BIG5: return "BIG5";
        case CP_UTF16LE: return "UTF-16";
        case CP_UTF16BE: return "unicode";
        case XML_CP_UTF7: return "UTF-7";
        case XML_CP_UTF8: return "UTF-8";
        default: return "";
    }
}

bool IsUtf8Family(UINT nCodePage) { return nCodePage == XML_CP_UTF7 || nCodePage == XML_CP_UTF8; }
bool IsUtf16(UINT nCodePage) { return nCodePage == CP_UTF16LE || nCodePage == CP_UTF16BE; }

}  // namespace

char* CXML::EscapeText(char* pszBuffer, int nCapacity, const char* pszText) {
    char* pszTemp = pszBuffer;
    int cbTemp = nCapacity;
    const char* pszIn = pszText;
    CLIBVERIFY(pszTemp != NULL);
    CLIBVERIFY(cbTemp > 0);
    CLIBVERIFY(pszIn != NULL);
    if (!pszTemp || cbTemp <= 0) return pszBuffer;
    const CXMLCodeTable& table = CXMLCodeTable::Get();
    int nPos = 0;
    for (const char* p = pszIn ? pszIn : ""; *p; ++p) {
        auto ch = static_cast<unsigned char>(*p);
        if (table.IsEscaped(ch)) {
            if (nPos + 6 >= cbTemp) break;
            int n = table.ReferenceLength(ch);
            std::memcpy(pszTemp + nPos, table.Reference(ch), static_cast<std::size_t>(n));
            nPos += n;
        } else {
            if (nPos + 1 >= cbTemp) break;
            pszTemp[nPos++] = *p;
        }
    }
    pszTemp[nPos] = '\0';
    return pszBuffer;
}

void CXML::WriteNode(HXMLNODE hNode, char* pBuffer, int nCapacity, int* pnPosition, int nDepth) {
    if (!hNode || !pnPosition) return;
    XmlSink out(pBuffer, nCapacity, *pnPosition);
    WriteSubtree(out, hNode, nDepth);
    *pnPosition = static_cast<int>(std::min<long long>(out.Position(), INT_MAX));
}

void CXML::UpdateDeclaration(UINT nFileCodePage) {
    // The declaration is the top-level processing instruction "xml"; an
    // element of that name is left alone.
    HXMLNODE hDecl = nullptr;
    for (HXMLNODE p = GetFirstChild(nullptr); p; p = p->pNext) {
        if (p->nType == XML_NODE_PI && clibXmlNameEqual(p->pszName, "xml")) {
            hDecl = p;
            break;
        }
    }
    if (!hDecl) hDecl = NewNodeAfter(nullptr, nullptr, "xml", 3, XML_NODE_PI);
    if (!hDecl) return;
    char szVersion[64];
    clibSnprintf(szVersion, sizeof szVersion, "%.1f", static_cast<double>(m_fVersion));
    SetAttribute(hDecl, "version", szVersion);
    const char* pszEncoding = EncodingName(nFileCodePage);
    SetAttribute(hDecl, "encoding", pszEncoding);
    // The reader takes the last encoding it knows, so a repeated attribute
    // left as read would name another code page than the text is in.
    for (HXMLATTRIB hAttr = hDecl->pFirstAttr; hAttr; hAttr = hAttr->pNext) {
        if (clibXmlNameEqual(hAttr->pszName, "encoding")) {
            ReplaceText(&hAttr->pszValue, &hAttr->bValueInCell, pszEncoding, -1);
        }
    }
}

BOOL CXML::WriteDocument(HXMLNODE hNode, char* pBuffer, int nCapacity, int* pnLength,
                         UINT nWorkCodePage, UINT nFileCodePage) {
    HXMLNODE hFirst = hNode;
    if (!hNode || hNode == GetRootElement()) {
        UpdateDeclaration(nFileCodePage);
        hFirst = GetFirstChild(nullptr);
    }
    // A byte code page written into a given buffer takes one pass: the sink
    // counts what does not fit as the counting pass would.
    if (pBuffer && nCapacity > 0 && !IsUtf8Family(nFileCodePage) && !IsUtf16(nFileCodePage)) {
        XmlSink out(pBuffer, nCapacity, 0);
        WriteSiblings(out, hFirst);
        const long long n = out.Position();
        if (n + 1 > INT_MAX) return FALSE;
        if (n < nCapacity) pBuffer[n] = '\0';
        ConvertGbkBig5(pBuffer, std::min<int>(nCapacity, static_cast<int>(n) + 1), nFileCodePage,
                       XML_CONVERT_WRITE);
        if (pnLength) *pnLength = static_cast<int>(n);
        return TRUE;
    }
    XmlSink counter(nullptr, 0, 0);
    WriteSiblings(counter, hFirst);
    long long n = counter.Position();
    long long nNeeded = IsUtf8Family(nFileCodePage) ? 2 * n + 2
                        : IsUtf16(nFileCodePage)    ? 2 * n + 4
                                                    : n + 1;
    if (nNeeded > INT_MAX) return FALSE;
    if (!pBuffer || nCapacity <= 0) {
        if (pnLength) *pnLength = static_cast<int>(nNeeded);
        return TRUE;
    }
    CXmlTempBuffer text(static_cast<std::size_t>(n) + 1, false);
    if (!text.Get()) return FALSE;
    XmlSink out(text.Get(), n, 0);
    WriteSiblings(out, hFirst);
    text.Get()[n] = '\0';
    ConvertGbkBig5(text.Get(), static_cast<int>(n) + 1, nFileCodePage, XML_CONVERT_WRITE);
    CXmlTempBuffer wide((static_cast<std::size_t>(n) + 1) * sizeof(WCHAR), false);
    auto* pUnits = reinterpret_cast<WCHAR*>(wide.Get());
    if (!pUnits || n == 0) return FALSE;
    int nUnits = MultiByteToWideChar(nWorkCodePage, 0, text.Get(), static_cast<int>(n), pUnits,
                                     static_cast<int>(n) + 1);
    if (nUnits <= 0) return FALSE;
    if (IsUtf8Family(nFileCodePage)) {
        int m = WideCharToMultiByte(nFileCodePage, 0, pUnits, nUnits, pBuffer, nCapacity);
        if (m <= 0 || m + 1 >= nCapacity) return FALSE;
        if (pnLength) *pnLength = m;
        return TRUE;
    }
    if (nCapacity <= 2) return FALSE;
    long long nBytes = 2LL * nUnits + 4;
    if (nUnits > nCapacity / 2 - 1 || nBytes > nCapacity) return FALSE;
    bool bBigEndian = nFileCodePage == CP_UTF16BE;
    auto* pOut = reinterpret_cast<unsigned char*>(pBuffer);
    pOut[0] = bBigEndian ? 0xFE : 0xFF;
    pOut[1] = bBigEndian ? 0xFF : 0xFE;
    for (int i = 0; i < nUnits; ++i) {
        unsigned unit = pUnits[i];
        unsigned char low = static_cast<unsigned char>(unit & 0xFF);
        unsigned char high = static_cast<unsigned char>(unit >> 8);
        pOut[2 + 2 * i] = bBigEndian ? high : low;
        pOut[3 + 2 * i] = bBigEndian ? low : high;
    }
    if (pnLength) *pnLength = 2 * nUnits + 2;
    return TRUE;
}

BOOL CXML::SaveToBuffer(char* pBuffer, int nCapacity, int* pnLength, UINT nWorkCodePage,
                        UINT nFileCodePage) {
    return WriteDocument(GetRootElement(), pBuffer, nCapacity, pnLength, nWorkCodePage,
                         nFileCodePage);
}

BOOL CXML::SaveToFile(const char* pszPath, const char* pszKey, UINT nWorkCodePage,
                      UINT nFileCodePage) {
    int nNeeded = 0;
    if (!pszPath ||
        !WriteDocument(GetRootElement(), nullptr, 0, &nNeeded, nWorkCodePage, nFileCodePage)) {
        return FALSE;
    }
    std::size_t nSize = static_cast<std::size_t>(nNeeded);
    if (pszKey) nSize = (nSize + kWriteKeyedUnit - 1) / kWriteKeyedUnit * kWriteKeyedUnit;
    CXmlTempBuffer buffer(nSize, true);
    if (!buffer.Get()) return FALSE;
    int nLength = 0;
    if (!WriteDocument(GetRootElement(), buffer.Get(), static_cast<int>(nSize), &nLength,
                       nWorkCodePage, nFileCodePage)) {
        return FALSE;
    }
    if (!pszKey) {
        return clibWriteFileReplacing(pszPath, buffer.Get(), static_cast<std::size_t>(nLength))
                   ? TRUE
                   : FALSE;
    }
    std::size_t nEnciphered = (static_cast<std::size_t>(nLength) + kWriteKeyedUnit - 1) /
                              kWriteKeyedUnit * kWriteKeyedUnit;
    DESContext ctx;
    DESInit(&ctx, pszKey, kWriteDesMode3);
    DESEncryptBuffer(&ctx, buffer.Get(), static_cast<std::uint32_t>(nEnciphered));
    auto nText = static_cast<std::uint32_t>(nLength);
    unsigned char head[4] = {
        static_cast<unsigned char>(nText), static_cast<unsigned char>(nText >> 8),
        static_cast<unsigned char>(nText >> 16), static_cast<unsigned char>(nText >> 24)};
    return clibWriteFileReplacing(pszPath, head, sizeof head, buffer.Get(), nEnciphered) ? TRUE
                                                                                         : FALSE;
}
