// The crypto service: trading passwords kept as IX records with the
// password enciphered, wiped when replaced or cleared, and the Blowfish
// texts, checked against OpenSSL's Blowfish.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "SessionManager/DataService_Util/CryptoService.h"

#include <gtest/gtest.h>
#include <openssl/blowfish.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "SessionManager/DataService_FW/fw_host.h"
#include "security/blowfish.h"

namespace {

using kivtest::FWHost;
using ByteList = std::vector<unsigned char>;

ByteList FromHex(const std::string& hex) {
    ByteList out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

std::string ToHex(const ByteList& bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

// The system's blocks hold their halves little-endian, OpenSSL's big-endian.
ByteList SwapWords(ByteList b) {
    for (std::size_t i = 0; i + 4 <= b.size(); i += 4) {
        std::swap(b[i], b[i + 3]);
        std::swap(b[i + 1], b[i + 2]);
    }
    return b;
}

// OpenSSL's Blowfish ECB of whole blocks, in the system's byte order.
ByteList OpenSslBlowfish(const ByteList& key, const ByteList& data) {
    BF_KEY schedule;
    BF_set_key(&schedule, static_cast<int>(key.size()), key.data());
    ByteList in = SwapWords(data), out(in.size());
    for (std::size_t i = 0; i + 8 <= in.size(); i += 8) BF_ecb_encrypt(&in[i], &out[i], &schedule, BF_ENCRYPT);
    return SwapWords(out);
}

ByteList SystemBlowfish(const ByteList& key, ByteList data) {
    BlowfishContext context;
    BlowfishInit(&context, key.data(), static_cast<int>(key.size()));
    EXPECT_TRUE(BlowfishEncryptBuffer(&context, data.data(), static_cast<std::uint32_t>(data.size())));
    return data;
}

TEST(CryptoService, PublishedBlowfishVectors) {
    struct Vector {
        const char *pszKey, *pszPlain, *pszCipher;
    };
    const Vector vectors[] = {
        {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
        {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
        {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
        {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
        {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
        {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
        {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
    };
    for (const Vector& v : vectors) {
        SCOPED_TRACE(v.pszKey);
        const ByteList key = FromHex(v.pszKey);
        const ByteList plain = FromHex(v.pszPlain);
        EXPECT_EQ(ToHex(SwapWords(SystemBlowfish(key, SwapWords(plain)))), v.pszCipher);
        EXPECT_EQ(ToHex(SwapWords(OpenSslBlowfish(key, SwapWords(plain)))), v.pszCipher);
    }
}

// What "BlowfishCrypto" must give, built with OpenSSL: "<text>_end" zero
// padded to whole blocks with at least one zero, enciphered with the key.
std::string Reference(const std::string& text, bool bHex, const std::string& key = kDefaultBlowfishCryptoKey) {
    std::string work = (text + "_end").substr(0, 1023);
    ByteList data(work.begin(), work.end());
    data.resize(work.size() / 8 * 8 + 8, 0);
    const ByteList cipher = OpenSslBlowfish(ByteList(key.begin(), key.end()), data);
    if (bHex) return ToHex(cipher);
    std::string base64(4 * ((cipher.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()), cipher.data(),
                                  static_cast<int>(cipher.size()));
    base64.resize(static_cast<std::size_t>(n));
    return base64;
}

std::string Crypt(kiv::mobile::IDataService* p, const std::string& text, int nHex) {
    std::vector<char> out(4096, 'Z');
    EXPECT_EQ(p->GetOpt("BlowfishCrypto", text.c_str(), nHex, out.data(), static_cast<int>(out.size())), 0);
    return out.data();
}

TEST(CryptoService, BlowfishCryptoMatchesOpenSsl) {
    FWHost host;
    kiv::mobile::IDataService* p = host.Service("CryptoSvr");
    ASSERT_NE(p, nullptr);
    const std::string texts[] = {"abc", "123456789", std::string(1012, 'x'), std::string(1500, 'y'), ""};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.size());
        const std::string hex = Crypt(p, text, 1);
        EXPECT_EQ(hex, Reference(text, true));
        EXPECT_EQ(hex.size() % 16, 0u);
        EXPECT_EQ(Crypt(p, text, 0), Reference(text, false));
    }
    EXPECT_EQ(Crypt(p, "abc", 1).size(), 16u);
    EXPECT_EQ(Crypt(p, "123456789", 1).size(), 32u);
    EXPECT_EQ(Crypt(p, std::string(1012, 'x'), 1).size(), 2048u);
    const std::string before = Crypt(p, "abc", 0);
    EXPECT_EQ(p->SetOpt("BlowfishKey", "unused", 7), 0);
    EXPECT_EQ(Crypt(p, "abc", 0), before);
}

TEST(CryptoService, BlowfishCryptoIsBoundedByTheCallersBuffer) {
    FWHost host;
    kiv::mobile::IDataService* p = host.Service("CryptoSvr");
    char sz[9];
    std::memset(sz, 'Z', sizeof sz);
    p->GetOpt("BlowfishCrypto", "abc", 1, sz, static_cast<int>(sizeof sz));
    EXPECT_EQ(std::string(sz), Reference("abc", true).substr(0, 8));
}

TEST(CryptoService, BlowfishKeyComesFromTheSettings) {
    FWHost host({}, R"({"Public":{"BlowfishCryptoKey":"another key"}})");
    EXPECT_EQ(Crypt(host.Service("CryptoSvr"), "abc", 1), Reference("abc", true, "another key"));
}

std::string Read(kiv::mobile::IDataService* p, const char* pszID, int nType, int* pnResult = nullptr) {
    char sz[258] = "untouched";
    const int n = p->GetOpt("TradeCrypto", pszID, nType, sz, 258);
    if (pnResult) *pnResult = n;
    return sz;
}

bool Contains(const void* pMemory, std::size_t nSize, const std::string& needle) {
    const auto* p = static_cast<const char*>(pMemory);
    return std::search(p, p + nSize, needle.begin(), needle.end()) != p + nSize;
}

TEST(CryptoService, TradePasswordsAreStoredEncipheredAndReadBack) {
    FWHost host;
    auto* p = dynamic_cast<CCryptoService*>(host.Service("CryptoSvr"));
    ASSERT_NE(p, nullptr);
    int nResult = 0;
    EXPECT_EQ(Read(p, "1001", 1, &nResult), "untouched");
    EXPECT_EQ(nResult, 1);
    const std::string password = "Pw#8812340";
    p->SetOpt("TradeCrypto", "1001", password.c_str());
    EXPECT_EQ(Read(p, "1001", 1, &nResult), password);
    EXPECT_EQ(nResult, 0);
    const std::string encoded = Read(p, "1001", 0);
    EXPECT_FALSE(encoded.empty());
    EXPECT_NE(encoded, password);
    EXPECT_EQ(encoded.find(password), std::string::npos);
    EXPECT_EQ(Read(p, "1001", 2), encoded);
    // The same password stored under another id reads back the same way.
    p->SetOpt("TradeCrypto", "#PASSWORD#", password.c_str());
    EXPECT_EQ(Read(p, "#PASSWORD#", 1), password);
    p->SetOpt("TradeCrypto", "1001", "second-pw");
    EXPECT_EQ(Read(p, "1001", 1), "second-pw");
    EXPECT_EQ(p->GetRecordCount(), 2);
    EXPECT_FALSE(Contains(p, sizeof(CCryptoService), password));
    EXPECT_FALSE(Contains(p, sizeof(CCryptoService), "second-pw"));
    EXPECT_EQ(host.Log().find(password), std::string::npos);
    EXPECT_EQ(host.Log().find("second-pw"), std::string::npos);
}

TEST(CryptoService, ClearTradeCryptoWipesOneOrEveryRecord) {
    FWHost host;
    auto* p = dynamic_cast<CCryptoService*>(host.Service("CryptoSvr"));
    ASSERT_NE(p, nullptr);
    p->SetOpt("TradeCrypto", "A", "pa");
    p->SetOpt("TradeCrypto", "B", "pb");
    p->SetOpt("ClearTradeCrypto", "A");
    int nResult = 0;
    EXPECT_EQ(Read(p, "A", 1, &nResult), "untouched");
    EXPECT_EQ(nResult, 1);
    EXPECT_EQ(Read(p, "B", 1), "pb");
    p->SetOpt("ClearTradeCrypto", static_cast<const char*>(nullptr));
    EXPECT_EQ(Read(p, "B", 1, &nResult), "untouched");
    EXPECT_EQ(nResult, 1);
    EXPECT_EQ(p->GetRecordCount(), 0);
}

TEST(CryptoService, OtherKeys) {
    FWHost host;
    kiv::mobile::IDataService* p = host.Service("CryptoSvr");
    EXPECT_EQ(p->SetOpt("OtherCrypto"), 0);
    EXPECT_EQ(p->GetOpt("OtherCrypto"), 0);
    EXPECT_EQ(p->GetOpt("NoSuchKey"), 0);
    EXPECT_TRUE(host.Logged("不支持Key-->NoSuchKey"));
}

}  // namespace
