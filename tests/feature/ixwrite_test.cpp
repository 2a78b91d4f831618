// Writing requests: field definitions, setters by ID and key, row ends,
// the end of a request, cached fields, and the read-back of each form.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "feature/ixcommon.h"
#include "feature/ixdict.h"
#include "feature/wtcache.h"
#include "litexml/tinyxml.h"
#include "ixtest_support.h"

namespace {

using ixtest::CapturedTrace;
using ixtest::Received;
using ixtest::TextOf;

// A request being written into its own 4 KiB buffer.
struct Request {
    // 0xB12 and 0x912 differ by 0x200, the bit that lets fields carry keys: a request made with
    // 0x912 refuses the setters by key. buffer is declared before ds, so it exists when ds is
    // opened on it and is destroyed after it.
    explicit Request(DWORD pkgOpt = 0xB12, CWtCache* pCache = nullptr, DWORD capacity = 4096)
        : buffer(capacity), ds(nullptr, pCache) {
        ok = ds.CreateStructAs("1234", buffer.data(), 0, capacity, IXMODE_WRITE, pkgOpt) && ds.InitBuffer();
    }
    std::vector<char> buffer;
    CIXCommon ds;
    BOOL ok = FALSE;
};

// Reads a finished request back.
struct ReadBack : Received {
    // Received copies the written text first, so reading works on bytes of its own and not in the
    // writer's buffer. The name 0 is accepted although the text says STRUCT=1234.
    explicit ReadBack(const CIXCommon& written) : Received(TextOf(written)) {
        ok = ds.CreateStructToHostRead("0", Data(), Length());
    }
    BOOL ok = FALSE;
};

TEST(IXWrite, AddFieldTakesNumericKeysAsIDs) {
    struct Case {
        const char* key;
        WORD id;
    } cases[] = {{"1200", 1200}, {"abc", 4}, {"65535", 4}, {"0", 4},     {"65534", 65534},
                 {"-3", 4},      {"3Q", 4},  {" 12", 4},   {"0012", 12}, {"999999", 4}};
    for (const Case& c : cases) {
        Request r(0xB12);
        ASSERT_TRUE(r.ok);
        // With IDs 1 to 3 taken, a key that is no usable number gets its position, 4. Plain digits
        // from 1 to 65534 become the ID itself; a sign, a space or a letter rules that out. 999999
        // would wrap to 16959 in a WORD, yet it gives 4. The key text is kept as given: 0012 has
        // ID 12 but stays 0012.
        for (WORD id : {1, 2, 3}) ASSERT_TRUE(r.ds.AddField(id, nullptr));
        ASSERT_TRUE(r.ds.AddField(c.key)) << c.key;
        EXPECT_EQ(r.ds.GetFieldIDAt(3), c.id) << c.key;
        EXPECT_STREQ(r.ds.GetFieldKeyAt(3), c.key);
    }
}

TEST(IXWrite, AKeyNeverTakesTheIDOfAnotherKeysColumn) {
    // In the first case a, b and c take IDs 1 to 3 by position, and the key 3 would then claim the
    // ID of c. Adding an ID already present renames its column instead of making a new one, so
    // without a free ID a column would be lost and the field count below would fall short.
    struct Case {
        std::vector<const char*> keys;
    } cases[] = {{{"a", "b", "c", "3"}}, {{"2", "a"}}, {{"a", "1", "b"}}, {{"x", "y", "2", "3", "z"}}};
    for (const Case& c : cases) {
        Request r(0xB12);
        ASSERT_TRUE(r.ok);
        for (const char* key : c.keys) ASSERT_TRUE(r.ds.AddField(key)) << key;
        ASSERT_EQ(r.ds.GetFieldNum(), c.keys.size());
        std::set<WORD> ids;
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            EXPECT_STREQ(r.ds.GetFieldKeyAt(static_cast<WORD>(i)), c.keys[i]);
            ids.insert(r.ds.GetFieldIDAt(static_cast<WORD>(i)));
        }
        EXPECT_EQ(ids.size(), c.keys.size()) << c.keys.front();
    }
}

