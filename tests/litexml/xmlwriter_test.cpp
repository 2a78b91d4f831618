#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "litexml/xml.h"
#include "security/des.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "xmltest.h"

namespace {

using xmltest::Doc;
using xmltest::Load;
using xmltest::Save;

std::string Fixture(const char* pszName) {
    return kivtest::readFile(std::string(KIV_TEST_DATA) + "/" + pszName);
}

TEST(XmlWrite, NewDocumentInGbk) {
    CXML xml("Root", 936);
    EXPECT_EQ(Save(xml, 936, 936), "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<Root/>\r\n");
}

TEST(XmlWrite, DeclarationNamesTheOutputCodePage) {
    struct Row {
        UINT nFile;
        const char* pszEncoding;
    } rows[] = {{936, "GB2312"}, {950, "BIG5"}, {1252, ""}, {0, ""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.nFile);
        CXML xml("R", 936);
        EXPECT_EQ(Save(xml, 936, row.nFile), std::string("<?xml version=\"1.0\" encoding=\"") +
                                                 row.pszEncoding + "\"?>\r\n<R/>\r\n");
    }
    // A declaration that was read keeps its attributes and their order.
    CXML xml(nullptr, 936);
    ASSERT_TRUE(Load(xml, "<?xml standalone=\"yes\" version=\"2.0\"?><!--c--><a/>"));
    EXPECT_EQ(Save(xml, 936, 936),
              "<?xml standalone=\"yes\" version=\"2.0\" encoding=\"GB2312\"?>\r\n<!--c-->\r\n"
              "<a/>\r\n");
    // Behind a comment it is no declaration to the reader (version 1.0), but
    // it keeps its place.
    ASSERT_TRUE(Load(xml, "<!--c--><?xml version=\"2.0\"?><a/>"));
    EXPECT_EQ(Save(xml, 936, 936),
              "<!--c-->\r\n<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<a/>\r\n");
}

// Found by fuzzing: of two encodings in a declaration only the first was
// updated, and the text saved in GBK loaded again as the UTF-8 of the
// second, its Chinese characters mangled.
TEST(XmlWrite, EveryEncodingOfTheDeclarationNamesTheOutputCodePage) {
    const std::vector<char> text = {'<', '?', 'x',    'm',    'l',    ' ', 'e', 'n', 'c', 'o',
                                    'd', 'i', 'n',    'g',    '=',    '"', 'u', 't', '"', ' ',
                                    'E', 'n', 'C',    'o',    'd',    'i', 'n', 'g', '=', '"',
                                    'u', 't', 'f',    '-',    '8',    '"', '?', '>', '<', 'a',
                                    '>', 't', '\xE4', '\xB8', '\xAD', '<', '/', 'a', '>'};
    CXML xml(nullptr, 936);
    ASSERT_TRUE(xml.LoadFromBuffer(text.data(), static_cast<int>(text.size()), 936));
    EXPECT_NE(Doc(xml).find("[t\xD6\xD0:3]"), std::string::npos) << Doc(xml);
    const std::string saved = Save(xml, 936, 936);
    EXPECT_EQ(saved,
              "<?xml encoding=\"GB2312\" EnCoding=\"GB2312\" version=\"1.0\"?>\r\n"
              "<a>t\xD6\xD0</a>\r\n");
    CXML back(nullptr, 936);
    ASSERT_TRUE(Load(back, saved));
    EXPECT_EQ(Doc(back), Doc(xml));
}

TEST(XmlWrite, RootElementNamedXmlIsNotTakenForTheDeclaration) {
    CXML xml("xml", 936);
    EXPECT_EQ(Save(xml, 936, 936), "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<xml/>\r\n");
}

TEST(XmlWrite, TextsAndValuesAreEscaped) {
    CXML xml("R", 936);
    HXMLNODE hA = xml.AddNode(xml.GetRootElement(), "A", 2, 2);
    xml.SetNodeText(hA, "1<2 & \"x\"");
    HXMLNODE hB = xml.AddNode(xml.GetRootElement(), "B", 1, 2);
    xml.SetAttribute(hB, "v", "a\tb\nc'\x01\xB0\xA1");
    EXPECT_EQ(Save(xml, 936, 936),
              "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n"
              "<R>\r\n"
              "\t<A>1&#60;2 &#38; &#34;x&#34;</A>\r\n"
              "\t<B v=\"a&#9;b&#10;c'&#1;\xB0\xA1\"/>\r\n"
              "</R>\r\n");
}

// Found by fuzzing: names holding a byte the reader ends a name at, or
// beginning like a comment or CDATA section, were written as they stand,
// and the saved document no longer loaded (an INI section "[a/b]" imported
// from a login answer, an element "< !--x/>" the lenient reader took).
TEST(XmlWrite, EveryNameReadsBackAsItWas) {
    const char* const names[] = {"a/b",       "a b", "a=b",   "a?b",  "!--x",
                                 "![CDATA[x", "!x",  "a!--b", "\t/x", "x&<y z=\"w\"/"};
    for (const char* pszName : names) {
        SCOPED_TRACE(pszName);
        CXML xml("R", 936);
        HXMLNODE hElement = xml.AddNode(xml.GetRootElement(), pszName, 1, 2);
        xml.SetAttribute(hElement, pszName, "v");
        HXMLNODE hParent = xml.AddNode(xml.GetRootElement(), pszName, 2, 2);
        xml.AddNode(hParent, "c", 1, 2);
        CXML back(nullptr, 936);
        ASSERT_TRUE(Load(back, Save(xml, 936, 936)));
        EXPECT_EQ(xmltest::Node(back, back.GetRootElement()),
                  xmltest::Node(xml, xml.GetRootElement()));
    }
    // What the reader takes leniently saves and loads to the same tree.
    CXML xml(nullptr, 936);
    ASSERT_TRUE(Load(xml, "<R>< !--x a=\"1\"/><&#33;[CDATA[y/></R>"));
    CXML back(nullptr, 936);
    ASSERT_TRUE(Load(back, Save(xml, 936, 936)));
    EXPECT_EQ(Doc(back), Doc(xml));
}

TEST(XmlWrite, MixedContentIsWrittenExpanded) {
    CXML xml("R", 936);
    HXMLNODE hRoot = xml.GetRootElement();
    xml.SetNodeText(hRoot, "text");
    xml.AddNode(hRoot, "E", 1, 2);
    xml.AddNodeEx(hRoot, xml.GetFirstChild(hRoot), "note", 4, XML_NODE_COMMENT);
    HXMLNODE hEmpty = xml.AddNode(hRoot, "Empty", 2, 2);
    xml.SetNodeText(hEmpty, "");
    EXPECT_EQ(Save(xml, 936, 936),
              "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n"
              "<R>\r\n"
              "\ttext\r\n"
              "\t<!--note-->\r\n"
              "\t<E/>\r\n"
              "\t<Empty/>\r\n"
              "</R>\r\n");
}

TEST(XmlWrite, AnEmptyElementGivenChildrenKeepsThem) {
    CXML xml("R", 936);
    HXMLNODE hList = xml.AddNode(xml.GetRootElement(), "List", XML_NODE_EMPTY, 2);
    xml.AddNodeEx(hList, nullptr, "Item", 4, XML_NODE_EMPTY);
    EXPECT_EQ(Save(xml, 936, 936),
              "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<R>\r\n\t<List>\r\n\t\t<Item/>\r\n"
              "\t</List>\r\n</R>\r\n");
}

TEST(XmlWrite, LongTextsAndLinesAreWrittenWhole) {
    std::string text(10000, 'x');
    text[9999] = '&';
    std::string value(5000, 'v');
    std::string name(4100, 'N');
    CXML xml("R", 936);
    HXMLNODE hA = xml.AddNode(xml.GetRootElement(), name.c_str(), 2, 2);
    xml.SetNodeText(hA, text.c_str());
    xml.SetAttribute(hA, "v", value.c_str());
    std::string expectedText = text.substr(0, 9999) + "&#38;";
    EXPECT_EQ(Save(xml, 936, 936), "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<R>\r\n\t<" +
                                       name + " v=\"" + value + "\">" + expectedText + "</" + name +
                                       ">\r\n</R>\r\n");
    CXML back(nullptr, 936);
    ASSERT_TRUE(Load(back, Save(xml, 936, 936)));
    HXMLNODE hBack = back.FindChild(back.GetRootElement(), name.c_str());
    ASSERT_NE(hBack, nullptr);
    EXPECT_EQ(std::string(back.GetNodeText(hBack)), text);
    EXPECT_EQ(std::string(back.GetAttribute(hBack, "v")), value);
}

TEST(XmlWrite, IndentationStopsAt259Tabs) {
    CXML xml("R", 936);
    HXMLNODE hNode = xml.GetRootElement();
    for (int i = 0; i < 262; ++i) hNode = xml.AddNode(hNode, "d", 2, XML_ADD_ALWAYS);
    std::string out = Save(xml, 936, 936);
    EXPECT_NE(out.find("\r\n" + std::string(259, '\t') + "<d/>\r\n"), std::string::npos);
    EXPECT_EQ(out.find(std::string(260, '\t')), std::string::npos);
}

TEST(XmlWrite, Utf8NeedsTwoBytesBeyondTheText) {
    CXML xml("R", 936);
    xml.SetNodeText(xml.GetRootElement(), "\xD6\xD0");
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<R>\xE4\xB8\xAD</R>\r\n";
    int nSize = 0;
    ASSERT_TRUE(xml.SaveToBuffer(nullptr, 0, &nSize, 936, 65001));
    int n = static_cast<int>(Save(xml, 936, 936).size()) - 1;  // "GB2312" is one byte longer
    EXPECT_EQ(nSize, 2 * n + 2);
    int m = static_cast<int>(expected.size());
    std::string buffer(static_cast<std::size_t>(m + 2), '\0');
    int nLength = -1;
    ASSERT_TRUE(xml.SaveToBuffer(buffer.data(), m + 2, &nLength, 936, 65001));
    EXPECT_EQ(nLength, m);
    EXPECT_EQ(buffer.substr(0, static_cast<std::size_t>(m)), expected);
    nLength = -1;
    EXPECT_FALSE(xml.SaveToBuffer(buffer.data(), m + 1, &nLength, 936, 65001));
    EXPECT_EQ(nLength, -1) << "a failure leaves the length alone";
    EXPECT_FALSE(xml.SaveToBuffer(buffer.data(), m + 2, &nLength, 936, 65000)) << "UTF-7";
}

// A buffer too short for the text of a byte code page takes what fits, and
// the length reported is the whole text's, as the size query gives it less
// the terminator.
TEST(XmlWrite, ShortBufferOfAByteCodePageHoldsTheTextsStart) {
    CXML xml("R", 936);
    HXMLNODE hItem = xml.AddNode(xml.GetRootElement(), "Item", 2, 2);
    xml.SetAttribute(hItem, "name", "A & B");
    xml.SetNodeText(hItem, "1<2");
    const std::string whole = Save(xml, 936, 936);
    int nSize = 0;
    ASSERT_TRUE(xml.SaveToBuffer(nullptr, 0, &nSize, 936, 936));
    EXPECT_EQ(nSize, static_cast<int>(whole.size()) + 1);
    for (int nCapacity :
         {1, 10, static_cast<int>(whole.size()) - 1, static_cast<int>(whole.size())}) {
        SCOPED_TRACE(nCapacity);
        std::string buffer(static_cast<std::size_t>(nCapacity), '\x7F');
        int nLength = -1;
        ASSERT_TRUE(xml.SaveToBuffer(buffer.data(), nCapacity, &nLength, 936, 936));
        EXPECT_EQ(nLength, static_cast<int>(whole.size()));
        EXPECT_EQ(buffer, whole.substr(0, static_cast<std::size_t>(nCapacity)));
    }
}

TEST(XmlWrite, Utf16BigEndianStartsWithItsMark) {
    CXML xml("R", 936);
    std::string out = Save(xml, 936, 1201);
    const std::string text = "<?xml version=\"1.0\" encoding=\"unicode\"?>\r\n<R/>\r\n";
    std::string expected = "\xFE\xFF";
    for (char ch : text) {
        expected += '\0';
        expected += ch;
    }
    EXPECT_EQ(out, expected);
    EXPECT_EQ(out.size(), 2 * text.size() + 2);
    int nSize = 0;
    ASSERT_TRUE(xml.SaveToBuffer(nullptr, 0, &nSize, 936, 1200));
    EXPECT_EQ(nSize, 2 * static_cast<int>(text.size()) + 4 - 2 * 1);  // "UTF-16" vs "unicode"
    std::string small(2, '\0');
    EXPECT_FALSE(xml.SaveToBuffer(small.data(), 2, &nSize, 936, 1200));
}

TEST(XmlWrite, SavingAnotherNodeWritesItAndItsFollowingSiblings) {
    CXML xml("R", 936);
    HXMLNODE hRoot = xml.GetRootElement();
    xml.AddNode(hRoot, "A", 1, 2);
    HXMLNODE hB = xml.AddNode(hRoot, "B", 2, 2);
    xml.AddNode(hB, "In", 1, 2);
    xml.AddNode(hRoot, "C", 1, 2);
    std::string buffer(256, '\0');
    int nLength = 0;
    ASSERT_TRUE(xml.WriteDocument(hB, buffer.data(), 256, &nLength, 936, 936));
    EXPECT_EQ(buffer.substr(0, static_cast<std::size_t>(nLength)),
              "<B>\r\n\t<In/>\r\n</B>\r\n<C/>\r\n");
    EXPECT_EQ(xml.GetFirstChild(nullptr), hRoot) << "no declaration was added";
    // Unconverted output reports the full length even when it is cut.
    ASSERT_TRUE(xml.WriteDocument(hB, buffer.data(), 5, &nLength, 936, 936));
    EXPECT_EQ(nLength, 25);
    EXPECT_EQ(buffer.substr(0, 5), "<B>\r\n");
}

TEST(XmlWrite, EscapeTextStopsAtTheFirstPieceThatDoesNotFit) {
    CXML xml(nullptr, 936);
    char szOut[8];
    EXPECT_STREQ(xml.EscapeText(szOut, sizeof szOut, "ab<c"), "ab");
    EXPECT_STREQ(xml.EscapeText(szOut, sizeof szOut, "abcdefghij"), "abcdefg");
    char szWide[16];
    EXPECT_STREQ(xml.EscapeText(szWide, sizeof szWide, "<\"'\x1f"), "&#60;&#34;'");
}

struct Fixtures {
    const char* pszInput;
    UINT nFile;
    const char* pszExpected;
};

TEST(XmlWrite, FixturesLoadAndSaveByteForByte) {
    const Fixtures rows[] = {
        {"plain_gbk.xml", 936, "plain_gbk.xml"},      {"loose_gbk.xml", 936, "plain_gbk.xml"},
        {"plain_utf8.xml", 65001, "plain_utf8.xml"},  {"plain_utf8.xml", 936, "plain_gbk.xml"},
        {"bom_utf8.xml", 65001, "plain_utf8.xml"},    {"bom_utf16le.xml", 1200, "bom_utf16le.xml"},
        {"bom_utf16be.xml", 1201, "bom_utf16be.xml"}, {"bom_utf16le.xml", 936, "plain_gbk.xml"},
        {"plain_gbk.xml", 65001, "plain_utf8.xml"},
    };
    kivtest::TempDir dir;
    for (const Fixtures& row : rows) {
        SCOPED_TRACE(std::string(row.pszInput) + " -> " + row.pszExpected);
        CXML xml(nullptr, 936);
        std::string input = std::string(KIV_TEST_DATA) + "/" + row.pszInput;
        ASSERT_TRUE(xml.LoadFromFile(input.c_str(), nullptr, 936));
        std::string out = dir.file("out.xml");
        ASSERT_TRUE(xml.SaveToFile(out.c_str(), nullptr, 936, row.nFile));
        EXPECT_EQ(kivtest::readFile(out), Fixture(row.pszExpected));
    }
}

TEST(XmlWrite, KeyedFixtureLoadsAndSavesByteForByte) {
    // The keyed fixture is plain_gbk.xml: its length, then the text padded
    // with zeros to 24-byte units and enciphered under "kiv-test-key".
    std::string keyed = Fixture("keyed_gbk.xml");
    std::string plain = Fixture("plain_gbk.xml");
    ASSERT_EQ(keyed.size(), 4 + (plain.size() + 23) / 24 * 24);
    std::string body = keyed.substr(4);
    DESContext ctx;
    DESInit(&ctx, "kiv-test-key", 3);
    DESDecryptBuffer(&ctx, body.data(), static_cast<std::uint32_t>(body.size()));
    ASSERT_EQ(body.substr(0, plain.size()), plain);

    kivtest::TempDir dir;
    CXML xml(nullptr, 936);
    std::string input = std::string(KIV_TEST_DATA) + "/keyed_gbk.xml";
    ASSERT_TRUE(xml.LoadFromFile(input.c_str(), "kiv-test-key", 936));
    std::string out = dir.file("keyed.xml");
    ASSERT_TRUE(xml.SaveToFile(out.c_str(), "kiv-test-key", 936, 936));
    EXPECT_EQ(kivtest::readFile(out), keyed);
}

TEST(XmlWrite, KeyedRoundTripGivesTheSameTree) {
    kivtest::TempDir dir;
    CXML xml("Cfg", 936);
    HXMLNODE hRoot = xml.GetRootElement();
    xml.SetAttribute(hRoot, "a", "1");
    xml.SetNodeText(xml.AddNode(hRoot, "T", 2, 2), "\xD6\xD0 text");
    xml.AddNodeEx(hRoot, nullptr, " c ", 3, XML_NODE_COMMENT);
    std::string path = dir.file("k.xml");
    for (UINT nFile : {936u, 65001u, 1200u}) {
        SCOPED_TRACE(nFile);
        ASSERT_TRUE(xml.SaveToFile(path.c_str(), "key", 936, nFile));
        std::string bytes = kivtest::readFile(path);
        EXPECT_EQ((bytes.size() - 4) % 24, 0u);
        CXML back(nullptr, 936);
        ASSERT_TRUE(back.LoadFromFile(path.c_str(), "key", 936));
        EXPECT_EQ(Doc(back), Doc(xml));
    }
}

TEST(XmlWrite, AFailedSaveLeavesTheOldFile) {
    kivtest::TempDir dir;
    std::string path = dir.file("cfg.xml");
    kivtest::writeFile(path, "old content");
    CXML xml("R", 936);
    xml.SetNodeText(xml.GetRootElement(), std::string(4096, 'x').c_str());
    // Writes past 1,024 bytes fail, as on a full disk.
    struct sigaction ignore = {}, previous = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit old = {};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    BOOL bSaved = xml.SaveToFile(path.c_str(), nullptr, 936, 936);
    setrlimit(RLIMIT_FSIZE, &old);
    sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_FALSE(bSaved);
    EXPECT_EQ(kivtest::readFile(path), "old content");
    int nFiles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        (void)entry;
        ++nFiles;
    }
    EXPECT_EQ(nFiles, 1) << "the temporary file is removed";
    EXPECT_FALSE(xml.SaveToFile(dir.file("no/such/dir/x.xml").c_str(), nullptr, 936, 936));
    EXPECT_FALSE(xml.SaveToFile(dir.path().c_str(), nullptr, 936, 936)) << "a folder";
}

