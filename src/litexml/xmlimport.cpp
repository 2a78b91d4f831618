// Imports into a CXML node: another document's element, XML texts and
// files, included files, INI texts and JSON-like texts.
//
// Included files are read from the including document's home folder and
// must stay inside the home folder the application sets (or, when it has
// set none, inside that folder): a File attribute cannot lead elsewhere
// through "..". Includes nest at most kMaxIncludeDepth deep, so a file that
// includes itself fails instead of growing without end.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "litexml/xml.h"
#include "litexml/xmlio.h"
#include "litexml/xmlrecord.h"
#include "vezeveza/check.h"
#include "vezeveza/encoding.h"
#include "vezeveza/sysutil.h"
#include "vezeveza/textedit.h"

namespace {

// The path limit sizes both the stored home folder and the folder taken from a document's path.
// The include depth counts nested loads, the array depth counts elements up to the top of the
// document, and the key and value limits are in bytes without a terminator.
constexpr int kMaxPath = 260;
constexpr int kMaxIncludeDepth = 32;
constexpr int kMaxArrayDepth = 256;
constexpr int kMaxArrayKey = 259;
constexpr int kMaxArrayValue = 1023;

// One buffer serves every CXML document of the process, and nothing here locks it. While it is
// empty, each include run is bounded by the including document's own folder instead.
char g_szHomeFolder[kMaxPath] = "";

// pszFormat needs exactly one %s, filled by pszArg. A null buffer or a size of 0 drops the
// message, which is how the overloads without error parameters share the code of the others.
void SetError(char* pszError, int nErrorSize, const char* pszFormat, const char* pszArg) {
    if (pszError && nErrorSize > 0) clibSnprintf(pszError, nErrorSize, pszFormat, pszArg);
}

// The path made absolute against the working folder and tidied: runs of
// "/" collapse, "." goes and ".." removes the component before it.
std::string NormalizePath(const std::string& path) {
    // Works on the text alone, so the path need not exist. For example "/srv/app/./a//b/../c"
    // becomes "/srv/app/a/c". An empty result means that the working folder could not be read.
    std::string full = path;
    // Backslashes are turned first, so that "..\" is also seen as a parent step by the split
    // below.
    for (char& ch : full) {
        if (ch == '\\') ch = '/';
    }
    if (full.empty() || full[0] != '/') {
        char szCwd[4096];
        if (!::getcwd(szCwd, sizeof szCwd)) return std::string();
        full = std::string(szCwd) + "/" + full;
    }
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i < full.size()) {
        std::size_t j = full.find('/', i);
        if (j == std::string::npos) j = full.size();
        std::string part = full.substr(i, j - i);
        if (part == "..") {
            // A ".." with nothing left to remove is dropped, so "/../a" gives "/a".
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
    std::string out;
    for (const std::string& part : parts) out += "/" + part;
    // When every component has been removed the result is the root folder, which keeps the empty
    // string free as the failure value.
    return out.empty() ? "/" : out;
}

// Both arguments must come from NormalizePath, since the test compares bytes. The folder itself
// does not count as inside. "/" needs its own case because it already ends in the separator looked
// for below.
bool IsInside(const std::string& path, const std::string& folder) {
    if (folder == "/") return true;
    // The separator test keeps a sibling with a longer name out: "/data/cfg2/x" shares its first 9
    // bytes with "/data/cfg", but the byte at index 9 is "2" and not "/".
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

}  // namespace

BOOL CXML::SetHomeFolder(const char* pszHomeFolder) {
    if (!pszHomeFolder) pszHomeFolder = "";
    // The terminator has to fit too, so at most 259 characters are accepted. A longer path is
    // refused and the folder set before stays in force.
    if (std::strlen(pszHomeFolder) >= sizeof g_szHomeFolder) return FALSE;
    std::strcpy(g_szHomeFolder, pszHomeFolder);
    return TRUE;
}

// Returns the live buffer, so the text behind the pointer changes with the next SetHomeFolder;
// copy it to keep it.
const char* CXML::GetHomeFolder() { return g_szHomeFolder; }

// ---- Documents ----

namespace {

void CopyAttributes(CXML& xml, HXMLNODE hTarget, const XMLNODE* pSource) {
    for (const XMLATTRIB* a = pSource->pFirstAttr; a; a = a->pNext) {
        // SetAttribute looks the name up first, so names that repeat in the source, case aside,
        // end as one attribute with the last value. A null name or value is passed as an empty
        // text.
        xml.SetAttribute(hTarget, a->pszName ? a->pszName : "", a->pszValue ? a->pszValue : "");
    }
}

}  // namespace

// Makes hTarget carry the attributes of hSource and, when bDeep is set, its children too; name and
// type of hTarget are left to the caller. The target is emptied before anything is read, so the
// two subtrees must not overlap. ImportNode makes a separate copy for that reason.
void CXML::CopyNodeContent(HXMLNODE hTarget, CXML* pSource, HXMLNODE hSource, BOOL bDeep) {
    if (!hTarget || !pSource || !hSource) return;
    // The attributes are replaced in both modes, while a shallow copy leaves the target's children
    // in place.
    if (hTarget->pFirstAttr) RemoveAllAttributes(hTarget);
    if (bDeep && hTarget->pFirstChild) DeleteChildren(hTarget, nullptr);
    CopyAttributes(*this, hTarget, hSource);
    if (!bDeep) return;
    // A walk over the source subtree; hParent is the copy of the source
    // node's parent.
    const XMLNODE* pNode = hSource->pFirstChild;
    HXMLNODE hParent = hTarget;
    while (pNode) {
        // XML_ADD_ALWAYS keeps siblings of equal name apart; with a lookup, the second of two
        // "Item" children would land in the copy of the first.
        HXMLNODE hCopy =
            AddNode(hParent, pNode->pszName, pNode->nType, XML_ADD_ALWAYS | XML_ADD_APPEND);
        if (hCopy) CopyAttributes(*this, hCopy, pNode);
        // Source and copy go down together. If no copy could be made, the source node's children
        // are passed over and the walk goes on with its next sibling, without telling the caller.
        if (hCopy && pNode->pFirstChild) {
            hParent = hCopy;
            pNode = pNode->pFirstChild;
            continue;
        }
        // Climbs until an ancestor has a next sibling, moving hParent up one level for each level
        // of pNode so that the two stay in step. Reaching hSource ends the walk before its own
        // siblings can be taken.
        for (;;) {
            if (pNode->pNext) {
                pNode = pNode->pNext;
                break;
            }
            pNode = pNode->pParent;
            hParent = hParent->pParent;
            if (pNode == hSource) {
                pNode = nullptr;
                break;
            }
        }
    }
}

// Copies the element at pszSourcePath, or the source's root element for a null path, into hTarget
// (the root element for null). With bCopyRoot it becomes a child of hTarget; otherwise its
// attributes and children replace those of hTarget, which takes its name only with bTakeName.
BOOL CXML::ImportNode(HXMLNODE hTarget, CXML* pSource, char* pszError, int nErrorSize,
                      const char* pszSourcePath, BOOL bCopyRoot, BOOL bTakeName) {
    if (!pSource) return FALSE;
    if (!hTarget) hTarget = GetRootElement();
    HXMLNODE hSource =
        pszSourcePath ? pSource->FindNodeByPath(pszSourcePath) : pSource->GetRootElement();
    if (!hSource) {
        SetError(pszError, nErrorSize, "xmlnode <%s> not exist",
                 pszSourcePath ? pszSourcePath : "root");
        return FALSE;
    }
    if (!hTarget) return FALSE;
    if (pSource == this) {
        // Importing from the document itself: copy the source away first,
        // as the target may lie inside it or it inside the target.
        CXML copy(hSource->pszName, m_nWorkCodePage);
        copy.CopyNodeContent(copy.GetRootElement(), this, hSource, TRUE);
        // The source is now another object, so this second call cannot come back here. The path is
        // null because the copy's root element already is the node wanted.
        return ImportNode(hTarget, &copy, pszError, nErrorSize, nullptr, bCopyRoot, bTakeName);
    }
    if (bCopyRoot) {
        // Without XML_ADD_ALWAYS an existing child of that name is reused, and the deep copy then
        // empties it. Importing the same element twice therefore replaces the first import.
        HXMLNODE hChild = AddNode(hTarget, hSource->pszName, XML_NODE_ELEMENT, XML_ADD_APPEND);
        if (!hChild) return FALSE;
        CopyNodeContent(hChild, pSource, hSource, TRUE);
        return TRUE;
    }
    DeleteChildren(hTarget, nullptr);
    RemoveAllAttributes(hTarget);
    CopyAttributes(*this, hTarget, hSource);
    if (bTakeName) SetNodeName(hTarget, hSource->pszName);
    for (const XMLNODE* pChild = hSource->pFirstChild; pChild; pChild = pChild->pNext) {
        HXMLNODE hCopy =
            AddNode(hTarget, pChild->pszName, pChild->nType, XML_ADD_ALWAYS | XML_ADD_APPEND);
        if (hCopy) CopyNodeContent(hCopy, pSource, const_cast<XMLNODE*>(pChild), TRUE);
    }
    return TRUE;
}

BOOL CXML::ImportNode(HXMLNODE hTarget, CXML* pSource, const char* pszSourcePath, BOOL bCopyRoot,
                      BOOL bTakeName) {
    return ImportNode(hTarget, pSource, nullptr, 0, pszSourcePath, bCopyRoot, bTakeName);
}

BOOL CXML::ImportFromBuffer(HXMLNODE hTarget, const char* pText, int nLength, UINT nCodePage,
                            const char* pszSourcePath, BOOL bCopyRoot) {
    return ImportFromText(hTarget, pText, nLength, nCodePage, pszSourcePath, bCopyRoot, FALSE);
}

BOOL CXML::ImportFromText(HXMLNODE hTarget, const char* pText, int nLength, UINT nCodePage,
                          const char* pszSourcePath, BOOL bCopyRoot, BOOL bTakeName) {
    // The temporary document can go at return because ImportNode copies nodes and texts into this
    // one. The target is untouched when the text does not load.
    CXML source("ROOT", m_nWorkCodePage);
    if (!source.LoadFromBuffer(pText, nLength, nCodePage)) return FALSE;
    return ImportNode(hTarget, &source, nullptr, 0, pszSourcePath, bCopyRoot, bTakeName);
}

BOOL CXML::ImportFromFile(HXMLNODE hTarget, const char* pszPath, char* pszError, int nErrorSize,
                          const char* pszKey, UINT nCodePage, const char* pszSourcePath,
                          BOOL bCopyRoot) {
    CXML source("ROOT", m_nWorkCodePage);
    if (!source.LoadFromFile(pszPath, pszKey, nCodePage)) {
        SetError(pszError, nErrorSize, "%s load failed", pszPath ? pszPath : "");
        return FALSE;
    }
    return ImportNode(hTarget, &source, pszError, nErrorSize, pszSourcePath, bCopyRoot, FALSE);
}

BOOL CXML::ImportFromFile(HXMLNODE hTarget, const char* pszPath, const char* pszKey, UINT nCodePage,
                          const char* pszSourcePath, BOOL bCopyRoot) {
    return ImportFromFile(hTarget, pszPath, nullptr, 0, pszKey, nCodePage, pszSourcePath,
                          bCopyRoot);
}

// ---- Includes ----

bool CXML::ImportIncludeElement(HXMLNODE hNode, const char* pszHomeDir, char* pszError,
                                int nErrorSize, const char* pszKey, UINT nCodePage,
                                bool* pbLoaded) {
    *pbLoaded = false;
    // Without a File attribute the Include fails, and no message is written.
    const char* pszFile = GetAttribute(hNode, "File");
    if (!pszFile) return false;
    // The import replaces the element's attributes: keep copies.
    std::string path = std::string(pszHomeDir) + pszFile;
    // MustExist matters only for a file that is absent. With "YES" that is an error; otherwise the
    // Include succeeds with *pbLoaded false and stays in the tree unchanged.
    const char* pszMustExist = GetAttribute(hNode, "MustExist");
    bool bMustExist = pszMustExist && clibXmlNameEqual(pszMustExist, "YES");
    const char* pszRootPath = GetAttribute(hNode, "Root");
    std::string rootPath = pszRootPath ? pszRootPath : "";

    // Both sides are normalized before they are compared. With no home folder set and pszHomeDir
    // "/data/cfg/", the File "../x.xml" becomes "/data/x.xml" and is refused; with the home folder
    // "/data" it passes.
    std::string bound = NormalizePath(*g_szHomeFolder ? g_szHomeFolder : pszHomeDir);
    if (bound.empty() || !IsInside(NormalizePath(path), bound)) {
        SetError(pszError, nErrorSize, "%s load failed", path.c_str());
        return false;
    }
    if (!clibFileExists(path.c_str())) {
        if (!bMustExist) return true;
        SetError(pszError, nErrorSize, "%s load failed", path.c_str());
        return false;
    }
    // bCopyRoot is FALSE, so the file's element pours its attributes and children into the Include
    // element itself. A Root attribute picks an element by path; without one the file's root
    // element is taken.
    if (!ImportFromFile(hNode, path.c_str(), pszError, nErrorSize, pszKey, nCodePage,
                        pszRootPath ? rootPath.c_str() : nullptr, FALSE)) {
        return false;
    }
    *pbLoaded = true;
    return true;
}

// Resolves the includes below hNode, and hNode itself if it is an Include other than the root
// element. After success such a loaded hNode is gone, its children standing in its place. After
// failure hNode is still valid, but handles to nodes below it are not, as they are rebuilt from
// the backup.
BOOL CXML::ProcessIncludes(HXMLNODE hNode, const char* pszHomeDir, char* pszError, int nErrorSize,
                           const char* pszKey, UINT nCodePage) {
    CLIBVERIFY(pszHomeDir != NULL);
    if (!pszHomeDir || !hNode) return FALSE;
    // All or nothing: a failure puts the node back as it was.
    CXML backup(hNode->pszName, m_nWorkCodePage);
    const int nType = hNode->nType;
    backup.CopyNodeContent(backup.GetRootElement(), this, hNode, TRUE);
    if (ResolveIncludes(hNode, pszHomeDir, pszError, nErrorSize, pszKey, nCodePage)) return TRUE;
    DeleteChildren(hNode, nullptr);
    RemoveAllAttributes(hNode);
    CopyNodeContent(hNode, &backup, backup.GetRootElement(), TRUE);
    // Copying children back can turn an empty element into type 2, so the saved type is set last.
    SetNodeType(hNode, nType);
    return FALSE;
}

// Walks the subtree with its own stack, loading each Include where it stands, then dissolves the
// loaded ones. A failure leaves the tree half done, so each caller has to undo or discard it.
// Nested files also resolve their File against the same pszHomeDir, not against their own folder.
bool CXML::ResolveIncludes(HXMLNODE hNode, const char* pszHomeDir, char* pszError, int nErrorSize,
                           const char* pszKey, UINT nCodePage) {
    // The depth is the number of loaded Includes above the node, not its depth in the tree, so
    // many Includes side by side do not add up.
    struct Pending {
        HXMLNODE hNode;
        int nIncludeDepth;
    };
    HXMLNODE hRoot = GetRootElement();
    std::vector<Pending> stack{{hNode, 0}};
    std::vector<HXMLNODE> loaded;
    bool bOk = true;
    while (bOk && !stack.empty()) {
        Pending item = stack.back();
        stack.pop_back();
        HXMLNODE hCur = item.hNode;
        int nChildDepth = item.nIncludeDepth;
        // The root element is exempt because it has no parent to take its children. An Include
        // that has content does not count as one.
        if (hCur != hRoot && hCur->nType == XML_NODE_EMPTY &&
            clibXmlNameEqual(hCur->pszName, "Include")) {
            bool bLoaded = false;
            // Depths 0 to 31 may load, so a file that includes itself is loaded 32 times and the
            // next Include, at depth 32, fails.
            if (item.nIncludeDepth >= kMaxIncludeDepth) {
                const char* pszFile = GetAttribute(hCur, "File");
                SetError(pszError, nErrorSize, "%s load failed", pszFile ? pszFile : "");
                bOk = false;
                break;
            }
            if (!ImportIncludeElement(hCur, pszHomeDir, pszError, nErrorSize, pszKey, nCodePage,
                                      &bLoaded)) {
                bOk = false;
                break;
            }
            if (bLoaded) {
                // An outer Include is recorded before those found in its content, so the reversed
                // loop below meets inner ones first. They stay in the tree until the walk ends.
                loaded.push_back(hCur);
                ++nChildDepth;
            }
        }
        std::size_t nFirst = stack.size();
        // Children are read after the load, so content just imported is searched for further
        // Includes.
        for (HXMLNODE p = hCur->pFirstChild; p; p = p->pNext) stack.push_back({p, nChildDepth});
        // The stack gives back the last entry first. Turning the new part round, A B C into C B A,
        // makes the walk follow document order.
        std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(nFirst), stack.end());
    }
    if (!bOk) return false;
    // Innermost first, as each Include's children reach its parent.
    for (auto it = loaded.rbegin(); it != loaded.rend(); ++it) {
        // Attributes the Include took over from the file's element go with it; only the children
        // remain. FALSE comes back for a top-level node, which can only be the starting node.
        if (!RemoveNodeKeepChildren(*it)) bOk = false;
    }
    return bOk;
}

BOOL CXML::ProcessIncludes(HXMLNODE hNode, const char* pszHomeDir, const char* pszKey,
                           UINT nCodePage) {
    return ProcessIncludes(hNode, pszHomeDir, nullptr, 0, pszKey, nCodePage);
}

// Calls ResolveIncludes directly and needs no backup: when an include fails, the document just
// loaded is thrown away as a whole, leaving a fresh, empty root element.
BOOL CXML::LoadWithIncludes(const char* pszPath, char* pszError, int nErrorSize, const char* pszKey,
                            UINT nCodePage) {
    if (!LoadFromFile(pszPath, pszKey, nCodePage)) {
        SetError(pszError, nErrorSize, "%s load failed", pszPath ? pszPath : "");
        return FALSE;
    }
    HXMLNODE hRoot = GetRootElement();
    if (!hRoot) return TRUE;
    char szHomeDir[kMaxPath];
    clibGetFileDir(pszPath, szHomeDir, sizeof szHomeDir);
    if (ResolveIncludes(hRoot, szHomeDir, pszError, nErrorSize, pszKey, nCodePage)) return TRUE;
    // As a failed load: nothing of the file stays.
    DeleteChildren(nullptr, nullptr);
    return FALSE;
}

BOOL CXML::LoadWithIncludes(const char* pszPath, const char* pszKey, UINT nCodePage) {
    return LoadWithIncludes(pszPath, nullptr, 0, pszKey, nCodePage);
}

// ---- INI texts ----

namespace {

bool IsSpaceOrTab(char ch) { return ch == ' ' || ch == '\t'; }
bool IsLineEnd(char ch) { return ch == '\r' || ch == '\n' || ch == '\0'; }

}  // namespace

// Turns each "[Name]" into a child element of hParent and each "key=value" below it into an empty
// element with a Val attribute. Lines that do not fit are skipped, so TRUE does not mean that
// anything was added. A zero byte in the text ends the import.
BOOL CXML::ImportIniText(HXMLNODE hParent, const char* pText, int nLength, UINT nCodePage) {
    if (!hParent || !pText || nLength <= 0) return FALSE;
    CXmlTempBuffer copy(static_cast<std::size_t>(nLength) + 1, false);
    if (!copy.Get()) return FALSE;
    std::memcpy(copy.Get(), pText, static_cast<std::size_t>(nLength));
    copy.Get()[nLength] = '\0';
    // The conversion writes in place, hence the private copy; the length includes the terminator.
    ConvertGbkBig5(copy.Get(), nLength + 1, nCodePage, XML_CONVERT_READ);

    HXMLNODE hSection = nullptr;
    std::string name;
    std::string value;
    char* p = copy.Get();
    for (;;) {
        while (clibXmlIsBlank(*p)) ++p;
        if (!*p) break;
        char* pLineEnd = p;
        while (!IsLineEnd(*pLineEnd)) ++pLineEnd;
        if (*p == ';' || *p == '#' || *p == '\\') {
            // Stops on the line end and leaves it to the blank skip at the top of the loop. That
            // skip must accept both line-end bytes, or the scan would stand still.
            p = pLineEnd;
            continue;
        }
        if (*p == '[') {
            char* q = p + 1;
            while (IsSpaceOrTab(*q)) ++q;
            // The name ends at the first blank. "[ Main ]" gives "Main", while "[My Section]"
            // stops after "My", finds "S" where "]" should be and is ignored.
            char* pName = q;
            while (!IsSpaceOrTab(*q) && !IsLineEnd(*q) && *q != ']') ++q;
            name.assign(pName, static_cast<std::size_t>(q - pName));
            while (IsSpaceOrTab(*q)) ++q;
            // A line without its "]" in place, or naming nothing, keeps the
            // current section.
            if (*q == ']' && !name.empty()) {
                // The lookup merges sections: a second "[Main]" or "[MAIN]" adds its keys to the
                // first element.
                hSection = AddNode(hParent, name.c_str(), XML_NODE_ELEMENT, XML_ADD_APPEND);
            }
            p = pLineEnd;
            continue;
        }
        char* q = p;
        while (!IsSpaceOrTab(*q) && !IsLineEnd(*q) && *q != '=') ++q;
        name.assign(p, static_cast<std::size_t>(q - p));
        while (IsSpaceOrTab(*q)) ++q;
        // Keys before the first section are dropped, and so is a key with a blank inside, such as
        // "Max Level=5", because "L" follows the blank instead of "=".
        if (*q == '=' && hSection && !name.empty()) {
            ++q;
            while (IsSpaceOrTab(*q)) ++q;
            // The value runs to the end of the line, so trailing blanks and a ";" remark behind it
            // belong to it.
            value.assign(q, static_cast<std::size_t>(pLineEnd - q));
            for (char& ch : value) {
                if (ch == '"') ch = '\'';
            }
            // A key repeated within its section is found again, so the last value wins.
            HXMLNODE hKey = AddNode(hSection, name.c_str(), XML_NODE_EMPTY, XML_ADD_APPEND);
            if (hKey) SetAttribute(hKey, "Val", value.c_str());
        }
        p = pLineEnd;
    }
    return TRUE;
}

BOOL CXML::ImportIniFile(HXMLNODE hParent, const char* pszPath, UINT nCodePage) {
    CXmlTempBuffer content;
    long nRead = 0;
    if (!clibXmlReadFile(pszPath, content, &nRead)) return FALSE;
    // A file of 0 bytes gives FALSE, since ImportIniText refuses an empty text.
    return ImportIniText(hParent, content.Get(), static_cast<int>(nRead), nCodePage);
}

// ---- JSON-like texts ----

namespace {

// Reads a double-quoted text at *pp (on its opening quote), unescaped, into
// rOut cut to nMax bytes. False when it is not closed.
bool ReadQuoted(const char** pp, const char* pEnd, std::string& rOut, int nMax) {
    const char* p = *pp + 1;
    const char* pStart = p;
    while (p < pEnd && *p != '"') {
        // Steps over the escaped byte so that \" does not close the text. On failure *pp stays on
        // the opening quote.
        if (*p == '\\' && p + 1 < pEnd) ++p;
        ++p;
    }
    if (p >= pEnd) return false;
    std::string raw(pStart, static_cast<std::size_t>(p - pStart));
    std::vector<char> buffer(raw.size() + 1);
    clibJsonUnescape(raw.c_str(), buffer.data(), static_cast<int>(buffer.size()));
    rOut = buffer.data();
    // The limit applies after unescaping, so it counts stored bytes rather than source bytes.
    if (static_cast<int>(rOut.size()) > nMax) rOut.resize(static_cast<std::size_t>(nMax));
    *pp = p + 1;
    return true;
}

// The bytes allowed in a key without quotes. A key with others, such as an underscore, has to be
// quoted.
bool IsKeyChar(char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
           ch == '-';
}

}  // namespace

BOOL CXML::ImportArrayText(HXMLNODE hNode, const char* pText, int nLength) {
    if (!hNode || !pText || nLength < 1) return FALSE;
    // The old children go before parsing starts, so they are lost even if the text turns out
    // malformed, and members read before the error stay. Attributes of hNode are kept.
    DeleteChildren(hNode, nullptr);
    const char* p = pText;
    const char* pEnd = pText + nLength;
    while (p < pEnd && clibXmlIsBlank(*p)) ++p;
    if (p >= pEnd) return TRUE;
    // An array gets an "Array" element of its own, while the members of an object go straight into
    // hNode. Thus [1,2] gives Array with two ITEM children, and {a:1} gives a child named a.
    if (*p == '[') {
        ++p;
        HXMLNODE hArray =
            AddNode(hNode, "Array", XML_NODE_ELEMENT, XML_ADD_ALWAYS | XML_ADD_APPEND);
        return hArray && ImportMembers(hArray, &p, pEnd, ']') ? TRUE : FALSE;
    }
    if (*p == '{') {
        ++p;
        return ImportMembers(hNode, &p, pEnd, '}');
    }
    // Text that starts with neither bracket adds nothing and still succeeds. Text after the
    // closing bracket is not looked at either.
    return TRUE;
}

// Reads members up to chClose, with the opening bracket already consumed, and adds one child of
// hNode for each. Objects and arrays inside recurse with that child as the new parent.
BOOL CXML::ImportMembers(HXMLNODE hNode, const char** ppText, const char* pEnd, char chClose) {
    // Nesting follows the element's depth in the document, which bounds
    // the recursion.
    int nDepth = 0;
    for (HXMLNODE p = hNode; p; p = p->pParent) ++nDepth;
    if (nDepth > kMaxArrayDepth) return FALSE;
    // A reference to the caller's cursor, so that after a nested call the outer level goes on
    // right behind the inner closing bracket.
    const char*& p = *ppText;
    auto skipBlanks = [&] {
        while (p < pEnd && clibXmlIsBlank(*p)) ++p;
    };
    std::string key;
    std::string value;
    for (;;) {
        skipBlanks();
        if (p >= pEnd) return FALSE;
        if (*p == chClose) {
            ++p;
            return TRUE;
        }
        // Reached where a member should start, so [1,,2] fails at the second comma and a wrong
        // closing bracket fails too. [1,] passes, because the comma was consumed and chClose is
        // tested first.
        if (*p == '}' || *p == ']' || *p == ',') return FALSE;
        // In an array every member is an ITEM; in an object it is keyed.
        bool bValueOnly = chClose == ']';
        if (bValueOnly) {
            key = "ITEM";
        } else if (*p == '"') {
            if (!ReadQuoted(&p, pEnd, key, kMaxArrayKey)) return FALSE;
            // An element needs a name: an empty key (or one that unescapes
            // to nothing) is a member without a name.
            if (key.empty()) key = "NONAME";
        } else if (*p == '{' || *p == '[') {
            // An object may hold bare groups: {{a:1},{a:2}} gives two NONAME children. The bracket
            // is left unread for the value branch below.
            key = "NONAME";
            bValueOnly = true;
        } else {
            const char* pKey = p;
            while (p < pEnd && IsKeyChar(*p)) ++p;
            if (p == pKey) return FALSE;
            key.assign(pKey, static_cast<std::size_t>(std::min<long>(p - pKey, kMaxArrayKey)));
        }
        // No lookup is made, as all array members share the name ITEM; repeated keys in an object
        // likewise become separate siblings.
        HXMLNODE hMember =
            AddNode(hNode, key.c_str(), XML_NODE_ELEMENT, XML_ADD_ALWAYS | XML_ADD_APPEND);
        if (!hMember) return FALSE;
        skipBlanks();
        bool bHasValue = bValueOnly;
        if (!bValueOnly && p < pEnd && *p == ':') {
            ++p;
            skipBlanks();
            bHasValue = true;
        }
        // A key with no value, as in {a} or {a:,b:1}, gets an empty Val. An empty {} or [] instead
        // leaves a member with neither Val nor children, so the two can be told apart.
        if (!bHasValue || p >= pEnd || *p == ',' || *p == chClose) {
            SetAttribute(hMember, "Val", "");
        } else if (*p == '{' || *p == '[') {
            char chInner = *p == '{' ? '}' : ']';
            ++p;
            if (!ImportMembers(hMember, &p, pEnd, chInner)) return FALSE;
        } else {
            if (*p == '"') {
                if (!ReadQuoted(&p, pEnd, value, kMaxArrayValue)) return FALSE;
            } else {
                const char* pWord = p;
                // A bare word is kept as text with no check of its form, so true and 12.5 are
                // stored as written. A colon does not end it: [a:b] gives the value "a:b".
                while (p < pEnd && *p != ',' && *p != '}' && *p != ']' && !clibXmlIsBlank(*p)) {
                    ++p;
                }
                value.assign(pWord, static_cast<std::size_t>(p - pWord));
            }
            std::vector<char> trimmed(value.begin(), value.end());
            trimmed.push_back('\0');
            clibTrimSpaces(trimmed.data());
            value = trimmed.data();
            // Shortens bare words; quoted values were already cut to this limit by ReadQuoted,
            // before the trim.
            if (static_cast<int>(value.size()) > kMaxArrayValue) value.resize(kMaxArrayValue);
            SetAttribute(hMember, "Val", value.c_str());
        }
        skipBlanks();
        // The comma is optional, so [1 2] reads as two members. Each pass consumes at least one
        // byte or returns, so the loop ends.
        if (p < pEnd && *p == ',') ++p;
    }
}
