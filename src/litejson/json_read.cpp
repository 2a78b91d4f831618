// The lenient JSON reader. It works on the document's private, terminated
// copy of the input in one pass: quoted tokens are cut in place by writing
// zeros into it, token texts are unescaped into reusable scratch blocks, and
// each value goes straight into a node of the tree being built. Nodes and
// the blocks of children come from the pool a chain at a time, and members
// whose keys repeat those of the object before share their buffers.
#include <bit>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstring>
#include <new>
#include <type_traits>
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
    // A bare word that is a plain decimal (json_number.h), and its number.
    bool bNumber = false;
    CJsonPlainNumber number;
    const char* pszText = "";
    int nLength = 0;
};

bool Reserve(TMemBlock& block, std::size_t nBytes) {
    if (block.m_nMemSize >= nBytes) return true;
    std::size_t grown = block.m_nMemSize * 2 > nBytes ? block.m_nMemSize * 2 : nBytes;
    return block.Grow(static_cast<DWORD>(grown));
}

// Finds the first byte of a quoted token's body that stops the scan: the
// token's quote, a backslash or the end. The bytes before pSafeEnd, the end
// of the bytes the reader may read (the text's start when only its
// terminator is known), are compared sixteen at a time where the processor
// has SSE2 (every x86-64 does), then tested eight at a time; the last ones
// one at a time. Each eight-byte test marks the bytes equal to one of the
// three: subtracting
// one from each byte borrows out of a byte only where it was zero, and the
// lowest mark is exact (false marks lie only above a true one).
class CJsonQuotedScan {
public:
    static char* Find(char* p, char quote, const char* pSafeEnd) {
#if defined(__SSE2__)
        // Sixteen bytes at a time first, each compared with the three.
        const __m128i nZeros = _mm_setzero_si128();
        const __m128i nQuote16 = _mm_set1_epi8(quote);
        const __m128i nBackslash16 = _mm_set1_epi8('\\');
        while (pSafeEnd - p >= 16) {
            const __m128i nBytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i nStops = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(nBytes, nZeros), _mm_cmpeq_epi8(nBytes, nQuote16)),
                _mm_cmpeq_epi8(nBytes, nBackslash16));
            if (const int nMarks = _mm_movemask_epi8(nStops))
                return p + std::countr_zero(static_cast<unsigned>(nMarks));
            p += 16;
        }
#endif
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
        const char* pEnd = JsonScanPlainNumber(p, &token.number);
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

// Buffers of texts made by one reading reach no other thread before the
// tree is handed out: while reading, their counts change with plain steps
// instead of the atomic ones of string copies. The layout used is the
// string's own: one pointer to a text behind its record.
TClibStrData* ReaderTextRecord(const char* pText) {
    return reinterpret_cast<TClibStrData*>(const_cast<char*>(pText)) - 1;
}

// One reference less; the last one goes as a string's destructor gives it
// up.
void DropReaderText(const char* pText) {
    TClibStrData* pData = ReaderTextRecord(pText);
    if (pData->nRefs > 1) {
        --pData->nRefs;
        return;
    }
    alignas(TClibStr) unsigned char holder[sizeof(TClibStr)];
    std::memcpy(holder, &pText, sizeof pText);
    std::launder(reinterpret_cast<TClibStr*>(holder))->~TClibStr();
}

// Gives a string, still empty, one more reference of the buffer.
void ShareReaderText(const char* pText, TClibStr& str) {
    static_assert(sizeof(TClibStr) == sizeof(const char*));
    ++ReaderTextRecord(pText)->nRefs;
    std::memcpy(static_cast<void*>(&str), &pText, sizeof pText);
}

// The texts of the bare words null, true and false of one reading: each
// word as it was last written keeps its buffer here, and a node whose word
// is written the same shares it, so that the flags and empty fields of a
// list of records cost no text each.
class CJsonWordTexts {
public:
    CJsonWordTexts() = default;
    CJsonWordTexts(const CJsonWordTexts&) = delete;
    CJsonWordTexts& operator=(const CJsonWordTexts&) = delete;
    ~CJsonWordTexts() {
        for (const char* pText : m_texts)
            if (pText) DropReaderText(pText);
    }

