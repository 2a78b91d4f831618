// Creating structs in data sets: field lists from field tags and
// dictionaries, the wrappers' options, cookies, and their failures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "feature/ixcommon.h"
#include "feature/ixdict.h"
#include "feature/wtcache.h"
#include "ixtest_support.h"

namespace {

using ixtest::CapturedTrace;
using ixtest::Received;
using ixtest::TextOf;

std::string Data(const char* name) { return std::string(KIV_TEST_DATA) + "/" + name; }

// The record starts zeroed and strncpy copies one byte less than szName holds, so an overlong name
// is cut and still ends in a null. Owner 0 makes a common field; another value ties the field to
// the struct with that ID, as OwnFieldBeforeCommonField does with 1300.
IXFIELDINFO Field(WORD id, const char* name, BYTE type, BYTE align, WORD width, BYTE hidden, BYTE cache,
                  WORD owner = 0) {
    IXFIELDINFO info = {};
    info.wFieldID = id;
    std::strncpy(info.szName, name, sizeof(info.szName) - 1);
    info.byType = type;
    info.byAlign = align;
    info.wWidth = width;
    info.byHidden = hidden;
    info.byCache = cache;
    info.wOwner = owner;
    return info;
}

// A dictionary with the fields 120 (Code) and 121 (Qty, cache-flagged) and
// struct 1235 holding both.
void IxcreateFillDict(CIXDict& dict) {
    const IXFIELDINFO fields[] = {Field(120, "Code", 1, 0, 6, 0, 0), Field(121, "Qty", 3, 2, 12, 1, 1)};
    // ASSERT_TRUE needs a function that returns void, and a failure leaves only this helper: the
    // calling test would go on with a half-filled dictionary.
    ASSERT_TRUE(dict.RegisterFieldInfos(fields, 2, FALSE));
    const WORD ids[] = {120, 121};
    // Struct registration refuses field IDs it cannot find, so the fields have to be registered
    // first.
    ASSERT_TRUE(dict.RegisterStruct(1235, ids, 2, FALSE));
}

// The caller passes the name 9, but the text carries its own version tag. Both the options and the
// struct name are taken from that tag.
TEST(IXCreate, VersionTagReplacesTheCallersOptions) {
    Received in("IX,SPEC=2338,STRUCT=1200\r\n0|ok|1|||\r\n10|11|\r\na|b|\r\n");
    ASSERT_TRUE(in.ds.CreateStructToNodeRead("9", in.Data(), in.Length()));
    EXPECT_EQ(in.ds.GetPkgOpt(), 2338u) << "0x922: answer, header tags, no keys, no field infos";
    EXPECT_STREQ(in.ds.GetStructName(), "1200");
    // The version tag takes 26 bytes, the return tag 11 and the field tag 8, line ends included:
    // 26 + 11 + 8 = 45, the offset of a|b|.
    EXPECT_EQ(in.ds.GetCursor(), 45u) << "the first data row is line 3";
    ASSERT_EQ(in.ds.GetFieldNum(), 2);
    EXPECT_EQ(in.ds.GetFieldIDAt(1), 11);
    // The field tag gives bare IDs and there is no dictionary, so the fields can be read by ID
    // while their infos stay null.
    EXPECT_EQ(in.ds.GetFieldInfoAt(0), nullptr);
    char value[16];
    EXPECT_STREQ(in.ds.GetItemValueFromID(11, value, sizeof(value)), "b");
}

// A text without a version tag is taken as the 2X form, which names no fields, so a dictionary has
// to supply them. Both layers leave a trace: CreateStructAs gives the cause and the wrapper then
// reports the failed creation.
TEST(IXCreate, RowsOnlyTextNeedsADictionary) {
    Received in("0|ok|0|||\r\n");
    CapturedTrace trace;
    EXPECT_FALSE(in.ds.CreateStructToNodeRead("9", in.Data(), in.Length()));
    EXPECT_TRUE(trace.Has("CIXCommon::CreateStructAs:当前正在使用2X数据集,但字典未定义"));
    EXPECT_TRUE(trace.Has("CIXCommon::CreateStructToNodeRead:创建结构失败"));
    EXPECT_EQ(in.ds.GetFieldNum(), 0) << "not initialised";
}

// Both objects get the same text, but the second one's length also counts a closing null. The
// stored length comes out as that of the text alone and the line count stays 2, so the extra byte
// is not taken for the start of a third row.
TEST(IXCreate, CountedTerminatorIsDropped) {
    const std::string text = "IX,SPEC=546,STRUCT=5\r\n0|ok|2|||\r\n10|\r\nx|\r\ny|\r\n";
    Received plain(text);
    Received counted(text + std::string(1, '\0'));
    ASSERT_TRUE(plain.ds.CreateStructToNodeRead("5", plain.Data(), plain.Length()));
    ASSERT_TRUE(counted.ds.CreateStructToNodeRead("5", counted.Data(), counted.Length()));
    EXPECT_EQ(counted.ds.GetBufferLength(), text.size());
    EXPECT_EQ(counted.ds.GetLineCount(), 2u);
    EXPECT_EQ(plain.ds.GetLineCount(), 2u);
}

TEST(IXCreate, AnswerWithoutRows) {
    Received in("IX,SPEC=546,STRUCT=5\r\n3|none|0|||\r\n10|\r\n");
    ASSERT_TRUE(in.ds.CreateStructToNodeRead("5", in.Data(), in.Length()));
    EXPECT_TRUE(in.ds.IsEmpty());
    // With no data row there is nothing to point at, so the cursor is 0 rather than the offset
    // just after the field tag. The field tag itself is still read, hence the field count of 1.
    EXPECT_EQ(in.ds.GetCursor(), 0u);
    EXPECT_EQ(in.ds.GetReturnNo(), 3);
    EXPECT_EQ(in.ds.GetFieldNum(), 1);
}

// Each tag breaks one limit: 33 parts in a field, a field ID of 0, 129 fields, and 9 * 250 = 2,250
// bytes of keys. Eight such keys take 2,000 bytes and still fit the pool, so it is the ninth that
// overflows it.
TEST(IXCreate, BadFieldTags) {
    std::string manyFields;
    for (int i = 1; i <= 129; ++i) manyFields += std::to_string(i) + "|";
    std::string thirtyThreeParts = "7";
    for (int i = 0; i < 32; ++i) thirtyThreeParts += ",x";
    std::string longKeys;  // 9 keys of 250 bytes pass the 2,048-byte key pool
    for (int i = 1; i <= 9; ++i) longKeys += std::to_string(i) + "," + std::string(250, 'k') + "|";
    struct Case {
        std::string tag;
        const char* message;
    } cases[] = {
        {thirtyThreeParts + "|", "CIXCommon::CreateStructAs:字段定义信息缺失"},
        {"10|0,zero|", "CIXCommon::CreateStructAs:字段定义错误,ID为空"},
        {manyFields, "CIXCommon::CreateStructAs:字段太多,不支持"},
        {longKeys, "CIXCommon::CreateStructAs:字段太多,缓冲不足"},
    };
    // The text and the trace are built anew for each case, so a message left by one case cannot
    // satisfy the check of the next.
    for (const Case& c : cases) {
        // 2850 = 0xB22: answer with field keys.
        Received in("IX,SPEC=2850,STRUCT=5\r\n0||0|||\r\n" + c.tag + "\r\n");
        CapturedTrace trace;
        EXPECT_FALSE(in.ds.CreateStructToNodeRead("5", in.Data(), in.Length())) << c.message;
        EXPECT_TRUE(trace.Has(c.message)) << c.message;
    }
    // This text stops after the return tag without a line end, so there is no field tag line at
    // all. That has its own message, apart from those for a malformed tag.
    Received noTag("IX,SPEC=546,STRUCT=5\r\n0||0|||");
    CapturedTrace trace;
    EXPECT_FALSE(noTag.ds.CreateStructToNodeRead("5", noTag.Data(), noTag.Length()));
    EXPECT_TRUE(trace.Has("CIXCommon::CreateStructAs:字段定义信息错误"));
}

// The parts of a field stand in the order ID, key, name, type, align, width, hidden, cache. Field
// 121 stops after its name, so its type and align come out as the defaults 10 and 2.
TEST(IXCreate, FieldTagWithKeysAndInfos) {
    // 3874 = 0xF22: answer, keys and field infos.
    Received in("IX,SPEC=3874,STRUCT=5\r\n0||1|||\r\n120,code,Code,1,0,6,0,0|121,qty,Qty|\r\n600000|100|\r\n");
    ASSERT_TRUE(in.ds.CreateStructToNodeRead("5", in.Data(), in.Length()));
    EXPECT_STREQ(in.ds.GetFieldKeyAt(1), "qty");
    const IXFIELDINFO* code = in.ds.GetFieldInfoAt(0);
    ASSERT_NE(code, nullptr);
    EXPECT_STREQ(code->szName, "Code");
    EXPECT_EQ(code->byType, 1);
    EXPECT_EQ(WORD{code->wWidth}, 6);
    const IXFIELDINFO* qty = in.ds.GetFieldInfoByID(121);
    ASSERT_NE(qty, nullptr);
    EXPECT_EQ(qty->byType, 10) << "absent parts take the defaults";
    EXPECT_EQ(qty->byAlign, 2);
    char value[16];
    // The tag spells the key qty and the lookup asks for QTY: keys are matched without regard to
    // case.
    EXPECT_STREQ(in.ds.GetItemValueFromKey("QTY", value, sizeof(value)), "100");
}

// The text sends 10 before 11, while the struct lists 11 first. After reordering, each field must
// still find its own column in the text: index 0 is field 11 with key B and value y, from the
// second column, and key A still leads to x.
TEST(IXCreate, DictionaryOrderKeepsKeysWithTheirValues) {
    CIXDict dict;
    ASSERT_TRUE(dict.LoadMapperFromFile(Data("ixmapper_reorder.xml").c_str(), TRUE));
    Received in("IX,SPEC=2850,STRUCT=77\r\n0||1|||\r\n10,A|11,B|\r\nx|y|\r\n", &dict);
    ASSERT_TRUE(in.ds.CreateStructToNodeRead("77", in.Data(), in.Length()));
    ASSERT_EQ(in.ds.GetFieldNum(), 2);
    EXPECT_EQ(in.ds.GetFieldIDAt(0), 11) << "the struct's order: 11, 10";
    EXPECT_STREQ(in.ds.GetFieldKeyAt(0), "B");
    char value[16];
    EXPECT_STREQ(in.ds.GetItemValueByExtIndex(0, value, sizeof(value)), "y");
    EXPECT_STREQ(in.ds.GetItemValueFromKey("A", value, sizeof(value)), "x");
}

// No dictionary gives a field list, so SetItemValue adds column 120 when it meets that ID, and the
// field tag shows just what was set. A request carries no return tag, so the field tag directly
// follows the version tag. 0x912 is the 2322 written after SPEC.
TEST(IXCreate, RequestWithoutDictionaryIsDynamicIX) {
    std::vector<char> buffer(256);
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    ASSERT_TRUE(ds.CreateStructToNodeWrite("1234", buffer.data(), 256));
    EXPECT_EQ(ds.GetPkgOpt(), 0x912u);
    ASSERT_TRUE(ds.SetItemValue(120, "x"));
    ASSERT_TRUE(ds.AddEOL());
    ASSERT_TRUE(ds.SetEOR());
    EXPECT_EQ(TextOf(ds), "IX,SPEC=2322,STRUCT=1234\r\n120|\r\nx|\r\n");
}

TEST(IXCreate, RowsOnlyRequestFromTheDictionaryRoundTrip) {
    CIXDict dict;
    IxcreateFillDict(dict);
    std::vector<char> buffer(256);
    CIXCommon ds(&dict, static_cast<CWtCache*>(nullptr));
    ASSERT_TRUE(ds.CreateStructToNodeWrite(1235, buffer.data(), 256));
    EXPECT_EQ(ds.GetPkgOpt(), 0x11u);
    ASSERT_EQ(ds.GetFieldNum(), 2);
    EXPECT_STREQ(ds.GetFieldInfoAt(1)->szName, "Qty");
    // Only Qty is set, yet the row must keep an empty place for Code. With no field tag, a reader
    // can tell columns only by their position in the struct, which is also why the reading side is
    // given the same dictionary.
    ASSERT_TRUE(ds.SetItemValue(121, "7"));
    ASSERT_TRUE(ds.AddEOL());
    ASSERT_TRUE(ds.SetEOR());
    ASSERT_EQ(TextOf(ds), "|7|\r\n") << "no header tags: rows only";

    Received in(TextOf(ds), &dict);
    ASSERT_TRUE(in.ds.CreateStructToHostRead(1235, in.Data(), in.Length()));
    char value[16];
    EXPECT_STREQ(in.ds.GetItemValueFromID(121, value, sizeof(value)), "7");
    EXPECT_STREQ(in.ds.GetItemValueFromID(120, value, sizeof(value)), "");
}

TEST(IXCreate, RowsOnlyAnswerFromTheDictionary) {
    CIXDict dict;
    IxcreateFillDict(dict);
    Received in("0|ok|2|||\r\nx|y|\r\n", &dict);
    ASSERT_TRUE(in.ds.CreateStructToNodeRead(1235, in.Data(), in.Length()));
    EXPECT_EQ(in.ds.GetPkgOpt() & IXPKGOPT_KIND, static_cast<DWORD>(IXPKGOPT_KIND_2X));
    // The 2X answer has no version or field tag but does begin with a return tag. That line is 9
    // characters plus its line end, so the first row starts at 11.
    EXPECT_EQ(in.ds.GetCursor(), 11u);
    char value[16];
    EXPECT_STREQ(in.ds.GetItemValueFromID(121, value, sizeof(value)), "y");
    EXPECT_EQ(in.ds.GetFieldInfoAt(0)->wFieldID, 120);
}

TEST(IXCreate, AnswerWithFieldInfosFromTheDictionaryRoundTrip) {
    CIXDict dict;
    IxcreateFillDict(dict);
    std::vector<char> buffer(512);
    CIXCommon ds(&dict, static_cast<CWtCache*>(nullptr));
    ASSERT_TRUE(ds.CreateStructAs("1235", buffer.data(), 0, 512, IXMODE_WRITE, 0x522));
    // CreateStructAs is called directly here, and InitBuffer prepares the buffer before the first
    // value. The other writers in these tests go through a wrapper and add values straight away.
    ASSERT_TRUE(ds.InitBuffer());
    ASSERT_TRUE(ds.AddItemValue("600000"));
    ASSERT_TRUE(ds.AddItemLongValue(100));
    ASSERT_TRUE(ds.AddEOL());
    // SetReturn comes after the row, yet its tag ends up on the second line of the text, ahead of
    // the field tag. The row already written is kept.
    ASSERT_TRUE(ds.SetReturn(0, "ok", 1));
    // The second part of each field, its key, is empty because 0x522 asks for field infos without
    // keys.
    EXPECT_EQ(TextOf(ds),
              "IX,SPEC=1314,STRUCT=1235\r\n0|ok|1|||\r\n120,,Code,1,0,6,0,0|121,,Qty,3,2,12,1,1|\r\n600000|100|\r\n");

    // This reader gets no dictionary, so the cache flag of field 121 can come only from the field
    // tag.
    Received in(TextOf(ds));
    ASSERT_TRUE(in.ds.CreateStructToNodeRead("x", in.Data(), in.Length()));
    EXPECT_EQ(in.ds.GetFieldInfoByID(121)->byCache, 1);
    EXPECT_EQ(in.ds.GetItemLongValueFromID(121), 100);
}

TEST(IXCreate, OwnFieldBeforeCommonField) {
    CIXDict dict;
    const IXFIELDINFO fields[] = {Field(120, "Common", 1, 0, 6, 0, 0), Field(120, "Own", 1, 0, 6, 0, 0, 1300),
                                  Field(121, "Qty", 3, 2, 12, 0, 0)};
    ASSERT_TRUE(dict.RegisterFieldInfos(fields, 3, FALSE));
    // A reference names the owner and then the ID: {1300, 120} picks the record owned by struct
    // 1300, and {0, 121} the common one. The ID 120 alone would fit both Common and Own.
    const IXFIELDREF refs[] = {{1300, 120, 0}, {0, 121, 0}};
    ASSERT_TRUE(dict.RegisterStructAndFields(1300, refs, 2, FALSE));
    std::vector<char> buffer(64);
    CIXCommon ds(&dict, static_cast<CWtCache*>(nullptr));
    ASSERT_TRUE(ds.CreateStructToNodeWrite(1300, buffer.data(), 64));
    EXPECT_STREQ(ds.GetFieldInfoAt(0)->szName, "Own");
    EXPECT_STREQ(ds.GetFieldInfoAt(1)->szName, "Qty");

    CapturedTrace trace;
    CIXCommon bare(nullptr, static_cast<CWtCache*>(nullptr));
    EXPECT_FALSE(bare.InitFieldInfosFromDict());
    EXPECT_TRUE(trace.Has("CIXCommon::InitFieldInfosFromDict:未设置字典"));
    // Column 999 is unknown to the dictionary, so the next InitFieldInfosFromDict returns FALSE
    // even though the other two columns have entries.
    ASSERT_EQ(ds.AppendColumn(999, nullptr, nullptr), CIXCommon::COLUMN_ADDED);
    EXPECT_FALSE(ds.InitFieldInfosFromDict());
    EXPECT_TRUE(trace.Has("CIXCommon::InitFieldInfosFromDict:字段不存在"));
}

TEST(IXCreate, WrapperOptions) {
    std::vector<char> buffer(256);
    CIXCommon parent(nullptr, static_cast<CWtCache*>(nullptr));
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));

    // From 0x912 to 0xD22 the request bit 0x10 gives way to the answer bit 0x20, and 0x400 is
    // added for the field infos.
    ASSERT_TRUE(ds.CreateStructToHostWrite("5", buffer.data(), 256, 0x912, FALSE));
    EXPECT_EQ(ds.GetPkgOpt(), 0xD22u) << "answer form, field infos and bit 8 added";
    CIXDict dict;
    IxcreateFillDict(dict);
    CIXCommon answer(&dict, static_cast<CWtCache*>(nullptr));
    // 0xD22 without the dynamic bit 0x800 is 0x522. That form takes its fields from a dictionary,
    // so this object has one; OpeningFailures shows 0x522 refused without it.
    ASSERT_TRUE(answer.CreateStructToHostWrite(1235, buffer.data(), 256, 0x912, TRUE));
    EXPECT_EQ(answer.GetPkgOpt(), 0x522u) << "the strip flag drops dynamic fields: the struct gives them";
    EXPECT_EQ(answer.GetFieldNum(), 2);
    ASSERT_TRUE(answer.CreateStructToHostWrite(1235, buffer.data(), 256, 0x11, FALSE));
    EXPECT_EQ(answer.GetPkgOpt(), 0x21u) << "no header tags, no field infos";

    CIXCommon bound(&dict, static_cast<CWtCache*>(nullptr));
    std::vector<char> parentBuffer(64);
    // The dictionary holds struct 1235 but not struct 5, so the parent is opened with dynamic
    // fields.
    ASSERT_TRUE(bound.CreateStructAs("5", parentBuffer.data(), 0, 64, IXMODE_WRITE, 0x522 | IXPKGOPT_DYNAMIC));
    // The child was built without a dictionary and takes over the parent's pointer, so the
    // dictionary must live as long as the child uses it.
    ASSERT_TRUE(ds.CreateStructToRSWrite("6", buffer.data(), 256, TRUE, &bound));
    EXPECT_EQ(ds.GetPkgOpt(), 0x932u) << "nested, dynamic, field infos dropped under an IX parent";
    EXPECT_EQ(ds.GetDict(), &dict);

    Received text("IX,SPEC=2338,STRUCT=1\r\n0||0|||\r\n10|\r\n");
    ASSERT_TRUE(text.ds.CreateStructToRSRead("7", text.Data(), text.Length(), FALSE, &bound));
    EXPECT_EQ(text.ds.GetPkgOpt(), 2338u) << "the text's own version tag wins";

    CapturedTrace trace;
    // Options and dictionary of a nested set depend on its parent, so both wrappers refuse a null
    // one instead of falling back to defaults.
    EXPECT_FALSE(ds.CreateStructToRSWrite("6", buffer.data(), 256, TRUE, nullptr));
    EXPECT_TRUE(trace.Has("CIXCommon::CreateStructToRSWrite:创建结构失败,父对象为空"));
    EXPECT_FALSE(ds.CreateStructToRSRead("6", buffer.data(), 256, TRUE, nullptr));
    EXPECT_TRUE(trace.Has("CIXCommon::CreateStructToRSRead:创建结构失败,父对象为空"));

    Received naked("0|ok|0|||\r\n");
    // The naked form takes no name, mode or options: they come out as empty, 0 and 0x21. The
    // return tag is still read, and no dictionary is needed, unlike in
    // RowsOnlyTextNeedsADictionary.
    ASSERT_TRUE(naked.ds.CreateStructNaked(naked.Data(), naked.Length()));
    EXPECT_EQ(naked.ds.GetMode(), 0u);
    EXPECT_STREQ(naked.ds.GetStructName(), "");
    EXPECT_EQ(naked.ds.GetPkgOpt(), 0x21u);
    EXPECT_EQ(naked.ds.GetReturnNo(), 0);
}

