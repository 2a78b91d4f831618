/*
 * Checks the ways CXMLPro takes in content from elsewhere: INI text, nodes of another or the same
 * document, XML buffers and files, Include elements, and text made of braces and brackets. Most
 * cases import below the root element and compare the result with the text that Doc or Node
 * renders. The include cases share a fixture that lays out a temporary folder tree and resets the
 * home folder, which bounds where included files may lie. Failures are checked for their effect on
 * the document as well as for the message written to the caller's buffer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "litexml/xml.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "xmltest.h"

namespace {

using xmltest::Doc;
using xmltest::Load;
using xmltest::Node;

// Passes the length and code page 936 for the cases below and turns the numeric result into a
// bool.
bool ImportIni(CXML& xml, HXMLNODE hParent, const std::string& text) {
    return xml.ImportIniText(hParent, text.data(), static_cast<int>(text.size()), 936) != 0;
}

TEST(XmlImportIni, SectionsAndKeys) {
    CXMLPro xml(nullptr);
    HXMLNODE hRoot = xml.GetRootElement();
    // The first key comes before any section and is dropped. Blanks around keys, section names and
    // the start of a value are cut, but the blank after 80 stays in the value. Text behind the
    // closing bracket of a section is ignored.
    const std::string text =
        "early=ignored\r\n[Net]\r\nHost = a.b\r\n  Port=80 \n\n[ Other ]tail\nk=\"quoted\" v\n";
    ASSERT_TRUE(ImportIni(xml, hRoot, text));
    // Sections become elements with content, and keys become empty elements with the value in Val.
    // The double quotes of the input appear as single quotes in this text.
    EXPECT_EQ(Node(xml, hRoot),
              "ROOT:2[Net:2[Host:1{Val=a.b} Port:1{Val=80 }] Other:2[k:1{Val='quoted' v}]]");
    ASSERT_TRUE(ImportIni(xml, hRoot, text)) << "importing again changes nothing";
    EXPECT_EQ(Node(xml, hRoot),
              "ROOT:2[Net:2[Host:1{Val=a.b} Port:1{Val=80 }] Other:2[k:1{Val='quoted' v}]]");
}

TEST(XmlImportIni, MalformedLinesAreSkipped) {
    CXMLPro xml(nullptr);
    HXMLNODE hRoot = xml.GetRootElement();
    // Lines starting with a semicolon, a hash or a backslash are skipped, as are lines without an
    // equals sign or without a key. "[B" and "[]" do not open a section, so x and y still go to A.
    // "key =" is kept with an empty value, while "key only =" adds no element of that name.
    ASSERT_TRUE(
        ImportIni(xml, hRoot,
                  "[A]\n;c=1\n#d=2\n\\e=3\nnoequals\n[B\nx=1\n[]\ny=2\nkey =\nkey only =\n= 5\n"));
    EXPECT_EQ(Node(xml, hRoot), "ROOT:2[A:2[x:1{Val=1} y:1{Val=2} key:1{Val=}]]");
    // A null parent, a null text and a length of zero all fail, the last even though the text
    // itself is valid.
    EXPECT_FALSE(xml.ImportIniText(nullptr, "a", 1, 936));
    EXPECT_FALSE(xml.ImportIniText(hRoot, nullptr, 1, 936));
    EXPECT_FALSE(xml.ImportIniText(hRoot, "[A]", 0, 936));
}

TEST(XmlImportIni, FromAFile) {
    kivtest::TempDir dir;
    std::string path = dir.file("a.ini");
    // The last line has no line end and must still be read.
    kivtest::writeFile(path, "[S]\nk=v");
    CXMLPro xml(nullptr);
    ASSERT_TRUE(xml.ImportIniFile(xml.GetRootElement(), path.c_str(), 936));
    EXPECT_EQ(Doc(xml), "ROOT:2[S:2[k:1{Val=v}]]");
    EXPECT_FALSE(xml.ImportIniFile(xml.GetRootElement(), dir.file("none.ini").c_str(), 936));
}

TEST(XmlImportNode, CopyRootAddsOrReusesOneChild) {
    CXMLPro source(nullptr);
    ASSERT_TRUE(Load(source, "<Src a='1'><c x='2'>t</c><!--k--></Src>"));
    CXMLPro xml(nullptr);
    HXMLNODE hRoot = xml.GetRootElement();
    xml.SetAttribute(hRoot, "own", "y");
    // A null target means the root element, so both calls aim at the same place. The first adds
    // Src as a child and the second finds it again, which leaves one Src and not two. The root
    // keeps its own attribute, since the source's attributes go to the child.
    ASSERT_TRUE(xml.ImportNode(nullptr, &source, nullptr, TRUE, FALSE));
    ASSERT_TRUE(xml.ImportNode(hRoot, &source, nullptr, TRUE, FALSE));
    EXPECT_EQ(Node(xml, hRoot), "ROOT:2{own=y}[Src:2{a=1}[c:2{x=2}[t:3] k:5]]");
}

TEST(XmlImportNode, OverwritingReplacesContentAndOptionallyTheName) {
    CXMLPro source(nullptr);
    ASSERT_TRUE(Load(source, "<Src a='1'><c x='2'>t</c><d/></Src>"));
    CXMLPro xml(nullptr);
    HXMLNODE hRoot = xml.GetRootElement();
    HXMLNODE hTarget = xml.AddNode(hRoot, "Target", 2, 2);
    xml.SetAttribute(hTarget, "old", "1");
    xml.AddNode(hTarget, "former", 1, 2);
    // With both flags FALSE the target is overwritten: its old attribute and child go and those of
    // the source take their place, but the name Target stays. The call after it passes TRUE last
    // and so takes over the name of the source node as well.
    ASSERT_TRUE(xml.ImportNode(hTarget, &source, nullptr, FALSE, FALSE));
    EXPECT_EQ(Node(xml, hTarget), "Target:2{a=1}[c:2{x=2}[t:3] d:1]");
    ASSERT_TRUE(xml.ImportNode(hTarget, &source, "//c", FALSE, TRUE));
    EXPECT_EQ(Node(xml, hTarget), "c:2{x=2}[t:3]");
}

TEST(XmlImportNode, MissingSourceNodeNamesThePath) {
    CXMLPro source(nullptr);
    CXMLPro xml(nullptr);
    char szError[64] = "";
    // The message quotes the path as it was given. Without a path it says "root", which can happen
    // when the source has had all its nodes deleted.
    EXPECT_FALSE(
        xml.ImportNode(nullptr, &source, szError, sizeof szError, "//No/Such", FALSE, FALSE));
    EXPECT_STREQ(szError, "xmlnode <//No/Such> not exist");
    source.DeleteNode(XML_ALL_NODES);
    EXPECT_FALSE(xml.ImportNode(nullptr, &source, szError, sizeof szError, nullptr, FALSE, FALSE));
    EXPECT_STREQ(szError, "xmlnode <root> not exist");
}

TEST(XmlImportNode, ImportingFromTheSameDocument) {
    CXMLPro xml(nullptr);
    ASSERT_TRUE(Load(xml, "<r><a k='1'><b/></a><t/></r>"));
    HXMLNODE hA = xml.FindNodeByPath("//a");
    // Source and target are the same node here. The copy has to show the source as it was before
    // the add: "a" gains one inner "a" with its b, and the copy does not contain itself again.
    ASSERT_TRUE(xml.ImportNode(hA, &xml, "//a", TRUE, FALSE))
        << "the target lies inside the source";
    EXPECT_EQ(Node(xml, hA), "a:2{k=1}[b:1 a:2{k=1}[b:1]]");
    // The source lies inside the root that is being overwritten, so its content must be taken
    // before the old children go. The name r and the handle of the root stay, and t is gone.
    ASSERT_TRUE(xml.ImportNode(xml.GetRootElement(), &xml, "//a", FALSE, FALSE));
    EXPECT_EQ(Doc(xml), "r:2{k=1}[b:1 a:2{k=1}[b:1]]");
}

TEST(XmlImportNode, DeepSourcesAreCopiedWithoutRecursion) {
    CXMLPro source(nullptr);
    HXMLNODE hNode = source.GetRootElement();
    // A chain 30000 deep, where one call per level could use up the stack. The attribute on the
    // last node shows that the copy reached the end.
    for (int i = 0; i < 30000; ++i) hNode = source.AddNode(hNode, "d", 2, XML_ADD_ALWAYS);
    source.SetAttribute(hNode, "leaf", "1");
    CXMLPro xml(nullptr);
    ASSERT_TRUE(xml.ImportNode(nullptr, &source, nullptr, FALSE, FALSE));
    int nDepth = 0;
    HXMLNODE hLast = nullptr;
    // Walks down by first child in a loop, to avoid recursion here too. The source's root is
    // merged into ROOT, so just the 30000 added nodes are counted.
    for (HXMLNODE p = xml.GetFirstChild(xml.GetRootElement()); p; p = xml.GetFirstChild(p)) {
        ++nDepth;
        hLast = p;
    }
    EXPECT_EQ(nDepth, 30000);
    EXPECT_STREQ(xml.GetAttribute(hLast, "leaf"), "1");
}

TEST(XmlImportText, BuffersAndFiles) {
    CXMLPro xml(nullptr);
    HXMLNODE hRoot = xml.GetRootElement();
    const std::string text = "<Doc v='1'><Item/></Doc>";
    // With FALSE the content of Doc goes into ROOT and the name stays. ImportFromText has one more
    // flag, and TRUE there renames the root to Doc.
    ASSERT_TRUE(xml.ImportFromBuffer(hRoot, text.data(), static_cast<int>(text.size()), 936,
                                     nullptr, FALSE));
    EXPECT_EQ(Doc(xml), "ROOT:2{v=1}[Item:1]");
    ASSERT_TRUE(xml.ImportFromText(hRoot, text.data(), static_cast<int>(text.size()), 936, nullptr,
                                   FALSE, TRUE));
    EXPECT_EQ(Doc(xml), "Doc:2{v=1}[Item:1]");
    // An element that is not closed makes the import fail.
    EXPECT_FALSE(xml.ImportFromText(hRoot, "<bad>", 5, 936, nullptr, FALSE, FALSE));

    kivtest::TempDir dir;
    std::string path = dir.file("in.xml");
    kivtest::writeFile(path, "<F><G h='1'/></F>");
    CXMLPro other(nullptr);
    char szError[300] = "";
    // The path picks G out of the file, and TRUE adds it as a child of the root element, which the
    // null target stands for.
    ASSERT_TRUE(other.ImportFromFile(nullptr, path.c_str(), szError, sizeof szError, nullptr, 936,
                                     "//G", TRUE));
    EXPECT_EQ(Doc(other), "ROOT:2[G:2{h=1}]");
    std::string missing = dir.file("missing.xml");
    // A file that cannot be loaded is named in full in the message.
    EXPECT_FALSE(other.ImportFromFile(nullptr, missing.c_str(), szError, sizeof szError, nullptr,
                                      936, nullptr, FALSE));
    EXPECT_EQ(std::string(szError), missing + " load failed");
}

// Gives the include cases their own folder tree: a home folder with cfg, cfg/parts and other, and
// a folder beside it called outside.
class XmlIncludes : public ::testing::Test {
protected:
    void SetUp() override {
        // The home folder is set on the class and not on a document, so it would carry over from
        // one case to the next. It is reset here and again in TearDown.
        ASSERT_TRUE(CXML::SetHomeFolder(nullptr));
        std::filesystem::create_directories(m_dir.path() + "/home/cfg/parts");
        std::filesystem::create_directories(m_dir.path() + "/home/other");
        std::filesystem::create_directories(m_dir.path() + "/outside");
    }
    void TearDown() override { CXML::SetHomeFolder(nullptr); }
    // Paths given to Home start in the home folder, while those given to Write start one level
    // above it, so that files can also be placed outside.
    std::string Home(const std::string& name) const { return m_dir.path() + "/home/" + name; }
    void Write(const std::string& name, const std::string& text) const {
        kivtest::writeFile(m_dir.path() + "/" + name, text);
    }

    kivtest::TempDir m_dir;
};

TEST_F(XmlIncludes, IncludeElementsAreReplacedByTheFilesTheyName) {
    // An Include gives way to the children of the file's root, or of the node that Root names, so
    // P, Q and their attributes do not show up. Names are matched without regard to case. The
    // nested Include in p.xml says parts/q.xml, which is found from the folder of the main file
    // and not from that of p.xml. The third Include has separate start and end tags, counts as an
    // element with content (type 2), and stays as it is.
    Write("home/cfg/main.xml",
          "<Main><A/><Include File='parts/p.xml'/><include file='parts/q.xml' Root='//Deep'/>"
          "<Include File='parts/p.xml'></Include><Z/></Main>");
    Write("home/cfg/parts/p.xml", "<P x='1'><P1/><Include File='parts/q.xml'/><P2/></P>");
    Write("home/cfg/parts/q.xml", "<Q><Deep d='2'><D1/></Deep><Q1/></Q>");
    CXMLPro xml(nullptr);
    char szError[300] = "";
    ASSERT_TRUE(
        xml.LoadWithIncludes(Home("cfg/main.xml").c_str(), szError, sizeof szError, nullptr, 936))
        << szError;
    EXPECT_EQ(Doc(xml),
              "Main:2[A:1 P1:1 Deep:2{d=2}[D1:1] Q1:1 P2:1 D1:1 Include:2{File=parts/p.xml} Z:1]");
}

TEST_F(XmlIncludes, IncludesStayInsideTheHomeFolder) {
    // The path climbs out of cfg and out of the home folder, so the load must fail although the
    // file exists.
    Write("home/cfg/main.xml", "<Main><Include File='../../outside/x.xml'/></Main>");
    Write("outside/x.xml", "<X secret='1'/>");
    CXMLPro xml(nullptr);
    char szError[400] = "";
    EXPECT_FALSE(
        xml.LoadWithIncludes(Home("cfg/main.xml").c_str(), szError, sizeof szError, nullptr, 936));
    EXPECT_NE(std::string(szError).find("outside/x.xml load failed"), std::string::npos) << szError;
    EXPECT_EQ(Doc(xml), "Main:2") << "nothing of the file stays";

    // Within the home folder the application set, a sibling folder is fine
    // and anything above it is not.
    Write("home/cfg/main2.xml", "<Main><Include File='../other/y.xml'/></Main>");
    Write("home/other/y.xml", "<Y><Ok/></Y>");
    EXPECT_FALSE(xml.LoadWithIncludes(Home("cfg/main2.xml").c_str(), nullptr, 936))
        << "bounded by the including file's folder while no home folder is set";
    // With a home folder set, the limit moves up from cfg to home, and ../other/y.xml resolves to
    // a file below it.
    ASSERT_TRUE(CXML::SetHomeFolder((m_dir.path() + "/home/").c_str()));
    EXPECT_TRUE(xml.LoadWithIncludes(Home("cfg/main2.xml").c_str(), nullptr, 936));
    EXPECT_EQ(Doc(xml), "Main:2[Ok:1]");
    EXPECT_FALSE(xml.LoadWithIncludes(Home("cfg/main.xml").c_str(), nullptr, 936));
    // "home2" begins with the same letters as "home", so the bound must end at a folder separator
    // and not at the text of the name.
    Write("home/cfg/main3.xml", "<Main><Include File='../../home2/z.xml'/></Main>");
    std::filesystem::create_directories(m_dir.path() + "/home2");
    Write("home2/z.xml", "<Z/>");
    EXPECT_FALSE(xml.LoadWithIncludes(Home("cfg/main3.xml").c_str(), nullptr, 936))
        << "a folder whose name starts like the home folder's is outside it";
    // A folder name of 300 characters is refused and does not get cut to fit.
    EXPECT_FALSE(CXML::SetHomeFolder(std::string(300, 'h').c_str()));
}

// All or nothing: an include that fails leaves the node as it was, the
// includes before it undone; a load with a failing include keeps nothing.
TEST_F(XmlIncludes, AFailedIncludeChangesNothing) {
    // p.xml loads and has already replaced its Include by the time bad.xml fails, so there is a
    // finished step to undo.
    Write("home/cfg/parts/p.xml", "<P x='1'><P1/></P>");
    Write("home/cfg/parts/bad.xml", "<Bad><unclosed></Bad>");
    const std::string text =
        "<Main a='1'><A/><Include File='parts/p.xml'/><B t='2'>text</B><Include File='parts/bad.xml'/>"
        "<!--c--></Main>";
    CXMLPro xml(nullptr);
    ASSERT_TRUE(Load(xml, text));
    const std::string saved = xmltest::Save(xml, 936, 936);  // adds the declaration
    // Has to be taken after Save, which changes the document by adding the declaration.
    const std::string before = Doc(xml);
    char szError[300] = "";
    EXPECT_FALSE(xml.ProcessIncludes(xml.GetRootElement(), Home("cfg/").c_str(), szError,
                                     sizeof szError, nullptr, 936));
    EXPECT_EQ(std::string(szError), Home("cfg/parts/bad.xml") + " load failed");
    EXPECT_EQ(Doc(xml), before);
    EXPECT_EQ(xmltest::Save(xml, 936, 936), saved);
    // A node below the root, itself an Include whose file fails inside.
    Write("home/cfg/parts/outer.xml", "<O><Include File='parts/bad.xml'/><O1/></O>");
    ASSERT_TRUE(Load(xml, "<Main><Include File='parts/outer.xml'/><Y/></Main>"));
    const std::string before2 = Doc(xml);
    // The starting node is itself an Include here. Its file loads, but the Include inside that
    // file fails, so the outer replacement has to be undone as well. The handle is compared
    // because an equal tree could also be made of new nodes.
    HXMLNODE hInclude = xml.GetFirstChild(xml.GetRootElement());
    EXPECT_FALSE(xml.ProcessIncludes(hInclude, Home("cfg/").c_str(), nullptr, 936));
    EXPECT_EQ(Doc(xml), before2);
    EXPECT_EQ(xml.GetFirstChild(xml.GetRootElement()), hInclude) << "the node itself stays";

    Write("home/cfg/load.xml", text);
    // A failed load leaves a bare root element: its attribute a and all its children are gone.
    EXPECT_FALSE(xml.LoadWithIncludes(Home("cfg/load.xml").c_str(), nullptr, 936));
    EXPECT_EQ(Doc(xml), "Main:2");
}

TEST_F(XmlIncludes, MissingFiles) {
    // A missing file counts as an error just where MustExist is yes. Without the attribute, or
    // with no, the load succeeds and the Include element stays in the document with its
    // attributes.
    Write("home/cfg/main.xml",
          "<Main><Include File='none1.xml'/><Include File='none2.xml' MustExist='no'/></Main>");
    CXMLPro xml(nullptr);
    ASSERT_TRUE(xml.LoadWithIncludes(Home("cfg/main.xml").c_str(), nullptr, 936));
    EXPECT_EQ(Doc(xml), "Main:2[Include:1{File=none1.xml} Include:1{File=none2.xml,MustExist=no}]");
    // The value is matched without regard to case.
    Write("home/cfg/must.xml", "<Main><Include File='none.xml' MustExist='Yes'/></Main>");
    char szError[400] = "";
    EXPECT_FALSE(
        xml.LoadWithIncludes(Home("cfg/must.xml").c_str(), szError, sizeof szError, nullptr, 936));
    EXPECT_EQ(std::string(szError), Home("cfg/none.xml") + " load failed");
    Write("home/cfg/nofile.xml", "<Main><Include Name='x'/></Main>");
    // The buffer still holds the message of the load before, so it is emptied to show that this
    // failure writes nothing.
    szError[0] = '\0';
    EXPECT_FALSE(xml.LoadWithIncludes(Home("cfg/nofile.xml").c_str(), szError, sizeof szError,
                                      nullptr, 936));
    EXPECT_STREQ(szError, "") << "no File attribute: false without a text";
    EXPECT_FALSE(xml.LoadWithIncludes(Home("cfg/absent.xml").c_str(), szError, sizeof szError,
                                      nullptr, 936));
    EXPECT_EQ(std::string(szError), Home("cfg/absent.xml") + " load failed");
}

TEST_F(XmlIncludes, AFileThatIncludesItselfFails) {
    // The chain of includes has no end here, so the load must stop by itself and report failure.
    // The message carries the name as written in File, without the folder in front.
    Write("home/cfg/loop.xml", "<Loop><Include File='loop.xml'/></Loop>");
    CXMLPro xml(nullptr);
    char szError[400] = "";
    EXPECT_FALSE(
        xml.LoadWithIncludes(Home("cfg/loop.xml").c_str(), szError, sizeof szError, nullptr, 936));
    EXPECT_EQ(std::string(szError), "loop.xml load failed");
}

TEST(XmlImportArray, ObjectsAndArrays) {
    CXMLPro xml(nullptr);
    HXMLNODE hRoot = xml.GetRootElement();
    // This child has to be gone afterwards, as the import replaces what the node held.
    xml.AddNode(hRoot, "old", 1, 2);
    const std::string text =
        " {\"name\": \" A \\u4e2d \", code: 600000, empty, \"obj\": {x: 1}, \"list\": [1, \"two\", "
        "{y: 2}], {inner: 3}, name: again}";
    ASSERT_TRUE(xml.ImportArrayText(hRoot, text.data(), static_cast<int>(text.size())));
    EXPECT_EQ(Node(xml, hRoot),
              "ROOT:2[name:2{Val=A \xD6\xD0} code:2{Val=600000} empty:2{Val=} obj:2[x:2{Val=1}] "
              "list:2[ITEM:2{Val=1} ITEM:2{Val=two} ITEM:2[y:2{Val=2}]] NONAME:2[inner:2{Val=3}] "
              "name:2{Val=again}]");
    // An array at the outermost level has no key, so its entries are put under an element called
    // Array.
    const std::string array = "[{a: 1}, {b: 2}]";
    ASSERT_TRUE(xml.ImportArrayText(hRoot, array.data(), static_cast<int>(array.size())));
    EXPECT_EQ(Node(xml, hRoot), "ROOT:2[Array:2[ITEM:2[a:2{Val=1}] ITEM:2[b:2{Val=2}]]]");
    // Text without braces or brackets is accepted but yields nothing, and the old content is gone
    // all the same.
    EXPECT_TRUE(xml.ImportArrayText(hRoot, "plain", 5));
    EXPECT_EQ(Node(xml, hRoot), "ROOT:2");
    EXPECT_FALSE(xml.ImportArrayText(hRoot, "{a: 1", 5)) << "not closed";
    EXPECT_FALSE(xml.ImportArrayText(hRoot, "{a: [1}", 7)) << "wrong close";
    EXPECT_FALSE(xml.ImportArrayText(nullptr, "{}", 2));
    // 100000 open brackets must end in a plain failure and must not use up the stack.
    std::string deep(100000, '[');
    EXPECT_FALSE(xml.ImportArrayText(hRoot, deep.data(), static_cast<int>(deep.size())));
}

// Found by fuzzing: an empty key (or one unescaping to nothing) made an
// element without a name, which the writer cannot write in a form that
// loads again. It is a member without a name, as an unnamed object is.
TEST(XmlImportArray, AnEmptyKeyIsAMemberWithoutAName) {
    // Each row gives the tree right after the import and the tree after saving and loading again.
    // In the second row the escaped zero ends the key before the x, so it counts as empty too.
    // NONAME stays type 2 there because it has a child, while the childless b comes back as type
    // 1.
    const struct {
        const char* text;
        const char* tree;
        const char* saved;  // childless elements load back empty
    } rows[] = {
        {"{\"\": 1, a: 2}", "ROOT:2[NONAME:2{Val=1} a:2{Val=2}]",
         "ROOT:2[NONAME:1{Val=1} a:1{Val=2}]"},
        {"{\"\\u0000x\": {b: 3}}", "ROOT:2[NONAME:2[b:2{Val=3}]]", "ROOT:2[NONAME:2[b:1{Val=3}]]"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        CXML xml("ROOT", 936);
        HXMLNODE hRoot = xml.GetRootElement();
        // The escape is spelled out in the text, so there is no zero byte in it and strlen gives
        // the whole length.
        ASSERT_TRUE(xml.ImportArrayText(hRoot, row.text, static_cast<int>(std::strlen(row.text))));
        EXPECT_EQ(Node(xml, hRoot), row.tree);
        CXML back(nullptr, 936);
        // Loading into a second document shows that what was written can be read again.
        ASSERT_TRUE(Load(back, xmltest::Save(xml, 936, 936)));
        EXPECT_EQ(Node(back, back.GetRootElement()), row.saved);
    }
}

}  // namespace
