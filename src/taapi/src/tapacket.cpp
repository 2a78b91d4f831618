#include "taapi/src/tapacket.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "security/blowfish.h"
#include "security/byteorder.h"
#include "security/des.h"
#include "security/sessionrender.h"
#include "taapi/src/tatext.h"
#include "vezeveza/check.h"

using security::LoadLE16;
using security::LoadLE32;
using security::StoreLE16;
using security::StoreLE32;

namespace {

constexpr BYTE kFamilyNibble11 = 11;
constexpr BYTE kFamilyNibble14 = 14;
constexpr BYTE kFlagCompressed = 0x10;
constexpr BYTE kFlagReserved = 0x80;
// Blowfish bodies are padded to whole blocks, triple-DES bodies to two
// 24-byte units; the session cipher adds at most a block and its 4-byte
// length trailer.
constexpr DWORD kBlowfishUnit = 8;
constexpr DWORD kTripleDesUnit = 48;
constexpr DWORD kCipherOverhead = 64;

std::uint32_t Load24(const BYTE* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16;
}

void Store24(BYTE* p, std::uint32_t v) {
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
    p[2] = static_cast<BYTE>(v >> 16);
}

void SetError(std::string* pError, const char* pszText) {
    if (pError) *pError = pszText;
}

DWORD RoundUp(DWORD n, DWORD unit) { return (n + unit - 1) / unit * unit; }

bool EqualsNoCase(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const char ca = (a[i] >= 'A' && a[i] <= 'Z') ? char(a[i] + 32) : a[i];
        const char cb = (b[i] >= 'A' && b[i] <= 'Z') ? char(b[i] + 32) : b[i];
        if (ca != cb) return false;
    }
    return true;
}

}  // namespace

// The keyed ciphers of one direction. Decryption writes to the DES context
// and the session cipher, so each direction keeps its own.
class CTACipherState {
public:
    BOOL SetKey(const BYTE* pKey, DWORD dwLength, int nSessionType) {
        if (!pKey || dwLength < 16 || dwLength > 128) return FALSE;
        if (!m_session.SetCipherType(nSessionType) ||
            !m_session.SetKey(pKey, static_cast<int>(dwLength))) {
            return FALSE;
        }
        BYTE raw[24] = {};
        std::memcpy(raw, pKey, std::min<DWORD>(dwLength, sizeof(raw)));
        BlowfishInit(&m_blowfish, raw, sizeof(raw));
        DESKeyFromRaw3(&m_des, raw);
        m_bKeyed = TRUE;
        return TRUE;
    }
    BOOL IsKeyed() const { return m_bKeyed; }

    // Enciphers data in place (it may grow); false when the mode is not
    // keyed or fails.
    BOOL Encrypt(int nMode, std::vector<BYTE>& data) {
        if (nMode == TA_CIPHER_NONE || data.empty()) return TRUE;
        if (!m_bKeyed) return FALSE;
        const DWORD dwLength = static_cast<DWORD>(data.size());
        switch (nMode) {
            case TA_CIPHER_SESSION: {
                const DWORD dwRoom = dwLength + 32 + 4;
                data.resize(dwRoom);
                const int nOut = m_session.EncryptBuffer(data.data(), dwLength, nullptr, dwRoom);
                if (nOut <= 0) return FALSE;
                data.resize(static_cast<size_t>(nOut));
                return TRUE;
            }
            case TA_CIPHER_BLOWFISH:
                data.resize(RoundUp(dwLength, kBlowfishUnit), 0);
                return BlowfishEncryptBuffer(&m_blowfish, data.data(),
                                             static_cast<std::uint32_t>(data.size()))
                           ? TRUE
                           : FALSE;
            case TA_CIPHER_3DES:
                data.resize(RoundUp(dwLength, kTripleDesUnit), 0);
                return DESEncryptBuffer(&m_des, data.data(),
                                        static_cast<std::uint32_t>(data.size()))
                           ? TRUE
                           : FALSE;
            default: return FALSE;
        }
    }

