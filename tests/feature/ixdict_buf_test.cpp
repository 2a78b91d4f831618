/*
 * Checks the binary form of a dictionary against buffers built by hand, then cuts or damages
 * buffers to see what the import does. Fill supplies the shared content, the Put helpers write
 * bytes independently of the exporter, and Export returns just the bytes used. The form version, 0
 * to 4, decides whether the option word, the structs and the field owners are written, so sizes
 * and read counts differ between forms. A bare buffer does not say which form it has, so the
 * import has to be told by a flag. A failed import must leave the dictionary as it was.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "feature/ixdict.h"
#include "ixtest_support.h"

namespace {

using IxdictBufBytes = std::vector<BYTE>;

IXFIELDINFO IxdictBufField(WORD id, WORD owner = 0, const char* name = "f") {
    // Records are compared byte by byte, so the whole structure is zeroed first; stray bytes after
    // the name would make equal fields differ.
    IXFIELDINFO info{};
    info.wFieldID = id;
    info.byType = 10;
    info.byAlign = 2;
    info.wWidth = 12;
    std::strncpy(info.szName, name, 20);
    info.wOwner = owner;
    return info;
}

// Words go out low byte first whatever the host's order: 0x0309 becomes 09 03. Put32 does the same
// with four bytes.
void Put16(IxdictBufBytes& b, WORD w) {
    b.push_back(w & 0xFF);
    b.push_back(w >> 8);
}
void Put32(IxdictBufBytes& b, DWORD d) {
    for (int i = 0; i < 4; ++i) b.push_back((d >> (8 * i)) & 0xFF);
}
// A field record in the buffer is the memory image of IXFIELDINFO, 35 bytes each, so a change to
// that structure's layout also changes the stored form.
void PutField(IxdictBufBytes& b, const IXFIELDINFO& f) {
    const auto* p = reinterpret_cast<const BYTE*>(&f);
    b.insert(b.end(), p, p + sizeof(f));
}

// Two fields and one struct of three references, version 5 build 6.
void Fill(CIXDict& dict) {
    IXFIELDINFO fields[] = {IxdictBufField(1, 0, "code"), IxdictBufField(2, 0, "name")};
    ASSERT_TRUE(dict.RegisterFieldInfos(fields, 2, FALSE));
    // Field 1 is listed twice on purpose: a struct may repeat a field, and the export must keep
    // all three references in order.
    const WORD ids[] = {1, 2, 1};
    ASSERT_TRUE(dict.RegisterStruct(9, ids, 3, FALSE));
}

IxdictBufBytes Export(const CIXDict& dict, WORD option) {
    IxdictBufBytes out(4096);
    DWORD used = 0;
    // EXPECT_TRUE is used because ASSERT_TRUE cannot stand in a function that returns a value.
    // After a failure the result is whatever size the exporter left in used.
    EXPECT_TRUE(dict.ExportToBuf(out.data(), static_cast<DWORD>(out.size()), option, &used));
    out.resize(used);
    return out;
}

TEST(IXDictBuffer, VersionFourLayoutByteByByte) {
    CIXDict dict(5, 6);
    Fill(dict);
    IxdictBufBytes expected;
    Put16(expected, 4);  // option word
    Put16(expected, 2);  // field count
    PutField(expected, IxdictBufField(1, 0, "code"));
    PutField(expected, IxdictBufField(2, 0, "name"));
    Put16(expected, 1);  // struct count
    Put16(expected, 3);  // its field count
    Put16(expected, 9);  // its ID
    // In this form a reference takes three words with the field ID in the middle, so three
    // references add 18 bytes. In the bare form they take 2 bytes each.
    for (WORD id : {1, 2, 1}) {
        Put16(expected, 0);
        Put16(expected, id);
        Put16(expected, 0);
    }
    Put16(expected, 5);  // version
    Put16(expected, 6);  // build
    Put32(expected, 0);  // 32-bit word
    Put16(expected, 0);  // names mapper
    Put16(expected, 0);  // mapped structs
    Put32(expected, 0);  // extensible structs
    Put32(expected, 0);  // sequence table
    Put32(expected, 0);  // extensible fields
    expected.insert(expected.end(), 32, 0);
    ASSERT_EQ(expected.size(), 154u);
    EXPECT_EQ(Export(dict, 4), expected);
}

TEST(IXDictBuffer, ShortBuffersAndRefusals) {
    CIXDict dict;
    Fill(dict);
    ixtest::CapturedTrace trace;
    DWORD used = 99;
    // The full export is 154 bytes, so this buffer is one byte short. The 99 set beforehand shows
    // that a failed export resets the used count to 0.
    IxdictBufBytes small(153);
    EXPECT_FALSE(dict.ExportToBuf(small.data(), 153, 4, &used));
    EXPECT_EQ(used, 0u);
    EXPECT_FALSE(dict.ExportToBuf(nullptr, 10, 4, &used));
    EXPECT_TRUE(trace.Has("CIXDict::ExportToBuf:缓冲区参数无效"));
}

TEST(IXDictBuffer, VersionZeroIsBareAndReadsBack) {
    CIXDict dict(5, 6);
    Fill(dict);
    IxdictBufBytes bare = Export(dict, 0);
    ASSERT_GE(bare.size(), 2u);
    EXPECT_EQ(bare[0], 2);  // the field count comes first
    EXPECT_EQ(bare[1], 0);
    // v = 0 writes references as bare IDs: 2 + 70 + 2 + (4 + 6) + 8 + 4 + 32.
    EXPECT_EQ(bare.size(), 128u);
    CIXDict back;
    DWORD used = 0;
    // The flag TRUE tells the import that there is no option word; without it the field count 2
    // would be read as the form version. Of the 128 bytes, 128 - 32 = 96 are consumed.
    ASSERT_TRUE(back.ImportFromBuf(bare.data(), static_cast<DWORD>(bare.size()), TRUE, &used));
    EXPECT_EQ(used, 96u) << "v below 3 leaves the 32-byte block unread";
    EXPECT_EQ(back.GetFieldCount(), 2);
    ASSERT_EQ(back.GetStructCount(), 1);
    EXPECT_EQ(back.GetStructInfoAt(0)->wFieldNum, 3);
    EXPECT_EQ(back.GetStructInfoAt(0)->m_pFieldRefs[1].wFieldID, 2);
    EXPECT_EQ(back.GetVersion(), 5);
    EXPECT_EQ(back.GetBuildNo(), 6);
}

TEST(IXDictBuffer, TinyBuffers) {
    ixtest::CapturedTrace trace;
    CIXDict dict;
    const BYTE one[1] = {4};
    DWORD used = 7;
    // One byte cannot hold even the option word. The import accepts this as an empty dictionary
    // and reports 0 bytes used.
    EXPECT_TRUE(dict.ImportFromBuf(one, 1, FALSE, &used));
    EXPECT_EQ(used, 0u);
    EXPECT_EQ(dict.GetFieldCount(), 0);
    const BYTE three[3] = {4, 0, 1};
    // Here the option word is complete but one byte is left for the two-byte field count, which is
    // an error. A length of 0 is refused as a bad argument.
    EXPECT_FALSE(dict.ImportFromBuf(three, 3, FALSE, &used));
    EXPECT_TRUE(trace.Has("CIXDict::ImportFromBuf:缓冲区不足"));
    EXPECT_FALSE(dict.ImportFromBuf(one, 0, FALSE, &used));
    EXPECT_TRUE(trace.Has("CIXDict::ImportFromBuf:缓冲区参数无效"));
}

TEST(IXDictBuffer, CutTrailers) {
    CIXDict source(5, 6);
    Fill(source);
    IxdictBufBytes full = Export(source, 1);
    // Option word, field count and two records: 2 + 2 + 70.
    const DWORD afterFields = 74;
    CIXDict dict;
    DWORD used = 0;
    // The version and build after the fields are optional: a buffer that ends before them imports
    // with both as 0.
    ASSERT_TRUE(dict.ImportFromBuf(full.data(), afterFields, FALSE, &used));
    EXPECT_EQ(used, afterFields);
    EXPECT_EQ(dict.GetFieldCount(), 2);
    EXPECT_EQ(dict.GetStructCount(), 0) << "v = 1 carries no structs";
    EXPECT_EQ(dict.GetVersion(), 0);
    EXPECT_EQ(dict.GetBuildNo(), 0);
    // Three more bytes hold the version and half of the build. Only whole words are consumed, so
    // used grows by 2.
    ASSERT_TRUE(dict.ImportFromBuf(full.data(), afterFields + 3, FALSE, &used));
    EXPECT_EQ(used, afterFields + 2) << "version read, build cut";
    EXPECT_EQ(dict.GetVersion(), 5);

    ixtest::CapturedTrace trace;
    // The 8 extra bytes cover version, build and the 32-bit word, so the buffer ends where the
    // mapper section should begin. Unlike the version, that section may not be missing once the
    // words before it are there.
    EXPECT_FALSE(dict.ImportFromBuf(full.data(), afterFields + 8, FALSE, &used));
    EXPECT_TRUE(trace.Has("CIXDict::ImportFromBuf:数据映射表导入失败"));
}

TEST(IXDictBuffer, OldFormsWriteStructFieldsAsCommonOnes) {
    CIXDict dict;
    IXFIELDINFO fields[] = {IxdictBufField(10), IxdictBufField(10, 7, "own10"), IxdictBufField(11, 7, "own11")};
    ASSERT_TRUE(dict.RegisterFieldInfos(fields, 3, FALSE));
    // Form 2 has no place for owners, so field 11 of struct 7 is written with owner 0. Field 10 of
    // struct 7 is left out because a common field 10 exists, and the count is 2 instead of 3.
    IxdictBufBytes out = Export(dict, 2);
    IxdictBufBytes expected;
    Put16(expected, 2);
    Put16(expected, 2);
    PutField(expected, IxdictBufField(10));
    PutField(expected, IxdictBufField(11, 0, "own11"));
    ASSERT_GE(out.size(), expected.size());
    EXPECT_EQ(IxdictBufBytes(out.begin(), out.begin() + static_cast<long>(expected.size())), expected);
    IxdictBufBytes three = Export(dict, 3);
    EXPECT_EQ(three[2], 1) << "v = 3 writes the common fields only";
}

TEST(IXDictBuffer, RoundTripOverForms) {
    CIXDict source(0x0309, 77);
    Fill(source);
    // ID 3 is free among the common fields, so forms 0 to 2 can write this field as a common one
    // without dropping it.
    IXFIELDINFO own = IxdictBufField(3, 9, "own");
    ASSERT_TRUE(source.RegisterFieldInfos(&own, 1, FALSE));
    for (WORD v = 0; v <= 4; ++v) {
        for (BOOL bare : {FALSE, TRUE}) {
            if (bare != (v == 0)) continue;  // a bare buffer is exactly the v = 0 form
            IxdictBufBytes buffer = Export(source, v);
            CIXDict back;
            DWORD used = 0;
            ASSERT_TRUE(back.ImportFromBuf(buffer.data(), static_cast<DWORD>(buffer.size()), bare, &used)) << "v=" << v;
            EXPECT_EQ(back.GetFormVersion(), v);
            EXPECT_EQ(back.GetVersion(), 0x0309) << "v=" << v;
            EXPECT_EQ(back.GetBuildNo(), 77) << "v=" << v;
            // Form 4 keeps all 3 fields, form 3 drops the owned one, and the older forms keep it
            // as a common field.
            const int fields = v >= 4 ? 3 : v == 3 ? 2 : 3;
            EXPECT_EQ(back.GetFieldCount(), fields) << "v=" << v;
            EXPECT_EQ(back.GetStructCount(), v == 0 || v >= 4 ? 1 : 0) << "v=" << v;
            EXPECT_EQ(used, v >= 3 ? buffer.size() : buffer.size() - 32) << "v=" << v;
            // Exporting the imported copy must give the same bytes. This holds even where the form
            // loses data, since the loss happened in the first export.
            IxdictBufBytes again = Export(back, v);
            EXPECT_EQ(again, buffer) << "v=" << v;
        }
    }
}

TEST(IXDictBuffer, FailedImportLeavesTheDictionaryAsItWas) {
    CIXDict dict(5, 6);
    Fill(dict);
    const IxdictBufBytes before = Export(dict, 4);
    // A buffer whose second field record repeats the first one's key.
    IxdictBufBytes bad;
    Put16(bad, 4);
    Put16(bad, 2);
    PutField(bad, IxdictBufField(1));
    PutField(bad, IxdictBufField(1));
    Put16(bad, 0);
    DWORD used = 0;
    EXPECT_FALSE(dict.ImportFromBuf(bad.data(), static_cast<DWORD>(bad.size()), FALSE, &used));
    EXPECT_EQ(Export(dict, 4), before);
    // A struct table cut in the middle of a struct.
    IxdictBufBytes cut = before;
    // The fields end at byte 74, the struct count at 76 and the struct's field count and ID at 80,
    // so the cut falls just before its references.
    cut.resize(80);
    EXPECT_FALSE(dict.ImportFromBuf(cut.data(), static_cast<DWORD>(cut.size()), FALSE, &used));
    EXPECT_EQ(Export(dict, 4), before);
    EXPECT_FALSE(dict.ImportFromBuf(nullptr, 10, FALSE, &used));
    EXPECT_EQ(Export(dict, 4), before);
}

TEST(IXDictBuffer, MapperSectionRoundTripAndFailure) {
    CIXDict dict;
    Fill(dict);
    IXFIELDINFO renamed = IxdictBufField(1, 9, "renamed");
    ASSERT_TRUE(dict.AddMappedFieldInfo(&renamed));
    // The mapped struct lists field 2 first, and the positions say where each field stands in the
    // registered struct 1, 2, 1: field 2 at 1, field 1 at 0.
    const WORD newIDs[] = {2, 1};
    const WORD positions[] = {1, 0};
    ASSERT_TRUE(dict.AddMappedStructInfo(9, newIDs, positions, 2));
    IxdictBufBytes section(512);
    DWORD used = 0;
    ASSERT_TRUE(dict.ExportMapperAndGetUsed(section.data(), 512, 3, &used));
    // 2 + 35 + 2 + (4 + 4 + 4) + 12.
    EXPECT_EQ(used, 63u);
    section.resize(used);

    CIXDict back;
    Fill(back);
    ASSERT_TRUE(back.ImportMapperAndGetUsed(section.data(), used, 3, &used));
    EXPECT_TRUE(back.IsMappingAllowed());
    IXFIELDREF refs[IX_MAX_FIELDS];
    WORD idx[IX_MAX_FIELDS];
    WORD count = 0;
    // The mapped list of 2 fields replaces the registered list of 3, and idx leads back to the
    // registered positions.
    ASSERT_TRUE(back.GetStructInfoWithMap(9, IX_MAX_FIELDS, refs, idx, &count, TRUE));
    ASSERT_EQ(count, 2);
    EXPECT_EQ(WORD{refs[0].wFieldID}, 2);
    EXPECT_EQ(idx[0], 1);
    EXPECT_STREQ(back.GetMappedFieldInfo(9, 1)->szName, "renamed");

    // The renamed field ends at 2 + 35 = 37 and the struct count at 39, so a single byte of the
    // mapped struct is left.
    IxdictBufBytes cut(section.begin(), section.begin() + 40);
    EXPECT_FALSE(back.ImportMapperAndGetUsed(cut.data(), 40, 3, &used));
    EXPECT_EQ(back.GetMappedFieldCount(), 1) << "a failed mapper import keeps the mappers";
    EXPECT_EQ(back.GetMappedStructCount(), 1);
}

}  // namespace
