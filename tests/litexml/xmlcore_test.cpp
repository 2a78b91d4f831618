/*
 * Builds small trees through CXMLCore, and CXML in one case, and compares them with the compact
 * text that Doc renders for a whole document and Tree for one node. A node prints as name, colon
 * and type, then its attributes in braces and its children in brackets, so "A:2[child:1]" is an
 * element with content holding an empty one. The other types seen are 0 for a processing
 * instruction, 3 for text, 5 for a comment and 6 for a CDATA section. Handles are plain record
 * pointers, so comparing two of them shows whether a call reused a node or made a new one. The
 * later cases replay random edits against a simple model, watch the order in which records are
 * reused, and free a very deep tree.
 */
#include "litexml/xmlcore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "litexml/xml.h"
#include "litexml/xmlrecord.h"
#include "xmltest.h"

namespace {

using xmltest::Doc;
using xmltest::Tree;

TEST(XmlStore, NewStoreHoldsOneEmptyRootElement) {
    // A null name falls back to ROOT, while an empty string is kept as an empty name, so the two
    // are not interchangeable.
    CXMLCore plain(nullptr);
    EXPECT_EQ(Doc(plain), "ROOT:2");
    CXMLCore named("Config");
    EXPECT_EQ(Doc(named), "Config:2");
    EXPECT_STREQ(named.GetRootName(), "Config");
    CXMLCore empty("");
    EXPECT_EQ(Doc(empty), ":2");
    // Root names are cut to 255 characters: the 300 given here come back as the first 255.
    std::string longName(300, 'n');
    CXMLCore cut(longName.c_str());
    EXPECT_EQ(std::string(cut.GetRootName()), std::string(255, 'n'));
}

TEST(XmlStore, TopLevelAddRenamesTheRootElement) {
    CXMLCore xml(nullptr);
    // A null node stands for the top level, so its first child is the root element.
    HXMLNODE hRoot = xml.GetFirstChild(nullptr);
    EXPECT_EQ(xml.AddNode(nullptr, "Config", 2, 2), hRoot);
    EXPECT_EQ(Doc(xml), "Config:2");
    EXPECT_STREQ(xml.GetRootName(), "Config");
    // Always-add is cleared at the top level: still one element.
    EXPECT_EQ(xml.AddNode(nullptr, "Other", 2, XML_ADD_ALWAYS), hRoot);
    EXPECT_EQ(Doc(xml), "Other:2");
    // A processing instruction, a comment and a CDATA section are added
    // beside it and leave its name alone.
    HXMLNODE hPI = xml.AddNode(nullptr, "xml", XML_NODE_PI, XML_ADD_FIRST);
    // XML_ADD_FIRST puts a node before whatever is there: "xml" goes ahead of Other, then "raw"
    // ahead of "xml". The comment is added without it and lands at the end.
    ASSERT_NE(hPI, nullptr);
    ASSERT_NE(xml.AddNode(nullptr, "note", XML_NODE_COMMENT, 2), nullptr);
    ASSERT_NE(xml.AddNode(nullptr, "raw", XML_NODE_CDATA, XML_ADD_FIRST), nullptr);
    EXPECT_EQ(Doc(xml), "raw:6 xml:0 Other:2 note:5");
    // The root name comes from the first element, not from the first node, which is the CDATA
    // section by now.
    EXPECT_STREQ(xml.GetRootName(), "Other");
}

TEST(XmlStore, AddNodeRefusesTextAndProcessingInstructionParents) {
    CXMLCore xml(nullptr);
    HXMLNODE hRoot = xml.GetFirstChild(nullptr);
    // SetNodeText gives the childless root a text node as its first child, and that node is the
    // handle tried as a parent next.
    ASSERT_TRUE(xml.SetNodeText(hRoot, "t"));
    HXMLNODE hText = xml.GetFirstChild(hRoot);
    EXPECT_EQ(xml.AddNode(hText, "a", 2, 2), nullptr);
    HXMLNODE hPI = xml.AddNode(nullptr, "xml", XML_NODE_PI, 2);
    EXPECT_EQ(xml.AddNode(hPI, "a", 2, 2), nullptr);
    // A null name is refused even under a valid parent.
    EXPECT_EQ(xml.AddNode(hRoot, nullptr, 2, 2), nullptr);
}

TEST(XmlStore, AddNodeFlags) {
    CXMLCore xml(nullptr);
    HXMLNODE hRoot = xml.GetFirstChild(nullptr);
    HXMLNODE hA = xml.AddNode(hRoot, "A", 2, 2);
    ASSERT_NE(hA, nullptr);
    EXPECT_EQ(xml.AddNode(hRoot, "a", 2, 2), hA) << "found without regard to case";
    // XML_ADD_ALWAYS skips the search for an existing child, so a second A appears after the
    // first. With XML_ADD_FIRST as well, F goes to the front.
    HXMLNODE hA2 = xml.AddNode(hRoot, "A", 1, XML_ADD_ALWAYS);
    EXPECT_NE(hA2, hA);
    HXMLNODE hFirst = xml.AddNode(hRoot, "F", 1, XML_ADD_ALWAYS | XML_ADD_FIRST);
    EXPECT_EQ(Tree(xml, hRoot), "ROOT:2[F:1 A:2 A:1]");
    ASSERT_NE(xml.AddNode(hA, "child", 1, 2), nullptr);
    ASSERT_TRUE(xml.SetAttribute(hA, "x", "1"));
    // XML_ADD_CLEAR reuses the first A in list order and strips both its children and its
    // attributes. The node keeps its handle, its type and its place, and the second A is left
    // alone.
    EXPECT_EQ(xml.AddNode(hRoot, "A", 2, XML_ADD_CLEAR), hA);
    EXPECT_EQ(Tree(xml, hRoot), "ROOT:2[F:1 A:2 A:1]");
    EXPECT_EQ(xml.GetFirstChild(hA), nullptr);
    EXPECT_EQ(xml.GetFirstAttr(hA), nullptr);
    EXPECT_EQ(xml.GetFirstChild(nullptr), hRoot);
    (void)hFirst;
}

TEST(XmlStore, ChildrenTurnAnEmptyElementIntoOneWithContentExceptThroughAddNodeEx) {
    CXMLCore xml(nullptr);
    HXMLNODE hRoot = xml.GetFirstChild(nullptr);
    // Three empty elements get a child in three ways. AddNode and SetNodeText raise the parent
    // from type 1 to type 2. AddNodeEx leaves the parent's type as it was, so C still reads as
    // empty although it has a child; a caller of AddNodeEx has to see to the type itself.
    HXMLNODE hA = xml.AddNode(hRoot, "A", XML_NODE_EMPTY, 2);
    HXMLNODE hB = xml.AddNode(hRoot, "B", XML_NODE_EMPTY, 2);
    HXMLNODE hC = xml.AddNode(hRoot, "C", XML_NODE_EMPTY, 2);
    xml.AddNode(hA, "child", 1, 2);
    xml.SetNodeText(hB, "text");
    xml.AddNodeEx(hC, nullptr, "child", 5, 1);
    EXPECT_EQ(Tree(xml, hRoot), "ROOT:2[A:2[child:1] B:2[text:3] C:1[child:1]]");
}

TEST(XmlStore, FindChildSkipsOnlyCommentsAndCData) {
    CXMLCore xml(nullptr);
    HXMLNODE hRoot = xml.GetFirstChild(nullptr);
    // AddNodeEx takes the sibling to insert after, and null means the front. The children end up
    // as comment "note", CDATA "raw", text "abc", element "abc".
    xml.AddNodeEx(hRoot, nullptr, "note", 4, XML_NODE_COMMENT);
    HXMLNODE hData = xml.AddNodeEx(hRoot, xml.GetFirstChild(hRoot), "raw", 3, XML_NODE_CDATA);
    HXMLNODE hText = xml.AddNodeEx(hRoot, hData, "abc", 3, XML_NODE_TEXT);
    HXMLNODE hElem = xml.AddNode(hRoot, "abc", 2, XML_ADD_ALWAYS);
    // An empty or null name matches the first child that is neither a comment nor a CDATA section.
    // Text nodes do count, so the result is the text and not the element behind it.
    EXPECT_EQ(xml.FindChild(hRoot, ""), hText);
    EXPECT_EQ(xml.FindChild(hRoot, nullptr), hText);
    // A text node is matched by its content, without regard to case. It stands before the element
    // of the same name, so it wins.
    EXPECT_EQ(xml.FindChild(hRoot, "ABC"), hText);
    EXPECT_EQ(xml.FindChild(hRoot, "note"), nullptr);
    EXPECT_EQ(xml.FindChild(hRoot, "raw"), nullptr);
    EXPECT_NE(hElem, nullptr);
}

TEST(XmlStore, NamesIgnoreAsciiCaseButNotGbkTrailBytes) {
    EXPECT_TRUE(clibXmlNameEqual("Server", "sERVER"));
    EXPECT_FALSE(clibXmlNameEqual("Server", "Servers"));
    // Null counts as an empty name, so callers may compare a missing name without a check of their
    // own.
    EXPECT_TRUE(clibXmlNameEqual(nullptr, ""));
    // 0xB0 0x41 and 0xB0 0x61 are different GBK characters.
    EXPECT_FALSE(clibXmlNameEqual("\xB0\x41", "\xB0\x61"));
    // After a two-byte character the comparison is back in step: 0x41 is taken as a trail byte and
    // has to match exactly, while the x behind it still folds to X.
    EXPECT_TRUE(clibXmlNameEqual("\xB0\x41x", "\xB0\x41X"));
    // The count applies to the second name, and the first must end at the same point. With 3,
    // "abc" is compared with "ABC" and matches; with 2 it is compared with "AB" and is one
    // character too long.
    EXPECT_TRUE(clibXmlNameEqualN("abc", "ABCdef", 3));
    EXPECT_FALSE(clibXmlNameEqualN("abc", "ABCdef", 2));
    EXPECT_FALSE(clibXmlNameEqualN("\xB0\x41", "\xB0\x61", 2));
}

TEST(XmlStore, StorePathsFromTheRootElementAndTheTopLevel) {
    CXMLCore xml(nullptr);
    HXMLNODE hRoot = xml.GetFirstChild(nullptr);
    HXMLNODE hA = xml.AddNode(hRoot, "A", 2, 2);
    HXMLNODE hB = xml.AddNode(hA, "B", 1, 2);
    // A path starting with two slashes begins below the root element, so "//A/B" leaves out ROOT
    // and "//" alone is the root itself. With one slash or none it begins at the top level:
    // "/ROOT/A" is found, but "/A" is not, as no top-level node has that name. Case and the blanks
    // or tabs around a step make no difference, and an empty path finds nothing.
    struct Row {
        const char* pszPath;
        HXMLNODE hExpected;
    } rows[] = {
        {"//A/B", hB},   {"ROOT/A/B", hB}, {"  // A / B ", hB}, {"\t//a//b", hB},   {"//", hRoot},
        {"ROOT", hRoot}, {"/A", nullptr},  {"", nullptr},       {"//A/C", nullptr}, {"/ROOT/A", hA},
    };
    for (const Row& row : rows) {
        // Puts the path into the failure message, as all rows share one assertion.
        SCOPED_TRACE(row.pszPath);
        EXPECT_EQ(xml.FindNodeByPath(row.pszPath), row.hExpected);
    }
}

TEST(XmlStore, CreateNodeByPathNeedsElementsWithContentAbove) {
    CXMLCore xml(nullptr);
    HXMLNODE hRoot = xml.GetFirstChild(nullptr);
    // A exists but is an empty element, so nothing can be created below it. The call returns null
    // and leaves the tree unchanged, without turning A into an element with content.
    HXMLNODE hA = xml.AddNode(hRoot, "A", XML_NODE_EMPTY, 2);
    EXPECT_EQ(xml.CreateNodeByPath("//A/B", 2, 0), nullptr);
    EXPECT_EQ(Tree(xml, hRoot), "ROOT:2[A:1]");
    xml.DeleteNode(hA);
    // With A gone, the missing step is created on the way as an element with content. The
    // requested type goes to the last step alone, which gives A:2 and B:1.
    HXMLNODE hB = xml.CreateNodeByPath("//A/B", XML_NODE_EMPTY, 0);
    ASSERT_NE(hB, nullptr);
    EXPECT_EQ(Tree(xml, hRoot), "ROOT:2[A:2[B:1]]");
    // Creating a path that already exists returns the node found there.
    EXPECT_EQ(xml.CreateNodeByPath("//A/B", XML_NODE_EMPTY, 0), hB);
}

TEST(XmlStore, CreateNodeByPathPlacesNewNodes) {
    CXML xml(nullptr, 936);
    // Without leading slashes the path starts at the top level, so the declaration is placed
    // beside the root element and, with XML_ADD_FIRST, before it.
    HXMLNODE hDecl = xml.CreateNodeByPath("xml", XML_NODE_PI, XML_ADD_FIRST);
    ASSERT_NE(hDecl, nullptr);
    EXPECT_EQ(xml.GetFirstChild(nullptr), hDecl);
    // Unlike a top-level AddNode, which renames the root, this makes a second top-level element.
    // The root element is still the first one, ROOT.
    xml.CreateNodeByPath("Other", 2, 0);
    EXPECT_EQ(Doc(xml), "xml:0 ROOT:2 Other:2");
    EXPECT_STREQ(xml.GetNodeName(xml.GetRootElement()), "ROOT");
    // Processing instructions go after the leading run of them.
    xml.CreateNodeByPath("pi2", XML_NODE_PI, 0);
    EXPECT_EQ(Doc(xml), "xml:0 pi2:0 ROOT:2 Other:2");
    xml.CreateNodeByPath("//x", 2, 0);
    // Below the root the flag works in the same way: y goes before x, although x was made first.
    xml.CreateNodeByPath("//y", 2, XML_ADD_FIRST);
    EXPECT_EQ(Doc(xml), "xml:0 pi2:0 ROOT:2[y:2 x:2] Other:2");
}

TEST(XmlStore, DeletingEverything) {
    CXMLCore xml(nullptr);
    HXMLNODE hRoot = xml.GetFirstChild(nullptr);
    xml.AddNode(hRoot, "A", 2, 2);
    xml.AddNode(nullptr, "pi", XML_NODE_PI, 2);
    // Emptying the top level by DeleteChildren leaves a fresh root element under the old name.
    // DeleteNode with XML_ALL_NODES leaves no node at all, so code that runs after it must expect
    // a null first child.
    EXPECT_TRUE(xml.DeleteChildren(nullptr, nullptr));
    EXPECT_EQ(Doc(xml), "ROOT:2");
    EXPECT_TRUE(xml.DeleteNode(XML_ALL_NODES));
    EXPECT_EQ(xml.GetFirstChild(nullptr), nullptr);
    EXPECT_FALSE(xml.DeleteNode(nullptr));
    // The next top-level add makes the root element afresh.
    EXPECT_NE(xml.AddNode(nullptr, "New", 2, 2), nullptr);
    EXPECT_EQ(Doc(xml), "New:2");
    // The root element is the last top-level node here. Its replacement takes over the name New
    // and not the default ROOT.
    EXPECT_TRUE(xml.DeleteNode(xml.GetFirstChild(nullptr)));
    EXPECT_EQ(Doc(xml), "New:2") << "an emptied top level gets a fresh root element";
}

TEST(XmlStore, DeleteChildrenByNameAndByAttribute) {
    CXMLCore xml(nullptr);
    HXMLNODE hRoot = xml.GetFirstChild(nullptr);
    // XML_ADD_ALWAYS is needed to get both "a" and "A": names match without regard to case, so a
    // plain add would return the first. Deleting by "a" then removes the two of them.
    for (const char* name : {"a", "b", "A", "c"}) xml.AddNode(hRoot, name, 1, XML_ADD_ALWAYS);
    xml.DeleteChildren(hRoot, "a");
    EXPECT_EQ(Tree(xml, hRoot), "ROOT:2[b:1 c:1]");
    HXMLNODE hB = xml.GetFirstChild(hRoot);
    xml.SetAttribute(hB, "k", "Yes");
    xml.SetAttribute(xml.GetNextSibling(hB), "k", "no");
    // A null child name stands for children of any name. The attribute value is compared without
    // regard to case, so "YES" hits "Yes" and b goes, while c with "no" stays.
    xml.DeleteChildrenByAttr(hRoot, nullptr, "k", "YES");
    EXPECT_EQ(Tree(xml, hRoot), "ROOT:2[c:1{k=no}]");
    xml.DeleteChildrenByAttr(hRoot, nullptr, nullptr, nullptr);
    EXPECT_EQ(Tree(xml, hRoot), "ROOT:2[c:1{k=no}]") << "no attribute name matches nothing";
    // A null value accepts whatever value the attribute has, so c goes because it carries k at
    // all.
    xml.DeleteChildrenByAttr(hRoot, "c", "k", nullptr);
    EXPECT_EQ(Tree(xml, hRoot), "ROOT:2");
}

TEST(XmlStore, RemoveNodeKeepChildrenSplicesTheChildrenIn) {
    CXMLCore xml(nullptr);
    HXMLNODE hRoot = xml.GetFirstChild(nullptr);
    xml.AddNode(hRoot, "X", 1, XML_ADD_ALWAYS);
    // E sits between X and Y and holds A and B, so its children must end up in that gap, in their
    // own order.
    HXMLNODE hE = xml.AddNode(hRoot, "E", 2, XML_ADD_ALWAYS);
    xml.AddNode(hRoot, "Y", 1, XML_ADD_ALWAYS);
    xml.AddNode(hE, "A", 1, XML_ADD_ALWAYS);
    xml.AddNode(hE, "B", 1, XML_ADD_ALWAYS);
    EXPECT_TRUE(xml.RemoveNodeKeepChildren(hE));
    EXPECT_EQ(Tree(xml, hRoot), "ROOT:2[X:1 A:1 B:1 Y:1]");
    // The spliced list keeps its end: appending lands after Y.
    xml.AddNode(hRoot, "Z", 1, XML_ADD_ALWAYS);
    EXPECT_EQ(Tree(xml, hRoot), "ROOT:2[X:1 A:1 B:1 Y:1 Z:1]");

    // The removed node is now the last one, so the end of the list has to move to its child C. If
    // it did not, the next add would not land behind C.
    HXMLNODE hLast = xml.AddNode(hRoot, "L", 2, XML_ADD_ALWAYS);
    xml.AddNode(hLast, "C", 1, 2);
    EXPECT_TRUE(xml.RemoveNodeKeepChildren(hLast));
    xml.AddNode(hRoot, "End", 1, XML_ADD_ALWAYS);
    EXPECT_EQ(Tree(xml, hRoot), "ROOT:2[X:1 A:1 B:1 Y:1 Z:1 C:1 End:1]");

    // A has no children, so taking it out amounts to a plain removal.
    HXMLNODE hA = xml.FindChild(hRoot, "A");
    EXPECT_TRUE(xml.RemoveNodeKeepChildren(hA));
    EXPECT_EQ(Tree(xml, hRoot), "ROOT:2[X:1 B:1 Y:1 Z:1 C:1 End:1]");
    EXPECT_FALSE(xml.RemoveNodeKeepChildren(hRoot)) << "top-level node";
}

TEST(XmlStore, Attributes) {
    CXMLCore xml(nullptr);
    HXMLNODE hRoot = xml.GetFirstChild(nullptr);
    // NewAttr makes an attribute behind the given one without looking for an equal name, which is
    // how k and K can stand side by side here. Its name and value are set in a separate step.
    HXMLATTRIB hFirst = xml.NewAttr(hRoot, nullptr);
    xml.SetAttrNameValue(hFirst, "k", "1");
    HXMLATTRIB hSecond = xml.NewAttr(hRoot, hFirst);
    xml.SetAttrNameValue(hSecond, "other", "2");
    HXMLATTRIB hThird = xml.NewAttr(hRoot, hSecond);
    xml.SetAttrNameValue(hThird, "K", "3");
    EXPECT_EQ(Tree(xml, hRoot), "ROOT:2{k=1,other=2,K=3}");
    // Of two attributes with the same name the first one counts: the value is "1", not the "3" of
    // K.
    EXPECT_STREQ(xml.GetAttribute(hRoot, "k"), "1");
    // AddAttr finds the existing attribute without regard to case and empties its value. The
    // spelling "other" and its place in the list stay.
    EXPECT_EQ(xml.AddAttr(hRoot, "OTHER"), hSecond);
    EXPECT_EQ(Tree(xml, hRoot), "ROOT:2{k=1,other=,K=3}");
    EXPECT_TRUE(xml.RemoveAttribute(hRoot, "k"));
    EXPECT_EQ(Tree(xml, hRoot), "ROOT:2{other=}") << "every attribute of the name goes";
    EXPECT_TRUE(xml.SetAttribute(hRoot, "new", "v"));
    EXPECT_TRUE(xml.SetAttrName(xml.FindAttr(hRoot, "new"), "renamed"));
    EXPECT_TRUE(xml.SetAttrValue(xml.FindAttr(hRoot, "renamed"), "w"));
    EXPECT_EQ(Tree(xml, hRoot), "ROOT:2{other=,renamed=w}");
    // A null value or a null node is refused, and neither call changes an attribute.
    EXPECT_FALSE(xml.SetAttribute(hRoot, "x", nullptr));
    EXPECT_FALSE(xml.SetAttribute(nullptr, "x", "y"));
    EXPECT_EQ(xml.GetAttribute(hRoot, nullptr), nullptr);
    EXPECT_TRUE(xml.RemoveAllAttributes(hRoot));
    EXPECT_EQ(xml.GetFirstAttr(hRoot), nullptr);
}

TEST(XmlStore, SetNodeTextNeedsATextFirstChild) {
    CXMLCore xml(nullptr);
    HXMLNODE hRoot = xml.GetFirstChild(nullptr);
    HXMLNODE hA = xml.AddNode(hRoot, "A", 1, 2);
    // The first call makes the text child and the second replaces its content.
    EXPECT_TRUE(xml.SetNodeText(hA, "one"));
    EXPECT_TRUE(xml.SetNodeText(hA, "two"));
    EXPECT_STREQ(xml.GetNodeText(hA), "two");
    xml.AddNode(hRoot, "B", 2, 2);
    // The refusal depends on the first child: B is an element, so there is no text to replace and
    // GetNodeText gives null as well.
    EXPECT_FALSE(xml.SetNodeText(hRoot, "x")) << "first child is an element";
    EXPECT_EQ(xml.GetNodeText(hRoot), nullptr);
    EXPECT_FALSE(xml.SetNodeText(nullptr, "x"));
    EXPECT_FALSE(xml.SetNodeText(hA, nullptr));
    // A text node keeps its content in the name field, so renaming the node changes the text of
    // its parent.
    EXPECT_TRUE(xml.SetNodeName(xml.GetFirstChild(hA), "content"));
    EXPECT_STREQ(xml.GetNodeText(hA), "content");
}

TEST(XmlStore, ShortTextsTakeCellsLongerOnesTheirOwnAllocation) {
    CXMLCore xml(nullptr);
    HXMLNODE hRoot = xml.GetFirstChild(nullptr);
    // The border lies between 15 and 16 characters, which take 16 and 17 bytes with the closing
    // zero. Names on both sides of it are tried, and the longer one must still read back whole.
    HXMLNODE h15 = xml.AddNode(hRoot, "abcdefghijklmno", 1, 2);
    HXMLNODE h16 = xml.AddNode(hRoot, "abcdefghijklmnop", 1, 2);
    EXPECT_EQ(h15->bNameInCell, 1);
    EXPECT_EQ(h16->bNameInCell, 0);
    EXPECT_STREQ(h16->pszName, "abcdefghijklmnop");
    // Values follow the same rule and are placed anew when set: 19 characters get their own
    // allocation, and the shorter value after that is back in a cell.
    xml.SetAttribute(hRoot, "v", "0123456789abcdefXYZ");
    EXPECT_EQ(xml.FindAttr(hRoot, "v")->bValueInCell, 0);
    xml.SetAttribute(hRoot, "v", "short");
    EXPECT_EQ(xml.FindAttr(hRoot, "v")->bValueInCell, 1);
}

// A plain reference tree for the list operations.
struct RefNode {
    std::string name;
    // Plain pointers: the nodes are owned by RefTree, so dropping one from this list does not free
    // it.
    std::vector<RefNode*> children;
    // Null for the root alone. IndexOf, Remove and Splice follow it without a check, so they must
    // not be given the root.
    RefNode* parent = nullptr;
};

// Keeps the expected shape as vectors of children, which makes insert, removal and splice simple
// enough to check by eye. Removed nodes stay allocated until the tree itself goes, so a removed
// subtree can still be walked to drop its handles.
class RefTree {
public:
    RefNode* Root() { return &m_root; }
    // The index is a position in the parent's list, from 0 for the front up to the number of
    // children for the end.
    RefNode* Add(RefNode* parent, const std::string& name, std::size_t index) {
        m_nodes.push_back(std::make_unique<RefNode>());
        RefNode* node = m_nodes.back().get();
        node->name = name;
        node->parent = parent;
        parent->children.insert(parent->children.begin() + static_cast<std::ptrdiff_t>(index),
                                node);
        return node;
    }
    // The node must still be in its parent's list. Otherwise the result is the size of the list,
    // which is no position to erase at.
    static std::size_t IndexOf(RefNode* node) {
        auto& list = node->parent->children;
        return static_cast<std::size_t>(std::find(list.begin(), list.end(), node) - list.begin());
    }
    // Unlinks the node from its parent's list and leaves its own parent pointer and children as
    // they are.
    static void Remove(RefNode* node) {
        auto& list = node->parent->children;
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(IndexOf(node)));
    }
    // Puts the children where the node stood. In X E Y with E holding A and B, E is at 1; erasing
    // it gives X Y, and inserting at 1 gives X A B Y. The children get their new parent in the
    // same step, since later removals look them up through it.
    static void Splice(RefNode* node) {
        auto& list = node->parent->children;
        std::size_t i = IndexOf(node);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        for (RefNode* child : node->children) child->parent = node->parent;
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(i), node->children.begin(),
                    node->children.end());
    }
    // Writes the same form as Doc, but with the type fixed at 2 and no attributes. The random
    // steps must therefore create nothing but plain elements of type 2.
    static std::string Text(const RefNode* node) {
        std::string out = node->name + ":2";
        if (!node->children.empty()) {
            out += '[';
            for (std::size_t i = 0; i < node->children.size(); ++i) {
                if (i) out += ' ';
                out += Text(node->children[i]);
            }
            out += ']';
        }
        return out;
    }

