#include "feature/base64ui.h"

#include <array>
#include <cstring>

#include "vezeveza/encoding.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr BYTE kInvalid = 0xFF;

DWORD EncodedLength(DWORD dwLength) { return (dwLength + 2) / 3 * 4; }

// The alphabet to 0-63, "=" to 0, every other byte invalid.
const std::array<BYTE, 256>& DecodeTable() {
    static const std::array<BYTE, 256> table = [] {
        std::array<BYTE, 256> t;
        t.fill(kInvalid);
        for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<BYTE>(i);
        t['='] = 0;
        return t;
    }();
    return table;
}

void DecodeGroup(const BYTE values[4], BYTE out[3]) {
    out[0] = static_cast<BYTE>(values[0] << 2 | values[1] >> 4);
    out[1] = static_cast<BYTE>(values[1] << 4 | values[2] >> 2);
    out[2] = static_cast<BYTE>(values[2] << 6 | values[3]);
}

}  // namespace

char* Base64EncodeToNew(const BYTE* pBytes, DWORD dwLength) {
    if (!pBytes) return nullptr;
    const DWORD size = EncodedLength(dwLength) + 1;
    char* text = new char[size];
    text[0] = 0;
    if (dwLength > 0) clibBase64Encode(pBytes, static_cast<int>(dwLength), text, static_cast<int>(size));
    return text;
}

BYTE* Base64DecodeToNew(const char* lpszText, DWORD* pdwLength, BOOL /*bUnused*/) {
    if (pdwLength) *pdwLength = 0;
    if (!lpszText) return nullptr;
    const auto& table = DecodeTable();
    const std::size_t groups = std::strlen(lpszText) / 4;
    BYTE* out = new BYTE[groups * 3];
    for (std::size_t g = 0; g < groups; ++g) {
        BYTE values[4];
        for (int i = 0; i < 4; ++i) {
            const BYTE v = table[static_cast<unsigned char>(lpszText[4 * g + i])];
            values[i] = v == kInvalid ? 0 : v;
        }
        DecodeGroup(values, out + 3 * g);
    }
    if (pdwLength) *pdwLength = static_cast<DWORD>(groups * 3);
    return out;
}

int Base64EncodeInto(const BYTE* pBytes, int nLength, char* pOutput) {
    if (!pBytes || !pOutput || nLength <= 0) {
        if (pOutput) pOutput[0] = 0;
        return 0;
    }
    const int size = static_cast<int>(EncodedLength(static_cast<DWORD>(nLength))) + 1;
    return clibBase64Encode(pBytes, nLength, pOutput, size);
}

BOOL IsBase64Char(char ch) {
    return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '+' || ch == '/' ||
           ch == '=';
}

int Base64CharValue(char ch) {
    if (ch >= 'A' && ch <= 'Z') return ch - 'A';
    if (ch >= 'a' && ch <= 'z') return ch - 'a' + 26;
    if (ch >= '0' && ch <= '9') return ch - '0' + 52;
    if (ch == '+') return 62;
    return 63;
}

int Base64DecodeInto(char* lpszText, int nLength, BYTE* pOutput) {
    if (!lpszText || !pOutput || nLength <= 0) return 0;
    int kept = 0;
    for (int i = 0; i < nLength; ++i) {
        if (IsBase64Char(lpszText[i])) lpszText[kept++] = lpszText[i];
    }
    lpszText[kept] = 0;
    int count = kept / 4 * 3;
    if (kept >= 1 && lpszText[kept - 1] == '=') --count;
    if (kept >= 2 && lpszText[kept - 2] == '=') --count;
    if (count < 0) count = 0;
    int written = 0;
    for (int g = 0; g + 4 <= kept; g += 4) {
        BYTE values[4];
        for (int i = 0; i < 4; ++i) values[i] = static_cast<BYTE>(Base64CharValue(lpszText[g + i]));
        BYTE bytes[3];
        DecodeGroup(values, bytes);
        for (int i = 0; i < 3 && written < count; ++i) {
            if (lpszText[g + i + 1] == '=') break;
            pOutput[written++] = bytes[i];
        }
    }
    return count;
}

char* DuplicateText(const char* lpszText) {
    if (!lpszText) return nullptr;
    const std::size_t size = std::strlen(lpszText) + 1;
    char* copy = new char[size];
    std::memcpy(copy, lpszText, size);
    return copy;
}

char* AllocTextSized(const char* lpszText) {
    if (!lpszText) return nullptr;
    return new char[std::strlen(lpszText) + 1];
}
