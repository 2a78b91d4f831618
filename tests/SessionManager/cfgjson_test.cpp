/*
 * Checks CCfgJson through real files in a temporary directory and compares exact text, because the
 * spacing of the written JSON is part of what is tested. The usual path is to write a file, build
 * the object on that path, call setters and getters, then compare the values held, the text from
 * GetCfgText or the bytes on disk. The last argument of a setter asks for a write at once, while
 * the last argument of a getter asks for the file to be read again; with false both work on the
 * values in memory. Several cases put the object in an inner block, because a changed object also
 * writes when it is destroyed and the file can only be judged after that.
 */
#include "SessionManager/appcore/CfgJson.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/check_reports.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "test_util.h"

using kiv::mobile::CfgType_Json;
using kiv::mobile::CfgType_MemCache;

namespace {

class CfgJsonTest : public ::testing::Test {
protected:
    std::string path() const { return dir_.file("cfg.json"); }
    std::string file() const { return kivtest::readFile(path()); }
    void write(const std::string& text) { kivtest::writeFile(path(), text); }
    // The buffer starts as "untouched", so a getter that returned without filling it would show up
    // in the comparison instead of passing as empty text. Row -1 means no row, and reload is
    // false, so this reads only what is in memory.
    static std::string Str(CCfgJson& cfg, const char* s, const char* k, int row = -1) {
        char sz[256] = "untouched";
        return cfg.GetString(s, k, sz, sizeof sz, row, false);
    }
    kivtest::TempDir dir_;
};

TEST_F(CfgJsonTest, MissingKeyOrSectionGivesTheDefault) {
    write("{\"S\": {\"a\": 1}}");
    CCfgJson cfg(CfgType_Json, path().c_str(), false, false);
    char sz[32];
    EXPECT_STREQ(cfg.GetStringDef("S", "b", "dflt", sz, sizeof sz, -1, false), "dflt");
    EXPECT_STREQ(cfg.GetStringDef("T/U", "b", "dflt", sz, sizeof sz, -1, false), "dflt");
    EXPECT_EQ(cfg.GetIntDef("T", "b", 3, -1, false), 3);
    // GetString returns the caller's own buffer, and a missing key empties that buffer rather than
    // leaving old bytes in it.
    EXPECT_EQ(cfg.GetString("S", "b", sz, sizeof sz, -1, false), sz);
    EXPECT_STREQ(sz, "");
    EXPECT_EQ(cfg.GetItemCount("T", "b", false), 0);
}

TEST_F(CfgJsonTest, NullMemberReadsAsMissing) {
    write("{\"S\": {\"n\": null, \"s\": \"null\"}}");
    CCfgJson cfg(CfgType_Json, path().c_str(), false, false);
    char sz[32];
    // A JSON null counts as no value: the plain getters give "" or 0, and the getters with a
    // default give the default, just as for a key that does not exist.
    EXPECT_EQ(Str(cfg, "S", "n"), "");
    EXPECT_EQ(cfg.GetInt("S", "n", -1, false), 0);
    EXPECT_EQ(cfg.GetIntDef("S", "n", 8, -1, false), 8);
    EXPECT_STREQ(cfg.GetStringDef("S", "n", "d", sz, sizeof sz, -1, false), "d");
    EXPECT_FLOAT_EQ(cfg.GetFloatDef("S", "n", 2.5f, -1, false), 2.5f);
    // The text "null" is emptied too.
    EXPECT_EQ(Str(cfg, "S", "s"), "");
}

TEST_F(CfgJsonTest, ValuesOfOtherTypesReadAsTheirText) {
    write("{\"S\": {\"b\": true, \"o\": {\"x\": [1,2]}, \"n\": \"12ab\", \"f\": 2.75}}");
    CCfgJson cfg(CfgType_Json, path().c_str(), false, false);
    // Numbers are taken from the front of the value's text: "12ab" gives 12, and true gives 0
    // because its text has no leading digits. An object comes back as JSON text, with a space
    // after the colon and none after the comma.
    EXPECT_EQ(Str(cfg, "S", "b"), "true");
    EXPECT_EQ(cfg.GetInt("S", "b", -1, false), 0);
    EXPECT_EQ(Str(cfg, "S", "o"), "{\"x\": [1,2]}");
    EXPECT_EQ(cfg.GetInt("S", "n", -1, false), 12);
    EXPECT_FLOAT_EQ(cfg.GetFloat("S", "f", -1, false), 2.75f);
    // The count is of direct children only: "o" has the single member x, while x itself, reached
    // through the section path S/o, has two elements.
    EXPECT_EQ(cfg.GetItemCount("S", "o", false), 1);
    EXPECT_EQ(cfg.GetItemCount("S/o", "x", false), 2);
}

TEST_F(CfgJsonTest, SetIntWithFlushCreatesNestedObjectsAndWritesOneLine) {
    CCfgJson cfg(CfgType_Json, path().c_str(), false, false);
    // The file does not exist yet, so all three levels of the section path are created on the way
    // to k. The flush argument writes at once, which also clears the change mark.
    cfg.SetInt("A/B/C", "k", 5, -1, true);
    EXPECT_EQ(file(), "{\"A\": {\"B\": {\"C\": {\"k\": 5}}}}");
    EXPECT_FALSE(cfg.IsChanged());
}

TEST_F(CfgJsonTest, AddRowMakesATableThenAppendsRows) {
    write("{\"T\": {}}");
    CCfgJson cfg(CfgType_Json, path().c_str(), false, false);
    // The result is the index of the new row. The first call finds no Rows in T, creates it with
    // one empty row and returns 0. In the second call the section path itself ends at the table,
    // so the key plays no part, and the row appended gets index 1.
    EXPECT_EQ(cfg.AddRow("T", "Rows", false), 0);
    EXPECT_EQ(cfg.GetCfgText(), "{\"T\": {\"Rows\": [[]]}}");
    EXPECT_EQ(cfg.AddRow("T/Rows", "ignored", false), 1);
    EXPECT_EQ(cfg.GetCfgText(), "{\"T\": {\"Rows\": [[],[]]}}");
}

TEST_F(CfgJsonTest, TableCellsArePaddedWithNulls) {
    CCfgJson cfg(CfgType_Json, path().c_str(), false, false);
    // In a table the row argument picks the row and the key is the column number as text. Row 2,
    // column 3 therefore needs two nulls before the row and three nulls before the cell.
    cfg.SetString("Tab", "3", "x", 2, true);
    EXPECT_EQ(file(), "{\"Tab\": [null,null,[null,null,null,\"x\"]]}");
    EXPECT_EQ(Str(cfg, "Tab", "3", 2), "x");
    EXPECT_EQ(Str(cfg, "Tab", "0", 2), "");
    cfg.SetInt("Hist/Tab", "2", 7, 5, false);
    EXPECT_EQ(cfg.GetInt("Hist/Tab", "2", 5, false), 7);
    // Deleting a cell puts an empty array in its place. The cell then reads as "[]", not as the
    // empty text that a null cell gives.
    cfg.DeleteItem("Hist/Tab", "2", 5, false);
    EXPECT_EQ(Str(cfg, "Hist/Tab", "2", 5), "[]");
}

TEST_F(CfgJsonTest, PathOfElevenComponentsAddressesTheRoot) {
    CCfgJson cfg(CfgType_Json, path().c_str(), false, false);
    // Ten components are the most that are followed. With the eleventh, k, the whole path falls
    // back to the root, so "key" is found under the empty section, while the ten-component path
    // below still nests.
    cfg.SetString("a/b/c/d/e/f/g/h/i/j/k", "key", "v", -1, false);
    cfg.SetString("a/b/c/d/e/f/g/h/i/j", "ten", "w", -1, false);
    cfg.SetString("/", "top", "t", -1, false);
    EXPECT_EQ(Str(cfg, "", "key"), "v");
    EXPECT_EQ(Str(cfg, "/", "top"), "t");
    // Spaces around a component are dropped, so this spelling reaches the same object as
    // a/b/c/d/e/f/g/h/i/j.
    EXPECT_EQ(Str(cfg, " a / b /c/d/e/f/g/h/i/ j ", "ten"), "w");
}

TEST_F(CfgJsonTest, SectionThroughAValueYieldsNothing) {
    write("{\"S\": 5}");
    CCfgJson cfg(CfgType_Json, path().c_str(), false, false);
    // S holds a number, so the path cannot go on to T. The write is dropped without replacing the
    // 5, and a later read finds nothing.
    cfg.SetString("S/T", "k", "v", -1, false);
    EXPECT_EQ(cfg.GetCfgText(), "{\"S\": 5}");
    EXPECT_EQ(Str(cfg, "S/T", "k"), "");
}

TEST_F(CfgJsonTest, AddSectionAndDeleteItemReplaceTheMemberByAnEmptyObject) {
    write("{\"S\": {\"a\": 1, \"b\": {\"c\": 2}}}");
    CCfgJson cfg(CfgType_Json, path().c_str(), false, false);
    // The result is the number of members in S after the call: a and b make 2, and adding "new"
    // makes 3. The old value of a is lost, since an existing member is replaced by {}.
    EXPECT_EQ(cfg.AddSection("S", "a", false), 2);
    EXPECT_EQ(cfg.AddSection("S", "new", false), 3);
    // Deleting keeps the key and empties its value to {}, so b is still a member of S afterwards.
    cfg.DeleteItem("S", "b", -1, false);
    EXPECT_EQ(cfg.GetCfgText(), "{\"S\": {\"a\": {},\"b\": {},\"new\": {}}}");
}

TEST_F(CfgJsonTest, MemoryCacheIsNeverWritten) {
    {
        CCfgJson cfg(CfgType_MemCache, path().c_str(), false, false);
        // Asking for a flush is no error for a memory cache: the calls return 0 and the values can
        // be read back, but no file appears. The block ends before the check so that destruction
        // is covered too.
        cfg.SetInt("Network", "WeakNetwork", 1, -1, true);
        EXPECT_EQ(cfg.FlushCfg(true), 0);
        EXPECT_EQ(cfg.SetCfgText("{\"a\": 1}"), 0);
        EXPECT_EQ(cfg.GetInt("", "a", -1, false), 1);
    }
    EXPECT_FALSE(std::filesystem::exists(path()));
}

TEST_F(CfgJsonTest, MemoryCacheIgnoresAnExistingFile) {
    write("{\"a\": 1}");
    CCfgJson cfg(CfgType_MemCache, path().c_str(), false, false);
    EXPECT_EQ(cfg.GetIntDef("", "a", -1, -1, false), -1);
}

TEST_F(CfgJsonTest, NoWriteBackNeverWrites) {
    write("{}");
    {
        // The fourth constructor argument forbids writing back. The block goes through a setter
        // with flush, an explicit flush, a whole new text and destruction, and none of them may
        // change the "{}" on disk.
        CCfgJson cfg(CfgType_Json, path().c_str(), false, true);
        cfg.SetInt("A", "b", 1, -1, true);
        EXPECT_EQ(cfg.FlushCfg(true), 0);
        EXPECT_EQ(cfg.SetCfgText("{\"x\": 2}"), 0);
    }
    EXPECT_EQ(file(), "{}");
}

TEST_F(CfgJsonTest, ChangesAreWrittenAtDestruction) {
    {
        CCfgJson cfg(CfgType_Json, path().c_str(), false, false);
        // Without the flush argument the value stays in memory, so no file exists until the object
        // goes out of scope and writes it.
        cfg.SetString("S", "k", "v", -1, false);
        EXPECT_FALSE(std::filesystem::exists(path()));
    }
    EXPECT_EQ(file(), "{\"S\": {\"k\": \"v\"}}");
}

TEST_F(CfgJsonTest, ReadingWithReloadSeesTheFileAgain) {
    write("{\"v\": 1}");
    CCfgJson cfg(CfgType_Json, path().c_str(), false, false);
    // The file changes behind the object's back. A getter keeps answering from memory until one is
    // called with reload true, which reads the file before looking up the key.
    write("{\"v\": 2}");
    EXPECT_EQ(cfg.GetInt("", "v", -1, false), 1);
    EXPECT_EQ(cfg.GetInt("", "v", -1, true), 2);
}

TEST_F(CfgJsonTest, HooksSeeEveryChangeFirstAndInOrder) {
    CCfgJson cfg(CfgType_Json, path().c_str(), false, false);
    kivtest::RecordingCfgHook first("first"), second("second");
    cfg.AddCfgHook(&first);
    cfg.AddCfgHook(&second);
    // Registering the same hook again has no effect, so the count stays 2 and "first" gets each
    // event once.
    cfg.AddCfgHook(&first);
    EXPECT_EQ(cfg.GetHookCount(), 2);
    cfg.SetInt("S", "i", 3, -1, false);
    cfg.SetFloat("S", "f", 0.5f, -1, false);
    cfg.SetString("S", "s", "t", -1, false);
    cfg.AddSection("S", "sec", false);
    cfg.AddRow("S", "rows", false);
    cfg.DeleteItem("S", "i", -1, false);
    cfg.SetCfgText("{}");
    // Adding a section or a row is announced as "delete", because these calls put an empty value
    // at the key. Floats are announced with six decimals, and a whole new text is announced as
    // "replace" without section or key.
    std::vector<std::string> expected = {"change|S|i|3",  "change|S|f|0.500000", "change|S|s|t", "delete|S|sec",
                                         "delete|S|rows", "delete|S|i",          "replace"};
    EXPECT_EQ(first.events, expected);
    EXPECT_EQ(second.events, expected);
    EXPECT_EQ(first.lastCfg, &cfg);
    cfg.RemoveCfgHook(&first);
    kivtest::RecordingCfgHook stranger;
    // Removing a hook that was never added changes nothing. After this only "second" is
    // registered, so the next change leaves "first" at its seven events.
    cfg.RemoveCfgHook(&stranger);
    EXPECT_EQ(cfg.GetHookCount(), 1);
    cfg.SetInt("S", "i", 4, -1, false);
    EXPECT_EQ(first.events.size(), expected.size());
    EXPECT_EQ(second.events.back(), "change|S|i|4");
    cfg.RemoveAllCfgHooks();
    EXPECT_EQ(cfg.GetHookCount(), 0);
}

TEST_F(CfgJsonTest, NullHookIsRefusedWithACheck) {
    kivtest::FrameworkLogCapture log;
    kivtest::CheckReports reports;
    CCfgJson cfg(CfgType_Json, path().c_str(), false, false);
    // A null hook is not stored. The failed condition is reported by its source text, both as a
    // check report and in the log, and the call returns normally.
    cfg.AddCfgHook(nullptr);
    EXPECT_EQ(cfg.GetHookCount(), 0);
    EXPECT_EQ(reports.count("pIConfigHook!=NULL"), 1);
    EXPECT_TRUE(log.contains("pIConfigHook!=NULL Must be True"));
}

TEST_F(CfgJsonTest, ChangeIsMarkedEvenWithoutHooks) {
    write("{}");
    CCfgJson cfg(CfgType_Json, path().c_str(), false, false);
    EXPECT_FALSE(cfg.IsChanged());
    cfg.SetInt("a", "b", 1, -1, false);
    EXPECT_TRUE(cfg.IsChanged());
    EXPECT_EQ(cfg.FlushCfg(true), 0);
    EXPECT_FALSE(cfg.IsChanged());
}

TEST_F(CfgJsonTest, ADamagedFileIsSetAsideAndAFreshOneWrittenAtTheNextFlush) {
    // The bytes are std::string and not char pointers because one entry contains zeros. It needs
    // its length given: 4 characters, 3 zeros and 4 more characters make 11. The array "[1,2]" is
    // valid JSON but still counts as damaged, since the top level has to be an object.
    const struct {
        const char* name;
        std::string bytes;
    } damaged[] = {
        {"not JSON", "{not json"},
        {"cut short", R"({"PriChange":{"Status":{"zxg_1":{"Change":1,"serverver":"4")"},
        {"zero bytes inside", std::string("{\"a\"\0\0\0: 1}", 11)},
        {"noise", "\x8f\x01\xfe\x7f{{{\xff"},
        {"an array, no object", "[1,2]"},
        {"a bare word", "datacache"},
    };
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.name);
        // Each kind of damage gets its own directory, so a .damaged file from an earlier round
        // cannot shift the numbering checked below.
        kivtest::TempDir dir;
        const std::string target = dir.file("datacache.json");
        kivtest::writeFile(target, d.bytes);
        kivtest::FrameworkLogCapture log;
        {
            CCfgJson cfg(CfgType_Json, target.c_str(), false, false);
            // The constructor itself does the renaming, which is why the log capture is created
            // before it. From here until the flush there is no file under the original name.
            EXPECT_TRUE(log.contains("配置文件(" + target + ")无法解析,已改名为(" + target + ".damaged),重新生成"));
            EXPECT_EQ(kivtest::readFile(target + ".damaged"), d.bytes) << "the damaged bytes are kept";
            EXPECT_FALSE(std::filesystem::exists(target));
            cfg.SetString("PriChange/Status/zxg_1", "serverver", "5", -1, false);
            EXPECT_EQ(Str(cfg, "PriChange/Status/zxg_1", "serverver"), "5");
            EXPECT_EQ(cfg.FlushCfg(true), 0);
            EXPECT_EQ(kivtest::readFile(target), R"({"PriChange": {"Status": {"zxg_1": {"serverver": "5"}}}})");
        }
        // Damaged again: the earlier copy stays, the next one gets a number.
        kivtest::writeFile(target, "{again");
        CCfgJson cfg(CfgType_Json, target.c_str(), false, false);
        EXPECT_EQ(kivtest::readFile(target + ".damaged"), d.bytes);
        EXPECT_EQ(kivtest::readFile(target + ".damaged2"), "{again");
        EXPECT_EQ(cfg.FlushCfg(true), 0) << "a fresh file even without a change";
        EXPECT_EQ(kivtest::readFile(target), "{}");
    }
}

