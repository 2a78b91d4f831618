// The bridge's string ciphers, under keys the tests set in the broker
// settings file.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SessionManager/bridge/text/CipherKeys.h"
#include "SessionManager/bridge/text/KivQsCfg.h"
#include "SessionManager/bridge/text/StringCiphers.h"
#include "security/blowfish.h"
#include "security/des.h"
#include "support/ui/TempHome.h"

namespace {

constexpr char kPasswordKey[] = "TestPwdKey-13";
constexpr char kSuffixKey[] = "TestSuffixKey-012345";

class BridgeCipher : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            KivQsCfg::sharedInstance().SetValue("Frame", "PwdCipherKey", QString(kPasswordKey), TextEncoding::UTF8));
        ASSERT_TRUE(
            KivQsCfg::sharedInstance().SetValue("Frame", "EndCipherKey", QString(kSuffixKey), TextEncoding::UTF8));
    }

    // The password encoding of text in a zero-filled buffer of nSize bytes.
    static std::pair<int, std::string> Password(const std::string& text, int nSize = 1024) {
        std::vector<char> buffer(nSize, '\0');
        std::memcpy(buffer.data(), text.data(), std::min<std::size_t>(text.size(), nSize));
        const int nResult = PasswordCrypt(buffer.data(), nSize);
        return {nResult, std::string(buffer.data(), strnlen(buffer.data(), nSize))};
    }

    kivtest::TempHome home;
};

TEST_F(BridgeCipher, TheKeysComeFromTheSettings) {
    EXPECT_EQ(PasswordCipherKey(), kPasswordKey);
    EXPECT_EQ(SuffixCipherKey(), kSuffixKey);
}

TEST_F(BridgeCipher, DesHexCryptRoundsToWholeBlocks) {
    EXPECT_EQ(DesHexCrypt("12345678", "key", true).size(), 16);
    EXPECT_EQ(DesHexCrypt("123456789", "key", true).size(), 32);
    EXPECT_EQ(DesHexCrypt("0123456789ab", "key", false), "") << "12 digits: not whole blocks";
    EXPECT_EQ(DesHexCrypt("01234567", "key", false), "") << "half a block";
    EXPECT_EQ(DesHexCrypt("", "key", true), "");
    EXPECT_EQ(DesHexCrypt(nullptr, "key", true), "");
    EXPECT_EQ(DesHexCrypt("text", nullptr, true), "");
}

TEST_F(BridgeCipher, DesHexCryptRoundTrips) {
    for (const char* text : {"a", "12345678", "交易密码 and more than one block"}) {
        SCOPED_TRACE(text);
        const QByteArray hex = DesHexCrypt(text, "longer key: only 8 bytes count", true);
        EXPECT_EQ(hex, hex.toLower());
        EXPECT_EQ(DesHexCrypt(hex.constData(), "longer k", false), text);
    }
}

TEST_F(BridgeCipher, DesHexCryptMatchesThePublishedDesVector) {
    // FIPS 81 / the classic worked example: key 133457799BBCDFF1, plain text
    // 0123456789ABCDEF, cipher text 85E813540F0AB405.
    const char key[] = "\x13\x34\x57\x79\x9B\xBC\xDF\xF1";
    const char plain[] = "\x01\x23\x45\x67\x89\xAB\xCD\xEF";
    EXPECT_EQ(DesHexCrypt(plain, key, true), "85e813540f0ab405");
    EXPECT_EQ(DesHexCrypt("85E813540F0AB405", key, false), QByteArray(plain));
}

TEST_F(BridgeCipher, DesHexCryptReadsANonHexPairAsFF) {
    const QByteArray fromFF = DesHexCrypt("ffffffffffffffff", "k", false);
    ASSERT_FALSE(fromFF.isEmpty());
    EXPECT_EQ(DesHexCrypt("zzzzzzzzzzzzzzzz", "k", false), fromFF);
    EXPECT_EQ(DesHexCrypt("zZFfFFff-+ffFFfF", "k", false), fromFF);
}

