#include "taapi/src/taprotocol.h"

#include <cstring>
#include <memory>

#include "security/bignum.h"
#include "security/byteorder.h"
#include "security/randpool.h"
#include "security/rsa.h"
#include "vezeveza/variantdata.h"

namespace {

// Parts of one record, in the order they are written.
class PartWriter {
public:
    void Bytes(BYTE key, const void* pData, size_t nLength) {
        const BYTE* p = static_cast<const BYTE*>(pData);
        m_parts.emplace_back(key, std::vector<BYTE>(p, p + nLength));
    }
    void Bytes(BYTE key, const std::vector<BYTE>& data) { Bytes(key, data.data(), data.size()); }
    void Text(BYTE key, const std::string& text) { Bytes(key, text.c_str(), text.size() + 1); }
    void U8(BYTE key, BYTE v) { Bytes(key, &v, 1); }
    void U16(BYTE key, WORD v) {
        BYTE b[2];
        security::StoreLE16(b, v);
        Bytes(key, b, 2);
    }
    void I32(BYTE key, int v) {
        BYTE b[4];
        security::StoreLE32(b, static_cast<std::uint32_t>(v));
        Bytes(key, b, 4);
    }
    void I64(BYTE key, std::int64_t v) {
        BYTE b[8];
        security::StoreLE32(b, static_cast<std::uint32_t>(v));
        security::StoreLE32(b + 4, static_cast<std::uint32_t>(static_cast<std::uint64_t>(v) >> 32));
        Bytes(key, b, 8);
    }
    std::vector<BYTE> Build() const {
        size_t nCapacity = 1 + 5 * 256;
        for (const auto& part : m_parts) nCapacity += part.second.size();
        std::vector<BYTE> buffer(nCapacity);
        CVariantData record;
        record.Create(buffer.data(), static_cast<DWORD>(nCapacity), 0);
        for (const auto& part : m_parts) {
            record.SetItem(part.first, part.second.data(), static_cast<DWORD>(part.second.size()));
        }
        buffer.resize(record.GetUsedSize());
        return buffer;
    }

private:
    std::vector<std::pair<BYTE, std::vector<BYTE>>> m_parts;
};

// A received record; every read checks the part's presence and size.
class PartReader {
public:
    explicit PartReader(const std::vector<BYTE>& body) : m_buffer(body) {
        m_bValid = !m_buffer.empty() &&
                   m_record.Create(m_buffer.data(), static_cast<DWORD>(m_buffer.size()),
                                   static_cast<DWORD>(m_buffer.size()));
    }
    BOOL IsValid() const { return m_bValid; }
    BOOL Has(BYTE key) const { return m_bValid && m_record.HasItem(key); }
    BOOL Bytes(BYTE key, std::vector<BYTE>& out) const {
        if (!Has(key)) return FALSE;
        const BYTE* p = m_record.GetItemPtr(key);
        out.assign(p, p + m_record.GetItemSize(key));
        return TRUE;
    }
    BOOL Text(BYTE key, std::string& out) const {
        std::vector<BYTE> bytes;
        if (!Bytes(key, bytes) || bytes.empty() || bytes.back() != 0) return FALSE;
        out.assign(reinterpret_cast<const char*>(bytes.data()));
        return TRUE;
    }
    BOOL Fixed(BYTE key, void* pOut, DWORD nSize) const {
        if (!Has(key) || m_record.GetItemSize(key) != nSize) return FALSE;
        std::memcpy(pOut, m_record.GetItemPtr(key), nSize);
        return TRUE;
    }
    BOOL U8(BYTE key, BYTE& v) const { return Fixed(key, &v, 1); }
    BOOL U16(BYTE key, WORD& v) const {
        BYTE b[2];
        if (!Fixed(key, b, 2)) return FALSE;
        v = security::LoadLE16(b);
        return TRUE;
    }
    BOOL I32(BYTE key, int& v) const {
        BYTE b[4];
        if (!Fixed(key, b, 4)) return FALSE;
        v = static_cast<int>(security::LoadLE32(b));
        return TRUE;
    }
    BOOL I64(BYTE key, std::int64_t& v) const {
        BYTE b[8];
        if (!Fixed(key, b, 8)) return FALSE;
        v = static_cast<std::int64_t>(std::uint64_t(security::LoadLE32(b)) |
                                      std::uint64_t(security::LoadLE32(b + 4)) << 32);
        return TRUE;
    }

private:
    std::vector<BYTE> m_buffer;
    CVariantData m_record;
    BOOL m_bValid = FALSE;
};

// Identity values 1 to 12 go under keys 10 to 21.
constexpr BYTE kIdentityKey = 10;

}  // namespace

