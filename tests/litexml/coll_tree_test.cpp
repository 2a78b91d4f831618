/*
 * Exercises the TTree item tree: where insertions land, how relations and depth-first order read
 * back, deletion, callback walks, the virtual hooks and the exchange with an XML profile section.
 * Many tests build the same seven-item sample and compare lists of texts, so a wrong link shows up
 * as a wrong order. The exchange tests save into a CXMLProfileSection, switch its profile to
 * loading and read the same section back, so one in-memory document serves both directions. The
 * tree and its saved elements are rendered in the same notation, which makes the two directly
 * comparable.
 */
#include "litexml/coll_tree.h"

#include <gtest/gtest.h>

#include "litexml/xmlprofile.h"

#include <string>
#include <vector>

namespace {

// An item without a text yields null, from which no std::string may be built, so a visible marker
// takes its place.
std::string Text(const TTree& tree, HTREEITEM item) {
    const char* text = tree.GetItemText(item);
    return text ? text : "<none>";
}

// Follows the first-child link and then the next-sibling links only. A broken backward link goes
// unnoticed here and has to be checked with GetPrevSiblingItem.
std::vector<std::string> CollTreeChildren(const TTree& tree, HTREEITEM parent) {
    std::vector<std::string> out;
    for (HTREEITEM item = tree.GetChildItem(parent); item; item = tree.GetNextSiblingItem(item)) {
        out.push_back(Text(tree, item));
    }
    return out;
}

// A (A1 (A1a), A2), B, C (C1)
struct Sample {
    TTree tree;
    HTREEITEM a, a1, a1a, a2, b, c, c1;
    // All top-level items go in before any child, so the order of creation differs from the
    // depth-first order that the tests expect. A tree that merely replayed its insertions would
    // fail them.
    Sample() {
        a = tree.InsertItem("A", 1, TTREE_ROOT, TTREE_LAST);
        // A null parent counts as the root on insertion: B lands at the top level between A and C.
        b = tree.InsertItem("B", 2, nullptr, TTREE_LAST);
        c = tree.InsertItem("C", 3, TTREE_ROOT, TTREE_LAST);
        a1 = tree.InsertItem("A1", 11, a, TTREE_LAST);
        a2 = tree.InsertItem("A2", 12, a, TTREE_LAST);
        a1a = tree.InsertItem("A1a", 111, a1, TTREE_FIRST);
        // C has no children yet, so the null in the place of the preceding sibling leaves just one
        // possible position.
        c1 = tree.InsertItem("C1", 31, c, nullptr);
    }
};

TEST(TTree, InsertionPlaces) {
    TTree tree;
    HTREEITEM a = tree.InsertItem("A", 0, TTREE_ROOT, TTREE_LAST);
    HTREEITEM b = tree.InsertItem("B", 0, TTREE_ROOT, TTREE_LAST);
    tree.InsertItem("C", 0, TTREE_ROOT, TTREE_LAST);
    EXPECT_EQ(CollTreeChildren(tree, TTREE_ROOT), (std::vector<std::string>{"A", "B", "C"}));
    tree.InsertItem("D", 0, TTREE_ROOT, TTREE_FIRST);
    EXPECT_EQ(CollTreeChildren(tree, TTREE_ROOT), (std::vector<std::string>{"D", "A", "B", "C"}));
    // A handle as the last argument puts the new item directly behind that sibling, so E lands
    // between B and C.
    tree.InsertItem("E", 0, TTREE_ROOT, b);
    EXPECT_EQ(CollTreeChildren(tree, TTREE_ROOT),
              (std::vector<std::string>{"D", "A", "B", "E", "C"}));
    HTREEITEM child = tree.InsertItem("A.1", 0, a, TTREE_LAST);
    ASSERT_NE(child, nullptr);
    // After an item of another parent: nothing is created.
    EXPECT_EQ(tree.InsertItem("F", 0, TTREE_ROOT, child), nullptr);
    EXPECT_EQ(tree.InsertItem("G", 0, a, b), nullptr);
    // The six are A to E and A.1. The two refused insertions must not have been counted.
    EXPECT_EQ(tree.GetCount(), 6);
    EXPECT_EQ(tree.GetParentItem(child), a);
    // A top-level item reports null as its parent, not TTREE_ROOT, so a loop that climbs through
    // the parents ends on null.
    EXPECT_EQ(tree.GetParentItem(a), nullptr);
}

TEST(TTree, DepthFirstOrderBothWays) {
    Sample s;
    std::vector<std::string> forward;
    // From the root handle the step leads to the first item. After that it takes the first child,
    // else the next sibling, else the next sibling of the nearest ancestor that has one: A1a has
    // neither child nor sibling, so A2 follows through A1, and B follows A2 through A.
    for (HTREEITEM item = s.tree.GetNextItem(TTREE_ROOT, TTREE_NEXTITEM); item;
         item = s.tree.GetNextItem(item, TTREE_NEXTITEM)) {
        forward.push_back(Text(s.tree, item));
    }
    EXPECT_EQ(forward, (std::vector<std::string>{"A", "A1", "A1a", "A2", "B", "C", "C1"}));

    // Going back from the root handle gives the last item in depth-first order, which is C1, not
    // the last top-level item C.
    HTREEITEM last = s.tree.GetNextItem(TTREE_ROOT, TTREE_PREVIOUSITEM);
    EXPECT_EQ(last, s.c1);
    std::vector<std::string> backward;
    // A step back enters the previous sibling's subtree at its deepest last item: from B it
    // reaches A2, and from A2 it reaches A1a rather than A1. Before A there is nothing, and the
    // null ends the loop.
    for (HTREEITEM item = last; item; item = s.tree.GetNextItem(item, TTREE_PREVIOUSITEM)) {
        backward.push_back(Text(s.tree, item));
    }
    EXPECT_EQ(backward, (std::vector<std::string>{"C1", "C", "B", "A2", "A1a", "A1", "A"}));
}

TEST(TTree, Relations) {
    Sample s;
    TTree& t = s.tree;
    // The search climbs from A1a over A1 to the top-level item A. A top-level item is its own
    // root, as B shows next.
    EXPECT_EQ(t.GetNextItem(s.a1a, TTREE_ROOTOF), s.a);
    EXPECT_EQ(t.GetRootOf(s.b), s.b);
    EXPECT_EQ(t.GetNextItem(s.a1, TTREE_NEXT), s.a2);
    EXPECT_EQ(t.GetNextItem(s.a2, TTREE_PREVIOUS), s.a1);
    EXPECT_EQ(t.GetNextItem(s.a1, TTREE_PREVIOUS), nullptr);
    EXPECT_EQ(t.GetNextItem(s.a1a, TTREE_PARENT), s.a1);
    EXPECT_EQ(t.GetNextItem(s.c, TTREE_CHILD), s.c1);
    EXPECT_EQ(t.GetNextItem(s.c, 7), nullptr);
    EXPECT_EQ(t.GetPrevSiblingItem(s.c), s.b);
    EXPECT_EQ(t.GetNextSiblingItem(s.c), nullptr);
    // The root handle.
    EXPECT_EQ(t.GetNextItem(TTREE_ROOT, TTREE_CHILD), s.a);
    // The root handle has no parent, siblings or root of its own. Only the child relation and the
    // two depth-first steps lead anywhere from it.
    for (UINT code : {0u, 1u, 2u, 3u, 9u}) {  // root-of, next, previous, parent, unknown
        EXPECT_EQ(t.GetNextItem(TTREE_ROOT, code), nullptr) << code;
    }
    EXPECT_EQ(t.GetChildItem(TTREE_ROOT), s.a);
    EXPECT_TRUE(t.ItemHasChildren(TTREE_ROOT));
    EXPECT_EQ(t.GetChildCount(TTREE_ROOT), 3);
    // Only direct children count: A has A1 and A2, while A1a belongs to A1.
    EXPECT_EQ(t.GetChildCount(s.a), 2);
    EXPECT_FALSE(t.ItemHasChildren(s.b));
    EXPECT_EQ(t.GetChildCount(s.b), 0);
    EXPECT_EQ(t.GetParentItem(TTREE_ROOT), nullptr);
    EXPECT_EQ(t.GetRootOf(TTREE_ROOT), nullptr);
    // Null is not taken for the root here, unlike the null parent in InsertItem.
    EXPECT_EQ(t.GetNextItem(nullptr, TTREE_NEXTITEM), nullptr);
}

TEST(TTree, TextsAndDataWords) {
    TTree tree;
    // With all 32 bits set, the data word must come back as 0xFFFFFFFF and not sign-extended to a
    // wider value.
    HTREEITEM item = tree.InsertItem(nullptr, 0xFFFFFFFFu, TTREE_ROOT, TTREE_LAST);
    EXPECT_EQ(tree.GetItemText(item), nullptr);
    // A null result is kept for an existing item without a text; a null handle and the root handle
    // give an empty string instead. Callers can rely on that difference.
    EXPECT_STREQ(tree.GetItemText(nullptr), "");
    EXPECT_STREQ(tree.GetItemText(TTREE_ROOT), "");
    EXPECT_EQ(tree.GetItemData(item), 0xFFFFFFFFull);
    EXPECT_EQ(tree.GetItemExtra(item), 0u);
    std::string text = "\xd6\xd0\xce\xc4 text";
    EXPECT_TRUE(tree.SetItemText(item, text.c_str()));
    // Changing the caller's string after the call shows that the tree holds its own copy. The
    // bytes above 0x7F must also come back unaltered.
    text[0] = 'x';
    EXPECT_STREQ(tree.GetItemText(item), "\xd6\xd0\xce\xc4 text");
    EXPECT_TRUE(tree.SetItemText(item, nullptr));
    EXPECT_EQ(tree.GetItemText(item), nullptr);
    EXPECT_FALSE(tree.SetItemText(TTREE_ROOT, "x"));
    EXPECT_FALSE(tree.SetItemText(nullptr, "x"));
    EXPECT_TRUE(tree.SetItemData(item, 7));
    EXPECT_EQ(tree.GetItemData(item), 7u);
    // The root handle carries no data word: setting one is refused and reading gives 0.
    EXPECT_FALSE(tree.SetItemData(TTREE_ROOT, 7));
    EXPECT_EQ(tree.GetItemData(TTREE_ROOT), 0u);
    ASSERT_NE(tree.GetItemPtr(item), nullptr);
    EXPECT_EQ(tree.GetItemPtr(item)->nData, 7u);
    EXPECT_EQ(tree.GetItemPtr(TTREE_ROOT), nullptr);
}

TEST(TTree, DeletingSubtrees) {
    Sample s;
    EXPECT_EQ(s.tree.GetCount(), 7);
    EXPECT_TRUE(s.tree.DeleteItem(s.a));
    // A takes its three descendants A1, A1a and A2 along, so 7 - 4 = 3 items remain: B, C and C1.
    EXPECT_EQ(s.tree.GetCount(), 3);
    EXPECT_EQ(CollTreeChildren(s.tree, TTREE_ROOT), (std::vector<std::string>{"B", "C"}));
    EXPECT_FALSE(s.tree.DeleteItem(nullptr));
    // The root handle itself can't be deleted, but DeleteChildren accepts it further down and
    // empties the whole tree. Null is refused by both.
    EXPECT_FALSE(s.tree.DeleteItem(TTREE_ROOT));
    EXPECT_FALSE(s.tree.DeleteChildren(nullptr));
    EXPECT_TRUE(s.tree.DeleteChildren(s.c));
    EXPECT_EQ(s.tree.GetCount(), 2);
    EXPECT_FALSE(s.tree.ItemHasChildren(s.c));
    EXPECT_TRUE(s.tree.DeleteItem(s.c));
    EXPECT_EQ(CollTreeChildren(s.tree, TTREE_ROOT), (std::vector<std::string>{"B"}));
    // B is now the last item, so its forward link must have been cleared when C went; otherwise it
    // would still lead to a deleted item.
    EXPECT_EQ(s.tree.GetNextSiblingItem(s.b), nullptr);
    EXPECT_TRUE(s.tree.DeleteChildren(TTREE_ROOT));
    EXPECT_EQ(s.tree.GetCount(), 0);
    EXPECT_EQ(s.tree.GetChildItem(TTREE_ROOT), nullptr);
    // Usable again after it ran empty.
    HTREEITEM again = s.tree.InsertItem("again", 0, TTREE_ROOT, TTREE_LAST);
    EXPECT_EQ(Text(s.tree, s.tree.GetChildItem(TTREE_ROOT)), "again");
    EXPECT_TRUE(s.tree.DeleteItem(again));
}

TEST(TTree, DeletingAMiddleSibling) {
    Sample s;
    HTREEITEM a3 = s.tree.InsertItem("A3", 0, s.a, TTREE_LAST);
    // A2 sits between A1 and A3, so both directions need relinking: the list of children checks A1
    // to A3, and GetPrevSiblingItem checks A3 back to A1.
    EXPECT_TRUE(s.tree.DeleteItem(s.a2));
    EXPECT_EQ(CollTreeChildren(s.tree, s.a), (std::vector<std::string>{"A1", "A3"}));
    EXPECT_EQ(s.tree.GetPrevSiblingItem(a3), s.a1);
}

// Passed to Record as its context: it collects the visits in order and names the texts at which
// the callback answers with stop or skip. Left unset, the two texts match no item of the sample.
struct WalkLog {
    std::vector<std::string> visits;
    std::string stopAt;
    std::string skipAt;
};

// Logs each visit as text@value and hands value + 1 on through param. The root handle gets a name
// by hand because it has no text of its own. Items walked with this callback need a text, since a
// null can't be turned into a std::string.
int Record(TTree* tree, HTREEITEM item, void* context, DWORD* param, DWORD value) {
    auto* log = static_cast<WalkLog*>(context);
    std::string text = item == TTREE_ROOT ? "root" : tree->GetItemText(item);
    log->visits.push_back(text + "@" + std::to_string(value));
    *param = value + 1;
    if (text == log->stopAt) return TTREE_WALK_STOP;
    if (text == log->skipAt) return TTREE_WALK_SKIP;
    return TTREE_WALK_DESCEND;
}

TEST(TTree, Walks) {
    Sample s;
    WalkLog log;
    // What the callback writes through param reaches the children of that item, not its next
    // sibling: A1 gets 2, its child A1a gets 3, and A2 gets 2 again. Starting from 0, the value is
    // therefore the depth. A walk that runs to its end returns 1.
    EXPECT_EQ(s.tree.Walk(Record, &log, TTREE_ROOT, 0), 1);
    EXPECT_EQ(log.visits, (std::vector<std::string>{"root@0", "A@1", "A1@2", "A1a@3", "A2@2", "B@1",
                                                    "C@1", "C1@2"}));

    WalkLog stop;
    stop.stopAt = "A2";
    // Stop ends the entire walk, not just the current branch: B and C are never reached, and the
    // callback's answer becomes the result.
    EXPECT_EQ(s.tree.Walk(Record, &stop, TTREE_ROOT, 0), TTREE_WALK_STOP);
    EXPECT_EQ(stop.visits, (std::vector<std::string>{"root@0", "A@1", "A1@2", "A1a@3", "A2@2"}));

    WalkLog skip;
    skip.skipAt = "A";
    // WalkChildren leaves out the starting item, so A, B and C all receive the initial 5. Skipping
    // A drops its subtree, but the walk goes on with B and still returns 1.
    EXPECT_EQ(s.tree.WalkChildren(Record, &skip, TTREE_ROOT, 5), 1);
    EXPECT_EQ(skip.visits, (std::vector<std::string>{"A@5", "B@5", "C@5", "C1@6"}));

    WalkLog item;
    item.skipAt = "C";
    // When the starting item itself answers skip, Walk passes that answer on instead of 1.
    EXPECT_EQ(s.tree.Walk(Record, &item, s.c, 0), TTREE_WALK_SKIP);
    EXPECT_EQ(item.visits, (std::vector<std::string>{"C@0"}));

    WalkLog none;
    // A null item leaves nothing to visit: the callback isn't called, and the result is that of a
    // completed walk.
    EXPECT_EQ(s.tree.Walk(Record, &none, nullptr, 0), 1);
    EXPECT_EQ(s.tree.WalkChildren(Record, &none, nullptr, 0), 1);
    EXPECT_TRUE(none.visits.empty());
}

// A tree that keeps a count of its items through the hooks.
class CountingTree : public TTree {
public:
    // Must empty the tree here: once the base destructor runs, virtual calls no longer reach the
    // overrides of this class, and its members are already gone.
    ~CountingTree() override { DeleteAllItems(); }
    int live = 0;
    std::vector<std::string> deleted;

protected:
    void OnInsertItem(HTREEITEM, TTREEITEM* item) override {
        ++live;
        // The value must show up in GetItemExtra, which proves that the hook is given the stored
        // item and not a copy.
        item->nExtra = 99;
    }
    void OnDeleteItem(HTREEITEM hItem, TTREEITEM*) override {
        --live;
        // Looking up the text through the handle needs the item to be still intact when the hook
        // runs.
        deleted.push_back(GetItemText(hItem));
    }
};

TEST(TTree, HooksSeeEveryInsertionAndDeletion) {
    CountingTree tree;
    HTREEITEM a = tree.InsertItem("A", 0, TTREE_ROOT, TTREE_LAST);
    HTREEITEM a1 = tree.InsertItem("A1", 0, a, TTREE_LAST);
    tree.InsertItem("A1a", 0, a1, TTREE_LAST);
    tree.InsertItem("B", 0, TTREE_ROOT, TTREE_LAST);
    EXPECT_EQ(tree.live, 4);
    EXPECT_EQ(tree.GetItemExtra(a), 99u);
    tree.DeleteItem(a);
    // A parent is reported before its descendants, so a hook can't assume that the children are
    // already gone.
    EXPECT_EQ(tree.deleted, (std::vector<std::string>{"A", "A1", "A1a"}));
    EXPECT_EQ(tree.live, 1);
    tree.DeleteAllItems();
    EXPECT_EQ(tree.live, 0);
    EXPECT_EQ(tree.GetCount(), 0);
}

}  // namespace

