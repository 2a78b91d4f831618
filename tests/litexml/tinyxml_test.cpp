/*
 * Pins what CTinyXML accepts, the nodes and attributes it builds and how lookups reach them. Its
 * grammar is narrower than XML: comments and doctypes are refused, and entities stay undecoded.
 * Parsed nodes are linked twice, as a tree of parents, children and siblings and as one chain in
 * document order, and the tests follow both. Names are matched without regard to case, in end tags
 * as well as in lookups. A failed parse also discards the result of an earlier one.
 */
#include "litexml/tinyxml.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/temp_dir.h"

namespace {

bool ParseText(CTinyXML& xml, const std::string& text) {
    return xml.Parse(text.data(), static_cast<int>(text.size()));
}

// Uses nLength instead of the terminator, so a wrong length would show up too. For a text node,
// the name is the text itself.
std::string NodeName(const TINYXML_NODE* node) {
    return node ? std::string(node->lpszName, node->nLength) : std::string("<null>");
}

TEST(TinyXml, DeclarationAndElementAreTwoTopLevelNodes) {
    CTinyXML xml;
    ASSERT_TRUE(ParseText(xml, "<?xml version=\"1.0\" encoding=\"gbk\"?>\n<root><child/></root>"));

    // A null node stands for the document, so its first child is the first top-level node.
    TINYXML_NODE* decl = xml.GetFirstChild(nullptr);
    ASSERT_NE(decl, nullptr);
    EXPECT_EQ(decl->nKind, TINYXML_PI);
    EXPECT_STREQ(decl->lpszName, "xml");
    EXPECT_EQ(decl->nLength, 3u);
    // Top-level nodes have a null parent; there is no node for the document that they could point
    // to.
    EXPECT_EQ(decl->pParent, nullptr);
    TINYXML_ATTRIB* version = xml.GetFirstAttribute(decl);
    ASSERT_NE(version, nullptr);
    EXPECT_STREQ(version->lpszName, "version");
    EXPECT_STREQ(version->lpszValue, "1.0");
    TINYXML_ATTRIB* encoding = xml.GetNextAttribute(decl, version);
    ASSERT_NE(encoding, nullptr);
    EXPECT_STREQ(encoding->lpszName, "encoding");
    EXPECT_STREQ(encoding->lpszValue, "gbk");
    EXPECT_EQ(xml.GetNextAttribute(decl, encoding), nullptr);

    TINYXML_NODE* root = xml.GetNextSibling(decl);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->nKind, TINYXML_ELEMENT);
    EXPECT_STREQ(root->lpszName, "root");
    EXPECT_EQ(xml.GetNextSibling(root), nullptr);
    TINYXML_NODE* child = xml.GetFirstChild(root);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->nKind, TINYXML_EMPTY);
    EXPECT_EQ(child->pParent, root);
    EXPECT_STREQ(child->lpszName, "child");
}

TEST(TinyXml, KindsOfEmptyElementsElementsAndTexts) {
    CTinyXML xml;
    ASSERT_TRUE(
        ParseText(xml, "<m><Mapper a='1'/><Mapper a='2'></Mapper><t>  hello world \r\n</t></m>"));
    // The path is written in lower case and still finds "Mapper". With two matching siblings, the
    // first one is returned.
    TINYXML_NODE* first = xml.FindPath("m/mapper");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->nKind, TINYXML_EMPTY);
    EXPECT_STREQ(xml.GetAttribute(first, "A"), "1");
    TINYXML_NODE* second = xml.GetNextSibling(first);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->nKind, TINYXML_ELEMENT);
    EXPECT_STREQ(xml.GetAttribute(second, "a"), "2");
    // The kind records how the tag was written, not whether there is content: <Mapper></Mapper> is
    // an ELEMENT without children, while <Mapper/> is EMPTY.
    EXPECT_EQ(second->pFirstChild, nullptr);

    TINYXML_NODE* t = xml.GetNextSibling(second);
    ASSERT_NE(t, nullptr);
    TINYXML_NODE* text = xml.GetFirstChild(t);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->nKind, TINYXML_TEXT);
    // Blanks and line ends around the text are cut off, but the blank between the words stays,
    // which gives 5 + 1 + 5 = 11 characters.
    EXPECT_STREQ(text->lpszName, "hello world");
    EXPECT_EQ(text->nLength, 11u);
    EXPECT_STREQ(xml.GetNodeText(t), "hello world");
    EXPECT_STREQ(xml.GetPathText("m/t"), "hello world");
    // An element whose first child is an element has no text.
    EXPECT_EQ(xml.GetPathText("m"), nullptr);
    EXPECT_EQ(xml.GetNodeText(nullptr), nullptr);
}

