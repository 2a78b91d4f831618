// CIXCommon: the field encoding. Every value written into a row, and every
// field tag entry, passes through IXTryEncode; every value read through
// IXDecode, its exact reverse.
//
// Field cipher layout: n bytes, n the smallest multiple of 8 holding L + 2
// for a value of L bytes: L as 16-bit little-endian, the value, zero
// padding; enciphered block by block (ECB) with the field cipher.
#include <cstring>

#include "feature/ixbase.h"
#include "feature/ixcommon.h"
#include "feature/ixfunc.h"
#include "feature/ixworkbuffer.h"
#include "litexml/tinyxml.h"

namespace {

constexpr std::size_t kStackWork = 4352;

int HexDigit(BYTE c) {
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    return c - '0';
}

// The length of the character starting at p (1, 2 or 4 bytes) under the
// GBK and GB 18030 lead-byte rules; n bytes are available.
DWORD CharLength(const BYTE* p, DWORD n) {
    BYTE lead = p[0];
    if (lead < 0x80 || lead == 0xFF) return 1;
    if (lead >= 0xA0) return n >= 2 ? 2 : 1;
    if (lead >= 0x81 && lead <= 0x9F && n >= 2) {
        BYTE trail = p[1];
        if ((trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFE)) return 2;
        if (trail >= '0' && trail <= '9' && n >= 4) return 4;
    }
    return 1;
}

}  // namespace

BOOL CIXCommon::ReadHexForm(const BYTE* pValue, DWORD dwLength, BYTE* pOut, DWORD dwOutSize, DWORD* pdwOut) const {
    DWORD out = 0;
    DWORD i = 0;
    while (i < dwLength) {
        BYTE c = pValue[i];
        DWORD step = 1;
        if (c == '\\') {
            // A cut escape reads its missing digits as 0.
            int high = i + 1 < dwLength ? HexDigit(pValue[i + 1]) : 0;
            int low = i + 2 < dwLength ? HexDigit(pValue[i + 2]) : 0;
            if (out >= dwOutSize) return FALSE;
            pOut[out++] = static_cast<BYTE>(high * 16 + low);
            i += 3;
            continue;
        }
        step = CharLength(pValue + i, dwLength - i);
        if (out + step > dwOutSize) return FALSE;
        std::memcpy(pOut + out, pValue + i, step);
        out += step;
        i += step;
    }
    *pdwOut = out;
    return TRUE;
}