TEST(IXWrite, DynamicRequestByKey) {
    Request r;
    ASSERT_TRUE(r.ok);
    ASSERT_TRUE(r.ds.SetItemValue("A", "1"));
    ASSERT_TRUE(r.ds.SetItemValue("B", "2"));
    ASSERT_TRUE(r.ds.AddEOL());
    ASSERT_TRUE(r.ds.SetEOR());
    EXPECT_EQ(TextOf(r.ds), "IX,SPEC=2834,STRUCT=1234\r\n1,A|2,B|\r\n1|2|\r\n");

    ReadBack in(r.ds);
    ASSERT_TRUE(in.ok);
    char value[16];
    EXPECT_STREQ(in.ds.GetItemValueFromKey("b", value, sizeof(value)), "2");
    EXPECT_EQ(in.ds.GetItemLongValueFromID(1), 1);
}

TEST(IXWrite, LaterRowsKnowOnlyTheFirstRowsFields) {
    Request r;
    ASSERT_TRUE(r.ds.SetItemValue("A", "1"));
    ASSERT_TRUE(r.ds.AddEOL());
    // The first row end fixes the columns. This call finds A and fills its column, whereas C and
    // 77 would need new ones and are refused. Such a refusal is not fatal: the row is still
    // finished below.
    ASSERT_TRUE(r.ds.SetItemValue("a", "2")) << "keys compare without regard to case";
    CapturedTrace trace;
    EXPECT_FALSE(r.ds.SetItemValue("C", "3"));
    EXPECT_EQ(r.ds.GetLastError(), IXERR_NO_FIELD);
    EXPECT_TRUE(trace.Has("CIXCommon::SetItemRawBinaryValueByKey:字段太多"));
    EXPECT_FALSE(r.ds.SetItemValue(77, "3"));
    EXPECT_TRUE(trace.Has("CIXCommon::SetItemRawBinaryValueByID:字段不存在"));
    ASSERT_TRUE(r.ds.AddEOL());
    ASSERT_TRUE(r.ds.SetEOR());
    EXPECT_EQ(TextOf(r.ds), "IX,SPEC=2834,STRUCT=1234\r\n1,A|\r\n1|\r\n2|\r\n");
}

TEST(IXWrite, NewFieldAfterDefinedFieldsKeepsItsPlace) {
    Request r(0x912);
    ASSERT_TRUE(r.ds.AddField(10, nullptr));
    ASSERT_TRUE(r.ds.AddField(11, nullptr));
    // Values land by column, not by the order of the calls: 12 is added behind 10 and 11 although
    // it is set first, and 11, which gets no value, leaves an empty cell.
    ASSERT_TRUE(r.ds.SetItemValue(12, "new"));
    ASSERT_TRUE(r.ds.SetItemValue(10, "first"));
    ASSERT_TRUE(r.ds.AddEOL());
    ASSERT_TRUE(r.ds.SetEOR());
    EXPECT_EQ(TextOf(r.ds), "IX,SPEC=2322,STRUCT=1234\r\n10|11|12|\r\nfirst||new|\r\n");
}

TEST(IXWrite, TooLongValueIsFatal) {
    Request r;
    const std::string huge(65535, 'v');
    CapturedTrace trace;
    // An unknown field leaves the request usable, but this value of 65535 characters sets a fatal
    // error: later setters, AddEOL and SetEOR fail, and the text stays as it was until
    // CreateStructAs opens the data set again.
    EXPECT_FALSE(r.ds.SetItemValue(10, huge.c_str()));
    EXPECT_EQ(r.ds.HasFatalError(), IXERR_TOO_LONG);
    EXPECT_TRUE(trace.Has("CIXCommon::SetItemValue:字段太长"));
    const std::string before = TextOf(r.ds);
    EXPECT_FALSE(r.ds.AddEOL());
    EXPECT_TRUE(trace.Has("CIXCommon::AddEOL:数据集对象已经存在一个致命错误"));
    EXPECT_FALSE(r.ds.SetItemValue(10, "x"));
    EXPECT_FALSE(r.ds.SetEOR());
    EXPECT_EQ(TextOf(r.ds), before);
    ASSERT_TRUE(r.ds.CreateStructAs("1", r.buffer.data(), 0, 4096, IXMODE_WRITE, 0xB12));
    EXPECT_EQ(r.ds.HasFatalError(), 0) << "creating the struct again clears it";
}

