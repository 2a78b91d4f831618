// The MIX text: fixtures of both shapes read and written back byte for
// byte, and the rules of each shape.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "feature/ixcommon.h"
#include "ixtest_support.h"
#include "support/files.h"

namespace {

using ixtest::CapturedTrace;
using ixtest::Received;
using ixtest::TextOf;

std::string IxmixFixture(const char* name) { return kivtest::readFile(std::string(KIV_TEST_DATA) + "/" + name); }

bool IxmixLoad(CIXCommon& ds, BOOL bRequest, const std::string& text) {
    return ds.LoadFromDODAD(bRequest, "9", text.data(), static_cast<DWORD>(text.size()));
}

std::string IxmixSave(CIXCommon& ds, BOOL bRequest) {
    std::vector<char> out(8192);
    DWORD size = static_cast<DWORD>(out.size());
    if (!ds.SaveToMIX(bRequest, "9", out.data(), &size)) return "(failed)";
    return std::string(out.data(), size);
}

CIXCommon IxmixNewSet() { return CIXCommon(nullptr, static_cast<CWtCache*>(nullptr)); }

TEST(IXMix, RequestLinesFixtureRoundTrip) {
    const std::string text = IxmixFixture("mix_request.txt");
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    ASSERT_TRUE(IxmixLoad(ds, TRUE, text));
    EXPECT_EQ(ds.GetMode() & IXMODE_DIRECTION, static_cast<DWORD>(IXMODE_READ));
    EXPECT_EQ(ds.GetLineCount(), 2u);
    char value[16];
    EXPECT_STREQ(ds.GetItemValueFromID(122, value, sizeof(value)), "a&b");
    ASSERT_TRUE(ds.MoveNext());
    EXPECT_STREQ(ds.GetItemValueFromID(122, value, sizeof(value)), "50%");
    EXPECT_STREQ(ds.GetItemValueFromID(120, value, sizeof(value)), "000001");
    EXPECT_EQ(IxmixSave(ds, TRUE), text);
    EXPECT_EQ(TextOf(ds), "IX,SPEC=2834,STRUCT=9\r\n120|121|122|\r\n600000|100|a&b|\r\n000001|200|50%|\r\n");
}

TEST(IXMix, AnswerFixtureRoundTrip) {
    const std::string text = IxmixFixture("mix_answer.txt");
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    ASSERT_TRUE(IxmixLoad(ds, FALSE, text));
    EXPECT_EQ(ds.GetReturnNo(), 0);
    EXPECT_EQ(ds.GetTotalReturn(), 2);
    ASSERT_EQ(ds.GetFieldNum(), 3);
    EXPECT_STREQ(ds.GetFieldInfoAt(1)->szName, "Qty");
    EXPECT_EQ(ds.GetFieldInfoAt(1)->byHidden, 1);
    char value[16];
    EXPECT_STREQ(ds.GetItemValueFromID(122, value, sizeof(value)), "a|b") << "rows are field texts";
    ASSERT_TRUE(ds.MoveNext());
    EXPECT_STREQ(ds.GetItemValueFromID(122, value, sizeof(value)), "\xD6\xD0");
    EXPECT_EQ(IxmixSave(ds, FALSE), text);
}

TEST(IXMix, ErrorAndInformationTexts) {
    CIXCommon ds = IxmixNewSet();
    ASSERT_TRUE(IxmixLoad(ds, FALSE, "E|5|bad account|Pnext"));
    EXPECT_EQ(ds.GetReturnNo(), -5);
    char message[32];
    EXPECT_STREQ(ds.GetErrmsg(message, sizeof(message)), "bad account");
    EXPECT_EQ(IxmixSave(ds, FALSE), "E|5|bad account|") << "the next page does not come back";

    ASSERT_TRUE(IxmixLoad(ds, FALSE, "E|-7|negative|"));
    EXPECT_EQ(ds.GetReturnNo(), -7);

    ASSERT_TRUE(IxmixLoad(ds, FALSE, "I|0|nothing found"));
    EXPECT_EQ(ds.GetReturnNo(), 0);
    EXPECT_EQ(ds.GetFieldNum(), 0);
    EXPECT_EQ(IxmixSave(ds, FALSE), "I|0|nothing found|");

    // Written from an answer: the information text carries the next page.
    std::vector<char> buffer(256);
    CIXCommon answer = IxmixNewSet();
    ASSERT_TRUE(answer.CreateStructAs("5", buffer.data(), 0, 256, IXMODE_WRITE, 0x922));
    ASSERT_TRUE(answer.SetReturn2(0, "none", 0, nullptr, "abc"));
    Received in(TextOf(answer));
    ASSERT_TRUE(in.ds.CreateStructToNodeRead("5", in.Data(), in.Length()));
    EXPECT_EQ(IxmixSave(in.ds, FALSE), "I|0|none|Pabc");
}

TEST(IXMix, AnswerLosesNextPageAndCookies) {
    std::vector<char> buffer(256);
    CIXCommon answer = IxmixNewSet();
    ASSERT_TRUE(answer.CreateStructAs("5", buffer.data(), 0, 256, IXMODE_WRITE, 0xD22));
    IXFIELDINFO info = {};
    info.wFieldID = 10;
    std::strcpy(info.szName, "Ten");
    ASSERT_TRUE(answer.AddField(&info, nullptr));
    ASSERT_TRUE(answer.AddItemValue("v"));
    ASSERT_TRUE(answer.AddEOL());
    ASSERT_TRUE(answer.SetReturn3(0, "ok", 9, "1=2", 3, "P2"));
    Received in(TextOf(answer));
    ASSERT_TRUE(in.ds.CreateStructToNodeRead("5", in.Data(), in.Length()));
    const std::string mix = IxmixSave(in.ds, FALSE);
    EXPECT_EQ(mix, "0|1|ok|PP2\r\nF10|Ten|0|\r\nv|\r\n");

    CIXCommon back = IxmixNewSet();
    ASSERT_TRUE(IxmixLoad(back, FALSE, mix));
    EXPECT_EQ(back.GetTotalReturn(), 1) << "the header's row count becomes the total";
    char text[16];
    EXPECT_STREQ(back.GetNextPageID(text, sizeof(text)), "");
    EXPECT_STREQ(back.GetCookies(text, sizeof(text)), "");
}

TEST(IXMix, ClientNumberField) {
    CIXCommon ds = IxmixNewSet();
    ASSERT_TRUE(IxmixLoad(ds, FALSE, "0|1||\r\nsKHH|sKHH|0|FsKHH|Other|0|F7|x|0|\r\na|b|c|\r\n"));
    ASSERT_EQ(ds.GetFieldNum(), 2) << "both spellings give field 120";
    EXPECT_EQ(ds.GetFieldIDAt(0), 120);
    EXPECT_EQ(ds.GetFieldIDAt(1), 7);

    std::vector<char> buffer(256);
    CIXCommon answer = IxmixNewSet();
    ASSERT_TRUE(answer.CreateStructAs("5", buffer.data(), 0, 256, IXMODE_WRITE, 0xD22));
    IXFIELDINFO info = {};
    info.wFieldID = 33;
    std::strcpy(info.szName, "sKHH");
    ASSERT_TRUE(answer.AddField(&info, nullptr));
    ASSERT_TRUE(answer.AddItemValue("c1"));
    ASSERT_TRUE(answer.AddEOL());
    ASSERT_TRUE(answer.SetReturn(0, "", 1));
    Received in(TextOf(answer));
    ASSERT_TRUE(in.ds.CreateStructToNodeRead("5", in.Data(), in.Length()));
    EXPECT_EQ(IxmixSave(in.ds, FALSE), "0|1||\r\nF120|sKHH|0|\r\nc1|\r\n");
    EXPECT_EQ(in.ds.GetFieldInfoAt(0)->wFieldID, 120);
}

TEST(IXMix, RequestLineRules) {
    CIXCommon ds = IxmixNewSet();
    ASSERT_TRUE(IxmixLoad(ds, TRUE, "F120= 1234 &F121=a%20b& &&\r\n\r\n&\r\n  F112 =x&12=y\n"));
    EXPECT_EQ(ds.GetLineCount(), 2u) << "no empty rows, no row for a line of only &";
    char value[16];
    EXPECT_STREQ(ds.GetItemValueFromID(120, value, sizeof(value)), "1234");
    EXPECT_STREQ(ds.GetItemValueFromID(121, value, sizeof(value)), "a b");
    ASSERT_TRUE(ds.MoveNext());
    EXPECT_STREQ(ds.GetItemValueFromID(12, value, sizeof(value)), "y");
    EXPECT_STREQ(ds.GetItemValueFromID(112, value, sizeof(value)), "x");

    std::string many;
    for (int i = 1; i <= 129; ++i) many += "F" + std::to_string(i) + "=v&";
    CapturedTrace trace;
    EXPECT_FALSE(IxmixLoad(ds, TRUE, many));
    EXPECT_TRUE(trace.Has("CIXCommon::LoadFromDODAD:字段数太多"));
    // 127 fields: the field tag of a request holds at most 127 entries.
    EXPECT_TRUE(IxmixLoad(ds, TRUE, many.substr(0, many.find("F128="))));
    EXPECT_EQ(ds.GetFieldNum(), 127);

    EXPECT_FALSE(IxmixLoad(ds, TRUE, "Fabc=1")) << "a key that is no number names field 0";
    EXPECT_TRUE(trace.Has("CIXCommon::LoadFromDODAD:设置字段失败"));

    ASSERT_TRUE(IxmixLoad(ds, TRUE, ""));
    EXPECT_EQ(IxmixSave(ds, TRUE), "") << "no rows, no text";
}

TEST(IXMix, AnswerRowRules) {
    CIXCommon ds = IxmixNewSet();
    ASSERT_TRUE(IxmixLoad(ds, FALSE, "0|2|m|\r\nF1|a|0|F2|b|0|\r\n  lead|trail  |\r\nx|y|\r\n\r\nz|\r\n"));
    EXPECT_EQ(ds.GetLineCount(), 3u) << "a run of line ends is one break";
    char value[16];
    EXPECT_STREQ(ds.GetItemValueFromID(1, value, sizeof(value)), "lead");
    EXPECT_STREQ(ds.GetItemValueFromID(2, value, sizeof(value)), "trail  ");
    ASSERT_TRUE(IxmixLoad(ds, FALSE, "0|2|m|\r\n\r\nF1|a|0|\r\nx|\r\n"));
    EXPECT_EQ(ds.GetFieldNum(), 0) << "an empty line right after the header ends the reading";
    EXPECT_EQ(ds.GetTotalReturn(), 2);
    ASSERT_TRUE(IxmixLoad(ds, FALSE, "0|1|m|\r\nF1|a|0|\r\nC:\\x|\r\n"));
    EXPECT_STREQ(ds.GetItemValueFromID(1, value, sizeof(value)), "C:\\x") << "no field text: taken as it stands";
}

TEST(IXMix, OutputSize) {
    CIXCommon ds = IxmixNewSet();
    ASSERT_TRUE(IxmixLoad(ds, TRUE, "F1=abc\r\n"));
    char out[16];
    DWORD size = 8;  // "F1=abc" CR LF is 8 characters
    CapturedTrace trace;
    EXPECT_FALSE(ds.SaveToMIX(TRUE, "", out, &size));
    EXPECT_TRUE(trace.Has("CIXCommon::SaveToMIX:缓冲区不足"));
    EXPECT_EQ(size, 8u);
    size = 9;
    ASSERT_TRUE(ds.SaveToMIX(TRUE, "", out, &size));
    EXPECT_EQ(size, 8u);
    EXPECT_STREQ(out, "F1=abc\r\n");

    const std::string text = TextOf(ds);
    std::vector<char> copy(text.size() + 1);
    size = static_cast<DWORD>(text.size());
    EXPECT_FALSE(ds.CopyTextTo(FALSE, nullptr, copy.data(), &size));
    size = static_cast<DWORD>(copy.size());
    ASSERT_TRUE(ds.CopyTextTo(FALSE, nullptr, copy.data(), &size));
    EXPECT_EQ(std::string(copy.data(), size), text);
}

TEST(IXMix, RequestFromAWrittenRequest) {
    std::vector<char> buffer(256);
    CIXCommon request = IxmixNewSet();
    ASSERT_TRUE(request.CreateStructToNodeWrite("5", buffer.data(), 256));
    ASSERT_TRUE(request.SetItemValue(12, "p&q=r"));
    ASSERT_TRUE(request.SetItemValue(112, "100%"));
    ASSERT_TRUE(request.AddEOL());
    ASSERT_TRUE(request.SetAttachAndEOR("\r\n\r\n", 4));
    Received in(TextOf(request));
    ASSERT_TRUE(in.ds.CreateStructToHostRead("5", in.Data(), in.Length()));
    const std::string mix = IxmixSave(in.ds, TRUE);
    EXPECT_EQ(mix, "F12=p%26q=r&F112=100%25\r\n") << "the attachment's bytes hold no rows";

    CIXCommon back = IxmixNewSet();
    ASSERT_TRUE(IxmixLoad(back, TRUE, mix));
    char value[16];
    EXPECT_STREQ(back.GetItemValueFromID(12, value, sizeof(value)), "p&q=r");
    EXPECT_STREQ(back.GetItemValueFromID(112, value, sizeof(value)), "100%");
}

}  // namespace