private:
    RefNode m_root{"ROOT", {}, nullptr};
    // Held by pointer so that the nodes keep their addresses when this vector grows.
    std::vector<std::unique_ptr<RefNode>> m_nodes;
};

TEST(XmlStore, ListOperationsAgreeWithAReferenceTree) {
    // The seed is fixed, so a failing step number leads to the same sequence of edits on the next
    // run.
    std::mt19937 rng(7101);
    CXMLCore xml(nullptr);
    RefTree ref;
    // toRef and live hold the same set of handles, one for looking up the reference node and one
    // for picking at random. The two must change together. The root is in both and is not removed,
    // so pick has at least one entry to choose from.
    std::map<HXMLNODE, RefNode*> toRef{{xml.GetFirstChild(nullptr), ref.Root()}};
    std::vector<HXMLNODE> live{xml.GetFirstChild(nullptr)};
    auto pick = [&]() { return live[rng() % live.size()]; };
    // A removed record can be handed out again by a later add. A handle left in live would then be
    // listed twice, or would point at a node that no longer exists.
    auto forget = [&](RefNode* gone) {
        // Drops every handle of the removed subtree.
        std::vector<RefNode*> stack{gone};
        std::vector<RefNode*> all;
        while (!stack.empty()) {
            RefNode* n = stack.back();
            stack.pop_back();
            all.push_back(n);
            for (RefNode* c : n->children) stack.push_back(c);
        }
        for (auto it = toRef.begin(); it != toRef.end();) {
            if (std::find(all.begin(), all.end(), it->second) != all.end()) {
                // The entry in live goes first, because it is found through the key that the next
                // line erases.
                live.erase(std::find(live.begin(), live.end(), it->first));
                it = toRef.erase(it);
            } else {
                ++it;
            }
        }
    };
    for (int step = 0; step < 2000; ++step) {
        std::string name = "n" + std::to_string(rng() % 5);
        HXMLNODE hParent = pick();
        RefNode* parent = toRef[hParent];
        // Cases 0, 1 and 2 add a node, so about half of the steps grow the tree while the others
        // shrink it.
        switch (rng() % 6) {
            case 0:
            case 1: {
                bool bFirst = rng() % 3 == 0;
                HXMLNODE h = xml.AddNode(hParent, name.c_str(), 2,
                                         XML_ADD_ALWAYS | (bFirst ? int{XML_ADD_FIRST} : 0));
                ASSERT_NE(h, nullptr);
                toRef[h] = ref.Add(parent, name, bFirst ? 0 : parent->children.size());
                live.push_back(h);
                break;
            }
            case 2: {
                // A null sibling and index 0 both mean the front. Otherwise the new node goes
                // behind the chosen child: for index 1 in a b c, hAfter is b and the reference
                // index becomes 2, giving a b new c.
                HXMLNODE hAfter = nullptr;
                std::size_t index = 0;
                if (!parent->children.empty() && rng() % 4) {
                    index = rng() % parent->children.size();
                    for (auto& [h, r] : toRef) {
                        if (r == parent->children[index]) hAfter = h;
                    }
                    ++index;
                }
                HXMLNODE h =
                    xml.AddNodeEx(hParent, hAfter, name.c_str(), static_cast<int>(name.size()), 2);
                toRef[h] = ref.Add(parent, name, index);
                live.push_back(h);
                break;
            }
            case 3:
                // The root is left out, as deleting it would bring a fresh root element and the
                // stored root handle would no longer be valid.
                if (hParent != xml.GetFirstChild(nullptr)) {
                    RefTree::Remove(parent);
                    forget(parent);
                    ASSERT_TRUE(xml.DeleteNode(hParent));
                }
                break;
            case 4:
                // The root cannot be spliced away. For other nodes just the node's own handle is
                // dropped, as its children live on under the new parent.
                if (hParent != xml.GetFirstChild(nullptr)) {
                    ASSERT_TRUE(xml.RemoveNodeKeepChildren(hParent));
                    RefTree::Splice(parent);
                    toRef.erase(hParent);
                    live.erase(std::find(live.begin(), live.end(), hParent));
                }
                break;
            case 5: {
                // Matches are gathered first, since Remove changes the very list being looped
                // over. Exact comparison is enough although the store ignores case, because the
                // names run from n0 to n4.
                std::vector<RefNode*> gone;
                for (RefNode* c : parent->children) {
                    if (c->name == name) gone.push_back(c);
                }
                for (RefNode* c : gone) {
                    RefTree::Remove(c);
                    c->parent = parent;
                    forget(c);
                }
                xml.DeleteChildren(hParent, name.c_str());
                break;
            }
        }
        // Both trees are compared whole after each step, so a failure points at the edit that
        // caused it.
        ASSERT_EQ(Doc(xml), RefTree::Text(ref.Root())) << "step " << step;
    }
}