TEST(IXWrite, ValueFamily) {
    Request r(0x912);
    ASSERT_TRUE(r.ds.SetItemFlagValue(1, 4294967295u));
    ASSERT_TRUE(r.ds.SetItemLongValue(2, -5));
    ASSERT_TRUE(r.ds.SetItemValue4X(3, "A", TRUE));
    // A raw 0 would end the text for C string functions and a raw bar would end the field. The
    // first three bytes are written as \0, \1 and \s, while 200 goes out unchanged as the byte C8.
    const BYTE binary[] = {0, 1, '|', 200};
    ASSERT_TRUE(r.ds.SetItemBinaryValue(4, binary, sizeof(binary), FALSE, FALSE));
    ASSERT_TRUE(r.ds.SetItemValue(5, "pin", TRUE));
    ASSERT_TRUE(r.ds.SetItemValue(6, nullptr));
    ASSERT_TRUE(r.ds.AddEOL());
    ASSERT_TRUE(r.ds.SetEOR());
    // 'A' is 65: hundreds 0 gives 'K', tens 6 + 3 gives 9, units 5 + 7 gives 2.
    const std::string text = TextOf(r.ds);
    EXPECT_NE(text.find("\r\n4294967295|-5|K92|\\0\\1\\s\xC8|"), std::string::npos) << text;
    EXPECT_EQ(text.find("pin"), std::string::npos) << "a secure value is enciphered";

    ReadBack in(r.ds);
    ASSERT_TRUE(in.ok);
    char value[64];
    EXPECT_STREQ(in.ds.GetItemScrambledValueFromID(3, value, sizeof(value), TRUE), "A");
    EXPECT_STREQ(in.ds.GetItemValueFromID(5, value, sizeof(value), TRUE), "pin");
    // The call succeeds without the flag, so a forgotten flag shows up as odd text and not as an
    // error. Twelve Base64 characters carry one 8-byte block, in which the three bytes of pin have
    // room.
    ASSERT_NE(in.ds.GetItemValueFromID(5, value, sizeof(value)), nullptr);
    EXPECT_EQ(std::strlen(value), 12u) << "read without the secure flag it stays enciphered Base64";
    BYTE bytes[8];
    WORD length = 0;
    ASSERT_TRUE(in.ds.GetItemRawBinaryValueFromID(4, sizeof(bytes), bytes, &length, FALSE, FALSE, IX_NONE));
    ASSERT_EQ(length, sizeof(binary));
    EXPECT_EQ(std::memcmp(bytes, binary, sizeof(binary)), 0);
    EXPECT_STREQ(in.ds.GetItemValueFromID(1, value, sizeof(value)), "4294967295");
    EXPECT_EQ(in.ds.GetItemLongValueFromID(2), -5);
    EXPECT_STREQ(in.ds.GetItemValueFromID(6, value, sizeof(value)), "");
}

TEST(IXWrite, SecureBinaryRoundTrip) {
    Request r(0x912);
    // The last two bytes are a zero and 7C, the bar. Base64 uses neither, so the cell needs no
    // escapes and its length can be worked out exactly below.
    const BYTE secret[] = {0xDE, 0xAD, 0xBE, 0xEF, 0x00, 0x7C};
    ASSERT_TRUE(r.ds.SetItemBinaryValue(9, secret, sizeof(secret), TRUE, TRUE));
    ASSERT_TRUE(r.ds.AddEOL());
    ASSERT_TRUE(r.ds.SetEOR());
    // 6 bytes and the 2-byte length make one 8-byte block: 12 Base64 characters.
    const std::string text = TextOf(r.ds);
    EXPECT_EQ(text.size(), std::string("IX,SPEC=2322,STRUCT=1234\r\n9|\r\n").size() + 12 + 3);
    ReadBack in(r.ds);
    BYTE bytes[16];
    WORD length = 0;
    ASSERT_TRUE(in.ds.GetItemRawBinaryValueFromID(9, sizeof(bytes), bytes, &length, TRUE, TRUE, IX_NONE));
    ASSERT_EQ(length, sizeof(secret));
    EXPECT_EQ(std::memcmp(bytes, secret, sizeof(secret)), 0);
}

