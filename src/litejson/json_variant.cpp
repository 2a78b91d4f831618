// Nodes of the JSON tree: creation, references, lookup and editing.
#include "litejson/json_variant.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "litejson/json_children.h"
#include "litejson/json_number.h"
#include "litejson/json_pool.h"
#include "vezeveza/check.h"
#include "vezeveza/number.h"

namespace {

BYTE typeOf(const JsonVariant* h) { return h ? (h->m_byType & JSON_TYPE_MASK) : JT_NULL; }
BYTE flagsOf(const JsonVariant* h) { return h ? (h->m_byType & ~JSON_TYPE_MASK) : 0; }
bool isContainerType(int nType) { return nType == JT_OBJECT || nType == JT_ARRAY; }

CJsonChildren* childrenOf(const JsonVariant* h) {
    return isContainerType(typeOf(h)) ? static_cast<CJsonChildren*>(h->m_pContainer) : nullptr;
}

// The node's type byte, key and container; a key change of a node that may
// be linked is announced by the callers that can cause one.
void initNode(JsonVariant* h, const char* pszKey, int nType, int nFlags) {
    // The value's text stays: a number that holds none makes it first.
    JsonNumberMakeText(h);
    h->m_byType = static_cast<BYTE>((nFlags & ~JSON_TYPE_MASK) | (nType & JSON_TYPE_MASK));
    if (pszKey) h->m_strKey = pszKey;
    h->m_byNumber = 0;
    h->m_pContainer = isContainerType(nType) ? CJsonChildren::Create(nType == JT_OBJECT) : nullptr;
}

// A number made from its text keeps the value the text gives.
JsonVariant* withValue(JsonVariant* h) {
    CJsonPlainNumber number;
    if (h && JsonPlainNumber(h->m_strValue.Str(), h->m_strValue.GetLength(), &number)) {
        h->m_nDigits = number.nDigits;
        h->m_byNumber = JsonNumberByte(number);
    }
    return h;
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

// Appends a handle to the node's children, taking no reference; false when
// there is no container or it could not grow.
bool appendChild(JsonVariant* hParent, JsonVariant* h) {
    CJsonChildren* children = childrenOf(hParent);
    if (!children || !CJsonChildren::Reserve(&children, children->Count() + 1)) return false;
    hParent->m_pContainer = children;
    children->Append(h);
    return true;
}

// Puts the node into an array at the slot: appends JT_NULL elements up to
// it, then replaces the element there or appends.
bool linkIntoArray(JsonVariant* hArray, JsonVariant* h, int nSlot) {
    if (nSlot < 0) return false;
    while (childrenOf(hArray)->Count() < nSlot) {
        JsonVariant* filler = newValue(JT_NULL, nullptr, 0);
        if (!filler) return false;
        if (!appendChild(hArray, filler)) {
            JsonVariantRelease(filler);
            return false;
        }
    }
    JsonVariantAddRef(h);
    CJsonChildren* elements = childrenOf(hArray);
    if (nSlot < elements->Count()) {
        JsonVariant* old = elements->At(nSlot);
        elements->Replace(nSlot, h);
        JsonVariantRelease(old);
        return true;
    }
    if (appendChild(hArray, h)) return true;
    JsonVariantRelease(h);
    return false;
}

// The children in order, each with a reference added.
std::vector<JsonVariant*> sharedChildren(const JsonVariant* h) {
    std::vector<JsonVariant*> out;
    if (const CJsonChildren* children = childrenOf(h)) {
        out.assign(children->Items(), children->Items() + children->Count());
        for (JsonVariant* hChild : out) JsonVariantAddRef(hChild);
    }
    return out;
}

// One reference less; true when it was the last (a sole owner frees at
// once: nobody else holds a handle to add a reference through).
bool dropReference(JsonVariant* h) {
    return __atomic_load_n(&h->m_nRefs, __ATOMIC_ACQUIRE) == 1 ||
           InterlockedDecrement(&h->m_nRefs) == 0;
}

JsonVariant* freeNode(JsonVariant* h, CJsonPoolReturns& returns);
[[gnu::noinline]] JsonVariant* freeLinkedNode(JsonVariant* h, CJsonPoolReturns& returns);

// The container a pending node was to be linked into, forgotten by the
// node: the caller gives up the node's reference of it. Null for a node
// without a link.
JsonVariant* takeParent(JsonVariant* h) {
    JsonVariantLink* pLink = JsonPoolLinkOf(h);
    if (!pLink) return nullptr;
    JsonVariant* hParent = pLink->m_pParent;
    pLink->m_pParent = nullptr;
    pLink->m_nSlot = -1;
    return hParent;
}

JsonVariant* parentOf(JsonVariant* h) {
    const JsonVariantLink* pLink = JsonPoolLinkOf(h);
    return pLink ? pLink->m_pParent : nullptr;
}

// The text of every string that owns no buffer.
const char* noText() {
    static const char* const pszNone = TClibStr().Str();
    return pszNone;
}

// Gives up the string's buffer; one that owns none (keys of elements,
// values of containers) has nothing to give up.
void dropText(TClibStr& text, CJsonPoolReturns& returns, const char* pszNone) {
    if (text.Str() != pszNone) returns.Texts().Drop(text);
}

// Everything goes back in the reverse of the order a reader takes it: the
// last child first, then the container, then the text. The pools hand out
// the block given back last first, so the next tree read lies in memory as
// this one did, one block after the other in document order, and does not
// depend on which trees came and went before. Blocks go back through the
// returns a chain at a time.
void clearNode(JsonVariant* h, CJsonPoolReturns& returns, bool bDying) {
    if (CJsonChildren* children = childrenOf(h)) {
        // The nodes of a large tree lie beyond the caches: the next few
        // children are asked for together, ahead of freeing them. In a long
        // list (an array of records) the nodes of each record follow its
        // own in memory, as the reader took them: the lines after the
        // record two places ahead are asked for as well, without reading
        // anything of it.
        constexpr int kAhead = 16;
        constexpr int kLongList = 64;
        constexpr int kRecordLines = 6;
        JsonVariant* const* items = children->Items();
        const int nCount = children->Count();
        for (int i = nCount - 1; i >= 0 && i >= nCount - kAhead; --i)
            __builtin_prefetch(items[i], 1);
        const bool bAlive = returns.Alive();
        const bool bLong = nCount >= kLongList;
        const char* const pszNone = noText();
        for (int i = nCount; i-- > 0;) {
            JsonVariant* hChild = items[i];
            if (i >= kAhead) __builtin_prefetch(items[i - kAhead], 1);
            if (bLong && i >= 2 && items[i - 2]) {
                const char* pRecord = reinterpret_cast<const char*>(items[i - 2]);
                for (int k = 1; k <= kRecordLines; ++k) __builtin_prefetch(pRecord + 64 * k, 1);
            }
            if (!hChild || !dropReference(hChild)) continue;
            if (bAlive && !hChild->m_byLinked && !childrenOf(hChild)) {
                // A leaf of the tree, the most common node, goes back at once.
                dropText(hChild->m_strValue, returns, pszNone);
                dropText(hChild->m_strKey, returns, pszNone);
                returns.Give(EJsonBlocks::Variants, hChild);
                continue;
            }
            if (JsonVariant* hParent = freeNode(hChild, returns)) JsonVariantRelease(hParent);
        }
        CJsonChildren::Destroy(children, returns);
    }
    h->m_byNumber = 0;
    h->m_pContainer = nullptr;
    if (bDying) dropText(h->m_strValue, returns, noText());
    else h->m_strValue.Empty();
}

// A node whose last reference went: its children lose the references it
// held, and its block goes back, unless the pool is gone (then the node
// stays as it is). Returns the pending node's parent, whose reference the
// caller gives up in turn.
JsonVariant* freeNode(JsonVariant* h, CJsonPoolReturns& returns) {
    if (h->m_byLinked) [[unlikely]]
        return freeLinkedNode(h, returns);
    clearNode(h, returns, true);
    if (returns.Alive()) {
        // Both texts are empty now: the node has nothing left to destroy.
        dropText(h->m_strKey, returns, noText());
        returns.Give(EJsonBlocks::Variants, h);
    }
    return nullptr;
}

// The same for a node made pending, whose block is of another size: it
// goes back alone.
JsonVariant* freeLinkedNode(JsonVariant* h, CJsonPoolReturns& returns) {
    JsonVariant* hParent = takeParent(h);
    clearNode(h, returns, true);
    if (returns.Alive()) {
        dropText(h->m_strKey, returns, noText());
        JsonPoolFreeVariant(h);
    }
    return hParent;
}

}  // namespace

void JsonNumberMakeText(JsonVariant* h) {
    if (!h || !(h->m_byNumber & kJsonNumberTextless)) return;
    char text[kJsonNumberTextBytes];
    h->m_strValue = TClibStr(text, JsonNumberWrite(h->m_byNumber, h->m_nDigits, text));
    h->m_byNumber &= static_cast<BYTE>(~kJsonNumberTextless);
}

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
    return withValue(newText(JT_NUMBER, text));
}

