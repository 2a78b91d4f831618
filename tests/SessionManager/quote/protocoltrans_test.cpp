// The keyed-to-binary translation of the F10, information, file and XML
// block functions: golden request records and answers read into JSON.
#include "SessionManager/quote/ProtocolTrans.h"

#include <gtest/gtest.h>

#include <string>

#include "SessionManager/quote/JsonRef.h"
#include "litejson/json.h"
#include "SessionManager/quote/record_builder.h"
#include "SessionManager/test_util.h"

using kivtest::Hex;
using kivtest::Rec;

namespace {

std::string Translate(const char* pszJson, short nFuncID, int* pnLength, char chFill = '\0', DWORD dwSize = 256) {
    CJsonRef request(JsonParseText(pszJson, 936, 936));
    std::string buffer(256, chFill);
    CProtocolTrans trans;
    *pnLength = trans.JsonToReq(request.Get(), nFuncID, buffer.data(), dwSize);
    return *pnLength > 0 ? buffer.substr(0, static_cast<std::size_t>(*pnLength)) : buffer;
}

struct RequestRow {
    const char* name;
    short func;
    const char* json;
    std::string expected;
};

TEST(ProtocolTransRequest, GoldenRecords) {
    const RequestRow rows[] = {
        {"4611 F10 configuration", 4611, R"({"setcode":1,"code":"600000","reserved":3})",
         Rec(14).u16(0, 4611).u16(2, 1).text(4, "600000").u8(12, 3).bytes},
        {"4612 F10 text", 4612,
         R"({"setcode":0,"code":"000001","sFilePath":"f10/a.txt","nOffset":70000,"nLength":-5,"whichjbm":258,"reserved":9})",
         Rec(104)
             .u16(0, 4612)
             .u16(2, 0)
             .text(4, "000001")
             .text(12, "f10/a.txt")
             .i32(92, 70000)
             .i32(96, -5)
             .u16(100, 258)
             .u8(102, 9)
             .bytes},
        {"4630 information titles", 4630,
         R"({"search_type":2,"from_order":123456,"wantnum":20,"setcode":1,"code":"600036","fl_str":"gsgg","type_id":7})",
         Rec(74)
             .u16(0, 4630)
             .u8(2, 2)
             .i32(3, 123456)
             .u16(7, 20)
             .u16(9, 1)
             .text(11, "600036")
             .text(33, "gsgg")
             .u8(44, 7)
             .bytes},
        {"4631 file", 4631, R"({"flag":1,"pos":30000,"wantlen":30000,"filename":"hq/zs.dat"})",
         Rec(114).u16(0, 4631).i32(2, 1).i32(6, 30000).i32(10, 30000).text(14, "hq/zs.dat").bytes},
        // The edge case of the XML block: 49 bytes with the fields named.
        {"4632 XML block", 4632, R"({"setcode":1,"code":"600000","blocktype":2,"blockstyle":0,"blockid":"ABC"})",
         Rec(49).u16(0, 4632).u16(2, 1).text(4, "600000").u8(26, 2).u8(27, 0).text(28, "ABC").bytes},
        {"missing members read as 0 and empty", 4611, "{}", Rec(14).u16(0, 4611).bytes},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        int nLength = 0;
        std::string got = Translate(row.json, row.func, &nLength);
        EXPECT_EQ(nLength, static_cast<int>(row.expected.size()));
        EXPECT_EQ(Hex(got), Hex(row.expected));
    }
}

TEST(ProtocolTransRequest, TextFieldsAreCutToTheirWidthLessOne) {
    int nLength = 0;
    std::string got = Translate(R"({"setcode":0,"code":"1234567890"})", 4611, &nLength, '\xEE');
    ASSERT_EQ(nLength, 14);
    EXPECT_EQ(got.substr(4, 8), std::string("1234567\0", 8));
}

TEST(ProtocolTransRequest, BytesTheRecordDoesNotListKeepTheirValue) {
    int nLength = 0;
    std::string got = Translate(R"({"setcode":1,"code":"600000","blockid":"ABC"})", 4632, &nLength, '\xEE');
    ASSERT_EQ(nLength, 49);
    EXPECT_EQ(got.substr(47, 2), "\xEE\xEE");
    EXPECT_EQ(got.substr(4, 7), std::string("600000\0", 7));
}

TEST(ProtocolTransRequest, UnknownFunctionAndSmallBufferGiveMinusOne) {
    kivtest::FrameworkLogCapture log;
    int nLength = 0;
    std::string untouched = Translate("{}", 4650, &nLength, '\x11');
    EXPECT_EQ(nLength, -1);
    EXPECT_EQ(untouched, std::string(256, '\x11'));
    EXPECT_TRUE(log.contains("错误协议 funcid=4650"));

    untouched = Translate(R"({"setcode":1})", 4632, &nLength, '\x11', 48);
    EXPECT_EQ(nLength, -1);
    EXPECT_EQ(untouched, std::string(256, '\x11'));
    EXPECT_TRUE(log.contains("dwSize>=size_of(MP_XMLBLOCK_REQ) Must be True"));
}

// The answer translated, as compact JSON text; the result in *pnResult.
std::string ProtocoltransAnswer(short nFuncID, const std::string& answer, int* pnResult) {
    CJsonRef json(JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT));
    CProtocolTrans trans;
    *pnResult = trans.AnsToJson(nFuncID, answer.data(), static_cast<int>(answer.size()), json.Get());
    TClibStr text;
    JsonVariantToString(json.Get(), TRUE, text);
    return text.Str();
}

