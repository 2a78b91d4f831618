// The lenient JSON reader. It works on the document's private, terminated
// copy of the input in one pass: quoted tokens are cut in place by writing
// zeros into it, token texts are unescaped into reusable scratch blocks, and
// each value goes straight into a node of the tree being built. Nodes and
// the blocks of children come from the pool a chain at a time, and every
// member with the same key text shares one buffer of it.
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "litejson/json.h"
#include "litejson/json_children.h"
#include "litejson/json_number.h"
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
    // A bare word that is a plain decimal (json_number.h), of the value.
    bool bNumber = false;
    double dNumber = 0;
    const char* pszText = "";
    int nLength = 0;
};

bool Reserve(TMemBlock& block, std::size_t nBytes) {
    if (block.m_nMemSize >= nBytes) return true;
    std::size_t grown = block.m_nMemSize * 2 > nBytes ? block.m_nMemSize * 2 : nBytes;
    return block.Grow(static_cast<DWORD>(grown));
}

// Finds the first byte of a quoted token's body that stops the scan: the
// token's quote, a backslash or the end. Eight bytes are tested at a time
// while they lie before pSafeEnd, the end of the bytes the reader may read
// (the text's start when only its terminator is known); the last ones one at
// a time. Each test marks the bytes equal to one of the three: subtracting
// one from each byte borrows out of a byte only where it was zero, and the
// lowest mark is exact (false marks lie only above a true one).
class CJsonQuotedScan {
public:
    static char* Find(char* p, char quote, const char* pSafeEnd) {
        if constexpr (std::endian::native == std::endian::little) {
            const std::uint64_t nQuotes = quote == '"' ? kOnes * '"' : kOnes * '\'';
            const std::uint64_t nBackslashes = kOnes * '\\';
            while (pSafeEnd - p >= 8) {
                std::uint64_t nWord;
                std::memcpy(&nWord, p, sizeof nWord);
                const std::uint64_t nMarks =
                    ZeroBytes(nWord) | ZeroBytes(nWord ^ nQuotes) | ZeroBytes(nWord ^ nBackslashes);
                if (nMarks) return p + std::countr_zero(nMarks) / 8;
                p += 8;
            }
        }
        while (*p && *p != quote && *p != '\\') ++p;
        return p;
    }

private:
    static constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    static constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    static std::uint64_t ZeroBytes(std::uint64_t nWord) {
        return (nWord - kOnes) & ~nWord & kHighs;
    }
};

// Reads the token at p into the block and returns the cursor past it, null
// when it is no token; key mode passes over blanks after the opening quote
// and trims spaces at both ends. A quoted token is cut in place by a zero
// over its closing quote; a backslash escapes the next byte that is no
// blank. The other quote is a byte of the text like any other.
inline char* JsonScanToken(char* p, bool bKeyMode, bool bNumbers, const char* pSafeEnd,
                           TMemBlock& block, CJsonToken& token) {
    const char quote = *p;
    if (quote == '"' || quote == '\'') {
        char* start = ++p;
        if (bKeyMode) {
            while (isBlank(*p)) ++p;
            start = p;
        }
        bool escaped = false;
        for (;;) {
            p = CJsonQuotedScan::Find(p, quote, pSafeEnd);
            const char c = *p;
            if (c == quote) break;
            if (!c) return nullptr;
            escaped = true;
            ++p;
            while (isBlank(*p)) ++p;
            if (!*p) return nullptr;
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
            return p;
        }
        const std::size_t length = static_cast<std::size_t>(end - start);
        if (!Reserve(block, 3 * length + 1)) return nullptr;
        token.pszText = clibJsonUnescape(start, reinterpret_cast<char*>(block.m_pMem),
                                         static_cast<int>(block.m_nMemSize));
        token.nLength = static_cast<int>(std::strlen(token.pszText));
        return p;
    }
    if (!isBareChar(quote)) return nullptr;
    // A bare word is read where it stands: its text is the nLength bytes at
    // pszText, which no zero ends (the byte after it belongs to the text).
    // A plain decimal is worked out on the way.
    char* start = p;
    token.bNumber = false;
    if (bNumbers && ((quote >= '0' && quote <= '9') || quote == '-' || quote == '.')) {
        const char* pEnd = JsonScanPlainNumber(p, &token.dNumber);
        if (pEnd && !isBareChar(*pEnd)) {
            token.bNumber = true;
            p = start + (pEnd - start);
        }
    }
    while (isBareChar(*p)) ++p;
    token.bQuoted = false;
    token.pszText = start;
    token.nLength = static_cast<int>(p - start);
    return p;
}

