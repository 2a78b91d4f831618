// CXML: the XML document of the platform-neutral layers, and CXMLPro, the
// document class fixed to GBK that most callers create.
//
// A CXML is a CXMLCore node store (litexml/xmlcore.h) plus code-page
// settings, reading from files and buffers (plain or keyed with three-key
// DES), writing back in GBK, UTF-8 or UTF-16, path and value operations,
// imports of other documents, INI texts and included files, and a digest of
// a node.
//
// Code pages: 936 GBK, 950 BIG5, 1200 UTF-16 little-endian, 1201 UTF-16
// big-endian, 65000 UTF-7, 65001 UTF-8. The working code page is the one the
// document keeps its texts in (callers pass 936, or 1252, which converts as
// GBK).
//
// Keyed file: a 4-byte little-endian length L of the XML text, then the text
// enciphered in 24-byte units (three-key DES under the caller's key text),
// N bytes where N is the smallest multiple of 24 not below L.
//
// Thread-safety: none; one thread at a time uses a document (see CXMLCore).
// The process-wide settings below are set at start-up.
#pragma once

#include <ctime>

#include "litexml/xmlcore.h"

// Code pages the XML library names.
enum : UINT {
    XML_CP_GBK = 936,
    XML_CP_BIG5 = 950,
    CP_UTF16LE = 1200,
    CP_UTF16BE = 1201,
    XML_CP_UTF7 = 65000,
    XML_CP_UTF8 = 65001,
};

// Direction of CXML::ConvertGbkBig5.
enum : int {
    XML_CONVERT_READ = 0,
    XML_CONVERT_WRITE = 1,
};

class CXML : public CXMLCore {
public:
    // An empty document (one root element named pszRootName, "ROOT" for
    // null) keeping its texts in nWorkCodePage. Text code page 936, file
    // code page 65001, version 1.0.
    CXML(const char* pszRootName, UINT nWorkCodePage);
    ~CXML() override;

    // ---- Settings of the process ----
    // The home folder that included files must stay inside (see
    // ProcessIncludes). Empty (the default) bounds each include by the home
    // folder passed to ProcessIncludes. Null or "" clears it; longer than
    // 259 characters is refused (FALSE).
    static BOOL SetHomeFolder(const char* pszHomeFolder);
    static const char* GetHomeFolder();
    // The 20-character key text of GetNodeDigest. Every digest that is to be
    // compared must be made under the same text; null restores the default.
    static void SetDigestKeyText(const char* pszKeyText);
    static const char* GetDigestKeyText();

    // ---- Reading ----
    // Loads a file; with a key text the file must be keyed (see above).
    // FALSE when the file cannot be read, a keyed file's lengths do not
    // agree, or the text does not load; the document then holds only a fresh
    // root element (an unreadable file leaves it untouched).
    BOOL LoadFromFile(const char* pszPath, const char* pszKey, UINT nCodePage);
    // Empties the document and parses nLength bytes: a UTF-8 or UTF-16
    // byte-order mark, or a declared UTF-8 encoding, is converted into
    // nCodePage; any other text is taken as it is. FALSE (the document left
    // with a fresh root element) for null or empty text, a failed conversion,
    // a mark whose declaration disagrees, or a text that does not parse.
    // A text holds one top-level element (with declarations, processing
    // instructions and comments around it); a second one fails the load.
    BOOL LoadFromBuffer(const char* pText, int nLength, UINT nCodePage);
    // Where the last load's text stopped parsing: the byte offset in the
    // text as parsed (after any conversion into the working code page), or
    // -1 when the last load parsed or failed before its text was parsed.
    int GetErrorOffset() const { return m_nErrorOffset; }
    // Every top-level node goes; a fresh root element is added.
    void Clear();

