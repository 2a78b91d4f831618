/*
 * Keeps a tree as records in one flat list, where a record's list position serves as its item
 * handle and parent, first child and next sibling are handles too. Top-level items have a null
 * parent and hang from m_hFirstItem; TTREE_ROOT stands for the level above them and has no record.
 * Inserting and deleting rewrite these links and own the text copies, while the searches and walks
 * follow them. Exchange turns the nesting into nested "ITEM" elements, and the On... hooks let a
 * derived class follow each change.
 */
#include "litexml/coll_tree.h"

#include <string>

#include "litexml/xmlprofile.h"
#include "vezeveza/check.h"
#include "vezeveza/memory.h"

namespace {

constexpr int kItemBlockSize = 10;
constexpr const char* kTreeItem = "ITEM";
constexpr const char* kText = "TEXT";
constexpr int kTreeTextSize = 4096;

POSITION ToPosition(HTREEITEM hItem) { return reinterpret_cast<POSITION>(hItem); }
HTREEITEM ToHandle(POSITION position) { return reinterpret_cast<HTREEITEM>(position); }

}  // namespace

TTree::TTree() : m_pItems(new TList<TTREEITEM>(kItemBlockSize)) {}

TTree::~TTree() {
    // In a base destructor a derived OnDeleteItem is no longer reached. A derived class that
    // relies on the hook has to empty the tree in its own destructor.
    DeleteAllItems();
    delete m_pItems;
}

// Makes no check: the handle must name a record still in the list, and TTREE_ROOT must be handled
// before the call.
TTREEITEM* TTree::Rec(HTREEITEM hItem) const { return &m_pItems->GetAt(ToPosition(hItem)); }

TTREEITEM* TTree::GetItemPtr(HTREEITEM hItem) const { return IsItem(hItem) ? Rec(hItem) : nullptr; }

HTREEITEM TTree::FirstChildOf(HTREEITEM hItem) const {
    if (hItem == TTREE_ROOT) return m_hFirstItem;
    return IsItem(hItem) ? Rec(hItem)->hFirstChild : nullptr;
}

HTREEITEM TTree::InsertItem(const char* lpszText, DWORD nValue, HTREEITEM hParent,
                            HTREEITEM hInsertAfter) {
    if (hParent == TTREE_ROOT) hParent = nullptr;
    // A reference, not a copy, so that an insertion in first place changes the parent's field or
    // m_hFirstItem itself.
    HTREEITEM& hFirst = hParent ? Rec(hParent)->hFirstChild : m_hFirstItem;

    // The link that will point at the new item.
    HTREEITEM* pLink;
    if (!hInsertAfter || hInsertAfter == TTREE_FIRST) {
        pLink = &hFirst;
    } else if (hInsertAfter == TTREE_LAST) {
        pLink = &hFirst;
        while (*pLink) pLink = &Rec(*pLink)->hNextSibling;
    } else {
        // The search covers this parent's children alone. An hInsertAfter from another branch
        // gives null, before any text or record is allocated.
        HTREEITEM sibling = hFirst;
        while (sibling && sibling != hInsertAfter) sibling = Rec(sibling)->hNextSibling;
        if (!sibling) return nullptr;
        pLink = &Rec(sibling)->hNextSibling;
    }

    char* text = lpszText ? clibStrDup(lpszText) : nullptr;
    // The record takes over the link's present target before the link is turned to the new item.
    // Inserting X after A in A, B gives X the next sibling B, and then A points at X.
    TTREEITEM record{nullptr, hParent, *pLink, text, 0, nValue};
    // pLink may point into a record of this list, so appending must leave the existing records
    // where they are.
    POSITION position = m_pItems->AddTail(record);
    if (!position) {
        // Without a record nothing owns the copy, so it is released here.
        clibFree(text);
        return nullptr;
    }
    HTREEITEM hItem = ToHandle(position);
    *pLink = hItem;
    OnInsertItem(hItem, Rec(hItem));
    return hItem;
}

void TTree::Unlink(HTREEITEM hItem) {
    TTREEITEM* item = Rec(hItem);
    // Walks the links instead of the items, so removing a first child and removing a later sibling
    // are the same assignment.
    HTREEITEM* pLink = item->hParent ? &Rec(item->hParent)->hFirstChild : &m_hFirstItem;
    while (*pLink && *pLink != hItem) pLink = &Rec(*pLink)->hNextSibling;
    if (*pLink) *pLink = item->hNextSibling;
}

bool TTree::DeleteItem(HTREEITEM hItem) {
    if (!IsItem(hItem)) return false;
    // The hook runs first, while the item still has its text, its children and its place. Children
    // go next, each unlinking itself so that the loop ends, and the record goes last because
    // Unlink reads it.
    OnDeleteItem(hItem, Rec(hItem));
    while (HTREEITEM child = Rec(hItem)->hFirstChild) DeleteItem(child);
    Unlink(hItem);
    clibFree(Rec(hItem)->lpszText);
    m_pItems->RemoveAt(ToPosition(hItem));
    return true;
}