// Thirty items a[b[c d] e] under the root element, added in document order.
void AddItems(CXMLCore& xml) {
    HXMLNODE hRoot = xml.GetFirstChild(nullptr);
    for (int i = 0; i < 30; ++i) {
        // Without XML_ADD_ALWAYS the second round would get the first "a" back. With it there are
        // 30 items of 5 nodes, which makes 151 records with the root.
        HXMLNODE hA = xml.AddNode(hRoot, "a", 2, XML_ADD_ALWAYS);
        HXMLNODE hB = xml.AddNode(hA, "b", 2, XML_ADD_ALWAYS);
        xml.AddNode(hB, "c", 2, XML_ADD_ALWAYS);
        xml.AddNode(hB, "d", 2, XML_ADD_ALWAYS);
        xml.AddNode(hA, "e", 2, XML_ADD_ALWAYS);
    }
}

// Lists a node before its children and its children before its next sibling. Siblings are handled
// by the loop, so the recursion goes no deeper than the tree, which is four levels here.
void InDocumentOrder(const CXMLCore& xml, HXMLNODE hFirst, std::vector<HXMLNODE>& out) {
    for (HXMLNODE h = hFirst; h; h = xml.GetNextSibling(h)) {
        out.push_back(h);
        InDocumentOrder(xml, xml.GetFirstChild(h), out);
    }
}