    UINT GetWorkCodePage() const { return m_nWorkCodePage; }
    void SetWorkCodePage(UINT nCodePage) { m_nWorkCodePage = nCodePage; }
    UINT GetTextCodePage() const { return m_nTextCodePage; }
    void SetTextCodePage(UINT nCodePage) { m_nTextCodePage = nCodePage; }
    UINT GetFileCodePage() const { return m_nFileCodePage; }
    void SetFileCodePage(UINT nCodePage) { m_nFileCodePage = nCodePage; }
    float GetVersion() const { return m_fVersion; }

    // The code page named by the text's XML declaration ("<?xml" and a blank
    // first, values in double quotes only), 0 when none is named; *pfVersion
    // gets the declared version or 1.0.
    static UINT ReadDeclaration(const char* pszText, float* pfVersion);
    // Decodes nLength bytes of pszSource into pszDest (capacity nSize, at
    // most nSize - 1 bytes, always terminated): the named references lt, gt,
    // amp, apos and quot, decimal references as one byte, "&#x" with exactly
    // four hex digits as UTF-8; other references give nothing, and an "&"
    // with no ";" after it drops the rest. Returns pszDest.
    static char* DecodeEntities(char* pszDest, int nSize, const char* pszSource, int nLength);

    // ---- Writing ----
    // The whole document, its declaration updated to nFileCodePage.
    BOOL SaveToBuffer(char* pBuffer, int nCapacity, int* pnLength, UINT nWorkCodePage,
                      UINT nFileCodePage);
    // Writes the document to a temporary file beside pszPath and renames it
    // over pszPath, so a failed save leaves the old file as it was. With a
    // key text the file is keyed. FALSE when nothing was replaced.
    BOOL SaveToFile(const char* pszPath, const char* pszKey, UINT nWorkCodePage,
                    UINT nFileCodePage);
    // Writes hNode and its following siblings, or, for the root element (or
    // null), every top-level node after updating the declaration. With no
    // buffer or capacity 0, *pnLength gets the size a buffer needs. For GBK
    // and other unconverted output *pnLength is the full length even when it
    // exceeds the capacity (only what fits is written); UTF-8 and UTF-16
    // output that does not fit fails. FALSE leaves *pnLength untouched.
    BOOL WriteDocument(HXMLNODE hNode, char* pBuffer, int nCapacity, int* pnLength,
                       UINT nWorkCodePage, UINT nFileCodePage);
    // Appends hNode with its subtree at *pnPosition, one line per node,
    // depth tabs in front; *pnPosition grows by the full length even where
    // the buffer is short or null. Texts are written whole.
    void WriteNode(HXMLNODE hNode, char* pBuffer, int nCapacity, int* pnPosition, int nDepth);
    // Copies pszText with character references for the bytes 1-31, "&",
    // "<", ">" and the double quote, as far as nCapacity allows; terminated.
    char* EscapeText(char* pszBuffer, int nCapacity, const char* pszText);

    // ---- Paths and values ----
    // Paths here: "/"-separated names from the node given (null: the top
    // level), runs of "/" and empty components ignored, blanks and tabs
    // around each component cut.
    HXMLNODE GetRootElement() const;
    void ClearRoot();
    BOOL ClearNode(HXMLNODE hNode);
    BOOL DeleteAllChildren(HXMLNODE hNode);
    // AddNode for each component in turn; null when one fails.
    HXMLNODE CreatePath(HXMLNODE hNode, const char* pszPath, int nType, DWORD dwFlags);
    HXMLNODE FindPath(HXMLNODE hNode, const char* pszPath);
    // FindChild for each component, adding missing ones (type 2) when
    // bCreate is set; null when one is missing.
    HXMLNODE FindOrCreatePath(HXMLNODE hNode, const char* pszPath, BOOL bCreate);
    // The nIndex-th element-like child named pszName (any for null or ""),
    // counted from 0; with bCreate missing ones are inserted after the last
    // match (at the head when none) up to the index. Null when missing.
    HXMLNODE GetChildByIndex(HXMLNODE hNode, const char* pszName, int nIndex, BOOL bCreate);
    HXMLNODE FindChildByAttr(HXMLNODE hNode, const char* pszName, const char* pszAttrName,
                             const char* pszValue);
    // The first child of type text, comment or CDATA; null when none.
    const char* GetChildText(HXMLNODE hNode);
    const char* GetChildComment(HXMLNODE hNode);
    const char* GetChildCData(HXMLNODE hNode);
    // Sets the first such child, or inserts one as the first child.
    BOOL SetChildText(HXMLNODE hNode, const char* pszText);
    BOOL SetChildComment(HXMLNODE hNode, const char* pszText);
    BOOL SetChildCData(HXMLNODE hNode, const char* pszText);

