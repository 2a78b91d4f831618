// The Base64 form of the IX field texts. The encoder treats a missing byte of
// a short last group as '=' (0x3D) rather than 0; for one byte left over this
// shows in the group's second character, and the texts that peers send and
// store carry exactly that form, so it must not become standard Base64.
#include "litexml/tinyxml.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr unsigned char kMissing = 0x3D;
constexpr unsigned char kNotBase64 = 64;

struct TDecodeTable {
    unsigned char value[256];
};

constexpr TDecodeTable BuildDecodeTable() {
    TDecodeTable table{};
    for (unsigned char& entry : table.value) entry = kNotBase64;
    for (int i = 0; i < 64; ++i)
        table.value[static_cast<unsigned char>(kAlphabet[i])] = static_cast<unsigned char>(i);
    return table;
}

// Constant-initialised, so decoding works even from other static
// initialisers.
constinit TDecodeTable g_decodeTable = BuildDecodeTable();

// Decodes one group of four characters into out (room bytes available).
// Returns the byte count, or -1 for more than two pads or too little room.
int DecodeGroup(const char group[4], unsigned char* out, int room) {
    int pads = 0;
    for (int i = 0; i < 4; ++i) pads += group[i] == '=';
    if (pads > 2) return -1;
    int n = 3 - pads;
    if (n > room) return -1;
    const unsigned char* t = g_decodeTable.value;
    unsigned t0 = t[static_cast<unsigned char>(group[0])];
    unsigned t1 = t[static_cast<unsigned char>(group[1])];
    unsigned t2 = t[static_cast<unsigned char>(group[2])];
    unsigned t3 = t[static_cast<unsigned char>(group[3])];
    out[0] = static_cast<unsigned char>(t0 << 2 | t1 >> 4);
    if (n > 1) out[1] = static_cast<unsigned char>(t1 << 4 | t2 >> 2);
    if (n > 2) out[2] = static_cast<unsigned char>(t2 << 6 | t3);
    return n;
}

}  // namespace

void Base64InitDecodeTable() { g_decodeTable = BuildDecodeTable(); }

int Base64Encode(const void* lpData, int nLength, char* lpszBuffer, int nSize) {
    if (!lpszBuffer || nLength < 0 || (nLength > 0 && !lpData)) return -1;
    const auto* data = static_cast<const unsigned char*>(lpData);
    int out = 0;
    for (int i = 0; i < nLength; i += 3) {
        if (nSize - out < 4) return -1;
        unsigned c = data[i];
        unsigned d = i + 1 < nLength ? data[i + 1] : kMissing;
        unsigned e = i + 2 < nLength ? data[i + 2] : kMissing;
        lpszBuffer[out++] = kAlphabet[c >> 2];
        lpszBuffer[out++] = kAlphabet[(c & 3) * 16 + (d >> 4)];
        lpszBuffer[out++] = kAlphabet[(d & 15) * 4 + (e >> 6)];
        lpszBuffer[out++] = kAlphabet[e & 63];
    }
    int missing = (3 - nLength % 3) % 3;
    for (int k = 0; k < missing; ++k) lpszBuffer[out - 1 - k] = '=';
    if (out >= nSize) return -1;
    lpszBuffer[out] = 0;
    return out;
}

int Base64Decode(const char* lpszText, int nCount, void* lpBuffer, int nSize) {
    if (nCount < 0 || (nCount > 0 && (!lpszText || !lpBuffer))) return -1;
    auto* out = static_cast<unsigned char*>(lpBuffer);
    int written = 0;
    for (int i = 0; i < nCount; i += 4) {
        char group[4];
        for (int k = 0; k < 4; ++k) group[k] = i + k < nCount ? lpszText[i + k] : '=';
        int n = DecodeGroup(group, out + written, nSize - written);
        if (n < 0) return -1;
        written += n;
    }
    return written;
}

int Base64DecodeText(const char* lpszText, void* lpBuffer, int nSize) {
    if (!lpszText) return -1;
    auto* out = static_cast<unsigned char*>(lpBuffer);
    int written = 0;
    for (const char* p = lpszText; *p; p += 4) {
        if (!p[1] || !p[2] || !p[3] || !out) return -1;
        int n = DecodeGroup(p, out + written, nSize - written);
        if (n < 0) return -1;
        written += n;
    }
    return written;
}