    // Gives the string, still empty, the word's text: the kept buffer when
    // it holds the same bytes, else a new one, which is kept instead.
    void AssignTo(TClibStr& str, int nType, const char* pText, int nLength, TClibStrSupply& texts) {
        // null and true have four letters, false five.
        const char*& pKept = m_texts[nType == JT_NULL ? 0 : nLength - 3];
        if (pKept && SameBytes(pKept, pText, nLength)) {
            ShareReaderText(pKept, str);
            return;
        }
        texts.AssignTo(str, pText, nLength);
        if (pKept) DropReaderText(pKept);
        pKept = str.Str();
        ++ReaderTextRecord(pKept)->nRefs;
    }

private:
    const char* m_texts[3] = {};
};

// A key of one reading: the buffer of its text (a TClibStr's text pointer,
// null for the key written nowhere or empty), its hash, the two bits of the
// hash a small object marks its keys with (CJsonMemberKeys) and its length.
// bFresh marks a buffer just made that nobody holds yet: the member that
// takes it takes its only reference.
struct CJsonKey {
    const char* pText = nullptr;
    std::uint64_t nBits = 0;
    unsigned nHash = 0;
    int nLength = 0;
    bool bFresh = false;
};

// Worked out once per key made, not once per member.
constexpr std::uint64_t JsonKeyBits(unsigned nHash) {
    return (std::uint64_t{1} << (nHash & 63)) | (std::uint64_t{1} << ((nHash >> 6) & 63));
}

// Eight bytes at a time; the bytes left over are read as the last eight of
// the text when it has that many, else as two overlapping pieces of four,
// or its first, middle and last byte: a few moves instead of a copy of a
// varying length, for every new key. The length, mixed in first, tells
// texts whose pieces overlap differently apart. The multiplications carry
// each byte only towards the high bits: the high half is folded down and
// mixed again, so that every byte reaches every bit taken.
constexpr unsigned JsonKeyHashMixed(std::uint64_t nHash) {
    nHash ^= nHash >> 32;
    nHash *= 0x9E3779B97F4A7C15ull;
    return static_cast<unsigned>(nHash >> 32);
}

unsigned JsonKeyHash(const char* pText, int nLength) {
    std::uint64_t nHash = 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(nLength);
    int i = 0;
    for (; i + 8 <= nLength; i += 8) {
        std::uint64_t nWord;
        std::memcpy(&nWord, pText + i, sizeof nWord);
        nHash = (nHash ^ nWord) * 0xFF51AFD7ED558CCDull;
    }
    if (i < nLength) {
        std::uint64_t nWord;
        if (nLength >= 8) {
            std::memcpy(&nWord, pText + nLength - 8, sizeof nWord);
        } else if (nLength >= 4) {
            std::uint32_t nFirst;
            std::uint32_t nLast;
            std::memcpy(&nFirst, pText, sizeof nFirst);
            std::memcpy(&nLast, pText + nLength - 4, sizeof nLast);
            nWord = nFirst | (std::uint64_t{nLast} << 32);
        } else {
            const auto* pBytes = reinterpret_cast<const unsigned char*>(pText);
            nWord = pBytes[0] | (std::uint64_t{pBytes[nLength / 2]} << 8) |
                    (std::uint64_t{pBytes[nLength - 1]} << 16);
        }
        nHash = (nHash ^ nWord) * 0xFF51AFD7ED558CCDull;
    }
    return JsonKeyHashMixed(nHash);
}

// The key written nowhere (a member without a key) or written empty.
constexpr CJsonKey kJsonEmptyKey = {nullptr, JsonKeyBits(JsonKeyHashMixed(0x9E3779B97F4A7C15ull)),
                                    JsonKeyHashMixed(0x9E3779B97F4A7C15ull), 0, false};

// The texts of the keys of one reading. Objects of one array mostly repeat
// their keys in the same order: the key at each position of the object read
// before is kept, with its first bytes at hand, and a member whose key is
// written the same takes that key's buffer, so that records share their key
// texts. Any other key gets a buffer of its own, made in order from the
// supply: no table of every key is searched, which would cost a cache miss
// a member where few keys repeat.
class CJsonKeyTexts {
public:
    // Every position starts without a key: all bytes zero, one run of
    // stores instead of the fields of every hint one by one.
    CJsonKeyTexts() { std::memset(m_hintBytes, 0, sizeof m_hintBytes); }
    CJsonKeyTexts(const CJsonKeyTexts&) = delete;
    CJsonKeyTexts& operator=(const CJsonKeyTexts&) = delete;
    // The keys kept give up their references. The buffers are the tree's,
    // which no other thread has seen yet: the counts change with plain
    // steps.
    ~CJsonKeyTexts() {
        for (int i = 0; i < kHints; ++i)
            if (const char* pText = HintAt(i).key.pText) DropReaderText(pText);
    }

