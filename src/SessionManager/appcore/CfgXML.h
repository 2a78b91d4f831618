// CCfgXML: an XML configuration file (CfgType_XML), such as the engine
// configuration "syscfg/taapi.xml" or its enciphered form "syscfg/taapi.dax".
//
// Addressing: a section path ("/"-separated, at most 45 characters, names
// compared without regard to case) is walked from the root element, each
// component selecting the first child element of that name; the key is an
// attribute of the section element. A row index other than -1 splits the
// path at its last "/": the part before selects the parent element, the last
// component names a repeated element, and the row selects the element of that
// name at that position among its same-named siblings (0 the first).
//
// Writes create missing elements (rows after the last same-named sibling).
// Reads create them too, in memory (they reach the file with the next
// write-back), except that GetString, GetStringDef, GetIntDef and GetFloatDef
// with a row index do not create the row's parent; DeleteItem and
// GetItemCount never create. When the file did not load (missing or not
// XML), keyed reads answer empty text, 0 or the default and keyed writes
// change nothing until ReloadCfg or SetCfgText succeeds.
//
// Results: AddSection the index of the element it appended (0 for an empty
// key); AddRow 0; GetItemCount the child elements named key (every child
// element for an empty key). GetCfgData writes UTF-8 text; GetCfgText and
// the file hold code page 936.
//
// Written back by FlushCfg and a successful SetCfgText, only when changed and
// write-back is allowed; never at destruction.
//
// Thread-safety: every operation holds the object's recursive lock.
#pragma once

#include "SessionManager/LocalCfg.h"
#include "litexml/xmlcore.h"

class CCfgXML : public CLocalCfgBase {
public:
    CCfgXML(DWORD dwType, const char* pszPath, bool bEncrypted, bool bNoWriteBack);
    ~CCfgXML() override;

    CFG_KEYED_OPERATIONS_OVERRIDE
    CFG_WHOLE_FILE_OPERATIONS_OVERRIDE
    // Removes every child of the root element.
    void FreeCfgData() override;

private:
    // How a lookup may create what is missing: nothing; the section, or with
    // a row only the row elements under an existing parent; everything.
    enum class ECreate { None, RowOnly, All };
    // The section element, or with a row the row element; null when missing
    // (and not created) or when there is no document.
    HXMLNODE FindNode(const char* pszSection, int nRow, ECreate eCreate);
    // The attribute's value; null when the element or attribute is missing.
    const char* ReadAttr(const char* pszSection, const char* pszKey, int nRow, ECreate eCreate);
    void WriteAttr(const char* pszSection, const char* pszKey, const char* pszValue, int nRow);
};
