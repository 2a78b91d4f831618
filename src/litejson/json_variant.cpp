// Nodes of the JSON tree: creation, references, lookup and editing.
#include "litejson/json_variant.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "litejson/json_members.h"
#include "litejson/json_pool.h"
#include "vezeveza/check.h"
#include "vezeveza/collection/coll_array.h"
#include "vezeveza/number.h"

namespace {

BYTE typeOf(const JsonVariant* h) { return h ? (h->m_byType & JSON_TYPE_MASK) : JT_NULL; }
BYTE flagsOf(const JsonVariant* h) { return h ? (h->m_byType & ~JSON_TYPE_MASK) : 0; }
bool isContainerType(int nType) { return nType == JT_OBJECT || nType == JT_ARRAY; }

CJsonMembers* membersOf(const JsonVariant* h) {
    return typeOf(h) == JT_OBJECT ? static_cast<CJsonMembers*>(h->m_pContainer) : nullptr;
}

TArray<void*>* elementsOf(const JsonVariant* h) {
    return typeOf(h) == JT_ARRAY ? static_cast<TArray<void*>*>(h->m_pContainer) : nullptr;
}

JsonVariant* elementAt(const TArray<void*>* pArray, int i) {
    return static_cast<JsonVariant*>(pArray->m_pData[i]);
}

JsonVariant* memberAt(const CJsonMembers* pMembers, POSITION position) {
    return static_cast<JsonVariant*>(pMembers->List().GetAt(position));
}

// The node's type byte, key and container; a key change of a node that may
// be linked is announced by the callers that can cause one.
void initNode(JsonVariant* h, const char* pszKey, int nType, int nFlags) {
    h->m_byType = static_cast<BYTE>((nFlags & ~JSON_TYPE_MASK) | (nType & JSON_TYPE_MASK));
    if (pszKey) h->m_strKey = pszKey;
    if (nType == JT_OBJECT)
        h->m_pContainer = JsonPoolNewObjectList();
    else if (nType == JT_ARRAY)
        h->m_pContainer = JsonPoolNewArray();
    else
        h->m_pContainer = nullptr;
}

// Clears the children and gives the node another type, keeping its key and
// flag bits.
void retype(JsonVariant* h, int nType) {
    JsonVariantClearChildren(h);
    initNode(h, nullptr, nType, flagsOf(h));
}

JsonVariant* newValue(int nType, const char* pData, int nLength) {
    JsonVariant* h = JsonPoolNewVariant();
    if (!h) return nullptr;
    initNode(h, nullptr, nType, 0);
    if (pData && nLength > 0) h->m_strValue = TClibStr(pData, nLength);
    return h;
}

JsonVariant* newText(int nType, const char* pszText) {
    return newValue(nType, pszText, pszText ? static_cast<int>(std::strlen(pszText)) : 0);
}

POSITION toPosition(std::uintptr_t n) { return reinterpret_cast<POSITION>(n); }
std::uintptr_t fromPosition(POSITION position) {
    return reinterpret_cast<std::uintptr_t>(position);
}

// Appends a handle to an array, taking no reference; false when the array
// could not grow.
bool appendElement(TArray<void*>* pArray, JsonVariant* h) {
    const int nIndex = pArray->m_nSize;
    pArray->SetAtGrow(nIndex, h);
    return pArray->m_nSize > nIndex;
}

// Puts the node into an array at the slot: appends JT_NULL elements up to
// it, then replaces the element there or appends.
bool linkIntoArray(TArray<void*>* pArray, JsonVariant* h, int nSlot) {
    if (nSlot < 0) return false;
    while (pArray->m_nSize < nSlot) {
        JsonVariant* filler = newValue(JT_NULL, nullptr, 0);
        if (!filler) return false;
        if (!appendElement(pArray, filler)) {
            JsonVariantRelease(filler);
            return false;
        }
    }
    JsonVariantAddRef(h);
    if (nSlot < pArray->m_nSize) {
        JsonVariant* old = elementAt(pArray, nSlot);
        pArray->m_pData[nSlot] = h;
        JsonVariantRelease(old);
        return true;
    }
    if (appendElement(pArray, h)) return true;
    JsonVariantRelease(h);
    return false;
}

}  // namespace

// ---- Creating ---------------------------------------------------------------

JsonVariant* JsonVariantCreateChild(JsonVariant* hParent, const char* pszKey, int nType) {
    JsonVariant* h = JsonPoolNewVariant();
    if (!h) return nullptr;
    initNode(h, pszKey, nType, 0);
    if (hParent && !JsonVariantAddChild(hParent, h)) {
        JsonVariantRelease(h);
        return nullptr;
    }
    return h;
}