TEST(TinyXml, TextsBetweenChildrenKeepDocumentOrder) {
    CTinyXML xml;
    ASSERT_TRUE(ParseText(xml, "<a>one<b>two</b>three<c/></a><d/>"));
    std::vector<std::string> order;
    // The document chain descends into elements, so "two" comes between b and "three". The sibling
    // chain followed below leaves it out, because it belongs to b.
    for (TINYXML_NODE* n = xml.GetFirstChild(nullptr); n; n = n->pNextInDoc)
        order.push_back(NodeName(n));
    EXPECT_EQ(order, (std::vector<std::string>{"a", "one", "b", "two", "three", "c", "d"}));

    TINYXML_NODE* a = xml.FindPath("a");
    std::vector<std::string> children;
    for (TINYXML_NODE* n = xml.GetFirstChild(a); n; n = xml.GetNextSibling(n))
        children.push_back(NodeName(n));
    EXPECT_EQ(children, (std::vector<std::string>{"one", "b", "three", "c"}));
    // FindChild passes over texts, even one that reads like the name.
    EXPECT_EQ(xml.FindChild(a, "one"), nullptr);
    EXPECT_EQ(NodeName(xml.FindChild(a, "C")), "c");
    EXPECT_EQ(NodeName(xml.FindChild(nullptr, "D")), "d");
}

struct ParseCase {
    const char* note;
    std::string text;
    bool ok;
};

TEST(TinyXml, AcceptsAndRefusesAsTheGrammarSays) {
    // Directly after an element name only a tab or a blank may follow; a line break is refused
    // there, but accepted between two attributes. A document without any element counts as valid,
    // while text outside the elements does not. Processing instructions have their own closing
    // mark, and neither kind of tag accepts the other's.
    const ParseCase cases[] = {
        {"empty text", "", true},
        {"blanks only", " \t\r\n", true},
        {"tab after name", "<a\tx=\"1\"/>", true},
        {"blank after name", "<a x=\"1\"/>", true},
        {"line break after name", "<a\nx=\"1\"/>", false},
        {"carriage return after name", "<a\rx=\"1\"></a>", false},
        {"line break before closing bracket", "<a\n></a>", false},
        {"line break between attributes", "<a x=\"1\"\ny=\"2\"/>", true},
        {"blanks around =", "<a x = '1' />", true},
        {"end tag in other case", "<Root></rOOT>", true},
        {"end tag with blanks", "<a></ a >", true},
        {"blanks after <", "< a/>", true},
        {"several top-level elements", "<a/><b></b>", true},
        {"document ends inside element", "<a><b/>", false},
        {"blanks after last element inside", "<a>  ", false},
        {"text at top level", "text<a/>", false},
        {"text after top level", "<a/>text", false},
        {"unterminated text", "<a>text", false},
        {"end tag mismatch", "<a></b>", false},
        {"end tag at top level", "</a>", false},
        {"empty end tag", "<a></>", false},
        {"unclosed end tag", "<a></a", false},
        {"empty name", "<>", false},
        {"name starting with delimiter", "<=a/>", false},
        {"name running to the end", "<abc", false},
        {"comment", "<a><!-- note --></a>", false},
        {"doctype", "<!DOCTYPE html><a/>", false},
        {"attribute without =", "<a x/>", false},
        {"attribute without quotes", "<a x=1/>", false},
        {"unterminated value", "<a x=\"1/>", false},
        {"mixed quotes", "<a x=\"1'/>", false},
        {"?> closing a start tag", "<a?>", false},
        {"/> closing an instruction", "<?xml/>", false},
        {"> closing an instruction", "<?xml>", false},
        {"instruction inside element", "<a><?pi x='1'?></a>", true},
        {"instruction without end", "<?xml version='1'", false},
        {"junk after name", "<a =\"1\"/>", false},
    };
    for (const ParseCase& c : cases) {
        // A fresh reader for each case keeps one outcome from depending on the one before.
        CTinyXML xml;
        EXPECT_EQ(ParseText(xml, c.text), c.ok) << c.note << ": " << c.text;
    }
}

TEST(TinyXml, ZeroByteEndsTheDocumentOnlyAtTopLevel) {
    CTinyXML xml;
    const char top[] = "<a/>\0garbage<";
    // The size leaves out the terminator that the compiler adds to the literal but keeps the zero
    // byte in the middle, so the parser really sees the text behind it. That text would be refused
    // if it were read.
    EXPECT_TRUE(xml.Parse(top, sizeof(top) - 1));
    EXPECT_NE(xml.FindPath("a"), nullptr);

    const char inside[] = "<a>\0</a>";
    // The element is still open at the zero byte, so the document can't end there. The same holds
    // within a text.
    EXPECT_FALSE(xml.Parse(inside, sizeof(inside) - 1));
    const char inText[] = "<a>x\0</a>";
    EXPECT_FALSE(xml.Parse(inText, sizeof(inText) - 1));
}

