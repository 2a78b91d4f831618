// Whole IX texts into and out of a dictionary-less data set: the encoded
// field set, requests and answers through a dictionary's struct, and the
// MIX loader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "feature/ixcommon.h"
#include "ixmixdata.h"
#include "ixtest_support.h"

namespace {

using ixtest::CapturedTrace;
using ixtest::Info;
using ixtest::Rows;
using Table = std::vector<std::vector<std::string>>;

constexpr WORD kRequestStruct = 1235;
constexpr WORD kAnswerStruct = 1236;

// Fields 120 (Code), 121 (Qty) and 134 (a password, kept encoded); struct
// 1235 holds all three, struct 1236 the first two.
void FillDict(CIXDict& dict) {
    const IXFIELDINFO fields[] = {Info(120, "Code", 1, 0, 6, 0, 0), Info(121, "Qty", 3, 2, 12, 0, 0),
                                  Info(134, "Pin", 1, 0, 8, 1, 0)};
    ASSERT_TRUE(dict.RegisterFieldInfos(fields, 3, FALSE));
    const WORD request[] = {120, 121, 134};
    ASSERT_TRUE(dict.RegisterStruct(kRequestStruct, request, 3, FALSE));
    const WORD answer[] = {120, 121};
    ASSERT_TRUE(dict.RegisterStruct(kAnswerStruct, answer, 2, FALSE));
}

CIXCommon NewSet() { return CIXCommon(nullptr, static_cast<CWtCache*>(nullptr)); }

bool LoadIX(CIXCommon& ds, BOOL bRequest, CIXDict* pDict, WORD wStruct, const std::string& text) {
    return ds.LoadFromIX(bRequest, pDict, wStruct, text.data(), static_cast<DWORD>(text.size()));
}

std::string SaveIX(CIXCommon& ds, BOOL bRequest, CIXDict* pDict, WORD wStruct, DWORD dwSize = 4096) {
    std::vector<char> out(dwSize, 'Z');
    DWORD size = dwSize;
    if (!ds.SaveToIX(bRequest, pDict, wStruct, out.data(), &size)) return "(failed)";
    if (size < dwSize) {
        EXPECT_EQ(out[size], 'Z') << "no terminator is written";
    }
    return std::string(out.data(), size);
}

TEST(IXConvert, EncodedFieldSet) {
    for (WORD id : {134, 135, 136, 137, 138, 158, 195, 803, 804, 822, 1104, 1105}) {
        EXPECT_TRUE(CIXCommon::IsEncodedField(id)) << id;
    }
    for (WORD id : {0, 133, 139, 157, 159, 196, 802, 805, 821, 823, 1103, 1106, 65535}) {
        EXPECT_FALSE(CIXCommon::IsEncodedField(id)) << id;
    }
}

TEST(IXConvert, LoadFromIXNeedsADictionary) {
    CapturedTrace trace;
    CIXCommon ds = NewSet();
    EXPECT_FALSE(LoadIX(ds, TRUE, nullptr, kRequestStruct, "a|b|c|\r\n"));
    EXPECT_TRUE(trace.Has("CIXCommon::LoadFromIX:字典参数为空"));
}

TEST(IXConvert, RequestKeepsThePasswordEncodedAndWritesItBackPlain) {
    CIXDict dict;
    FillDict(dict);
    const std::string text = "600000|100|secret|\r\n000001|200|other|\r\n";
    CIXCommon ds = NewSet();
    ASSERT_TRUE(LoadIX(ds, TRUE, &dict, kRequestStruct, text));
    EXPECT_EQ(ds.GetMode() & IXMODE_DIRECTION, static_cast<DWORD>(IXMODE_READ));
    EXPECT_EQ(ixtest::Ids(ds), (std::vector<WORD>{120, 121, 134}));
    ASSERT_TRUE(ds.MoveToLine(1));
    char value[128];
    EXPECT_STREQ(ds.GetItemValueFromID(120, value, sizeof value), "600000");
    ASSERT_NE(ds.GetItemValueFromID(134, value, sizeof value), nullptr);
    EXPECT_STRNE(value, "secret") << "stored enciphered";
    EXPECT_STREQ(ds.GetItemValueFromID(134, value, sizeof value, TRUE), "secret");

    EXPECT_EQ(SaveIX(ds, TRUE, &dict, kRequestStruct), text);
}

TEST(IXConvert, AnswerKeepsItsNextPageAndFieldInfos) {
    CIXDict dict;
    FillDict(dict);
    const std::string text = "0|ok|9|7=1|Pnext|\r\nx|1|\r\ny|2|\r\n";
    CIXCommon ds = NewSet();
    ASSERT_TRUE(LoadIX(ds, FALSE, &dict, kAnswerStruct, text));
    char field[32];
    EXPECT_STREQ(ds.GetNextPageID(field, sizeof field), "Pnext");
    EXPECT_STREQ(ds.GetCookies(field, sizeof field), "7=1");
    EXPECT_EQ(ds.GetTotalReturn(), 9);
    ASSERT_NE(ds.GetFieldInfoAt(1), nullptr);
    EXPECT_STREQ(ds.GetFieldInfoAt(1)->szName, "Qty");
    EXPECT_EQ(Rows(ds), (Table{{"x", "1"}, {"y", "2"}}));
    EXPECT_EQ(SaveIX(ds, FALSE, &dict, kAnswerStruct), text);

    // Without a next page none is announced after the round trip.
    CIXCommon none = NewSet();
    ASSERT_TRUE(LoadIX(none, FALSE, &dict, kAnswerStruct, "0|ok|1|||\r\nx|1|\r\n"));
    EXPECT_STREQ(none.GetNextPageID(field, sizeof field), "");
    EXPECT_EQ(SaveIX(none, FALSE, &dict, kAnswerStruct), "0|ok|1|||\r\nx|1|\r\n");
}

TEST(IXConvert, AnswerWithAnErrorIsWrittenAsItsReturnLineOnly) {
    CIXDict dict;
    FillDict(dict);
    CIXCommon ds = NewSet();
    ASSERT_TRUE(LoadIX(ds, FALSE, &dict, kAnswerStruct, "5|warn|1|||\r\nx|1|\r\n"));
    EXPECT_EQ(Rows(ds), (Table{{"x", "1"}}));
    EXPECT_EQ(SaveIX(ds, FALSE, &dict, kAnswerStruct), "5|warn|1|||\r\n");
}

TEST(IXConvert, SaveToIXNeedsRoomBeyondTheText) {
    CIXDict dict;
    FillDict(dict);
    const std::string text = "x|1|\r\n";
    CIXCommon ds = NewSet();
    ASSERT_TRUE(LoadIX(ds, TRUE, &dict, kAnswerStruct, text));
    CapturedTrace trace;
    EXPECT_EQ(SaveIX(ds, TRUE, &dict, kAnswerStruct, static_cast<DWORD>(text.size())), "(failed)");
    EXPECT_TRUE(trace.Has("CIXCommon::SaveToIX:缓冲区不足"));
    EXPECT_EQ(SaveIX(ds, TRUE, &dict, kAnswerStruct, static_cast<DWORD>(text.size()) + 1), text);
}

TEST(IXConvert, SaveToIXFailsWhenAValueHasNoPlaceInTheStruct) {
    CIXDict dict;
    FillDict(dict);
    CIXCommon ds = NewSet();
    ASSERT_TRUE(LoadIX(ds, TRUE, &dict, kRequestStruct, "a|1|p|\r\n"));
    CapturedTrace trace;
    EXPECT_EQ(SaveIX(ds, TRUE, &dict, kAnswerStruct), "(failed)") << "field 134 is not in struct 1236";
    EXPECT_TRUE(trace.Has("CIXCommon::SaveToIX:写入字段错误"));
    EXPECT_EQ(SaveIX(ds, TRUE, nullptr, kRequestStruct), "(failed)") << "no dictionary";
}

TEST(IXConvert, LoadFromMIXOpensACopyOrConvertsByKey) {
    const std::string text = "IX,SPEC=2834,STRUCT=S\r\n134,134|120,120|\r\nsecret|600000|\r\n";
    CIXCommon plain = NewSet();
    ASSERT_TRUE(plain.LoadFromMIX(FALSE, "S", text.data(), static_cast<DWORD>(text.size())));
    EXPECT_EQ(ixtest::TextOf(plain), text);
    EXPECT_NE(plain.GetBuffer(), text.data()) << "a copy of its own";
    EXPECT_EQ(Rows(plain), (Table{{"secret", "600000"}}));

    CIXCommon converted = NewSet();
    ASSERT_TRUE(converted.LoadFromMIX(TRUE, "S", text.data(), static_cast<DWORD>(text.size())));
    EXPECT_EQ(ixtest::Keys(converted), (std::vector<std::string>{"134", "120"}));
    EXPECT_EQ(ixtest::Ids(converted), (std::vector<WORD>{134, 120}));
    const std::string written = ixtest::TextOf(converted);
    EXPECT_EQ(written.find("secret"), std::string::npos) << written;
    EXPECT_NE(written.find("|600000|"), std::string::npos) << written;
}

}  // namespace
