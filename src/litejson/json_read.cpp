// The lenient JSON reader. It works on the document's private, terminated
// copy of the input and cuts quoted tokens in place by writing zeros into
// it; token texts are unescaped into reusable scratch blocks.
#include <cstring>

#include "litejson/json.h"
#include "litejson/json_pool.h"
#include "vezeveza/check.h"
#include "vezeveza/collection/coll.h"
#include "vezeveza/encoding.h"
#include "vezeveza/textedit.h"

namespace {

// Deeper nesting is refused: the reader, the writer and releasing a tree
// recurse once per level.
constexpr int kMaxDepth = 512;

bool isBlank(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

bool isBareChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.';
}

char closerOf(char opener) { return opener == '{' ? '}' : ']'; }

// A token's text: nLength bytes at pszText, terminated for quoted tokens
// only.
struct CJsonToken {
    bool bPresent = false;
    bool bQuoted = false;
    const char* pszText = "";
    int nLength = 0;
};

bool Reserve(TMemBlock& block, std::size_t nBytes) {
    if (block.m_nMemSize >= nBytes) return true;
    std::size_t grown = block.m_nMemSize * 2 > nBytes ? block.m_nMemSize * 2 : nBytes;
    return block.Grow(static_cast<DWORD>(grown));
}

// Reads the token at the cursor p, which it moves past the token, into the
// block; key mode passes over blanks after the opening quote and trims
// spaces at both ends. A quoted token is cut in place by a zero over its
// closing quote.
bool JsonScanToken(char*& p, bool bKeyMode, TMemBlock& block, CJsonToken& token) {
    token.bPresent = true;
    const char quote = *p;
    if (quote == '"' || quote == '\'') {
        char* start = ++p;
        if (bKeyMode) {
            while (isBlank(*p)) ++p;
            start = p;
        }
        bool escaped = false;
        while (*p != quote) {
            if (!*p) return false;
            if (*p == '\\') {
                escaped = true;
                ++p;
                while (isBlank(*p)) ++p;
                if (!*p) return false;
            }
            ++p;
        }
        char* end = p;
        *p++ = '\0';
        if (bKeyMode && (*start == ' ' || (end > start && end[-1] == ' '))) {
            start = clibTrimSpaces(start);
            end = start + std::strlen(start);
        }
        token.bQuoted = true;
        if (!escaped) {
            token.pszText = start;
            token.nLength = static_cast<int>(end - start);
            return true;
        }
        const std::size_t length = static_cast<std::size_t>(end - start);
        if (!Reserve(block, 3 * length + 1)) return false;
        token.pszText = clibJsonUnescape(start, reinterpret_cast<char*>(block.m_pMem),
                                         static_cast<int>(block.m_nMemSize));
        token.nLength = static_cast<int>(std::strlen(token.pszText));
        return true;
    }
    if (!isBareChar(quote)) return false;
    // A bare word is read where it stands: its text is the nLength bytes at
    // pszText, which no zero ends (the byte after it belongs to the text).
    const char* start = p;
    while (isBareChar(*p)) ++p;
    token.bQuoted = false;
    token.pszText = start;
    token.nLength = static_cast<int>(p - start);
    return true;
}

// The bare word equals the lower-case word ignoring case: setting bit 0x20
// lowers a letter and leaves digits, '-' and '.' as they are.
bool SameWord(const char* pszWord, const char* pszLower) {
    for (; *pszLower; ++pszWord, ++pszLower)
        if ((*pszWord | 0x20) != *pszLower) return false;
    return true;
}

// Bare words: null, true and false in any case; any other word is a number
// (none of the three starts with a digit, a minus or a dot).
int TypeOf(const CJsonToken& token) {
    if (token.bQuoted) return JT_STRING;
    const char c = token.pszText[0];
    if ((c >= '0' && c <= '9') || c == '-' || c == '.') return JT_NUMBER;
    if (token.nLength == 4 && SameWord(token.pszText, "null")) return JT_NULL;
    if ((token.nLength == 4 && SameWord(token.pszText, "true")) ||
        (token.nLength == 5 && SameWord(token.pszText, "false")))
        return JT_BOOLEAN;
    return JT_NUMBER;
}

// A new node of the type with the text as its value, or null (reported)
// when the pool gives none.
JsonVariant* NewNode(int nType, const char* pText, int nLength) {
    JsonVariant* hJsonVariant = JsonPoolNewVariant();
    CLIBVERIFY(hJsonVariant != NULL);
    if (!hJsonVariant) return nullptr;
    JsonVariantInit(hJsonVariant, nullptr, nType, 0);
    if (nLength > 0) hJsonVariant->m_strValue.AssignCopy(nLength, pText);
    return hJsonVariant;
}

// Keys repeat from object to object: the reader keeps the texts of recent
// keys and lets every member with one of them share its buffer.
class CKeyTexts {
public:
    const TClibStr& Get(const char* pText, int nLength) {
        if (nLength <= 0) return m_empty;
        // Every byte counts: keys of one length often share their first and
        // last letters ("code", "name"; "price", "phone").
        unsigned nHash = static_cast<unsigned>(nLength);
        for (int i = 0; i < nLength; ++i)
            nHash = nHash * 31u + static_cast<unsigned char>(pText[i]);
        nHash = (nHash ^ (nHash >> 7)) % kSlots;
        TClibStr& slot = m_slots[nHash];
        if (slot.GetLength() != nLength ||
            std::memcmp(slot.Str(), pText, static_cast<std::size_t>(nLength)) != 0)
            slot = TClibStr(pText, nLength);
        return slot;
    }

