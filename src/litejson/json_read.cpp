// The lenient JSON reader. It works on the document's private, terminated
// copy of the input and cuts quoted tokens in place by writing zeros into
// it; token texts are unescaped into reusable scratch blocks.
#include <strings.h>

#include <cstring>

#include "litejson/json.h"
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

struct CJsonToken {
    bool bPresent = false;
    bool bQuoted = false;
    const char* pszText = "";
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
        *p++ = '\0';
        if (bKeyMode) start = clibTrimSpaces(start);
        token.bQuoted = true;
        if (!escaped) {
            token.pszText = start;
            return true;
        }
        const std::size_t length = std::strlen(start);
        if (!Reserve(block, 3 * length + 1)) return false;
        token.pszText = clibJsonUnescape(start, reinterpret_cast<char*>(block.m_pMem),
                                         static_cast<int>(block.m_nMemSize));
        return true;
    }
    if (!isBareChar(quote)) return false;
    const char* start = p;
    while (isBareChar(*p)) ++p;
    const std::size_t length = static_cast<std::size_t>(p - start);
    if (!Reserve(block, length + 1)) return false;
    char* text = reinterpret_cast<char*>(block.m_pMem);
    std::memcpy(text, start, length);
    text[length] = '\0';
    token.bQuoted = false;
    token.pszText = text;
    return true;
}

int TypeOf(const CJsonToken& token) {
    if (token.bQuoted) return JT_STRING;
    if (strcasecmp(token.pszText, "null") == 0) return JT_NULL;
    if (strcasecmp(token.pszText, "true") == 0 || strcasecmp(token.pszText, "false") == 0)
        return JT_BOOLEAN;
    return JT_NUMBER;
}

// A node typed from the token and keyed, added to the parent (when given)
// and handed back with a reference; a node the pool cannot give is reported.
JsonVariant* NewValue(JsonVariant* hParent, const char* pszKey, const CJsonToken& value) {
    JsonVariant* hJsonVariant = JsonVariantCreateChild(hParent, pszKey, TypeOf(value));
    CLIBVERIFY(hJsonVariant != NULL);
    if (hJsonVariant) hJsonVariant->m_strValue = value.pszText;
    return hJsonVariant;
}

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

    // A new object or array under the parent, keyed, read up to its closer.
    bool ReadChild(JsonVariant* hParent, const char* pszKey, char opener, int nDepth) {
        JsonVariant* hChild =
            JsonVariantCreateChild(hParent, pszKey, opener == '{' ? JT_OBJECT : JT_ARRAY);
        if (!hChild) return false;
        bool ok = OpenContainer(hChild, opener, nDepth + 1);
        JsonVariantRelease(hChild);
        return ok;
    }

    char* m_p;
    TMemBlock m_keyBlock;
    TMemBlock m_valueBlock;
};

bool CJson::ParseValue(CParser& parser, JsonVariant* hParent, int nDepth, JsonVariant** phValue) {
    char*& p = parser.m_p;
    if (!hParent) {
        CJsonToken value;
        if (!JsonScanToken(p, false, parser.m_valueBlock, value)) return false;
        *phValue = NewValue(nullptr, nullptr, value);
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
        const char* pszKey = key.bPresent ? key.pszText : "";
        const char c = *p;
        if (!c || c == ',' || c == ']' || c == '}') {
            JsonVariant* hMember = JsonVariantCreateChild(hParent, pszKey, JT_NULL);
            CLIBVERIFY(hMember != NULL);
            JsonVariantRelease(hMember);
        } else if (c == '[' || c == '{') {
            if (!parser.ReadChild(hParent, pszKey, c, nDepth)) return false;
        } else {
            CJsonToken value;
            if (!JsonScanToken(p, false, parser.m_valueBlock, value)) return false;
            JsonVariantRelease(NewValue(hParent, pszKey, value));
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
            JsonVariant* hNull = JsonVariantCreateChild(hArray, "", JT_NULL);
            CLIBVERIFY(hNull != NULL);
            JsonVariantRelease(hNull);
        } else if (c == '[' || c == '{') {
            if (!parser.ReadChild(hArray, "", c, nDepth)) return false;
        } else {
            CJsonToken element;
            if (!JsonScanToken(p, true, parser.m_keyBlock, element)) return false;
            parser.SkipBlanks();
            if (*p == ':') return false;
            JsonVariantRelease(NewValue(hArray, "", element));
        }
        if (!parser.SkipComma()) return false;
    }
}

BOOL CJson::Parse(char* pszText) {
    if (m_hRoot || !pszText) return FALSE;
    CParser parser(pszText);
    return parser.ParseDocument(&m_hRoot) ? TRUE : FALSE;
}