    // The key of the text at the position of its object: the one kept there
    // when it is the same, else a new buffer, which is kept there instead.
    CJsonKey Get(const char* pText, int nLength, int nPosition, TClibStrSupply& texts) {
        if (nLength <= 0) return kJsonEmptyKey;
        if (nPosition < kHints) {
            const Hint& hint = HintAt(nPosition);
            if (hint.key.pText && hint.key.nLength == nLength &&
                SameBytes(hint.key.pText, pText, nLength))
                return hint.key;
        }
        // The string's reference goes to the position kept, or to the
        // member when the object is longer than the positions kept: its
        // destructor does not run.
        alignas(TClibStr) unsigned char holder[sizeof(TClibStr)];
        auto* pMade = ::new (holder) TClibStr();
        texts.AssignTo(*pMade, pText, nLength);
        CJsonKey key;
        key.pText = pMade->Str();
        key.nHash = JsonKeyHash(pText, nLength);
        key.nBits = JsonKeyBits(key.nHash);
        key.nLength = nLength;
        if (nPosition < kHints) {
            SetHint(HintAt(nPosition), key);
        } else {
            key.bFresh = true;
        }
        return key;
    }

    // The key at the position when the quoted token at the cursor is
    // written exactly as that key's text, which needs no unescaping and no
    // trimming: the cursor then moves past the token, which is cut in place.
    // Null, the cursor unmoved, for any other token. The first bytes are
    // compared as one word when the text may be read that far.
    const CJsonKey* MatchQuoted(char*& p, int nPosition, const char* pSafeEnd) {
        if (nPosition >= kHints) return nullptr;
        const Hint& hint = HintAt(nPosition);
        const char quote = *p;
        if (!hint.bPlain || (quote != '"' && quote != '\'')) return nullptr;
        const int nLength = hint.key.nLength;
        char* pText = p + 1;
        int nSame = 0;
        if (pSafeEnd - pText >= 8) {
            std::uint64_t nWord;
            std::memcpy(&nWord, pText, sizeof nWord);
            if ((nWord & hint.nHeadMask) != hint.nHead) return nullptr;
            nSame = nLength < 8 ? nLength : 8;
        }
        // The key has no zero byte: the end of the text stops the loop.
        for (int i = nSame; i < nLength; ++i)
            if (pText[i] != hint.key.pText[i]) return nullptr;
        if (pText[nLength] != quote) return nullptr;
        pText[nLength] = '\0';
        p = pText + nLength + 1;
        return &hint.key;
    }

    // Gives a new node's key, still empty, the buffer of the key's text
    // (a fresh key's only reference).
    static void Share(const CJsonKey& key, TClibStr& strKey) {
        if (!key.pText) return;
        if (key.bFresh) std::memcpy(static_cast<void*>(&strKey), &key.pText, sizeof key.pText);
        else ShareReaderText(key.pText, strKey);
    }
    // A fresh key no member took gives its buffer up.
    static void Forget(const CJsonKey& key) {
        if (key.bFresh && key.pText) DropReaderText(key.pText);
    }

private:
    static constexpr int kHints = 32;

    // The key kept at one position of an object, holding a reference of its
    // text. Plain: a quoted token holding exactly the key's bytes reads as
    // the key (no quote, backslash, zero or leading blank in it, no space at
    // its end). All bytes zero: no key.
    struct Hint {
        CJsonKey key;
        bool bPlain;
        // The first eight bytes of the text (fewer for a shorter one) as a
        // word read from memory gives them, and the mask of those bytes.
        std::uint64_t nHead;
        std::uint64_t nHeadMask;
    };

