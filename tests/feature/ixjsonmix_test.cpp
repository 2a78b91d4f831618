// The JSON-MIX text: byte-exact request and answer forms, round trips that
// keep the column order, and the reader's rules for missing parts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "feature/ixcommon.h"
#include "ixmixdata.h"
#include "ixtest_support.h"
#include "vezeveza/collection/clibstr.h"

namespace {

using ixtest::AnswerSpec;
using ixtest::AnswerText;
using ixtest::CapturedTrace;
using ixtest::Info;
using ixtest::Keys;
using ixtest::RequestText;
using ixtest::Rows;
using IxjsonmixTable = std::vector<std::vector<std::string>>;

std::string Save(CIXCommon& ds, BOOL bRequest, const char* lpszStruct, DWORD dwSize = 65536) {
    std::vector<char> out(dwSize);
    DWORD size = dwSize;
    if (!ds.SaveToJSONMIX(bRequest, lpszStruct, out.data(), &size)) return "(failed)";
    EXPECT_EQ(out[size], '\0') << "terminated";
    return std::string(out.data(), size);
}

bool Load(CIXCommon& ds, BOOL bRequest, const char* lpszStruct, const std::string& text) {
    return ds.LoadFromJSONMIX(bRequest, lpszStruct, text.data(), static_cast<DWORD>(text.size()));
}

CIXCommon IxjsonmixNewSet() { return CIXCommon(nullptr, static_cast<CWtCache*>(nullptr)); }

// Columns deliberately not in alphabetical order.
const std::vector<std::string> kKeys = {"zeta", "alpha", "mid"};
const IxjsonmixTable kRows = {{"z1", "a1", "m1"}, {"z2", "a 2", ""}};

AnswerSpec TwoRowAnswer() {
    AnswerSpec spec;
    spec.fields = {{Info(30, "Zeta", 10, 1, 6, 0, 0), "zeta"}, {Info(10, "Alpha", 3, 2, 8, 1, 1), "alpha"}};
    spec.rows = {{"z1", "a1"}, {"z2", "a2"}};
    spec.message = "ok";
    spec.total = 40;
    spec.cookies = "1=2";
    spec.nextPage = "7";
    return spec;
}

TEST(IXJsonMix, RequestFormWithStructName) {
    auto in = ixtest::OpenRequest(RequestText("S", kKeys, kRows));
    EXPECT_EQ(Save(in->ds, TRUE, "S"),
              "[{\"@PRONAME\": \"S\",\"zeta\": \"z1\",\"alpha\": \"a1\",\"mid\": \"m1\","
              "\"@FIELDSEQ\": [\"zeta\",\"alpha\",\"mid\"]},"
              "{\"@PRONAME\": \"S\",\"zeta\": \"z2\",\"alpha\": \"a 2\",\"mid\": \"\","
              "\"@FIELDSEQ\": [\"zeta\",\"alpha\",\"mid\"]}]");
}

TEST(IXJsonMix, RequestFormWithoutStructNameOrKeys) {
    // Without field keys the keys are the decimal field IDs.
    std::vector<char> buffer(512);
    CIXCommon writer = IxjsonmixNewSet();
    ASSERT_TRUE(writer.CreateStructAs("S", buffer.data(), 0, 512, IXMODE_WRITE, 0x912));
    ASSERT_TRUE(writer.SetItemValue(120, "600000"));
    ASSERT_TRUE(writer.SetItemValue(7, "x"));
    ASSERT_TRUE(writer.AddEOL());
    ASSERT_TRUE(writer.SetEOR());
    auto in = ixtest::OpenRequest(ixtest::TextOf(writer));
    const std::string json = Save(in->ds, TRUE, nullptr);
    EXPECT_EQ(json, "[{\"120\": \"600000\",\"7\": \"x\",\"@FIELDSEQ\": [\"120\",\"7\"]}]");
    EXPECT_EQ(Save(in->ds, TRUE, ""), json) << "an empty name is no name";

    CIXCommon back = IxjsonmixNewSet();
    ASSERT_TRUE(Load(back, TRUE, "R", json));
    EXPECT_STREQ(back.GetStructName(), "R") << "the reader's name stands in";
    EXPECT_EQ(ixtest::Ids(back), (std::vector<WORD>{120, 7})) << "numeric keys are the IDs";
    EXPECT_EQ(Rows(back), (IxjsonmixTable{{"600000", "x"}}));
}

TEST(IXJsonMix, RequestRoundTripKeepsColumnOrder) {
    auto in = ixtest::OpenRequest(RequestText("S", kKeys, kRows));
    const std::string json = Save(in->ds, TRUE, "S");
    CIXCommon back = IxjsonmixNewSet();
    ASSERT_TRUE(Load(back, TRUE, "other", json));
    EXPECT_EQ(back.GetMode() & IXMODE_DIRECTION, static_cast<DWORD>(IXMODE_READ));
    EXPECT_STREQ(back.GetStructName(), "S") << "@PRONAME names the struct";
    EXPECT_EQ(Keys(back), kKeys);
    EXPECT_EQ(Rows(back), kRows);
    EXPECT_EQ(Save(back, TRUE, "S"), json);
}

TEST(IXJsonMix, RequestFieldInfosTravelInEveryRow) {
    std::vector<char> buffer(1024);
    CIXCommon writer = IxjsonmixNewSet();
    ASSERT_TRUE(writer.CreateStructAs("S", buffer.data(), 0, 1024, IXMODE_WRITE, 0xE12));
    const IXFIELDINFO infos[] = {Info(5, "Five", 1, 2, 3, 1, 0), Info(9, "Nine", 4, 0, 300, 0, 1)};
    ASSERT_TRUE(writer.AddField(&infos[0], "five"));
    ASSERT_TRUE(writer.AddField(&infos[1], "nine"));
    for (const char* row : {"a", "b"}) {
        ASSERT_TRUE(writer.SetItemValue("five", row));
        ASSERT_TRUE(writer.SetItemValue("nine", "n"));
        ASSERT_TRUE(writer.AddEOL());
    }
    ASSERT_TRUE(writer.SetEOR());
    auto in = ixtest::OpenRequest(ixtest::TextOf(writer));
    const std::string row =
        "\"@FIELDSEQ\": [\"five\",\"nine\"],"
        "\"@FIELDINFO\": [[5,\"five\",\"Five\",1,2,3,1,0],[9,\"nine\",\"Nine\",4,0,300,0,1]]}";
    const std::string json = Save(in->ds, TRUE, "S");
    EXPECT_EQ(json, "[{\"@PRONAME\": \"S\",\"five\": \"a\",\"nine\": \"n\"," + row +
                        ",{\"@PRONAME\": \"S\",\"five\": \"b\",\"nine\": \"n\"," + row + "]");

    CIXCommon back = IxjsonmixNewSet();
    ASSERT_TRUE(Load(back, TRUE, "S", json));
    ASSERT_NE(back.GetPkgOpt() & IXPKGOPT_FIELDINFOS, 0u);
    ASSERT_EQ(back.GetFieldNum(), 2);
    EXPECT_EQ(int{back.GetFieldInfoAt(1)->wWidth}, 300);
    EXPECT_EQ(int{back.GetFieldInfoAt(1)->byCache}, 1);
    EXPECT_STREQ(back.GetFieldInfoAt(0)->szName, "Five");
    EXPECT_EQ(Save(back, TRUE, "S"), json);
}

TEST(IXJsonMix, RequestWithoutFieldListTakesTheMemberNames) {
    CIXCommon ds = IxjsonmixNewSet();
    ASSERT_TRUE(Load(ds, TRUE, "S", "[{\"b\": \"1\",\"@proname\": \"P\",\"a\": \"2\"},{\"a\": \"4\",\"b\": \"3\"}]"));
    EXPECT_STREQ(ds.GetStructName(), "S") << "the name check is exact, the skip is not";
    EXPECT_EQ(Keys(ds), (std::vector<std::string>{"b", "a"})) << "@PRONAME in any case is no field";
    EXPECT_EQ(Rows(ds), (IxjsonmixTable{{"1", "2"}, {"3", "4"}})) << "values set by key, whatever the member order";
}

TEST(IXJsonMix, RequestSeqWithoutInfosGivesFieldsByKey) {
    CIXCommon ds = IxjsonmixNewSet();
    ASSERT_TRUE(Load(ds, TRUE, "S", "[{\"@FIELDSEQ\": [\"k\",\"12\"],\"12\": \"x\",\"k\": \"y\"}]"));
    EXPECT_EQ(ds.GetPkgOpt() & IXPKGOPT_FIELDINFOS, 0u);
    EXPECT_EQ(Keys(ds), (std::vector<std::string>{"k", "12"}));
    EXPECT_EQ(ixtest::Ids(ds), (std::vector<WORD>{1, 12}));
    EXPECT_EQ(Rows(ds), (IxjsonmixTable{{"y", "x"}}));
}

TEST(IXJsonMix, AnswerFormByteExact) {
    auto in = ixtest::OpenAnswer(AnswerText(TwoRowAnswer()));
    EXPECT_EQ(Save(in->ds, FALSE, nullptr),
              "[[0,\"ok\",2,\"1=2\",\"7\"],[\"zeta\",\"alpha\"],"
              "[[30,\"zeta\",\"Zeta\",10,1,6,0,0],[10,\"alpha\",\"Alpha\",3,2,8,1,1]],"
              "[\"z1\",\"a1\"],[\"z2\",\"a2\"]]");
}

TEST(IXJsonMix, AnswerRoundTripKeepsColumnsRowsAndReturnLine) {
    auto in = ixtest::OpenAnswer(AnswerText(TwoRowAnswer()));
    const std::string json = Save(in->ds, FALSE, nullptr);
    CIXCommon back = IxjsonmixNewSet();
    ASSERT_TRUE(Load(back, FALSE, "9", json));
    EXPECT_EQ(Keys(back), (std::vector<std::string>{"zeta", "alpha"}));
    EXPECT_EQ(ixtest::Ids(back), (std::vector<WORD>{30, 10}));
    EXPECT_EQ(Rows(back), (IxjsonmixTable{{"z1", "a1"}, {"z2", "a2"}}));
    EXPECT_EQ(back.GetReturnNo(), 0);
    EXPECT_EQ(back.GetTotalReturn(), 2) << "the written row count";
    char text[64];
    EXPECT_STREQ(back.GetNextPageID(text, sizeof text), "P7");
    EXPECT_STREQ(back.GetCookies(text, sizeof text), "1=2");
    EXPECT_EQ(Save(back, FALSE, nullptr), json);
}

TEST(IXJsonMix, UnknownErrorAndNextPageWithoutItsMarker) {
    AnswerSpec spec;
    spec.returnNo = -1;
    spec.nextPage = "P42";
    auto in = ixtest::OpenAnswer(AnswerText(spec));
    EXPECT_EQ(Save(in->ds, FALSE, nullptr), "[[-1,\"\xCE\xB4\xD6\xAA\xB4\xED\xCE\xF3\",0,\"\",\"P42\"],[],[]]")
        << "the field PP42 loses one P";
}

TEST(IXJsonMix, AnswerWithoutInfosWritesAnEmptyInfoListAndIdsForEmptyKeys) {
    AnswerSpec spec;
    spec.pkgOpt = 0xB22;
    spec.fields = {{Info(31, "", 0, 0, 0, 0, 0), "name"}, {Info(32, "", 0, 0, 0, 0, 0), ""}};
    spec.rows = {{"n", "v"}};
    auto in = ixtest::OpenAnswer(AnswerText(spec));
    const std::string json = Save(in->ds, FALSE, nullptr);
    EXPECT_EQ(json, "[[0,\"\",1,\"\",\"\"],[\"name\",\"32\"],[],[\"n\",\"v\"]]");

    CIXCommon back = IxjsonmixNewSet();
    ASSERT_TRUE(Load(back, FALSE, "9", json));
    EXPECT_EQ(back.GetPkgOpt() & IXPKGOPT_FIELDINFOS, 0u) << "fields by key from element 1";
    EXPECT_EQ(Keys(back), (std::vector<std::string>{"name", "32"}));
    EXPECT_EQ(ixtest::Ids(back), (std::vector<WORD>{1, 32}));
    EXPECT_EQ(Rows(back), (IxjsonmixTable{{"n", "v"}}));
}

TEST(IXJsonMix, FieldInfoEntriesFillTheirGaps) {
    CIXCommon ds = IxjsonmixNewSet();
    // No id: position + 1; no key: the key list's; null elements count as
    // missing; long names are cut to 20 bytes.
    ASSERT_TRUE(Load(ds, FALSE, "9",
                     "[[0,\"\",1,\"\",\"\"],[\"k1\",\"k2\",\"k3\"],"
                     "[[],[null,null,\"abcdefghijklmnopqrstuvwxyz\",7],[50,\"own\"]],[\"a\",\"b\",\"c\"]]"));
    EXPECT_EQ(ixtest::Ids(ds), (std::vector<WORD>{1, 2, 50}));
    EXPECT_EQ(Keys(ds), (std::vector<std::string>{"k1", "k2", "own"}));
    EXPECT_STREQ(ds.GetFieldInfoAt(1)->szName, "abcdefghijklmnopqrst");
    EXPECT_EQ(int{ds.GetFieldInfoAt(1)->byType}, 7);
    EXPECT_EQ(int{ds.GetFieldInfoAt(0)->byType}, 0);
    EXPECT_EQ(Rows(ds), (IxjsonmixTable{{"a", "b", "c"}}));
}

TEST(IXJsonMix, ShortReturnLineAndEmptyNextPageReadAsNothing) {
    CIXCommon ds = IxjsonmixNewSet();
    ASSERT_TRUE(Load(ds, FALSE, "9", "[[3,null],[\"k\"],[],[\"v\"]]"));
    EXPECT_EQ(ds.GetReturnNo(), 3);
    char text[64];
    EXPECT_STREQ(ds.GetErrmsg(text, sizeof text), "");
    EXPECT_STREQ(ds.GetCookies(text, sizeof text), "");
    EXPECT_STREQ(ds.GetNextPageID(text, sizeof text), "") << "no next page announced";

    ASSERT_TRUE(Load(ds, FALSE, "9", "[[0,\"m\",1,\"\",\"\"],[\"k\"],[],[\"v\"]]"));
    EXPECT_STREQ(ds.GetNextPageID(text, sizeof text), "");
}

TEST(IXJsonMix, Utf8AnswerWritesValuesAndNamesInUtf8) {
    // Names and keys as the data set's writers hold them: GBK.
    AnswerSpec spec;
    spec.pkgOpt = 0xF22 | IXPKGOPT_UTF8;
    spec.fields = {{Info(5, "\xD6\xD0", 0, 0, 0, 0, 0), "k\xD6\xD0"}};
    spec.rows = {{"\xCE\xC4"}};
    std::vector<char> buffer;
    CIXCommon ds = IxjsonmixNewSet();
    ixtest::WriteAnswer(ds, buffer, spec);
    EXPECT_EQ(Save(ds, FALSE, nullptr),
              "[[0,\"\",1,\"\",\"\"],[\"k\xD6\xD0\"],[[5,\"k\xE4\xB8\xAD\",\"\xE4\xB8\xAD\",0,0,0,0,0]],"
              "[\"\xE6\x96\x87\"]]")
        << "中 and 文: the key list stays GBK";
    EXPECT_EQ(ds.GetMode() & IXMODE_DIRECTION, static_cast<DWORD>(IXMODE_READ)) << "the answer form reads";
}

TEST(IXJsonMix, LongValuesTravelWhole) {
    const std::string longValue(5000, 'q');
    auto in = ixtest::OpenRequest(RequestText("S", {"k"}, {{longValue}}));
    const std::string json = Save(in->ds, TRUE, nullptr);
    EXPECT_NE(json.find("\"" + longValue + "\""), std::string::npos);
    CIXCommon back = IxjsonmixNewSet();
    ASSERT_TRUE(Load(back, TRUE, "S", json));
    EXPECT_EQ(Rows(back), (IxjsonmixTable{{longValue}}));
}

TEST(IXJsonMix, BufferAndStringForms) {
    auto in = ixtest::OpenRequest(RequestText("S", {"k"}, {{"v"}}));
    const std::string json = "[{\"k\": \"v\",\"@FIELDSEQ\": [\"k\"]}]";
    EXPECT_EQ(Save(in->ds, TRUE, nullptr, static_cast<DWORD>(json.size()) + 1), json);
    CapturedTrace trace;
    EXPECT_EQ(Save(in->ds, TRUE, nullptr, static_cast<DWORD>(json.size())), "(failed)");
    EXPECT_TRUE(trace.Has("CIXCommon::SaveToJSONMIX:缓冲区不足"));
    TClibStr text("old");
    ASSERT_TRUE(in->ds.SaveToJSONMIX(TRUE, nullptr, text));
    EXPECT_EQ(std::string(text.Str()), json);
}

TEST(IXJsonMix, WriterRefusesADataSetBeingWritten) {
    std::vector<char> buffer(256);
    CIXCommon writer = IxjsonmixNewSet();
    ASSERT_TRUE(writer.CreateStructAs("S", buffer.data(), 0, 256, IXMODE_WRITE, 0xB12));
    ASSERT_TRUE(writer.SetItemValue("k", "v"));
    ASSERT_TRUE(writer.AddEOL());
    EXPECT_EQ(Save(writer, TRUE, nullptr), "(failed)") << "no row of empty values";
}

TEST(IXJsonMix, ReaderFailures) {
    CapturedTrace trace;
    CIXCommon ds = IxjsonmixNewSet();
    EXPECT_FALSE(Load(ds, FALSE, "9", "[[0,\"m\""));
    EXPECT_TRUE(trace.Has("CIXCommon::LoadFromJSONMIX:读取源缓冲区失败"));
    EXPECT_FALSE(Load(ds, FALSE, "9", ""));
    EXPECT_FALSE(ds.LoadFromJSONMIX(FALSE, "9", nullptr, 5));
    // 129 keys: one more than a data set holds.
    std::string keys = "[";
    for (int i = 1; i <= 129; ++i) keys += (i > 1 ? ",\"" : "\"") + std::to_string(i) + "\"";
    keys += "]";
    EXPECT_FALSE(Load(ds, FALSE, "9", "[[0,\"\",0,\"\",\"\"]," + keys + ",[]]"));
    EXPECT_TRUE(trace.Has("CIXCommon::LoadFromJSONMIX:添加字段定义失败"));
}

}  // namespace