JsonVariant* JsonVariantCreateString(const char* pszText) { return newText(JT_STRING, pszText); }

JsonVariant* JsonVariantCreateStringN(const char* pData, int nLength) {
    return newValue(JT_STRING, pData, nLength);
}

JsonVariant* JsonVariantCreateBool(int bValue) {
    return newText(JT_BOOLEAN, (bValue & 0xFF) ? "true" : "false");
}

JsonVariant* JsonVariantCreateInt(int nValue) {
    char text[32];
    clibSnprintf(text, sizeof(text), "%d", nValue);
    return newText(JT_NUMBER, text);
}

JsonVariant* JsonVariantCreateUInt(unsigned int nValue) {
    char text[32];
    clibSnprintf(text, sizeof(text), "%u", nValue);
    return newText(JT_NUMBER, text);
}

JsonVariant* JsonVariantCreateInt64(std::int64_t nValue) {
    char text[MAX_PATH];
    return newText(JT_NUMBER, clibInt64ToStr(nValue, text, sizeof(text), FALSE));
}

JsonVariant* JsonVariantCreateUInt64(std::uint64_t nValue) {
    char text[MAX_PATH];
    return newText(JT_NUMBER, clibUInt64ToStr(nValue, text, sizeof(text), FALSE));
}

JsonVariant* JsonVariantCreateDouble(int nDecimals, double dValue) {
    char format[32];
    clibSnprintf(format, sizeof(format), "%%.%df", nDecimals < 0 ? 0 : nDecimals);
    char text[512];
    clibSnprintf(text, sizeof(text), format, dValue);
    return newText(JT_NUMBER, text);
}

JsonVariant* JsonVariantCreatePending(JsonVariant* hParent, const char* pszKey, int nSlot,
                                      int nType) {
    if (hParent && !isContainerType(typeOf(hParent))) return nullptr;
    JsonVariant* h = JsonPoolNewVariant();
    if (!h) return nullptr;
    initNode(h, pszKey, nType, JSON_FLAG_PENDING);
    h->m_pParent = hParent;
    h->m_nSlot = nSlot;
    JsonVariantAddRef(hParent);
    return h;
}

// ---- References -------------------------------------------------------------

void JsonVariantAddRef(JsonVariant* hJsonVariant) {
    if (hJsonVariant) InterlockedIncrement(&hJsonVariant->m_nRefs);
}

LONG JsonVariantRelease(JsonVariant* hJsonVariant) {
    if (!hJsonVariant) return 0;
    // The sole owner frees at once: nobody else holds a handle to add a
    // reference through.
    if (__atomic_load_n(&hJsonVariant->m_nRefs, __ATOMIC_ACQUIRE) != 1) {
        LONG left = InterlockedDecrement(&hJsonVariant->m_nRefs);
        if (left != 0) return left;
    }
    JsonVariant* hParent = hJsonVariant->m_pParent;
    hJsonVariant->m_pParent = nullptr;
    hJsonVariant->m_nSlot = -1;
    JsonVariantClearChildren(hJsonVariant);
    JsonPoolFreeVariant(hJsonVariant);
    return hParent ? JsonVariantRelease(hParent) : 0;
}

void JsonVariantReleaseAndClear(JsonVariant** phJsonVariant) {
    if (!phJsonVariant) return;
    JsonVariantRelease(*phJsonVariant);
    *phJsonVariant = nullptr;
}

// ---- Reading ----------------------------------------------------------------

int JsonVariantGetType(const JsonVariant* hJsonVariant) { return typeOf(hJsonVariant); }

int JsonVariantGetFlags(const JsonVariant* hJsonVariant) { return flagsOf(hJsonVariant); }

const char* JsonVariantGetName(const JsonVariant* hJsonVariant) {
    return hJsonVariant ? hJsonVariant->m_strKey.Str() : "";
}

int JsonVariantGetCount(const JsonVariant* hJsonVariant) {
    if (const CJsonMembers* members = membersOf(hJsonVariant)) return members->GetCount();
    if (const TArray<void*>* elements = elementsOf(hJsonVariant)) return elements->m_nSize;
    return 0;
}

POSITION JsonVariantGetFirstPos(const JsonVariant* hJsonVariant) {
    if (const CJsonMembers* members = membersOf(hJsonVariant))
        return members->List().GetHeadPosition();
    if (const TArray<void*>* elements = elementsOf(hJsonVariant))
        return elements->m_nSize > 0 ? toPosition(1) : nullptr;
    return nullptr;
}