BOOL CIXCommon::IXTryEncode(const void* pValue, WORD wLength, BOOL bCipher, BOOL bBase64, BOOL bCodePage, char* pOutput,
                            DWORD dwOutputSize, DWORD* pdwLength, DWORD* pdwNeeded, int* pnError) {
    int ignoredError = 0;
    int& error = pnError ? *pnError : ignoredError;
    if (pdwLength) *pdwLength = 0;
    if (pdwNeeded) *pdwNeeded = 0;
    static const BYTE kEmpty = 0;
    const BYTE* data = pValue ? static_cast<const BYTE*>(pValue) : &kEmpty;
    DWORD length = pValue ? wLength : 0;

    const bool readHex = (m_dwMode & IXMODE_HEXVALUES) && length;
    TIXWorkBuffer<kStackWork> hexForm(readHex ? length + 10 : 0);
    if (readHex) {
        if (!hexForm.Data() || !ReadHexForm(data, length, hexForm.Data(), length + 10, &length)) {
            error = IXERR_EXCEPTION;
            return IXTraceError("CIXCommon::IXTryEncode:BASE64编码异常");
        }
        data = hexForm.Data();
    }

    const bool convert =
        bCodePage == 1 && m_pDict && length && m_pDict->GetRemoteCodePage() != m_pDict->GetLocalCodePage();
    TIXWorkBuffer<kStackWork> converted(convert ? length + 10 : 0);
    if (convert) {
        const UINT local = m_pDict->GetLocalCodePage();
        const UINT remote = m_pDict->GetRemoteCodePage();
        if (converted.Data() && ((local == 936 && remote == 950) || (local == 950 && remote == 936))) {
            const auto* source = reinterpret_cast<const char*>(data);
            int n =
                local == 936
                    ? IXGbkToBig5(source, static_cast<int>(length), converted.Chars(), static_cast<int>(length + 10))
                    : IXBig5ToGbk(source, static_cast<int>(length), converted.Chars(), static_cast<int>(length + 10));
            data = converted.Data();
            length = static_cast<DWORD>(n);
        }
    }

    const DWORD blockLength = (length + 9) & ~7u;
    TIXWorkBuffer<kStackWork> blocks(bCipher ? blockLength : 0);
    if (bCipher) {
        if (!blocks.Data()) {
            error = IXERR_ENCRYPT;
            return IXTraceError("CIXCommon::IXTryEncode:加密失败");
        }
        BYTE* b = blocks.Data();
        std::memset(b, 0, blockLength);
        b[0] = static_cast<BYTE>(length);
        b[1] = static_cast<BYTE>(length >> 8);
        if (length) std::memcpy(b + 2, data, length);
        if (!IXFieldEncrypt(b, blockLength)) {
            error = IXERR_ENCRYPT;
            return IXTraceError("CIXCommon::IXTryEncode:加密失败");
        }
        data = b;
        length = blockLength;
    }

    const DWORD base64Size = (length + 2) / 3 * 4 + 1;
    TIXWorkBuffer<kStackWork> base64(bBase64 && length ? base64Size : 0);
    if (bBase64 && length) {
        if (!base64.Data()) {
            error = IXERR_EXCEPTION;
            return IXTraceError("CIXCommon::IXTryEncode:BASE64编码异常");
        }
        int n = Base64Encode(data, static_cast<int>(length), base64.Chars(), static_cast<int>(base64Size));
        if (n < 0) {
            error = IXERR_BASE64;
            return IXTraceError("CIXCommon::IXTryEncode:BASE64编码失败");
        }
        data = base64.Data();
        length = static_cast<DWORD>(n);
    }

    int n = IXEscape(data, static_cast<int>(length), pOutput,
                     static_cast<int>(dwOutputSize > 0x7FFFFFFF ? 0x7FFFFFFF : dwOutputSize));
    if (n < 0) {
        error = IXERR_ESCAPE;
        if (pdwNeeded) *pdwNeeded = 2 * length;
        return IXTraceError("CIXCommon::IXTryEncode:转义编码失败");
    }
    if (pdwLength) *pdwLength = static_cast<DWORD>(n);
    return TRUE;
}

BOOL CIXCommon::IXEncode(const void* pValue, WORD wLength, BOOL bCipher, BOOL bBase64, BOOL bCodePage, char* pOutput,
                         DWORD dwOutputSize, DWORD* pdwLength) {
    if (IXTryEncode(pValue, wLength, bCipher, bBase64, bCodePage, pOutput, dwOutputSize, pdwLength, nullptr,
                    &m_nFatalError)) {
        return TRUE;
    }
    return IXTraceError("CIXCommon::IXEncode:IX编码失败");
}

