// The reader works on its own copy of the document: a single pass with a
// cursor validates the text, creates one record per node and attribute and
// writes terminators into the copy where names and values end, so that no
// text is copied twice. Text nodes are terminated only after the pass,
// because the byte behind a text is the '<' of the tag the pass still reads.
#include "litexml/tinyxml.h"

#include <cstring>
#include <string>
#include <vector>

#include "litexml/ixverify.h"
#include "litexml/xmlrecord.h"
#include "vezeveza/check.h"
#include "vezeveza/memory.h"
#include "vezeveza/wholefile.h"

namespace {

// The source name under which the reader reports failed allocations.
constexpr const char* kSourceName = "tinyxml";

char FoldCase(char ch) { return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch + 32) : ch; }

// Compares n bytes of a with the whole of b, ignoring ASCII case.
bool EqualNoCase(const char* a, std::size_t n, const char* b) {
    for (std::size_t i = 0; i < n; ++i) {
        if (b[i] == 0 || FoldCase(a[i]) != FoldCase(b[i])) return false;
    }
    return b[n] == 0;
}

bool NameMatches(const TINYXML_NODE* node, const char* name) {
    return node->nKind != TINYXML_TEXT && EqualNoCase(node->lpszName, node->nLength, name);
}

}  // namespace

class CTinyXML::CParser {
public:
    explicit CParser(CTinyXML& xml)
        : m_xml(xml), m_p(xml.m_lpszXmls), m_pEnd(xml.m_lpszXmls + xml.m_nLength) {
        m_lastChild.push_back(nullptr);
    }

    bool Run() {
        while (m_p < m_pEnd) {
            SkipBlanks();
            if (!m_pCurrent) {
                if (*m_p == 0) break;
                if (*m_p != '<') return false;
            } else {
                if (*m_p == 0) return false;
                if (*m_p != '<' && !ReadText()) return false;
            }
            bool ok;
            if (m_p[1] == '?') {
                ok = ReadTag(true);
            } else if (m_p[1] == '/') {
                ok = ReadEndTag();
            } else {
                ok = ReadTag(false);
            }
            if (!ok) return false;
        }
        if (m_pCurrent) return false;
        for (TINYXML_NODE* node = m_xml.m_pFirstNode; node; node = node->pNextInDoc) {
            if (node->nKind == TINYXML_TEXT) node->lpszName[node->nLength] = 0;
        }
        return true;
    }

private:
    void SkipBlanks() {
        while (clibXmlIsBlank(*m_p)) ++m_p;
    }

    // A text runs to the next '<'; the blanks in front of it are dropped.
    bool ReadText() {
        char* start = m_p;
        char* stop = start;
        while (*stop != '<') {
            if (*stop == 0) return false;
            ++stop;
        }
        char* end = stop;
        while (end > start && clibXmlIsBlank(end[-1])) --end;
        if (!NewNode(start, static_cast<std::uint32_t>(end - start), TINYXML_TEXT)) return false;
        m_p = stop;
        return true;
    }

    // A name must end at a delimiter other than a line end.
    bool ReadName(char*& rStart, char*& rEnd) {
        rStart = m_p;
        while (*m_p && !clibXmlIsNameDelimiter(*m_p)) ++m_p;
        rEnd = m_p;
        return rEnd != rStart && *m_p != 0 && *m_p != '\n' && *m_p != '\r';
    }

    // "<?name attributes?>", or "<name attributes/>" or "<name attributes>".
    bool ReadTag(bool bInstruction) {
        m_p += bInstruction ? 2 : 1;
        SkipBlanks();
        if (*m_p == 0 || clibXmlIsNameDelimiter(*m_p)) return false;
        char* name;
        char* nameEnd;
        if (!ReadName(name, nameEnd)) return false;
        TINYXML_NODE* node = NewNode(name, static_cast<std::uint32_t>(nameEnd - name), TINYXML_PI);
        if (!node) return false;
        if (!ReadAttributes(node)) return false;

        SkipBlanks();
        if (m_p[0] == '?' && m_p[1] == '>') {
            if (!bInstruction) return false;
            m_p += 2;
        } else if (m_p[0] == '/' && m_p[1] == '>') {
            if (bInstruction) return false;
            node->nKind = TINYXML_EMPTY;
            m_p += 2;
        } else if (m_p[0] == '>') {
            if (bInstruction) return false;
            node->nKind = TINYXML_ELEMENT;
            m_p += 1;
            m_pCurrent = node;
            m_lastChild.push_back(nullptr);
        } else {
            return false;
        }
        *nameEnd = 0;
        return true;
    }

