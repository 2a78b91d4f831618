#include "taapi/src/taprotocol.h"

#include <cstring>
#include <memory>

#include "security/bignum.h"
#include "security/byteorder.h"
#include "security/randpool.h"
#include "security/rsa.h"
#include "taapi/src/tarecord.h"

namespace {

// Identity values 1 to 12 go under keys 10 to 21.
constexpr BYTE kIdentityKey = 10;

}  // namespace

std::vector<BYTE> TABuildOpenRequest(const CTAOpenRequest& request) {
    CTARecordWriter w;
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
    CTARecordReader r(body);
    CTAOpenRequest parsed;
    CTAIdentity& id = parsed.m_identity;
    BOOL bOk =
        r.U16(1, parsed.m_wVersion) && r.U8(2, parsed.m_nCipher) && r.Text(3, parsed.m_strUid) &&
        r.I32(4, parsed.m_nClusterID) && r.I32(5, parsed.m_nHostID) &&
        r.Text(kIdentityKey + 0, id.m_strText1) && r.Text(kIdentityKey + 1, id.m_strText2) &&
        r.I32(kIdentityKey + 2, id.m_nValue3) && r.Text(kIdentityKey + 3, id.m_strVersion) &&
        r.Text(kIdentityKey + 9, id.m_strText10) && r.Text(kIdentityKey + 10, id.m_strText11) &&
        r.Text(kIdentityKey + 11, id.m_strText12);
    for (int i = 0; i < 5 && bOk; ++i) {
        bOk = r.I32(static_cast<BYTE>(kIdentityKey + 4 + i), id.m_nValues[i]);
    }
    if (!bOk) return FALSE;
    request = std::move(parsed);
    return TRUE;
}

std::vector<BYTE> TABuildOpenAnswer(const CTAOpenAnswer& answer) {
    CTARecordWriter w;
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
    CTARecordReader r(body);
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
    CTARecordWriter w;
    w.Bytes(1, request.m_encryptedKey);
    w.Bytes(2, request.m_nonce);
    return w.Build();
}

BOOL TAParseKeyRequest(const std::vector<BYTE>& body, CTAKeyRequest& request) {
    CTARecordReader r(body);
    CTAKeyRequest parsed;
    if (!r.Bytes(1, parsed.m_encryptedKey) || !r.Bytes(2, parsed.m_nonce) ||
        parsed.m_nonce.size() != TA_NONCE_SIZE) {
        return FALSE;
    }
    request = std::move(parsed);
    return TRUE;
}

std::vector<BYTE> TABuildKeyAnswer(const std::vector<BYTE>& nonce) {
    CTARecordWriter w;
    w.Bytes(1, nonce);
    return w.Build();
}

BOOL TAParseKeyAnswer(const std::vector<BYTE>& body, std::vector<BYTE>& nonce) {
    CTARecordReader r(body);
    return r.Bytes(1, nonce);
}

std::vector<BYTE> TABuildTimeAnswer(std::int64_t nSeconds, WORD wMillis) {
    CTARecordWriter w;
    w.I64(1, nSeconds);
    w.U16(2, wMillis);
    return w.Build();
}

BOOL TAParseTimeAnswer(const std::vector<BYTE>& body, std::int64_t* pnSeconds, WORD* pwMillis) {
    CTARecordReader r(body);
    std::int64_t nSeconds = 0;
    WORD wMillis = 0;
    if (!r.I64(1, nSeconds) || !r.U16(2, wMillis) || wMillis > 999) return FALSE;
    *pnSeconds = nSeconds;
    *pwMillis = wMillis;
    return TRUE;
}

std::vector<BYTE> TABuildErrorAnswer(const CTAErrorAnswer& error) {
    CTARecordWriter w;
    w.I32(1, error.m_nCode);
    w.Text(2, error.m_strText);
    return w.Build();
}

BOOL TAParseErrorAnswer(const std::vector<BYTE>& body, CTAErrorAnswer& error) {
    CTARecordReader r(body);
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