TEST(IXCreate, OpeningFailures) {
    std::vector<char> buffer(64);
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    // Each case spoils one thing: the buffer is null, the mode is not a valid one, 0x522 wants a
    // dictionary that this object lacks, and 0x13 differs from the accepted 0x11 in its last
    // digit.
    struct Case {
        char* buffer;
        DWORD mode;
        DWORD pkgOpt;
        const char* message;
    } cases[] = {
        {nullptr, IXMODE_WRITE, 0x912, "CIXCommon::CreateStructAs:缓冲区太小"},
        {buffer.data(), 6, 0x922, "CIXCommon::CreateStructAs:打开模式不正确"},
        {buffer.data(), IXMODE_WRITE, 0x522, "CIXCommon::CreateStructAs:字典定义为空"},
        {buffer.data(), IXMODE_WRITE, 0x13, "CIXCommon::CreateStructAs:数据版本不支持"},
    };
    for (const Case& c : cases) {
        CapturedTrace trace;
        EXPECT_FALSE(ds.CreateStructAs("5", c.buffer, 0, 64, c.mode, c.pkgOpt)) << c.message;
        EXPECT_TRUE(trace.Has(c.message)) << c.message;
    }
    CapturedTrace trace;
    EXPECT_TRUE(ds.CreateStructAs("5", nullptr, 0, 0, IXMODE_WRITE | IXMODE_OWNBUFFER, 0x912))
        << "an own buffer may start without one";
}