JsonVariant* JsonVariantGetNext(const JsonVariant* hJsonVariant, POSITION* pPosition) {
    if (!pPosition) return nullptr;
    JsonVariant* hChild = nullptr;
    if (const CJsonMembers* members = membersOf(hJsonVariant); members && *pPosition) {
        hChild = static_cast<JsonVariant*>(members->List().GetNext(*pPosition));
    } else if (const TArray<void*>* elements = elementsOf(hJsonVariant)) {
        std::uintptr_t n = fromPosition(*pPosition);
        if (n >= 1 && n <= static_cast<std::uintptr_t>(elements->m_nSize)) {
            hChild = elementAt(elements, static_cast<int>(n - 1));
            *pPosition =
                n < static_cast<std::uintptr_t>(elements->m_nSize) ? toPosition(n + 1) : nullptr;
        } else {
            *pPosition = nullptr;
        }
    } else {
        *pPosition = nullptr;
    }
    JsonVariantAddRef(hChild);
    return hChild;
}

// ---- Lookup -----------------------------------------------------------------

JsonVariant* JsonVariantGetByName(JsonVariant* hJsonVariant, const char* pszName, BOOL bCreate) {
    if (!hJsonVariant) return nullptr;
    if (!pszName) pszName = "";
    if (typeOf(hJsonVariant) == JT_NULL) retype(hJsonVariant, JT_OBJECT);
    JsonVariant* hFound = nullptr;
    int nSlot = -1;
    if (CJsonMembers* members = membersOf(hJsonVariant)) {
        if (POSITION position = members->Find(pszName)) hFound = memberAt(members, position);
    } else if (TArray<void*>* elements = elementsOf(hJsonVariant)) {
        for (int i = 0; i < elements->m_nSize && !hFound; ++i) {
            JsonVariant* hElement = elementAt(elements, i);
            if (hElement && hElement->m_strKey == pszName) hFound = hElement;
        }
        nSlot = elements->m_nSize;
    } else {
        return nullptr;
    }
    if (hFound) {
        JsonVariantAddRef(hFound);
        return hFound;
    }
    return bCreate ? JsonVariantCreatePending(hJsonVariant, pszName, nSlot, JT_NULL) : nullptr;
}

JsonVariant* JsonVariantGetAt(JsonVariant* hJsonVariant, int nIndex, BOOL bCreate) {
    if (!hJsonVariant) return nullptr;
    if (typeOf(hJsonVariant) == JT_NULL) retype(hJsonVariant, JT_ARRAY);
    if (TArray<void*>* elements = elementsOf(hJsonVariant)) {
        if (nIndex >= 0 && nIndex < elements->m_nSize) {
            JsonVariant* pChild = elementAt(elements, nIndex);
            CLIBVERIFY(pChild != NULL);
            JsonVariantAddRef(pChild);
            return pChild;
        }
        return bCreate ? JsonVariantCreatePending(hJsonVariant, "", nIndex, JT_NULL) : nullptr;
    }
    if (CJsonMembers* members = membersOf(hJsonVariant)) {
        POSITION position = members->List().FindIndex(nIndex);
        if (!position) return nullptr;
        JsonVariant* pChild = memberAt(members, position);
        CLIBVERIFY(pChild != NULL);
        JsonVariantAddRef(pChild);
        return pChild;
    }
    return nullptr;
}

// ---- Editing ----------------------------------------------------------------

void JsonVariantInit(JsonVariant* hJsonVariant, const char* pszKey, int nType, int nFlags) {
    if (!hJsonVariant) return;
    if (pszKey) CJsonMembers::KeysChanged();
    initNode(hJsonVariant, pszKey, nType, nFlags);
}

void JsonVariantSetName(JsonVariant* hJsonVariant, const char* pszName) {
    if (!hJsonVariant) return;
    CJsonMembers::KeysChanged();
    hJsonVariant->m_strKey = pszName;
}

void JsonVariantSetString(JsonVariant* hJsonVariant, const char* pszText) {
    if (!hJsonVariant || isContainerType(typeOf(hJsonVariant))) return;
    hJsonVariant->m_strValue = pszText;
}

void JsonVariantSetType(JsonVariant* hJsonVariant, int nType) {
    if (!hJsonVariant || typeOf(hJsonVariant) == (nType & JSON_TYPE_MASK)) return;
    retype(hJsonVariant, nType);
}

