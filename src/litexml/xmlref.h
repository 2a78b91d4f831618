// Handles to elements and attributes of a CXML document, for code that
// addresses values by names instead of node handles.
//
// CXMLPathItem names one step: an element name (or a "/"-separated path),
// optionally an index among same-named siblings, and whether missing
// elements are to be created. CXMLItemRef is bound to the element a step
// finds or creates under a parent element, or unbound when there is none;
// CXMLAttrRef reads and writes one named attribute of such an element with
// typed conversions.
//
// Handles own nothing in the document and must not be used after their
// element or attribute is deleted (ClearNode, a load, any delete). An
// unbound handle reads as empty, 0 or false and ignores writes.
//
// Thread-safety: a handle is used by the thread that uses its document,
// under the same lock.
#pragma once

#include "litexml/xml.h"
#include "vezeveza/collection/clibstr.h"

class CXMLPathItem {
public:
    // A create flag with an empty name and a negative index are reported
    // as failed checks; the step is made anyway.
    CXMLPathItem(const char* pszName, int nIndex, BOOL bCreateIfNotExist);
    // No index (-1).
    CXMLPathItem(const char* pszName, BOOL bCreateIfNotExist);
    CXMLPathItem(const CXMLPathItem& src);
    CXMLPathItem& operator=(const CXMLPathItem& src);
    ~CXMLPathItem();

    const TClibStr& GetName() const { return m_strName; }
    int GetIndex() const { return m_nIndex; }
    BOOL IsCreateIfNotExist() const { return m_bCreateIfNotExist; }

private:
    TClibStr m_strName;
    int m_nIndex;
    BOOL m_bCreateIfNotExist;
};

// The largest XML text GetXmlText and GetXml give (bytes).
inline constexpr int XML_ITEM_TEXT_MAX = 131072;

class CXMLItemRef {
public:
    // The step under the document's root element.
    CXMLItemRef(CXML* pXml, const CXMLPathItem& step);
    // The step under the parent handle's element.
    CXMLItemRef(const CXMLItemRef& parent, const CXMLPathItem& step);
    // pszName read as a path under hParent, created when bCreate is set.
    CXMLItemRef(CXML* pXml, HXMLNODE hParent, const char* pszName, BOOL bCreate);
    // The root element.
    explicit CXMLItemRef(CXML* pXml);
    // The given element.
    CXMLItemRef(CXML* pXml, HXMLNODE hNode);
    // pszName read as a path under the root element, created when missing.
    CXMLItemRef(CXML* pXml, const char* pszName);
    // Copies document and element; the cached text starts empty.
    CXMLItemRef(const CXMLItemRef& src);
    // Copies document, element and the cached text.
    CXMLItemRef& operator=(const CXMLItemRef& src);
    virtual ~CXMLItemRef();

    // Binds to the element the step finds (or creates) under hParent:
    // without an index by FindOrCreatePath, with one by GetChildByIndex.
    // Unbound without a document or parent, or when the lookup fails.
    void Bind(CXML* pXml, HXMLNODE hParent, const CXMLPathItem& step);

    CXML* GetXML() const { return m_pXml; }
    // The element, or null when unbound.
    HXMLNODE GetNode() const { return m_hNode; }
    BOOL IsValid() const { return m_hNode != nullptr; }

    // Element-like children named pszName (all of them for null); 0 when
    // unbound.
    int GetChildCount(const char* pszName) const;
    // True when a child is a processing instruction or an element. The
    // handle must be bound.
    BOOL HasChildElements() const;
    // The element's XML text (the whole document for the root element, else
    // the element and its following siblings) in nCodePage. FALSE, with an
    // empty string, when unbound, when writing fails or when the text is
    // longer than XML_ITEM_TEXT_MAX.
    BOOL GetXmlText(TClibStr& strXml, UINT nCodePage) const;
    // The cached UTF-8 text (converted from the document's working code
    // page), made on the first call; later changes to the element do not
    // refresh it. Empty when unbound.
    TClibStr GetXml();
    TClibStr GetCachedXml() const;
    // Reads the text (GBK) and gives the element the name, attributes and
    // children of its root element.
    CXMLItemRef& SetXml(const char* pszXml);

private:
    BOOL WriteXml(TClibStr& strXml, UINT nWorkCodePage, UINT nFileCodePage) const;

    CXML* m_pXml = nullptr;
    HXMLNODE m_hNode = nullptr;
    TClibStr m_strXml;
};

class CXMLAttrRef {
public:
    CXMLAttrRef(const CXMLItemRef& item, const char* pszName);
    CXMLAttrRef(CXMLCore* pXml, HXMLNODE hNode, const char* pszName);
    // Copies the four fields and looks the attribute up again when the copy
    // holds none.
    CXMLAttrRef(const CXMLAttrRef& src);
    CXMLAttrRef& operator=(const CXMLAttrRef& src);
    virtual ~CXMLAttrRef();

    // Looks the attribute up when none is held; adds it with an empty value
    // when still missing and bCreate is set.
    void Resolve(BOOL bCreate);

    // Reads never add the attribute. Without one: "", 0, false, 0.0.
    TClibStr GetText() const;
    int GetInt() const;
    BOOL GetBool() const;
    double GetDouble() const;

    // Writes add the attribute when missing; nothing happens when unbound.
    CXMLAttrRef& SetText(const char* pszText);
    CXMLAttrRef& SetInt(int nValue);
    // "%d" of the byte, so true gives "1".
    CXMLAttrRef& SetBool(BYTE bValue);
    // "%f": six decimals.
    CXMLAttrRef& SetDouble(double dValue);

private:
    CXMLCore* m_pXml = nullptr;
    HXMLNODE m_hNode = nullptr;
    TClibStr m_strName;
    HXMLATTRIB m_hAttr = nullptr;
};