JsonVariant* JsonVariantCreateUInt(unsigned int nValue) {
    char text[32];
    clibSnprintf(text, sizeof(text), "%u", nValue);
    return withValue(newText(JT_NUMBER, text));
}

JsonVariant* JsonVariantCreateInt64(std::int64_t nValue) {
    char text[MAX_PATH];
    return withValue(newText(JT_NUMBER, clibInt64ToStr(nValue, text, sizeof(text), FALSE)));
}

JsonVariant* JsonVariantCreateUInt64(std::uint64_t nValue) {
    char text[MAX_PATH];
    return withValue(newText(JT_NUMBER, clibUInt64ToStr(nValue, text, sizeof(text), FALSE)));
}

JsonVariant* JsonVariantCreateDouble(int nDecimals, double dValue) {
    char format[32];
    clibSnprintf(format, sizeof(format), "%%.%df", nDecimals < 0 ? 0 : nDecimals);
    char text[512];
    clibSnprintf(text, sizeof(text), format, dValue);
    return withValue(newText(JT_NUMBER, text));
}

JsonVariant* JsonVariantCreatePending(JsonVariant* hParent, const char* pszKey, int nSlot,
                                      int nType) {
    if (hParent && !isContainerType(typeOf(hParent))) return nullptr;
    JsonVariant* h = JsonPoolNewLinkedVariant();
    if (!h) return nullptr;
    initNode(h, pszKey, nType, JSON_FLAG_PENDING);
    JsonVariantLink* pLink = JsonPoolLinkOf(h);
    pLink->m_pParent = hParent;
    pLink->m_nSlot = nSlot;
    JsonVariantAddRef(hParent);
    return h;
}