TEST(IXWrite, Utf8TextsAreGivenAndReadInGbk) {
    Request r(0x912 | IXPKGOPT_UTF8);
    // Callers stay in GBK while the flag changes what is stored: D6 D0 goes in, E4 B8 AD stands in
    // the text, and the usual getter converts back. The plain getter skips that step and returns
    // the stored bytes.
    ASSERT_TRUE(r.ds.SetItemValue(1, "\xD6\xD0"));  // GBK for the character zhong
    ASSERT_TRUE(r.ds.AddEOL());
    ASSERT_TRUE(r.ds.SetEOR());
    EXPECT_NE(TextOf(r.ds).find("\r\n\xE4\xB8\xAD|\r\n"), std::string::npos) << "stored in UTF-8";
    ReadBack in(r.ds);
    char value[16];
    EXPECT_STREQ(in.ds.GetItemValueFromID(1, value, sizeof(value)), "\xD6\xD0");
    EXPECT_STREQ(in.ds.GetItemPlainValueFromID(1, value, sizeof(value), FALSE, IX_NONE, FALSE), "\xE4\xB8\xAD");
}

TEST(IXWrite, SetterRefusals) {
    // The trace gathers messages until it is destroyed, and Has searches the whole of it. A check
    // therefore proves something only if its message was not already traced earlier in the test.
    CapturedTrace trace;
    Request answer(0x922);
    EXPECT_FALSE(answer.ds.SetItemValue(1, "x"));
    EXPECT_EQ(answer.ds.GetLastError(), IXERR_NOT_ALLOWED);
    EXPECT_TRUE(trace.Has("CIXCommon::SetItemRawBinaryValueByID:对应类型的数据集不支持该方法"));
    Request noKeys(0x912);
    EXPECT_FALSE(noKeys.ds.SetItemValue("A", "x"));
    EXPECT_TRUE(trace.Has("CIXCommon::SetItemRawBinaryValueByKey:对应类型的数据集不支持该方法"));
    // WORD{0} picks the setter by ID; a bare 0 could also be taken as a null key pointer.
    EXPECT_FALSE(noKeys.ds.SetItemValue(WORD{0}, "x"));
    EXPECT_TRUE(trace.Has("CIXCommon::SetItemRawBinaryValueByID:字段ID为0"));
    EXPECT_FALSE(noKeys.ds.SetItemValue(static_cast<const char*>(nullptr), "x"));
    EXPECT_TRUE(trace.Has("CIXCommon::SetItemRawBinaryValueByKey:参数不正确"));
    Request fixed(0x912);
    // The second argument gives the bits to clear. With the dynamic bit gone, a setter may no
    // longer create columns, so a field that was not defined beforehand is refused.
    ASSERT_TRUE(fixed.ds.ModifyPkgOpt(0, IXPKGOPT_DYNAMIC));
    EXPECT_FALSE(fixed.ds.SetItemValue(1, "x"));
    EXPECT_EQ(fixed.ds.GetLastError(), IXERR_NO_FIELD) << "no dynamic fields";
    EXPECT_EQ(TextOf(fixed.ds), "") << "refusals leave the text";

    Received read("IX,SPEC=530,STRUCT=5\r\n10|\r\nx|\r\n");
    ASSERT_TRUE(read.ds.CreateStructToHostRead("5", read.Data(), read.Length()));
    EXPECT_FALSE(read.ds.SetItemValue(10, "y"));
    EXPECT_TRUE(trace.Has("CIXCommon::SetItemRawBinaryValueByID:数据集禁止写入"));
    EXPECT_FALSE(read.ds.AddEOL());
    EXPECT_TRUE(trace.Has("CIXCommon::AddEOL:数据集禁止写入"));
    EXPECT_FALSE(answer.ds.SetEOR());
    EXPECT_TRUE(trace.Has("CIXCommon::SetEOR:对应类型的数据集不支持该方法"));
}