TEST_F(CfgJsonTest, ADamagedFileThatMayNotBeWrittenBackStays) {
    kivtest::FrameworkLogCapture log;
    write("{not json");
    {
        CCfgJson cfg(CfgType_Json, path().c_str(), false, true);
        EXPECT_TRUE(log.contains("JSON文件" + path() + "读取解释失败,请假检查配置"));
        // With write-back forbidden, a file that does not parse also leaves the object without a
        // usable root. The setter is dropped, the value reads back as empty, and the flush reports
        // 0 because nothing is pending.
        cfg.SetString("S", "k", "v", -1, false);
        EXPECT_EQ(Str(cfg, "S", "k"), "");
        EXPECT_EQ(cfg.FlushCfg(true), 0) << "nothing to write back";
    }
    EXPECT_EQ(file(), "{not json");
    EXPECT_FALSE(std::filesystem::exists(path() + ".damaged"));
    // A valid text brings the file back.
    CCfgJson cfg(CfgType_Json, path().c_str(), false, false);
    // This object may write, so building it has already moved the damaged file aside. SetCfgText
    // then writes the new text at once, with no separate flush.
    EXPECT_EQ(cfg.SetCfgText("{\"ok\": 1}"), 0);
    EXPECT_EQ(file(), "{\"ok\": 1}");
}

