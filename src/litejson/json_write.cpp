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
// elements a few places ahead while it writes the current one.
constexpr int kAhead = 4;

void PrefetchNode(const void* h) { __builtin_prefetch(h); }

// The parts of a node that were asked for earlier: its container and its
// value text's record.
void PrefetchParts(const JsonVariant* h) {
    if (!h) return;
    if (!h->m_byNumber) __builtin_prefetch(h->m_pContainer);
    __builtin_prefetch(h->m_strValue.Str() - sizeof(TClibStrData));
}

class CWriter {
public:
    CWriter(char* pBuffer, int nLength, int* pnPosition)
        : m_pBuffer(pBuffer), m_nLength(nLength), m_pnPosition(pnPosition) {}

    // A fixed piece counted as nMeasure while measuring.
    bool Token(const char* pszToken, int nMeasure) {
        const int n = static_cast<int>(std::strlen(pszToken));
        if (!m_pBuffer) {
            *m_pnPosition += nMeasure;
            return true;
        }
        if (n > m_nLength - *m_pnPosition) return false;
        std::memcpy(m_pBuffer + *m_pnPosition, pszToken, static_cast<std::size_t>(n));
        *m_pnPosition += n;
        return true;
    }

    bool Text(const TClibStr& str, bool bEscape) {
        return JsonVariantWriteText(str.Str(), str.GetLength(), bEscape ? TRUE : FALSE, m_pBuffer,
                                    m_nLength, m_pnPosition) != FALSE;
    }

    bool Blanks(int n) {
        if (n <= 0) return true;
        if (!m_pBuffer) {
            *m_pnPosition += n;
            return true;
        }
        if (n > m_nLength - *m_pnPosition) return false;
        std::memset(m_pBuffer + *m_pnPosition, ' ', static_cast<std::size_t>(n));
        *m_pnPosition += n;
        return true;
    }

    bool Node(JsonVariant* h, int nDepth, bool bCompact) {
        switch (jsonTypeOf(h)) {
            case JT_STRING: return Token("\"", 1) && Text(h->m_strValue, true) && Token("\"", 1);
            case JT_NUMBER:
            case JT_BOOLEAN: return Text(h->m_strValue, false);
            case JT_OBJECT:
            case JT_ARRAY: return Container(h, nDepth, bCompact);
            default: return Token("null", kNullMeasure);
        }
    }

private:
    // Children are read in place: the tree does not change while it is
    // written, and the caller's reference keeps every child alive.
    bool Container(JsonVariant* h, int nDepth, bool bCompact) {
        const bool bObject = jsonTypeOf(h) == JT_OBJECT;
        if (!Token(bObject ? (bCompact ? "{" : "{\r\n") : (bCompact ? "[" : "[\r\n"),
                   kBraceMeasure))
            return false;
        if (const auto* children = static_cast<const CJsonChildren*>(h->m_pContainer)) {
            JsonVariant* const* items = children->Items();
            const int n = children->Count();
            for (int i = 0; i < n; ++i) {
                if (i + 2 * kAhead < n) PrefetchNode(items[i + 2 * kAhead]);
                if (i + kAhead < n) PrefetchParts(items[i + kAhead]);
                if (!Child(items[i], bObject, i + 1 < n, nDepth, bCompact)) return false;
            }
        }
        return (bCompact || Blanks(2 * nDepth)) && Token(bObject ? "}" : "]", 1);
    }

    // One member or element with its indent, key and separator.
    bool Child(JsonVariant* hChild, bool bKeyed, bool bMore, int nDepth, bool bCompact) {
        return (bCompact || Blanks(2 * nDepth + 2)) &&
               (!bKeyed || (Token("\"", 1) && Text(hChild->m_strKey, true) && Token("\": ", 3))) &&
               Node(hChild, nDepth + 1, bCompact) &&
               Token(bMore ? (bCompact ? "," : ",\r\n") : (bCompact ? "" : "\r\n"), kBraceMeasure);
    }

    char* m_pBuffer;
    int m_nLength;
    int* m_pnPosition;
};

}  // namespace

BOOL JsonVariantWriteText(const char* pText, int nText, BOOL bEscape, char* pBuffer, int nLength,
                          int* pnPosition) {
    if (!pnPosition) return FALSE;
    if (!pText || nText <= 0) return TRUE;
    if (!pBuffer) {
        *pnPosition += kTextMeasure * nText;
        return TRUE;
    }
    const int nRoom = nLength - *pnPosition;
    if (nRoom < 0) return FALSE;
    if (bEscape) {
        int n = clibJsonEscape(pText, pBuffer + *pnPosition, nRoom);
        if (n < 0) return FALSE;
        *pnPosition += n;
        return TRUE;
    }
    if (nText > nRoom) return FALSE;
    std::memcpy(pBuffer + *pnPosition, pText, static_cast<std::size_t>(nText));
    *pnPosition += nText;
    return TRUE;
}

BOOL JsonVariantWrite(JsonVariant* hJsonVariant, int nDepth, BOOL bCompact, char* pBuffer,
                      int nLength, int* pnPosition) {
    if (!pnPosition) return FALSE;
    CWriter writer(pBuffer, nLength, pnPosition);
    return writer.Node(hJsonVariant, nDepth, bCompact != FALSE) ? TRUE : FALSE;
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
        default: return hJsonVariant->m_strValue.Str();
    }
}

BOOL JsonVariantGetTextTo(JsonVariant* hJsonVariant, TClibStr& strText) {
    if (!hJsonVariant) return FALSE;
    strText = JsonVariantGetText(hJsonVariant, FALSE);
    return TRUE;
}

// A kept value is that of a plain decimal: its whole part is what atoi and
// atol read of the text.
BOOL JsonVariantGetBool(JsonVariant* hJsonVariant) {
    const char* text = JsonVariantGetText(hJsonVariant, FALSE);
    if (*text >= '0' && *text <= '9') {
        if (hJsonVariant->m_byNumber) return static_cast<long long>(hJsonVariant->m_dNumber) != 0;
        return std::atol(text) != 0;
    }
    return strcasecmp(text, "true") == 0;
}

int JsonVariantGetInt(JsonVariant* hJsonVariant) {
    if (hJsonVariant && hJsonVariant->m_byNumber)
        return static_cast<int>(static_cast<long long>(hJsonVariant->m_dNumber));
    return std::atoi(JsonVariantGetText(hJsonVariant, FALSE));
}

double JsonVariantGetDouble(JsonVariant* hJsonVariant) {
    if (hJsonVariant && hJsonVariant->m_byNumber) return hJsonVariant->m_dNumber;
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
            strOut = hJsonVariant->m_strValue;
            break;
        case JT_OBJECT:
        case JT_ARRAY: strOut = JsonVariantGetText(hJsonVariant, FALSE); break;
        default: strOut.Empty(); break;
    }
    return strOut;
}