std::vector<BYTE> TABuildOpenRequest(const CTAOpenRequest& request) {
    PartWriter w;
    w.U16(1, request.m_wVersion);
    w.U8(2, request.m_nCipher);
    w.Text(3, request.m_strUid);
    w.I32(4, request.m_nClusterID);
    w.I32(5, request.m_nHostID);
    const CTAIdentity& id = request.m_identity;
    w.Text(kIdentityKey + 0, id.m_strText1);
    w.Text(kIdentityKey + 1, id.m_strText2);
    w.I32(kIdentityKey + 2, id.m_nValue3);
    w.Text(kIdentityKey + 3, id.m_strVersion);
    for (int i = 0; i < 5; ++i) w.I32(static_cast<BYTE>(kIdentityKey + 4 + i), id.m_nValues[i]);
    w.Text(kIdentityKey + 9, id.m_strText10);
    w.Text(kIdentityKey + 10, id.m_strText11);
    w.Text(kIdentityKey + 11, id.m_strText12);
    return w.Build();
}

BOOL TAParseOpenRequest(const std::vector<BYTE>& body, CTAOpenRequest& request) {
    PartReader r(body);
    CTAOpenRequest parsed;
    CTAIdentity& id = parsed.m_identity;
    BOOL bOk = r.U16(1, parsed.m_wVersion) && r.U8(2, parsed.m_nCipher) &&
               r.Text(3, parsed.m_strUid) && r.I32(4, parsed.m_nClusterID) &&
               r.I32(5, parsed.m_nHostID) && r.Text(kIdentityKey + 0, id.m_strText1) &&
               r.Text(kIdentityKey + 1, id.m_strText2) && r.I32(kIdentityKey + 2, id.m_nValue3) &&
               r.Text(kIdentityKey + 3, id.m_strVersion) &&
               r.Text(kIdentityKey + 9, id.m_strText10) &&
               r.Text(kIdentityKey + 10, id.m_strText11) &&
               r.Text(kIdentityKey + 11, id.m_strText12);
    for (int i = 0; i < 5 && bOk; ++i) {
        bOk = r.I32(static_cast<BYTE>(kIdentityKey + 4 + i), id.m_nValues[i]);
    }
    if (!bOk) return FALSE;
    request = std::move(parsed);
    return TRUE;
}

std::vector<BYTE> TABuildOpenAnswer(const CTAOpenAnswer& answer) {
    PartWriter w;
    w.U16(1, answer.m_wVersion);
    w.U8(2, answer.m_nCipher);
    if (!answer.m_keyModulus.empty()) {
        w.Bytes(3, answer.m_keyModulus);
        w.Bytes(4, answer.m_keyExponent);
    }
    w.Text(5, answer.m_strClientAddress);
    w.Text(6, answer.m_strServerName);
    return w.Build();
}