TEST(IXWrite, FieldDefinitionRefusals) {
    CapturedTrace trace;
    Request infos(0xD22);  // an answer with field infos
    // Where fields are described by an IXFIELDINFO, the short forms that give just an ID or a key
    // are refused; the plain request below refuses the described form in turn.
    EXPECT_FALSE(infos.ds.AddField(10, nullptr));
    EXPECT_TRUE(trace.Has("CIXCommon::AddField:当前数据集支持字段信息,不支持当前操作"));
    EXPECT_FALSE(infos.ds.AddFieldAsKey(7));
    EXPECT_TRUE(trace.Has("CIXCommon::AddFieldAsKey:当前数据集支持字段信息,不支持当前操作"));
    EXPECT_FALSE(infos.ds.AddField(static_cast<const IXFIELDINFO*>(nullptr), nullptr));
    EXPECT_TRUE(trace.Has("CIXCommon::AddField:字段信息为空"));
    IXFIELDINFO info = {};
    info.wFieldID = 10;
    // The ID arrives twice, as 11 in the argument and as 10 in info, and the two have to agree.
    EXPECT_FALSE(infos.ds.AddFieldDynamic(11, &info, nullptr, 0));
    EXPECT_TRUE(trace.Has("CIXCommon::AddFieldDynamic:字段ID冲突"));
    ASSERT_TRUE(infos.ds.AddField(&info, "ten", 5));
    EXPECT_EQ(infos.ds.GetFieldAliasID(0), 5);
    EXPECT_EQ(infos.ds.GetFieldInfoByID(10)->wFieldID, 10);

    Request plain(0xB12);
    IXFIELDINFO other = {};
    other.wFieldID = 3;
    EXPECT_FALSE(plain.ds.AddField(&other, nullptr));
    EXPECT_TRUE(trace.Has("CIXCommon::AddField:当前数据集不支持字段信息,不支持当前操作"));
    // The number becomes the key text and the ID is the position, 1. AddField with the key 42
    // would have made 42 the ID.
    ASSERT_TRUE(plain.ds.AddFieldAsKey(42));
    EXPECT_EQ(plain.ds.GetFieldIDAt(0), 1);
    EXPECT_STREQ(plain.ds.GetFieldKeyAt(0), "42");
    ASSERT_TRUE(plain.ds.AddField(1, "again"));
    EXPECT_EQ(plain.ds.GetFieldNum(), 1) << "an ID already present keeps its column";
    EXPECT_STREQ(plain.ds.GetFieldKeyAt(0), "again");
    std::string longKey(2100, 'k');
    EXPECT_FALSE(plain.ds.AddField(2, longKey.c_str()));
    EXPECT_TRUE(trace.Has("CIXCommon::AddFieldDynamic:字段信息太长"));
    EXPECT_EQ(plain.ds.GetFieldNum(), 1);
    // IDs start at 2 because 1 is taken, and adding a present ID would not raise the count. For
    // the same reason 500 must be new: otherwise the next call would rename a column and succeed
    // even in a full data set.
    for (WORD id = 2; plain.ds.GetFieldNum() < IX_MAX_FIELDS; ++id) ASSERT_TRUE(plain.ds.AddField(id, nullptr));
    EXPECT_FALSE(plain.ds.AddField(500, nullptr));
    EXPECT_TRUE(trace.Has("CIXCommon::AddFieldDynamic:字段数太多"));
}

TEST(IXWrite, InitBufferStartsATaggedRequestAfresh) {
    Request r;
    ASSERT_TRUE(r.ds.SetItemValue("A", "1"));
    ASSERT_TRUE(r.ds.AddEOL());
    // The finished row and the column A are dropped together, so Z starts again with ID 1.
    ASSERT_TRUE(r.ds.InitBuffer());
    EXPECT_EQ(r.ds.GetFieldNum(), 0);
    EXPECT_EQ(TextOf(r.ds), "");
    ASSERT_TRUE(r.ds.SetItemValue("Z", "9"));
    ASSERT_TRUE(r.ds.AddEOL());
    ASSERT_TRUE(r.ds.SetEOR());
    EXPECT_EQ(TextOf(r.ds), "IX,SPEC=2834,STRUCT=1234\r\n1,Z|\r\n9|\r\n");
}

TEST(IXWrite, RequestWithAttachment) {
    Request r(0x912);
    ASSERT_TRUE(r.ds.SetItemValue(1, "x"));
    ASSERT_TRUE(r.ds.AddEOL());
    ASSERT_TRUE(r.ds.SetAttachAndEOR("\x01\x02\x03", 3));
    const std::string text = TextOf(r.ds);
    const std::string head = "IX,SPEC=2322,STRUCT=1234\r\n1|\r\nx|\r\n";
    // After the rows come a zero byte, the 3 attached bytes, their count in four bytes with the
    // lowest first, and a closing 0C: 1 + 3 + 4 + 1 = 9. The string needs that length because the
    // literal begins with a zero.
    EXPECT_EQ(text, head + std::string("\0\x01\x02\x03\x03\0\0\0\x0C", 9));
    ReadBack in(r.ds);
    ASSERT_TRUE(in.ok);
    ASSERT_EQ(in.ds.GetAttachSize(), 3u);
    EXPECT_EQ(std::string(in.ds.GetAttachPtr(), 3), "\x01\x02\x03");
    EXPECT_EQ(in.ds.GetLineCount(), 1u);
}