    // The hint takes the key and its reference, giving up the one it held.
    static void SetHint(Hint& hint, const CJsonKey& key) {
        if (hint.key.pText) DropReaderText(hint.key.pText);
        hint.key = key;
        const char* pText = key.pText;
        const int nLength = key.nLength;
        const int nHead = nLength < 8 ? nLength : 8;
        unsigned char head[8] = {};
        std::memcpy(head, pText, static_cast<std::size_t>(nHead));
        std::memcpy(&hint.nHead, head, sizeof head);
        unsigned char mask[8] = {};
        std::memset(mask, 0xFF, static_cast<std::size_t>(nHead));
        std::memcpy(&hint.nHeadMask, mask, sizeof mask);
        // The classes of all bytes together, without a branch a byte.
        unsigned char nClasses = 0;
        for (int i = 0; i < nLength; ++i)
            nClasses |= kJsonBytes.of[static_cast<unsigned char>(pText[i])];
        const bool bPlain =
            !(nClasses & kJsonQuotedStop) && !isBlank(pText[0]) && pText[nLength - 1] != ' ';
        hint.bPlain = bPlain;
    }

    Hint& HintAt(int nPosition) {
        return std::launder(reinterpret_cast<Hint*>(m_hintBytes))[nPosition];
    }

    // The hints as bytes, which hold them as soon as they are zeroed.
    alignas(Hint) unsigned char m_hintBytes[kHints * sizeof(Hint)];
    static_assert(std::is_trivially_copyable_v<Hint> && std::is_trivially_destructible_v<Hint>);
};

// Whether the member's key is the key's text: the same buffer, or the same
// length and bytes.
bool IsKeyOf(const JsonVariant* hMember, const CJsonKey& key) {
    const TClibStr& strKey = hMember->m_strKey;
    if (strKey.GetLength() != key.nLength) return false;
    return strKey.Str() == key.pText || SameBytes(strKey.Str(), key.pText, key.nLength);
}

// The keys of the members of the object being read, to find the member a
// repeated key replaces. A small object keeps two bits of each key's hash in
// one word and looks among its members only when both are set; from
// kScanMembers members on, a table of hashes and positions is built.
class CJsonMemberKeys {
public:
    // The position of the member whose key is the key's text; -1 when none.
    int Find(const CJsonChildren& children, const CJsonKey& key) const {
        if (!m_slots.empty()) [[unlikely]]
            return FindInTable(children, key);
        const std::uint64_t nBits = key.nBits;
        if ((m_nBits & nBits) != nBits) return -1;
        JsonVariant* const* items = children.Items();
        for (int i = 0; i < children.Count(); ++i)
            if (IsKeyOf(items[i], key)) return i;
        return -1;
    }

    // Notes the key of the member just appended at nIndex. False when no
    // memory can be had for the table.
    bool Added(const CJsonChildren& children, const CJsonKey& key, int nIndex) {
        if (m_slots.empty() && nIndex + 1 < kScanMembers) [[likely]] {
            m_nBits |= key.nBits;
            return true;
        }
        return AddedToTable(children, key, nIndex);
    }

private:
    static constexpr int kScanMembers = 16;

    struct CSlot {
        unsigned nHash = 0;
        // One past the member's position; 0 for an empty slot.
        int nPosition = 0;
    };

    [[gnu::noinline]] int FindInTable(const CJsonChildren& children, const CJsonKey& key) const {
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = key.nHash & mask; m_slots[i].nPosition; i = (i + 1) & mask) {
            const CSlot& slot = m_slots[i];
            if (slot.nHash == key.nHash && IsKeyOf(children.At(slot.nPosition - 1), key))
                return slot.nPosition - 1;
        }
        return -1;
    }

    // The table, started with the members so far when the object reaches
    // kScanMembers, and the key entered into it.
    [[gnu::noinline]] bool AddedToTable(const CJsonChildren& children, const CJsonKey& key,
                                        int nIndex) {
        if (m_slots.empty()) {
            if (!Grow(64)) return false;
            for (int i = 0; i < nIndex; ++i) {
                const TClibStr& strKey = children.At(i)->m_strKey;
                Enter(JsonKeyHash(strKey.Str(), strKey.GetLength()), i);
            }
        } else if (2 * (m_nUsed + 1) > m_slots.size() && !Grow(2 * m_slots.size())) {
            return false;
        }
        Enter(key.nHash, nIndex);
        return true;
    }

    void Enter(unsigned nHash, int nIndex) {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t i = nHash & mask;
        while (m_slots[i].nPosition) i = (i + 1) & mask;
        m_slots[i] = {nHash, nIndex + 1};
        ++m_nUsed;
    }

    bool Grow(std::size_t nSlots) {
        std::vector<CSlot> old;
        try {
            old.swap(m_slots);
            m_slots.resize(nSlots);
        } catch (const std::bad_alloc&) {
            m_slots.swap(old);
            return false;
        }
        m_nUsed = 0;
        for (const CSlot& slot : old)
            if (slot.nPosition) Enter(slot.nHash, slot.nPosition - 1);
        return true;
    }

    std::uint64_t m_nBits = 0;
    std::vector<CSlot> m_slots;
    std::size_t m_nUsed = 0;
};

}  // namespace

