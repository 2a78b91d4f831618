// JSON text of the tree and the text access of nodes.
//
// Writing runs in two passes over one routine: with no buffer it only adds
// up an upper bound of the text's length (4 per text byte, so that any
// escaping fits; 8 per brace with its line break; 16 per null), with a
// buffer it writes, checking each piece against the buffer's end.
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "litejson/json_children.h"
#include "litejson/json_number.h"
#include "litejson/json_variant.h"
#include "vezeveza/encoding.h"

namespace {

constexpr int kTextMeasure = 4;
constexpr int kBraceMeasure = 8;
constexpr int kNullMeasure = 16;
constexpr const char kNullText[] = "<null>";

int jsonTypeOf(const JsonVariant* h) { return h ? (h->m_byType & JSON_TYPE_MASK) : JT_NULL; }

// A large tree does not fit the caches, and each node leads to its texts
// and children through pointers: the writer asks for the memory of the
// elements ahead while it writes the current one, in steps that each read
// only what the step before asked for: the node four steps ahead, the parts
// of the one three steps ahead (its texts and its container), the first
// children of the one two steps ahead and their parts a step ahead, which
// are written right after it.
constexpr int kAhead = 4;
constexpr int kFirstChildren = 8;

// Both cache lines a node may lie across.
void PrefetchNode(const JsonVariant* h) {
    __builtin_prefetch(h);
    __builtin_prefetch(reinterpret_cast<const char*>(h) + sizeof(JsonVariant) - 1);
}

bool IsContainer(const JsonVariant* h) {
    const int nType = jsonTypeOf(h);
    return nType == JT_OBJECT || nType == JT_ARRAY;
}

void PrefetchParts(const JsonVariant* h) {
    if (!h) return;
    if (IsContainer(h)) __builtin_prefetch(h->m_pContainer);
    __builtin_prefetch(h->m_strValue.Str() - sizeof(TClibStrData));
    __builtin_prefetch(h->m_strKey.Str() - sizeof(TClibStrData));
}

// The first children of a container, nodes or parts.
template <void (*Prefetch)(const JsonVariant*)>
void PrefetchFirstChildren(const JsonVariant* h) {
    if (!h || !IsContainer(h)) return;
    const auto* children = static_cast<const CJsonChildren*>(h->m_pContainer);
    if (!children) return;
    const int n = children->Count() < kFirstChildren ? children->Count() : kFirstChildren;
    for (int i = 0; i < n; ++i)
        if (children->At(i)) Prefetch(children->At(i));
}

// One piece of text at the position: escaped as a string body up to its
// first zero byte, or copied raw; measured as 4 per byte without a buffer.
inline bool WriteText(const char* pText, int nText, bool bEscape, char* pBuffer, int nLength,
                      int& nPosition) {
    if (!pText || nText <= 0) return true;
    if (!pBuffer) {
        nPosition += kTextMeasure * nText;
        return true;
    }
    const int nRoom = nLength - nPosition;
    if (nRoom < 0) return false;
    if (bEscape) {
        const int n = clibJsonEscapeN(pText, nText, pBuffer + nPosition, nRoom);
        if (n < 0) return false;
        nPosition += n;
        return true;
    }
    if (nText > nRoom) return false;
    std::memcpy(pBuffer + nPosition, pText, static_cast<std::size_t>(nText));
    nPosition += nText;
    return true;
}

// Most texts of a tree (keys, codes, names, short values) are short and
// need no escape: those are copied in a few moves (clibCopyShort) instead
// of through the escaping routine and a call to memcpy. A byte below 14, a quote, a backslash or
// a slash is a byte clibJsonEscapeN may change (or a zero that ends the
// text there): a text holding one goes through it.
constexpr int kShortText = 32;
static_assert(kShortText <= kClibCopyShortMost);

struct CJsonWriteBytes {
    bool bSpecial[256] = {};
    constexpr CJsonWriteBytes() {
        for (int c = 0; c < 14; ++c) bSpecial[c] = true;
        for (unsigned char c : {'"', '\\', '/'}) bSpecial[c] = true;
    }
};
constexpr CJsonWriteBytes kJsonWriteBytes;

bool IsPlainShort(const char* pText, int nText) {
    bool bSpecial = false;
    for (int i = 0; i < nText; ++i)
        bSpecial |= kJsonWriteBytes.bSpecial[static_cast<unsigned char>(pText[i])];
    return !bSpecial;
}

// A number read from a text its digits give back holds no text: it is
// written from them.
bool IsTextless(const JsonVariant* h) { return h->m_byNumber & kJsonNumberTextless; }

// The text of a node's value, made first for a number that holds none.
const TClibStr& ValueText(JsonVariant* h) {
    JsonNumberMakeText(h);
    return h->m_strValue;
}

// A fixed piece of the output and its length.
struct CPiece {
    const char* pText;
    int nLength;
};
template <std::size_t N>
constexpr CPiece Piece(const char (&text)[N]) {
    return {text, static_cast<int>(N - 1)};
}

// The position is kept here while writing and handed back at the end,
// where it stands after the last piece that fitted.
class CWriter {
public:
    CWriter(char* pBuffer, int nLength, int nPosition)
        : m_pBuffer(pBuffer), m_nLength(nLength), m_nPosition(nPosition) {}