    // Deciphers dwLength bytes into out; the plain length in *pdwPlain (for
    // the block modes, the padded length). False on a bad length or when the
    // cipher refuses the data.
    BOOL Decrypt(int nMode, const BYTE* pData, DWORD dwLength, std::vector<BYTE>& out,
                 DWORD* pdwPlain) {
        out.assign(pData, pData + dwLength);
        *pdwPlain = dwLength;
        if (nMode == TA_CIPHER_NONE || dwLength == 0) return TRUE;
        if (!m_bKeyed) return FALSE;
        switch (nMode) {
            case TA_CIPHER_SESSION: {
                const int nPlain = m_session.DecryptBuffer(out.data(), dwLength, nullptr, dwLength);
                if (nPlain < 0) return FALSE;
                *pdwPlain = static_cast<DWORD>(nPlain);
                return TRUE;
            }
            case TA_CIPHER_BLOWFISH:
                if (dwLength % kBlowfishUnit != 0) return FALSE;
                return BlowfishDecryptBuffer(&m_blowfish, out.data(), dwLength) ? TRUE : FALSE;
            case TA_CIPHER_3DES:
                if (dwLength % kTripleDesUnit != 0) return FALSE;
                return DESDecryptBuffer(&m_des, out.data(), dwLength) ? TRUE : FALSE;
            default: return FALSE;
        }
    }

private:
    BOOL m_bKeyed = FALSE;
    TSessionRender m_session;
    BlowfishContext m_blowfish{};
    DESContext m_des{};
};

CTAPacketCodec::CTAPacketCodec(int nFamily, int nRole)
    : m_nFamily(nFamily),
      m_nRole(nRole),
      m_dwMaxBody(nFamily == TA_FAMILY_11 ? TA_FAMILY11_MAX_BODY : TA_FAMILY14_MAX_BODY),
      m_pEncrypt(std::make_unique<CTACipherState>()),
      m_pDecrypt(std::make_unique<CTACipherState>()) {
    CLIBVERIFY(nFamily == TA_FAMILY_11 || nFamily == TA_FAMILY_14 || nFamily == TA_FAMILY_HTTP);
}

CTAPacketCodec::~CTAPacketCodec() = default;

void CTAPacketCodec::SetCompression(int nMode, DWORD dwMinSize) {
    m_nCompressMode = nMode;
    m_dwCompressMin = dwMinSize;
}

void CTAPacketCodec::SetMaxBody(DWORD dwMaxBody) {
    const DWORD dwFamilyMax =
        m_nFamily == TA_FAMILY_11 ? TA_FAMILY11_MAX_BODY : TA_FAMILY14_MAX_BODY;
    m_dwMaxBody = std::min(dwMaxBody, dwFamilyMax);
}

void CTAPacketCodec::SetHttpHost(const char* pszHost) { m_strHttpHost = pszHost ? pszHost : ""; }

BOOL CTAPacketCodec::SetCipher(int nMode, const BYTE* pKey, DWORD dwKeyLength, int nSessionType) {
    if (nMode < TA_CIPHER_NONE || nMode > TA_CIPHER_3DES) return FALSE;
    if (nMode != TA_CIPHER_NONE) {
        auto pEncrypt = std::make_unique<CTACipherState>();
        auto pDecrypt = std::make_unique<CTACipherState>();
        if (!pEncrypt->SetKey(pKey, dwKeyLength, nSessionType) ||
            !pDecrypt->SetKey(pKey, dwKeyLength, nSessionType)) {
            return FALSE;
        }
        m_pEncrypt = std::move(pEncrypt);
        m_pDecrypt = std::move(pDecrypt);
    }
    m_nCipher = nMode;
    return TRUE;
}

void CTAPacketCodec::RequireCipher(int nMode, BOOL bAllowPlain) {
    m_nRequiredCipher = nMode;
    m_bAllowPlain = bAllowPlain;
}

BOOL CTAPacketCodec::CipherAccepted(int nCipher) const {
    if (nCipher == m_nRequiredCipher) return TRUE;
    return nCipher == TA_CIPHER_NONE && m_bAllowPlain;
}