    // Value short forms: the node at a store path (FindNodeByPath to read,
    // CreateNodeByPath(path, 2, 2) to write). Text forms use the node's
    // text, attribute forms the attribute named (null: "DATA").
    int GetIntByPath(const char* pszPath, int nDefault);
    const char* GetTextByPath(const char* pszPath);
    int GetTextByPath(const char* pszPath, const char* pszDefault, char* pszBuffer, int nSize);
    const char* GetTextByPath(const char* pszPath, const char* pszDefault);
    time_t GetTimeByPath(const char* pszPath);
    BOOL SetIntByPath(const char* pszPath, int nValue);
    BOOL SetTextByPath(const char* pszPath, const char* pszText);
    BOOL SetTimeByPath(const char* pszPath, time_t tValue);
    int GetDataInt(const char* pszPath, const char* pszAttr, int nDefault);
    int GetDataText(const char* pszPath, const char* pszAttr, const char* pszDefault,
                    char* pszBuffer, int nSize);
    const char* GetDataText(const char* pszPath, const char* pszAttr, const char* pszDefault);
    time_t GetDataTime(const char* pszPath, const char* pszAttr);
    BOOL SetDataInt(const char* pszPath, const char* pszAttr, int nValue);
    BOOL SetDataText(const char* pszPath, const char* pszAttr, const char* pszText);
    BOOL SetDataTime(const char* pszPath, const char* pszAttr, time_t tValue);
    const char* GetAttributeByPath(const char* pszPath, const char* pszAttr);
    BOOL SetAttributeByPath(const char* pszPath, const char* pszAttr, const char* pszValue);

    // MD5 (32 lower-case hex digits into pszOut, cut to nOutSize - 1) of the
    // node's dump ("<name:text>" lines, with attribute lines when asked,
    // children in order) after Blowfish over its whole 8-byte blocks under
    // the digest key text. FALSE when the path finds nothing.
    BOOL GetNodeDigest(const char* pszPath, char* pszOut, int nOutSize, BOOL bWithAttrs);
    // Appends the dump of hNode and its subtree to a growing buffer owned by
    // the caller (released with clibFree); on a failed allocation the dump
    // stops there.
    void DumpNode(HXMLNODE hNode, char** ppszBuffer, int* pnCapacity, int* pnLength,
                  BOOL bWithAttrs);