// ---- References -------------------------------------------------------------

void JsonVariantAddRef(JsonVariant* hJsonVariant) {
    if (hJsonVariant) InterlockedIncrement(&hJsonVariant->m_nRefs);
}

LONG JsonVariantRelease(JsonVariant* hJsonVariant) {
    if (!hJsonVariant) return 0;
    if (__atomic_load_n(&hJsonVariant->m_nRefs, __ATOMIC_ACQUIRE) != 1) {
        const LONG left = InterlockedDecrement(&hJsonVariant->m_nRefs);
        if (left != 0) return left;
    }
    JsonVariant* hParent = nullptr;
    if (childrenOf(hJsonVariant)) {
        CJsonPoolReturns returns;
        hParent = freeNode(hJsonVariant, returns);
    } else {
        // A leaf goes back alone.
        hParent = takeParent(hJsonVariant);
        hJsonVariant->m_pContainer = nullptr;
        hJsonVariant->m_strValue.Empty();
        JsonPoolFreeVariant(hJsonVariant);
    }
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
    const CJsonChildren* children = childrenOf(hJsonVariant);
    return children ? children->Count() : 0;
}

// Positions of both objects and arrays run from 1 to the count.
POSITION JsonVariantGetFirstPos(const JsonVariant* hJsonVariant) {
    return JsonVariantGetCount(hJsonVariant) > 0 ? toPosition(1) : nullptr;
}