BOOL CTAPacketCodec::PackBody(const CTAFrame& frame, std::vector<BYTE>& packed, int* pnCipher,
                              BOOL* pbCompressed, std::string* pError) {
    const DWORD dwLength = static_cast<DWORD>(frame.m_body.size());
    if (frame.m_body.size() > m_dwMaxBody) {
        SetError(pError, TAText("数据包过长"));
        return FALSE;
    }
    BOOL bCompress = FALSE;
    if (dwLength > 0 && !(frame.m_dwFlags & TA_FRAMEF_NO_COMPRESS)) {
        bCompress = m_nCompressMode == TA_COMPRESS_ALWAYS ||
                    (m_nCompressMode == TA_COMPRESS_FROM_SIZE && dwLength >= m_dwCompressMin) ||
                    (frame.m_dwFlags & TA_FRAMEF_FORCE_COMPRESS) != 0;
    }
    if (bCompress) {
        uLongf nPacked = compressBound(dwLength);
        packed.resize(nPacked);
        if (compress(packed.data(), &nPacked, frame.m_body.data(), dwLength) != Z_OK) {
            SetError(pError, TAText("数据压缩失败"));
            return FALSE;
        }
        packed.resize(nPacked);
    } else {
        packed = frame.m_body;
    }
    const int nCipher = (frame.m_dwFlags & TA_FRAMEF_NO_CIPHER) ? TA_CIPHER_NONE : m_nCipher;
    if (!m_pEncrypt->Encrypt(nCipher, packed)) {
        SetError(pError, TAText("数据加密失败"));
        return FALSE;
    }
    *pnCipher = nCipher;
    *pbCompressed = bCompress;
    return TRUE;
}

BOOL CTAPacketCodec::Encode(const CTAFrame& frame, std::vector<BYTE>& out, std::string* pError) {
    if (m_nFamily == TA_FAMILY_14) return EncodeFamily14(frame, out, pError);
    if (m_nFamily == TA_FAMILY_HTTP) {
        std::vector<BYTE> inner;
        if (!EncodeFamily14(frame, inner, pError)) return FALSE;
        char szHead[256];
        const int nHead =
            m_nRole == TA_ROLE_CLIENT
                ? clibSnprintf(szHead, sizeof(szHead),
                               "POST /taapi HTTP/1.1\r\nHost: %s\r\n"
                               "Content-Type: application/octet-stream\r\n"
                               "Content-Length: %u\r\n\r\n",
                               m_strHttpHost.substr(0, 128).c_str(), unsigned(inner.size()))
                : clibSnprintf(szHead, sizeof(szHead),
                               "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                               "Content-Length: %u\r\n\r\n",
                               unsigned(inner.size()));
        out.insert(out.end(), szHead, szHead + nHead);
        out.insert(out.end(), inner.begin(), inner.end());
        return TRUE;
    }
    std::vector<BYTE> packed;
    int nCipher = 0;
    BOOL bCompressed = FALSE;
    if (!PackBody(frame, packed, &nCipher, &bCompressed, pError)) return FALSE;
    if (packed.size() > TA_FAMILY11_MAX_BODY) {
        SetError(pError, TAText("数据包过长"));
        return FALSE;
    }
    BYTE header[TA_HEADER11_SIZE];
    header[0] =
        static_cast<BYTE>(kFamilyNibble11 | (bCompressed ? kFlagCompressed : 0) | (nCipher << 5));
    header[1] = frame.m_nKind;
    StoreLE32(header + 2, frame.m_dwTransId);
    StoreLE16(header + 6, frame.m_wFuncNo);
    Store24(header + 8, static_cast<std::uint32_t>(packed.size()));
    Store24(header + 11, static_cast<std::uint32_t>(frame.m_body.size()));
    out.insert(out.end(), header, header + sizeof(header));
    out.insert(out.end(), packed.begin(), packed.end());
    return TRUE;
}

