// CXMLCore: the in-memory tree under every XML document of the platform-
// neutral layers.
//
// Nodes and attributes are small records taken from three fixed-size element
// heaps (nodes, attributes, 16-byte cells for short texts) that all documents
// of the process share. The store knows nothing of files, code pages or text
// syntax; CXML (litexml/xml.h) adds those. Every operation is virtual, and
// CXML and CXMLPro override only the destructor, so the slot order below is
// the interface of all three classes.
//
// Names are compared without regard to ASCII case (a byte of 0xA0 or more
// starts a two-byte GBK character, compared exactly). "Element-like"
// children are all children but comments and CDATA sections.
//
// Root element: the first top-level node whose type is not a processing
// instruction, comment or CDATA section. Whenever an operation leaves the
// top level empty a fresh root element (type 2, named by the root name) is
// added; only DeleteNode(XML_ALL_NODES) leaves a store with no node at all.
//
// Ownership: the store owns every node, attribute and text. Handles given to
// callers stay valid until the node or attribute is deleted, the document is
// cleared or the store is destroyed.
//
// Thread-safety: none. One thread at a time uses a document; owners that
// share one guard it with CAutoLock. The shared heaps lock themselves.
#pragma once

#include <cstdint>

#include "vezeveza/gnu2win.h"

struct XMLNODE;
struct XMLATTRIB;
using HXMLNODE = XMLNODE*;
using HXMLATTRIB = XMLATTRIB*;
class IHeapList;

// Node types.
enum : int {
    XML_NODE_PI = 0,       // processing instruction; the declaration is the one named "xml"
    XML_NODE_EMPTY = 1,    // element without content
    XML_NODE_ELEMENT = 2,  // element with content (children or a text)
    XML_NODE_TEXT = 3,     // text, held in the name
    XML_NODE_READING = 4,  // element whose start tag the reader is still reading
    XML_NODE_COMMENT = 5,
    XML_NODE_CDATA = 6,
};

// Flags of AddNode (other bits are ignored; callers pass 2 for a plain
// find-or-append).
enum : DWORD {
    XML_ADD_APPEND = 0x02,
    XML_ADD_FIRST = 0x04,   // insert as the first child instead of the last
    XML_ADD_ALWAYS = 0x08,  // always add a new node, no lookup
    XML_ADD_CLEAR = 0x10,   // a node found is emptied of children and attributes
};

// The all-nodes value of DeleteNode: the 32-bit value with every bit set.
#define XML_ALL_NODES (reinterpret_cast<HXMLNODE>(static_cast<std::uintptr_t>(0xFFFFFFFFu)))

// Longest root name kept (characters, without the terminator).
inline constexpr int XML_MAX_ROOT_NAME = 255;

class CXMLCore {
public:
    // One empty root element named pszRootName ("ROOT" for null, cut to 255
    // characters). Takes the shared heaps when they are ready, else makes
    // its own three.
    explicit CXMLCore(const char* pszRootName);
    // Deletes every node; releases the heaps unless they are the shared ones.
    virtual ~CXMLCore();
    CXMLCore(const CXMLCore&) = delete;
    CXMLCore& operator=(const CXMLCore&) = delete;

