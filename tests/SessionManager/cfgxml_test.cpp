/*
 * Checks CCfgXML, where a section path names nested elements below the root, a key names an
 * attribute and a row picks one of several elements with the same name. The tests load a small
 * document, change it through the setters and compare the whole file, including the declaration,
 * tabs and CRLF line ends. Memory and file stay apart until a call asks for a flush: destruction
 * writes nothing, and a document without a root accepts no values.
 */
#include "SessionManager/appcore/CfgXML.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/files.h"
#include "support/temp_dir.h"
#include "test_util.h"

using kiv::mobile::CfgType_XML;

namespace {

// Written files start with this declaration even when the text that was loaded had none, so the
// expected texts are built on it.
const std::string kDecl = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n";

class CfgXmlTest : public ::testing::Test {
protected:
    std::string path() const { return dir_.file("taapi.xml"); }
    std::string file() const { return kivtest::readFile(path()); }
    void write(const std::string& text) { kivtest::writeFile(path(), text); }
    static std::string Str(CCfgXML& cfg, const char* s, const char* k, int row = -1) {
        char sz[256] = "untouched";
        return cfg.GetString(s, k, sz, sizeof sz, row, false);
    }
    kivtest::TempDir dir_;
};

TEST_F(CfgXmlTest, SetStringCreatesTheMissingSectionElements) {
    write("<Cfg/>");
    CCfgXML cfg(CfgType_XML, path().c_str(), false, false);
    // The root's name is not part of the section path: Sys is looked for directly under Cfg,
    // whatever the root is called.
    cfg.SetString("Sys/Net", "Host", "h1", -1, true);
    EXPECT_EQ(file(), kDecl + "<Cfg>\r\n\t<Sys>\r\n\t\t<Net Host=\"h1\"/>\r\n\t</Sys>\r\n</Cfg>\r\n");
    // Names of elements and attributes are compared without regard to case.
    EXPECT_EQ(Str(cfg, "sys/NET", "host"), "h1");
}

TEST_F(CfgXmlTest, AddSectionAppendsAfterTheSameNamedElements) {
    write("<Cfg><List><Item a=\"1\"/><Other/><Item a=\"2\"/></List></Cfg>");
    CCfgXML cfg(CfgType_XML, path().c_str(), false, false);
    // The result is the new element's index among the elements of the same name: two Items exist,
    // so it is 2, and Other is not counted. The empty key in the next call adds nothing, but its
    // flush writes the Item added here.
    EXPECT_EQ(cfg.AddSection("List", "Item", false), 2);
    EXPECT_EQ(cfg.AddSection("List", "", true), 0);
    EXPECT_EQ(file(), kDecl +
                          "<Cfg>\r\n\t<List>\r\n\t\t<Item a=\"1\"/>\r\n\t\t<Other/>\r\n"
                          "\t\t<Item a=\"2\"/>\r\n\t\t<Item/>\r\n\t</List>\r\n</Cfg>\r\n");
}

TEST_F(CfgXmlTest, RowIndexCreatesRepeatedElementsUpToIt) {
    write("<Cfg><List/></Cfg>");
    CCfgXML cfg(CfgType_XML, path().c_str(), false, false);
    // Rows count from 0, so writing row 3 needs four Item elements. The three before it are
    // created empty, which is why reading v from row 0 gives the default.
    cfg.SetInt("List/Item", "v", 7, 3, true);
    EXPECT_EQ(file(), kDecl +
                          "<Cfg>\r\n\t<List>\r\n\t\t<Item/>\r\n\t\t<Item/>\r\n\t\t<Item/>\r\n"
                          "\t\t<Item v=\"7\"/>\r\n\t</List>\r\n</Cfg>\r\n");
    EXPECT_EQ(cfg.GetInt("List/Item", "v", 3, false), 7);
    EXPECT_EQ(cfg.GetIntDef("List/Item", "v", -1, 0, false), -1);
    EXPECT_EQ(cfg.GetItemCount("List", "Item", false), 4);
}

TEST_F(CfgXmlTest, ItemCountWithAnEmptyKeyCountsEveryChildElement) {
    write("<Cfg><S><A/><B/><A/><!--c--></S></Cfg>");
    CCfgXML cfg(CfgType_XML, path().c_str(), false, false);
    // Child elements count whatever their name, so A, B and A give 3 and the comment node is left
    // out. With a key only the matching names count, without regard to case.
    EXPECT_EQ(cfg.GetItemCount("S", "", false), 3);
    EXPECT_EQ(cfg.GetItemCount("S", "a", false), 2);
    EXPECT_EQ(cfg.GetItemCount("Missing", "", false), 0);
}

TEST_F(CfgXmlTest, MissingAttributeIsEmptyOrTheDefault) {
    write("<Cfg><S a=\"x\" n=\"null\"/></Cfg>");
    CCfgXML cfg(CfgType_XML, path().c_str(), false, false);
    char sz[32];
    EXPECT_EQ(Str(cfg, "S", "b"), "");
    EXPECT_STREQ(cfg.GetStringDef("S", "b", "dflt", sz, sizeof sz, -1, false), "dflt");
    EXPECT_STREQ(cfg.GetStringDef("S", "a", "dflt", sz, sizeof sz, -1, false), "x");
    // The attribute text "null" is read as empty, the same as an attribute that is not there.
    EXPECT_EQ(Str(cfg, "S", "n"), "");
    EXPECT_EQ(cfg.GetInt("S", "b", -1, false), 0);
    EXPECT_EQ(cfg.GetIntDef("S", "b", 4, -1, false), 4);
    EXPECT_FLOAT_EQ(cfg.GetFloatDef("S", "b", 1.25f, -1, false), 1.25f);
}

TEST_F(CfgXmlTest, ReadsCreateElementsThatReachTheFileWithTheNextWrite) {
    write("<Cfg/>");
    CCfgXML cfg(CfgType_XML, path().c_str(), false, false);
    // A plain read creates the element it looks for. It does not write by itself, so Read reaches
    // the file only with the flush of the later SetString.
    EXPECT_EQ(Str(cfg, "Read", "k"), "");
    // A row read of the four default-taking reads does not create the parent.
    char sz[16];
    cfg.GetStringDef("NoParent/Row", "k", "d", sz, sizeof sz, 1, false);
    cfg.SetString("W", "k", "v", -1, true);
    EXPECT_EQ(file(), kDecl + "<Cfg>\r\n\t<Read/>\r\n\t<W k=\"v\"/>\r\n</Cfg>\r\n");
}

TEST_F(CfgXmlTest, SectionPathIsCutAt45Characters) {
    write("<Cfg/>");
    CCfgXML cfg(CfgType_XML, path().c_str(), false, false);
    // The name has 48 characters and loses its last three. The 45 letters that remain are the
    // element's real name, so reading by that shorter name finds the value.
    std::string longName = std::string(45, 'a') + "bcd";
    cfg.SetString(longName.c_str(), "k", "v", -1, false);
    EXPECT_EQ(Str(cfg, std::string(45, 'a').c_str(), "k"), "v");
}

TEST_F(CfgXmlTest, DeleteItemEmptiesTheElementAndKeepsIt) {
    write("<Cfg><S><I a=\"1\"><X/></I><I b=\"2\"/></S></Cfg>");
    CCfgXML cfg(CfgType_XML, path().c_str(), false, false);
    // Row 1 is the second I, and row -1 then addresses the first. Both lose their attributes and
    // children but stay in place, so the rows of later elements do not shift. The call on Missing
    // creates no element, and its flush writes the two deletions.
    cfg.DeleteItem("S", "I", 1, false);
    cfg.DeleteItem("S", "I", -1, false);
    cfg.DeleteItem("Missing", "I", -1, true);
    EXPECT_EQ(file(), kDecl + "<Cfg>\r\n\t<S>\r\n\t\t<I/>\r\n\t\t<I/>\r\n\t</S>\r\n</Cfg>\r\n");
}

TEST_F(CfgXmlTest, CfgDataIsUtf8WhileTextAndFileStayInGbk) {
    write("<Cfg/>");
    CCfgXML cfg(CfgType_XML, path().c_str(), false, false);
    cfg.SetString("S", "name", "\xD6\xD0", -1, true);  // GBK of U+4E2D
    char sz[256] = {};
    // Only GetCfgData converts to UTF-8, and it changes the declaration to match. GetCfgText gives
    // the same bytes as the file, with the character in GBK.
    int n = cfg.GetCfgData(sz, sizeof sz);
    std::string data(sz, n);
    EXPECT_EQ(data,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Cfg>\r\n\t<S name=\"\xE4\xB8\xAD\"/>\r\n</Cfg>\r\n");
    std::string text = cfg.GetCfgText().Str();
    EXPECT_EQ(text, kDecl + "<Cfg>\r\n\t<S name=\"\xD6\xD0\"/>\r\n</Cfg>\r\n");
    EXPECT_EQ(file(), text);
}

TEST_F(CfgXmlTest, MissingFileHasNoRootUntilATextLoads) {
    kivtest::FrameworkLogCapture log;
    CCfgXML cfg(CfgType_XML, path().c_str(), false, false);
    EXPECT_TRUE(log.contains("加载XML(" + path() + ")失败"));
    // There is no root to hang the section on, so the value is dropped, and even the flush
    // argument creates no file. A text that loads supplies the root, and the same call then works.
    cfg.SetString("S", "k", "v", -1, true);
    EXPECT_EQ(Str(cfg, "S", "k"), "");
    EXPECT_FALSE(std::filesystem::exists(path()));
    EXPECT_EQ(cfg.SetCfgText("<Root/>"), 0);
    cfg.SetString("S", "k", "v", -1, true);
    EXPECT_EQ(file(), kDecl + "<Root>\r\n\t<S k=\"v\"/>\r\n</Root>\r\n");
}

TEST_F(CfgXmlTest, TextThatDoesNotParseLeavesTheFile) {
    kivtest::FrameworkLogCapture log;
    write("<Cfg a=\"1\"/>");
    CCfgXML cfg(CfgType_XML, path().c_str(), false, false);
    // Unlike the JSON class, a text that fails to parse costs the values in memory. The flush then
    // returns 21 instead of writing the empty document over the file, and a reload brings the
    // values back.
    EXPECT_EQ(cfg.SetCfgText("<broken"), 21);
    EXPECT_TRUE(log.contains("配置文件(" + path() + ")加载失败"));
    EXPECT_EQ(Str(cfg, "", "a"), "");
    EXPECT_EQ(cfg.FlushCfg(true), 21);
    EXPECT_EQ(file(), "<Cfg a=\"1\"/>");
    EXPECT_EQ(cfg.ReloadCfg(true), 0);
    EXPECT_EQ(Str(cfg, "", "a"), "1");
}

// A fresh XML document has no root until a text gives one, so a damaged
// XML file is not set aside: it stays, unwritten.
TEST_F(CfgXmlTest, ADamagedFileStaysWhereItIs) {
    write("<Cfg a=\"1\"");
    {
        CCfgXML cfg(CfgType_XML, path().c_str(), false, false);
        cfg.SetString("S", "k", "v", -1, true);
        // The document has no root, so the flush returns 21 and the file keeps its bytes.
        EXPECT_EQ(cfg.FlushCfg(true), 21);
    }
    EXPECT_EQ(file(), "<Cfg a=\"1\"");
    EXPECT_FALSE(std::filesystem::exists(path() + ".damaged"));
}

TEST_F(CfgXmlTest, NothingIsWrittenAtDestructionOrWithoutAFlush) {
    write("<Cfg/>");
    {
        CCfgXML cfg(CfgType_XML, path().c_str(), false, false);
        cfg.SetString("S", "k", "v", -1, false);
        // The change is marked, but unlike CCfgJson this class does not write it on destruction:
        // without a flush the value is lost.
        EXPECT_TRUE(cfg.IsChanged());
    }
    EXPECT_EQ(file(), "<Cfg/>");
}

TEST_F(CfgXmlTest, FreeCfgDataEmptiesTheRootElement) {
    write("<Cfg><A x=\"1\"/></Cfg>");
    CCfgXML cfg(CfgType_XML, path().c_str(), false, false);
    // The root element stays and loses its content. The read of A/x then creates A again, because
    // plain reads create what they look for, and that makes the count 1.
    cfg.FreeCfgData();
    EXPECT_EQ(Str(cfg, "A", "x"), "");
    EXPECT_EQ(cfg.GetItemCount("", "", false), 1) << "the read above created A again";
}

TEST_F(CfgXmlTest, AddRowDoesNothing) {
    write("<Cfg/>");
    CCfgXML cfg(CfgType_XML, path().c_str(), false, false);
    EXPECT_EQ(cfg.AddRow("S", "k", true), 0);
    EXPECT_FALSE(cfg.IsChanged());
}

}  // namespace
