// CTinyXML: a small, read-only XML reader, and the Base64 form of the IX
// field texts.
//
// The reader copies a document and cuts the copy in place into a list of
// node and attribute records; names, texts and values point into that copy
// and live as long as the reader's document. It knows elements, texts,
// attributes in double or single quotes and processing instructions, and
// nothing else: no entities (texts and values stay as written), comments,
// CDATA sections or code pages, and it writes nothing. Names are compared
// without regard to ASCII case. The IX module reads the records' members
// directly, so their layout is part of the interface.
//
// Thread-safety: a reader belongs to one thread. The Base64 functions may be
// called from any thread.
#pragma once

#include <cstdint>

// Node kinds.
#define TINYXML_PI 0       // "<?name ...?>"
#define TINYXML_EMPTY 1    // "<name .../>"
#define TINYXML_ELEMENT 2  // "<name ...>" ... "</name>"
#define TINYXML_TEXT 3     // text inside an element

struct TINYXML_ATTRIB {
    TINYXML_ATTRIB* pNext;  // next attribute of the same element
    char* lpszName;
    char* lpszValue;
    TINYXML_ATTRIB* pNextInDoc;  // next attribute in document order
};

struct TINYXML_NODE {
    TINYXML_NODE* pParent;       // null at top level
    TINYXML_NODE* pNextSibling;  // null for the last node of its parent
    TINYXML_NODE* pFirstChild;
    // An element's name, or a text node's text (blanks around it dropped).
    char* lpszName;
    std::uint32_t nLength;  // of the name or text
    TINYXML_ATTRIB* pFirstAttrib;
    std::int32_t nKind;        // TINYXML_PI ... TINYXML_TEXT
    TINYXML_NODE* pNextInDoc;  // next node in document order
};

class CTinyXML {
public:
    CTinyXML();
    virtual ~CTinyXML();
    CTinyXML(const CTinyXML&) = delete;
    CTinyXML& operator=(const CTinyXML&) = delete;

    // Frees every record and the document; the reader is then empty.
    void Clear();
    // Reads the whole file and parses it. False when the file cannot be
    // opened or read, or does not parse (the reader is then empty).
    bool LoadFromFile(const char* lpszPath);
    // Parses a copy of nLength bytes. A zero byte at top level ends the
    // document; nLength 0 gives an empty, successful document. False for a
    // null buffer, a negative length or a document that does not parse, and
    // the reader is then empty.
    bool Parse(const char* lpszBuffer, int nLength);

    // The node at a slash-separated path of element names, the first among
    // the top-level nodes; blanks, tabs and repeated slashes around the steps
    // are ignored. Null when a step is missing or the path has none.
    TINYXML_NODE* FindPath(const char* lpszPath) const;
    // The first child element (not text) of the element, or of the top
    // level for null, with the name; null when none.
    TINYXML_NODE* FindChild(const TINYXML_NODE* pElement, const char* lpszName) const;
    // The text of the node at the path, or of the node, when its first child
    // is a text node; else null.
    const char* GetPathText(const char* lpszPath) const;
    const char* GetNodeText(const TINYXML_NODE* pNode) const;
    // The value of the element's first attribute with the name; null when
    // none, or for a missing path or null element.
    const char* GetPathAttribute(const char* lpszPath, const char* lpszName) const;
    const char* GetAttribute(const TINYXML_NODE* pElement, const char* lpszName) const;
    TINYXML_ATTRIB* FindAttribute(const TINYXML_NODE* pElement, const char* lpszName) const;

    // Walking: null element means the top level. Null in, null out.
    TINYXML_NODE* GetFirstChild(const TINYXML_NODE* pElement) const;
    TINYXML_NODE* GetNextSibling(const TINYXML_NODE* pNode) const;
    TINYXML_ATTRIB* GetFirstAttribute(const TINYXML_NODE* pElement) const;
    TINYXML_ATTRIB* GetNextAttribute(const TINYXML_NODE* pElement,
                                     const TINYXML_ATTRIB* pAttrib) const;

private:
    class CParser;

    char* m_lpszXmls = nullptr;  // the document copy, terminated
    std::int32_t m_nLength = 0;
    TINYXML_NODE* m_pFirstNode = nullptr;
    TINYXML_ATTRIB* m_pFirstAttrib = nullptr;
};

// The Base64 form of the IX field texts. For inputs of 3k and 3k + 2 bytes
// it is standard Base64. For 3k + 1 bytes the second character of the last
// group differs: the missing byte counts as '=' (0x3D), so "a" encodes as
// "YT==" where standard Base64 gives "YQ==". Peers and stored texts carry
// this form, and the decoder reads both.

// Encodes nLength bytes and terminates the text. Returns its length, or -1
// when the buffer of nSize bytes has no room for it and its terminator (what
// was written before stays).
int Base64Encode(const void* lpData, int nLength, char* lpszBuffer, int nSize);
// Decodes the first nCount characters, in groups of four; positions past the
// count read as '='. Characters are not validated. Returns the byte count,
// or -1 when a group has more than two '=' or does not fit in the buffer.
int Base64Decode(const char* lpszText, int nCount, void* lpBuffer, int nSize);
// The same up to the terminator of the text; a terminator inside a group
// also gives -1.
int Base64DecodeText(const char* lpszText, void* lpBuffer, int nSize);
// Builds the process-wide decoding table. The table is already built when
// the program is loaded; a call writes the same values again and must not
// run while another thread decodes.
void Base64InitDecodeTable();
