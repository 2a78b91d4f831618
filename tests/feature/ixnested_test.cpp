// Nested data sets read from fields, cache-flagged fields, the row table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "feature/ixcommon.h"
#include "feature/wtcache.h"
#include "ixtest_support.h"

namespace {

using ixtest::CapturedTrace;
using ixtest::Received;

// The nested answer "IX,SPEC=2354,STRUCT=88 / 0||1||| / 10|11| / a|b|" as
// one escaped field.
const char kNestedField[] = "IX,SPEC=2354,STRUCT=88\\r\\n0\\s\\s1\\s\\s\\s\\r\\n10\\s11\\s\\r\\na\\sb\\s\\r\\n";

// A request row carrying a self-describing nested set: fields 1240, 1241
// (Base64 of the given IDs) and 1242, then field 5 holding the text alone.
std::string Parent(const std::string& structID, const std::string& ids) {
    return "IX,SPEC=2322,STRUCT=1\r\n1240|1241|1242|5|\r\n" + structID + "|" + ids + "|" + kNestedField + "|" +
           kNestedField + "|\r\n";
}

TEST(IXNested, SelfDescribingSetOpens) {
    // 0A 00 0B 00 (IDs 10 and 11) in Base64.
    Received in(Parent("88", "CgALAA=="));
    ASSERT_TRUE(in.ds.CreateStructToHostRead("1", in.Data(), in.Length()));
    CIXCommon target(nullptr, static_cast<CWtCache*>(nullptr));
    ASSERT_TRUE(in.ds.GetItemIXCommonValue(0xFFFF, 0, FALSE, &target));
    EXPECT_EQ(target.GetPkgOpt(), 2354u);
    char value[8];
    EXPECT_STREQ(target.GetItemValueFromID(10, value, sizeof(value)), "a");
    EXPECT_TRUE(in.ds.GetItemIXCommonValueFromID(77, 0, FALSE, &target)) << "an ID that is no column";
    EXPECT_TRUE(in.ds.GetItemIXCommonValueFromKey(nullptr, 0, FALSE, &target));
    ASSERT_TRUE(in.ds.GetItemIXCommonValueFromID(5, 0, FALSE, &target)) << "field 5 holds the text alone";
    EXPECT_STREQ(target.GetItemValueFromID(11, value, sizeof(value)), "b");
}

TEST(IXNested, FailuresLeaveTheTargetWithoutABuffer) {
    struct Case {
        std::string text;
        const char* message;
    } cases[] = {
        // 0B 00 0A 00: the IDs in the other order.
        {Parent("88", "CwAKAA=="), "CIXCommon::GetItemIXCommonValue:子数据集字段序列冲突"},
        {Parent("88", "CgAL"), "CIXCommon::GetItemIXCommonValue:读取子数据集字段标识失败"},
        {Parent("88", ""), "CIXCommon::GetItemIXCommonValue:读取子数据集字段标识失败"},
        {Parent("65535", "CgALAA=="), "CIXCommon::GetItemIXCommonValue:读取字段ID失败"},
        {"IX,SPEC=2322,STRUCT=1\r\n1240|\r\n88|\r\n", "CIXCommon::GetItemIXCommonValue:读取子数据集数据失败"},
        {"IX,SPEC=2322,STRUCT=1\r\n1242|\r\nIX,SPEC=2322\\r\\n|\r\n", "CIXCommon::GetItemIXCommonValue:读取字段ID失败"},
    };
    for (const Case& c : cases) {
        Received in(c.text);
        ASSERT_TRUE(in.ds.CreateStructToHostRead("1", in.Data(), in.Length())) << c.message;
        CIXCommon target(nullptr, static_cast<CWtCache*>(nullptr));
        CapturedTrace trace;
        EXPECT_FALSE(in.ds.GetItemIXCommonValueFromID(1242, 0, FALSE, &target)) << c.text;
        EXPECT_TRUE(trace.Has(c.message)) << c.text;
        EXPECT_EQ(target.GetBuffer(), nullptr) << c.text;
    }
}

TEST(IXNested, ReleaseLeavesALentBufferAlone) {
    std::vector<char> lent(64, 'q');
    CIXCommon target(nullptr, static_cast<CWtCache*>(nullptr));
    ASSERT_TRUE(target.CreateStructToNodeWrite("5", lent.data(), 64));
    CIXCommon parent(nullptr, static_cast<CWtCache*>(nullptr));
    parent.ReleaseBuffer(&target);
    EXPECT_EQ(target.GetBuffer(), nullptr);
    EXPECT_STREQ(target.GetStructName(), "");
    EXPECT_EQ(target.GetBufferSize(), 0u);
}

// An answer whose field 121 is cache-flagged (field infos from the tag).
const char kCachedAnswer[] =
    "IX,SPEC=1314,STRUCT=5\r\n0||1|||\r\n120,,Code,1,0,6,0,0|121,,Qty,3,2,12,1,1|\r\nx|42|\r\n";

TEST(IXCacheFields, FlaggedFieldsAreKept) {
    CWtCache cache;
    Received in(kCachedAnswer, nullptr, &cache);
    ASSERT_TRUE(in.ds.CreateStructToNodeRead("5", in.Data(), in.Length()));
    ASSERT_TRUE(in.ds.SaveCacheFields());
    EXPECT_EQ(cache.GetCount(), 1);
    char value[8] = {};
    int length = 0;
    ASSERT_TRUE(cache.GetItem(121, sizeof(value), value, &length));
    EXPECT_EQ(std::string(value, static_cast<std::size_t>(length)), "42");

    BYTE flat[16] = {};
    std::vector<char> bytes(kCachedAnswer, kCachedAnswer + std::strlen(kCachedAnswer));
    CIXCommon ds(nullptr, flat, sizeof(flat), 0);
    ASSERT_TRUE(ds.CreateStructToNodeRead("5", bytes.data(), static_cast<DWORD>(bytes.size())));
    ASSERT_TRUE(ds.SaveCacheFields());
    const BYTE record[] = {121, 0, 2, 0, '4', '2'};
    EXPECT_EQ(std::memcmp(flat, record, sizeof(record)), 0);
    CapturedTrace trace;
    EXPECT_FALSE(ds.SaveCacheFields());
    EXPECT_TRUE(trace.Has("CIXCommon::SaveCacheFields:缓存字段重复"));
}

TEST(IXCacheFields, Refusals) {
    CapturedTrace trace;
    std::vector<char> buffer(64);
    CWtCache cache;
    CIXCommon writer(nullptr, &cache);
    ASSERT_TRUE(writer.CreateStructToNodeWrite("5", buffer.data(), 64));
    EXPECT_FALSE(writer.SaveCacheFields());
    EXPECT_TRUE(trace.Has("CIXCommon::SaveCacheFields:当前数据集禁止读取"));
    Received request("IX,SPEC=530,STRUCT=5\r\n10|\r\nx|\r\n", nullptr, &cache);
    ASSERT_TRUE(request.ds.CreateStructToHostRead("5", request.Data(), request.Length()));
    EXPECT_FALSE(request.ds.SaveCacheFields());
    EXPECT_TRUE(trace.Has("CIXCommon::SaveCacheFields:对应类型的数据集不支持该方法"));
    Received bare(kCachedAnswer);
    ASSERT_TRUE(bare.ds.CreateStructToNodeRead("5", bare.Data(), bare.Length()));
    EXPECT_FALSE(bare.ds.SaveCacheFields());
    EXPECT_TRUE(trace.Has("CIXCommon::SaveCacheFields:缓存实例或缓冲区为空"));

    std::vector<char> bytes(kCachedAnswer, kCachedAnswer + std::strlen(kCachedAnswer));
    BYTE flat[16] = {1, 0};
    CIXCommon cut(nullptr, flat, sizeof(flat), 2);
    ASSERT_TRUE(cut.CreateStructToNodeRead("5", bytes.data(), static_cast<DWORD>(bytes.size())));
    EXPECT_FALSE(cut.SaveCacheFields());
    EXPECT_TRUE(trace.Has("CIXCommon::SaveCacheFields:缓存结构错误"));
    CIXCommon full(nullptr, flat, 5, 0);
    ASSERT_TRUE(full.CreateStructToNodeRead("5", bytes.data(), static_cast<DWORD>(bytes.size())));
    EXPECT_FALSE(full.SaveCacheFields());
    EXPECT_TRUE(trace.Has("CIXCommon::SaveCacheFields:缓存字段异常"));
}

TEST(IXRowTable, SplitsRowsIntoFields) {
    Received in("IX,SPEC=546,STRUCT=5\r\n0||2|||\r\n10|11|12|\r\na|bb||\r\nd|e|f|\r\n");
    ASSERT_TRUE(in.ds.CreateStructToNodeRead("5", in.Data(), in.Length()));
    ASSERT_TRUE(in.ds.ConvertMatrix());
    int rows = 0;
    int columns = 0;
    char** table = in.ds.GetRowTable(&rows, &columns);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(rows, 2);
    ASSERT_EQ(columns, 3);
    const char* expected[] = {"a", "bb", "", "d", "e", "f"};
    for (int i = 0; i < 6; ++i) {
        ASSERT_NE(table[i], nullptr) << i;
        EXPECT_STREQ(table[i], expected[i]) << i;
    }
}

TEST(IXRowTable, Refusals) {
    CapturedTrace trace;
    CIXCommon fresh(nullptr, static_cast<CWtCache*>(nullptr));
    EXPECT_FALSE(fresh.ConvertMatrix());
    EXPECT_TRUE(trace.Has("CIXCommon::ConvertMatrix:字段数太多"));
    Received empty("IX,SPEC=546,STRUCT=5\r\n0||0|||\r\n10|\r\n");
    ASSERT_TRUE(empty.ds.CreateStructToNodeRead("5", empty.Data(), empty.Length()));
    EXPECT_FALSE(empty.ds.ConvertMatrix());
    EXPECT_TRUE(trace.Has("CIXCommon::ConvertMatrix:数据行数为0"));
    Received broken("IX,SPEC=546,STRUCT=5\r\n0||1|||\r\n10|\r\na\rb|\r\n");
    ASSERT_TRUE(broken.ds.CreateStructToNodeRead("5", broken.Data(), broken.Length()));
    EXPECT_FALSE(broken.ds.ConvertMatrix());
    EXPECT_TRUE(trace.Has("CIXCommon::ConvertMatrix:行分割符不正常"));
    EXPECT_EQ(broken.ds.GetRowTable(nullptr, nullptr), nullptr);
}

TEST(IXRowTable, ResetContent) {
    std::vector<char> buffer(64);
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    ASSERT_TRUE(ds.CreateStructToNodeWrite("5", buffer.data(), 64));
    ASSERT_FALSE(ds.SetItemValue(1, std::string(70000, 'x').c_str()));
    ASSERT_NE(ds.HasFatalError(), 0);
    ds.ResetContent();
    EXPECT_EQ(ds.HasFatalError(), 0);
    EXPECT_EQ(ds.GetBufferLength(), 0u);
    EXPECT_TRUE(ds.SetItemValue(1, "x"));
}

}  // namespace