    // name="value" or name='value', taken as written.
    bool ReadAttributes(TINYXML_NODE* node) {
        TINYXML_ATTRIB* last = nullptr;
        for (;;) {
            SkipBlanks();
            if (*m_p == 0 || clibXmlIsNameDelimiter(*m_p)) return true;
            char* name;
            char* nameEnd;
            if (!ReadName(name, nameEnd)) return false;
            SkipBlanks();
            if (*m_p != '=') return false;
            ++m_p;
            SkipBlanks();
            char quote = *m_p;
            if (quote != '"' && quote != '\'') return false;
            char* value = ++m_p;
            while (*m_p != quote) {
                if (*m_p == 0) return false;
                ++m_p;
            }
            *nameEnd = 0;
            *m_p++ = 0;

            auto* attrib = static_cast<TINYXML_ATTRIB*>(
                clibMallocDbg(sizeof(TINYXML_ATTRIB), kSourceName, __LINE__));
            if (!attrib) {
                IXVerifyFailed(kSourceName, __LINE__, "pXmlAttrib!=NULL");
                return false;
            }
            *attrib = TINYXML_ATTRIB{nullptr, name, value, nullptr};
            (last ? last->pNext : node->pFirstAttrib) = attrib;
            last = attrib;
            (m_pLastAttrib ? m_pLastAttrib->pNextInDoc : m_xml.m_pFirstAttrib) = attrib;
            m_pLastAttrib = attrib;
        }
    }

    // "</name>": closes the innermost open element, whose name it must
    // repeat (ASCII case aside).
    bool ReadEndTag() {
        m_p += 2;
        SkipBlanks();
        if (*m_p == 0 || *m_p == '>') return false;
        char* name = m_p;
        while (*m_p != '>') {
            if (*m_p == 0) return false;
            ++m_p;
        }
        char* end = m_p;
        while (end > name && clibXmlIsBlank(end[-1])) --end;
        if (!m_pCurrent) return false;
        if (!EqualNoCase(name, static_cast<std::size_t>(end - name), m_pCurrent->lpszName)) {
            return false;
        }
        m_pCurrent = m_pCurrent->pParent;
        m_lastChild.pop_back();
        ++m_p;
        return true;
    }

    TINYXML_NODE* NewNode(char* name, std::uint32_t nLength, std::int32_t nKind) {
        auto* node =
            static_cast<TINYXML_NODE*>(clibMallocDbg(sizeof(TINYXML_NODE), kSourceName, __LINE__));
        if (!node) {
            IXVerifyFailed(kSourceName, __LINE__, "pXmlNode!=NULL");
            return nullptr;
        }
        *node = TINYXML_NODE{m_pCurrent, nullptr, nullptr, name, nLength, nullptr, nKind, nullptr};
        TINYXML_NODE*& lastChild = m_lastChild.back();
        if (lastChild) {
            lastChild->pNextSibling = node;
        } else if (m_pCurrent) {
            m_pCurrent->pFirstChild = node;
        }
        lastChild = node;
        (m_pLastNode ? m_pLastNode->pNextInDoc : m_xml.m_pFirstNode) = node;
        m_pLastNode = node;
        return node;
    }

    CTinyXML& m_xml;
    char* m_p;
    char* m_pEnd;
    TINYXML_NODE* m_pCurrent = nullptr;
    // The last child of each open element, the top level first.
    std::vector<TINYXML_NODE*> m_lastChild;
    TINYXML_NODE* m_pLastNode = nullptr;
    TINYXML_ATTRIB* m_pLastAttrib = nullptr;
};

CTinyXML::CTinyXML() = default;

CTinyXML::~CTinyXML() { Clear(); }

void CTinyXML::Clear() {
    for (TINYXML_NODE* node = m_pFirstNode; node;) {
        TINYXML_NODE* next = node->pNextInDoc;
        clibFreeDbg(node, kSourceName, __LINE__);
        node = next;
    }
    for (TINYXML_ATTRIB* attrib = m_pFirstAttrib; attrib;) {
        TINYXML_ATTRIB* next = attrib->pNextInDoc;
        clibFreeDbg(attrib, kSourceName, __LINE__);
        attrib = next;
    }
    clibFreeDbg(m_lpszXmls, kSourceName, __LINE__);
    m_lpszXmls = nullptr;
    m_nLength = 0;
    m_pFirstNode = nullptr;
    m_pFirstAttrib = nullptr;
}

