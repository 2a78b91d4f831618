// The auxiliary socket's frames: the request header and the collection of
// arrivals into answers, with compressed, cut, long and trailing answers.
#include <gtest/gtest.h>

#include "aux_bytes.h"
#include "web/comm/AuxFrame.h"

namespace {

using webtest::AnswerFrame;
using webtest::AnswerHeader;
using webtest::Deflated;
using webtest::Pattern;

// Fixes the ten header bytes ahead of the body: the first argument, the object index and the
// request index as little-endian 16-bit values, a 01, then the length twice. For 29 bytes that is
// 00, 0100, 0300, 01, 1d00, 1d00, and the frame is 10 + 29 = 39 bytes long.
TEST(AuxFrame, RequestBytes) {
    const QByteArray body = Pattern(29);
    const QByteArray frame = AuxRequestFrame(0, 1, 3, body, 29);
    ASSERT_EQ(frame.size(), 39);
    EXPECT_EQ(frame.left(10), QByteArray::fromHex("0001000300011d001d00"));
    EXPECT_EQ(frame.mid(10), body);
    // -2 becomes feff and 300 becomes 2c01. Both length fields say 7 although the body holds 29
    // bytes, so the caller has to pass the size it means.
    EXPECT_EQ(AuxRequestFrame(0, -2, 300, body, 7).left(10), QByteArray::fromHex("00feff2c010107000700"))
        << "the length argument, not the body's own length; indexes signed";
}

// What one arrival completes: the records (state, length, object index,
// function) in order.
struct Expected {
    int stat;
    int length;
    int obj;
    int func;
};

TEST(AuxFrame, ArrivalsToRecords) {
    const QByteArray body24 = Pattern(24);
    const QByteArray whole = AnswerFrame(2, 5, 4211, body24);
    const QByteArray plain300 = Pattern(300);
    const QByteArray packed = Deflated(plain300);
    const QByteArray compressed =
        AnswerHeader(0x10, 4, 1, 4212, static_cast<std::uint16_t>(packed.size()), 300) + packed;
    // The announced 10 matches the ten junk bytes, so the answer counts as complete and it is the
    // inflating that fails.
    const QByteArray corrupt = AnswerHeader(0x10, 4, 1, 4212, 10, 300) + QByteArray("notdeflate");
    // A valid stream of 300 bytes announced as 301: a difference of one byte turns the whole
    // answer into a failure with no data.
    const QByteArray shortInflate =
        AnswerHeader(0x10, 4, 1, 4212, static_cast<std::uint16_t>(packed.size()), 301) + packed;
    // Read as a signed 16-bit number, 33,000 would be -32,536, so this row holds only if lengths
    // are taken as unsigned.
    const QByteArray big = Pattern(33000);
    const QByteArray bigFrame = AnswerFrame(1, 1, 4212, big);
    // Three bytes are too few for the next header to be examined, so they stay collected and
    // Collecting() remains true.
    const QByteArray trailing = whole + QByteArray("xyz");
    struct Row {
        const char* note;
        std::vector<QByteArray> arrivals;
        std::vector<Expected> records;  // all records, over all arrivals
        bool collectingAfter;
    } rows[] = {
        {"6/20/14", {whole.left(6), whole.mid(6, 20), whole.mid(26)}, {{1, 24, 2, 4211}}, false},
        {"one arrival", {whole}, {{1, 24, 2, 4211}}, false},
        {"header split inside its first 10 bytes",
         {whole.left(3), whole.mid(3, 5), whole.mid(8)},
         {{1, 24, 2, 4211}},
         false},
        {"9 then the rest of a 16-byte answer",
         {AnswerFrame(1, 1, 7, {}).left(9), AnswerFrame(1, 1, 7, {}).mid(9)},
         {{1, 0, 1, 7}},
         false},
        {"packed length 0", {AnswerFrame(3, 9, 4632, {})}, {{1, 0, 3, 4632}}, false},
        {"compressed 100 -> 300", {compressed}, {{1, 300, 4, 4212}}, false},
        {"a corrupt deflate stream", {corrupt}, {{-1, 0, 4, 4212}}, false},
        {"an inflate shorter than announced", {shortInflate}, {{-1, 0, 4, 4212}}, false},
        {"a packed length above 32,767", {bigFrame.left(20000), bigFrame.mid(20000)}, {{1, 33000, 1, 4212}}, false},
        {"trailing bytes kept", {trailing}, {{1, 24, 2, 4211}}, true},
        {"two answers in one arrival",
         {whole + AnswerFrame(6, 1, 4632, "ab")},
         {{1, 24, 2, 4211}, {1, 2, 6, 4632}},
         false},
        {"an empty arrival", {QByteArray()}, {{-1, 0, 0, 0}}, false},
    };
    // Each row gets its own reassembler, since leftovers of one row would otherwise become the
    // start of the next.
    for (const Row& row : rows) {
        AuxReassembler r;
        std::vector<AuxAnswer> got;
        for (const QByteArray& a : row.arrivals) {
            for (AuxAnswer& answer : r.Arrival(a)) got.push_back(answer);
        }
        // Stops before the loop indexes past the shorter list; it also ends the test, so later
        // rows do not run.
        ASSERT_EQ(got.size(), row.records.size()) << row.note;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].result.resultStat(), row.records[i].stat) << row.note;
            EXPECT_EQ(got[i].result.receiveLen(), row.records[i].length) << row.note;
            EXPECT_EQ(got[i].result.resultData().size(), row.records[i].length) << row.note;
            EXPECT_EQ(got[i].objIndex, row.records[i].obj) << row.note;
            EXPECT_EQ(got[i].funcId, row.records[i].func) << row.note;
        }
        EXPECT_EQ(r.Collecting(), row.collectingAfter) << row.note;
    }
}