bool TTree::DeleteChildren(HTREEITEM hItem) {
    if (!hItem) return false;
    while (HTREEITEM child = FirstChildOf(hItem)) DeleteItem(child);
    return true;
}

void TTree::DeleteAllItems() {
    // Goes through the flat list, not the tree, so hooks run in list order and no links are
    // repaired on the way. GetNext moves position on before the hook is called.
    for (POSITION position = m_pItems->GetHeadPosition(); position;) {
        HTREEITEM hItem = ToHandle(position);
        TTREEITEM& item = m_pItems->GetNext(position);
        OnDeleteItem(hItem, &item);
        clibFree(item.lpszText);
        item.lpszText = nullptr;
    }
    m_hFirstItem = nullptr;
    m_pItems->RemoveAll();
}

HTREEITEM TTree::GetChildItem(HTREEITEM hItem) const { return FirstChildOf(hItem); }

HTREEITEM TTree::GetNextSiblingItem(HTREEITEM hItem) const {
    return IsItem(hItem) ? Rec(hItem)->hNextSibling : nullptr;
}

HTREEITEM TTree::GetPrevSiblingItem(HTREEITEM hItem) const {
    // Siblings are linked forwards only, so the predecessor is found by a walk from the first
    // child. The first child itself gives null.
    if (!IsItem(hItem)) return nullptr;
    HTREEITEM parent = Rec(hItem)->hParent;
    HTREEITEM sibling = parent ? Rec(parent)->hFirstChild : m_hFirstItem;
    HTREEITEM previous = nullptr;
    while (sibling && sibling != hItem) {
        previous = sibling;
        sibling = Rec(sibling)->hNextSibling;
    }
    return previous;
}

HTREEITEM TTree::GetParentItem(HTREEITEM hItem) const {
    return IsItem(hItem) ? Rec(hItem)->hParent : nullptr;
}

HTREEITEM TTree::GetRootOf(HTREEITEM hItem) const {
    if (!IsItem(hItem)) return nullptr;
    while (HTREEITEM parent = Rec(hItem)->hParent) hItem = parent;
    return hItem;
}

// For TTREE_ROOT in an empty tree this returns TTREE_ROOT itself, which is why GetNextItem tests
// m_hFirstItem before calling it.
HTREEITEM TTree::LastDescendant(HTREEITEM hItem) const {
    // The last child of the last child ..., or the item itself.
    for (HTREEITEM child = FirstChildOf(hItem); child; child = FirstChildOf(hItem)) {
        while (HTREEITEM next = Rec(child)->hNextSibling) child = next;
        hItem = child;
    }
    return hItem;
}

HTREEITEM TTree::GetNextItem(HTREEITEM hItem, UINT nCode) const {
    if (hItem == TTREE_ROOT) {
        if (nCode == TTREE_CHILD || nCode == TTREE_NEXTITEM) return m_hFirstItem;
        if (nCode == TTREE_PREVIOUSITEM) return m_hFirstItem ? LastDescendant(TTREE_ROOT) : nullptr;
        return nullptr;
    }
    if (!hItem) return nullptr;
    switch (nCode) {
        case TTREE_ROOTOF: return GetRootOf(hItem);
        case TTREE_NEXT: return GetNextSiblingItem(hItem);
        case TTREE_PREVIOUS: return GetPrevSiblingItem(hItem);
        case TTREE_PARENT: return GetParentItem(hItem);
        case TTREE_CHILD: return GetChildItem(hItem);
        // Preorder successor: the first child, else the next sibling of the nearest
        // ancestor-or-self that has one. With A(B, C(D)) followed by E, D and C have no next
        // sibling, so D leads through A to E.
        case TTREE_NEXTITEM: {
            if (HTREEITEM child = Rec(hItem)->hFirstChild) return child;
            for (HTREEITEM up = hItem; up; up = Rec(up)->hParent) {
                if (HTREEITEM next = Rec(up)->hNextSibling) return next;
            }
            return nullptr;
        }
        case TTREE_PREVIOUSITEM: {
            // The reverse step: in the same tree E goes back to D, the last descendant of A, while
            // B, a first child, goes back to its parent A.
            if (HTREEITEM previous = GetPrevSiblingItem(hItem)) return LastDescendant(previous);
            return Rec(hItem)->hParent;
        }
        default: return nullptr;
    }
}

bool TTree::ItemHasChildren(HTREEITEM hItem) const { return FirstChildOf(hItem) != nullptr; }

int TTree::GetChildCount(HTREEITEM hItem) const {
    int count = 0;
    for (HTREEITEM child = FirstChildOf(hItem); child; child = Rec(child)->hNextSibling) ++count;
    return count;
}

const char* TTree::GetItemText(HTREEITEM hItem) const {
    // An item without a text gives null, whereas a handle that is no item gives the empty text.
    return IsItem(hItem) ? Rec(hItem)->lpszText : "";
}

