// The binary records of the block and new-issue lists, byte for byte, and
// their parsers over whole, cut and malformed answers.
#include <gtest/gtest.h>

#include <cstring>

#include "SessionManager/bridge/quote/ByteIO.h"
#include "SessionManager/bridge/text/GbkText.h"
#include "quote/lists/ListRecords.h"

using namespace kiv::lists;

namespace {

// Builds requests and answers of the block and new-issue lists in memory and compares them with
// literal bytes or parsed values. BlockAnswer and NewIssueAnswer write whole answers at fixed
// offsets through LEWriter, and the tests damage, shorten or miscount those bytes before handing
// them to the parsers. The expected values rest on the numbers these two builders write, so a
// value or offset changed there has to be followed in the tests that read it.
QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }

TEST(BlockList, RequestBytes) {
    BlockListAsk ask;
    ask.wantNum = 40;
    ask.blockType = 2;
    ask.ascending = true;
    ask.bySpeed = true;
    ask.wantSpeed = false;
    ask.startRow = 3;
    // Numbers wider than a byte go out low byte first: wantNum 40 is 0x28 and gives 2800, startRow
    // 3 gives 0300. The 00 just before the start row is wantSpeed, which turns into 01 in the
    // second request.
    EXPECT_EQ(BlockListRequest(ask), Hex("3112"
                                         "2800"
                                         "02"
                                         "01"
                                         "01"
                                         "00"
                                         "0300"
                                         "01"
                                         "000000000000000000"));
    // Assigning {} brings back the defaults, so the fields not set again show their default bytes,
    // here zeros. The wantNum of -1 goes out as ffff, its 16-bit two's complement.
    ask = {};
    ask.wantNum = -1;
    ask.wantSpeed = true;
    EXPECT_EQ(BlockListRequest(ask), Hex("3112"
                                         "ffff"
                                         "00"
                                         "00"
                                         "00"
                                         "01"
                                         "0000"
                                         "01"
                                         "000000000000000000"));
    EXPECT_EQ(NewIssueRequest(), Hex("3212"
                                     "0000000000000000000000000000"));
}

// An 80-byte half of a block record.
void PutSide(LEWriter& out, qsizetype at, qint16 setcode, QByteArray code, QByteArray name, float price, float speed,
             float close) {
    // The offsets leave no gaps: 2 + 22 = 24 for the name, 24 + 44 = 68 for the price, and three
    // floats of 4 bytes end at 80.
    out.I16(at, setcode);
    out.Text(at + 2, code, 22);
    out.Text(at + 24, name, 44);
    out.F32(at + 68, price);
    out.F32(at + 72, speed);
    out.F32(at + 76, close);
}

// The count goes into the header as given, while the buffer is sized by records alone.
QByteArray BlockAnswer(qint16 head, qint16 count, int records) {
    LEWriter out(4 + kBlockRecordSize * records);
    out.I16(0, head);
    out.I16(2, count);
    for (int i = 0; i < records; ++i) {
        const qsizetype at = 4 + kBlockRecordSize * i;
        PutSide(out, at, 2, "88000" + QByteArray::number(i), UTF8ToGBK(QStringLiteral("银行%1").arg(i)), 11, 0.5f, 10);
        PutSide(out, at + kBlockSubRecordSize, 1, "60000" + QByteArray::number(i), UTF8ToGBK(QStringLiteral("龙头")), 5,
                0, 4);
    }
    return out.Take();
}

TEST(BlockList, AnswerBlocksAndLeaders) {
    const std::optional<BlockListAnswer> answer = ParseBlockList(BlockAnswer(1, 2, 2));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->head, 1);
    EXPECT_EQ(answer->count, 2);
    ASSERT_EQ(answer->blocks.size(), 2u);
    // The second record is the one checked, because it is read right only if the parser steps a
    // full record past the 4-byte header.
    const BlockSide& block = answer->blocks[1].block;
    EXPECT_EQ(block.setcode, 2);
    // The code keeps its NUL padding, as the lists have always read it.
    EXPECT_EQ(block.code, QString("880001") + QString(16, QChar(0)));
    EXPECT_EQ(block.name, QStringLiteral("银行1"));
    EXPECT_FLOAT_EQ(block.price, 11);
    EXPECT_FLOAT_EQ(block.speed, 0.5f);
    EXPECT_FLOAT_EQ(block.close, 10);
    EXPECT_EQ(answer->blocks[1].leader.name, QStringLiteral("龙头"));
}

TEST(BlockList, BadTextEmptiesTheHalfOnly) {
    QByteArray data = BlockAnswer(1, 3, 3);
    // Block 0: invalid UTF-8 in the code. Block 1: invalid GB 18030 in the
    // name. Block 2: its leader has no name.
    data[4 + 2] = char(0xff);
    // 0x81 opens a multi-byte character and 0x20 cannot follow it, so the name cannot be decoded.
    // Offset 24 is where PutSide writes the name.
    data[4 + kBlockRecordSize + 24] = char(0x81);
    data[4 + kBlockRecordSize + 25] = char(0x20);
    std::memset(data.data() + 4 + 2 * kBlockRecordSize + kBlockSubRecordSize + 24, 0, 44);
    const std::optional<BlockListAnswer> answer = ParseBlockList(data);
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->blocks.size(), 3u);
    // One unreadable text clears both texts of its half: the bad code takes the name with it, and
    // in block 1 the bad name takes the code. The records themselves stay, so later ones keep
    // their positions.
    EXPECT_TRUE(answer->blocks[0].block.code.isEmpty());
    EXPECT_TRUE(answer->blocks[0].block.name.isEmpty());
    EXPECT_FALSE(answer->blocks[0].leader.name.isEmpty());
    EXPECT_TRUE(answer->blocks[1].block.name.isEmpty());
    EXPECT_TRUE(answer->blocks[1].block.code.isEmpty());
    EXPECT_FALSE(answer->blocks[2].block.name.isEmpty());
    EXPECT_TRUE(answer->blocks[2].leader.name.isEmpty());
}