    // Gives a new node's key, still empty, the buffer of one of these texts.
    // The buffers are made by this reader and reach no other thread before
    // the tree is handed out, so the new holder is counted with a plain
    // increment instead of the atomic one of a string copy; the layout used
    // is the string's own: one pointer to a text behind its record.
    static void Share(const TClibStr& text, TClibStr& key) {
        static_assert(sizeof(TClibStr) == sizeof(const char*));
        if (text.IsEmpty()) return;
        const char* pText = text.Str();
        ++(reinterpret_cast<TClibStrData*>(const_cast<char*>(pText)) - 1)->nRefs;
        std::memcpy(static_cast<void*>(&key), &pText, sizeof pText);
    }

private:
    static constexpr unsigned kSlots = 61;
    TClibStr m_slots[kSlots];
    TClibStr m_empty;
};

}  // namespace

// The cursor in the text and the scratch blocks of key and value tokens.
struct CJson::CParser {
    explicit CParser(char* pszText) : m_p(pszText) {}

    // The whole text; the root is left in *phRoot also on failure.
    bool ParseDocument(JsonVariant** phRoot) {
        SkipBlanks();
        if (!*m_p) return false;
        if (*m_p == '{' || *m_p == '[') {
            const char opener = *m_p;
            *phRoot =
                JsonVariantCreateChild(nullptr, nullptr, opener == '{' ? JT_OBJECT : JT_ARRAY);
            if (!*phRoot) return false;
            if (!OpenContainer(*phRoot, opener, 1)) return false;
        } else if (!ParseValue(*this, nullptr, 0, phRoot)) {
            return false;
        }
        SkipBlanks();
        return *m_p == '\0';
    }

    void SkipBlanks() {
        while (isBlank(*m_p)) ++m_p;
    }

    // Blanks and an optional comma with the blanks after it; false when a
    // closer or the end follows the comma.
    bool SkipComma() {
        SkipBlanks();
        if (*m_p != ',') return true;
        ++m_p;
        SkipBlanks();
        return *m_p && *m_p != ']' && *m_p != '}';
    }

    // After the opening bracket: the content and the matching closer, with
    // the blanks around them.
    bool OpenContainer(JsonVariant* hContainer, char opener, int nDepth) {
        if (nDepth > kMaxDepth) return false;
        ++m_p;
        SkipBlanks();
        if (!*m_p) return false;
        if (!ParseValue(*this, hContainer, nDepth, nullptr)) return false;
        SkipBlanks();
        if (*m_p != closerOf(opener)) return false;
        ++m_p;
        SkipBlanks();
        return true;
    }

