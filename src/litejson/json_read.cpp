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

}  // namespace

class CJson::CParser {
public:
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
        } else {
            *phRoot = ParseSingleValue();
            if (!*phRoot) return false;
        }
        SkipBlanks();
        return *m_p == '\0';
    }

private:
    struct CToken {
        bool bPresent = false;
        bool bQuoted = false;
        const char* pszText = "";
    };

    void SkipBlanks() {
        while (isBlank(*m_p)) ++m_p;
    }

    // After the opening bracket: the content and the matching closer, with
    // the blanks around them.
    bool OpenContainer(JsonVariant* hContainer, char opener, int nDepth) {
        if (nDepth > kMaxDepth) return false;
        ++m_p;
        SkipBlanks();
        if (!*m_p) return false;
        if (!ParseMembers(hContainer, nDepth)) return false;
        SkipBlanks();
        if (*m_p != closerOf(opener)) return false;
        ++m_p;
        SkipBlanks();
        return true;
    }

    // Reads a token at the cursor into the block; key mode passes over
    // blanks after the opening quote and trims spaces at both ends.
    bool ScanToken(bool bKeyMode, TMemBlock& block, CToken& token) {
        token.bPresent = true;
        const char quote = *m_p;
        if (quote == '"' || quote == '\'') {
            char* start = ++m_p;
            if (bKeyMode) {
                while (isBlank(*m_p)) ++m_p;
                start = m_p;
            }
            bool escaped = false;
            while (*m_p != quote) {
                if (!*m_p) return false;
                if (*m_p == '\\') {
                    escaped = true;
                    ++m_p;
                    while (isBlank(*m_p)) ++m_p;
                    if (!*m_p) return false;
                }
                ++m_p;
            }
            *m_p++ = '\0';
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
        const char* start = m_p;
        while (isBareChar(*m_p)) ++m_p;
        const std::size_t length = static_cast<std::size_t>(m_p - start);
        if (!Reserve(block, length + 1)) return false;
        char* text = reinterpret_cast<char*>(block.m_pMem);
        std::memcpy(text, start, length);
        text[length] = '\0';
        token.bQuoted = false;
        token.pszText = text;
        return true;
    }

    static bool Reserve(TMemBlock& block, std::size_t nBytes) {
        if (block.m_nMemSize >= nBytes) return true;
        std::size_t grown = block.m_nMemSize * 2 > nBytes ? block.m_nMemSize * 2 : nBytes;
        return block.Grow(static_cast<DWORD>(grown));
    }

    static int TypeOf(const CToken& token) {
        if (token.bQuoted) return JT_STRING;
        if (strcasecmp(token.pszText, "null") == 0) return JT_NULL;
        if (strcasecmp(token.pszText, "true") == 0 || strcasecmp(token.pszText, "false") == 0)
            return JT_BOOLEAN;
        return JT_NUMBER;
    }

    // A node typed from the token, keyed and added to the parent; a node
    // the pool cannot give is reported and the value dropped.
    static void AddValue(JsonVariant* hParent, const char* pszKey, const CToken& value) {
        JsonVariant* hJsonVariant = JsonVariantCreateChild(hParent, pszKey, TypeOf(value));
        CLIBVERIFY(hJsonVariant != NULL);
        if (!hJsonVariant) return;
        hJsonVariant->m_strValue = value.pszText;
        JsonVariantRelease(hJsonVariant);
    }

    // Members or elements up to the closer (or the end of the text).
    bool ParseMembers(JsonVariant* hParent, int nDepth) {
        const bool bArray = JsonVariantGetType(hParent) == JT_ARRAY;
        for (;;) {
            SkipBlanks();
            if (!*m_p || *m_p == ']' || *m_p == '}') return true;
            CToken key;
            if (*m_p != ',' && *m_p != ':' && *m_p != '[' && *m_p != '{') {
                if (!ScanToken(true, m_keyBlock, key)) return false;
                SkipBlanks();
            }
            if (*m_p == ':') {
                ++m_p;
                SkipBlanks();
            }
            const char* pszKey = key.bPresent ? key.pszText : "";
            const char c = *m_p;
            if (!c || c == ',' || c == ']' || c == '}') {
                if (bArray && key.bPresent) {
                    AddValue(hParent, "", key);
                } else {
                    JsonVariant* hNull =
                        JsonVariantCreateChild(hParent, bArray ? "" : pszKey, JT_NULL);
                    CLIBVERIFY(hNull != NULL);
                    JsonVariantRelease(hNull);
                }
            } else if (c == '[' || c == '{') {
                JsonVariant* hChild =
                    JsonVariantCreateChild(hParent, pszKey, c == '{' ? JT_OBJECT : JT_ARRAY);
                if (!hChild) return false;
                bool ok = OpenContainer(hChild, c, nDepth + 1);
                JsonVariantRelease(hChild);
                if (!ok) return false;
            } else {
                CToken value;
                if (!ScanToken(false, m_valueBlock, value)) return false;
                AddValue(hParent, pszKey, value);
            }
            if (!SkipComma()) return false;
        }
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

    // A root that is no container: one value and an optional comma.
    JsonVariant* ParseSingleValue() {
        CToken value;
        if (!ScanToken(false, m_valueBlock, value)) return nullptr;
        JsonVariant* hJsonVariant = JsonVariantCreateChild(nullptr, nullptr, TypeOf(value));
        CLIBVERIFY(hJsonVariant != NULL);
        if (!hJsonVariant) return nullptr;
        hJsonVariant->m_strValue = value.pszText;
        if (!SkipComma()) JsonVariantReleaseAndClear(&hJsonVariant);
        return hJsonVariant;
    }

    char* m_p;
    TMemBlock m_keyBlock;
    TMemBlock m_valueBlock;
};

BOOL CJson::Parse(char* pszText) {
    if (m_hRoot || !pszText) return FALSE;
    CParser parser(pszText);
    return parser.ParseDocument(&m_hRoot) ? TRUE : FALSE;
}