QByteArray NewIssueAnswer(qint16 count, const std::vector<QString>& names) {
    LEWriter out(2 + kNewIssueRecordSize * qsizetype(names.size()));
    out.I16(0, count);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const qsizetype at = 2 + kNewIssueRecordSize * qsizetype(i);
        out.I16(at, qint16(i + 1));
        out.Text(at + 2, "78" + QByteArray::number(int(i)), 11);
        out.Text(at + 13, UTF8ToGBK(names[i]), 11);
        out.I32(at + 24, 20261218);
        out.F32(at + 28, 12.345f);
        out.F32(at + 32, 22.5f);
        out.I32(at + 36, 15000);
        // Only the first record has a zero rate. The rows come back in reverse, so it is the last
        // row that shows an empty rate.
        out.F32(at + 40, i == 0 ? 0.0f : 0.0312f);
        out.I32(at + 44, 20261228);
        out.F32(at + 48, 30.1f);
        out.I32(at + 52, 4000);
    }
    return out.Take();
}

TEST(NewIssues, RecordsComeLastFirstAsElevenTexts) {
    const std::vector<QStringList> rows =
        ParseNewIssues(NewIssueAnswer(3, {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")}));
    ASSERT_EQ(rows.size(), 3u);
    // The third record: code "78" plus index 2, and "3" from i + 1. As a float 12.345 lies
    // slightly above that value, so two decimals give 12.35.
    EXPECT_EQ(rows[0], (QStringList{"20261218", "782", QStringLiteral("丙"), "20261228", "12.35", "22.50", "15000",
                                    "30.10", "0.0312%", "4000", "3"}));
    EXPECT_EQ(rows[1][2], QStringLiteral("乙"));
    EXPECT_EQ(rows[2][2], QStringLiteral("甲"));
    EXPECT_EQ(rows[2][8], QString()) << "no rate when it is 0";
}

TEST(NewIssues, TheCountIsClampedToTheWholeRecords) {
    // The count -1 gives no rows, 9 is held down to the three records present, and one byte cut
    // from the end costs the whole third record.
    const struct {
        qint16 count;
        int cut;
        std::size_t rows;
    } cases[] = {{3, 0, 3}, {9, 0, 3}, {3, 1, 2}, {-1, 0, 0}, {0, 0, 0}};
    for (const auto& c : cases) {
        QByteArray data = NewIssueAnswer(c.count, {"a", "b", "c"});
        data.chop(c.cut);
        EXPECT_EQ(ParseNewIssues(data).size(), c.rows) << c.count << ' ' << c.cut;
    }
}

TEST(ListRecordSweep, EveryPrefixIsReadWithinItsBytes) {
    const QByteArray block = BlockAnswer(1, 2, 2);
    for (qsizetype n = 0; n <= block.size(); ++n) {
        // A copy of exactly n bytes, so the sanitizer sees any read past it.
        const QByteArray prefix(block.constData(), n);
        const std::optional<BlockListAnswer> answer = ParseBlockList(prefix);
        ASSERT_EQ(answer.has_value(), n >= 4) << n;
        if (!answer) continue;
        // Rounds up, so a record counts as soon as one byte of it is there: n = 4 gives 0 and n =
        // 5 gives 1. The header's count of 2 is the upper limit.
        const std::size_t started =
            std::size_t(std::min<qsizetype>(2, (n - 4 + kBlockRecordSize - 1) / kBlockRecordSize));
        ASSERT_EQ(answer->blocks.size(), started) << n;
        for (std::size_t i = 0; i < answer->blocks.size(); ++i) {
            const qsizetype end = 4 + kBlockRecordSize * qsizetype(i);
            // Here end is the offset where record i begins. A half shows its name only once its
            // last byte has arrived, so a started record can hold a filled block and an empty
            // leader.
            EXPECT_EQ(answer->blocks[i].block.name.isEmpty(), n < end + kBlockSubRecordSize) << n;
            EXPECT_EQ(answer->blocks[i].leader.name.isEmpty(), n < end + kBlockRecordSize) << n;
        }
    }
    const QByteArray issues = NewIssueAnswer(3, {"a", "b", "c"});
    for (qsizetype n = 0; n <= issues.size(); ++n) {
        const QByteArray prefix(issues.constData(), n);
        // Rounds down, unlike the block list: a partly received issue gives no row.
        EXPECT_EQ(ParseNewIssues(prefix).size(), std::size_t(n < 2 ? 0 : (n - 2) / kNewIssueRecordSize)) << n;
    }
}

}  // namespace