bool CTinyXML::LoadFromFile(const char* lpszPath) {
    char* buffer = nullptr;
    int nRead = clibReadWholeFile(lpszPath, [&buffer](std::size_t nSize) {
        buffer = static_cast<char*>(clibMallocDbg(nSize + 1, kSourceName, __LINE__));
        if (buffer) std::memset(buffer, 0, nSize + 1);
        return buffer;
    });
    bool ok = nRead >= 0 && Parse(buffer, nRead);
    clibFreeDbg(buffer, kSourceName, __LINE__);
    return ok;
}

bool CTinyXML::Parse(const char* lpszBuffer, int nLength) {
    if (!lpszBuffer || nLength < 0) return false;
    Clear();
    m_lpszXmls = static_cast<char*>(
        clibMallocDbg(static_cast<std::size_t>(nLength) + 1, kSourceName, __LINE__));
    if (!m_lpszXmls) {
        IXVerifyFailed(kSourceName, __LINE__, "m_lpszXmls!=NULL");
        return false;
    }
    m_lpszXmls[nLength] = 0;
    std::memcpy(m_lpszXmls, lpszBuffer, static_cast<std::size_t>(nLength));
    m_nLength = nLength;
    if (CParser(*this).Run()) return true;
    Clear();
    return false;
}

TINYXML_NODE* CTinyXML::FindPath(const char* lpszPath) const {
    if (!lpszPath) return nullptr;
    std::string path(lpszPath);
    const char* p = path.c_str();
    TINYXML_NODE* found = nullptr;
    bool bAnyStep = false;
    for (;;) {
        while (*p == '/' || *p == '\t' || *p == ' ') ++p;
        if (*p == 0) break;
        const char* step = p;
        while (*p && *p != '/') ++p;
        const char* end = p;
        while (end > step && (end[-1] == '\t' || end[-1] == ' ')) --end;
        std::string name(step, static_cast<std::size_t>(end - step));
        found = FindChild(bAnyStep ? found : nullptr, name.c_str());
        bAnyStep = true;
        if (!found) return nullptr;
    }
    return found;
}

TINYXML_NODE* CTinyXML::FindChild(const TINYXML_NODE* pElement, const char* lpszName) const {
    if (!lpszName) return nullptr;
    for (TINYXML_NODE* node = GetFirstChild(pElement); node; node = node->pNextSibling) {
        if (NameMatches(node, lpszName)) return node;
    }
    return nullptr;
}

const char* CTinyXML::GetPathText(const char* lpszPath) const {
    return GetNodeText(FindPath(lpszPath));
}

const char* CTinyXML::GetNodeText(const TINYXML_NODE* pNode) const {
    if (!pNode || !pNode->pFirstChild || pNode->pFirstChild->nKind != TINYXML_TEXT) return nullptr;
    return pNode->pFirstChild->lpszName;
}

const char* CTinyXML::GetPathAttribute(const char* lpszPath, const char* lpszName) const {
    return GetAttribute(FindPath(lpszPath), lpszName);
}

const char* CTinyXML::GetAttribute(const TINYXML_NODE* pElement, const char* lpszName) const {
    TINYXML_ATTRIB* attrib = FindAttribute(pElement, lpszName);
    return attrib ? attrib->lpszValue : nullptr;
}

TINYXML_ATTRIB* CTinyXML::FindAttribute(const TINYXML_NODE* pElement, const char* lpszName) const {
    if (!pElement || !lpszName) return nullptr;
    std::size_t n = std::strlen(lpszName);
    for (TINYXML_ATTRIB* attrib = pElement->pFirstAttrib; attrib; attrib = attrib->pNext) {
        if (EqualNoCase(lpszName, n, attrib->lpszName)) return attrib;
    }
    return nullptr;
}

TINYXML_NODE* CTinyXML::GetFirstChild(const TINYXML_NODE* pElement) const {
    return pElement ? pElement->pFirstChild : m_pFirstNode;
}

TINYXML_NODE* CTinyXML::GetNextSibling(const TINYXML_NODE* pNode) const {
    return pNode ? pNode->pNextSibling : nullptr;
}

TINYXML_ATTRIB* CTinyXML::GetFirstAttribute(const TINYXML_NODE* pElement) const {
    return pElement ? pElement->pFirstAttrib : nullptr;
}

TINYXML_ATTRIB* CTinyXML::GetNextAttribute(const TINYXML_NODE*,
                                           const TINYXML_ATTRIB* pAttrib) const {
    return pAttrib ? pAttrib->pNext : nullptr;
}
