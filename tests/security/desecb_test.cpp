/*
 * Checks the one-call DES functions, which take key and data with their lengths and report trouble
 * through negative codes. Encryption and the CBC MAC are compared with OpenSSL, and the version
 * that works on arrays of single bits with published vectors. DesEncrypt pads with zeros and
 * stores no length, so a caller must keep the real length to undo the padding.
 */
#include "security/desecb.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "testutil.h"

namespace {

using sectest::Bytes;
using sectest::FromHex;
using sectest::ToHex;

// Returns the cipher text as hex, or the result code as text, so that a failed call shows its code
// in the EXPECT_EQ message. The 8 spare bytes cover the padding, which adds at most 7. n goes in
// as the capacity and comes back as the length written.
std::string Encrypt(const Bytes& key, const Bytes& data) {
    Bytes out(data.size() + 8);
    int n = static_cast<int>(out.size());
    const int rc = DesEncrypt(key.data(), static_cast<int>(key.size()), data.data(),
                              static_cast<int>(data.size()), out.data(), &n);
    if (rc != 0) return "rc " + std::to_string(rc);
    return ToHex(out.data(), static_cast<std::size_t>(n));
}

TEST(DesEncrypt, Fips81Example) {
    const Bytes key = FromHex("0123456789ABCDEF");
    // The text has 24 characters, so three blocks come out and no padding block follows.
    EXPECT_EQ(Encrypt(key, sectest::Text("Now is the time for all ")),
              "3FA40E8A984D48156A271787AB8883F9893D51EC4B563B53");
    Bytes out(24);
    const Bytes c = FromHex("3FA40E8A984D48156A271787AB8883F9893D51EC4B563B53");
    ASSERT_EQ(DesDecrypt(key.data(), 8, c.data(), 24, out.data(), 24), 0);
    EXPECT_EQ(std::string(out.begin(), out.end()), "Now is the time for all ");
}

TEST(DesEncrypt, OutputLengthsAndZeroPadding) {
    const Bytes key = sectest::Text("8bytekey");
    for (int n : {5, 8, 9}) {
        SCOPED_TRACE(n);
        const Bytes data = sectest::Text(std::string(static_cast<std::size_t>(n), 'd'));
        Bytes out(32, 0xEE);
        int length = 32;
        ASSERT_EQ(DesEncrypt(key.data(), 8, data.data(), n, out.data(), &length), 0);
        // Lengths 5 and 8 give 8, and 9 gives 16.
        const int expected = (n + 7) / 8 * 8;
        EXPECT_EQ(length, expected);
        // The byte right after the result must keep its fill, although the capacity would allow
        // more.
        EXPECT_EQ(out[static_cast<std::size_t>(expected)], 0xEE);
        Bytes padded = data;
        padded.resize(static_cast<std::size_t>(expected), 0);
        EXPECT_EQ(ToHex(out.data(), static_cast<std::size_t>(expected)),
                  ToHex(sectest::OpenSslEcb("DES-ECB", key, padded, true)));
    }
}

TEST(DesEncrypt, KeyIsCutOrZeroFilledTo8Bytes) {
    const Bytes data = sectest::Text("password");
    EXPECT_EQ(Encrypt(sectest::Text("0123456789"), data), Encrypt(sectest::Text("01234567"), data));
    EXPECT_EQ(Encrypt(sectest::Text("abc"), data),
              Encrypt(Bytes{'a', 'b', 'c', 0, 0, 0, 0, 0}, data));
    char out[16];
    int n = 16;
    // A length of 0 means that key and data are measured as C strings, here 3 and 8 characters.
    // Binary data with zero bytes therefore needs its real length.
    ASSERT_EQ(DesEncrypt("abc", 0, "password", 0, out, &n), 0);
    EXPECT_EQ(ToHex(reinterpret_cast<unsigned char*>(out), 8), Encrypt(sectest::Text("abc"), data));
}

TEST(DesEncrypt, ResultCodes) {
    unsigned char out[16];
    int n = 16;
    // Negative lengths and a negative capacity give -1.
    EXPECT_EQ(DesEncrypt("k", -1, "d", 1, out, &n), -1);
    EXPECT_EQ(DesEncrypt("k", 1, "d", -1, out, &n), -1);
    n = -1;
    EXPECT_EQ(DesEncrypt("k", 1, "d", 1, out, &n), -1);
    n = 16;
    EXPECT_EQ(DesEncrypt(nullptr, 1, "d", 1, out, &n), -3);
    EXPECT_EQ(DesEncrypt("k", 1, nullptr, 1, out, &n), -3);
    EXPECT_EQ(DesEncrypt("k", 1, "d", 1, nullptr, &n), -3);
    // Length 0 is measured first and is still 0 for an empty string, so this counts as missing
    // input like a null pointer.
    EXPECT_EQ(DesEncrypt("", 0, "d", 1, out, &n), -3);
    EXPECT_EQ(DesEncrypt("k", 1, "", 0, out, &n), -3);
    // 9 bytes need 16, so a capacity of 8 gives -2 and n keeps its value; the needed size is not
    // reported.
    n = 8;
    EXPECT_EQ(DesEncrypt("k", 1, "123456789", 9, out, &n), -2);
    EXPECT_EQ(n, 8);
    // A capacity of 0 switches the size check off, and so does a null length pointer below. The
    // caller then has to provide the padded size, here 16 bytes.
    n = 0;
    EXPECT_EQ(DesEncrypt("k", 1, "123456789", 9, out, &n), 0);
    EXPECT_EQ(n, 16);
    EXPECT_EQ(DesEncrypt("k", 1, "12345678", 8, out, nullptr), 0);
}

TEST(DesDecrypt, ResultCodes) {
    unsigned char data[16] = {};
    unsigned char out[16];
    EXPECT_EQ(DesDecrypt("k", -1, data, 8, out, 8), -1);
    EXPECT_EQ(DesDecrypt("k", 1, data, -8, out, 8), -1);
    EXPECT_EQ(DesDecrypt("k", 1, data, 8, out, -1), -1);
    EXPECT_EQ(DesDecrypt(nullptr, 1, data, 8, out, 8), -3);
    EXPECT_EQ(DesDecrypt("", 0, data, 8, out, 8), -3);
    // Cipher text must be whole blocks, so 12 gives -4. Length 0 gives the same and is not
    // measured as a string, unlike the key length.
    EXPECT_EQ(DesDecrypt("k", 1, data, 12, out, 16), -4);
    EXPECT_EQ(DesDecrypt("k", 1, data, 0, out, 16), -4);
    EXPECT_EQ(DesDecrypt("k", 1, data, 16, out, 8), -2);
    // As in DesEncrypt, 0 means an unchecked capacity; out does hold the 16 bytes.
    EXPECT_EQ(DesDecrypt("k", 1, data, 16, out, 0), 0);
    EXPECT_EQ(DesDecrypt("k", 0, data, 16, out, 16), 0);
}

TEST(DesEncrypt, MatchesOpenSslOnRandomData) {
    std::mt19937 rng(4681);
    for (int i = 0; i < 50; ++i) {
        const Bytes key = sectest::RandomBytes(rng, 8);
        const Bytes data = sectest::RandomBytes(rng, 1 + rng() % 60);
        Bytes padded = data;
        padded.resize((data.size() + 7) / 8 * 8, 0);
        EXPECT_EQ(Encrypt(key, data), ToHex(sectest::OpenSslEcb("DES-ECB", key, padded, true)));
        Bytes back(padded.size());
        ASSERT_EQ(
            DesDecrypt(key.data(), 8, sectest::OpenSslEcb("DES-ECB", key, padded, true).data(),
                       static_cast<int>(padded.size()), back.data(), static_cast<int>(back.size())),
            0);
        // Decryption returns the zero padding too, so the result equals padded and not data.
        EXPECT_EQ(back, padded);
    }
}

// Spreads each byte over eight entries of 0 or 1, high bit first: 0x4E becomes 0 1 0 0 1 1 1 0.
Bytes ToBits(const Bytes& bytes) {
    Bytes bits;
    for (std::uint8_t b : bytes) {
        for (int i = 7; i >= 0; --i) bits.push_back((b >> i) & 1);
    }
    return bits;
}

// Reverses ToBits for one block by shifting in one bit at a time. It reads 64 entries, so the
// array must hold at least that many.
Bytes FromBits(const unsigned char* bits) {
    Bytes bytes(8, 0);
    for (int i = 0; i < 64; ++i)
        bytes[i / 8] = static_cast<std::uint8_t>(bytes[i / 8] << 1 | bits[i]);
    return bytes;
}

TEST(DESBitCrypt, PublishedVectorsBothWays) {
    const char* const vectors[][3] = {
        {"0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},
        {"0101010101010101", "8000000000000000", "95F8A5E5DD31D900"},
        {"7CA110454A1A6E57", "01A1D6D039776742", "690F5B0D9A26939B"},
        {"1C587F1C13924FEF", "305532286D6F295A", "63FAC0D034D9F793"},
    };
    for (const auto& v : vectors) {
        const Bytes key = ToBits(FromHex(v[0]));
        Bytes block = ToBits(FromHex(v[1]));
        // Here 1 encrypts and 0 decrypts, the reverse of the direction argument of DESKeySchedule.
        // The block is changed in place, so the second call starts from the first one's result.
        DESBitCrypt(block.data(), key.data(), 1);
        EXPECT_EQ(ToHex(FromBits(block.data())), v[2]);
        DESBitCrypt(block.data(), key.data(), 0);
        EXPECT_EQ(ToHex(FromBits(block.data())), v[1]);
    }
}

TEST(DesCbcMac, MatchesChainedOpenSslBlocks) {
    std::mt19937 rng(4682);
    for (int i = 0; i < 30; ++i) {
        const Bytes key = sectest::RandomBytes(rng, 8);
        const Bytes data = sectest::RandomBytes(rng, 1 + rng() % 50);
        Bytes chain(8, 0);
        for (std::size_t pos = 0; pos < data.size(); pos += 8) {
            // A short last group leaves the rest of the chain as it is, which equals padding the
            // data with zeros. With 10 bytes the second round XORs just 2.
            for (std::size_t j = 0; j < 8 && pos + j < data.size(); ++j) chain[j] ^= data[pos + j];
            chain = sectest::OpenSslEcb("DES-ECB", key, chain, true);
        }
        unsigned char mac[8];
        ASSERT_EQ(DesCbcMac(key.data(), 8, data.data(), static_cast<int>(data.size()), mac), 0);
        EXPECT_EQ(ToHex(mac, 8), ToHex(chain));
    }
    // Starts with a nonzero byte to show that the MAC is written. Empty data is accepted here,
    // unlike in DesEncrypt, and with no block to encrypt the zero start value is the result.
    unsigned char mac[8] = {1};
    EXPECT_EQ(DesCbcMac("key", 0, "", 0, mac), 0);
    EXPECT_EQ(ToHex(mac, 8), std::string(16, '0'));
    EXPECT_EQ(DesCbcMac("key", -1, "", 0, mac), -1);
    EXPECT_EQ(DesCbcMac(nullptr, 3, "", 0, mac), -3);
}

}  // namespace