    // -1 for a null node.
    virtual int GetNodeType(HXMLNODE hNode) const;
    // The name (for text, comment and CDATA nodes: the content); null for a
    // null node.
    virtual const char* GetNodeName(HXMLNODE hNode) const;
    // The text of the first child when that child is a text node, else null.
    virtual const char* GetNodeText(HXMLNODE hNode) const;
    virtual HXMLNODE GetParentNode(HXMLNODE hNode) const;
    // For a null node, the first top-level node.
    virtual HXMLNODE GetFirstChild(HXMLNODE hNode) const;
    virtual HXMLNODE GetNextSibling(HXMLNODE hNode) const;
    // The first element-like child (of the top level for a null node) named
    // pszName; a null or empty name gives the first element-like child.
    virtual HXMLNODE FindChild(HXMLNODE hNode, const char* pszName) const;
    // Finds or adds a child (see the flags). Null when the parent is a
    // processing instruction or a text, or the name is null. At the top level
    // with a type other than 0, 5 and 6, the name becomes the root name and
    // the root element is renamed and returned instead of adding a second
    // one. A parent of type 1 that gets a child becomes type 2.
    virtual HXMLNODE AddNode(HXMLNODE hParent, const char* pszName, int nType, DWORD dwFlags);
    // Adds a node named by the first nLength bytes of pszText directly after
    // hAfter (at the head for null) without any lookup; the parent's type is
    // left alone. At the top level with a type other than 0, 5 and 6 the root
    // rule applies: the root name becomes the text (when nLength >= 0) and
    // the existing root element, renamed, is returned.
    virtual HXMLNODE AddNodeEx(HXMLNODE hParent, HXMLNODE hAfter, const char* pszText, int nLength,
                               int nType);
    // Walks the path as FindNodeByPath and creates every missing component
    // with the given type (nodes above a created one become type 2). An
    // existing node above a missing one that is not of type 2 refuses
    // children: null. New nodes go first with XML_ADD_FIRST, else last;
    // processing instructions go after the leading run of them.
    virtual HXMLNODE CreateNodeByPath(const char* pszPath, int nType, DWORD dwFlags);
    // "/"-separated names found by FindChild, blanks and tabs around each
    // ignored. A path beginning with "//" starts at the root element, any
    // other at the top level. Null when a component finds nothing.
    virtual HXMLNODE FindNodeByPath(const char* pszPath) const;
    // Deletes the node with its subtree; XML_ALL_NODES deletes every node
    // and leaves none. FALSE for null or a node not in this store.
    virtual BOOL DeleteNode(HXMLNODE hNode);
    // Deletes every child named pszName (every child for null), any type.
    virtual BOOL DeleteChildren(HXMLNODE hNode, const char* pszName);
    // Deletes every child (named pszChildName when given) that carries the
    // attribute pszAttrName, or whose attribute equals pszValue when a value
    // is given. A null attribute name matches nothing.
    virtual BOOL DeleteChildrenByAttr(HXMLNODE hNode, const char* pszChildName,
                                      const char* pszAttrName, const char* pszValue);
    // Sets the text child (made as the first child when there is no child).
    // FALSE for null arguments and when the first child is not a text.
    virtual BOOL SetNodeText(HXMLNODE hNode, const char* pszText);
    virtual BOOL SetNodeType(HXMLNODE hNode, int nType);
    virtual const char* GetAttrName(HXMLATTRIB hAttr) const;
    virtual const char* GetAttrValue(HXMLATTRIB hAttr) const;
    // The value of the first attribute named pszName, or null.
    virtual const char* GetAttribute(HXMLNODE hNode, const char* pszName) const;
    virtual HXMLATTRIB GetFirstAttr(HXMLNODE hNode) const;
    virtual HXMLATTRIB GetNextAttr(HXMLATTRIB hAttr) const;
    // The first attribute named pszName, or null (also for a null name).
    virtual HXMLATTRIB FindAttr(HXMLNODE hNode, const char* pszName) const;
    // Finds or appends the attribute; its value becomes empty either way.
    virtual HXMLATTRIB AddAttr(HXMLNODE hNode, const char* pszName);
    // A new, unnamed attribute linked after hPrev (at the head for null),
    // for readers that add attributes in document order without a lookup.
    virtual HXMLATTRIB NewAttr(HXMLNODE hNode, HXMLATTRIB hPrev);
    // Stores copies of the name and value given (null leaves one as it is).
    virtual BOOL SetAttrNameValue(HXMLATTRIB hAttr, const char* pszName, const char* pszValue);
    // Finds or appends the attribute and sets its value.
    virtual BOOL SetAttribute(HXMLNODE hNode, const char* pszName, const char* pszValue);
    // Removes every attribute of that name.
    virtual BOOL RemoveAttribute(HXMLNODE hNode, const char* pszName);
    virtual BOOL RemoveAllAttributes(HXMLNODE hNode);
    // Gives the node's children to its parent, in the node's place, and
    // deletes the node. FALSE for a top-level node.
    virtual BOOL RemoveNodeKeepChildren(HXMLNODE hNode);
    virtual BOOL SetNodeName(HXMLNODE hNode, const char* pszName);
    virtual BOOL SetAttrName(HXMLATTRIB hAttr, const char* pszName);
    virtual BOOL SetAttrValue(HXMLATTRIB hAttr, const char* pszValue);