BOOL JsonVariantAddChild(JsonVariant* hParent, JsonVariant* hChild) {
    if (!hParent || !hChild || !isContainerType(typeOf(hParent))) return FALSE;
    JsonVariantAddRef(hChild);
    return JsonVariantAdoptChild(hParent, hChild);
}

BOOL JsonVariantAdoptChild(JsonVariant* hParent, JsonVariant* hChild) {
    if (!hChild) return FALSE;
    if (TArray<void*>* elements = elementsOf(hParent)) {
        if (appendElement(elements, hChild)) return TRUE;
        JsonVariantRelease(hChild);
        return FALSE;
    }
    CJsonMembers* members = membersOf(hParent);
    if (!members) {
        JsonVariantRelease(hChild);
        return FALSE;
    }
    if (POSITION position = members->Find(hChild->m_strKey.Str())) {
        JsonVariant* old = memberAt(members, position);
        if (members->Replace(position, hChild)) {
            JsonVariantRelease(old);
            return TRUE;
        }
    } else if (members->AddTail(hChild)) {
        return TRUE;
    }
    JsonVariantRelease(hChild);
    return FALSE;
}

void JsonVariantClearChildren(JsonVariant* hJsonVariant) {
    if (!hJsonVariant) return;
    hJsonVariant->m_strValue.Empty();
    if (CJsonMembers* members = membersOf(hJsonVariant)) {
        for (POSITION pos = members->List().GetHeadPosition(); pos;)
            JsonVariantRelease(static_cast<JsonVariant*>(members->List().GetNext(pos)));
        members->RemoveAll();
        JsonPoolFreeObjectList(members);
    } else if (TArray<void*>* elements = elementsOf(hJsonVariant)) {
        for (int i = 0; i < elements->m_nSize; ++i) JsonVariantRelease(elementAt(elements, i));
        elements->SetSize(0, -1);
        JsonPoolFreeArray(elements);
    }
    hJsonVariant->m_pContainer = nullptr;
}

void JsonVariantCopyFrom(JsonVariant* hTarget, const JsonVariant* hSource, BOOL bDeep) {
    if (!hTarget || !hSource || hTarget == hSource || typeOf(hTarget) != typeOf(hSource)) return;
    hTarget->m_strValue = hSource->m_strValue;
    if (!isContainerType(typeOf(hTarget)) || !hTarget->m_pContainer || !hSource->m_pContainer)
        return;

    // The target's children stay alive until the copy is done: the source
    // may be one of them.
    std::vector<JsonVariant*> previous;
    std::vector<JsonVariant*> sourceChildren;
    if (CJsonMembers* members = membersOf(hTarget)) {
        for (POSITION pos = members->List().GetHeadPosition(); pos;)
            previous.push_back(static_cast<JsonVariant*>(members->List().GetNext(pos)));
        members->RemoveAll();
        const CJsonMembers* from = membersOf(hSource);
        for (POSITION pos = from->List().GetHeadPosition(); pos;)
            sourceChildren.push_back(static_cast<JsonVariant*>(from->List().GetNext(pos)));
    } else {
        TArray<void*>* elements = elementsOf(hTarget);
        for (int i = 0; i < elements->m_nSize; ++i) previous.push_back(elementAt(elements, i));
        elements->SetSize(0, -1);
        const TArray<void*>* from = elementsOf(hSource);
        for (int i = 0; i < from->m_nSize; ++i) sourceChildren.push_back(elementAt(from, i));
    }

    for (JsonVariant* hChild : sourceChildren) {
        if (!bDeep) {
            if (CJsonMembers* members = membersOf(hTarget)) {
                if (members->AddTail(hChild)) JsonVariantAddRef(hChild);
            } else if (appendElement(elementsOf(hTarget), hChild)) {
                JsonVariantAddRef(hChild);
            }
            continue;
        }
        JsonVariant* hChildCopy = hChild ? JsonPoolNewVariant() : nullptr;
        CLIBVERIFY(hChildCopy != NULL);
        if (!hChildCopy) continue;
        initNode(hChildCopy, nullptr, typeOf(hChild), 0);
        JsonVariantCopyFrom(hChildCopy, hChild, TRUE);
        hChildCopy->m_strKey = hChild->m_strKey;
        JsonVariantAddChild(hTarget, hChildCopy);
        JsonVariantRelease(hChildCopy);
    }
    for (JsonVariant* hOld : previous) JsonVariantRelease(hOld);
}