BOOL CIXCommon::IXDecode(const char* pEncoded, DWORD dwLength, BOOL bDecipher, BOOL bBase64, BOOL bCodePage,
                         void* pOutput, WORD wOutputSize, WORD* pwLength) {
    // Room for every step: at least 4.5 times the input, whole blocks.
    const unsigned long long work = (3ull * (12ull * dwLength / 8) + 11) & ~7ull;
    if (work > 0x7FFFFFF0ull) return IXTraceError("CIXCommon::IXDecode:转义解码失败");
    const auto W = static_cast<DWORD>(work);
    TIXWorkBuffer<kStackWork> first(W);
    TIXWorkBuffer<kStackWork> second(W);
    if (!first.Data() || !second.Data()) return IXTraceError("CIXCommon::IXDecode:转义解码失败");

    int n = IXUnescape(pEncoded, static_cast<int>(dwLength), first.Data(), static_cast<int>(W));
    if (n < 0) return IXTraceError("CIXCommon::IXDecode:转义解码失败");
    DWORD length = static_cast<DWORD>(n);
    BYTE* data = first.Data();

    if (bBase64 && length) {
        int decoded = Base64Decode(first.Chars(), static_cast<int>(length), second.Data(), static_cast<int>(W));
        if (decoded < 0 || static_cast<DWORD>(decoded) > W) return IXTraceError("CIXCommon::IXDecode:BASE64解码失败");
        std::memcpy(first.Data(), second.Data(), static_cast<std::size_t>(decoded));
        length = static_cast<DWORD>(decoded);
    }

    if (bDecipher) {
        if (length == 0 || length % 8 != 0) return IXTraceError("CIXCommon::IXDecode:长度不正确,解密失败");
        std::memcpy(second.Data(), data, length);
        if (!IXFieldDecrypt(second.Data(), length)) return IXTraceError("CIXCommon::IXDecode:解密失败");
        const DWORD valueLength = second.Data()[0] | (second.Data()[1] << 8);
        if (valueLength > length - 2) return IXTraceError("CIXCommon::IXDecode:解密长度异常");
        std::memcpy(first.Data(), second.Data() + 2, valueLength);
        length = valueLength;
    }

    if (bCodePage && m_pDict && length) {
        const UINT local = m_pDict->GetLocalCodePage();
        const UINT remote = m_pDict->GetRemoteCodePage();
        if (local == 950 && remote == 936) {
            length = static_cast<DWORD>(
                IXGbkToBig5(first.Chars(), static_cast<int>(length), first.Chars(), static_cast<int>(W)));
        } else if (local == 936 && remote == 950) {
            length = static_cast<DWORD>(
                IXBig5ToGbk(first.Chars(), static_cast<int>(length), first.Chars(), static_cast<int>(W)));
        }
    }

    if (m_dwMode & IXMODE_HEXVALUES) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        BYTE* out = second.Data();
        DWORD o = 0;
        for (DWORD i = 0; i < length;) {
            DWORD step = CharLength(data + i, length - i);
            BYTE c = data[i];
            if (step == 1 && (c < 0x20 || c == '\\')) {
                if (o + 3 >= W) return IXTraceError("CIXCommon::IXDecode:字符串包含有太多转义字");
                out[o++] = '\\';
                out[o++] = static_cast<BYTE>(kDigits[c >> 4]);
                out[o++] = static_cast<BYTE>(kDigits[c & 15]);
            } else {
                if (o + step >= W) return IXTraceError("CIXCommon::IXDecode:字符串包含有太多转义字");
                std::memcpy(out + o, data + i, step);
                o += step;
            }
            i += step;
        }
        data = out;
        length = o;
    }

    const DWORD copied = length < wOutputSize ? length : wOutputSize;
    if (copied) std::memcpy(pOutput, data, copied);
    if (pwLength) *pwLength = static_cast<WORD>(copied);
    return TRUE;
}

int CIXCommon::ConvertCodePage(char* pText, int nLength, int nDirection) {
    if (!m_pDict || !pText || nLength <= 0) return nLength;
    const UINT local = m_pDict->GetLocalCodePage();
    const UINT remote = m_pDict->GetRemoteCodePage();
    const bool gbkLocal = local == 936 && remote == 950;
    const bool big5Local = local == 950 && remote == 936;
    if (!gbkLocal && !big5Local) return nLength;
    // The converters terminate their output, which the caller's text may
    // have no room for: convert in a work copy and copy the bytes back.
    const bool toBig5 = (nDirection == 0) == gbkLocal;
    TIXWorkBuffer<kStackWork> work(static_cast<std::size_t>(nLength) + 1);
    if (!work.Data()) return nLength;
    int n = toBig5 ? IXGbkToBig5(pText, nLength, work.Chars(), nLength + 1)
                   : IXBig5ToGbk(pText, nLength, work.Chars(), nLength + 1);
    std::memcpy(pText, work.Chars(), static_cast<std::size_t>(n));
    return n;
}
