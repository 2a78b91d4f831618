/*
 * Checks the encoder and two decoders, one that refuses a text with any deviation and one that
 * drops foreign characters and accepts missing padding.
 */
#include "ui/platform/Base64.h"

#include <gtest/gtest.h>

namespace kiv::platform {
namespace {

// RFC 4648 section 10.
TEST(Base64, EncodesTheRfcVectors) {
    const std::pair<const char*, const char*> rows[] = {{"", ""},
                                                        {"f", "Zg=="},
                                                        {"fo", "Zm8="},
                                                        {"foo", "Zm9v"},
                                                        {"foob", "Zm9vYg=="},
                                                        {"fooba", "Zm9vYmE="},
                                                        {"foobar", "Zm9vYmFy"}};
    for (const auto& [plain, encoded] : rows) {
        EXPECT_EQ(base64Text(plain), encoded);
        EXPECT_EQ(bytesFromBase64(encoded), QByteArray(plain)) << encoded;
        EXPECT_EQ(bytesFromBase64SkippingJunk(encoded), QByteArray(plain)) << encoded;
    }
    // The bytes fb ff split into the values 62, 63 and 60, which covers "+" and "/", absent from
    // the rows above.
    EXPECT_EQ(base64Text(QByteArray("\xfb\xff", 2)), "+/8=");
}

TEST(Base64, StrictDecodingRefusesAnythingOff) {
    for (const char* text : {"Zm9", "Zm9v\n", "Zm 9v", "Zm=v", "Zm9v!!!!", "Zg==Zg=="}) {
        EXPECT_FALSE(bytesFromBase64(text)) << text;
    }
    // The 9 here is a full-width digit, which must not pass for the ASCII one.
    EXPECT_FALSE(bytesFromBase64(QString::fromUtf8("Zm９v")));
}

TEST(Base64, LenientDecodingSkipsWhatIsNotBase64) {
    EXPECT_EQ(bytesFromBase64SkippingJunk("Zm9v\r\nYmFy"), QByteArray("foobar"));
    EXPECT_EQ(bytesFromBase64SkippingJunk(QString::fromUtf8(" Zm*9v中Ym E=")), QByteArray("fooba"));
    // Six characters carry 36 bits: four whole bytes, with the last four bits dropped.
    EXPECT_EQ(bytesFromBase64SkippingJunk("Zm9vYg"), QByteArray("foob"));
}

}  // namespace
}  // namespace kiv::platform