    // ---- Imports ----
    // Error texts go into pszError (nErrorSize bytes) only on failure.
    // Imports the source document's root element (or the node at the store
    // path pszSourcePath) into hTarget (null: this root element). With
    // bCopyRoot it becomes a child of hTarget (found by name or added);
    // without, hTarget is emptied and takes its attributes and children,
    // and its name too with bTakeName.
    BOOL ImportNode(HXMLNODE hTarget, CXML* pSource, char* pszError, int nErrorSize,
                    const char* pszSourcePath, BOOL bCopyRoot, BOOL bTakeName);
    BOOL ImportNode(HXMLNODE hTarget, CXML* pSource, const char* pszSourcePath, BOOL bCopyRoot,
                    BOOL bTakeName);
    // Gives hTarget the attributes of hSource (its own removed first) and,
    // when bDeep, copies of its children in place of its own.
    void CopyNodeContent(HXMLNODE hTarget, CXML* pSource, HXMLNODE hSource, BOOL bDeep);
    BOOL ImportFromBuffer(HXMLNODE hTarget, const char* pText, int nLength, UINT nCodePage,
                          const char* pszSourcePath, BOOL bCopyRoot);
    BOOL ImportFromText(HXMLNODE hTarget, const char* pText, int nLength, UINT nCodePage,
                        const char* pszSourcePath, BOOL bCopyRoot, BOOL bTakeName);
    BOOL ImportFromFile(HXMLNODE hTarget, const char* pszPath, char* pszError, int nErrorSize,
                        const char* pszKey, UINT nCodePage, const char* pszSourcePath,
                        BOOL bCopyRoot);
    BOOL ImportFromFile(HXMLNODE hTarget, const char* pszPath, const char* pszKey, UINT nCodePage,
                        const char* pszSourcePath, BOOL bCopyRoot);
    // Replaces every Include element (type 1, not the root element) under
    // hNode by the content of the file its attribute File names, read from
    // pszHomeDir. An include whose path leads outside the home folder (the
    // one set with SetHomeFolder, else pszHomeDir) fails. A missing file
    // fails when MustExist is present and not "YES"; otherwise the Include
    // element stays. All or nothing: on failure hNode's attributes and
    // subtree are as they were before the call (made anew from a copy).
    BOOL ProcessIncludes(HXMLNODE hNode, const char* pszHomeDir, char* pszError, int nErrorSize,
                         const char* pszKey, UINT nCodePage);
    BOOL ProcessIncludes(HXMLNODE hNode, const char* pszHomeDir, const char* pszKey,
                         UINT nCodePage);
    // LoadFromFile, then ProcessIncludes from the file's own folder. A failed
    // include fails the load as a failed LoadFromFile does: the document is
    // left with a fresh root element.
    BOOL LoadWithIncludes(const char* pszPath, char* pszError, int nErrorSize, const char* pszKey,
                          UINT nCodePage);
    BOOL LoadWithIncludes(const char* pszPath, const char* pszKey, UINT nCodePage);
    // INI sections become child elements of hParent, each key an element
    // with its value in the attribute "Val". FALSE only for null or empty
    // input (or an unreadable file).
    BOOL ImportIniText(HXMLNODE hParent, const char* pText, int nLength, UINT nCodePage);
    BOOL ImportIniFile(HXMLNODE hParent, const char* pszPath, UINT nCodePage);
    // A JSON-like text of objects and arrays as elements under hNode, whose
    // children are deleted first; values in the attribute "Val".
    BOOL ImportArrayText(HXMLNODE hNode, const char* pText, int nLength);

protected:
    // Parses a terminated text into nodes after emptying the store.
    BOOL ParseText(const char* pszText, UINT nTextCodePage, UINT nFileCodePage, float fVersion);
    // The GBK/BIG5 step between nCodePage and the working code page.
    void ConvertGbkBig5(char* pszText, int nSize, UINT nCodePage, int nDirection);
    // One member list of ImportArrayText; advances *ppText.
    BOOL ImportMembers(HXMLNODE hNode, const char** ppText, const char* pEnd, char chClose);

private:
    void UpdateDeclaration(UINT nFileCodePage);
    // ProcessIncludes without putting things back on failure.
    bool ResolveIncludes(HXMLNODE hNode, const char* pszHomeDir, char* pszError, int nErrorSize,
                         const char* pszKey, UINT nCodePage);
    bool ImportIncludeElement(HXMLNODE hNode, const char* pszHomeDir, char* pszError,
                              int nErrorSize, const char* pszKey, UINT nCodePage, bool* pbLoaded);

    UINT m_nWorkCodePage;
    UINT m_nTextCodePage = XML_CP_GBK;
    UINT m_nFileCodePage = XML_CP_UTF8;
    float m_fVersion = 1.0f;
    int m_nErrorOffset = -1;
};

// A CXML working in GBK.
class CXMLPro : public CXML {
public:
    explicit CXMLPro(const char* pszRootName);
    ~CXMLPro() override;
};
