// TTree: the collection library's tree of text items.
//
// Each item has a text, a data word, an extra word, a parent and an ordered
// list of children, and is addressed by a handle (the address of its node in
// the tree's item list). Items are inserted at a given place among their
// siblings, found by their relations, walked with a callback, deleted with
// their subtrees, and saved to or loaded from an XML profile section as
// nested "ITEM" elements with a "TEXT" attribute. Three virtual hooks let a
// derived tree keep data of its own in step with its items.
//
// The tree lives beside the XML profiles because its exchange works on
// profile sections; its items are plain records of the base library.
//
// Thread-safety: none; a tree has no lock.
#pragma once

#include <cstdint>

#include "vezeveza/collection/coll.h"

class CXMLProfileSection;

// Reserved handles: the invisible root above the top-level items, and the
// insertion places first and last among the siblings.
#define TTREE_ROOT (reinterpret_cast<HTREEITEM>(static_cast<std::uintptr_t>(0xFFFF0000)))
#define TTREE_FIRST (reinterpret_cast<HTREEITEM>(static_cast<std::uintptr_t>(0xFFFF0001)))
#define TTREE_LAST (reinterpret_cast<HTREEITEM>(static_cast<std::uintptr_t>(0xFFFF0002)))

// Relation codes of TTree::GetNextItem.
#define TTREE_ROOTOF 0    // the topmost ancestor
#define TTREE_NEXT 1      // next sibling
#define TTREE_PREVIOUS 2  // previous sibling
#define TTREE_PARENT 3
#define TTREE_CHILD 4         // first child
#define TTREE_NEXTITEM 5      // next item in depth-first order
#define TTREE_PREVIOUSITEM 6  // previous item in depth-first order

// Results of a walk callback.
#define TTREE_WALK_DESCEND 1  // go on into the item's children
#define TTREE_WALK_SKIP 2     // do not descend
#define TTREE_WALK_STOP 3     // end the walk

class TTree;
// Called for each item a walk visits, with the parameter handed to that
// level and a copy of it that the callback may change for the item's
// children.
using TTREEWALKPROC = int (*)(TTree* pTree, HTREEITEM hItem, void* lpContext, DWORD* pParam,
                              DWORD nParam);

class TTree {
public:
    TTree();
    virtual ~TTree();
    TTree(const TTree&) = delete;
    TTree& operator=(const TTree&) = delete;

    // A null parent or TTREE_ROOT makes a top-level item. hInsertAfter is
    // TTREE_FIRST (or null), TTREE_LAST or one of the siblings; any other
    // item gives null and creates nothing. The text is copied (null: no
    // text). Null also when no node could be had.
    HTREEITEM InsertItem(const char* lpszText, DWORD nValue, HTREEITEM hParent,
                         HTREEITEM hInsertAfter);
    // Deletes the item with its subtree; false for null or TTREE_ROOT.
    virtual bool DeleteItem(HTREEITEM hItem);
    // Deletes the item's children (TTREE_ROOT: every item); false for null.
    virtual bool DeleteChildren(HTREEITEM hItem);
    virtual void DeleteAllItems();

    int GetCount() const { return m_pItems->GetCount(); }
    // TTREE_ROOT stands for the tree where the relation allows it: its
    // child is the first top-level item. Null when there is no such item.
    HTREEITEM GetChildItem(HTREEITEM hItem) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const;
    HTREEITEM GetParentItem(HTREEITEM hItem) const;
    // The topmost ancestor; the item itself when it is top-level.
    HTREEITEM GetRootOf(HTREEITEM hItem) const;
    // The related item by relation code (TTREE_ROOTOF ... TTREE_PREVIOUSITEM);
    // null for other codes.
    HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const;
    bool ItemHasChildren(HTREEITEM hItem) const;
    int GetChildCount(HTREEITEM hItem) const;

    // The item's text, null when it has none; "" for null or TTREE_ROOT.
    const char* GetItemText(HTREEITEM hItem) const;
    // Replaces the text with a copy (null: no text); false for null or
    // TTREE_ROOT.
    bool SetItemText(HTREEITEM hItem, const char* lpszText);
    std::uint64_t GetItemData(HTREEITEM hItem) const;
    bool SetItemData(HTREEITEM hItem, DWORD nValue);
    std::uint64_t GetItemExtra(HTREEITEM hItem) const;
    // The item's record, for a derived tree's own use; null for null or
    // TTREE_ROOT.
    TTREEITEM* GetItemPtr(HTREEITEM hItem) const;

    // Calls the callback for the item (TTREE_ROOT included), then, unless it
    // answers TTREE_WALK_SKIP or TTREE_WALK_STOP, walks the children.
    // Returns TTREE_WALK_STOP when a callback stopped the walk,
    // TTREE_WALK_SKIP when the item itself was skipped, else 1. A null item
    // visits nothing.
    int Walk(TTREEWALKPROC lpfnCallback, void* lpContext, HTREEITEM hItem, DWORD nParam);
    // Calls the callback for each child in sibling order, descending into a
    // child when it answers TTREE_WALK_DESCEND. Returns TTREE_WALK_STOP or 1.
    int WalkChildren(TTREEWALKPROC lpfnCallback, void* lpContext, HTREEITEM hItem, DWORD nParam);

    // Saves the item's subtree into the section (storing profile) as nested
    // "ITEM" elements with a "TEXT" attribute (none for an item without a
    // text), or replaces the subtree with the section's (loading profile;
    // texts are cut to 4,095 bytes). TTREE_ROOT stands for the whole tree; a
    // null item saves no items and loads the section's items as top-level
    // items beside those there are. True.
    virtual bool Exchange(HTREEITEM hItem, CXMLProfileSection& section);

protected:
    // Hooks for a derived tree; they do nothing here.
    virtual void OnInsertItem(HTREEITEM hItem, TTREEITEM* pItem);
    virtual void OnDeleteItem(HTREEITEM hItem, TTREEITEM* pItem);
    virtual void OnExchangeItem(HTREEITEM hItem, CXMLProfileSection& section);

private:
    static bool IsItem(HTREEITEM hItem) { return hItem && hItem != TTREE_ROOT; }
    TTREEITEM* Rec(HTREEITEM hItem) const;
    HTREEITEM FirstChildOf(HTREEITEM hItem) const;
    HTREEITEM LastDescendant(HTREEITEM hItem) const;
    void Unlink(HTREEITEM hItem);

    HTREEITEM m_hFirstItem = nullptr;
    TList<TTREEITEM>* m_pItems;
};