TEST_F(BridgeCipher, BlowfishEndCryptOfAnEmptyTextIsOneBlockOfTheSuffix) {
    char out[64];
    BlowfishEndCrypt("", true, out, sizeof out);
    ASSERT_EQ(std::strlen(out), 16u);

    unsigned char block[8] = {'_', 'e', 'n', 'd', 0, 0, 0, 0};
    BlowfishContext ctx;
    BlowfishInit(&ctx, kSuffixKey, static_cast<int>(std::strlen(kSuffixKey)));
    ASSERT_TRUE(BlowfishEncryptBuffer(&ctx, block, sizeof block));
    EXPECT_EQ(QByteArray(out), QByteArray(reinterpret_cast<char*>(block), 8).toHex().toUpper());

    char base64[64];
    BlowfishEndCrypt("", false, base64, sizeof base64);
    EXPECT_EQ(QByteArray(base64), QByteArray(reinterpret_cast<char*>(block), 8).toBase64());
    char forwarded[64];
    BlowfishStringCrypt("", true, forwarded, sizeof forwarded);
    EXPECT_STREQ(forwarded, out);
}

TEST_F(BridgeCipher, BlowfishEndCryptPadsToTheNextBlockAboveTheLength) {
    char out[256];
    BlowfishEndCrypt("1234", true, out, sizeof out);
    EXPECT_EQ(std::strlen(out), 32u) << "\"1234_end\" is 8 bytes: a zero block follows";
    BlowfishEndCrypt("123", true, out, sizeof out);
    EXPECT_EQ(std::strlen(out), 16u);
    BlowfishEndCrypt("123", true, out, 5);
    EXPECT_EQ(std::strlen(out), 4u) << "cut to the output";
    // The longest text still gives its whole hex form (1,024 bytes).
    std::vector<char> longOut(4096);
    BlowfishEndCrypt(std::string(2000, 'a').c_str(), true, longOut.data(), 4096);
    EXPECT_EQ(std::strlen(longOut.data()), 2048u);
}

TEST_F(BridgeCipher, PasswordCryptEncodesWholeUnitsInBase64) {
    const auto [nResult, text] = Password("123456");
    ASSERT_EQ(nResult, 1);
    ASSERT_EQ(text.size(), 32u) << "24 bytes in Base64";

    QByteArray bytes = QByteArray::fromBase64(QByteArray::fromStdString(text));
    ASSERT_EQ(bytes.size(), 24);
    DESContext ctx;
    DESInit(&ctx, kPasswordKey, 3);
    ASSERT_TRUE(DESDecryptBuffer(&ctx, bytes.data(), 24));
    EXPECT_EQ(bytes, QByteArray("123456", 6) + QByteArray(18, '\0'));
}

TEST_F(BridgeCipher, PasswordCryptNeverCutsItsText) {
    struct Row {
        int nLength;
        int nResult;
        std::size_t nEncoded;
    };
    for (const Row& row : {Row{744, 1, 992}, Row{745, 0, 0}, Row{1008, 0, 0}, Row{1024, 0, 0}, Row{0, 1, 0}}) {
        SCOPED_TRACE(row.nLength);
        const auto [nResult, text] = Password(std::string(row.nLength, 'p'));
        EXPECT_EQ(nResult, row.nResult);
        EXPECT_EQ(text.size(), row.nEncoded) << "a refused text leaves the buffer cleared";
    }
    EXPECT_EQ(PasswordCrypt(nullptr, 1024), 0);
}

TEST_F(BridgeCipher, AChangedKeySettingChangesTheOutput) {
    const std::string first = Password("123456").second;
    char suffixFirst[64];
    BlowfishEndCrypt("token", true, suffixFirst, sizeof suffixFirst);

    ASSERT_TRUE(KivQsCfg::sharedInstance().SetValue("Frame", "PwdCipherKey", QStringLiteral("OtherPwdKey-1"),
                                                    TextEncoding::UTF8));
    ASSERT_TRUE(KivQsCfg::sharedInstance().SetValue("Frame", "EndCipherKey", QStringLiteral("OtherSuffixKey-98765"),
                                                    TextEncoding::UTF8));
    EXPECT_NE(Password("123456").second, first);
    char suffixSecond[64];
    BlowfishEndCrypt("token", true, suffixSecond, sizeof suffixSecond);
    EXPECT_STRNE(suffixSecond, suffixFirst);

    // Without a setting the build's defaults serve, which differ again.
    ASSERT_TRUE(KivQsCfg::sharedInstance().SetValue("Frame", "PwdCipherKey", QString(), TextEncoding::UTF8));
    EXPECT_NE(PasswordCipherKey(), "OtherPwdKey-1");
    EXPECT_EQ(PasswordCipherKey().size(), 13);
}

}  // namespace