// Cuts one 40-byte answer (16 of header, 24 of body) at 6 and 26 bytes and looks at the counters
// in between: the total is known once ten bytes are in, while the received count is 6 + 20 = 26.
TEST(AuxFrame, ArrivalRuleStepByStep) {
    const QByteArray whole = AnswerFrame(2, 5, 4211, Pattern(24));
    AuxReassembler r;
    EXPECT_TRUE(r.Arrival(whole.left(6)).empty()) << "fewer than 10 bytes: nothing examined";
    EXPECT_TRUE(r.Arrival(whole.mid(6, 20)).empty());
    EXPECT_EQ(r.m_ntotallen, 40) << "the header announces 24 body bytes";
    EXPECT_EQ(r.m_nlastlen, 26);
    const std::vector<AuxAnswer> done = r.Arrival(whole.mid(26));
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].reqIndex, 5);
    EXPECT_EQ(done[0].result.resultData(), Pattern(24));
    EXPECT_EQ(done[0].readData, whole);
    EXPECT_FALSE(r.Collecting());
}

TEST(AuxFrame, UnpackedBodyAndKeptRemainder) {
    const QByteArray plain = Pattern(300);
    const QByteArray packed = Deflated(plain);
    AuxReassembler r;
    const QByteArray frame = AnswerHeader(0x10, 4, 1, 4212, static_cast<std::uint16_t>(packed.size()), 300) + packed;
    // The second answer is 16 + 4 = 20 bytes, and only its first 5 arrive here; they must survive
    // the completion of the first answer.
    std::vector<AuxAnswer> done = r.Arrival(frame + AnswerFrame(9, 2, 4211, "abcd").left(5));
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].result.resultData(), plain);
    EXPECT_EQ(done[0].readData.size(), 316) << "header and the decompressed bytes, nothing after them";
    EXPECT_EQ(done[0].ansInfo, 0x10);
    done = r.Arrival(AnswerFrame(9, 2, 4211, "abcd").mid(5));
    ASSERT_EQ(done.size(), 1u) << "the kept start completes with its rest";
    EXPECT_EQ(done[0].objIndex, 9);
    EXPECT_EQ(done[0].result.resultData(), "abcd");
}

}  // namespace