BOOL TAParseOpenAnswer(const std::vector<BYTE>& body, CTAOpenAnswer& answer) {
    PartReader r(body);
    CTAOpenAnswer parsed;
    if (!r.U16(1, parsed.m_wVersion) || !r.U8(2, parsed.m_nCipher) ||
        !r.Text(5, parsed.m_strClientAddress) || !r.Text(6, parsed.m_strServerName)) {
        return FALSE;
    }
    if (r.Has(3) && (!r.Bytes(3, parsed.m_keyModulus) || !r.Bytes(4, parsed.m_keyExponent))) {
        return FALSE;
    }
    answer = std::move(parsed);
    return TRUE;
}

std::vector<BYTE> TABuildKeyRequest(const CTAKeyRequest& request) {
    PartWriter w;
    w.Bytes(1, request.m_encryptedKey);
    w.Bytes(2, request.m_nonce);
    return w.Build();
}

BOOL TAParseKeyRequest(const std::vector<BYTE>& body, CTAKeyRequest& request) {
    PartReader r(body);
    CTAKeyRequest parsed;
    if (!r.Bytes(1, parsed.m_encryptedKey) || !r.Bytes(2, parsed.m_nonce) ||
        parsed.m_nonce.size() != TA_NONCE_SIZE) {
        return FALSE;
    }
    request = std::move(parsed);
    return TRUE;
}

std::vector<BYTE> TABuildKeyAnswer(const std::vector<BYTE>& nonce) {
    PartWriter w;
    w.Bytes(1, nonce);
    return w.Build();
}

BOOL TAParseKeyAnswer(const std::vector<BYTE>& body, std::vector<BYTE>& nonce) {
    PartReader r(body);
    return r.Bytes(1, nonce);
}

std::vector<BYTE> TABuildTimeAnswer(std::int64_t nSeconds, WORD wMillis) {
    PartWriter w;
    w.I64(1, nSeconds);
    w.U16(2, wMillis);
    return w.Build();
}

BOOL TAParseTimeAnswer(const std::vector<BYTE>& body, std::int64_t* pnSeconds, WORD* pwMillis) {
    PartReader r(body);
    std::int64_t nSeconds = 0;
    WORD wMillis = 0;
    if (!r.I64(1, nSeconds) || !r.U16(2, wMillis) || wMillis > 999) return FALSE;
    *pnSeconds = nSeconds;
    *pwMillis = wMillis;
    return TRUE;
}

std::vector<BYTE> TABuildErrorAnswer(const CTAErrorAnswer& error) {
    PartWriter w;
    w.I32(1, error.m_nCode);
    w.Text(2, error.m_strText);
    return w.Build();
}

BOOL TAParseErrorAnswer(const std::vector<BYTE>& body, CTAErrorAnswer& error) {
    PartReader r(body);
    CTAErrorAnswer parsed;
    if (!r.I32(1, parsed.m_nCode) || !r.Text(2, parsed.m_strText)) return FALSE;
    error = std::move(parsed);
    return TRUE;
}

BOOL TARsaEncrypt(const std::vector<BYTE>& modulus, const std::vector<BYTE>& exponent,
                  const BYTE* pData, int nLength, std::vector<BYTE>& out) {
    if (modulus.empty() || exponent.empty() || modulus.size() > 1024 || exponent.size() > 1024) {
        return FALSE;
    }
    auto numbers = std::make_unique<RsaKeyNumbers>();
    RsaKey key{};
    RsaKeyAttach(&key, numbers.get(), true);
    if (!BigNumFromBin(modulus.data(), static_cast<unsigned>(modulus.size()), key.n) ||
        !BigNumFromBin(exponent.data(), static_cast<unsigned>(exponent.size()), key.e)) {
        return FALSE;
    }
    const int nBits = BigNumNumBits(key.n);
    if (nBits < 256) return FALSE;
    std::vector<BYTE> result(static_cast<size_t>((nBits + 7) / 8));
    RandPool pool{};
    const int n = RsaPublicEncrypt(nLength, pData, result.data(), &key, RSA_PKCS1_PADDING, &pool);
    if (n <= 0) return FALSE;
    result.resize(static_cast<size_t>(n));
    out.swap(result);
    return TRUE;
}