BOOL CTAPacketCodec::EncodeFamily14(const CTAFrame& frame, std::vector<BYTE>& out,
                                    std::string* pError) {
    const BOOL bRequest = m_nRole == TA_ROLE_CLIENT;
    if (frame.m_option.size() > (bRequest ? 255u : 0u)) {
        SetError(pError, TAText("选项区过长"));
        return FALSE;
    }
    std::vector<BYTE> packed;
    int nCipher = 0;
    BOOL bCompressed = FALSE;
    if (!PackBody(frame, packed, &nCipher, &bCompressed, pError)) return FALSE;
    if (packed.size() > TA_FAMILY14_MAX_BODY) {
        SetError(pError, TAText("数据包过长"));
        return FALSE;
    }
    const BYTE flag =
        static_cast<BYTE>(kFamilyNibble14 | (bCompressed ? kFlagCompressed : 0) | (nCipher << 5));
    if (bRequest) {
        BYTE header[TA_HEADER14_REQUEST_SIZE];
        header[0] = flag;
        StoreLE32(header + 1, frame.m_dwTransId);
        header[5] = static_cast<BYTE>(frame.m_option.size());
        StoreLE16(header + 6, static_cast<WORD>(packed.size()));
        StoreLE16(header + 8, static_cast<WORD>(frame.m_body.size()));
        StoreLE16(header + 10, frame.m_wFuncNo);
        out.insert(out.end(), header, header + sizeof(header));
        out.insert(out.end(), frame.m_option.begin(), frame.m_option.end());
    } else {
        BYTE header[TA_HEADER14_ANSWER_SIZE] = {};
        header[4] = flag;
        StoreLE32(header + 5, frame.m_dwTransId);
        StoreLE16(header + 10, frame.m_wFuncNo);
        StoreLE16(header + 12, static_cast<WORD>(packed.size()));
        StoreLE16(header + 14, static_cast<WORD>(frame.m_body.size()));
        out.insert(out.end(), header, header + sizeof(header));
    }
    out.insert(out.end(), packed.begin(), packed.end());
    return TRUE;
}

BOOL CTAPacketCodec::UnpackBody(int nCipher, BOOL bCompressed, const BYTE* pPacked, DWORD dwPacked,
                                DWORD dwUnpacked, std::vector<BYTE>& body, std::string* pError) {
    if (!CipherAccepted(nCipher)) {
        SetError(pError, TAText("加密方式不符"));
        return FALSE;
    }
    std::vector<BYTE> plain;
    DWORD dwPlain = 0;
    if (!m_pDecrypt->Decrypt(nCipher, pPacked, dwPacked, plain, &dwPlain)) {
        SetError(pError, TAText("数据解密失败"));
        return FALSE;
    }
    if (bCompressed) {
        body.resize(dwUnpacked);
        uLongf nOut = dwUnpacked;
        // An empty output still needs a valid destination pointer.
        BYTE dummy = 0;
        const int nResult =
            uncompress(dwUnpacked ? body.data() : &dummy, &nOut, plain.data(), dwPlain);
        if (nResult != Z_OK || nOut != dwUnpacked) {
            SetError(pError, TAText("数据解压失败"));
            return FALSE;
        }
        return TRUE;
    }
    const BOOL bBlockMode = nCipher == TA_CIPHER_BLOWFISH || nCipher == TA_CIPHER_3DES;
    const DWORD dwUnit = nCipher == TA_CIPHER_3DES ? kTripleDesUnit : kBlowfishUnit;
    const BOOL bFits = bBlockMode
                           ? (dwUnpacked <= dwPlain && RoundUp(dwUnpacked, dwUnit) == dwPlain)
                           : dwUnpacked == dwPlain;
    if (!bFits) {
        SetError(pError, TAText("数据长度不符"));
        return FALSE;
    }
    plain.resize(dwUnpacked);
    body.swap(plain);
    return TRUE;
}

CTAPacketReader::CTAPacketReader(CTAPacketCodec* pCodec) : m_pCodec(pCodec) {}

void CTAPacketReader::Feed(const void* pData, DWORD dwLength) {
    if (!m_strError.empty() || dwLength == 0) return;
    if (m_dwStart > 0 && m_dwStart >= m_buffer.size() / 2) {
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + m_dwStart);
        m_dwStart = 0;
    }
    const BYTE* p = static_cast<const BYTE*>(pData);
    m_buffer.insert(m_buffer.end(), p, p + dwLength);
}

int CTAPacketReader::Fail(const std::string& strError) {
    m_strError = strError;
    m_buffer.clear();
    m_dwStart = 0;
    return TAPKT_ERROR;
}

void CTAPacketReader::Consume(DWORD dwLength) {
    m_dwStart += dwLength;
    if (m_dwStart == m_buffer.size()) {
        m_buffer.clear();
        m_dwStart = 0;
    }
}

