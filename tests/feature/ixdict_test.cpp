/*
 * Checks the dictionary's tables in memory: fields keyed by owner and ID, structs made of
 * references to them, and the mappers that rename, reorder or hide fields. Fields have to be
 * registered before the structs that refer to them. Mapping is off in a new dictionary and is
 * allowed after LoadExtensible has imported its hand-built section. For refused calls the tests
 * look at the trace or at what stayed in the tables as well as at the result.
 */
#include "feature/ixdict.h"
#include "feature/ixfunc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ixtest_support.h"

namespace {

IXFIELDINFO IxdictField(WORD id, WORD owner = 0, const char* name = "f", BYTE hidden = 0) {
    IXFIELDINFO info{};
    info.wFieldID = id;
    info.byType = 10;
    info.byAlign = 2;
    info.wWidth = 8;
    std::strncpy(info.szName, name, 20);
    info.byHidden = hidden;
    info.wOwner = owner;
    return info;
}

// The IDs come in storage order and are not sorted here, so a test can tell whether registration
// kept or changed the order.
std::vector<WORD> TableIDs(const CIXDict& dict) {
    std::vector<WORD> ids;
    for (int i = 0; i < dict.GetFieldCount(); ++i) ids.push_back(WORD{dict.GetFieldInfoAt(i)->wFieldID});
    return ids;
}

TEST(IXDict, FreshDictionary) {
    CIXDict dict(7, 9);
    // A new dictionary exports in form 4 unless told otherwise, and both code pages start as 936,
    // the Chinese GBK page.
    EXPECT_EQ(dict.GetOption(), 4);
    EXPECT_EQ(dict.GetVersion(), 7);
    EXPECT_EQ(dict.GetBuildNo(), 9);
    EXPECT_EQ(dict.GetRemoteCodePage(), 936u);
    EXPECT_EQ(dict.GetLocalCodePage(), 936u);
    EXPECT_FALSE(dict.IsMappingAllowed());
}

TEST(IXDict, VersionFromADateTime) {
    CIXDict stamp("2024-03-14 09:30:05");
    auto seconds = static_cast<DWORD>(IXParseDateTime("2024-03-14 09:30:05"));
    // The time in seconds is split over two words: the high 16 bits become the version and the low
    // 16 bits the build, so version * 65536 + build gives it back.
    EXPECT_EQ(stamp.GetVersion(), seconds >> 16);
    EXPECT_EQ(stamp.GetBuildNo(), seconds & 0xFFFF);
    // The two-part form takes the layout of the compiler's __DATE__ and __TIME__ and must give the
    // same stamp as the single string.
    CIXDict build("Mar 14 2024", "09:30:05");
    EXPECT_EQ(build.GetVersion(), stamp.GetVersion());
    EXPECT_EQ(build.GetBuildNo(), stamp.GetBuildNo());
    // A text that cannot be parsed does not stop construction; it leaves version and build at 0.
    CIXDict bad("not a date");
    EXPECT_EQ(bad.GetVersion(), 0);
    EXPECT_EQ(bad.GetBuildNo(), 0);
}

TEST(IXDict, SameIDWithOtherOwnersAndRepeatedKeys) {
    ixtest::CapturedTrace trace;
    CIXDict dict;
    // The key is owner and ID together, so ID 10 may exist once as a common field and once for
    // struct 7.
    IXFIELDINFO batch[] = {IxdictField(10, 0), IxdictField(10, 7)};
    ASSERT_TRUE(dict.RegisterFieldInfos(batch, 2, FALSE));
    EXPECT_EQ(dict.GetFieldCount(), 2);
    IXFIELDINFO repeat[] = {IxdictField(11), IxdictField(10, 7, "again")};
    // Small batches are added one by one: field 11 is stored before the record at index 1 collides
    // with (7, 10), which makes 2 + 1 = 3 fields. With TRUE the same record replaces the old one.
    EXPECT_FALSE(dict.RegisterFieldInfos(repeat, 2, FALSE));
    EXPECT_TRUE(trace.Has("CIXDict::RegisterFieldInfos:第1个字段被重载,字段ID:10,字段:again"));
    EXPECT_EQ(dict.GetFieldCount(), 3) << "records before the failing one stay";
    ASSERT_TRUE(dict.RegisterFieldInfos(repeat + 1, 1, TRUE));
    EXPECT_STREQ(dict.GetFieldInfo(7, 10)->szName, "again");
    EXPECT_FALSE(dict.RegisterFieldInfos(nullptr, 1, FALSE));
    EXPECT_FALSE(dict.RegisterFieldInfos(batch, 0, FALSE));
}

// The IDs run downwards from 101 to 1, so the stored order shows which path was taken. A batch of
// 101 is merged and comes out ascending, while 100 records are appended as given.
TEST(IXDict, LargeBatchesAreStoredInKeyOrder) {
    std::vector<IXFIELDINFO> batch;
    for (int i = 101; i >= 1; --i) batch.push_back(IxdictField(static_cast<WORD>(i)));
    CIXDict merged;
    ASSERT_TRUE(merged.RegisterFieldInfos(batch.data(), 101, FALSE));
    std::vector<WORD> ascending;
    for (WORD i = 1; i <= 101; ++i) ascending.push_back(i);
    EXPECT_EQ(TableIDs(merged), ascending);

    CIXDict small;
    // Skipping the first record leaves 100 down to 1, the largest batch that keeps its order.
    ASSERT_TRUE(small.RegisterFieldInfos(batch.data() + 1, 100, FALSE));
    std::vector<WORD> given;
    for (WORD i = 100; i >= 1; --i) given.push_back(i);
    EXPECT_EQ(TableIDs(small), given);
}

TEST(IXDict, LargeBatchWithARepeatedKey) {
    std::vector<IXFIELDINFO> batch;
    for (WORD i = 1; i <= 120; ++i) batch.push_back(IxdictField(i, 0, "first"));
    // This overwrites the record for ID 120, so the batch holds the keys 1 to 119 with key 5
    // twice: 120 records, 119 fields.
    batch[119] = IxdictField(5, 0, "last");  // a second record for key (0, 5)
    CIXDict dict;
    ASSERT_TRUE(dict.RegisterFieldInfos(batch.data(), 120, TRUE));
    EXPECT_EQ(dict.GetFieldCount(), 119);
    EXPECT_STREQ(dict.GetFieldInfo(0, 5)->szName, "last") << "the later record wins";

    CIXDict strict;
    ixtest::CapturedTrace trace;
    // A large batch is checked as a whole before the table changes, unlike the small one in
    // SameIDWithOtherOwnersAndRepeatedKeys, which keeps the records before the collision. The
    // index in the message counts from 0.
    EXPECT_FALSE(strict.RegisterFieldInfos(batch.data(), 120, FALSE));
    EXPECT_EQ(strict.GetFieldCount(), 0) << "a merged batch adds nothing when it fails";
    EXPECT_TRUE(trace.Has("第119个字段被重载,字段ID:5"));
}

TEST(IXDict, StructRegistration) {
    ixtest::CapturedTrace trace;
    CIXDict dict;
    IXFIELDINFO fields[] = {IxdictField(1), IxdictField(2), IxdictField(3, 9)};
    ASSERT_TRUE(dict.RegisterFieldInfos(fields, 3, FALSE));
    const WORD ids[] = {1, 2};
    EXPECT_FALSE(dict.RegisterStruct(2, ids, 2, FALSE));
    EXPECT_TRUE(trace.Has("CIXDict::RegisterStructAndFields:wStructID(2)无效"));
    // Field 44 is not registered. The message gives the ID with the owner in brackets, here 0 for
    // a common field.
    const WORD missing[] = {1, 44};
    EXPECT_FALSE(dict.RegisterStruct(3, missing, 2, FALSE));
    EXPECT_TRUE(trace.Has("CIXDict::RegisterStructAndFields:结构3定义中字段44(0)未定义"));
    ASSERT_TRUE(dict.RegisterStruct(4, ids, 2, FALSE));
    EXPECT_FALSE(dict.RegisterStruct(4, ids, 2, FALSE));
    EXPECT_TRUE(trace.Has("CIXDict::RegisterStructAndFields:结构4被重复注册"));
    // A reference may name a field owned by the struct being registered. Struct 9 can therefore
    // use field 3 of owner 9, while struct 10 cannot borrow it.
    const IXFIELDREF own[] = {{9, 3, 0}};
    EXPECT_TRUE(dict.RegisterStructAndFields(9, own, 1, FALSE));
    EXPECT_FALSE(dict.RegisterStructAndFields(10, own, 1, FALSE)) << "owner 9 is not struct 10";
    EXPECT_FALSE(dict.RegisterStruct(5, nullptr, 1, FALSE));
    EXPECT_FALSE(dict.RegisterStruct(5, nullptr, 0, FALSE)) << "an empty struct is refused";
}

TEST(IXDict, StructInfoWithMapAndRoom) {
    CIXDict dict;
    std::vector<IXFIELDINFO> fields;
    std::vector<WORD> ids;
    for (WORD i = 1; i <= 129; ++i) {
        fields.push_back(IxdictField(i));
        ids.push_back(i);
    }
    ASSERT_TRUE(dict.RegisterFieldInfos(fields.data(), 129, FALSE));
    // Registration accepts 129 fields; the limit applies when the struct is read into arrays of
    // IX_MAX_FIELDS entries. Reading then fails with a trace and does not cut the list short.
    ASSERT_TRUE(dict.RegisterStruct(5, ids.data(), 129, FALSE));
    ASSERT_TRUE(dict.RegisterStruct(7, ids.data(), 5, FALSE));
    IXFIELDREF refs[IX_MAX_FIELDS];
    WORD positions[IX_MAX_FIELDS];
    WORD count = 0;
    ixtest::CapturedTrace trace;
    EXPECT_FALSE(dict.GetStructInfoWithMap(5, IX_MAX_FIELDS, refs, positions, &count, FALSE));
    EXPECT_TRUE(trace.Has("CIXDict::GetStructInfoWithMap:字段数太多"));
    // Use map set but mapping not allowed: the registered struct.
    ASSERT_TRUE(dict.GetStructInfoWithMap(7, IX_MAX_FIELDS, refs, positions, &count, TRUE));
    ASSERT_EQ(count, 5);
    for (WORD i = 0; i < 5; ++i) {
        EXPECT_EQ(positions[i], i);
        EXPECT_EQ(WORD{refs[i].wFieldID}, i + 1);
    }
    EXPECT_FALSE(dict.GetStructInfoWithMap(8, IX_MAX_FIELDS, refs, positions, &count, FALSE));
}

// A dictionary with an extensible record for struct 9 whose sequence is
// "5,3", and field infos 1, 3, 5, loaded through the mapper section.
void LoadExtensible(CIXDict& dict, BYTE hideOther) {
    // The section is put together in the order the import reads it: names mapper, mapped structs,
    // extensible structs, sequence table, extensible fields. The first two counts are words and
    // the other three are 32 bits wide, so a wrong width would shift all that follows.
    std::vector<BYTE> section;
    auto word = [&](WORD w) {
        section.push_back(w & 0xFF);
        section.push_back(w >> 8);
    };
    auto dword = [&](DWORD d) {
        for (int i = 0; i < 4; ++i) section.push_back((d >> (8 * i)) & 0xFF);
    };
    word(0);  // names mapper
    word(0);  // mapped structs
    dword(1);
    IXEXTSTRUCT record{9, 0, 2, 0, 1, hideOther};
    const auto* r = reinterpret_cast<const BYTE*>(&record);
    section.insert(section.end(), r, r + sizeof(record));
    // The sequence table holds 2 words, the field IDs 5 and 3 in the order in which they are to
    // appear.
    dword(2);
    word(5);
    word(3);
    dword(1);
    IXFIELDINFO over = IxdictField(3, 0, "renamed");
    const auto* o = reinterpret_cast<const BYTE*>(&over);
    section.insert(section.end(), o, o + sizeof(over));
    DWORD used = 0;
    ASSERT_TRUE(dict.ImportMapperAndGetUsed(section.data(), static_cast<DWORD>(section.size()), 3, &used));
    // If the import consumed fewer bytes than were built, the hand-made layout and the reader
    // would disagree.
    EXPECT_EQ(used, section.size());
}

TEST(IXDict, RemapBySequence) {
    for (BYTE hideOther : {0, 1}) {
        CIXDict dict;
        LoadExtensible(dict, hideOther);
        ASSERT_TRUE(dict.IsMappingAllowed());
        IXFIELDREF refs[IX_MAX_FIELDS] = {{0, 1, 0}, {0, 3, 0}, {0, 5, 0}};
        WORD positions[IX_MAX_FIELDS] = {0, 1, 2};
        IXFIELDINFO infos[IX_MAX_FIELDS] = {IxdictField(1, 0, "one"), IxdictField(3, 0, "three"),
                                            IxdictField(5, 0, "five")};
        WORD count = 3;
        // The three arrays are reordered together in place. Field 5 moves from index 2 to the
        // front, so positions[0] is 2, and field 3 follows with position 1. Field 1 is not in the
        // sequence: it is appended when hideOther is 0 and dropped when it is 1, and count changes
        // to match.
        ASSERT_TRUE(dict.RemapMappedStructInfo(9, IX_MAX_FIELDS, refs, positions, infos, &count));
        std::vector<WORD> got;
        for (WORD i = 0; i < count; ++i) got.push_back(WORD{refs[i].wFieldID});
        const std::vector<WORD> expected = hideOther ? std::vector<WORD>{5, 3} : std::vector<WORD>{5, 3, 1};
        EXPECT_EQ(got, expected) << int(hideOther);
        EXPECT_EQ(positions[0], 2);
        EXPECT_EQ(positions[1], 1);
        EXPECT_STREQ(infos[0].szName, "five");
        EXPECT_STREQ(infos[1].szName, "renamed") << "the extensible field info overrides";
        // Another struct has no record: nothing changes.
        WORD unchanged = 3;
        // The infos array is optional here, and a struct without an extensible record counts as
        // success.
        EXPECT_TRUE(dict.RemapMappedStructInfo(8, IX_MAX_FIELDS, refs, positions, nullptr, &unchanged));
        EXPECT_EQ(unchanged, 3);
    }
}

TEST(IXDict, ClearKeepsMappersVersionAndBuild) {
    CIXDict dict(3, 4);
    LoadExtensible(dict, 0);
    IXFIELDINFO infos[] = {IxdictField(1)};
    ASSERT_TRUE(dict.RegisterFieldInfos(infos, 1, FALSE));
    const IXFIELDINFO renamed = IxdictField(1, 0, "mapped");
    ASSERT_TRUE(dict.AddMappedFieldInfo(&renamed));
    // FALSE empties the field table but keeps the names mapper; TRUE empties that mapper too. Code
    // that wants a blank dictionary must note that the extensible records survive both calls.
    dict.Clear(FALSE);
    EXPECT_EQ(dict.GetFieldCount(), 0);
    EXPECT_EQ(dict.GetMappedFieldCount(), 1);
    EXPECT_STREQ(dict.GetMappedFieldInfo(0, 1)->szName, "mapped");
    EXPECT_EQ(dict.GetVersion(), 3);
    EXPECT_EQ(dict.GetBuildNo(), 4);
    dict.Clear(TRUE);
    EXPECT_EQ(dict.GetMappedFieldCount(), 0);
    EXPECT_EQ(dict.GetExtStructCount(), 1) << "extensible records stay";
}

TEST(IXDict, Lookups) {
    CIXDict dict;
    IXFIELDINFO infos[] = {IxdictField(20, 4), IxdictField(20, 0, "Name"), IxdictField(21, 0, "other")};
    ASSERT_TRUE(dict.RegisterFieldInfos(infos, 3, FALSE));
    int index = -2;
    // This lookup ignores owners and gives the first record with the ID, here the one owned by
    // struct 4. The starting value -2 shows that index is written in both cases, with -1 for not
    // found.
    EXPECT_EQ(dict.GetFieldInfoByID(20, &index), dict.GetFieldInfoAt(0));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(dict.GetFieldInfoByID(99, &index), nullptr);
    EXPECT_EQ(index, -1);
    // The probe has another ID and owner but the same type, align and width as the stored fields.
    // Its name matches the common field at index 1, so neither ID nor owner takes part in the
    // comparison.
    IXFIELDINFO probe = IxdictField(77, 5, "NAME");
    EXPECT_EQ(dict.FindSameFieldInfo(&probe), 1) << "common fields only, name ignoring case";
    EXPECT_EQ(dict.GetMappedFieldInfo(0, 20), nullptr);
    // With mapping requested but no mapped record, the lookup falls back to the registered field.
    EXPECT_STREQ(dict.GetFieldInfoWithMap(0, 20, TRUE)->szName, "Name");
}

TEST(IXDict, PruneKeepsRequestAnswerPairs) {
    CIXDict dict;
    IXFIELDINFO infos[] = {IxdictField(1), IxdictField(2), IxdictField(3), IxdictField(4), IxdictField(5, 7)};
    ASSERT_TRUE(dict.RegisterFieldInfos(infos, 5, FALSE));
    const WORD request[] = {1};
    const WORD answer[] = {2};
    const WORD lone[] = {3};
    ASSERT_TRUE(dict.RegisterStruct(6, request, 1, FALSE));
    ASSERT_TRUE(dict.RegisterStruct(7, answer, 1, FALSE));
    ASSERT_TRUE(dict.RegisterStruct(10, lone, 1, FALSE));
    // Structs 6 and 7 form a pair and stay; struct 10 has no 11 and goes. Fields that no remaining
    // struct refers to go as well: 3 with struct 10, 4, and also 5, which struct 7 owns but does
    // not list.
    dict.PruneToPairs();
    ASSERT_EQ(dict.GetStructCount(), 2);
    EXPECT_EQ(dict.GetStructInfoAt(0)->wStructID, 6);
    EXPECT_EQ(dict.GetStructInfoAt(1)->wStructID, 7);
    EXPECT_EQ(TableIDs(dict), (std::vector<WORD>{1, 2}));
}

}  // namespace
