// The lenient JSON reader. It works on the document's private, terminated
// copy of the input in one pass: quoted tokens are cut in place by writing
// zeros into it, token texts are unescaped into reusable scratch blocks, and
// each value goes straight into a node of the tree being built. Nodes and
// the blocks of children come from the pool a chain at a time, and every
// member with the same key text shares one buffer of it.
#include <cstring>
#include <new>
#include <vector>

#include "litejson/json.h"
#include "litejson/json_children.h"
#include "litejson/json_pool.h"
#include "vezeveza/check.h"
#include "vezeveza/collection/coll.h"
#include "vezeveza/encoding.h"
#include "vezeveza/textedit.h"

namespace {

// Deeper nesting is refused: the reader, the writer and releasing a tree
// recurse once per level.
constexpr int kMaxDepth = 512;

// Classes of bytes, looked up once per byte on the scanning paths.
enum : unsigned char {
    kJsonBlank = 1,
    kJsonBare = 2,
    // Bytes a quoted token stops at: the end, either quote, a backslash.
    kJsonQuotedStop = 4,
};

struct CJsonByteClasses {
    unsigned char of[256] = {};
    constexpr CJsonByteClasses() {
        for (unsigned char c : {'\t', '\n', '\r', ' '}) of[c] |= kJsonBlank;
        for (int c = 'a'; c <= 'z'; ++c) of[c] |= kJsonBare;
        for (int c = 'A'; c <= 'Z'; ++c) of[c] |= kJsonBare;
        for (int c = '0'; c <= '9'; ++c) of[c] |= kJsonBare;
        of[static_cast<unsigned char>('-')] |= kJsonBare;
        of[static_cast<unsigned char>('.')] |= kJsonBare;
        for (unsigned char c : {'\0', '"', '\'', '\\'}) of[c] |= kJsonQuotedStop;
    }
};

constexpr CJsonByteClasses kJsonBytes;

bool isBlank(char c) { return kJsonBytes.of[static_cast<unsigned char>(c)] & kJsonBlank; }
bool isBareChar(char c) { return kJsonBytes.of[static_cast<unsigned char>(c)] & kJsonBare; }

char closerOf(char opener) { return opener == '{' ? '}' : ']'; }

// A token's text: nLength bytes at pszText, terminated for quoted tokens
// only.
struct CJsonToken {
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
// closing quote; a backslash escapes the next byte that is no blank.
inline bool JsonScanToken(char*& p, bool bKeyMode, TMemBlock& block, CJsonToken& token) {
    const char quote = *p;
    if (quote == '"' || quote == '\'') {
        char* start = ++p;
        if (bKeyMode) {
            while (isBlank(*p)) ++p;
            start = p;
        }
        bool escaped = false;
        for (;;) {
            while (!(kJsonBytes.of[static_cast<unsigned char>(*p)] & kJsonQuotedStop)) ++p;
            const char c = *p;
            if (c == quote) break;
            if (!c) return false;
            if (c == '\\') {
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

bool SameBytes(const char* a, const char* b, int n) {
    for (int i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// The texts of the keys of one reading, each kept once: every member with a
// key gets the buffer of its text, so equal keys of one tree share one
// buffer, and within the tree two keys are equal exactly when their texts
// are the same pointer. Objects of one array mostly repeat their keys in the
// same order: the key at a member's position in the object read before is
// tried first, before the table is searched.
class CJsonKeyTexts {
public:
    CJsonKeyTexts() : m_slots(kFirstSlots) {}

    const TClibStr& Get(const char* pText, int nLength, int nPosition) {
        if (nLength <= 0) return m_empty;
        if (nPosition < kHints) {
            const Hint& hint = m_hints[nPosition];
            if (hint.pKey && hint.nLength == nLength && SameBytes(hint.pText, pText, nLength))
                return *hint.pKey;
        }
        const TClibStr& text = Find(pText, nLength);
        if (nPosition < kHints) SetHint(m_hints[nPosition], text);
        return text;
    }

    // The key at the position when the quoted token at the cursor is
    // written exactly as that key's text, which needs no unescaping and no
    // trimming: the cursor then moves past the token, which is cut in place.
    // Null, the cursor unmoved, for any other token.
    const TClibStr* MatchQuoted(char*& p, int nPosition) {
        if (nPosition >= kHints) return nullptr;
        const Hint& hint = m_hints[nPosition];
        const char quote = *p;
        if (!hint.bPlain || (quote != '"' && quote != '\'')) return nullptr;
        char* pText = p + 1;
        // The key has no zero byte: the end of the text stops the loop.
        for (int i = 0; i < hint.nLength; ++i)
            if (pText[i] != hint.pText[i]) return nullptr;
        if (pText[hint.nLength] != quote) return nullptr;
        pText[hint.nLength] = '\0';
        p = pText + hint.nLength + 1;
        return hint.pKey;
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
    static constexpr int kHints = 32;
    static constexpr std::size_t kFirstSlots = 16;

    // A key tried first at one position of an object, its text and length
    // at hand. Plain: a quoted token holding exactly the key's bytes reads
    // as the key (no quote, backslash, zero or leading blank in it, no
    // space at its end).
    struct Hint {
        const TClibStr* pKey = nullptr;
        const char* pText = nullptr;
        int nLength = 0;
        bool bPlain = false;
    };

    static void SetHint(Hint& hint, const TClibStr& key) {
        hint.pKey = &key;
        hint.pText = key.Str();
        hint.nLength = key.GetLength();
        hint.bPlain = !isBlank(hint.pText[0]) && hint.pText[hint.nLength - 1] != ' ';
        for (int i = 0; i < hint.nLength && hint.bPlain; ++i)
            if (kJsonBytes.of[static_cast<unsigned char>(hint.pText[i])] & kJsonQuotedStop)
                hint.bPlain = false;
    }

    struct Slot {
        TClibStr text;
        unsigned nHash = 0;
    };

    static unsigned HashOf(const char* pText, int nLength) {
        unsigned nHash = 2166136261u;
        for (int i = 0; i < nLength; ++i)
            nHash = (nHash ^ static_cast<unsigned char>(pText[i])) * 16777619u;
        return nHash;
    }

    const TClibStr& Find(const char* pText, int nLength) {
        const unsigned nHash = HashOf(pText, nLength);
        std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = nHash & mask;; i = (i + 1) & mask) {
            Slot& slot = m_slots[i];
            if (slot.text.IsEmpty()) {
                if (2 * (m_nUsed + 1) > m_slots.size()) {
                    Grow();
                    return Find(pText, nLength);
                }
                slot.text = TClibStr(pText, nLength);
                slot.nHash = nHash;
                ++m_nUsed;
                return slot.text;
            }
            if (slot.nHash == nHash && slot.text.GetLength() == nLength &&
                SameBytes(slot.text.Str(), pText, nLength))
                return slot.text;
        }
    }

    // Twice the slots; the hints point into the old ones and are dropped.
    void Grow() {
        std::vector<Slot> old(m_slots.size() * 2);
        old.swap(m_slots);  // old now holds the slots to move
        const std::size_t mask = m_slots.size() - 1;
        for (Slot& slot : old) {
            if (slot.text.IsEmpty()) continue;
            std::size_t i = slot.nHash & mask;
            while (!m_slots[i].text.IsEmpty()) i = (i + 1) & mask;
            m_slots[i].text = slot.text;
            m_slots[i].nHash = slot.nHash;
        }
        for (Hint& hint : m_hints) hint = Hint();
    }

    std::vector<Slot> m_slots;
    std::size_t m_nUsed = 0;
    Hint m_hints[kHints];
    TClibStr m_empty;
};

// Short value texts repeat (true and false, flags, one-letter codes): a
// value equal to one of the recent short ones shares its buffer. The cache
// holds no references: it points at buffers of nodes of the tree being
// read, so it is cleared whenever the reader releases one of its nodes.
class CJsonValueTexts {
public:
    void AssignTo(TClibStr& value, const char* pText, int nLength, TClibStrSupply& texts) {
        if (nLength <= 0) return;
        if (nLength > kMaxLength) {
            texts.AssignTo(value, pText, nLength);
            return;
        }
        unsigned nHash = static_cast<unsigned>(nLength);
        for (int i = 0; i < nLength; ++i)
            nHash = nHash * 31u + static_cast<unsigned char>(pText[i]);
        const char*& pSlot = m_slots[(nHash ^ (nHash >> 6)) % kSlots];
        if (pSlot && (reinterpret_cast<const TClibStrData*>(pSlot) - 1)->nDataLength == nLength &&
            SameBytes(pSlot, pText, nLength)) {
            // The buffer is this reader's and has reached no other thread.
            static_assert(sizeof(TClibStr) == sizeof(const char*));
            ++(reinterpret_cast<TClibStrData*>(const_cast<char*>(pSlot)) - 1)->nRefs;
            std::memcpy(static_cast<void*>(&value), &pSlot, sizeof pSlot);
            return;
        }
        texts.AssignTo(value, pText, nLength);
        pSlot = value.Str();
    }

    void Clear() {
        for (const char*& pSlot : m_slots) pSlot = nullptr;
    }

private:
    static constexpr int kMaxLength = 8;
    static constexpr unsigned kSlots = 64;
    const char* m_slots[kSlots] = {};
};

// Objects of this many members and more find a repeated key through their
// index; smaller ones compare the key texts' pointers.
constexpr int kJsonScanMembers = 16;

}  // namespace

// The cursor in the text, the scratch blocks of key and value tokens, the
// key texts and the supply of pool blocks.
struct CJson::CParser {
    explicit CParser(char* pszText) : m_p(pszText) {}

    // The whole text; the root is left in *phRoot also on failure.
    bool ParseDocument(JsonVariant** phRoot) {
        SkipBlanks();
        if (!*m_p) return false;
        if (*m_p == '{' || *m_p == '[') {
            const char opener = *m_p;
            *phRoot = NewNode(opener == '{' ? JT_OBJECT : JT_ARRAY, nullptr, 0);
            if (!*phRoot || !(*phRoot)->m_pContainer) return false;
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

    // A new node of the type with the text as its value, and its container
    // for objects and arrays; null (reported) when the pool gives none.
    JsonVariant* NewNode(int nType, const char* pText, int nLength) {
        void* pBlock = m_supply.Take(EJsonBlocks::Variants);
        JsonVariant* hJsonVariant = pBlock ? ::new (pBlock) JsonVariant() : nullptr;
        CLIBVERIFY(hJsonVariant != NULL);
        if (!hJsonVariant) return nullptr;
        hJsonVariant->m_byType = static_cast<BYTE>(nType);
        if (nType == JT_OBJECT || nType == JT_ARRAY)
            hJsonVariant->m_pContainer = CJsonChildren::Create(nType == JT_OBJECT, m_supply);
        else m_texts.AssignTo(hJsonVariant->m_strValue, pText, nLength);
        return hJsonVariant;
    }

    // Links a new node into the container, which takes over its only
    // reference; in an object it replaces the member with the same key in
    // its place. False (reported, the node released) when the children
    // cannot grow.
    bool Link(JsonVariant* hParent, JsonVariant* hNode) {
        auto* children = static_cast<CJsonChildren*>(hParent->m_pContainer);
        const int nCount = children->Count();
        if (children->IsObject()) {
            int nFound = -1;
            if (nCount < kJsonScanMembers) {
                const char* pszKey = hNode->m_strKey.Str();
                JsonVariant* const* items = children->Items();
                for (int i = 0; i < nCount; ++i)
                    if (items[i]->m_strKey.Str() == pszKey) {
                        nFound = i;
                        break;
                    }
            } else {
                nFound = children->Find(hNode->m_strKey.Str());
            }
            if (nFound >= 0) {
                JsonVariant* hOld = children->At(nFound);
                children->Replace(nFound, hNode);
                m_values.Clear();
                JsonVariantRelease(hOld);
                return true;
            }
        }
        if (!CJsonChildren::Reserve(&children, nCount + 1)) {
            CLIBVERIFY(!"the node could not be added");
            JsonVariantRelease(hNode);
            return false;
        }
        hParent->m_pContainer = children;
        children->Append(hNode);
        return true;
    }

    // A new node added to the container under the key (null: none); the
    // container holds its only reference. Null when the pool gives none or
    // adding fails (reported).
    JsonVariant* Add(JsonVariant* hParent, const TClibStr* pKey, int nType, const char* pText,
                     int nLength) {
        JsonVariant* hNode = NewNode(nType, pText, nLength);
        if (!hNode) return nullptr;
        if (pKey) CJsonKeyTexts::Share(*pKey, hNode->m_strKey);
        return Link(hParent, hNode) ? hNode : nullptr;
    }

    // A new object or array added under the key (null: none), read up to
    // its closer.
    bool ReadChild(JsonVariant* hParent, const TClibStr* pKey, char opener, int nDepth) {
        JsonVariant* hChild = Add(hParent, pKey, opener == '{' ? JT_OBJECT : JT_ARRAY, nullptr, 0);
        return hChild && hChild->m_pContainer && OpenContainer(hChild, opener, nDepth + 1);
    }

    char* m_p;
    TMemBlock m_keyBlock;
    TMemBlock m_valueBlock;
    CJsonKeyTexts m_keys;
    CJsonPoolSupply m_supply;
    TClibStrSupply m_texts;
    CJsonValueTexts m_values;
};

bool CJson::ParseValue(CParser& parser, JsonVariant* hParent, int nDepth, JsonVariant** phValue) {
    char*& p = parser.m_p;
    if (!hParent) {
        CJsonToken value;
        if (!JsonScanToken(p, false, parser.m_valueBlock, value)) return false;
        *phValue = parser.NewNode(TypeOf(value), value.pszText, value.nLength);
        if (!*phValue) return false;
        if (parser.SkipComma()) return true;
        JsonVariantReleaseAndClear(phValue);
        return false;
    }
    if (JsonVariantGetType(hParent) == JT_ARRAY) return ParseElements(parser, hParent, nDepth);
    for (int nMember = 0;; ++nMember) {
        parser.SkipBlanks();
        if (!*p || *p == ']' || *p == '}') return true;
        const TClibStr* pKey = nullptr;
        if (*p != ',' && *p != ':' && *p != '[' && *p != '{') {
            pKey = parser.m_keys.MatchQuoted(p, nMember);
            if (!pKey) {
                CJsonToken key;
                if (!JsonScanToken(p, true, parser.m_keyBlock, key)) return false;
                pKey = &parser.m_keys.Get(key.pszText, key.nLength, nMember);
            }
            parser.SkipBlanks();
        }
        if (*p == ':') {
            ++p;
            parser.SkipBlanks();
        }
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
