// The node and attribute records of the XML store, and the blanks, name ends and name
// comparison every part of the XML library uses. Only the litexml sources include this;
// callers elsewhere hold HXMLNODE and HXMLATTRIB handles and go through the store's
// operations.
#pragma once

#include "litexml/xmlcore.h"

struct XMLNODE {
    XMLNODE* pParent;  // null for a top-level node
    XMLNODE* pNext;    // next sibling
    XMLNODE* pFirstChild;
    char* pszName;          // name, or the content of a text, comment or CDATA node
    BYTE bNameInCell;       // 1: the name lives in a 16-byte cell
    XMLATTRIB* pFirstAttr;  // attributes in document order
    int nType;
    XMLNODE* pLastChild;  // end of the child list, so appends take no walk
};

struct XMLATTRIB {
    XMLATTRIB* pNext;
    char* pszName;
    BYTE bNameInCell;
    char* pszValue;
    BYTE bValueInCell;
};

// Texts shorter than this go into a cell of the small-text heap.
inline constexpr int XML_SMALL_TEXT = 16;

inline bool clibXmlIsBlank(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; }

// Bytes that end a name in a tag (besides the end of the text), for both
// readers of the library.
inline bool clibXmlIsNameDelimiter(char ch) {
    switch (ch) {
        case ' ':
        case '\t':
        case '\r':
        case '\n':
        case '<':
        case '>':
        case '/':
        case '?':
        case '=':
        case '"': return true;
        default: return false;
    }
}

// Name equality without regard to ASCII case; a byte of 0xA0 or more starts a
// two-byte GBK character whose bytes are compared exactly. A null name counts
// as "".
bool clibXmlNameEqual(const char* pszA, const char* pszB);
// The same for the nLength bytes at pchB (which need no terminator).
bool clibXmlNameEqualN(const char* pszA, const char* pchB, int nLength);

// Element-like: not a comment and not a CDATA section.
inline bool clibXmlIsElementLike(const XMLNODE* pNode) {
    return pNode->nType != XML_NODE_COMMENT && pNode->nType != XML_NODE_CDATA;
}
// A node that can be the root element.
inline bool clibXmlIsRootCandidate(const XMLNODE* pNode) {
    return pNode->nType != XML_NODE_PI && clibXmlIsElementLike(pNode);
}