TEST(IXCreate, CookiesGoToTheFieldCache) {
    CWtCache cache;
    Received in("IX,SPEC=546,STRUCT=5\r\n0|ok|0|12=abc&x&13=&112=long||\r\n10|\r\n", nullptr, &cache);
    // With a CWtCache set, creation alone stores the cookies. The text is split at each &, and the
    // piece x is passed over because it has no equals sign, so 12, 13 and 112 make 3 items.
    ASSERT_TRUE(in.ds.CreateStructToNodeRead("5", in.Data(), in.Length()));
    EXPECT_EQ(cache.GetCount(), 3);
    char value[16] = {};
    int length = -1;
    ASSERT_TRUE(cache.GetItem(12, sizeof(value), value, &length));
    // The string is built from the reported length, so the check does not rely on a closing null
    // in the value.
    EXPECT_EQ(std::string(value, static_cast<std::size_t>(length)), "abc");
    ASSERT_TRUE(cache.GetItem(13, sizeof(value), value, &length));
    EXPECT_EQ(length, 0) << "13= stores an empty value";
    ASSERT_TRUE(cache.GetItem(112, sizeof(value), value, &length));
    EXPECT_EQ(std::string(value, static_cast<std::size_t>(length)), "long");
    EXPECT_EQ(cache.FindSlot(11), -1) << "an ID is never matched by a longer one";
}