namespace {

// Nested "text(children)" of the tree; "-" for an item without a text.
std::string Shape(const TTree& tree, HTREEITEM parent) {
    std::string out;
    for (HTREEITEM item = tree.GetChildItem(parent); item; item = tree.GetNextSiblingItem(item)) {
        if (!out.empty()) out += ' ';
        const char* text = tree.GetItemText(item);
        // An empty text appears as a pair of quotes and a missing one as a dash, so a save or load
        // that confused the two would change the result.
        out += text ? (*text ? text : "\"\"") : "-";
        if (tree.ItemHasChildren(item)) out += "(" + Shape(tree, item) + ")";
    }
    return out;
}

// The saved "ITEM" elements as "TEXT(children)", "-" without the attribute.
std::string SavedShape(const CXML& xml, HXMLNODE parent) {
    std::string out;
    for (HXMLNODE node = xml.GetFirstChild(parent); node; node = xml.GetNextSibling(node)) {
        if (std::string(xml.GetNodeName(node)) != "ITEM") continue;
        if (!out.empty()) out += ' ';
        const char* text = xml.GetAttribute(node, "TEXT");
        out += text ? (*text ? text : "\"\"") : "-";
        // The inner text decides about the brackets, because a node may have children that are no
        // ITEM elements and would otherwise produce an empty pair.
        std::string inner = SavedShape(xml, node);
        if (!inner.empty()) out += "(" + inner + ")";
    }
    return out;
}

TEST(TTree, SavedAndLoadedBackInTheSameShape) {
    Sample s;
    // One item loses its text and another gets an empty one. The first must be saved without a
    // TEXT attribute, the second with an empty attribute.
    s.tree.SetItemText(s.a2, nullptr);
    s.tree.SetItemText(s.c1, "");
    CXMLProfile profile("Cfg", 936, FALSE, 0);
    CXMLProfileSection section(&profile, "Tree", 2);
    EXPECT_TRUE(s.tree.Exchange(TTREE_ROOT, section));
    EXPECT_EQ(SavedShape(*profile.GetXML(), section.GetNode()), "A(A1(A1a) -) B C(\"\")");

    profile.SetLoading(TRUE);
    TTree loaded;
    // Loading replaces the former content: this item must be gone afterwards, leaving a count of 7
    // and not 8.
    loaded.InsertItem("stale", 0, TTREE_ROOT, TTREE_LAST);
    EXPECT_TRUE(loaded.Exchange(TTREE_ROOT, section));
    EXPECT_EQ(Shape(loaded, TTREE_ROOT), "A(A1(A1a) -) B C(\"\")");
    EXPECT_EQ(loaded.GetCount(), 7);
    // A was inserted with the data word 1, but the plain exchange carries texts only, so the
    // loaded item has 0.
    EXPECT_EQ(loaded.GetItemData(loaded.GetChildItem(TTREE_ROOT)), 0u);
}

TEST(TTree, ExchangeOfOneSubtree) {
    Sample s;
    CXMLProfile profile("Cfg", 936, FALSE, 0);
    CXMLProfileSection section(&profile, "Sub", 2);
    // The given item is only the container: its children are written, while A itself doesn't
    // appear in the section.
    EXPECT_TRUE(s.tree.Exchange(s.a, section));
    EXPECT_EQ(SavedShape(*profile.GetXML(), section.GetNode()), "A1(A1a) A2");

    // Loading under C replaces C's children only.
    profile.SetLoading(TRUE);
    EXPECT_TRUE(s.tree.Exchange(s.c, section));
    EXPECT_EQ(Shape(s.tree, TTREE_ROOT), "A(A1(A1a) A2) B C(A1(A1a) A2)");

    // Saving with a null item removes the items of the section.
    profile.SetLoading(FALSE);
    // This attribute sits on the section's own node and must outlive the removal of the ITEM
    // elements below it.
    section.WriteString("keep", "1");
    EXPECT_TRUE(s.tree.Exchange(nullptr, section));
    EXPECT_EQ(SavedShape(*profile.GetXML(), section.GetNode()), "");
    EXPECT_STREQ(profile.GetXML()->GetAttribute(section.GetNode(), "keep"), "1");
}

TEST(TTree, LoadedTextsAreCutTo4095Bytes) {
    std::string text(5000, 't');
    std::string doc = "<Cfg><Tree><ITEM TEXT='" + text + "'/><ITEM/></Tree></Cfg>";
    CXMLProfile profile("Cfg", 936, TRUE, 0);
    ASSERT_TRUE(profile.LoadFromBuffer(doc.data(), static_cast<int>(doc.size()), 936));
    CXMLProfileSection section(&profile, "Tree", 2);
    TTree tree;
    tree.Exchange(TTREE_ROOT, section);
    HTREEITEM first = tree.GetChildItem(TTREE_ROOT);
    EXPECT_EQ(std::string(tree.GetItemText(first)), text.substr(0, 4095));
    // An ITEM without a TEXT attribute still creates an item, whose text is null.
    EXPECT_EQ(tree.GetItemText(tree.GetNextSiblingItem(first)), nullptr);
}

// A tree that keeps its data words in the saved form through the hook.
class DataTree : public TTree {
public:
    int exchanged = 0;

protected:
    // Runs in both directions. When saving, the tree's value goes out; when loading, the item
    // already exists and the value read must be stored in it, hence the check before SetItemData.
    void OnExchangeItem(HTREEITEM hItem, CXMLProfileSection& section) override {
        ++exchanged;
        UINT data = static_cast<UINT>(GetItemData(hItem));
        section.ExchangeUInt("DATA", &data, 0);
        if (section.IsLoading()) SetItemData(hItem, data);
    }
};

TEST(TTree, ExchangeHookKeepsDerivedData) {
    DataTree tree;
    HTREEITEM a = tree.InsertItem("A", 5, TTREE_ROOT, TTREE_LAST);
    tree.InsertItem("A1", 6, a, TTREE_LAST);
    CXMLProfile profile("Cfg", 936, FALSE, 0);
    CXMLProfileSection section(&profile, "Tree", 2);
    tree.Exchange(TTREE_ROOT, section);
    // The hook runs once each for A and A1 but not for the root handle, which has no data to keep.
    EXPECT_EQ(tree.exchanged, 2);
    profile.SetLoading(TRUE);
    DataTree loaded;
    loaded.Exchange(TTREE_ROOT, section);
    EXPECT_EQ(loaded.exchanged, 2);
    HTREEITEM la = loaded.GetChildItem(TTREE_ROOT);
    EXPECT_EQ(loaded.GetItemData(la), 5u);
    EXPECT_EQ(loaded.GetItemData(loaded.GetChildItem(la)), 6u);
}

}  // namespace