    int Position() const { return m_nPosition; }

    // A fixed piece counted as nMeasure while measuring.
    bool Token(CPiece piece, int nMeasure) {
        if (!m_pBuffer) {
            m_nPosition += nMeasure;
            return true;
        }
        if (piece.nLength > m_nLength - m_nPosition) return false;
        std::memcpy(m_pBuffer + m_nPosition, piece.pText, static_cast<std::size_t>(piece.nLength));
        m_nPosition += piece.nLength;
        return true;
    }

    bool Text(const TClibStr& str, bool bEscape) {
        const char* pText = str.Str();
        const int nText = str.GetLength();
        if (m_pBuffer && nText > 0 && nText <= kShortText && nText <= m_nLength - m_nPosition &&
            (!bEscape || IsPlainShort(pText, nText))) {
            clibCopyShort(m_pBuffer + m_nPosition, pText, nText);
            m_nPosition += nText;
            return true;
        }
        return WriteText(pText, nText, bEscape, m_pBuffer, m_nLength, m_nPosition);
    }

    bool Blanks(int n) {
        if (n <= 0) return true;
        if (!m_pBuffer) {
            m_nPosition += n;
            return true;
        }
        if (n > m_nLength - m_nPosition) return false;
        std::memset(m_pBuffer + m_nPosition, ' ', static_cast<std::size_t>(n));
        m_nPosition += n;
        return true;
    }

    bool Node(JsonVariant* h, int nDepth, bool bCompact) {
        switch (jsonTypeOf(h)) {
            case JT_STRING:
                return Token(Piece("\""), 1) && Text(h->m_strValue, true) && Token(Piece("\""), 1);
            case JT_NUMBER:
                if (IsTextless(h)) return Number(h->m_byNumber, h->m_nDigits);
                return Text(h->m_strValue, false);
            case JT_BOOLEAN: return Text(h->m_strValue, false);
            case JT_OBJECT:
            case JT_ARRAY: return Container(h, nDepth, bCompact);
            default: return Token(Piece("null"), kNullMeasure);
        }
    }

private:
    // A number that holds no text, from its digits: measured by its length
    // alone, written straight into the buffer when the longest text fits.
    bool Number(std::uint8_t byNumber, std::uint64_t nDigits) {
        if (!m_pBuffer) {
            m_nPosition += kTextMeasure * JsonNumberTextLength(byNumber, nDigits);
            return true;
        }
        if (m_nLength - m_nPosition >= kJsonNumberTextBytes) {
            m_nPosition += JsonNumberWrite(byNumber, nDigits, m_pBuffer + m_nPosition);
            return true;
        }
        char text[kJsonNumberTextBytes];
        const int n = JsonNumberWrite(byNumber, nDigits, text);
        return WriteText(text, n, false, m_pBuffer, m_nLength, m_nPosition);
    }

    // Children are read in place: the tree does not change while it is
    // written, and the caller's reference keeps every child alive.
    bool Container(JsonVariant* h, int nDepth, bool bCompact) {
        const bool bObject = jsonTypeOf(h) == JT_OBJECT;
        const CPiece opener = bObject ? (bCompact ? Piece("{") : Piece("{\r\n"))
                                      : (bCompact ? Piece("[") : Piece("[\r\n"));
        if (!Token(opener, kBraceMeasure)) return false;
        if (const auto* children = static_cast<const CJsonChildren*>(h->m_pContainer)) {
            JsonVariant* const* items = children->Items();
            const int n = children->Count();
            for (int i = 0; i < n; ++i) {
                if (i + 4 * kAhead < n && items[i + 4 * kAhead])
                    PrefetchNode(items[i + 4 * kAhead]);
                if (i + 3 * kAhead < n) PrefetchParts(items[i + 3 * kAhead]);
                if (i + 2 * kAhead < n) PrefetchFirstChildren<PrefetchNode>(items[i + 2 * kAhead]);
                if (i + kAhead < n) PrefetchFirstChildren<PrefetchParts>(items[i + kAhead]);
                if (!Child(items[i], bObject, i + 1 < n, nDepth, bCompact)) return false;
            }
        }
        return (bCompact || Blanks(2 * nDepth)) && Token(bObject ? Piece("}") : Piece("]"), 1);
    }

    // One member or element with its indent, key and separator.
    bool Child(JsonVariant* hChild, bool bKeyed, bool bMore, int nDepth, bool bCompact) {
        const CPiece separator = bMore ? (bCompact ? Piece(",") : Piece(",\r\n"))
                                       : (bCompact ? Piece("") : Piece("\r\n"));
        return (bCompact || Blanks(2 * nDepth + 2)) &&
               (!bKeyed || (Token(Piece("\""), 1) && Text(hChild->m_strKey, true) &&
                            Token(Piece("\": "), 3))) &&
               Node(hChild, nDepth + 1, bCompact) && Token(separator, kBraceMeasure);
    }

