// The bridge's text helpers: GBK out, GB 18030 in, and the byte-string
// helpers of the answer parsers.
#include <zlib.h>

#include <cstring>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include "SessionManager/bridge/text/GbkText.h"
#include "SessionManager/bridge/text/StringUtil.h"

namespace {

struct GbkRow {
    const char* note;
    QByteArray utf8;
    QByteArray gbk;
    qsizetype nFailedAt;
};

TEST(BridgeText, UTF8ToGBKConvertsUntilTheFirstCharacterWithoutAForm) {
    const GbkRow rows[] = {
        {"two Chinese characters", "中文", "\xD6\xD0\xCE\xC4", -1},
        {"empty", "", "", -1},
        {"ASCII and Chinese", "a中b",
         "a\xD6\xD0"
         "b",
         -1},
        {"a zero ends the text", QByteArray("ab\0cd", 5), "ab", -1},
        {"Thai has no GBK form",
         "ab\xE0\xB8\x81"
         "c",
         "ab", 2},
        {"a character outside the BMP", "x\xF0\x9F\x98\x80", "x", 1},
        {"bytes that are not UTF-8",
         "\xFF"
         "a",
         "", 0},
    };
    for (const GbkRow& row : rows) {
        SCOPED_TRACE(row.note);
        const GbkConversion strict = UTF8ToGBKStrict(row.utf8);
        EXPECT_EQ(strict.gbk.toHex(), row.gbk.toHex());
        EXPECT_EQ(strict.nFailedAt, row.nFailedAt);
        EXPECT_EQ(strict.ok(), row.nFailedAt < 0);
        EXPECT_EQ(UTF8ToGBK(row.utf8).toHex(), row.gbk.toHex());
    }
}

struct DecodeRow {
    const char* note;
    QByteArray bytes;
    std::optional<QString> text;
};

TEST(BridgeText, GB18030DecodesTwoAndFourByteFormsAndRefusesInvalidOnes) {
    const DecodeRow rows[] = {
        {"two-byte", "\xD6\xD0\xCE\xC4", QStringLiteral("中文")},
        {"four-byte in the BMP", "\x81\x30\x81\x30", QString(QChar(0x80))},
        {"four-byte outside the BMP", "\x90\x30\x81\x30", QString::fromUcs4(U"\U00010000", 1)},
        {"empty", "", QString()},
        {"invalid trail byte", "\xD6\x20", std::nullopt},
        {"cut sequence", "\xD6", std::nullopt},
    };
    for (const DecodeRow& row : rows) {
        SCOPED_TRACE(row.note);
        EXPECT_EQ(DecodeGB18030(row.bytes), row.text);
    }
    EXPECT_EQ(DecodeGB18030Text(QByteArray("\xD6\xD0\0\xFF", 4)), QStringLiteral("中"));
    EXPECT_TRUE(GB18030DecoderAvailable());
}

TEST(BridgeText, TextEncodingsRoundTrip) {
    const QString text = QStringLiteral("岚舟湾 KORP");
    EXPECT_EQ(DecodeText(EncodeText(text, TextEncoding::GB18030), TextEncoding::GB18030), text);
    EXPECT_EQ(DecodeText(EncodeText(text, TextEncoding::UTF8), TextEncoding::UTF8), text);
    EXPECT_EQ(DecodeText("\xC3", TextEncoding::UTF8), std::nullopt);
}

TEST(BridgeText, StringReplaceAllReplacesEveryOccurrenceInPlace) {
    QByteArray text = "a|b|c";
    EXPECT_EQ(StringReplaceAll(text, "|", "\\s"), "a\\sb\\sc");
    EXPECT_EQ(text, "a\\sb\\sc");
    // Replacing from the start again and again also removes what a
    // replacement forms.
    QByteArray shrinking = "aaaa";
    EXPECT_EQ(StringReplaceAll(shrinking, "aa", "a"), "a");
    // A replacement holding the search text is made once per occurrence.
    QByteArray growing = "a-b";
    EXPECT_EQ(StringReplaceAll(growing, "-", "--"), "a--b");
}

TEST(BridgeText, SplitStringKeepsEmptyPieces) {
    struct Row {
        QByteArray text;
        QList<QByteArray> pieces;
    };
    const Row rows[] = {
        {"", {""}},
        {"a,,b", {"a", "", "b"}},
        {"a,b,", {"a", "b", ""}},
        {"abc", {"abc"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.constData());
        QByteArray text = row.text;
        EXPECT_EQ(SplitString(text, ","), row.pieces);
    }
}

TEST(BridgeText, HexTextToIntReadsDigitsOfEitherCase) {
    EXPECT_EQ(HexTextToInt("fF"), 255);
    EXPECT_EQ(HexTextToInt("1G"), -1);
    EXPECT_EQ(HexTextToInt(""), 0);
    EXPECT_EQ(HexTextToInt(nullptr), 0);
    EXPECT_EQ(HexTextToInt("7FFFFFFF"), 0x7FFFFFFF);
}

TEST(BridgeText, BytesToHexUnitsPutsTheFirstDigitInTheLowByte) {
    const BYTE bytes[] = {0x0A, 0xFF, 0x90};
    quint16 units[4] = {0, 0, 0, 0xBEEF};
    BytesToHexUnits(bytes, units, 3);
    EXPECT_EQ(units[0], quint16('0' | ('a' << 8)));
    EXPECT_EQ(units[1], quint16('f' | ('f' << 8)));
    EXPECT_EQ(units[2], quint16('9' | ('0' << 8)));
    EXPECT_EQ(units[3], 0xBEEF) << "no terminator";
}

TEST(BridgeText, SafeByteReaderCopiesOnlyRangesWhollyInside) {
    const QByteArray data("0123456789abc", 13);
    char dest[5] = "....";
    EXPECT_FALSE(kivUtil_getBytes_safe(data, dest, 10, 4));
    EXPECT_STREQ(dest, "....");
    EXPECT_FALSE(kivUtil_getBytes_safe(data, dest, -1, 2));
    EXPECT_FALSE(kivUtil_getBytes_safe(data, dest, 2, -1));
    EXPECT_FALSE(kivUtil_getBytes_safe(data, dest, 14, 0));
    EXPECT_STREQ(dest, "....");
    EXPECT_TRUE(kivUtil_getBytes_safe(data, dest, 9, 4));
    EXPECT_STREQ(dest, "9abc");
    EXPECT_TRUE(kivUtil_getBytes_safe(data, dest, 13, 0));
}

QByteArray ZipBase64(const QByteArray& plain) {
    uLongf nSize = compressBound(plain.size());
    QByteArray packed(static_cast<qsizetype>(nSize), '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &nSize, reinterpret_cast<const Bytef*>(plain.constData()),
             plain.size());
    packed.resize(static_cast<qsizetype>(nSize));
    return packed.toBase64();
}

TEST(BridgeText, UnzipBase64ToStringInflatesUpToTheFirstZeroByte) {
    EXPECT_EQ(UnzipBase64ToString(ZipBase64("行情数据").constData()), "行情数据");
    EXPECT_EQ(UnzipBase64ToString(ZipBase64(QByteArray("ab\0cd", 5)).constData()), "ab");
    EXPECT_EQ(UnzipBase64String(ZipBase64("same").constData()), "same");
    EXPECT_EQ(UnzipBase64ToString("not zlib at all"), "");
    EXPECT_EQ(UnzipBase64ToString(""), "");
    EXPECT_EQ(UnzipBase64ToString(nullptr), "");
}

}  // namespace
