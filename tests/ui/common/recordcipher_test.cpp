// The record ciphers and the text forms they store: Base64 and hexadecimal
// with their lenient readers, AES-128-ECB as hex and AES-256-CBC under a
// password as Base64. Cipher texts were computed with the openssl command.
#include <gtest/gtest.h>

#include "ui/common/RecordCipher.h"
#include "ui/common/RecordCodec.h"

namespace {

// The rows cover the three possible tails of a text: one left-over byte gives two = signs ("f"),
// two give one ("fo") and a multiple of three gives none ("foo").
TEST(RecordCipherCodec, Base64OfTheRfc4648Vectors) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"abc", "YWJj"},
        {"ab", "YWI="},
        {"a", "YQ=="},
    };
    for (const auto& [plain, encoded] : vectors) {
        SCOPED_TRACE(plain);
        EXPECT_EQ(base64StringFromData(plain, 999), encoded) << "the length argument is not used";
        // QByteArray(plain) measures the text up to its zero byte, so these rows can't hold binary
        // data; the check after the loop does.
        EXPECT_EQ(base64DataFromString(encoded), QByteArray(plain));
    }
    // The size is given because the first byte is zero. The 24 bits split into 0, 15, 63 and 62,
    // written A, P, / and +, so both signs outside letters and digits are covered.
    EXPECT_EQ(base64StringFromData(QByteArray("\x00\xFF\xFE", 3), 3), "AP/+");
}