// The node heap hands out the oldest given-back record first: records given
// back in document order come out again in that order, so a document built
// like a released one reuses its records front to back. Given back children
// first, a parent's record would go to a child and the child's to the parent.
TEST(XmlStore, RecordsOfAReleasedDocumentAreReusedInDocumentOrder) {
    // These handles outlive their document. They serve as addresses to compare and must not be
    // followed.
    std::vector<HXMLNODE> released;
    {
        CXMLCore xml(nullptr);
        AddItems(xml);
        InDocumentOrder(xml, xml.GetFirstChild(nullptr), released);
    }
    std::map<HXMLNODE, std::size_t> position;
    for (std::size_t i = 0; i < released.size(); ++i) position[released[i]] = i;
    // Records given back before these are handed out first: documents are
    // built and kept until they reach the released ones and pass them.
    std::vector<std::unique_ptr<CXMLCore>> kept;
    std::vector<std::size_t> reused;
    bool bPassed = false;
    // The limit ends the loop if the released records do not turn up again. The comparison after
    // the loop then fails, as too few positions were collected.
    while (!bPassed && kept.size() < 20000) {
        kept.push_back(std::make_unique<CXMLCore>(nullptr));
        AddItems(*kept.back());
        std::vector<HXMLNODE> nodes;
        InDocumentOrder(*kept.back(), kept.back()->GetFirstChild(nullptr), nodes);
        const std::size_t before = reused.size();
        for (HXMLNODE h : nodes) {
            // Notes which position of the released document each reused record had, in the order
            // in which the new documents place them.
            if (auto it = position.find(h); it != position.end()) reused.push_back(it->second);
        }
        // Passed means that some records were reused earlier and the latest document had none of
        // them.
        bPassed = !reused.empty() && reused.size() == before;
    }
    // The positions must come back as 0 to 150, each once and in order, so a missing record fails
    // as much as a swapped one.
    std::vector<std::size_t> inOrder(released.size());
    std::iota(inOrder.begin(), inOrder.end(), 0);
    EXPECT_EQ(reused, inOrder);
}

TEST(XmlStore, DeepTreesAreFreedWithoutRecursion) {
    CXMLCore xml(nullptr);
    HXMLNODE hNode = xml.GetFirstChild(nullptr);
    // Each new node becomes the parent of the next, giving a chain 100000 deep. Freeing it with
    // one call per level could use up the stack.
    for (int i = 0; i < 100000; ++i) hNode = xml.AddNode(hNode, "d", 2, XML_ADD_ALWAYS);
    HXMLNODE hTop = xml.GetFirstChild(xml.GetFirstChild(nullptr));
    EXPECT_TRUE(xml.DeleteNode(hTop));
    EXPECT_EQ(Doc(xml), "ROOT:2");
}

}  // namespace
