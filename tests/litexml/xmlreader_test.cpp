#include <gtest/gtest.h>

#include <cstring>
#include <random>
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

TEST(XmlRead, TextWithoutMarkOrDeclarationIsTakenAsItIs) {
    CXML xml(nullptr, 936);
    ASSERT_TRUE(Load(xml, "<a>\xD6\xD0</a>"));
    EXPECT_EQ(Doc(xml), "a:2[\xD6\xD0:3]");
    EXPECT_EQ(xml.GetTextCodePage(), 0u);
    EXPECT_EQ(xml.GetFileCodePage(), 0u);
    EXPECT_FLOAT_EQ(xml.GetVersion(), 1.0f);
}

TEST(XmlRead, DeclaredGbkKeepsItsBytes) {
    CXML xml(nullptr, 936);
    ASSERT_TRUE(Load(xml, "<?xml version=\"1.1\" encoding=\"gb2312\"?><a>\xD6\xD0</a>"));
    EXPECT_EQ(Doc(xml), "xml:0{version=1.1,encoding=gb2312} a:2[\xD6\xD0:3]");
    EXPECT_EQ(xml.GetTextCodePage(), 936u);
    EXPECT_EQ(xml.GetFileCodePage(), 936u);
    EXPECT_FLOAT_EQ(xml.GetVersion(), 1.1f);
}

TEST(XmlRead, Utf8TextsAreConvertedIntoTheWorkingCodePage) {
    // U+4E2D is E4 B8 AD in UTF-8 and D6 D0 in GBK.
    const std::string body = "<a>\xE4\xB8\xAD</a>";
    struct Row {
        std::string text;
        bool bLoads;
        const char* pszNote;
    } rows[] = {
        {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>" + body, true, "mark, utf-8"},
        {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + body, true, "mark, UTF-8"},
        {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"GBK\"?>" + body, false, "mark, GBK"},
        {"\xEF\xBB\xBF" + body, false, "mark, no declaration"},
        {"\xEF\xBB\xBF<?xml version='1.0' encoding='UTF-8'?>" + body, false, "single quotes"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + body, true, "declared, no mark"},
        {"<?xml version=\"1.0\" encoding=\"UTF-7\"?>" + body, false, "UTF-7 is not converted"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pszNote);
        CXML xml(nullptr, 936);
        ASSERT_EQ(Load(xml, row.text), row.bLoads);
        if (row.bLoads) {
            EXPECT_STREQ(xml.GetNodeText(xml.GetRootElement()), "\xD6\xD0");
            EXPECT_EQ(xml.GetFileCodePage(), 65001u);
            EXPECT_EQ(xml.GetTextCodePage(), 936u);
        } else {
            EXPECT_EQ(Doc(xml), "ROOT:2");
        }
    }
}

TEST(XmlRead, SingleQuotedDeclarationIsNotRecognised) {
    CXML xml(nullptr, 936);
    ASSERT_TRUE(Load(xml, "<?xml version='2.0' encoding='UTF-8'?><a>\xE4\xB8\xAD</a>"));
    EXPECT_STREQ(xml.GetNodeText(xml.GetRootElement()), "\xE4\xB8\xAD") << "left unconverted";
    EXPECT_EQ(xml.GetFileCodePage(), 0u);
    EXPECT_FLOAT_EQ(xml.GetVersion(), 1.0f);
}

std::string Utf16(const std::string& ascii, bool bBigEndian) {
    std::string out = bBigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char ch : ascii) {
        if (bBigEndian) out += '\0';
        out += ch;
        if (!bBigEndian) out += '\0';
    }
    return out;
}