TEST(IXWrite, CachedFieldsOfATaggedRequest) {
    CWtCache cache;
    ASSERT_TRUE(cache.SetItem(12, "abc", 3));
    ASSERT_TRUE(cache.SetItem(13, "", 0));
    Request r(0x912, &cache);
    ASSERT_TRUE(r.ds.SetItemValue(1, "x"));
    // This comes before AddEOL so that the cached values join the row being written. 12 and 13
    // become new columns behind 1; the item with no bytes still gets a column and an empty cell.
    ASSERT_TRUE(r.ds.SetCacheAndCookiesItems());
    ASSERT_TRUE(r.ds.AddEOL());
    ASSERT_TRUE(r.ds.SetEOR());
    EXPECT_EQ(TextOf(r.ds), "IX,SPEC=2322,STRUCT=1234\r\n1|12|13|\r\nx|abc||\r\n");
}

TEST(IXWrite, CachedFieldsFromTheFlatBuffer) {
    // An entry is a two-byte ID and a two-byte length, both with the lowest byte first, then the
    // value: 12, 0, 2, 0 announces ID 12 with the two bytes ok, and 112 follows with the one byte
    // z.
    BYTE flat[] = {12, 0, 2, 0, 'o', 'k', 112, 0, 1, 0, 'z'};
    std::vector<char> buffer(256);
    CIXCommon ds(nullptr, flat, sizeof(flat), sizeof(flat));
    ASSERT_TRUE(ds.CreateStructAs("1", buffer.data(), 0, 256, IXMODE_WRITE, 0x912));
    ASSERT_TRUE(ds.SetCacheAndCookiesItems());
    ASSERT_TRUE(ds.AddEOL());
    ASSERT_TRUE(ds.SetEOR());
    EXPECT_EQ(TextOf(ds), "IX,SPEC=2322,STRUCT=1\r\n12|112|\r\nok|z|\r\n");

    CapturedTrace trace;
    // With 2 as the last argument the data ends inside the four-byte head of the first entry, and
    // the call is refused.
    CIXCommon broken(nullptr, flat, sizeof(flat), 2);
    ASSERT_TRUE(broken.CreateStructAs("1", buffer.data(), 0, 256, IXMODE_WRITE, 0x912));
    EXPECT_FALSE(broken.SetCacheAndCookiesItems());
    EXPECT_TRUE(trace.Has("CIXCommon::SetCacheAndCookiesItems:缓存缓冲区异常"));
    CIXCommon none(nullptr, static_cast<CWtCache*>(nullptr));
    ASSERT_TRUE(none.CreateStructAs("1", buffer.data(), 0, 256, IXMODE_WRITE, 0x912));
    EXPECT_FALSE(none.SetCacheAndCookiesItems());
    EXPECT_TRUE(trace.Has("CIXCommon::SetCacheAndCookiesItems:缓存实例或缓冲区为空"));
}

TEST(IXWrite, CachedFieldsOfARowsOnlyRequest) {
    CIXDict dict;
    IXFIELDINFO fields[2] = {};
    fields[0].wFieldID = 120;
    fields[1].wFieldID = 121;
    fields[1].byCache = 1;
    ASSERT_TRUE(dict.RegisterFieldInfos(fields, 2, FALSE));
    const WORD ids[] = {120, 121};
    ASSERT_TRUE(dict.RegisterStruct(1235, ids, 2, FALSE));
    CWtCache cache;
    ASSERT_TRUE(cache.SetItem(121, "kept", 4));
    // Both columns have a cached value, but the flag in the dictionary decides: 120 stays empty
    // and 121 is filled. The columns come from the registered struct, so no head or field line is
    // written.
    ASSERT_TRUE(cache.SetItem(120, "not flagged", 11));
    std::vector<char> buffer(256);
    CIXCommon ds(&dict, &cache);
    ASSERT_TRUE(ds.CreateStructToNodeWrite(1235, buffer.data(), 256));
    ASSERT_TRUE(ds.SetCacheAndCookiesItems());
    ASSERT_TRUE(ds.AddEOL());
    EXPECT_EQ(TextOf(ds), "|kept|\r\n") << "only the cache-flagged column";
}

