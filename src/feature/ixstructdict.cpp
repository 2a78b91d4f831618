/*
 * Finds the fields of a request or answer by struct name, on top of a dictionary that knows
 * structs only by number. Loading reads the XML here for names and keys, then lets m_dict import
 * the same file; the two agree only while both number the parts alike. A lookup goes from the
 * lowered name to a struct ID, to its record, to its field references. The process default is a
 * shared pointer under a mutex, so replacing it never frees a dictionary still held.
 */
#include "feature/ixstructdict.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <mutex>

#include "feature/ixbase.h"
#include "litexml/tinyxml.h"

namespace {

bool IsElement(const TINYXML_NODE* pNode, const char* lpszName) {
    return pNode && (pNode->nKind == TINYXML_EMPTY || pNode->nKind == TINYXML_ELEMENT) &&
           strcasecmp(pNode->lpszName, lpszName) == 0;
}

// Null becomes "", a name LoadFromXML refuses, so a null struct name is simply unknown. The
// unsigned char cast keeps UTF-8 bytes within the range tolower accepts.
std::string Lower(const char* lpszText) {
    std::string text = lpszText ? lpszText : "";
    for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return text;
}

std::mutex g_defaultLock;
std::shared_ptr<const CIXStructDict> g_pDefault;

}  // namespace

bool CIXStructDict::LoadFromXML(const char* lpszPath) {
    CTinyXML xml;
    if (!xml.LoadFromFile(lpszPath)) return false;

    // The maps are filled locally and swapped in last, so a failed load leaves the members alone.
    std::map<WORD, std::string> keys;
    for (const TINYXML_NODE* pField = xml.GetFirstChild(xml.FindPath("root/fields")); pField;
         pField = xml.GetNextSibling(pField)) {
        if (!IsElement(pField, "field")) continue;
        const char* lpszID = xml.GetAttribute(pField, "id");
        const char* lpszName = xml.GetAttribute(pField, "name");
        // When an ID repeats, the later field's key wins.
        if (lpszID && lpszName) keys[static_cast<WORD>(std::atoi(lpszID))] = lpszName;
    }
    // The same count of parts as the dictionary's reader makes the IDs.
    std::map<std::string, Parts> structs;
    int nPart = 0;
    for (const TINYXML_NODE* pSession = xml.GetFirstChild(xml.FindPath("root/sessions")); pSession;
         pSession = xml.GetNextSibling(pSession)) {
        if (!IsElement(pSession, "session") || pSession->nKind != TINYXML_ELEMENT) continue;
        const char* lpszName = xml.GetAttribute(pSession, "name");
        if (!lpszName || !*lpszName) {
            CIXDict::ReportError("CIXStructDict::LoadFromXML:结构没有名称");
            return false;
        }
        Parts& parts = structs[Lower(lpszName)];
        // Request is counted before response, and an absent part takes no number. If the first
        // session has both and the second only a response, they get parts 0 and 1, then 2, and the
        // second's nRequest stays -1.
        if (xml.FindChild(pSession, "request")) parts.nRequest = IXDictXmlStructID(nPart++);
        if (xml.FindChild(pSession, "response")) parts.nAnswer = IXDictXmlStructID(nPart++);
    }
    if (!m_dict.ImportFromXML(lpszPath)) return false;
    m_structs.swap(structs);
    m_keys.swap(keys);
    return true;
}

const IXSTRUCTINFO* CIXStructDict::Find(const char* lpszStruct, bool bAnswer) const {
    auto found = m_structs.find(Lower(lpszStruct));
    if (found == m_structs.end()) return nullptr;
    int nID = bAnswer ? found->second.nAnswer : found->second.nRequest;
    return nID < 0 ? nullptr : m_dict.GetStructInfo(static_cast<WORD>(nID), nullptr);
}

int CIXStructDict::FieldWidth(const char* lpszStruct, const char* lpszField, bool bAnswer) const {
    const IXSTRUCTINFO* pStruct = Find(lpszStruct, bAnswer);
    if (!pStruct || !lpszField) return -1;
    for (WORD i = 0; i < pStruct->wFieldNum; ++i) {
        const IXFIELDREF& ref = pStruct->m_pFieldRefs[i];
        auto key = m_keys.find(ref.wFieldID);
        if (key == m_keys.end() || strcasecmp(key->second.c_str(), lpszField) != 0) continue;
        // The reference's owner and ID together select the field record.
        const IXFIELDINFO* pInfo = m_dict.GetFieldInfo(ref.wOwner, ref.wFieldID);
        return pInfo ? pInfo->wWidth : -1;
    }
    return -1;
}

std::vector<std::string> CIXStructDict::FieldKeys(const char* lpszStruct, bool bAnswer) const {
    std::vector<std::string> keys;
    const IXSTRUCTINFO* pStruct = Find(lpszStruct, bAnswer);
    for (WORD i = 0; pStruct && i < pStruct->wFieldNum; ++i) {
        auto key = m_keys.find(pStruct->m_pFieldRefs[i].wFieldID);
        // Fields without a key are skipped, so a position here may differ from the field's index.
        if (key != m_keys.end()) keys.push_back(key->second);
    }
    return keys;
}

bool CIXStructDict::HasStruct(const char* lpszStruct) const { return m_structs.count(Lower(lpszStruct)) != 0; }

std::shared_ptr<const CIXStructDict> IXDefaultStructDict() {
    std::lock_guard<std::mutex> lock(g_defaultLock);
    return g_pDefault;
}

void IXSetDefaultStructDict(std::shared_ptr<const CIXStructDict> pDict) {
    std::lock_guard<std::mutex> lock(g_defaultLock);
    g_pDefault = std::move(pDict);
}

bool IXLoadDefaultStructDict(const char* lpszPath) {
    auto pDict = std::make_shared<CIXStructDict>();
    // The file is parsed before the lock is taken, so readers never wait for it.
    if (!pDict->LoadFromXML(lpszPath)) return false;
    IXSetDefaultStructDict(std::move(pDict));
    return true;
}