TEST(XmlWrite, SaveReplacesThroughALinkAndKeepsPermissions) {
    kivtest::TempDir dir;
    std::string target = dir.file("target.xml");
    std::string link = dir.file("link.xml");
    kivtest::writeFile(target, "old");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    CXML xml("R", 936);
    ASSERT_TRUE(xml.SaveToFile(link.c_str(), nullptr, 936, 936));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(kivtest::readFile(target), "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<R/>\r\n");
    struct stat st = {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Latin-1 letters and signs in names, attributes and text: a UTF-8 text
// read into GBK and saved in UTF-8 and in GBK reads back to the same tree.
// Each of those letters was once one byte that swallowed the quote or "<"
// after it.
TEST(XmlWrite, LatinOneNamesSurviveUtf8AndGbk) {
    const std::string utf8 =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<Places><Place name=\"Saint Barth\xC3\xA9lemy\" sign=\"\xC2\xB7\"/>"
        "<Z\xC3\xBCrich>2\xC3\x97"
        "3\xC3\xB7"
        "4</Z\xC3\xBCrich></Places>";
    CXMLPro xml(nullptr);
    ASSERT_TRUE(Load(xml, utf8));
    const std::string tree = Doc(xml);
    EXPECT_EQ(
        tree,
        "xml:0{version=1.0,encoding=UTF-8} Places:2[Place:1{name=Saint Barth\xA8\xA6lemy,sign=\xA1\xA4} "
        "Z\xA8\xB9rich:2[2\xA1\xC1"
        "3\xA1\xC2"
        "4:3]]");
    for (UINT nFile : {65001u, 936u}) {
        SCOPED_TRACE(nFile);
        const std::string saved = Save(xml, 936, nFile);
        CXMLPro again(nullptr);
        ASSERT_TRUE(Load(again, saved));
        EXPECT_EQ(Doc(again), Doc(xml));
        EXPECT_EQ(Save(again, 936, nFile), saved);
    }
    EXPECT_NE(Save(xml, 936, 65001).find("Barth\xC3\xA9lemy"), std::string::npos);
}

}  // namespace