    char* m_pBuffer;
    int m_nLength;
    int m_nPosition;
};

}  // namespace

BOOL JsonVariantWriteText(const char* pText, int nText, BOOL bEscape, char* pBuffer, int nLength,
                          int* pnPosition) {
    if (!pnPosition) return FALSE;
    return WriteText(pText, nText, bEscape != FALSE, pBuffer, nLength, *pnPosition) ? TRUE : FALSE;
}

BOOL JsonVariantWrite(JsonVariant* hJsonVariant, int nDepth, BOOL bCompact, char* pBuffer,
                      int nLength, int* pnPosition) {
    if (!pnPosition) return FALSE;
    CWriter writer(pBuffer, nLength, *pnPosition);
    const bool ok = writer.Node(hJsonVariant, nDepth, bCompact != FALSE);
    *pnPosition = writer.Position();
    return ok ? TRUE : FALSE;
}

BOOL JsonVariantToString(JsonVariant* hJsonVariant, BOOL bCompact, TClibStr& strOut) {
    strOut.Empty();
    int nBound = 0;
    JsonVariantWrite(hJsonVariant, 0, bCompact, nullptr, 0, &nBound);
    char* pBuffer = strOut.GetBuffer(nBound);
    int nWritten = 0;
    BOOL ok = JsonVariantWrite(hJsonVariant, 0, bCompact, pBuffer, nBound, &nWritten);
    strOut.ReleaseBuffer(ok ? nWritten : 0);
    return ok;
}

const char* JsonVariantGetText(JsonVariant* hJsonVariant, BOOL bEmptyForNull) {
    switch (jsonTypeOf(hJsonVariant)) {
        case JT_NULL: return hJsonVariant && !bEmptyForNull ? kNullText : "";
        case JT_OBJECT:
        case JT_ARRAY:
            JsonVariantToString(hJsonVariant, TRUE, hJsonVariant->m_strValue);
            return hJsonVariant->m_strValue.Str();
        default: return ValueText(hJsonVariant).Str();
    }
}

BOOL JsonVariantGetTextTo(JsonVariant* hJsonVariant, TClibStr& strText) {
    if (!hJsonVariant) return FALSE;
    strText = JsonVariantGetText(hJsonVariant, FALSE);
    return TRUE;
}

// A kept number is a plain decimal: its whole part is what atoi and atol
// read of the text, its value what atof reads.
BOOL JsonVariantGetBool(JsonVariant* hJsonVariant) {
    // A number without its text is canonical: it starts with a digit
    // unless it has a minus.
    if (hJsonVariant && IsTextless(hJsonVariant))
        return !(hJsonVariant->m_byNumber & kJsonNumberNegative) &&
               JsonNumberWhole(hJsonVariant->m_byNumber, hJsonVariant->m_nDigits) != 0;
    const char* text = JsonVariantGetText(hJsonVariant, FALSE);
    if (*text >= '0' && *text <= '9') {
        if (hJsonVariant->m_byNumber)
            return JsonNumberWhole(hJsonVariant->m_byNumber, hJsonVariant->m_nDigits) != 0;
        return std::atol(text) != 0;
    }
    return strcasecmp(text, "true") == 0;
}

int JsonVariantGetInt(JsonVariant* hJsonVariant) {
    if (hJsonVariant && hJsonVariant->m_byNumber)
        return static_cast<int>(JsonNumberWhole(hJsonVariant->m_byNumber, hJsonVariant->m_nDigits));
    return std::atoi(JsonVariantGetText(hJsonVariant, FALSE));
}

double JsonVariantGetDouble(JsonVariant* hJsonVariant) {
    if (hJsonVariant && hJsonVariant->m_byNumber)
        return JsonNumberValue(hJsonVariant->m_byNumber, hJsonVariant->m_nDigits);
    return std::atof(JsonVariantGetText(hJsonVariant, FALSE));
}

TClibStr& JsonVariantFormatValue(TClibStr& strOut, JsonVariant* hJsonVariant) {
    if (!hJsonVariant) {
        strOut.Empty();
        return strOut;
    }
    switch (jsonTypeOf(hJsonVariant)) {
        case JT_NULL: strOut = "null"; break;
        case JT_STRING: {
            const TClibStr& value = hJsonVariant->m_strValue;
            const int nSize = 6 * value.GetLength() + 1;
            TClibStr escaped;
            char* pBuffer = escaped.GetBuffer(nSize);
            int n = clibJsonEscape(value.Str(), pBuffer, nSize);
            escaped.ReleaseBuffer(n > 0 ? n : 0);
            strOut = "\"" + escaped + "\"";
            break;
        }
        case JT_BOOLEAN: strOut = JsonVariantGetBool(hJsonVariant) ? "true" : "false"; break;
        case JT_NUMBER:
            // The number as it is stored: its digits, fraction and exponent.
            strOut = ValueText(hJsonVariant);
            break;
        case JT_OBJECT:
        case JT_ARRAY: strOut = JsonVariantGetText(hJsonVariant, FALSE); break;
        default: strOut.Empty(); break;
    }
    return strOut;
}