using kivtest::CanonJson;

TEST(ProtocolTransAnswer, F10ConfigurationList) {
    Rec answer;
    answer.u16(0, 2);
    answer.text(2, "Title1").text(14, "p/one").i32(94, 10).i32(98, 200);
    answer.text(102, "Title2").text(114, "p/two").i32(194, 210).i32(198, 5);
    int nResult = 0;
    EXPECT_EQ(ProtocoltransAnswer(4611, answer.bytes, &nResult),
              CanonJson(R"({"titlenum":2,"list":[{"sTitle":"Title1","sFilePath":"p/one","nOffset":10,"nLength":200},)"
                        R"({"sTitle":"Title2","sFilePath":"p/two","nOffset":210,"nLength":5}]})"));
    EXPECT_EQ(nResult, 0);
}

TEST(ProtocolTransAnswer, EmptyF10ConfigurationHasAnEmptyList) {
    int nResult = 1;
    EXPECT_EQ(ProtocoltransAnswer(4611, Rec(2).bytes, &nResult), CanonJson(R"({"titlenum":0,"list":[]})"));
    EXPECT_EQ(nResult, 0);
}

TEST(ProtocolTransAnswer, TextsFileAndBlock) {
    int nResult = 1;
    Rec text;
    text.u16(0, 1).text(2, "600000").u16(10, 11).text(12, "hello world").u8(23, 0);
    EXPECT_EQ(ProtocoltransAnswer(4612, text.bytes, &nResult),
              CanonJson(R"({"setcode":1,"code":"600000","num":11,"buf":"hello world"})"));
    EXPECT_EQ(nResult, 0);

    Rec file;
    file.i32(0, 1).i32(4, 3).text(8, "abc");  // no terminator: the text ends with the answer
    EXPECT_EQ(ProtocoltransAnswer(4631, file.bytes, &nResult), CanonJson(R"({"flag":1,"num":3,"buf":"abc"})"));

    Rec block;
    block.u8(0, 2).u8(1, 0xFF).text(2, "BK01").i32(23, 4).text(27, "<a/>").u8(31, 0);
    EXPECT_EQ(ProtocoltransAnswer(4632, block.bytes, &nResult),
              CanonJson(R"({"blocktype":2,"blockstyle":-1,"blockid":"BK01","num":4,"buf":"<a/>"})"));
}

TEST(ProtocolTransAnswer, InformationTitles) {
    Rec answer;
    answer.i32(0, 99).i32(4, 5).u16(8, 1);
    const std::size_t r = 10;
    answer.i32(r + 0, 777).i32(r + 4, 20240131).i32(r + 8, 93005).text(r + 12, "News");
    answer.u8(r + 133, 1).text(r + 135, "x").u8(r + 137, 2).u8(r + 138, 3);
    answer.text(r + 139, "src").u8(r + 170, 4).text(r + 171, "http://a/b");
    answer.u8(r + 371, 0);
    int nResult = 1;
    EXPECT_EQ(ProtocoltransAnswer(4630, answer.bytes, &nResult),
              CanonJson(R"({"totalnum":99,"from_order":5,"titlenum":1,"list":[{"rec_id":777,"time_ymd":20240131,)"
                        R"("time_hms":93005,"title":"News","delflag":1,"unused":"x","show_id":2,"proc_id":3,)"
                        R"("info_src":"src","info_format":4,"info_url":"http://a/b"}]})"));
    EXPECT_EQ(nResult, 0);
}

struct ShortRow {
    const char* name;
    short func;
    std::string answer;
};

TEST(ProtocolTransAnswer, CountsBeyondTheAnswerAreRefused) {
    const ShortRow rows[] = {
        {"4611 two records announced, one present", 4611, Rec(102).u16(0, 2).bytes},
        {"4611 without its count", 4611, std::string(1, '\1')},
        {"4612 shorter than its head", 4612, Rec(11).bytes},
        {"4630 one record cut by a byte", 4630, Rec(381).u16(8, 1).bytes},
        {"4630 a count of 32767 and no records", 4630, Rec(10).u16(8, 0x7FFF).bytes},
        {"4631 without its head", 4631, Rec(7).bytes},
        {"4632 without its head", 4632, Rec(26).bytes},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        int nResult = 0;
        EXPECT_EQ(ProtocoltransAnswer(row.func, row.answer, &nResult), "{}");
        EXPECT_EQ(nResult, -2);
    }
}

TEST(ProtocolTransAnswer, UnknownFunction) {
    kivtest::FrameworkLogCapture log;
    int nResult = 0;
    EXPECT_EQ(ProtocoltransAnswer(4650, Rec(100).bytes, &nResult), "{}");
    EXPECT_EQ(nResult, -1);
    EXPECT_TRUE(log.contains("错误协议 FuncID=4650"));
}

}  // namespace