JsonVariant* JsonVariantGetNext(const JsonVariant* hJsonVariant, POSITION* pPosition) {
    if (!pPosition) return nullptr;
    JsonVariant* hChild = nullptr;
    const CJsonChildren* children = childrenOf(hJsonVariant);
    const std::uintptr_t n = fromPosition(*pPosition);
    if (children && n >= 1 && n <= static_cast<std::uintptr_t>(children->Count())) {
        hChild = children->At(static_cast<int>(n - 1));
        *pPosition =
            n < static_cast<std::uintptr_t>(children->Count()) ? toPosition(n + 1) : nullptr;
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
    CJsonChildren* children = childrenOf(hJsonVariant);
    if (!children) return nullptr;
    const int nFound = children->Find(pszName);
    if (nFound >= 0) {
        JsonVariant* hFound = children->At(nFound);
        JsonVariantAddRef(hFound);
        return hFound;
    }
    const int nSlot = children->IsObject() ? -1 : children->Count();
    return bCreate ? JsonVariantCreatePending(hJsonVariant, pszName, nSlot, JT_NULL) : nullptr;
}

JsonVariant* JsonVariantGetAt(JsonVariant* hJsonVariant, int nIndex, BOOL bCreate) {
    if (!hJsonVariant) return nullptr;
    if (typeOf(hJsonVariant) == JT_NULL) retype(hJsonVariant, JT_ARRAY);
    const CJsonChildren* children = childrenOf(hJsonVariant);
    if (!children) return nullptr;
    if (nIndex >= 0 && nIndex < children->Count()) {
        JsonVariant* pChild = children->At(nIndex);
        CLIBVERIFY(pChild != NULL);
        JsonVariantAddRef(pChild);
        return pChild;
    }
    const bool bArray = !children->IsObject();
    return bCreate && bArray ? JsonVariantCreatePending(hJsonVariant, "", nIndex, JT_NULL)
                             : nullptr;
}

// ---- Editing ----------------------------------------------------------------

void JsonVariantInit(JsonVariant* hJsonVariant, const char* pszKey, int nType, int nFlags) {
    if (!hJsonVariant) return;
    if (pszKey) CJsonChildren::KeysChanged();
    initNode(hJsonVariant, pszKey, nType, nFlags);
}

void JsonVariantSetName(JsonVariant* hJsonVariant, const char* pszName) {
    if (!hJsonVariant) return;
    CJsonChildren::KeysChanged();
    hJsonVariant->m_strKey = pszName;
}

void JsonVariantSetString(JsonVariant* hJsonVariant, const char* pszText) {
    if (!hJsonVariant || isContainerType(typeOf(hJsonVariant))) return;
    hJsonVariant->m_strValue = pszText;
    hJsonVariant->m_byNumber = 0;
    hJsonVariant->m_pContainer = nullptr;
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
    CJsonChildren* children = childrenOf(hParent);
    if (children && children->IsObject()) {
        const int nFound = children->Find(hChild->m_strKey.Str());
        if (nFound >= 0) {
            JsonVariant* old = children->At(nFound);
            children->Replace(nFound, hChild);
            JsonVariantRelease(old);
            return TRUE;
        }
    }
    if (appendChild(hParent, hChild)) return TRUE;
    JsonVariantRelease(hChild);
    return FALSE;
}

void JsonVariantClearChildren(JsonVariant* hJsonVariant) {
    if (!hJsonVariant) return;
    CJsonPoolReturns returns;
    clearNode(hJsonVariant, returns, false);
}

void JsonVariantCopyFrom(JsonVariant* hTarget, const JsonVariant* hSource, BOOL bDeep) {
    if (!hTarget || !hSource || hTarget == hSource || typeOf(hTarget) != typeOf(hSource)) return;
    hTarget->m_strValue = hSource->m_strValue;
    // Only numbers keep a value; the types are equal.
    if (hSource->m_byNumber) {
        hTarget->m_nDigits = hSource->m_nDigits;
        hTarget->m_byNumber = hSource->m_byNumber;
    } else if (hTarget->m_byNumber) {
        hTarget->m_byNumber = 0;
        hTarget->m_pContainer = nullptr;
    }
    CJsonChildren* target = childrenOf(hTarget);
    if (!target || !hSource->m_pContainer) return;

    // The target's children stay alive until the copy is done: the source
    // may be one of them, and so are the source's own children.
    std::vector<JsonVariant*> previous(target->Items(), target->Items() + target->Count());
    target->Clear();
    std::vector<JsonVariant*> sourceChildren = sharedChildren(hSource);

    for (JsonVariant* hChild : sourceChildren) {
        if (!bDeep) {
            // Shared as they stand, duplicate keys included.
            if (appendChild(hTarget, hChild)) JsonVariantAddRef(hChild);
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
    for (JsonVariant* hChild : sourceChildren) JsonVariantRelease(hChild);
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
    const bool bBetweenContainers =
        (nOwn == JT_OBJECT && nType == JT_ARRAY) || (nOwn == JT_ARRAY && nType == JT_OBJECT);
    if (!bBetweenContainers) return nullptr;
    JsonVariant* hConverted = newValue(nType, nullptr, 0);
    if (!hConverted) return nullptr;
    CLIBVERIFY(hConverted->m_pContainer != NULL);
    if (const CJsonChildren* children = childrenOf(hJsonVariant)) {
        for (int i = 0; i < children->Count(); ++i)
            if (appendChild(hConverted, children->At(i))) JsonVariantAddRef(children->At(i));
    }
    return hConverted;
}

BOOL JsonVariantAssign(JsonVariant* hTarget, JsonVariant* hValue) {
    if (hTarget == hValue) return TRUE;
    if (!hTarget) return FALSE;
    const bool pending = flagsOf(hTarget) & JSON_FLAG_PENDING;
    if (pending && !isContainerType(typeOf(parentOf(hTarget)))) return FALSE;

    if (typeOf(hTarget) != typeOf(hValue)) retype(hTarget, typeOf(hValue));
    if (hValue) JsonVariantCopyFrom(hTarget, hValue, TRUE);

    std::vector<JsonVariant*> parents;
    bool ok = true;
    for (JsonVariant* hNode = hTarget; hNode && (flagsOf(hNode) & JSON_FLAG_PENDING);) {
        hNode->m_byType &= static_cast<BYTE>(~JSON_FLAG_PENDING);
        const JsonVariantLink* pLink = JsonPoolLinkOf(hNode);
        const int nSlot = pLink ? pLink->m_nSlot : 0;
        JsonVariant* hParent = takeParent(hNode);
        if (hParent) parents.push_back(hParent);
        if (typeOf(hParent) == JT_OBJECT) {
            ok = JsonVariantAddChild(hParent, hNode);
        } else if (childrenOf(hParent)) {
            ok = linkIntoArray(hParent, hNode, nSlot);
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