bool TTree::SetItemText(HTREEITEM hItem, const char* lpszText) {
    if (!IsItem(hItem)) return false;
    // The copy is made before the old text is freed, so the item's own current text may be passed
    // in.
    char* text = lpszText ? clibStrDup(lpszText) : nullptr;
    clibFree(Rec(hItem)->lpszText);
    Rec(hItem)->lpszText = text;
    return true;
}

std::uint64_t TTree::GetItemData(HTREEITEM hItem) const {
    return IsItem(hItem) ? Rec(hItem)->nData : 0;
}

bool TTree::SetItemData(HTREEITEM hItem, DWORD nValue) {
    if (!IsItem(hItem)) return false;
    Rec(hItem)->nData = nValue;
    return true;
}

std::uint64_t TTree::GetItemExtra(HTREEITEM hItem) const {
    return IsItem(hItem) ? Rec(hItem)->nExtra : 0;
}

int TTree::WalkChildren(TTREEWALKPROC lpfnCallback, void* lpContext, HTREEITEM hItem,
                        DWORD nParam) {
    for (HTREEITEM child = FirstChildOf(hItem); child;) {
        // The callback may change the child's data, not the tree's shape.
        HTREEITEM next = Rec(child)->hNextSibling;
        // Each child starts from the value its parent handed down. What the callback writes to
        // param reaches that child's own children and not its siblings.
        DWORD param = nParam;
        int result = lpfnCallback(this, child, lpContext, &param, nParam);
        if (result == TTREE_WALK_STOP) return TTREE_WALK_STOP;
        if (result == TTREE_WALK_DESCEND &&
            WalkChildren(lpfnCallback, lpContext, child, param) == TTREE_WALK_STOP) {
            return TTREE_WALK_STOP;
        }
        child = next;
    }
    return 1;
}

int TTree::Walk(TTREEWALKPROC lpfnCallback, void* lpContext, HTREEITEM hItem, DWORD nParam) {
    if (!hItem) return 1;
    DWORD param = nParam;
    int result = lpfnCallback(this, hItem, lpContext, &param, nParam);
    // For the starting item any result but stop and skip goes on to the children, while below it
    // WalkChildren requires TTREE_WALK_DESCEND. The callback also receives TTREE_ROOT when the
    // walk starts there.
    if (result == TTREE_WALK_STOP || result == TTREE_WALK_SKIP) return result;
    return WalkChildren(lpfnCallback, lpContext, hItem, param);
}

// Saves or loads the children of hItem, not hItem itself, and calls itself with each child's
// element as the section. Of the record only the text is handled here; values and other data are
// left to OnExchangeItem.
bool TTree::Exchange(HTREEITEM hItem, CXMLProfileSection& section) {
    if (section.IsStoring()) {
        if (!hItem) {
            // A count of 0 leaves the section without "ITEM" children, so no old items remain in
            // it.
            section.Enumerate(kTreeItem, 0);
            return true;
        }
        CXMLProfileEnumerator items = section.Enumerate(kTreeItem, GetChildCount(hItem));
        HXMLNODE position = items.GetFirstPosition();
        for (HTREEITEM child = FirstChildOf(hItem); child && position;
             child = Rec(child)->hNextSibling) {
            CXMLProfileSection entry(items, position);
            // An item without a text gets no attribute, so that it loads back
            // without one; an empty text is written as such.
            if (const char* text = Rec(child)->lpszText) {
                // ExchangeString takes a writable buffer, hence the copy; the size passed includes
                // the terminator.
                std::string copy(text);
                entry.ExchangeString(kText, copy.data(), static_cast<int>(copy.size()) + 1, "");
            }
            // The hook shares the element with the "TEXT" attribute and the nested "ITEM"
            // children, so it has to use other names.
            OnExchangeItem(child, entry);
            Exchange(child, entry);
        }
        return true;
    }
    DeleteChildren(hItem);
    CXMLProfileEnumerator items = section.Enumerate(kTreeItem, -1);
    for (HXMLNODE position = items.GetFirstPosition(); position;) {
        CXMLProfileSection entry(items, position);
        char text[kTreeTextSize] = {};
        bool hasText = entry.ExchangeString(kText, text, kTreeTextSize, "");
        // The result of the exchange, not the buffer, separates no text from an empty one.
        // TTREE_LAST keeps document order, and the value is 0 until the hook sets it.
        HTREEITEM child = InsertItem(hasText ? text : nullptr, 0, hItem, TTREE_LAST);
        // Building the entry has already moved position on, so the loop continues with the next
        // element; the children of this one are passed over.
        if (!child) continue;
        OnExchangeItem(child, entry);
        Exchange(child, entry);
    }
    return true;
}

void TTree::OnInsertItem(HTREEITEM, TTREEITEM*) {}
void TTree::OnDeleteItem(HTREEITEM, TTREEITEM*) {}
void TTree::OnExchangeItem(HTREEITEM, CXMLProfileSection&) {}