TEST(TinyXml, ValuesAndTextsStayAsWritten) {
    CTinyXML xml;
    ASSERT_TRUE(ParseText(xml, "<a v=\"x &amp; y\" w='say \"hi\"' e=\"\">1 &lt; 2</a>"));
    TINYXML_NODE* a = xml.FindPath("a");
    // Entities are not decoded in values or texts; a caller that needs the plain characters has to
    // convert them.
    EXPECT_STREQ(xml.GetAttribute(a, "v"), "x &amp; y");
    // Double quotes may stand inside a value delimited by single quotes, since only the opening
    // kind of quote closes it.
    EXPECT_STREQ(xml.GetAttribute(a, "w"), "say \"hi\"");
    EXPECT_STREQ(xml.GetAttribute(a, "e"), "");
    EXPECT_STREQ(xml.GetNodeText(a), "1 &lt; 2");
}

TEST(TinyXml, AttributeLookups) {
    CTinyXML xml;
    ASSERT_TRUE(ParseText(xml, "<r><f id=\"1\" Name=\"first\" name=\"second\"/></r><s k='v'/>"));
    TINYXML_NODE* f = xml.FindPath("r/f");
    ASSERT_NE(f, nullptr);
    // "Name" and "name" are both kept as attributes, but a lookup ignores case and returns the
    // first in document order.
    EXPECT_STREQ(xml.GetAttribute(f, "NAME"), "first");
    TINYXML_ATTRIB* attrib = xml.FindAttribute(f, "id");
    ASSERT_NE(attrib, nullptr);
    EXPECT_STREQ(attrib->lpszValue, "1");
    EXPECT_EQ(xml.GetAttribute(f, "missing"), nullptr);
    EXPECT_EQ(xml.GetAttribute(nullptr, "id"), nullptr);
    EXPECT_EQ(xml.GetFirstAttribute(nullptr), nullptr);
    // Null as the current attribute ends the iteration rather than starting it over; the start is
    // GetFirstAttribute.
    EXPECT_EQ(xml.GetNextAttribute(f, nullptr), nullptr);
    EXPECT_STREQ(xml.GetPathAttribute("r/f", "name"), "first");
    EXPECT_STREQ(xml.GetPathAttribute("s", "K"), "v");
    EXPECT_EQ(xml.GetPathAttribute("r/g", "id"), nullptr);

    // The element's list ends with its own attributes; the document's list
    // runs on into the next element's.
    TINYXML_ATTRIB* last = xml.GetFirstAttribute(f);
    while (xml.GetNextAttribute(f, last)) last = xml.GetNextAttribute(f, last);
    ASSERT_NE(last, nullptr);
    EXPECT_STREQ(last->lpszValue, "second");
    EXPECT_EQ(last->pNext, nullptr);
    ASSERT_NE(last->pNextInDoc, nullptr);
    EXPECT_STREQ(last->pNextInDoc->lpszName, "k");
}

TEST(TinyXml, FindPathSkipsSlashesAndBlanksAroundSteps) {
    CTinyXML xml;
    ASSERT_TRUE(ParseText(
        xml, "<root><types/><fields><x>t</x><field id='1'/><field id='2'/></fields></root>"));
    // Empty steps and blanks around a step drop out, so this path means root, fields, field. The x
    // element ahead of the match is passed over.
    TINYXML_NODE* field = xml.FindPath("/root//fields/ field ");
    ASSERT_NE(field, nullptr);
    EXPECT_STREQ(xml.GetAttribute(field, "id"), "1");
    EXPECT_EQ(NodeName(field->pParent), "fields");
    EXPECT_EQ(xml.FindPath("\tROOT/\tFields\t/FIELD"), field);
    // The text "t" inside x can't serve as a step, because only element names are matched.
    EXPECT_EQ(xml.FindPath("root/fields/x/t"), nullptr);
    EXPECT_EQ(xml.FindPath("root/nothing/field"), nullptr);
    // A path starts at the top level; an element further down is not searched for.
    EXPECT_EQ(xml.FindPath("fields"), nullptr);
    EXPECT_EQ(xml.FindPath(""), nullptr);
    // A path without any step gives null, just like an empty one.
    EXPECT_EQ(xml.FindPath(" / // "), nullptr);
    EXPECT_EQ(xml.FindPath(nullptr), nullptr);
}

