// The return line of answers: its layout under every option, the error
// line, the attachment front end and the five readers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "feature/ixcommon.h"
#include "feature/ixdict.h"
#include "ixtest_support.h"

namespace {

using ixtest::CapturedTrace;
using ixtest::Received;
using ixtest::TextOf;

// Struct 1235 with the fields 120 and 121, for answers without header tags.
void IxreturnFillDict(CIXDict& dict) {
    IXFIELDINFO fields[2] = {};
    fields[0].wFieldID = 120;
    fields[1].wFieldID = 121;
    ASSERT_TRUE(dict.RegisterFieldInfos(fields, 2, FALSE));
    const WORD ids[] = {120, 121};
    ASSERT_TRUE(dict.RegisterStruct(1235, ids, 2, FALSE));
}

struct Case {
    const char* note;
    DWORD pkgOpt;
    int returnNo;
    const char* message;
    int total;
    std::string cookies;
    const char* nextPage;
    std::string expected;
};

TEST(IXReturnLine, Layouts) {
    const std::string tag = "IX,SPEC=290,STRUCT=1235\r\n";
    const Case cases[] = {
        {"plain, no tags", 0x21, 0, "plain", 12, "", nullptr, "0|plain|12|||\r\nx|y|\r\n"},
        {"empty next page", 0x21, 0, "m", 1, "", "", "0|m|1||P|\r\nx|y|\r\n"},
        {"next page escaped", 0x21, 1, nullptr, 0, "", "ab|c", "1||0||Pab\\sc|\r\nx|y|\r\n"},
        {"cookies escaped", 0x21, 0, "", 0, "12=a|b", nullptr, "0||0|12=a\\sb||\r\nx|y|\r\n"},
        {"message escaped", 0x21, -5, "two\r\nlines\\", -1, "", nullptr, "-5|two\\r\\nlines\\\\|-1|||\r\nx|y|\r\n"},
        {"line feed rows", 0x1021, 0, "lf", 1, "", nullptr, "0|lf|1|||\nx|y|\n"},
        {"carriage return rows", 0x2021, 0, "cr", 1, "", nullptr, "0|cr|1|||\rx|y|\r"},
        {"header tags", 0x122, 0, "ok", 1, "", nullptr, tag + "0|ok|1|||\r\n120|121|\r\nx|y|\r\n"},
        {"UTF-8 message", 0x4021, 0, "\xD6\xD0", 1, "", nullptr, "0|\xE4\xB8\xAD|1|||\r\nx|y|\r\n"},
    };
    for (const Case& c : cases) {
        CIXDict dict;
        IxreturnFillDict(dict);
        std::vector<char> buffer(512);
        CIXCommon ds(&dict, static_cast<CWtCache*>(nullptr));
        ASSERT_TRUE(ds.CreateStructAs("1235", buffer.data(), 0, 512, IXMODE_WRITE, c.pkgOpt)) << c.note;
        ASSERT_TRUE(ds.AddItemValue("x")) << c.note;
        ASSERT_TRUE(ds.AddItemValue("y")) << c.note;
        ASSERT_TRUE(ds.AddEOL()) << c.note;
        ASSERT_TRUE(ds.SetReturn3(c.returnNo, c.message, c.total, c.cookies.empty() ? nullptr : c.cookies.data(),
                                  static_cast<DWORD>(c.cookies.size()), c.nextPage))
            << c.note;
        EXPECT_EQ(TextOf(ds), c.expected) << c.note;

        // Read back: the readers give the values written.
        Received in(TextOf(ds), &dict);
        ASSERT_TRUE(in.ds.CreateStructAs("1235", in.Data(), in.Length(), in.Length(), IXMODE_READ, c.pkgOpt)) << c.note;
        EXPECT_EQ(in.ds.GetReturnNo(), c.returnNo) << c.note;
        EXPECT_EQ(in.ds.GetTotalReturn(), c.total == 0 ? 1 : c.total) << c.note << ": a rows-only 0 counts the row";
        char text[64];
        ASSERT_NE(in.ds.GetErrmsg(text, sizeof(text)), nullptr) << c.note;
        const std::string stored = c.pkgOpt & IXPKGOPT_UTF8 ? "\xE4\xB8\xAD" : c.message ? c.message : "";
        EXPECT_EQ(std::string(text), stored) << c.note << ": as stored";
        ASSERT_NE(in.ds.GetCookies(text, sizeof(text)), nullptr) << c.note;
        EXPECT_EQ(std::string(text), c.cookies) << c.note;
        ASSERT_NE(in.ds.GetNextPageID(text, sizeof(text)), nullptr) << c.note;
        EXPECT_EQ(std::string(text), c.nextPage ? std::string("P") + c.nextPage : "") << c.note;
        char row[8];
        EXPECT_STREQ(in.ds.GetItemValueFromID(121, row, sizeof(row)), "y") << c.note;
    }
}

TEST(IXReturnLine, TotalOfRowsOnlyAnswers) {
    CIXDict dict;
    IxreturnFillDict(dict);
    struct Row {
        std::string text;
        int total;
    } rows[] = {{"0||0|||\r\nx|y|\r\n", 1}, {"0||0|||\r\n", 0}, {"0||7|||\r\n", 7}};
    for (const Row& r : rows) {
        Received in(r.text, &dict);
        ASSERT_TRUE(in.ds.CreateStructToNodeRead(1235, in.Data(), in.Length()));
        EXPECT_EQ(in.ds.GetTotalReturn(), r.total) << r.text;
    }
}

TEST(IXReturnLine, ErrorLineAfterAFatalError) {
    std::vector<char> buffer(256);
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    ASSERT_TRUE(ds.CreateStructAs("5", buffer.data(), 0, 256, IXMODE_WRITE | IXMODE_OWNBUFFER, 0x922));
    ASSERT_TRUE(ds.AddField(10, nullptr));
    ASSERT_TRUE(ds.AddItemValue("kept?"));
    ASSERT_TRUE(ds.AddEOL());
    ASSERT_FALSE(ds.AddItemValue(std::string(65535, 'x').c_str()));
    ASSERT_EQ(ds.HasFatalError(), IXERR_TOO_LONG);
    ASSERT_TRUE(ds.SetReturn3(0, "ignored", 1, nullptr, 0, "next"));
    EXPECT_EQ(TextOf(ds),
              "IX,SPEC=2338,STRUCT=5\r\n-2|" + CapturedTrace::Gbk("数据字典插入过长数据!") + "(6)|0|||\r\n10|\r\n")
        << "fresh tags, the error line, no rows";
    EXPECT_EQ(ds.HasFatalError(), 0) << "the data set stays usable";
}

TEST(IXReturnLine, LineThatDoesNotFormatBecomesCodeSeven) {
    std::vector<char> buffer(4096);
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    ASSERT_TRUE(ds.CreateStructAs("5", buffer.data(), 0, 4096, IXMODE_WRITE, 0x922));
    const std::string next(1100, 'p');
    ASSERT_TRUE(ds.SetReturn3(0, "", 0, nullptr, 0, next.c_str()));
    EXPECT_EQ(TextOf(ds),
              "IX,SPEC=2338,STRUCT=5\r\n-2|" + CapturedTrace::Gbk("数据字典返回信息溢出!") + "(7)|0|||\r\n\r\n");
}

TEST(IXReturnLine, LineThatDoesNotFitBecomesCodeOne) {
    std::vector<char> buffer(80);
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    ASSERT_TRUE(ds.CreateStructAs("5", buffer.data(), 0, 80, IXMODE_WRITE, 0x922));
    ASSERT_TRUE(ds.AddField(10, nullptr));
    ASSERT_TRUE(ds.AddItemValue(std::string(20, 'r').c_str()));
    ASSERT_TRUE(ds.AddEOL());
    ASSERT_TRUE(ds.SetReturn3(0, std::string(40, 'm').c_str(), 1, nullptr, 0, nullptr));
    EXPECT_EQ(TextOf(ds),
              "IX,SPEC=2338,STRUCT=5\r\n-2|" + CapturedTrace::Gbk("数据字典缓冲区溢出!") + "(1)|0|||\r\n10|\r\n");
}

TEST(IXReturnLine, AttachmentFrontEnd) {
    std::vector<char> buffer(128);
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    ASSERT_TRUE(ds.CreateStructAs("5", buffer.data(), 0, 128, IXMODE_WRITE, 0x922));
    ASSERT_TRUE(ds.AddField(10, nullptr));
    ASSERT_TRUE(ds.AddItemValue("r"));
    ASSERT_TRUE(ds.AddEOL());
    ASSERT_TRUE(ds.SetAttachAndReturn(0, "", 1, nullptr, 0, nullptr, "AB", 2));
    const std::string body = "IX,SPEC=2338,STRUCT=5\r\n0||1|||\r\n10|\r\nr|\r\n";
    EXPECT_EQ(TextOf(ds), body + std::string("\0AB\x02\0\0\0\x0C", 8));
    EXPECT_EQ(buffer[body.size() + 8], '\0');

    Received in(TextOf(ds));
    ASSERT_TRUE(in.ds.CreateStructToNodeRead("5", in.Data(), in.Length()));
    EXPECT_EQ(std::string(in.ds.GetAttachPtr(), in.ds.GetAttachSize()), "AB");
    EXPECT_EQ(in.ds.GetAttachBlockSize(), 8u);
    EXPECT_EQ(in.ds.GetContentSize(), 4u) << "the row r|, CR LF";

    std::vector<char> small(64);
    CIXCommon tight(nullptr, static_cast<CWtCache*>(nullptr));
    ASSERT_TRUE(tight.CreateStructAs("5", small.data(), 0, 64, IXMODE_WRITE, 0x922));
    ASSERT_TRUE(tight.AddField(10, nullptr));
    ASSERT_TRUE(tight.SetAttachAndReturn(0, "", 0, nullptr, 0, nullptr, std::string(40, 'a').data(), 40));
    EXPECT_EQ(TextOf(tight),
              "IX,SPEC=2338,STRUCT=5\r\n-2|" + CapturedTrace::Gbk("数据字典返回附件溢出!") + "(8)|0|||\r\n10|\r\n")
        << "only the error line of code 8";
}

TEST(IXReturnLine, ReadersOfOtherForms) {
    Received request("IX,SPEC=530,STRUCT=5\r\n10|\r\nx|\r\n");
    ASSERT_TRUE(request.ds.CreateStructToHostRead("5", request.Data(), request.Length()));
    CapturedTrace trace;
    char text[16] = "untouched";
    EXPECT_EQ(request.ds.GetSummaryLineNo(), IX_NONE);
    EXPECT_EQ(request.ds.GetReturnNo(), -1);
    EXPECT_EQ(request.ds.GetTotalReturn(), 0);
    EXPECT_EQ(request.ds.GetErrmsg(text, sizeof(text)), nullptr);
    EXPECT_STREQ(text, "") << "cleared first";
    EXPECT_EQ(request.ds.GetCookies(text, sizeof(text)), nullptr);
    EXPECT_TRUE(trace.Has("CIXCommon::GetCookies:摘要信息不存在"));
    EXPECT_EQ(request.ds.GetNextPageID(text, sizeof(text)), nullptr);
    EXPECT_EQ(request.ds.GetCookies(nullptr, 4), nullptr);
}

TEST(IXReturnLine, WithoutSeparatorTheCursorRowIsRead) {
    std::vector<char> buffer(128);
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    ASSERT_TRUE(ds.CreateStructAs("5", buffer.data(), 0, 128, IXMODE_WRITE, 0x922));
    ASSERT_TRUE(ds.AddItemValue("7"));
    ASSERT_TRUE(ds.AddItemValue("msg"));
    ASSERT_TRUE(ds.AddItemValue("3"));
    EXPECT_EQ(ds.GetSummaryLineNo(), 1u);
    EXPECT_EQ(ds.GetReturnNo(), 7);
    EXPECT_EQ(ds.GetTotalReturn(), 3);
    char text[16];
    EXPECT_STREQ(ds.GetErrmsg(text, sizeof(text)), "msg");
}

TEST(IXReturnLine, RequestFormAppendsTheLineAndReports) {
    std::vector<char> buffer(128);
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    ASSERT_TRUE(ds.CreateStructToNodeWrite("5", buffer.data(), 128));
    ASSERT_TRUE(ds.SetItemValue(10, "x"));
    ASSERT_TRUE(ds.AddEOL());
    CapturedTrace trace;
    ASSERT_TRUE(ds.SetReturn3(0, "m", 0, nullptr, 0, nullptr));
    EXPECT_TRUE(trace.Has("dwSummaryLineNo!=(DWORD)ULONG_MAX"));
    EXPECT_EQ(TextOf(ds), "IX,SPEC=2322,STRUCT=5\r\n10|\r\nx|\r\n0|m|0|||\r\n");
}

TEST(IXReturnLine, NoBufferNoLine) {
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    CapturedTrace trace;
    EXPECT_FALSE(ds.SetReturn(0, "m", 0));
    EXPECT_TRUE(trace.Has("CIXCommon::SetReturn3:缓冲区为空"));
    EXPECT_TRUE(trace.Has("CIXCommon::SetReturn2:设置返回信息异常"));
    EXPECT_TRUE(trace.Has("CIXCommon::SetReturn:设置返回信息异常"));
}

}  // namespace