int CTAPacketReader::Next(CTAFrame& frame) {
    if (!m_strError.empty()) return TAPKT_ERROR;
    switch (m_pCodec->GetFamily()) {
        case TA_FAMILY_11: return NextFamily11(frame);
        case TA_FAMILY_14: {
            DWORD dwUsed = 0;
            const int nResult =
                NextFamily14(frame, m_buffer.data() + m_dwStart, GetPending(), &dwUsed);
            if (nResult == TAPKT_FRAME) Consume(dwUsed);
            return nResult;
        }
        default: return NextHttp(frame);
    }
}

int CTAPacketReader::NextFamily11(CTAFrame& frame) {
    const DWORD dwAvail = GetPending();
    if (dwAvail < TA_HEADER11_SIZE) return TAPKT_NEED_MORE;
    const BYTE* h = m_buffer.data() + m_dwStart;
    if ((h[0] & 0x0F) != kFamilyNibble11 || (h[0] & kFlagReserved) != 0) {
        return Fail(TAText("包头标志字节错误"));
    }
    if (h[1] < TA_FRAME_REQUEST || h[1] > TA_FRAME_PUSH) return Fail(TAText("包类型错误"));
    const BYTE nKind = h[1];
    const BOOL bFromServer = m_pCodec->GetRole() == TA_ROLE_CLIENT;
    if ((nKind == TA_FRAME_REQUEST) == bFromServer) return Fail(TAText("包类型错误"));
    const DWORD dwPacked = Load24(h + 8);
    const DWORD dwUnpacked = Load24(h + 11);
    const DWORD dwMax = m_pCodec->GetMaxBody();
    if (dwUnpacked > dwMax || dwPacked > dwMax + kCipherOverhead) return Fail(TAText("数据包过长"));
    if (dwAvail < TA_HEADER11_SIZE + dwPacked) return TAPKT_NEED_MORE;
    std::string strError;
    std::vector<BYTE> body;
    if (!m_pCodec->UnpackBody((h[0] >> 5) & 3, (h[0] & kFlagCompressed) != 0, h + TA_HEADER11_SIZE,
                              dwPacked, dwUnpacked, body, &strError)) {
        return Fail(strError);
    }
    frame.m_nKind = nKind;
    frame.m_dwTransId = LoadLE32(h + 2);
    frame.m_wFuncNo = LoadLE16(h + 6);
    frame.m_dwFlags = 0;
    frame.m_nCipher = static_cast<BYTE>((h[0] >> 5) & 3);
    frame.m_bCompressed = (h[0] & kFlagCompressed) ? 1 : 0;
    frame.m_option.clear();
    frame.m_body.swap(body);
    Consume(TA_HEADER11_SIZE + dwPacked);
    return TAPKT_FRAME;
}

int CTAPacketReader::NextFamily14(CTAFrame& frame, const BYTE* h, DWORD dwAvail, DWORD* pdwUsed) {
    const BOOL bRequest = m_pCodec->GetRole() == TA_ROLE_SERVER;
    const DWORD dwHeader = bRequest ? TA_HEADER14_REQUEST_SIZE : TA_HEADER14_ANSWER_SIZE;
    if (dwAvail < dwHeader) return TAPKT_NEED_MORE;
    const BYTE flag = bRequest ? h[0] : h[4];
    if (bRequest && (flag & 0x0F) != kFamilyNibble14) return Fail(TAText("包头标志字节错误"));
    if ((flag & kFlagReserved) != 0) return Fail(TAText("包头标志字节错误"));
    const DWORD dwOption = bRequest ? h[5] : 0;
    const DWORD dwPacked = LoadLE16(bRequest ? h + 6 : h + 12);
    const DWORD dwUnpacked = LoadLE16(bRequest ? h + 8 : h + 14);
    if (dwUnpacked > m_pCodec->GetMaxBody()) return Fail(TAText("数据包过长"));
    const DWORD dwTotal = dwHeader + dwOption + dwPacked;
    if (dwAvail < dwTotal) return TAPKT_NEED_MORE;
    std::string strError;
    std::vector<BYTE> body;
    const int nCipher = (flag >> 5) & 3;
    if (!m_pCodec->UnpackBody(nCipher, (flag & kFlagCompressed) != 0, h + dwHeader + dwOption,
                              dwPacked, dwUnpacked, body, &strError)) {
        return Fail(strError);
    }
    frame.m_dwTransId = LoadLE32(bRequest ? h + 1 : h + 5);
    frame.m_wFuncNo = LoadLE16(h + 10);
    frame.m_nKind =
        bRequest ? TA_FRAME_REQUEST : (frame.m_dwTransId != 0 ? TA_FRAME_ANSWER : TA_FRAME_PUSH);
    frame.m_dwFlags = 0;
    frame.m_nCipher = static_cast<BYTE>(nCipher);
    frame.m_bCompressed = (flag & kFlagCompressed) ? 1 : 0;
    frame.m_option.assign(h + dwHeader, h + dwHeader + dwOption);
    frame.m_body.swap(body);
    *pdwUsed = dwTotal;
    return TAPKT_FRAME;
}