TEST(TinyXml, FailedParseLeavesTheReaderEmpty) {
    CTinyXML xml;
    ASSERT_TRUE(ParseText(xml, "<a><b/></a>"));
    ASSERT_NE(xml.FindPath("a/b"), nullptr);
    // The outer element is never closed, so the parse fails, and the earlier tree must not remain
    // reachable.
    EXPECT_FALSE(ParseText(xml, "<a><b/>"));
    EXPECT_EQ(xml.GetFirstChild(nullptr), nullptr);
    EXPECT_EQ(xml.FindPath("a"), nullptr);

    // A null buffer is refused even with length 0, whereas an empty text behind a valid pointer is
    // accepted.
    EXPECT_FALSE(xml.Parse(nullptr, 0));
    EXPECT_FALSE(xml.Parse("<a/>", -1));
    ASSERT_TRUE(ParseText(xml, "<c/>"));
    xml.Clear();
    EXPECT_EQ(xml.GetFirstChild(nullptr), nullptr);
}

TEST(TinyXml, ParseWorksOnItsOwnCopy) {
    std::string text = "<a k='v'>t</a>";
    CTinyXML xml;
    ASSERT_TRUE(ParseText(xml, text));
    EXPECT_EQ(text, "<a k='v'>t</a>");
    // Overwrites the caller's bytes at the same length. Values that still pointed into that string
    // would now read as x characters.
    text.assign(text.size(), 'x');
    EXPECT_STREQ(xml.GetPathAttribute("a", "k"), "v");
    EXPECT_STREQ(xml.GetPathText("a"), "t");
}

TEST(TinyXml, LoadFromFile) {
    kivtest::TempDir dir;
    std::string path = dir.file("dict.xml");
    kivtest::writeFile(path,
                       "<?xml version=\"1.0\"?>\r\n<root>\r\n\t<version>3.00</version>\r\n"
                       "\t<IXMapper><Compatible><NamesMapper><Mapper id=\"7\"/></NamesMapper>"
                       "</Compatible></IXMapper>\r\n</root>\r\n");
    CTinyXML xml;
    // The file has carriage returns, line feeds and tabs between its elements; they must neither
    // stop the parse nor get in the way of the path lookups.
    ASSERT_TRUE(xml.LoadFromFile(path.c_str()));
    EXPECT_STREQ(xml.GetPathText("root/version"), "3.00");
    EXPECT_STREQ(xml.GetPathAttribute("root/IXMapper/Compatible/NamesMapper/Mapper", "id"), "7");

    EXPECT_FALSE(xml.LoadFromFile(dir.file("missing.xml").c_str()));

    std::string empty = dir.file("empty.xml");
    kivtest::writeFile(empty, "");
    // An empty file loads like an empty text: the call succeeds, and nothing of the previously
    // loaded file remains.
    EXPECT_TRUE(xml.LoadFromFile(empty.c_str()));
    EXPECT_EQ(xml.GetFirstChild(nullptr), nullptr);

    std::string bad = dir.file("bad.xml");
    kivtest::writeFile(bad, "<root>");
    EXPECT_FALSE(xml.LoadFromFile(bad.c_str()));
    // The path of a directory is refused like that of a missing file.
    EXPECT_FALSE(xml.LoadFromFile(dir.path().c_str()));
}

TEST(TinyXml, DeepNestingAndManySiblings) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "<n>";
    for (int i = 0; i < 5000; ++i) text += "<leaf i='" + std::to_string(i) + "'/>";
    for (int i = 0; i < 200; ++i) text += "</n>";
    CTinyXML xml;
    ASSERT_TRUE(ParseText(xml, text));
    TINYXML_NODE* node = xml.GetFirstChild(nullptr);
    // The first node is at depth 1, so 199 steps lead to the innermost of the 200 nested elements,
    // which holds the leaves.
    for (int depth = 1; depth < 200; ++depth) node = xml.FindChild(node, "n");
    ASSERT_NE(node, nullptr);
    int count = 0;
    TINYXML_NODE* last = nullptr;
    for (TINYXML_NODE* leaf = xml.GetFirstChild(node); leaf; leaf = xml.GetNextSibling(leaf)) {
        ++count;
        last = leaf;
    }
    EXPECT_EQ(count, 5000);
    // The leaves are numbered from 0, so the last of 5000 carries 4999; together with the count
    // this shows that none was lost or moved at the end.
    EXPECT_STREQ(xml.GetAttribute(last, "i"), "4999");
}

}  // namespace