// Reading gathers characters into groups of four. A whole group gives its bytes at once, while a
// shorter one gives bytes only when = closes it: "YWI=" is "ab", but "YWI" is nothing. In the row
// "Y=", Y stands for 24, binary 011000, and zero bits fill the byte to 01100000, which is 0x60.
TEST(RecordCipherCodec, Base64ReadingSkipsJunkAndStopsAtPadding) {
    struct Row {
        const char* text;
        QByteArray bytes;
        const char* note;
    };
    const Row rows[] = {
        {"YWI", "", "a partial group without = gives nothing"},
        {"Y W I =", "ab", "blanks are skipped"},
        {"Zm9v\r\nYmFy", "foobar", "line breaks are skipped"},
        {"Zm9v*YmFy!", "foobar", "any other character is skipped"},
        {"YWI=Zm9v", "ab", "nothing after = is read"},
        {"Zm9vYWI=", "fooab", "whole groups before the padding"},
        {"Y=", "\x60", "one value and = give one byte"},
        {"Zm9v=", "foo", "= after a whole group"},
        {"=", "", "= alone"},
        {"", "", "empty"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        EXPECT_EQ(base64DataFromString(row.text), row.bytes);
    }
    // A null text reads as no bytes, unlike in the hexadecimal reader, which reports null apart
    // from empty.
    EXPECT_TRUE(base64DataFromString(QString()).isEmpty());
}

TEST(RecordCipherCodec, HexInUpperCaseAndLenientReading) {
    EXPECT_EQ(hexStringFromData(QByteArray("\x0A\xFF", 2)), "0AFF");
    EXPECT_EQ(hexStringFromData(QByteArray()), "");
    struct Row {
        const char* text;
        QByteArray bytes;
        const char* note;
    };
    // A missing or unusable digit counts as 0 in its own place: "abc" is AB and then C0, "az" is
    // A0, and "zz" is still one byte, 00. The byte arrays are built with a size or a count where a
    // plain literal would lose a zero byte.
    const Row rows[] = {
        {"0a ff", QByteArray("\x0A\xFF", 2), "blanks between pairs"},
        {"0AFF", QByteArray("\x0A\xFF", 2), "upper case"},
        {"abc", QByteArray("\xAB\xC0", 2), "a lone digit at the end"},
        {"zz", QByteArray(1, '\0'), "not digits: 0"},
        {"az", QByteArray("\xA0", 1), "a second character that is no digit"},
        {"", QByteArray(), "empty"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        EXPECT_EQ(dataForHexString(row.text), row.bytes);
    }
    // The result is an optional: null text gives no value, while the empty text in the rows gives
    // a value that holds no bytes.
    EXPECT_EQ(dataForHexString(QString()), std::nullopt);
}

TEST(RecordCipher, Aes128EcbKnownAnswersAndRoundTrips) {
    struct Row {
        const char* text;
        const char* key;
        const char* hex;
        const char* note;
    };
    // Padding is added even to a text that already fills its block, so 16 bytes become 32 and then
    // 64 digits. The long key counts only as "this key is long", its first 16 bytes.
    const Row rows[] = {
        {"0123456789abcdef", "kiv-record-key16", "71E9939BDF95D67D5EA43AD449153639A4B8C7BD89F005F64A5CB54677A4992A",
         "16 bytes: two blocks, 64 digits"},
        {"交易密码", "kiv-record-key16", "E48D3056011D6AB8CAF014771556B843", "UTF-8 text"},
        {"abc", "k", "AA215862CFA049B2886E7E0A97EC8AD3", "a short key is filled with zero bytes"},
        {"abc", "this key is longer than sixteen", "D53245ABD99E911E3E4132DB7003D980",
         "a long key keeps its first 16 bytes"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        EXPECT_EQ(RecordCipher::AES128Encrypt(QString::fromUtf8(row.text), row.key), row.hex);
        EXPECT_EQ(RecordCipher::AES128Decrypt(row.hex, row.key), QString::fromUtf8(row.text));
        // Encryption writes upper case, but stored text in lower case must decipher to the same
        // result.
        EXPECT_EQ(RecordCipher::AES128Decrypt(QString(row.hex).toLower(), row.key), QString::fromUtf8(row.text));
    }
    EXPECT_EQ(RecordCipher::AES128Encrypt("", "k")->size(), 32) << "one padding block";
}

TEST(RecordCipher, Aes128DecryptRefusesWhatDoesNotDecipher) {
    // The text takes 12 bytes in UTF-8, so the cipher text is one block of 32 digits. Cutting it
    // to 30 digits leaves 15 bytes, which no longer make a block.
    const QString hex = *RecordCipher::AES128Encrypt("资金账号", "right key");
    EXPECT_EQ(RecordCipher::AES128Decrypt(hex, "wrong key"), std::nullopt);
    EXPECT_EQ(RecordCipher::AES128Decrypt(hex.left(30), "right key"), std::nullopt) << "not whole blocks";
    // Encrypting an empty text gives 32 digits, so an empty cipher text doesn't stand for an empty
    // record. Null and empty are refused alike here.
    EXPECT_EQ(RecordCipher::AES128Decrypt("", "right key"), std::nullopt);
    EXPECT_EQ(RecordCipher::AES128Decrypt(QString(), "right key"), std::nullopt);
}

TEST(RecordCipher, PasswordCipherKnownAnswersAndRoundTrips) {
    struct Row {
        const char* text;
        const char* base64;
        const char* note;
    };
    // Each text fits one block, and 16 bytes make 24 Base64 characters, so the stored form holds
    // the cipher block and nothing beside it.
    const Row rows[] = {
        {"hello", "K00hZbv5CqgOWD+Mht57Tw==", "one block"},
        {"", "5de863U22NzSsHoxv5zbfQ==", "an empty text is one padding block, 24 characters"},
        {"账户123", "euOxbuXWeByVGDjXWzZkyQ==", "UTF-8 text"},
    };
    // The key is derived once and used for each row: the calls that take the password and those
    // that take this key must give identical text, so either pair can read what the other wrote.
    const QByteArray key = RecordCipher::keyOf("secret");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        EXPECT_EQ(RecordCipher::encrypt(QString::fromUtf8(row.text), "secret"), row.base64);
        EXPECT_EQ(RecordCipher::decrypt(row.base64, "secret"), QString::fromUtf8(row.text));
        EXPECT_EQ(RecordCipher::encryptUnderKey(QString::fromUtf8(row.text), key), row.base64) << "the same key";
        EXPECT_EQ(RecordCipher::decryptUnderKey(row.base64, key), QString::fromUtf8(row.text));
    }
    EXPECT_EQ(RecordCipher::decryptUnderKey("K00hZbv5CqgOWD+Mht57Tw==", RecordCipher::keyOf("other")), std::nullopt);
    // In UTF-8 this is 300 bytes, padded to 19 blocks, so the round trip also covers chaining from
    // block to block.
    const QString longText = QString(100, u'证');
    EXPECT_EQ(RecordCipher::decrypt(RecordCipher::encrypt(longText, "pw"), "pw"), longText);
    EXPECT_EQ(RecordCipher::decrypt("K00hZbv5CqgOWD+Mht57Tw==", "other"), std::nullopt);
    // By the lenient reading above, these nine usable characters give two groups, 6 bytes, and a
    // dropped remainder. That is not a whole block.
    EXPECT_EQ(RecordCipher::decrypt("not base64", "secret"), std::nullopt);
    EXPECT_EQ(RecordCipher::decrypt("", "secret"), std::nullopt);
}

}  // namespace