// The scratch blocks of key and value tokens, the key texts and the supply
// of pool blocks. The cursor is passed from step to step and returned, null
// once the text is found to be no JSON. A member whose key an earlier
// member of its object has replaces that one in its place.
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
                              value.bNumber ? &value.number : nullptr);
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
        CJsonMemberKeys members;
        for (int nMember = 0;; ++nMember) {
            const CJsonKey* pKey = &kJsonEmptyKey;
            CJsonKey made;
            switch (*p) {
                case '\0':
                case ']':
                case '}': return Closed(p, nDepth, true, nMember);
                case ',':
                case ':':
                case '[':
                case '{': break;
                default: {
                    pKey = m_keys.MatchQuoted(p, nMember, m_pSafeEnd);
                    if (!pKey) {
                        CJsonToken token;
                        p = JsonScanToken(p, true, false, m_pSafeEnd, m_keyBlock, token);
                        if (!p) return nullptr;
                        made = m_keys.Get(token.pszText, token.nLength, nMember, m_texts);
                        pKey = &made;
                    }
                    if (*p != ':') p = SkipBlanks(p);
                }
            }
            if (*p == ':') p = SkipBlanks(p + 1);
            CMember member{pKey, &members};
            switch (*p) {
                case '\0':
                case ',':
                case ']':
                case '}': Add(hObject, &member, JT_NULL, nullptr, 0); break;
                case '[':
                case '{':
                    p = ReadChild(p, hObject, &member, nDepth);
                    if (!p) return nullptr;
                    break;
                default: {
                    CJsonToken value;
                    p = JsonScanToken(p, false, m_bDecimalPoint, m_pSafeEnd, m_valueBlock, value);
                    if (!p) {
                        CJsonKeyTexts::Forget(*pKey);
                        return nullptr;
                    }
                    Add(hObject, &member, TypeOf(value), value.pszText, value.nLength,
                        value.bNumber ? &value.number : nullptr);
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
        for (int nElements = 0;; ++nElements) {
            switch (*p) {
                case '\0':
                case ']':
                case '}': return Closed(p, nDepth, false, nElements);
                case ':': return nullptr;
                case ',': Add(hArray, nullptr, JT_NULL, nullptr, 0); break;
                case '[':
                case '{':
                    p = ReadChild(p, hArray, nullptr, nDepth);
                    if (!p) return nullptr;
                    break;
                default: {
                    CJsonToken element;
                    p = JsonScanToken(p, true, m_bDecimalPoint, m_pSafeEnd, m_keyBlock, element);
                    if (!p) return nullptr;
                    p = SkipBlanks(p);
                    if (*p == ':') return nullptr;
                    Add(hArray, nullptr, TypeOf(element), element.pszText, element.nLength,
                        element.bNumber ? &element.number : nullptr);
                }
            }
            p = SkipComma(p);
            if (!p) return nullptr;
        }
    }

    // Notes how many children (members read, repeated keys included) the
    // container at the depth ended with, for the next one there.
    char* Closed(char* p, int nDepth, bool bObject, int nChildren) {
        if (nDepth < kSizedDepths) m_nLastCounts[nDepth][bObject] = nChildren;
        return p;
    }

    // A new node of the type with the text as its value, and its container
    // for objects and arrays; null (reported) when the pool gives none.
    JsonVariant* NewNode(int nType, const char* pText, int nLength,
                         const CJsonPlainNumber* pNumber = nullptr, int nChildren = 0) {
        void* pBlock = m_supply.Take(EJsonBlocks::Variants);
        JsonVariant* hJsonVariant = pBlock ? ::new (pBlock) JsonVariant() : nullptr;
        CLIBVERIFY(hJsonVariant != NULL);
        if (!hJsonVariant) return nullptr;
        hJsonVariant->m_byType = static_cast<BYTE>(nType);
        if (nType == JT_OBJECT || nType == JT_ARRAY) {
            hJsonVariant->m_pContainer =
                CJsonChildren::Create(nType == JT_OBJECT, m_supply, nChildren);
            return hJsonVariant;
        }
        // A number its digits give back keeps no text until one is asked
        // for.
        if (pNumber) {
            hJsonVariant->m_nDigits = pNumber->nDigits;
            hJsonVariant->m_byNumber = JsonNumberByte(*pNumber, pNumber->bCanonical);
            if (pNumber->bCanonical) return hJsonVariant;
        }
        if ((nType == JT_BOOLEAN || nType == JT_NULL) && nLength > 0)
            m_words.AssignTo(hJsonVariant->m_strValue, nType, pText, nLength, m_texts);
        else m_texts.AssignTo(hJsonVariant->m_strValue, pText, nLength);
        return hJsonVariant;
    }

    // A member being added: its key and the keys of its object.
    struct CMember {
        const CJsonKey* pKey;
        CJsonMemberKeys* pKeys;
    };

    // Links a new node into the container, which takes over its only
    // reference; in an object (a member given) it replaces the member with
    // the same key in its place. False (reported, the node released) when
    // the children cannot grow.
    [[gnu::always_inline]] bool Link(JsonVariant* hParent, JsonVariant* hNode,
                                     const CMember* pMember) {
        auto* children = static_cast<CJsonChildren*>(hParent->m_pContainer);
        const int nIndex = children->Count();
        if (pMember) {
            const int nFound = pMember->pKeys->Find(*children, *pMember->pKey);
            if (nFound >= 0) {
                JsonVariant* hOld = children->At(nFound);
                children->Replace(nFound, hNode);
                JsonVariantRelease(hOld);
                return true;
            }
        }
        if (!CJsonChildren::Reserve(&children, nIndex + 1, m_supply) ||
            (pMember && !pMember->pKeys->Added(*children, *pMember->pKey, nIndex))) {
            CLIBVERIFY(!"the node could not be added");
            hParent->m_pContainer = children;
            JsonVariantRelease(hNode);
            return false;
        }
        hParent->m_pContainer = children;
        children->Append(hNode);
        return true;
    }

    // A new node added to the container, as the member (null: an array's
    // element); the container holds its only reference. Null when the pool
    // gives none or adding fails (reported).
    [[gnu::always_inline]] JsonVariant* Add(JsonVariant* hParent, const CMember* pMember, int nType,
                                            const char* pText, int nLength,
                                            const CJsonPlainNumber* pNumber = nullptr,
                                            int nChildren = 0) {
        JsonVariant* hNode = NewNode(nType, pText, nLength, pNumber, nChildren);
        if (!hNode) {
            if (pMember) CJsonKeyTexts::Forget(*pMember->pKey);
            return nullptr;
        }
        if (pMember) CJsonKeyTexts::Share(*pMember->pKey, hNode->m_strKey);
        return Link(hParent, hNode, pMember) ? hNode : nullptr;
    }

    // A new object or array added as the member (null: an array's
    // element), read from its opener up to its closer. Its block of children
    // is sized for as many as the last one of its kind at its depth ended
    // with: lists of records and of bars repeat their sizes, and a list that
    // fits its block is neither grown nor copied.
    char* ReadChild(char* p, JsonVariant* hParent, const CMember* pMember, int nDepth) {
        const bool bObject = *p == '{';
        const int nChildren = nDepth + 1 < kSizedDepths ? m_nLastCounts[nDepth + 1][bObject] : 0;
        JsonVariant* hChild =
            Add(hParent, pMember, bObject ? JT_OBJECT : JT_ARRAY, nullptr, 0, nullptr, nChildren);
        if (!hChild || !hChild->m_pContainer) return nullptr;
        return ReadContainer(p, hChild, nDepth + 1);
    }

    // The end of the bytes the scans may read ahead to.
    const char* m_pSafeEnd;
    // Numbers keep their values (json_number.h).
    bool m_bDecimalPoint;
    TMemBlock m_keyBlock;
    TMemBlock m_valueBlock;
    CJsonKeyTexts m_keys;
    CJsonPoolSupply m_supply;
    TClibStrSupply m_texts;
    CJsonWordTexts m_words;
    // The children the last array [0] and object [1] at each of the first
    // depths ended with.
    static constexpr int kSizedDepths = 64;
    int m_nLastCounts[kSizedDepths][2] = {};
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