TEST_F(CfgJsonTest, AFileDamagedOnDiskIsSetAsideAtTheReloadAndTheValuesHeldGoToTheFreshFile) {
    write("{\"v\": 1}");
    CCfgJson cfg(CfgType_Json, path().c_str(), false, false);
    write("{broken");
    // A reload that meets a damaged file returns 0 and keeps the values from the last good read.
    // The flush below therefore writes v from memory together with the new w.
    EXPECT_EQ(cfg.ReloadCfg(true), 0);
    EXPECT_EQ(kivtest::readFile(path() + ".damaged"), "{broken");
    EXPECT_EQ(cfg.GetInt("", "v", -1, false), 1);
    cfg.SetInt("", "w", 3, -1, false);
    EXPECT_EQ(cfg.FlushCfg(true), 0);
    EXPECT_EQ(file(), "{\"v\": 1,\"w\": 3}");
    write("{\"v\": 5}");
    EXPECT_EQ(cfg.ReloadCfg(true), 0);
    EXPECT_EQ(cfg.GetInt("", "v", -1, false), 5);
}

TEST_F(CfgJsonTest, FailedWriteReportsAndKeepsTheChangeMarked) {
    kivtest::FrameworkLogCapture log;
    std::string folder = dir_.file("later");
    std::string target = folder + "/cfg.json";
    CCfgJson cfg(CfgType_Json, target.c_str(), false, false);
    cfg.SetInt("", "v", 1, -1, false);
    // The folder does not exist, so the file cannot be opened. The change mark has to survive this
    // failure, because it makes the second flush, after mkdir, write the value.
    EXPECT_EQ(cfg.FlushCfg(true), -1702);
    EXPECT_TRUE(cfg.IsChanged());
    EXPECT_TRUE(log.contains("配置文件(" + target + ")打开失败"));
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    EXPECT_EQ(cfg.FlushCfg(true), 0);
    EXPECT_EQ(kivtest::readFile(target), "{\"v\": 1}");
}

