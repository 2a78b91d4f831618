// The job families' frames: each reads back what was written, and a body
// that is cut short, has a part of the wrong width or a value out of its
// limits is refused.
#include <gtest/gtest.h>

#include <functional>

#include "taapi/src/applayer/tajobframes.h"
#include "taapi/src/tarecord.h"

namespace {

using Parse = std::function<BOOL(const std::vector<BYTE>&)>;

struct Frame {
    const char* what;
    std::vector<BYTE> body;
    Parse parse;
};

template <class T>
Parse ParserOf(BOOL (*parse)(const std::vector<BYTE>&, T&)) {
    return [parse](const std::vector<BYTE>& body) {
        T value{};
        return parse(body, value);
    };
}

std::vector<BYTE> Md5Bytes() { return std::vector<BYTE>(16, 0x5A); }

std::vector<Frame> ValidFrames() {
    std::int64_t held = 0;
    int transfer = 0;
    return {
        {"tql", TABuildTqlRequest({"ACL.checkuser", "body"}), ParserOf(&TAParseTqlRequest)},
        {"redirect", TABuildRedirectRequest({4650, 1, 0, "x"}), ParserOf(&TAParseRedirectRequest)},
        {"raw", TABuildRawRequest({9911, std::string(51, '\0'), "x"}),
         ParserOf(&TAParseRawRequest)},
        {"version", TABuildVersionAnswer({1, "n", "v"}), ParserOf(&TAParseVersionAnswer)},
        {"upload begin", TABuildTfsUpBegin({"memtrans|a", 10, Md5Bytes(), 1}),
         ParserOf(&TAParseTfsUpBegin)},
        {"upload begin answer", TABuildTfsUpBeginAnswer({3, 5, "tfs://a"}),
         ParserOf(&TAParseTfsUpBeginAnswer)},
        {"upload piece", TABuildTfsUpPiece({3, 0, "abc"}), ParserOf(&TAParseTfsUpPiece)},
        {"held", TABuildTfsHeld(7),
         [held](const std::vector<BYTE>& b) mutable { return TAParseTfsHeld(b, &held); }},
        {"upload end", TABuildTfsUpEnd(3),
         [transfer](const std::vector<BYTE>& b) mutable { return TAParseTfsUpEnd(b, &transfer); }},
        {"server path", TABuildTfsServerPath("tfs://a"), ParserOf(&TAParseTfsServerPath)},
        {"download begin", TABuildTfsDownBegin("memtrans|a"), ParserOf(&TAParseTfsDownBegin)},
        {"download begin answer", TABuildTfsDownBeginAnswer({10, Md5Bytes(), "tfs://a", "a"}),
         ParserOf(&TAParseTfsDownBeginAnswer)},
        {"download piece", TABuildTfsDownPiece({"memtrans|a", 0, 100}),
         ParserOf(&TAParseTfsDownPiece)},
        {"download piece answer", TABuildTfsDownPieceAnswer({0, "abc"}),
         ParserOf(&TAParseTfsDownPieceAnswer)},
        {"push", TABuildPush({105, "{}"}), ParserOf(&TAParsePush)},
    };
}

TEST(TAJobFrames, EveryFrameReadsBackAndNoCutOfItDoes) {
    for (const Frame& frame : ValidFrames()) {
        SCOPED_TRACE(frame.what);
        EXPECT_TRUE(frame.parse(frame.body));
        for (size_t n = 0; n < frame.body.size(); ++n) {
            const std::vector<BYTE> cut(frame.body.begin(), frame.body.begin() + n);
            EXPECT_FALSE(frame.parse(cut)) << "cut to " << n << " bytes";
        }
        std::vector<BYTE> longer = frame.body;
        longer.push_back(0);
        EXPECT_FALSE(frame.parse(longer)) << "a byte behind the record";
    }
}

TEST(TAJobFrames, ValuesOutOfTheirLimitsAreRefused) {
    const std::string bigPiece(TA_TFS_MAX_PIECE + 1, 'p');
    const std::string longText(TA_TFS_MAX_TEXT + 1, 't');
    const std::vector<Frame> bad = {
        {"tql without a name", TABuildTqlRequest({"", "body"}), ParserOf(&TAParseTqlRequest)},
        {"raw option of 256 bytes", TABuildRawRequest({1, std::string(256, 'o'), ""}),
         ParserOf(&TAParseRawRequest)},
        {"negative file size", TABuildTfsUpBegin({"r", -1, Md5Bytes(), 0}),
         ParserOf(&TAParseTfsUpBegin)},
        {"digest of 15 bytes", TABuildTfsUpBegin({"r", 1, std::vector<BYTE>(15, 1), 0}),
         ParserOf(&TAParseTfsUpBegin)},
        {"route too long", TABuildTfsDownBegin(longText), ParserOf(&TAParseTfsDownBegin)},
        {"empty route", TABuildTfsDownBegin(""), ParserOf(&TAParseTfsDownBegin)},
        {"piece too big", TABuildTfsUpPiece({1, 0, bigPiece}), ParserOf(&TAParseTfsUpPiece)},
        {"empty piece", TABuildTfsUpPiece({1, 0, ""}), ParserOf(&TAParseTfsUpPiece)},
        {"answer piece too big", TABuildTfsDownPieceAnswer({0, bigPiece}),
         ParserOf(&TAParseTfsDownPieceAnswer)},
        {"wanted 0", TABuildTfsDownPiece({"r", 0, 0}), ParserOf(&TAParseTfsDownPiece)},
        {"wanted too much", TABuildTfsDownPiece({"r", 0, static_cast<int>(TA_TFS_MAX_PIECE) + 1}),
         ParserOf(&TAParseTfsDownPiece)},
        {"file name too long", TABuildTfsDownBeginAnswer({1, Md5Bytes(), "p", longText}),
         ParserOf(&TAParseTfsDownBeginAnswer)},
        {"held past the limit", TABuildTfsUpBeginAnswer({1, TA_TFS_MAX_FILE + 1, "p"}),
         ParserOf(&TAParseTfsUpBeginAnswer)},
    };
    for (const Frame& frame : bad) {
        EXPECT_FALSE(frame.parse(frame.body)) << frame.what;
    }
}

TEST(TAJobFrames, APartOfAnotherWidthIsRefused) {
    CTARecordWriter w;
    w.U16(1, 105);  // the push type is 32 bits wide
    w.Bytes(2, std::string("x"));
    CTAPushMessage push;
    push.m_nPushType = 77;
    EXPECT_FALSE(TAParsePush(w.Build(), push));
    EXPECT_EQ(push.m_nPushType, 77) << "a refused frame changed its output";
}

TEST(TAJobFrames, TheRecordLayoutIsByteExact) {
    // Two parts: the count, four index slots of key and 32-bit length, then
    // the parts (docs/protocol.md).
    const std::vector<BYTE> expected = {
        2,                                         // parts
        1,    4,    0,    0,    0,                 // key 1, 4 bytes
        2,    2,    0,    0,    0,                 // key 2, 2 bytes
        0,    0,    0,    0,    0, 0, 0, 0, 0, 0,  // free slots
        0x66, 0x00, 0x00, 0x00,                    // push type 102
        'g',  'o',                                 // body
    };
    EXPECT_EQ(TABuildPush({102, "go"}), expected);
}

}  // namespace