int CTAPacketReader::NextHttp(CTAFrame& frame) {
    const DWORD dwAvail = GetPending();
    const char* p = reinterpret_cast<const char*>(m_buffer.data() + m_dwStart);
    const DWORD dwScan = std::min<DWORD>(dwAvail, TA_HTTP_HEAD_LIMIT);
    DWORD dwHead = 0;
    for (DWORD i = 0; i + 4 <= dwScan; ++i) {
        if (std::memcmp(p + i, "\r\n\r\n", 4) == 0) {
            dwHead = i + 4;
            break;
        }
    }
    if (dwHead == 0) {
        return dwAvail >= TA_HTTP_HEAD_LIMIT ? Fail(TAText("HTTP头过长")) : TAPKT_NEED_MORE;
    }
    const BOOL bRequest = m_pCodec->GetRole() == TA_ROLE_SERVER;
    const std::string head(p, dwHead);
    if (bRequest) {
        if (head.compare(0, 5, "POST ") != 0) return Fail(TAText("HTTP请求行错误"));
    } else if (head.compare(0, 9, "HTTP/1.1 ") != 0 && head.compare(0, 9, "HTTP/1.0 ") != 0) {
        return Fail(TAText("HTTP状态行错误"));
    } else if (head.compare(9, 4, "200 ") != 0) {
        return Fail(TAText("HTTP状态错误: ") +
                    head.substr(9, std::min<size_t>(head.find('\r') - 9, 64)));
    }
    long long nContent = -1;
    size_t nLine = head.find("\r\n") + 2;
    while (nLine < head.size() - 2) {
        const size_t nEnd = head.find("\r\n", nLine);
        const std::string line = head.substr(nLine, nEnd - nLine);
        const size_t nColon = line.find(':');
        if (nColon == std::string::npos) return Fail(TAText("HTTP头行错误"));
        const std::string name = line.substr(0, nColon);
        size_t nValue = nColon + 1;
        while (nValue < line.size() && (line[nValue] == ' ' || line[nValue] == '\t')) ++nValue;
        const std::string value = line.substr(nValue);
        if (name.size() == 14 && EqualsNoCase(name.c_str(), "content-length", 14)) {
            if (nContent >= 0 || value.empty() || value.size() > 9 ||
                value.find_first_not_of("0123456789") != std::string::npos) {
                return Fail(TAText("HTTP Content-Length错误"));
            }
            nContent = std::stoll(value);
        } else if (name.size() == 17 && EqualsNoCase(name.c_str(), "transfer-encoding", 17)) {
            return Fail(TAText("HTTP Transfer-Encoding不支持"));
        }
        nLine = nEnd + 2;
    }
    if (nContent < 0) return Fail(TAText("HTTP缺少Content-Length"));
    const DWORD dwLimit = TA_HEADER14_ANSWER_SIZE + 255 + m_pCodec->GetMaxBody() + kCipherOverhead;
    if (nContent > static_cast<long long>(dwLimit)) return Fail(TAText("数据包过长"));
    const DWORD dwContent = static_cast<DWORD>(nContent);
    if (dwAvail < dwHead + dwContent) return TAPKT_NEED_MORE;
    DWORD dwUsed = 0;
    const BYTE* pInner = m_buffer.data() + m_dwStart + dwHead;
    const int nResult = NextFamily14(frame, pInner, dwContent, &dwUsed);
    if (nResult == TAPKT_ERROR) return nResult;
    if (nResult == TAPKT_NEED_MORE || dwUsed != dwContent) {
        return Fail(TAText("HTTP内容与数据包长度不符"));
    }
    Consume(dwHead + dwContent);
    return TAPKT_FRAME;
}