TEST(IXCreate, CookiesGoToTheFlatCacheBuffer) {
    BYTE flat[32] = {};
    const std::string text = "IX,SPEC=546,STRUCT=5\r\n0|ok|0|12=abc&x&13=||\r\n10|\r\n";
    std::vector<char> bytes(text.begin(), text.end());
    CIXCommon ds(nullptr, flat, sizeof(flat), 0);
    // With a flat buffer, creation does not store the cookies. The explicit call that follows is
    // the first to write them; otherwise it would fail on a repeated ID, as the second call does.
    ASSERT_TRUE(ds.CreateStructToNodeRead("5", bytes.data(), static_cast<DWORD>(bytes.size())));
    ASSERT_TRUE(ds.SaveCookiesFields());
    // A record is the ID and the length, two bytes each with the low byte first, and then the
    // value. 12=abc takes 4 + 3 = 7 bytes and the empty 13 takes 4, so 11 of the 32 bytes are
    // used.
    const BYTE expected[] = {12, 0, 3, 0, 'a', 'b', 'c', 13, 0, 0, 0};
    EXPECT_EQ(std::memcmp(flat, expected, sizeof(expected)), 0);
    CapturedTrace trace;
    EXPECT_FALSE(ds.SaveCookiesFields()) << "the records are there already";
    EXPECT_TRUE(trace.Has("CIXCommon::SaveCookiesFields:缓存字段ID重复"));

    // The first record leaves 8 - 7 = 1 byte, while the second needs 4 for its ID and length.
    BYTE small[8] = {};
    CIXCommon tight(nullptr, small, sizeof(small), 0);
    ASSERT_TRUE(tight.CreateStructToNodeRead("5", bytes.data(), static_cast<DWORD>(bytes.size())));
    EXPECT_FALSE(tight.SaveCookiesFields()) << "the second record does not fit 8 bytes";
    EXPECT_TRUE(trace.Has("CIXCommon::SaveCookiesFields:缓存结构异常"));
}