TEST_F(CfgJsonTest, SetCfgTextThatDoesNotParseKeepsTheValues) {
    write("{\"v\": 1}");
    CCfgJson cfg(CfgType_Json, path().c_str(), false, false);
    // The object holds the parsed document and the values apart. A text that fails to parse leaves
    // the document as null, which GetCfgData writes as 4 characters, while the getters still
    // answer from the old values.
    EXPECT_EQ(cfg.SetCfgText("[oops"), 21);
    EXPECT_EQ(cfg.GetInt("", "v", -1, false), 1);
    char sz[64] = {};
    EXPECT_EQ(cfg.GetCfgData(sz, sizeof sz), 4);
    EXPECT_STREQ(sz, "null");
}

TEST_F(CfgJsonTest, GetCfgDataWritesTheDocumentCompactly) {
    write("{ \"a\" : [1, 2],\r\n \"b\" : \"x\" }");
    CCfgJson cfg(CfgType_Json, path().c_str(), false, false);
    std::string expected = "{\"a\": [1,2],\"b\": \"x\"}";
    char sz[64] = {};
    // A null buffer asks for the size needed, which may be larger than the final length. The real
    // call returns the exact length, here 21, and a buffer too small for the text, such as 5
    // bytes, gives 0.
    EXPECT_GE(cfg.GetCfgData(nullptr, 0), static_cast<int>(expected.size()));
    EXPECT_EQ(cfg.GetCfgData(sz, sizeof sz), static_cast<int>(expected.size()));
    EXPECT_EQ(std::string(sz), expected);
    EXPECT_EQ(cfg.GetCfgData(sz, 5), 0);
    EXPECT_EQ(cfg.CopyCfgData(sz, sizeof sz), static_cast<int>(expected.size()));
}