    // The root name (at most 255 characters).
    const char* GetRootName() const { return m_szRootName; }

protected:
    // Internal primitives, shared with the document layers in litexml.
    // A stored text: the bytes are copied; texts under 16 bytes take a cell.
    char* CopyText(const char* pszText, int nLength, BYTE* pbInCell);
    void FreeText(char* pszText, BYTE bInCell);
    // Replaces a stored text; FALSE (the old text kept) when no memory.
    bool ReplaceText(char** ppszText, BYTE* pbInCell, const char* pszText, int nLength);
    // A new node named by nLength bytes of pszText, linked after hAfter in
    // hParent's list (at the head for null); null when memory runs out or a
    // parent is given while the top level is empty.
    HXMLNODE NewNodeAfter(HXMLNODE hParent, HXMLNODE hAfter, const char* pszText, int nLength,
                          int nType);
    // The last node of hParent's child list (of the top level for null).
    HXMLNODE LastChildOf(HXMLNODE hParent) const;
    // Adds the fresh root element when the top level is empty.
    void EnsureRootElement();
    // The first top-level node that is not a PI, comment or CDATA section.
    HXMLNODE FirstRootCandidate() const;

private:
    struct XmlHeaps;
    HXMLNODE* HeadOf(HXMLNODE hParent);
    HXMLNODE* TailOf(HXMLNODE hParent);
    void LinkAfter(HXMLNODE hParent, HXMLNODE hAfter, HXMLNODE hNode);
    void Unlink(HXMLNODE hParent, HXMLNODE hPrev, HXMLNODE hNode);
    // Frees every child of hNode (of the top level for null) that match
    // accepts, then restores the root element; TRUE.
    template <class Match>
    BOOL DeleteChildrenWhere(HXMLNODE hNode, Match match);
    // The node before hNode in its list, or null when it is first; sets
    // *pbFound to whether hNode is in the list at all.
    HXMLNODE PrevSibling(HXMLNODE hNode, bool* pbFound);
    // Frees an unlinked node with its whole subtree, in document order.
    void FreeSubtree(HXMLNODE hNode);
    void FreeNodeRecord(HXMLNODE hNode);
    void FreeAttrRecord(HXMLATTRIB hAttr);
    void FreeAttrList(HXMLNODE hNode);
    HXMLATTRIB NewAttrRecord();
    // Appends an attribute named pszName with an empty value; null on failure.
    HXMLATTRIB AppendAttr(HXMLNODE hNode, const char* pszName);
    void ClearChildrenAndAttrs(HXMLNODE hNode);
    HXMLNODE FindChildN(HXMLNODE hNode, const char* pszName, int nLength) const;
    void SetRootName(const char* pszName, int nLength);
    void HeapFree(IHeapList* pHeap, void* pElement);

    IHeapList* m_pheapXmlNodes = nullptr;
    IHeapList* m_pheapXmlAttribs = nullptr;
    IHeapList* m_pheapXmlSmallStrs = nullptr;
    HXMLNODE m_pFirstNode = nullptr;
    char m_szRootName[XML_MAX_ROOT_NAME + 1];
    // The last top-level node, so appends take no walk.
    HXMLNODE m_pLastNode = nullptr;
    bool m_bSharedHeaps = false;
};
