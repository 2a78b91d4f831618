/*
 * Loads feature dictionaries and field mappers from XML into a CIXDict and checks them through its
 * getters. Each test builds its own dictionary, so nothing carries over between tests. A mapper
 * renames fields and reorders columns on top of an imported dictionary, which is why MapperFile
 * imports first. Loads that must fail are judged twice: by the message in the captured trace, and
 * by counts and flags that still hold the values of the last good load.
 */
#include <gtest/gtest.h>

#include <string>

#include "feature/ixdict.h"
#include "ixtest_support.h"
#include "support/temp_dir.h"

namespace {

std::string IxdictXmlData(const char* name) { return std::string(KIV_TEST_DATA) + "/" + name; }

TEST(IXDictXml, ReadsFieldsAndSessions) {
    CIXDict dict;
    ASSERT_TRUE(dict.ImportFromXML(IxdictXmlData("ixdict.xml").c_str()));
    EXPECT_EQ(dict.GetVersion(), 0x0309) << "3.1 in single precision gives minor 9";
    EXPECT_EQ(dict.GetBuildNo(), 42);
    ASSERT_EQ(dict.GetFieldCount(), 4);
    const IXFIELDINFO* qty = dict.GetFieldInfo(0, 121);
    ASSERT_NE(qty, nullptr);
    EXPECT_EQ(qty->byType, 3);
    EXPECT_EQ(qty->byAlign, 2);
    EXPECT_EQ(WORD{qty->wWidth}, 12);
    EXPECT_EQ(qty->byCache, 1);
    EXPECT_STREQ(qty->szName, "Quantity");
    EXPECT_EQ(dict.GetFieldInfo(0, 122)->byHidden, 1);
    EXPECT_NE(dict.GetFieldInfo(7, 123), nullptr) << "structid keeps its low 8 bits: 263 -> 7";
    ASSERT_EQ(dict.GetStructCount(), 2);
    const IXSTRUCTINFO* request = dict.GetStructInfo(IXDictXmlStructID(0), nullptr);
    ASSERT_NE(request, nullptr);
    ASSERT_EQ(request->wFieldNum, 2);
    EXPECT_EQ(WORD{request->m_pFieldRefs[1].wFieldID}, 122);
    EXPECT_EQ(dict.GetStructInfo(IXDictXmlStructID(1), nullptr)->m_pFieldRefs[1].wFieldID, 121);
}

// The high byte is the whole part and the low byte the first two decimals, cut and not rounded.
// 3.1 as a float lies just below 3.1, so its decimals give 9.99 and then 9; 3.04 likewise gives 3,
// while 3.5 is exact and gives 50, which is 0x32.
TEST(IXDictXml, VersionTexts) {
    struct Case {
        const char* text;
        WORD word;
    } cases[] = {{"3.1", 0x0309}, {"3.5", 0x0332}, {"3.04", 0x0303}};
    for (const Case& c : cases) {
        kivtest::TempDir dir;
        std::string path = dir.file("dict.xml");
        FILE* file = std::fopen(path.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fprintf(file, "<root><version>%s</version></root>", c.text);
        // The text may sit in the stdio buffer until the file is closed, so the import has to come
        // after this.
        std::fclose(file);
        CIXDict dict;
        ASSERT_TRUE(dict.ImportFromXML(path.c_str())) << c.text;
        EXPECT_EQ(dict.GetVersion(), c.word) << c.text;
    }
}

TEST(IXDictXml, FailedImportLeavesTheDictionaryAsItWas) {
    CIXDict dict;
    ASSERT_TRUE(dict.ImportFromXML(IxdictXmlData("ixdict.xml").c_str()));
    ixtest::CapturedTrace trace;
    // One bad reference rejects the whole file, and the fields, structs and version of the first
    // import stay in use.
    EXPECT_FALSE(dict.ImportFromXML(IxdictXmlData("ixdict_badref.xml").c_str()));
    EXPECT_TRUE(trace.Has("CIXDict::ImportFromXML:至少有一个功能引用了不存在的字段ID"));
    EXPECT_EQ(dict.GetFieldCount(), 4);
    EXPECT_EQ(dict.GetStructCount(), 2);
    EXPECT_EQ(dict.GetVersion(), 0x0309);
    EXPECT_FALSE(dict.ImportFromXML(IxdictXmlData("no-such-file.xml").c_str()));
    EXPECT_TRUE(trace.Has("CIXDict::ImportFromXML:装载TinyXML文件失败"));
    EXPECT_EQ(dict.GetFieldCount(), 4);
}

TEST(IXDictXml, MapperFile) {
    CIXDict dict;
    ASSERT_TRUE(dict.ImportFromXML(IxdictXmlData("ixdict.xml").c_str()));
    ASSERT_TRUE(dict.LoadMapperFromFile(IxdictXmlData("ixmapper.xml").c_str(), TRUE));
    EXPECT_TRUE(dict.IsMappingAllowed());
    ASSERT_EQ(dict.GetMappedFieldCount(), 1) << "an entry whose source field is missing is skipped";
    const IXFIELDINFO* renamed = dict.GetMappedFieldInfo(0, 220);
    ASSERT_NE(renamed, nullptr);
    EXPECT_STREQ(renamed->szName, "OldCode");
    EXPECT_EQ(WORD{renamed->wWidth}, 6) << "copied from field 120";

    IXFIELDREF refs[IX_MAX_FIELDS];
    WORD positions[IX_MAX_FIELDS];
    WORD count = 0;
    // positions gives, for each column of the mapped order, its place in the plain struct. Field
    // 121 comes first here but is second in struct 5, hence 1.
    ASSERT_TRUE(dict.GetStructInfoWithMap(5, IX_MAX_FIELDS, refs, positions, &count, TRUE));
    // Struct 5 is (code 120, qty 121); the mapped order is 121, then 220 for
    // 120 through the renaming.
    ASSERT_EQ(count, 2);
    EXPECT_EQ(WORD{refs[0].wFieldID}, 121);
    EXPECT_EQ(positions[0], 1);
    EXPECT_EQ(WORD{refs[1].wFieldID}, 220);
    EXPECT_EQ(positions[1], 0);

    // The remapping works in place: n goes in as the number of columns used and comes back as the
    // resulting count, and the request turns from 120, 122 into 122, 120.
    IXFIELDREF request[IX_MAX_FIELDS] = {{0, 120, 0}, {0, 122, 0}};
    WORD idx[IX_MAX_FIELDS] = {0, 1};
    WORD n = 2;
    ASSERT_TRUE(dict.RemapMappedStructInfo(4, IX_MAX_FIELDS, request, idx, nullptr, &n));
    ASSERT_EQ(n, 2);
    EXPECT_EQ(WORD{request[0].wFieldID}, 122);
    EXPECT_EQ(WORD{request[1].wFieldID}, 120);
}

TEST(IXDictXml, MapperWithOnlyAnExtensiblePart) {
    CIXDict dict;
    // No dictionary is imported here: an extensible struct alone is enough to allow mapping.
    ASSERT_TRUE(dict.LoadMapperFromFile(IxdictXmlData("ixmapper_extonly.xml").c_str(), TRUE));
    EXPECT_TRUE(dict.IsMappingAllowed());
    EXPECT_EQ(dict.GetExtStructCount(), 1);
    ixtest::CapturedTrace trace;
    EXPECT_FALSE(dict.LoadMapperFromFile(IxdictXmlData("ixmapper_bad.xml").c_str(), FALSE));
    EXPECT_TRUE(trace.Has("CIXDict::LoadMapperFromFile:字段ID为0"));
    EXPECT_TRUE(dict.IsMappingAllowed()) << "a failed load changes nothing";
    EXPECT_EQ(dict.GetExtStructCount(), 1);
    EXPECT_TRUE(dict.LoadMapperFromFile(nullptr, FALSE));
}

}  // namespace