TEST(XmlRead, Utf16TextsMustDeclareUtf16) {
    struct Row {
        std::string text;
        bool bLoads;
        UINT nFileCodePage;
    } rows[] = {
        {Utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a>x</a>", false), true, 1200},
        {Utf16("<?xml version=\"1.0\" encoding=\"unicode\"?><a>x</a>", false), true, 1201},
        {Utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a>x</a>", true), true, 1200},
        {Utf16("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>x</a>", false), false, 0},
        {Utf16("<a>x</a>", false), false, 0},
        {"<?xml version=\"1.0\" encoding=\"UTF-16\"?><a>x</a>", false, 0},
        {"\xFF\xFE", false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.text));
        CXML xml(nullptr, 936);
        ASSERT_EQ(Load(xml, row.text), row.bLoads);
        if (row.bLoads) {
            EXPECT_STREQ(xml.GetNodeText(xml.GetRootElement()), "x");
            EXPECT_EQ(xml.GetFileCodePage(), row.nFileCodePage);
        }
    }
    // A Chinese character in big-endian units: U+4E2D gives GBK D6 D0.
    std::string be = Utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a>", true) +
                     std::string("\x4E\x2D", 2) + Utf16("</a>", true).substr(2);
    CXML xml(nullptr, 936);
    ASSERT_TRUE(Load(xml, be));
    EXPECT_STREQ(xml.GetNodeText(xml.GetRootElement()), "\xD6\xD0");
}

TEST(XmlRead, TextsAreDecodedAndTrimmed) {
    CXML xml(nullptr, 936);
    ASSERT_TRUE(Load(xml, "<a>  x &amp; y \r\n </a>"));
    EXPECT_EQ(Doc(xml), "a:2[x & y:3]");
    ASSERT_TRUE(Load(xml, "<a> \t\r\n </a>"));
    EXPECT_EQ(Doc(xml), "a:2");
}

TEST(XmlRead, EndTagsMatchTheirStartTagsWithoutRegardToCase) {
    struct Row {
        const char* pszText;
        bool bLoads;
    } rows[] = {
        {"<a></A>", true},
        {"<a></b>", false},
        {"<a><b></a>", false},
        {"<a>", false},
        {"<a></a >", true},
        {"</a>", false},
        {"<a></>", false},
        {"<a></a", false},
        {"x<a/>", false},
        {"<a/>tail", false},
        {"<a b='1'", false},
        {"<", false},
        {"<!DOCTYPE a><a/>", false},
        {"<a>text", false},
        {"<?pi?><a/>", true},
        {"<a><?pi x='1'/></a>", false},
        {"<a/?>", false},
        {"<a/><!-- c", false},
        {"<a><![CDATA[x</a>", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pszText);
        CXML xml(nullptr, 936);
        EXPECT_EQ(Load(xml, row.pszText), row.bLoads);
        if (!row.bLoads) {
            HXMLNODE hTop = xml.GetFirstChild(nullptr);
            ASSERT_NE(hTop, nullptr);
            EXPECT_EQ(xml.GetNextSibling(hTop), nullptr) << "a failed load leaves one fresh root";
            EXPECT_EQ(xml.GetFirstChild(hTop), nullptr);
        }
    }
}

TEST(XmlRead, AttributesInEitherQuoteInDocumentOrder) {
    CXML xml(nullptr, 936);
    ASSERT_TRUE(Load(xml, "<a x='1\"<>' y=\"2'\"z = '3&lt;' x=\"dup\"/>"));
    EXPECT_EQ(Doc(xml), "a:1{x=1\"<>,y=2',z=3<,x=dup}");
    EXPECT_FALSE(Load(xml, "<a x/>")) << "no equals sign";
    EXPECT_FALSE(Load(xml, "<a x=1/>")) << "unquoted value";
    EXPECT_FALSE(Load(xml, "<a x='1/>")) << "unclosed value";
}

TEST(XmlRead, CharacterReferences) {
    struct Row {
        const char* pszSource;
        std::string expected;
    } rows[] = {
        {"&#65;", "A"},
        {"&#x4E2D;", "\xE4\xB8\xAD"},
        {"&#X4e2d;", "\xE4\xB8\xAD"},
        {"&#x41;", ""},
        {"a&unknown;b", "ab"},
        {"a&;b&x;c", "abc"},
        {"&LT;&gt;&Amp;&apos;&quot;", "<>&'\""},
        {"keep & the rest", "keep "},
        {"&#321;", "A"},
        {"x&#0;y", "x"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pszSource);
        char szOut[64];
        CXML::DecodeEntities(szOut, sizeof szOut, row.pszSource,
                             static_cast<int>(std::strlen(row.pszSource)));
        EXPECT_EQ(std::string(szOut), row.expected);
    }
    char szSmall[4];
    CXML::DecodeEntities(szSmall, sizeof szSmall, "abcdef", 6);
    EXPECT_STREQ(szSmall, "abc");
    CXML::DecodeEntities(szSmall, sizeof szSmall, "ab&#x4E2D;", 10);
    EXPECT_STREQ(szSmall, "ab") << "a hex reference needs room for three bytes";
}

TEST(XmlRead, CommentsAndCDataKeepTheirRawText) {
    CXML xml(nullptr, 936);
    ASSERT_TRUE(Load(xml, "<!-- top &amp; --><a><![cdata[<x>&amp;]]><!--in--></a>"));
    EXPECT_EQ(Doc(xml), " top &amp; :5 a:2[<x>&amp;:6 in:5]");
}

TEST(XmlRead, LongTextsNamesAndValuesAreReadWhole) {
    std::string text(5000, 't');
    std::string value(6000, 'v');
    std::string name(4200, 'n');
    CXML xml(nullptr, 936);
    ASSERT_TRUE(Load(xml, "<a " + name + "='" + value + "&amp;'>" + text + "</a>"));
    HXMLNODE hRoot = xml.GetRootElement();
    EXPECT_EQ(std::string(xml.GetNodeText(hRoot)), text);
    EXPECT_EQ(std::string(xml.GetAttribute(hRoot, name.c_str())), value + "&");
}

// A text has one top-level element: a second one fails the load at its
// start tag, and nothing of the text stays.
TEST(XmlRead, ASecondTopLevelElementFailsAtItsStart) {
    struct Row {
        std::string text;
        int offset;  // of the second start tag; -1: the text loads
    } rows[] = {
        {"<a/><b x='1'/>", 4},
        {"<?xml version=\"1.0\"?><first a='1'><c/></first><!--between--><second z='3'/>", 60},
        {"<a></a>\r\n  <a></a>", 11},
        {"<a/><?pi x='1'?><!--c--><![CDATA[d]]>", -1},
        {"<?xml version=\"1.0\"?><!--c--><a/><!--e-->", -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        CXML xml("Fresh", 936);
        ASSERT_TRUE(Load(xml, "<old k='v'><kept/></old>"));
        ASSERT_EQ(Load(xml, row.text), row.offset < 0);
        EXPECT_EQ(xml.GetErrorOffset(), row.offset);
        if (row.offset < 0) continue;
        EXPECT_EQ(xml.GetFirstChild(xml.GetRootElement()), nullptr);
        EXPECT_EQ(xml.GetFirstAttr(xml.GetRootElement()), nullptr);
        EXPECT_EQ(xml.GetNextSibling(xml.GetRootElement()), nullptr) << "nothing else at the top";
    }
}

TEST(XmlRead, ParsingMakesTheRootElementAndItsNameTheDocuments) {
    CXML xml("Default", 936);
    ASSERT_TRUE(Load(xml, "<Config><Net/></Config>"));
    EXPECT_STREQ(xml.GetRootName(), "Config");
    EXPECT_FALSE(Load(xml, "<Other><x></Other>"));
    EXPECT_EQ(Doc(xml), "Other:2") << "the fresh root takes the name read before the failure";
    EXPECT_FALSE(xml.LoadFromBuffer(nullptr, 0, 936));
    EXPECT_FALSE(xml.LoadFromBuffer("<a/>", 0, 936));
}

TEST(XmlRead, BlankTextLeavesNoNode) {
    CXML xml(nullptr, 936);
    ASSERT_TRUE(Load(xml, " \r\n"));
    EXPECT_EQ(xml.GetFirstChild(nullptr), nullptr);
    EXPECT_EQ(xml.GetRootElement(), nullptr);
}

TEST(XmlRead, DeeplyNestedTextsParseAndFree) {
    std::string text;
    const int kDepth = 50000;
    for (int i = 0; i < kDepth; ++i) text += "<d>";
    for (int i = 0; i < kDepth; ++i) text += "</d>";
    CXML xml(nullptr, 936);
    ASSERT_TRUE(Load(xml, text));
    int nDepth = 0;
    for (HXMLNODE p = xml.GetRootElement(); p; p = xml.GetFirstChild(p)) ++nDepth;
    EXPECT_EQ(nDepth, kDepth);
}

TEST(XmlRead, DeclarationScan) {
    struct Row {
        const char* pszText;
        UINT nCodePage;
        float fVersion;
    } rows[] = {
        {"<?xml version=\"1.0\" encoding=\"GBK\"?>", 936, 1.0f},
        {" \r\n<?XML encoding=\"Big5\" version=\"2.5\"?>", 950, 2.5f},
        {"<?xml encoding=\"GB18030\"?>", 936, 1.0f},
        {"<?xml encoding=\"UNICODE\"?>", 1201, 1.0f},
        {"<?xml encoding=\"latin1\"?>", 0, 1.0f},
        {"<?xml encoding=\"UTF-8\" encoding=\"other\"?>", 65001, 1.0f},
        {"<?xmlx encoding=\"UTF-8\"?>", 0, 1.0f},
        {"<a/><?xml encoding=\"UTF-8\"?>", 0, 1.0f},
        {"<?xml encoding = \"UTF-8\"?>", 65001, 1.0f},
        {"<?xml encoding=\"UTF-8?>", 0, 1.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pszText);
        float fVersion = 0;
        EXPECT_EQ(CXML::ReadDeclaration(row.pszText, &fVersion), row.nCodePage);
        EXPECT_FLOAT_EQ(fVersion, row.fVersion);
    }
}

// A keyed file built here from its parts: the length, then the text padded
// to 24-byte units and enciphered with three-key DES.
std::string KeyedFile(const std::string& text, const char* pszKey) {
    std::string body = text;
    body.resize((text.size() + 23) / 24 * 24, '\0');
    DESContext ctx;
    DESInit(&ctx, pszKey, 3);
    DESEncryptBuffer(&ctx, body.data(), static_cast<std::uint32_t>(body.size()));
    auto n = static_cast<std::uint32_t>(text.size());
    std::string head = {static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(n >> 16),
                        static_cast<char>(n >> 24)};
    return head + body;
}

TEST(XmlRead, KeyedFiles) {
    kivtest::TempDir dir;
    const std::string text = "<?xml version=\"1.0\" encoding=\"GB2312\"?><Cfg k='v'>t</Cfg>";
    std::string keyed = KeyedFile(text, "secret");
    ASSERT_EQ((keyed.size() - 4) % 24, 0u);
    std::string path = dir.file("keyed.xml");
    kivtest::writeFile(path, keyed);
    CXML xml(nullptr, 936);
    ASSERT_TRUE(xml.LoadFromFile(path.c_str(), "secret", 936));
    EXPECT_EQ(Doc(xml), "xml:0{version=1.0,encoding=GB2312} Cfg:2{k=v}[t:3]");
    EXPECT_FALSE(xml.LoadFromFile(path.c_str(), "other", 936)) << "wrong key";
    EXPECT_FALSE(xml.LoadFromFile(path.c_str(), nullptr, 936)) << "keyed file read as plain";

    struct Row {
        std::string bytes;
        const char* pszNote;
    } bad[] = {
        {keyed.substr(0, keyed.size() - 1), "length not 4 more than a multiple of 24"},
        {keyed + std::string(24, '\0'), "stored length leads to a shorter file"},
        {std::string("\xFF\xFF\xFF\xFF", 4) + keyed.substr(4), "negative stored length"},
        {"abc", "shorter than the length field"},
        {"", "empty"},
    };
    for (const Row& row : bad) {
        SCOPED_TRACE(row.pszNote);
        kivtest::writeFile(path, row.bytes);
        EXPECT_FALSE(xml.LoadFromFile(path.c_str(), "secret", 936));
    }
    EXPECT_FALSE(xml.LoadFromFile(dir.file("missing.xml").c_str(), nullptr, 936));
}

}  // namespace

namespace {

// Found by fuzzing: a name of a lone "&" and more decoded to nothing, and
// the document saved with an attribute or element without a name did not
// load again.
TEST(XmlRead, NamesThatDecodeToNothingAreRefused) {
    const std::vector<std::vector<char>> texts = {
        {'<', '?', 'x', 'm', 'l', ' ', 'v', 'e', 'r', 's', 'i', 'o', 'n', '=', '"', '1', '.', '0',
         '"', '&', 'e', 'n', 'c', 'o', 'd', 'i', 'n', 'g', '=', '"', '<', 'g', 'b', '"', '?', '>'},
        {'<', 'a', ' ', '&', 'x', '=', '"', '1', '"', '/', '>'},
        {'<', '&', 'a', '>', '<', '/', '&', 'a', '>'},
        {'<', 'r', '>', '<', '&', 'a', '/', '>', '<', '/', 'r', '>'},
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(std::string(text.begin(), text.end()));
        CXML xml(nullptr, 936);
        EXPECT_FALSE(xml.LoadFromBuffer(text.data(), static_cast<int>(text.size()), 936));
        // Only the root element is left, without children or attributes.
        EXPECT_EQ(xml.GetNextSibling(xml.GetFirstChild(nullptr)), nullptr);
        EXPECT_EQ(Doc(xml).find_first_of("[{"), std::string::npos) << Doc(xml);
    }
    // A name that decodes to something stays readable.
    CXML xml(nullptr, 936);
    ASSERT_TRUE(Load(xml, "<a b&amp;c=\"1\"/>"));
    CXML back(nullptr, 936);
    EXPECT_TRUE(Load(back, xmltest::Save(xml, 936, 936)));
}

TEST(XmlRead, MangledTextsFailCleanlyOrRoundTrip) {
    // Random damage to a real document: a text either fails to load, or
    // loads into a tree whose saved text loads again, and from then on
    // saving and loading change nothing (a text that decoded to nothing is
    // a blank line in the first save and goes).
    const std::string original = kivtest::readFile(std::string(KIV_TEST_DATA) + "/plain_gbk.xml");
    ASSERT_FALSE(original.empty());
    const char kPieces[] = "<>/=\"'?!&;# \t\r\n-[]ax\xB0\xA1";
    std::mt19937 rng(1021);
    int nLoaded = 0;
    for (int round = 0; round < 1500; ++round) {
        std::string text = original;
        int nEdits = 1 + static_cast<int>(rng() % 4);
        for (int i = 0; i < nEdits; ++i) {
            std::size_t at = rng() % text.size();
            switch (rng() % 3) {
                case 0: text[at] = kPieces[rng() % (sizeof kPieces - 1)]; break;
                case 1: text.erase(at, 1 + rng() % 8); break;
                default: text.insert(at, 1, kPieces[rng() % (sizeof kPieces - 1)]); break;
            }
            if (text.empty()) text = "<";
        }
        CXML xml(nullptr, 936);
        if (!Load(xml, text)) {
            ASSERT_EQ(xml.GetNextSibling(xml.GetFirstChild(nullptr)), nullptr) << text;
            continue;
        }
        ++nLoaded;
        std::string saved = xmltest::Save(xml, 936, 936);
        CXML back(nullptr, 936);
        ASSERT_TRUE(Load(back, saved)) << text;
        std::string again = xmltest::Save(back, 936, 936);
        CXML third(nullptr, 936);
        ASSERT_TRUE(Load(third, again)) << text;
        ASSERT_EQ(Doc(third), Doc(back)) << text;
        ASSERT_EQ(xmltest::Save(third, 936, 936), again) << text;
    }
    EXPECT_GT(nLoaded, 0);
}

}  // namespace