// The first four bytes of the bare word equal the lower-case word ignoring
// case: setting bit 0x20 lowers a letter and leaves digits, '-' and '.' as
// they are. Compared as one word read from memory, as the word's own bytes.
bool SameFour(const char* pszWord, const char (&lower)[5]) {
    std::uint32_t nWord;
    std::uint32_t nLower;
    std::memcpy(&nWord, pszWord, sizeof nWord);
    std::memcpy(&nLower, lower, sizeof nLower);
    return (nWord | 0x20202020u) == nLower;
}

// Bare words: null, true and false in any case; any other word is a number
// (none of the three starts with a digit, a minus or a dot).
inline int TypeOf(const CJsonToken& token) {
    if (token.bQuoted) return JT_STRING;
    const char c = token.pszText[0];
    if ((c >= '0' && c <= '9') || c == '-' || c == '.') return JT_NUMBER;
    if (token.nLength == 4) {
        if (SameFour(token.pszText, "null")) return JT_NULL;
        if (SameFour(token.pszText, "true")) return JT_BOOLEAN;
    }
    if (token.nLength == 5 && SameFour(token.pszText, "fals") && (token.pszText[4] | 0x20) == 'e')
        return JT_BOOLEAN;
    return JT_NUMBER;
}

bool SameBytes(const char* a, const char* b, int n) {
    for (int i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// A key of one reading and where it was last linked: the object (by the
// number the reader gave it when it was opened) and the member's position.
// The text is the buffer of a string (a TClibStr's text pointer) whose
// reference the table holds; null for the key written nowhere or empty.
struct CJsonKey {
    const char* pText = nullptr;
    unsigned nHash = 0;
    int nLength = 0;
    unsigned nObject = 0;
    int nIndex = 0;
};

// The keys of one reading, each kept once: every member with a key gets the
// buffer of its text, so equal keys of one tree share one buffer, and within
// the tree two keys are equal exactly when their texts are the same pointer.
// Objects of one array mostly repeat their keys in the same order: the key
// at a member's position in the object read before is tried first, before
// the table is searched. A slot holds the hash and length of its key, so
// that a search reads a key's text only where both match.
class CJsonKeyTexts {
public:
    CJsonKeyTexts() = default;
    CJsonKeyTexts(const CJsonKeyTexts&) = delete;
    CJsonKeyTexts& operator=(const CJsonKeyTexts&) = delete;
    // The table's references go; buffers no member took are freed. The
    // members' references are the tree's, which no other thread has seen
    // yet: the counts change with plain steps.
    ~CJsonKeyTexts() {
        for (std::size_t i = 0; i < m_nSlots; ++i) {
            if (const char* pText = m_pSlots[i].pText) Drop(pText);
        }
    }

    // The key written nowhere (a member without a key) or written empty.
    CJsonKey& Empty() { return m_empty; }

    // A new key's text comes from the supply; null when it cannot be made.
    CJsonKey* Get(const char* pText, int nLength, int nPosition, TClibStrSupply& texts) {
        if (nLength <= 0) return &m_empty;
        if (nPosition < kHints) {
            const Hint& hint = m_hints[nPosition];
            if (hint.pKey && hint.nLength == nLength && SameBytes(hint.pText, pText, nLength))
                return hint.pKey;
        }
        CJsonKey* pKey = Find(pText, nLength, texts);
        if (pKey && nPosition < kHints) SetHint(m_hints[nPosition], *pKey);
        return pKey;
    }

    // The key at the position when the quoted token at the cursor is
    // written exactly as that key's text, which needs no unescaping and no
    // trimming: the cursor then moves past the token, which is cut in place.
    // Null, the cursor unmoved, for any other token. The first bytes are
    // compared as one word when the text may be read that far.
    CJsonKey* MatchQuoted(char*& p, int nPosition, const char* pSafeEnd) {
        if (nPosition >= kHints) return nullptr;
        const Hint& hint = m_hints[nPosition];
        const char quote = *p;
        if (!hint.bPlain || (quote != '"' && quote != '\'')) return nullptr;
        char* pText = p + 1;
        int nSame = 0;
        if (pSafeEnd - pText >= 8) {
            std::uint64_t nWord;
            std::memcpy(&nWord, pText, sizeof nWord);
            if ((nWord & hint.nHeadMask) != hint.nHead) return nullptr;
            nSame = hint.nLength < 8 ? hint.nLength : 8;
        }
        // The key has no zero byte: the end of the text stops the loop.
        for (int i = nSame; i < hint.nLength; ++i)
            if (pText[i] != hint.pText[i]) return nullptr;
        if (pText[hint.nLength] != quote) return nullptr;
        pText[hint.nLength] = '\0';
        p = pText + hint.nLength + 1;
        return hint.pKey;
    }

    // Gives a new node's key, still empty, the buffer of the key's text.
    // The buffers are made by this reader and reach no other thread before
    // the tree is handed out, so the new holder is counted with a plain
    // increment instead of the atomic one of a string copy; the layout used
    // is the string's own: one pointer to a text behind its record.
    static void Share(const CJsonKey& key, TClibStr& strKey) {
        static_assert(sizeof(TClibStr) == sizeof(const char*));
        if (!key.pText) return;
        ++RecordOf(key.pText)->nRefs;
        std::memcpy(static_cast<void*>(&strKey), &key.pText, sizeof key.pText);
    }

private:
    static constexpr int kHints = 32;
    static constexpr std::size_t kFirstSlots = 16;

    static TClibStrData* RecordOf(const char* pText) {
        return reinterpret_cast<TClibStrData*>(const_cast<char*>(pText)) - 1;
    }

    // One reference less; the last one goes as a string's destructor gives
    // it up.
    static void Drop(const char* pText) {
        TClibStrData* pData = RecordOf(pText);
        if (pData->nRefs > 1) {
            --pData->nRefs;
            return;
        }
        alignas(TClibStr) unsigned char holder[sizeof(TClibStr)];
        std::memcpy(holder, &pText, sizeof pText);
        std::launder(reinterpret_cast<TClibStr*>(holder))->~TClibStr();
    }

    // A key tried first at one position of an object, its text and length
    // at hand. Plain: a quoted token holding exactly the key's bytes reads
    // as the key (no quote, backslash, zero or leading blank in it, no
    // space at its end).
    struct Hint {
        CJsonKey* pKey = nullptr;
        const char* pText = nullptr;
        int nLength = 0;
        bool bPlain = false;
        // The first eight bytes of the text (fewer for a shorter one) as a
        // word read from memory gives them, and the mask of those bytes.
        std::uint64_t nHead = 0;
        std::uint64_t nHeadMask = 0;
    };

    static void SetHint(Hint& hint, CJsonKey& key) {
        hint.pKey = &key;
        hint.pText = key.pText;
        hint.nLength = key.nLength;
        hint.bPlain = !isBlank(hint.pText[0]) && hint.pText[hint.nLength - 1] != ' ';
        const int nHead = hint.nLength < 8 ? hint.nLength : 8;
        unsigned char head[8] = {};
        std::memcpy(head, hint.pText, static_cast<std::size_t>(nHead));
        std::memcpy(&hint.nHead, head, sizeof head);
        unsigned char mask[8] = {};
        std::memset(mask, 0xFF, static_cast<std::size_t>(nHead));
        std::memcpy(&hint.nHeadMask, mask, sizeof mask);
        for (int i = 0; i < hint.nLength && hint.bPlain; ++i)
            if (kJsonBytes.of[static_cast<unsigned char>(hint.pText[i])] & kJsonQuotedStop)
                hint.bPlain = false;
    }

    // Eight bytes at a time, the last word read short.
    static unsigned HashOf(const char* pText, int nLength) {
        std::uint64_t nHash = 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(nLength);
        int i = 0;
        for (; i + 8 <= nLength; i += 8) {
            std::uint64_t nWord;
            std::memcpy(&nWord, pText + i, sizeof nWord);
            nHash = (nHash ^ nWord) * 0xFF51AFD7ED558CCDull;
        }
        if (i < nLength) {
            std::uint64_t nWord = 0;
            std::memcpy(&nWord, pText + i, static_cast<std::size_t>(nLength - i));
            nHash = (nHash ^ nWord) * 0xFF51AFD7ED558CCDull;
        }
        return static_cast<unsigned>((nHash ^ (nHash >> 29)) >> 7);
    }

    CJsonKey* Find(const char* pText, int nLength, TClibStrSupply& texts) {
        const unsigned nHash = HashOf(pText, nLength);
        for (;;) {
            const std::size_t mask = m_nSlots - 1;
            for (std::size_t i = nHash & mask;; i = (i + 1) & mask) {
                CJsonKey& slot = m_pSlots[i];
                if (!slot.pText) {
                    if (2 * (m_nUsed + 1) > m_nSlots) break;
                    // The table keeps the string's reference: its
                    // destructor does not run.
                    alignas(TClibStr) unsigned char holder[sizeof(TClibStr)];
                    auto* pMade = ::new (holder) TClibStr();
                    texts.AssignTo(*pMade, pText, nLength);
                    slot.pText = pMade->Str();
                    slot.nHash = nHash;
                    slot.nLength = nLength;
                    ++m_nUsed;
                    return &slot;
                }
                if (slot.nHash == nHash && slot.nLength == nLength &&
                    SameBytes(slot.pText, pText, nLength))
                    return &slot;
            }
            if (!Grow()) return nullptr;
        }
    }

    // Twice the slots, on the heap; the hints point into the old ones and
    // are dropped. False when no memory can be had.
    bool Grow() {
        std::vector<CJsonKey> grown;
        try {
            grown.resize(m_nSlots * 2);
        } catch (const std::bad_alloc&) {
            return false;
        }
        const std::size_t mask = grown.size() - 1;
        for (std::size_t n = 0; n < m_nSlots; ++n) {
            const CJsonKey& slot = m_pSlots[n];
            if (!slot.pText) continue;
            std::size_t i = slot.nHash & mask;
            while (grown[i].pText) i = (i + 1) & mask;
            grown[i] = slot;
        }
        m_more.swap(grown);
        m_pSlots = m_more.data();
        m_nSlots = m_more.size();
        for (Hint& hint : m_hints) hint = Hint();
        return true;
    }

    // The first slots are part of the table: a text of a few keys needs no
    // heap block for them.
    CJsonKey m_first[kFirstSlots];
    std::vector<CJsonKey> m_more;
    CJsonKey* m_pSlots = m_first;
    std::size_t m_nSlots = kFirstSlots;
    std::size_t m_nUsed = 0;
    Hint m_hints[kHints];
    CJsonKey m_empty;
};

// Objects of this many members and more find a repeated key through their
// index; smaller ones compare the key texts' pointers.
constexpr int kJsonScanMembers = 16;

}  // namespace

// The scratch blocks of key and value tokens, the key texts and the supply
// of pool blocks. The cursor is passed from step to step and returned, null
// once the text is found to be no JSON. Objects are numbered as they are
// opened: a key last linked into the object being read gives the member to
// replace at once, one last linked into an object opened before it is no
// member of it, and only one last linked into an object opened after it (one
// nested in it) makes the reader look for it among the members.
struct CJson::CParser {
    explicit CParser(const char* pSafeEnd)
        : m_pSafeEnd(pSafeEnd), m_bDecimalPoint(JsonDecimalPointIsDot()) {}

    // The whole text; the root is left in *phRoot also on failure, except
    // for a lone value followed by a comma and no more.
    bool ParseDocument(char* p, JsonVariant** phRoot) {
        p = SkipBlanks(p);
        if (!*p) return false;
        if (*p == '{' || *p == '[') {
            *phRoot = NewNode(*p == '{' ? JT_OBJECT : JT_ARRAY, nullptr, 0);
            if (!*phRoot || !(*phRoot)->m_pContainer) return false;
            p = ReadContainer(p, *phRoot, 1);
        } else {
            CJsonToken value;
            p = JsonScanToken(p, false, m_bDecimalPoint, m_pSafeEnd, m_valueBlock, value);
            if (!p) return false;
            *phRoot = NewNode(TypeOf(value), value.pszText, value.nLength,
                              value.bNumber ? &value.dNumber : nullptr);
            if (!*phRoot) return false;
            p = SkipComma(p);
            if (!p) JsonVariantReleaseAndClear(phRoot);
        }
        return p && *SkipBlanks(p) == '\0';
    }

    // Every blank is at most a space: most bytes pass with one comparison.
    static char* SkipBlanks(char* p) {
        while (static_cast<unsigned char>(*p) <= ' ' && isBlank(*p)) ++p;
        return p;
    }

    // Blanks and an optional comma with the blanks after it; null when a
    // closer or the end follows the comma.
    static char* SkipComma(char* p) {
        if (*p != ',') {
            p = SkipBlanks(p);
            if (*p != ',') return p;
        }
        p = SkipBlanks(p + 1);
        return *p && *p != ']' && *p != '}' ? p : nullptr;
    }

    // From the opening bracket: the content and the matching closer, with
    // the blanks around them.
    char* ReadContainer(char* p, JsonVariant* hContainer, int nDepth) {
        if (nDepth > kMaxDepth) return nullptr;
        const char closer = closerOf(*p);
        p = SkipBlanks(p + 1);
        if (!*p) return nullptr;
        p = closer == '}' ? ReadMembers(p, hContainer, nDepth)
                          : ReadElements(p, hContainer, nDepth);
        if (!p || *p != closer) return nullptr;
        return SkipBlanks(p + 1);
    }

    // The members of an object up to its closer or the end of the text. The
    // cursor is past blanks at the start of each member: the container's
    // opener and SkipComma leave it so.
    char* ReadMembers(char* p, JsonVariant* hObject, int nDepth) {
        const unsigned nObject = ++m_nObjects;
        for (int nMember = 0;; ++nMember) {
            CJsonKey* pKey = &m_keys.Empty();
            switch (*p) {
                case '\0':
                case ']':
                case '}': return p;
                case ',':
                case ':':
                case '[':
                case '{': break;
                default: {
                    pKey = m_keys.MatchQuoted(p, nMember, m_pSafeEnd);
                    if (!pKey) {
                        CJsonToken key;
                        p = JsonScanToken(p, true, false, m_pSafeEnd, m_keyBlock, key);
                        if (!p) return nullptr;
                        pKey = m_keys.Get(key.pszText, key.nLength, nMember, m_texts);
                        if (!pKey) return nullptr;
                    }
                    if (*p != ':') p = SkipBlanks(p);
                }
            }
            if (*p == ':') p = SkipBlanks(p + 1);
            switch (*p) {
                case '\0':
                case ',':
                case ']':
                case '}': Add(hObject, pKey, nObject, JT_NULL, nullptr, 0); break;
                case '[':
                case '{':
                    p = ReadChild(p, hObject, pKey, nObject, nDepth);
                    if (!p) return nullptr;
                    break;
                default: {
                    CJsonToken value;
                    p = JsonScanToken(p, false, m_bDecimalPoint, m_pSafeEnd, m_valueBlock, value);
                    if (!p) return nullptr;
                    Add(hObject, pKey, nObject, TypeOf(value), value.pszText, value.nLength,
                        value.bNumber ? &value.dNumber : nullptr);
                }
            }
            p = SkipComma(p);
            if (!p) return nullptr;
        }
    }

    // The elements of an array, each kept in order whether or not commas
    // separate them. A string element is read as a key is (its end spaces
    // go); a comma with no element before it gives a null element, and a
    // colon has no place in an array. The cursor is past blanks at the start
    // of each element, as in ReadMembers.
    char* ReadElements(char* p, JsonVariant* hArray, int nDepth) {
        for (;;) {
            switch (*p) {
                case '\0':
                case ']':
                case '}': return p;
                case ':': return nullptr;
                case ',': Add(hArray, nullptr, 0, JT_NULL, nullptr, 0); break;
                case '[':
                case '{':
                    p = ReadChild(p, hArray, nullptr, 0, nDepth);
                    if (!p) return nullptr;
                    break;
                default: {
                    CJsonToken element;
                    p = JsonScanToken(p, true, m_bDecimalPoint, m_pSafeEnd, m_keyBlock, element);
                    if (!p) return nullptr;
                    p = SkipBlanks(p);
                    if (*p == ':') return nullptr;
                    Add(hArray, nullptr, 0, TypeOf(element), element.pszText, element.nLength,
                        element.bNumber ? &element.dNumber : nullptr);
                }
            }
            p = SkipComma(p);
            if (!p) return nullptr;
        }
    }

    // A new node of the type with the text as its value, and its container
    // for objects and arrays; null (reported) when the pool gives none.
    JsonVariant* NewNode(int nType, const char* pText, int nLength,
                         const double* pdNumber = nullptr) {
        void* pBlock = m_supply.Take(EJsonBlocks::Variants);
        JsonVariant* hJsonVariant = pBlock ? ::new (pBlock) JsonVariant() : nullptr;
        CLIBVERIFY(hJsonVariant != NULL);
        if (!hJsonVariant) return nullptr;
        hJsonVariant->m_byType = static_cast<BYTE>(nType);
        if (nType == JT_OBJECT || nType == JT_ARRAY) {
            hJsonVariant->m_pContainer = CJsonChildren::Create(nType == JT_OBJECT, m_supply);
            return hJsonVariant;
        }
        m_texts.AssignTo(hJsonVariant->m_strValue, pText, nLength);
        if (pdNumber) {
            hJsonVariant->m_dNumber = *pdNumber;
            hJsonVariant->m_byNumber = 1;
        }
        return hJsonVariant;
    }

    // The member of the object holding the key text, by pointer; -1 when none.
    static int FindMember(CJsonChildren& children, const char* pszKey) {
        if (children.Count() >= kJsonScanMembers) return children.Find(pszKey);
        JsonVariant* const* items = children.Items();
        for (int i = 0; i < children.Count(); ++i)
            if (items[i]->m_strKey.Str() == pszKey) return i;
        return -1;
    }

    // Links a new node into the container, which takes over its only
    // reference; in an object (a key given) it replaces the member with the
    // same key in its place. False (reported, the node released) when the
    // children cannot grow.
    bool Link(JsonVariant* hParent, JsonVariant* hNode, CJsonKey* pKey, unsigned nObject) {
        auto* children = static_cast<CJsonChildren*>(hParent->m_pContainer);
        const int nIndex = children->Count();
        if (pKey) {
            const int nFound = pKey->nObject == nObject ? pKey->nIndex
                               : pKey->nObject > nObject
                                   ? FindMember(*children, hNode->m_strKey.Str())
                                   : -1;
            if (nFound >= 0) {
                JsonVariant* hOld = children->At(nFound);
                children->Replace(nFound, hNode);
                JsonVariantRelease(hOld);
                pKey->nObject = nObject;
                pKey->nIndex = nFound;
                return true;
            }
        }
        if (!CJsonChildren::Reserve(&children, nIndex + 1)) {
            CLIBVERIFY(!"the node could not be added");
            JsonVariantRelease(hNode);
            return false;
        }
        hParent->m_pContainer = children;
        children->Append(hNode);
        if (pKey) {
            pKey->nObject = nObject;
            pKey->nIndex = nIndex;
        }
        return true;
    }

    // A new node added to the container, under the key in an object (null:
    // an array); the container holds its only reference. Null when the pool
    // gives none or adding fails (reported).
    JsonVariant* Add(JsonVariant* hParent, CJsonKey* pKey, unsigned nObject, int nType,
                     const char* pText, int nLength, const double* pdNumber = nullptr) {
        JsonVariant* hNode = NewNode(nType, pText, nLength, pdNumber);
        if (!hNode) return nullptr;
        if (pKey) CJsonKeyTexts::Share(*pKey, hNode->m_strKey);
        return Link(hParent, hNode, pKey, nObject) ? hNode : nullptr;
    }

    // A new object or array added under the key (null: an array's element),
    // read from its opener up to its closer.
    char* ReadChild(char* p, JsonVariant* hParent, CJsonKey* pKey, unsigned nObject, int nDepth) {
        JsonVariant* hChild =
            Add(hParent, pKey, nObject, *p == '{' ? JT_OBJECT : JT_ARRAY, nullptr, 0);
        if (!hChild || !hChild->m_pContainer) return nullptr;
        return ReadContainer(p, hChild, nDepth + 1);
    }

    // The end of the bytes the scans may read ahead to.
    const char* m_pSafeEnd;
    // Numbers keep their values (json_number.h).
    bool m_bDecimalPoint;
    unsigned m_nObjects = 0;
    TMemBlock m_keyBlock;
    TMemBlock m_valueBlock;
    CJsonKeyTexts m_keys;
    CJsonPoolSupply m_supply;
    TClibStrSupply m_texts;
};

BOOL CJson::Parse(char* pszText) {
    if (m_hRoot || !pszText) return FALSE;
    CParser parser(pszText);
    return parser.ParseDocument(pszText, &m_hRoot) ? TRUE : FALSE;
}

BOOL CJson::ParsePadded(char* pszText, const char* pEnd) {
    if (m_hRoot) return FALSE;
    CParser parser(pEnd);
    return parser.ParseDocument(pszText, &m_hRoot) ? TRUE : FALSE;
}
