// The F10 requests and answers: exact request bytes, the target by market,
// chapter records and texts with their limits, cut answers and bad bytes.
#include <gtest/gtest.h>

#include "web/comm/aux_bytes.h"
#include "web/F10Codec.h"

namespace {

// Checks the F10 codec in both directions: what the two request builders write, and what the two
// answer readers make of hand-built bytes. The helpers assemble answers field by field, so a test
// can make a count or length disagree with the bytes that follow it. Numbers are written low byte
// first throughout. The tests share no state, but some loops inside them reuse one list of units
// from row to row.
QByteArray Gbk(const char* hex) { return QByteArray::fromHex(hex); }

// Four bytes, low byte first, shifted as unsigned so that negative values keep their bit pattern:
// 4096 gives 00 10 00 00.
QByteArray I32(std::int32_t v) {
    QByteArray out;
    for (int i = 0; i < 4; ++i) out.append(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
    return out;
}

// One 152-byte chapter record.
QByteArray F10codecRecord(const QByteArray& title, const QByteArray& path, std::int32_t offset, std::int32_t length) {
    // The third argument of leftJustified cuts an overlong field, so a record keeps its size
    // whatever the strings: 64 + 80 + 4 + 4 = 152.
    return title.leftJustified(64, '\0', true) + path.leftJustified(80, '\0', true) + I32(offset) + I32(length);
}

// The 16-bit field in front of a chapter list, and of a text too. It takes a signed value so that
// a negative one can be sent: -1 becomes ff ff.
QByteArray Count(std::int16_t n) {
    QByteArray out;
    webtest::PutU16(out, static_cast<std::uint16_t>(n));
    return out;
}

TEST(F10Codec, ChapterListRequest) {
    // 4211 is 0x1073, hence 73 10, then the market as 01 00, the code without padding and four
    // zero bytes.
    EXPECT_EQ(getF10CFGReq_ALL("600000", 1), QByteArray::fromHex("7310"
                                                                 "0100") +
                                                 "600000" + QByteArray(4, '\0'));
    EXPECT_EQ(getF10CFGReq_ALL("000001", -1).mid(2, 2), QByteArray::fromHex("ffff")) << "market -1";
    // Two bytes of function, two of market and the four closing zeros, with nothing between them.
    EXPECT_EQ(getF10CFGReq_ALL("", 0).size(), 8) << "no code, no padding";
}

TEST(F10Codec, ChapterTextRequest) {
    struct Row {
        QString path;
        QByteArray pathField;
        const char* note;
    } rows[] = {
        {"a/b.txt", QByteArray("a/b.txt") + QByteArray(73, '\0'), "7 ASCII bytes and 73 zeros"},
        {QString(80, QLatin1Char('p')), QByteArray(80, 'p'), "exactly 80 bytes, unpadded"},
        {QString(85, QLatin1Char('q')), QByteArray(85, 'q'), "longer than 80, whole"},
        {QStringLiteral("资料/x"), QStringLiteral("资料/x").toUtf8() + QByteArray(80 - 8, '\0'), "padded by bytes"},
    };
    // 4212 is 0x1074, hence 74 10. The path field is at least 80 bytes but is never cut, so a
    // longer path moves the offset and length behind it. The last row has 8 bytes of UTF-8, three
    // for each Chinese character, and therefore 72 zeros.
    for (const Row& row : rows) {
        const QByteArray req = getF10TxtReqEx("600000", 1, 0, row.path, 4096, 2000);
        const QByteArray expected = QByteArray::fromHex(
                                        "7410"
                                        "0100") +
                                    "600000" + QByteArray(2, '\0') + row.pathField + I32(4096) + I32(2000) +
                                    QByteArray(4, '\0');
        EXPECT_EQ(req, expected) << row.note;
    }
    EXPECT_EQ(getF10TxtReqEx("1", 2, 3, "p", 0, 0).right(4), QByteArray::fromHex("03000300"))
        << "which twice at the end";
}

TEST(F10Codec, Targets) {
    const std::pair<int, int> rows[] = {{-1, 0}, {0, 0}, {1, 0}, {2, 1}, {-2, 1}, {47, 1}};
    // Only -1, 0 and 1 go to target 0; -2 shows that the sign alone does not decide.
    for (const auto& [setcode, target] : rows) EXPECT_EQ(f10::RequestTarget(setcode), target) << setcode;
}

TEST(F10Codec, ChapterList) {
    // 公司概况 and 最新提示 in GBK.
    const QByteArray gongsi = Gbk("b9abcbbeb8c5bff6");
    const QByteArray zuixin = Gbk("d7eed0c2cce1cabe");
    const QByteArray two = Count(2) + F10codecRecord(zuixin, "f10/600000.txt", 0, 1200) +
                           F10codecRecord(gongsi, "f10/600000.txt", 1200, 3400);
    // Two bytes of count and two records of 152.
    ASSERT_EQ(two.size(), 306);
    QList<F10Title_Unit> units;
    getF10CFGAsn_ALL(two, units);
    ASSERT_EQ(units.size(), 2);
    EXPECT_EQ(units[0].sTitle, QStringLiteral("最新提示"));
    EXPECT_EQ(units[0].sFilePath, "f10/600000.txt");
    EXPECT_EQ(units[0].nOffset, 0);
    // Both offsets count from the start of the answer: 2 + 64 + 80 = 146, and four bytes more for
    // the length.
    EXPECT_EQ(units[0].nLength, 1200) << "the fields at offsets 146 and 150";
    EXPECT_EQ(units[1].sTitle, QStringLiteral("公司概况"));
    EXPECT_EQ(units[1].nOffset, 1200);

    units.clear();
    // No zero byte ends this title, so a reader that looked only for a terminator would run on
    // into the path.
    getF10CFGAsn_ALL(Count(1) + QByteArray(64, 'T') + QByteArray("path").leftJustified(80, '\0') + I32(5) + I32(6),
                     units);
    ASSERT_EQ(units.size(), 1);
    EXPECT_EQ(units[0].sTitle, QString(64, QLatin1Char('T'))) << "a 64-byte title is taken whole";
    EXPECT_EQ(units[0].sFilePath, "path") << "the path starts at its own offset";

    struct Row {
        QByteArray data;
        int records;
        const char* note;
    } rows[] = {
        {Count(-1) + F10codecRecord("a", "b", 0, 1), 0, "N -1"},
        {Count(0), 0, "N 0"},
        {Count(2) + F10codecRecord("a", "b", 0, 1) + F10codecRecord("c", "d", 1, 1).left(100), 1,
         "a cut second record is dropped"},
        {Count(3) + F10codecRecord("a", "b", 0, 1), 1, "N larger than the answer"},
        {QByteArray("\x01"), 0, "no count"},
        {Count(1) + F10codecRecord(Gbk("81"), "b", 0, 1), 1, "an undecodable title is empty"},
    };
    for (const Row& row : rows) {
        // Emptied for each row, so that the size compared is that row's own.
        units.clear();
        getF10CFGAsn_ALL(row.data, units);
        EXPECT_EQ(units.size(), row.records) << row.note;
    }
    // Looks at what the loop's last row left behind, so the row with the undecodable title has to
    // stay last.
    EXPECT_TRUE(units[0].sTitle.isEmpty());
}

TEST(F10Codec, ChapterText) {
    // Ten filler bytes, the length, then the text. The length is given apart from the text so that
    // the two can differ.
    const auto answer = [](std::int16_t length, const QByteArray& text) {
        return QByteArray(10, 'h') + Count(length) + text;
    };
    // ┌ ─ ┬ ─ ┐ and a │ b, in GBK.
    const QByteArray boxTop = Gbk("a9b0a9a4a9d0a9a4a9b4");
    // Four bytes for three characters: the length in an answer counts GBK bytes, which is why the
    // rows with bars pass 4.
    const QByteArray bar = QByteArray("a") + Gbk("a9a6") + "b";
    struct Row {
        QByteArray data;
        QString text;
        const char* note;
    } rows[] = {
        {answer(5, QByteArray("abc\0d", 5)), "abc", "up to the first zero byte"},
        {answer(3, "abcdef"), "abc", "at most L bytes"},
        {answer(10, "abc"), "abc", "a cut text ends at the last byte present"},
        {answer(0, "abc"), "", "L 0"},
        {answer(-4, "abc"), "", "L negative"},
        {answer(10, boxTop), QStringLiteral("─────"), "corners and joints become lines"},
        {answer(4, bar), QStringLiteral("a   b"), "a bar becomes three blanks"},
        {answer(4, Gbk("a3fc") + "xy"), QStringLiteral("   xy"), "the full-width bar too"},
        {answer(4, Gbk("ff") + "abc"), "", "invalid GB 18030 gives no text"},
        {QByteArray(11, 'h'), "", "no length"},
    };
    // The row with an embedded zero gives its size explicitly, as a plain literal would end at
    // that zero. One invalid byte empties the whole text, even with good letters after it. Eleven
    // bytes are one short of the twelve that hold the filler and the length.
    for (const Row& row : rows) EXPECT_EQ(getF10TxtAsnEx(row.data), row.text) << row.note;
}

}  // namespace