TEST(IXWrite, NestedDataSetAsAValue) {
    Request parent(0x912);
    std::vector<char> nestedBuffer(512);
    CIXCommon nested(nullptr, static_cast<CWtCache*>(nullptr));
    ASSERT_TRUE(nested.CreateStructToRSWrite("88", nestedBuffer.data(), 512, FALSE, &parent.ds));
    ASSERT_TRUE(nested.AddField(10, nullptr));
    ASSERT_TRUE(nested.AddField(11, nullptr));
    ASSERT_TRUE(nested.AddItemValue("a"));
    ASSERT_TRUE(nested.AddItemValue("b"));
    ASSERT_TRUE(nested.AddEOL());
    // SetReturn is called after the row, yet its line stands before the field line in the finished
    // text.
    ASSERT_TRUE(nested.SetReturn(0, "", 1));
    ASSERT_EQ(TextOf(nested), "IX,SPEC=2354,STRUCT=88\r\n0||1|||\r\n10|11|\r\na|b|\r\n");

    // 1242 brings two companions: 1240 takes the struct name 88 and 1241 the field IDs in Base64.
    // An ID such as 7 gets the text alone, which is why the next call adds one column.
    ASSERT_TRUE(parent.ds.SetItemIXCommonValue(1242, &nested));
    EXPECT_EQ(parent.ds.GetFieldNum(), 3) << "1240, 1241 and 1242";
    ASSERT_TRUE(parent.ds.SetItemIXCommonValue(7, &nested));
    EXPECT_EQ(parent.ds.GetFieldNum(), 4);
    ASSERT_TRUE(parent.ds.AddEOL());
    ASSERT_TRUE(parent.ds.SetEOR());
    // Bars and line ends of the nested text are escaped; left raw, they would end cells and rows
    // of the parent.
    const std::string escaped = "IX,SPEC=2354,STRUCT=88\\r\\n0\\s\\s1\\s\\s\\s\\r\\n10\\s11\\s\\r\\na\\sb\\s\\r\\n";
    const std::string text = TextOf(parent.ds);
    const std::string head = "IX,SPEC=2322,STRUCT=1234\r\n1240|1241|1242|7|\r\n88|";
    const std::string tail = "|" + escaped + "|" + escaped + "|\r\n";
    ASSERT_EQ(text.substr(0, head.size()), head);
    ASSERT_EQ(text.size(), head.size() + 8 + tail.size()) << "four bytes of IDs are 8 Base64 characters";
    EXPECT_EQ(text.substr(head.size() + 8), tail);
    BYTE ids[8] = {};
    ASSERT_EQ(Base64Decode(text.data() + head.size(), 8, ids, sizeof(ids)), 4);
    const BYTE expectedIds[] = {10, 0, 11, 0};
    EXPECT_EQ(std::memcmp(ids, expectedIds, 4), 0);

    ReadBack in(parent.ds);
    ASSERT_TRUE(in.ok);
    CIXCommon target(nullptr, static_cast<CWtCache*>(nullptr));
    ASSERT_TRUE(in.ds.GetItemIXCommonValueFromID(1242, 0, FALSE, &target));
    EXPECT_STREQ(target.GetStructName(), "88");
    char value[16];
    EXPECT_STREQ(target.GetItemValueFromID(11, value, sizeof(value)), "b");
    // The buffer target reads from is given back through in.ds, the data set that filled it.
    // Afterwards target holds none and can be filled again, here from field 7.
    in.ds.ReleaseBuffer(&target);
    EXPECT_EQ(target.GetBuffer(), nullptr);
    ASSERT_TRUE(in.ds.GetItemIXCommonValueFromID(7, 99, FALSE, &target));
    EXPECT_STREQ(target.GetItemValueFromID(10, value, sizeof(value)), "a");
    EXPECT_EQ(target.GetReturnNo(), 0);

    CapturedTrace trace;
    // A null data set raises the same fatal error as an overlong value. Since parent.ds can take
    // no more values after that, this check comes behind those that write to it.
    EXPECT_FALSE(parent.ds.SetItemIXCommonValue(8, nullptr));
    EXPECT_EQ(parent.ds.HasFatalError(), IXERR_TOO_LONG);
    EXPECT_TRUE(trace.Has("CIXCommon::SetItemIXCommonValue:数据为空"));
}

}  // namespace
