// Bodies of the control frames: byte layout, round trips and refusals.
#include "taapi/src/taprotocol.h"

#include <gtest/gtest.h>

namespace {

using TaprotocolBytes = std::vector<BYTE>;

TEST(TAProtocol, ErrorAnswerBytes) {
    // Keyed parts: count 2, four index slots of key and 32-bit length, then
    // the parts: code 5 and the text "x" with its zero.
    const TaprotocolBytes expected = {2, 1, 4, 0, 0, 0, 2, 2, 0, 0, 0, 0,   0, 0,
                                      0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 'x', 0};
    EXPECT_EQ(TABuildErrorAnswer(CTAErrorAnswer{5, "x"}), expected);
    CTAErrorAnswer error;
    ASSERT_TRUE(TAParseErrorAnswer(expected, error));
    EXPECT_EQ(error.m_nCode, 5);
    EXPECT_EQ(error.m_strText, "x");
}

TEST(TAProtocol, RoundTrips) {
    CTAOpenRequest request;
    request.m_nCipher = 2;
    request.m_strUid = "00112233445566778899aabbccddeeff";
    request.m_nClusterID = 100;
    request.m_nHostID = -1;
    request.m_identity.m_strText11 = "HQSession";
    request.m_identity.m_nValues[4] = 99;
    CTAOpenRequest parsed;
    ASSERT_TRUE(TAParseOpenRequest(TABuildOpenRequest(request), parsed));
    EXPECT_EQ(parsed.m_nCipher, 2);
    EXPECT_EQ(parsed.m_strUid, request.m_strUid);
    EXPECT_EQ(parsed.m_nHostID, -1);
    EXPECT_EQ(parsed.m_identity.m_strText11, "HQSession");
    EXPECT_EQ(parsed.m_identity.m_nValues[4], 99);
    EXPECT_EQ(parsed.m_identity.m_strText1, "Client");

    CTAOpenAnswer answer;
    answer.m_nCipher = 3;
    answer.m_keyModulus = TaprotocolBytes(64, 0xC1);
    answer.m_keyExponent = {1, 0, 1};
    answer.m_strClientAddress = "10.1.2.3";
    CTAOpenAnswer parsedAnswer;
    ASSERT_TRUE(TAParseOpenAnswer(TABuildOpenAnswer(answer), parsedAnswer));
    EXPECT_EQ(parsedAnswer.m_keyModulus, answer.m_keyModulus);
    EXPECT_EQ(parsedAnswer.m_keyExponent, answer.m_keyExponent);
    EXPECT_EQ(parsedAnswer.m_strClientAddress, "10.1.2.3");
    answer.m_keyModulus.clear();
    ASSERT_TRUE(TAParseOpenAnswer(TABuildOpenAnswer(answer), parsedAnswer));
    EXPECT_TRUE(parsedAnswer.m_keyModulus.empty());

    std::int64_t seconds = 0;
    WORD millis = 0;
    ASSERT_TRUE(TAParseTimeAnswer(TABuildTimeAnswer(0x123456789, 999), &seconds, &millis));
    EXPECT_EQ(seconds, 0x123456789);
    EXPECT_EQ(millis, 999);
    EXPECT_FALSE(TAParseTimeAnswer(TABuildTimeAnswer(1, 1000), &seconds, &millis));

    CTAKeyRequest key;
    key.m_encryptedKey = TaprotocolBytes(64, 7);
    key.m_nonce = TaprotocolBytes(TA_NONCE_SIZE, 9);
    CTAKeyRequest parsedKey;
    ASSERT_TRUE(TAParseKeyRequest(TABuildKeyRequest(key), parsedKey));
    EXPECT_EQ(parsedKey.m_nonce, key.m_nonce);
    key.m_nonce.pop_back();
    EXPECT_FALSE(TAParseKeyRequest(TABuildKeyRequest(key), parsedKey));
}

TEST(TAProtocol, BrokenBodiesAreRefused) {
    const TaprotocolBytes good = TABuildErrorAnswer(CTAErrorAnswer{5, "text"});
    CTAErrorAnswer error;
    for (size_t cut = 0; cut < good.size(); ++cut) {
        EXPECT_FALSE(TAParseErrorAnswer(TaprotocolBytes(good.begin(), good.begin() + cut), error))
            << "cut at " << cut;
    }
    TaprotocolBytes unterminated = good;
    unterminated.back() = 'z';
    EXPECT_FALSE(TAParseErrorAnswer(unterminated, error));
    TaprotocolBytes longer = good;
    longer.push_back(0);
    EXPECT_FALSE(TAParseErrorAnswer(longer, error));
    CTAOpenRequest request;
    EXPECT_FALSE(TAParseOpenRequest(good, request));
    EXPECT_FALSE(TAParseOpenRequest(TaprotocolBytes(), request));
}

TEST(TAProtocol, RsaEncryptRefusesUnusableKeys) {
    TaprotocolBytes out;
    const BYTE data[24] = {};
    EXPECT_FALSE(TARsaEncrypt(TaprotocolBytes(), TaprotocolBytes{1, 0, 1}, data, 24, out));
    EXPECT_FALSE(TARsaEncrypt(TaprotocolBytes(8, 0xFF), TaprotocolBytes{1, 0, 1}, data, 24, out));
    EXPECT_TRUE(out.empty());
}

}  // namespace