// Each object fails one condition: the writer is not open for reading, 530 (0x212) is a request
// and not an answer, and the last one has no cache. That last one is still created, although its
// cookies have nowhere to go.
TEST(IXCreate, CookieRefusals) {
    CWtCache cache;
    std::vector<char> buffer(64);
    CIXCommon writer(nullptr, &cache);
    ASSERT_TRUE(writer.CreateStructToNodeWrite("5", buffer.data(), 64));
    CapturedTrace trace;
    EXPECT_FALSE(writer.SaveCookiesFields());
    EXPECT_TRUE(trace.Has("CIXCommon::SaveCookiesFields:当前数据集禁止读取"));
    Received request("IX,SPEC=530,STRUCT=5\r\n10|\r\nx|\r\n", nullptr, &cache);
    ASSERT_TRUE(request.ds.CreateStructToHostRead("5", request.Data(), request.Length()));
    EXPECT_FALSE(request.ds.SaveCookiesFields());
    EXPECT_TRUE(trace.Has("CIXCommon::SaveCookiesFields:对应类型的数据集不支持该方法"));
    Received uncached("IX,SPEC=546,STRUCT=5\r\n0|ok|0|12=a||\r\n10|\r\n");
    ASSERT_TRUE(uncached.ds.CreateStructToNodeRead("5", uncached.Data(), uncached.Length()));
    EXPECT_FALSE(uncached.ds.SaveCookiesFields());
    EXPECT_TRUE(trace.Has("CIXCommon::SaveCookiesFields:缓存实例或缓冲区为空"));
}

}  // namespace