TEST_F(CfgJsonTest, FreeCfgDataEmptiesTheDocumentButNotTheValues) {
    write("{\"a\": 1}");
    CCfgJson cfg(CfgType_Json, path().c_str(), false, false);
    // Only the document behind GetCfgData is emptied. GetCfgText is made from the values, so it
    // still gives the full text.
    cfg.FreeCfgData();
    char sz[64] = {};
    cfg.GetCfgData(sz, sizeof sz);
    EXPECT_STREQ(sz, "null");
    EXPECT_EQ(cfg.GetInt("", "a", -1, false), 1);
    EXPECT_EQ(cfg.GetCfgText(), "{\"a\": 1}");
}

TEST_F(CfgJsonTest, FileWithByteOrderMarkIsRead) {
    write("\xEF\xBB\xBF{\"name\": \"\xE4\xB8\xAD\"}");
    CCfgJson cfg(CfgType_Json, path().c_str(), false, false);
    // The byte order mark is skipped, and the UTF-8 text of the file comes out of the getter in
    // GBK: three bytes in, two bytes out.
    EXPECT_EQ(Str(cfg, "", "name"), "\xD6\xD0");
}

TEST_F(CfgJsonTest, PathAndNameOfTheFile) {
    // Nothing needs to exist at this path. The path is kept exactly as given, and the name is the
    // part after the last separator without its extension.
    CCfgJson cfg(CfgType_Json, "/x/y\\z/userset.json", false, false);
    EXPECT_STREQ(cfg.GetCfgPath(), "/x/y\\z/userset.json");
    EXPECT_STREQ(cfg.GetCfgName(), "userset");
    EXPECT_EQ(cfg.GetCfgType(), CfgType_Json);
    EXPECT_EQ(cfg.SetOpt("any"), 0);
    EXPECT_EQ(cfg.GetOpt("any"), 0);
}

}  // namespace