    // A new node added to the container under the key (null: none); the
    // container holds its only reference. Null when the pool gives none or
    // adding fails (reported).
    JsonVariant* Add(JsonVariant* hParent, const TClibStr* pKey, int nType, const char* pText,
                     int nLength) {
        JsonVariant* hNode = NewNode(nType, pText, nLength);
        if (!hNode) return nullptr;
        if (pKey) CKeyTexts::Share(*pKey, hNode->m_strKey);
        if (JsonVariantAdoptChild(hParent, hNode)) return hNode;
        CLIBVERIFY(!"the node could not be added");
        return nullptr;
    }

    // A new object or array added under the key (null: none), read up to
    // its closer.
    bool ReadChild(JsonVariant* hParent, const TClibStr* pKey, char opener, int nDepth) {
        JsonVariant* hChild = Add(hParent, pKey, opener == '{' ? JT_OBJECT : JT_ARRAY, nullptr, 0);
        return hChild && OpenContainer(hChild, opener, nDepth + 1);
    }

    char* m_p;
    TMemBlock m_keyBlock;
    TMemBlock m_valueBlock;
    CKeyTexts m_keys;
};

bool CJson::ParseValue(CParser& parser, JsonVariant* hParent, int nDepth, JsonVariant** phValue) {
    char*& p = parser.m_p;
    if (!hParent) {
        CJsonToken value;
        if (!JsonScanToken(p, false, parser.m_valueBlock, value)) return false;
        *phValue = NewNode(TypeOf(value), value.pszText, value.nLength);
        if (!*phValue) return false;
        if (parser.SkipComma()) return true;
        JsonVariantReleaseAndClear(phValue);
        return false;
    }
    if (JsonVariantGetType(hParent) == JT_ARRAY) return ParseElements(parser, hParent, nDepth);
    for (;;) {
        parser.SkipBlanks();
        if (!*p || *p == ']' || *p == '}') return true;
        CJsonToken key;
        if (*p != ',' && *p != ':' && *p != '[' && *p != '{') {
            if (!JsonScanToken(p, true, parser.m_keyBlock, key)) return false;
            parser.SkipBlanks();
        }
        if (*p == ':') {
            ++p;
            parser.SkipBlanks();
        }
        const TClibStr* pKey =
            key.bPresent ? &parser.m_keys.Get(key.pszText, key.nLength) : nullptr;
        const char c = *p;
        if (!c || c == ',' || c == ']' || c == '}') {
            parser.Add(hParent, pKey, JT_NULL, nullptr, 0);
        } else if (c == '[' || c == '{') {
            if (!parser.ReadChild(hParent, pKey, c, nDepth)) return false;
        } else {
            CJsonToken value;
            if (!JsonScanToken(p, false, parser.m_valueBlock, value)) return false;
            parser.Add(hParent, pKey, TypeOf(value), value.pszText, value.nLength);
        }
        if (!parser.SkipComma()) return false;
    }
}

// The elements of an array, each kept in order whether or not commas
// separate them. A string element is read as a key is (its end spaces go);
// a comma with no element before it gives a null element, and a colon has
// no place in an array.
bool CJson::ParseElements(CParser& parser, JsonVariant* hArray, int nDepth) {
    char*& p = parser.m_p;
    for (;;) {
        parser.SkipBlanks();
        const char c = *p;
        if (!c || c == ']' || c == '}') return true;
        if (c == ':') return false;
        if (c == ',') {
            parser.Add(hArray, nullptr, JT_NULL, nullptr, 0);
        } else if (c == '[' || c == '{') {
            if (!parser.ReadChild(hArray, nullptr, c, nDepth)) return false;
        } else {
            CJsonToken element;
            if (!JsonScanToken(p, true, parser.m_keyBlock, element)) return false;
            parser.SkipBlanks();
            if (*p == ':') return false;
            parser.Add(hArray, nullptr, TypeOf(element), element.pszText, element.nLength);
        }
        if (!parser.SkipComma()) return false;
    }
}

BOOL CJson::Parse(char* pszText) {
    if (m_hRoot || !pszText) return FALSE;
    CParser parser(pszText);
    return parser.ParseDocument(&m_hRoot) ? TRUE : FALSE;
}