JsonVariant* JsonVariantClone(const JsonVariant* hJsonVariant) {
    if (!hJsonVariant) return nullptr;
    JsonVariant* hClone = JsonPoolNewVariant();
    if (!hClone) return nullptr;
    initNode(hClone, nullptr, typeOf(hJsonVariant), 0);
    JsonVariantCopyFrom(hClone, hJsonVariant, TRUE);
    return hClone;
}

JsonVariant* JsonVariantConvert(JsonVariant* hJsonVariant, int nType) {
    if (!hJsonVariant) return nullptr;
    const int nOwn = typeOf(hJsonVariant);
    if (nType == 0 || nType == nOwn) {
        JsonVariantAddRef(hJsonVariant);
        return hJsonVariant;
    }
    if (nOwn == JT_NULL) return newValue(JT_NULL, nullptr, 0);
    if (nOwn == JT_OBJECT && nType == JT_ARRAY) {
        JsonVariant* hArray = newValue(JT_ARRAY, nullptr, 0);
        if (!hArray) return nullptr;
        TArray<void*>* pArray = elementsOf(hArray);
        CLIBVERIFY(pArray != NULL);
        const CJsonMembers* members = membersOf(hJsonVariant);
        if (pArray && members) {
            for (POSITION pos = members->List().GetHeadPosition(); pos;) {
                auto* hChild = static_cast<JsonVariant*>(members->List().GetNext(pos));
                if (appendElement(pArray, hChild)) JsonVariantAddRef(hChild);
            }
        }
        return hArray;
    }
    if (nOwn == JT_ARRAY && nType == JT_OBJECT) {
        JsonVariant* hObject = newValue(JT_OBJECT, nullptr, 0);
        if (!hObject) return nullptr;
        CJsonMembers* pList = membersOf(hObject);
        CLIBVERIFY(pList != NULL);
        const TArray<void*>* elements = elementsOf(hJsonVariant);
        if (pList && elements) {
            for (int i = 0; i < elements->m_nSize; ++i)
                if (pList->AddTail(elementAt(elements, i)))
                    JsonVariantAddRef(elementAt(elements, i));
        }
        return hObject;
    }
    return nullptr;
}

BOOL JsonVariantAssign(JsonVariant* hTarget, JsonVariant* hValue) {
    if (hTarget == hValue) return TRUE;
    if (!hTarget) return FALSE;
    const bool pending = flagsOf(hTarget) & JSON_FLAG_PENDING;
    if (pending && !isContainerType(typeOf(hTarget->m_pParent))) return FALSE;

    if (typeOf(hTarget) != typeOf(hValue)) retype(hTarget, typeOf(hValue));
    if (hValue) JsonVariantCopyFrom(hTarget, hValue, TRUE);

    std::vector<JsonVariant*> parents;
    bool ok = true;
    for (JsonVariant* hNode = hTarget; hNode && (flagsOf(hNode) & JSON_FLAG_PENDING);) {
        hNode->m_byType &= static_cast<BYTE>(~JSON_FLAG_PENDING);
        JsonVariant* hParent = hNode->m_pParent;
        const int nSlot = hNode->m_nSlot;
        hNode->m_pParent = nullptr;
        hNode->m_nSlot = -1;
        if (hParent) parents.push_back(hParent);
        if (typeOf(hParent) == JT_OBJECT) {
            ok = JsonVariantAddChild(hParent, hNode);
        } else if (TArray<void*>* elements = elementsOf(hParent)) {
            ok = linkIntoArray(elements, hNode, nSlot);
        } else {
            ok = false;
        }
        if (!ok) break;
        hNode = hParent;
    }
    for (JsonVariant* hParent : parents) JsonVariantRelease(hParent);
    return ok ? TRUE : FALSE;
}

BOOL JsonVariantSetByName(JsonVariant* hJsonVariant, const char* pszName, JsonVariant* hValue) {
    JsonVariant* hMember = JsonVariantGetByName(hJsonVariant, pszName, TRUE);
    if (!hMember) return FALSE;
    BOOL ok = JsonVariantAssign(hMember, hValue);
    JsonVariantRelease(hMember);
    return ok;
}

BOOL JsonVariantSetAt(JsonVariant* hJsonVariant, int nIndex, JsonVariant* hValue) {
    JsonVariant* hElement = JsonVariantGetAt(hJsonVariant, nIndex, TRUE);
    if (!hElement) return FALSE;
    BOOL ok = JsonVariantAssign(hElement, hValue);
    JsonVariantRelease(hElement);
    return ok;
}
