// CIXCommon: the JSON-MIX text, the JSON form of a data set (GBK):
//
// request form: one object per row
//   [{"@PRONAME": "<struct>","<key>": "<value>",...,
//     "@FIELDSEQ": ["<key>",...],"@FIELDINFO": [[<field info>],...]},...]
// answer form:
//   [[<return>,"<message>",<rows>,"<cookies>","<next page>"],
//    ["<key>",...],[[<field info>],...],["<value>",...],...]
// field info: [<id>,"<key>","<name>",<type>,<align>,<width>,<hidden>,<cache>]
//
// A key is the field's key text, or its decimal ID when the data set keeps
// no keys or the key is empty. "@PRONAME" is
// written only for a struct name given; "@FIELDINFO" and the answer's field
// infos only when the data set carries field infos. Under the UTF-8 option
// the keys and names of field infos and the answer's values are written in
// UTF-8; the key list, member names and request values stay GBK.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "feature/ixbase.h"
#include "feature/ixcommon.h"
#include "feature/ixcommon_text_sizes.h"
#include "feature/ixjson.h"
#include "litejson/json.h"
#include "vezeveza/collection/clibstr.h"

namespace {

// One byte of szName is kept for the closing zero. Writing reads at most this many bytes of a
// name, and reading copies at most this many into a zeroed IXFIELDINFO.
constexpr std::size_t kNameLength = sizeof(IXFIELDINFO::szName) - 1;
// Members of a request object that are not fields. Both places that walk an object's members have
// to skip them, or they would be taken as fields or values.
const char* const kMetaMembers[] = {"@PRONAME", "@FIELDSEQ", "@FIELDINFO"};

// Letter case is ignored, so "@fieldseq" is left out of the fields as well.
bool IsMetaMember(const char* lpszName) {
    for (const char* meta : kMetaMembers) {
        if (strcasecmp(lpszName, meta) == 0) return true;
    }
    return false;
}

// 936 is the code page number of GBK. The length travels with the text both ways, so the result
// does not depend on a closing zero.
std::string ToUtf8(const std::string& gbk) {
    const TClibStr utf8 = TClibStr(gbk.data(), static_cast<int>(gbk.size())).ToUtf8(936);
    return std::string(utf8.Str(), static_cast<std::size_t>(utf8.GetLength()));
}

JsonVariant* NewString(const std::string& text) {
    return JsonVariantCreateStringN(text.data(), static_cast<int>(text.size()));
}

// atoi decides: "12" gives 12, and a text without leading digits gives 0 instead of an error.
int DecimalOf(const TIXJsonRef& node) { return std::atoi(node.Text().c_str()); }

}  // namespace

// ---- Writing ------------------------------------------------------------------------------

std::string CIXCommon::JsonMixKeyAt(WORD wColumn) const {
    // A field without a key text is named by its ID in both forms, so that
    // fields set by ID keep their own members and read back as those IDs.
    const char* key = (m_dwPkgOpt & IXPKGOPT_FIELDKEYS) ? GetFieldKeyAt(wColumn) : nullptr;
    // The result is a std::string of its own, so the key pointer need not outlive the call. A
    // column with ID 120 and an empty key gives "120".
    return key && *key ? key : std::to_string(m_aFieldRefs[wColumn].wFieldID);
}

// Builds one field info as an array without a parent, for the caller to hand straight to
// IXJsonAppend. Null means that some element could not be made.
JsonVariant* CIXCommon::NewJsonFieldInfo(WORD wColumn, const std::string& strKey) const {
    const bool utf8 = (m_dwPkgOpt & IXPKGOPT_UTF8) != 0;
    IXFIELDINFO info = {};
    // A column past the stored infos still gets a complete entry: its ID comes from the field
    // table, its name is empty and its numbers are 0.
    if (wColumn < m_aFieldInfos.GetCount()) {
        info = m_aFieldInfos[wColumn];
    } else {
        info.wFieldID = m_aFieldRefs[wColumn].wFieldID;
    }
    // strnlen keeps the read inside szName when no zero byte ends the name.
    const std::string name(info.szName, strnlen(info.szName, kNameLength));
    JsonVariant* array = JsonVariantCreateChild(nullptr, nullptr, JT_ARRAY);
    // The order of these appends is the format: AddFieldInfosFromJson reads the elements by index,
    // 0 for the ID up to 7 for the cache flag. The chain stops at the first append that fails.
    const bool built = array && IXJsonAppend(array, JsonVariantCreateUInt(info.wFieldID)) &&
                       IXJsonAppend(array, NewString(utf8 ? ToUtf8(strKey) : strKey)) &&
                       IXJsonAppend(array, NewString(utf8 ? ToUtf8(name) : name)) &&
                       IXJsonAppend(array, JsonVariantCreateUInt(info.byType)) &&
                       IXJsonAppend(array, JsonVariantCreateUInt(info.byAlign)) &&
                       IXJsonAppend(array, JsonVariantCreateUInt(info.wWidth)) &&
                       IXJsonAppend(array, JsonVariantCreateUInt(info.byHidden)) &&
                       IXJsonAppend(array, JsonVariantCreateUInt(info.byCache));
    if (built) return array;
    // Nothing else refers to the half-built array yet, so it has to be released here.
    JsonVariantRelease(array);
    return nullptr;
}

// Reads from the row the cursor stands on, so HardSeekTo must come first. The value is looked up
// by the column's field ID, and the next call overwrites the buffer, so callers turn it into a
// JSON node before reading on.
BOOL CIXCommon::ReadMixValue(WORD wColumn, std::vector<char>& value, const char* lpszOperation) {
    if (!GetItemValueFromID(m_aFieldRefs[wColumn].wFieldID, value.data(), static_cast<WORD>(value.size()))) {
        return IXTraceError("CIXCommon::%s:读取字段失败", lpszOperation);
    }
    return TRUE;
}

// Builds the whole tree in memory and assigns strText at the very end, so a failure leaves strText
// as it was. The call moves the data set's cursor and, in the answer form, changes its mode.
BOOL CIXCommon::BuildJSONMIX(BOOL bRequest, const char* lpszStruct, TClibStr& strText) {
    const DWORD rows = CountMixRows();
    const bool withInfos = (m_dwPkgOpt & IXPKGOPT_FIELDINFOS) != 0;
    if (withInfos && m_wFieldNum != m_aFieldInfos.GetCount()) {
        IXAssertFailed(__FILE__, __LINE__,
                       "(GetPkgOpt()&IXPKGOPT_FIELDINFOS)==0||m_wFieldNum==m_aFieldInfos.GetCount()");
    }
    // An answer still being written is switched to reading here. A request gets no such switch, so
    // one still in write mode is refused just below with IXERR_NOT_ALLOWED.
    if (!bRequest) ModifyModeFlags(IXMODE_READ, IXMODE_DIRECTION);
    if (IsWriting()) {
        m_nLastError = IXERR_NOT_ALLOWED;
        return IXTraceError("CIXCommon::SaveToJSONMIX:当前数据集禁止读取");
    }
    // An answer without rows still lists its fields. A request without rows has no object to put
    // them in and becomes an empty array, so no keys are needed.
    const WORD fields = rows > 0 || !bRequest ? GetFieldNum() : 0;
    const bool utf8 = (m_dwPkgOpt & IXPKGOPT_UTF8) != 0;
    // The keys are worked out once, since a request repeats them in every row as member names and
    // again in "@FIELDSEQ".
    std::vector<std::string> keys;
    for (WORD c = 0; c < fields; ++c) keys.push_back(JsonMixKeyAt(c));

    TIXJsonRef root(JsonVariantCreateChild(nullptr, nullptr, JT_ARRAY));
    if (!root.Get()) return IXTraceError("CIXCommon::SaveToJSONMIX:创建节点失败");
    // One flag carries node failures through the loops below: each loop tests it, so the first
    // failure ends the work and is traced once at the end. Seek and read failures return at once
    // with a trace of their own.
    bool built = true;
    std::vector<char> value(kValueBuffer);
    if (bRequest) {
        for (DWORD r = 0; r < rows && built; ++r) {
            if (!HardSeekTo(r + GetHeaderLineCount())) return IXTraceError("CIXCommon::SaveToJSONMIX:定位行失败");
            TIXJsonRef row(JsonVariantCreateChild(root.Get(), nullptr, JT_OBJECT));
            built = row.Get() != nullptr;
            if (built && lpszStruct && *lpszStruct) {
                built = IXJsonAppendMember(row.Get(), "@PRONAME", JsonVariantCreateString(lpszStruct));
            }
            for (WORD c = 0; c < fields && built; ++c) {
                if (!ReadMixValue(c, value, "SaveToJSONMIX")) return FALSE;
                built = IXJsonAppendMember(row.Get(), keys[c].c_str(), JsonVariantCreateString(value.data()));
            }
            // The key list is repeated in every object, although LoadJsonRequest takes it from the
            // first one alone.
            TIXJsonRef seq(built ? JsonVariantCreateChild(row.Get(), "@FIELDSEQ", JT_ARRAY) : nullptr);
            built = built && seq.Get();
            for (WORD c = 0; c < fields && built; ++c) built = IXJsonAppend(seq.Get(), NewString(keys[c]));
            if (built && withInfos) {
                TIXJsonRef infos(JsonVariantCreateChild(row.Get(), "@FIELDINFO", JT_ARRAY));
                built = infos.Get() != nullptr;
                for (WORD c = 0; c < fields && built; ++c)
                    built = IXJsonAppend(infos.Get(), NewJsonFieldInfo(c, keys[c]));
            }
        }
    } else {
        const TMixHeader head = ReadMixHeader();
        // The five elements of this line are read back by position in LoadJsonAnswer: return
        // number, message, rows, cookies, next page.
        TIXJsonRef line(JsonVariantCreateChild(root.Get(), nullptr, JT_ARRAY));
        built = line.Get() && IXJsonAppend(line.Get(), JsonVariantCreateInt(head.nReturnNo)) &&
                IXJsonAppend(line.Get(), JsonVariantCreateString(head.strMessage.c_str())) &&
                IXJsonAppend(line.Get(), JsonVariantCreateUInt(rows)) &&
                IXJsonAppend(line.Get(), JsonVariantCreateString(head.strCookies.c_str())) &&
                IXJsonAppend(line.Get(), JsonVariantCreateString(head.strPage.c_str()));
        TIXJsonRef keyList(built ? JsonVariantCreateChild(root.Get(), nullptr, JT_ARRAY) : nullptr);
        built = built && keyList.Get();
        for (WORD c = 0; c < fields && built; ++c) built = IXJsonAppend(keyList.Get(), NewString(keys[c]));
        // This array is made even when there are no field infos and then stays empty. It keeps its
        // place so that the rows start at element 3, where LoadJsonAnswer begins to read them.
        TIXJsonRef infos(built ? JsonVariantCreateChild(root.Get(), nullptr, JT_ARRAY) : nullptr);
        built = built && infos.Get();
        for (WORD c = 0; c < fields && built && withInfos; ++c) {
            built = IXJsonAppend(infos.Get(), NewJsonFieldInfo(c, keys[c]));
        }
        for (DWORD r = 0; r < rows && built; ++r) {
            if (!HardSeekTo(r + GetHeaderLineCount())) return IXTraceError("CIXCommon::SaveToJSONMIX:定位行失败");
            TIXJsonRef row(JsonVariantCreateChild(root.Get(), nullptr, JT_ARRAY));
            built = row.Get() != nullptr;
            // Answer values carry no names. Their order has to be that of the key list, which is
            // why both loops run over the same columns.
            for (WORD c = 0; c < fields && built; ++c) {
                if (!ReadMixValue(c, value, "SaveToJSONMIX")) return FALSE;
                built = IXJsonAppend(row.Get(), NewString(utf8 ? ToUtf8(value.data()) : std::string(value.data())));
            }
        }
    }
    if (!built) return IXTraceError("CIXCommon::SaveToJSONMIX:创建节点失败");
    strText = JsonVariantGetText(root.Get(), FALSE);
    return TRUE;
}

// The text is emptied first, so after a failure the caller finds an empty text and not an old one.
BOOL CIXCommon::SaveToJSONMIX(BOOL bRequest, const char* lpszStruct, TClibStr& strText) {
    strText.Empty();
    return BuildJSONMIX(bRequest, lpszStruct, strText);
}

// On entry *pdwSize is the room in pOutput, the closing zero included; on success it becomes the
// text length without that zero. On failure neither the buffer nor *pdwSize is changed.
BOOL CIXCommon::SaveToJSONMIX(BOOL bRequest, const char* lpszStruct, char* pOutput, DWORD* pdwSize) {
    if (!pOutput || !pdwSize) return IXTraceError("CIXCommon::SaveToJSONMIX:缓冲区不足");
    TClibStr text;
    if (!BuildJSONMIX(bRequest, lpszStruct, text)) return FALSE;
    const auto length = static_cast<DWORD>(text.GetLength());
    // The closing zero needs a byte too: the text "[]" has length 2 and needs a *pdwSize of at
    // least 3.
    if (length >= *pdwSize) return IXTraceError("CIXCommon::SaveToJSONMIX:缓冲区不足");
    std::memcpy(pOutput, text.Str(), length + 1);
    *pdwSize = length;
    return TRUE;
}

// ---- Fields from JSON ----------------------------------------------------------------------

BOOL CIXCommon::AddFieldInfosFromJson(JsonVariant* hInfos, JsonVariant* hKeys) {
    // The option is set before the list is looked at, so an empty list leaves a data set that
    // carries field infos but has no fields.
    ModifyPkgOpt(IXPKGOPT_FIELDINFOS, 0);
    TIXJsonRef infos(JsonVariantConvert(hInfos, JT_ARRAY));
    // Anything that does not come out as an array counts as empty: no field is added and the call
    // still succeeds.
    const int count = JsonVariantGetType(infos.Get()) == JT_ARRAY ? JsonVariantGetCount(infos.Get()) : 0;
    for (int i = 0; i < count; ++i) {
        TIXJsonRef entry(JsonVariantGetAt(infos.Get(), i, FALSE));
        auto element = [&](int n) { return JsonVariantGetAt(entry.Get(), n, FALSE); };
        // An entry may be shorter than eight elements; each number it lacks becomes 0.
        auto number = [&](int n) {
            TIXJsonRef node(element(n));
            return node.IsPresent() ? DecimalOf(node) : 0;
        };
        IXFIELDINFO info = {};
        TIXJsonRef id(element(0));
        // An entry without an ID is numbered by its place, counted from 1: the third entry gets ID
        // 3.
        info.wFieldID = static_cast<WORD>(id.IsPresent() ? DecimalOf(id) : i + 1);
        TIXJsonRef keyNode(element(1));
        // The key inside the entry wins. The separate key list is asked, at the same index, only
        // when the entry has none, and if that fails too the key is empty.
        TIXJsonRef listKey(keyNode.IsPresent() ? nullptr : JsonVariantGetAt(hKeys, i, FALSE));
        const std::string key = keyNode.IsPresent() ? keyNode.Text() : listKey.TextOrEmpty();
        const std::string name = TIXJsonRef(element(2)).TextOrEmpty();
        // info was zeroed and its last name byte is never written, so a longer name is cut and
        // still ends with a zero.
        std::strncpy(info.szName, name.c_str(), kNameLength);
        info.byType = static_cast<BYTE>(number(3));
        info.byAlign = static_cast<BYTE>(number(4));
        info.wWidth = static_cast<WORD>(number(5));
        info.byHidden = static_cast<BYTE>(number(6));
        info.byCache = static_cast<BYTE>(number(7));
        // Fields added before a failing one stay in place. The load is given up then, and the next
        // load starts with Reset().
        if (!AddFieldDynamic(info.wFieldID, &info, key.c_str(), 0)) {
            IXTraceError("CIXCommon::AddField:添加字段失败");
            return IXTraceError("CIXCommon::AddFieldInfosFromJson:添加字段失败");
        }
    }
    return TRUE;
}

// Takes the keys from the member names of an object or from the elements of an array, and adds the
// fields in the order found there. A source without keys adds nothing and counts as success.
BOOL CIXCommon::AddFieldKeysFromJson(JsonVariant* hKeys, BOOL bFromMemberNames) {
    std::vector<std::string> keys;
    if (bFromMemberNames) {
        if (JsonVariantGetType(hKeys) == JT_OBJECT) {
            POSITION pos = JsonVariantGetFirstPos(hKeys);
            while (pos) {
                // JsonVariantGetNext moves pos on by itself, so the loop needs no step of its own
                // and ends when pos becomes null.
                TIXJsonRef member(JsonVariantGetNext(hKeys, &pos));
                const char* name = JsonVariantGetName(member.Get());
                if (!IsMetaMember(name)) keys.emplace_back(name);
            }
        }
    } else {
        TIXJsonRef list(JsonVariantConvert(hKeys, JT_ARRAY));
        const int count = JsonVariantGetType(list.Get()) == JT_ARRAY ? JsonVariantGetCount(list.Get()) : 0;
        for (int i = 0; i < count; ++i) keys.push_back(TIXJsonRef(JsonVariantGetAt(list.Get(), i, FALSE)).Text());
    }
    for (const std::string& key : keys) {
        if (!AddField(key.c_str())) return IXTraceError("CIXCommon::AddFieldKeysFromJson:添加字段失败");
    }
    return TRUE;
}

// ---- Reading ------------------------------------------------------------------------------

BOOL CIXCommon::LoadFromJSONMIX(BOOL bRequest, const char* lpszStruct, const char* pText, DWORD dwLength) {
    // The old content is dropped before the text is looked at, so a failed load does not bring it
    // back.
    Reset();
    CJson json;
    if (!pText || !json.LoadFromBuffer(pText, static_cast<int>(dwLength), 936, 936)) {
        return IXTraceError("CIXCommon::LoadFromJSONMIX:读取源缓冲区失败");
    }
    json.EnsureRoot();
    // root is borrowed from json, so json has to live until the loaders have returned.
    JsonVariant* root = json.m_hRoot;
    // The loaders trace their own failures. They fill the data set in write mode, and
    // OpenLoadedText turns it to reading once everything has worked.
    if (!(bRequest ? LoadJsonRequest(root, lpszStruct) : LoadJsonAnswer(root, lpszStruct))) return FALSE;
    OpenLoadedText();
    return TRUE;
}

// The order matters: the structure first, then the fields, then the rows that fill them, and the
// return values last. The return line is therefore read into local texts before it is used.
BOOL CIXCommon::LoadJsonAnswer(JsonVariant* hRoot, const char* lpszStruct) {
    if (!CreateStructAs(lpszStruct, nullptr, 0, 0, IXMODE_OWNBUFFER | IXMODE_WRITE, 0xB22)) {
        return IXTraceError("CIXCommon::LoadFromJSONMIX:创建结构失败");
    }
    // A return line cut short (or holding nulls) gives empty texts and 0,
    // never the text "<null>".
    TIXJsonRef line(JsonVariantGetAt(hRoot, 0, FALSE));
    auto text = [&](int n) { return TIXJsonRef(JsonVariantGetAt(line.Get(), n, FALSE)).TextOrEmpty(); };
    const int returnNo = std::atoi(text(0).c_str());
    const std::string message = text(1);
    // The total is taken over as it stands in the text and is not compared with the number of rows
    // that follow.
    const int total = std::atoi(text(2).c_str());
    const std::string cookies = text(3);
    const std::string nextPage = text(4);

    TIXJsonRef keys(JsonVariantGetAt(hRoot, 1, FALSE));
    TIXJsonRef infos(JsonVariantGetAt(hRoot, 2, FALSE));
    // An empty info array means that the key list alone defines the fields. Otherwise the key list
    // is passed along to supply keys that the infos lack.
    const BOOL added = JsonVariantGetCount(infos.Get()) > 0 ? AddFieldInfosFromJson(infos.Get(), keys.Get())
                                                            : AddFieldKeysFromJson(keys.Get(), FALSE);
    if (!added) return IXTraceError("CIXCommon::LoadFromJSONMIX:添加字段定义失败");

    const int count = JsonVariantGetType(hRoot) == JT_ARRAY || JsonVariantGetType(hRoot) == JT_OBJECT
                          ? JsonVariantGetCount(hRoot)
                          : 0;
    // Elements 0 to 2 are the return line, the key list and the field infos. With 5 elements the
    // rows are elements 3 and 4.
    for (int i = 3; i < count; ++i) {
        TIXJsonRef row(JsonVariantGetAt(hRoot, i, FALSE));
        POSITION pos = JsonVariantGetFirstPos(row.Get());
        while (pos) {
            TIXJsonRef value(JsonVariantGetNext(row.Get(), &pos));
            // Values go in one after another without a look at keys, so a row has to follow the
            // order in which the fields were added.
            if (!AddItemValue(value.Text().c_str(), FALSE))
                return IXTraceError("CIXCommon::LoadFromJSONMIX:添加字段失败");
        }
        if (!AddEOL()) return IXTraceError("CIXCommon::LoadFromJSONMIX:添加行结束符失败");
    }
    // An empty next page stays empty: "P" alone would announce a next page.
    if (!SetReturn3(returnNo, message.c_str(), total, cookies.data(), static_cast<DWORD>(cookies.size()),
                    nextPage.empty() ? nullptr : nextPage.c_str())) {
        return IXTraceError("CIXCommon::LoadFromJSONMIX:设置范围信息失败");
    }
    return TRUE;
}

// The first object alone decides the struct name and the fields; after that all objects, the first
// included, supply rows.
BOOL CIXCommon::LoadJsonRequest(JsonVariant* hRoot, const char* lpszStruct) {
    TIXJsonRef first(JsonVariantGetAt(hRoot, 0, FALSE));
    // With an empty root or a first element that is no object, the three special members are not
    // looked up and no field is added.
    const bool isObject = JsonVariantGetType(first.Get()) == JT_OBJECT;
    TIXJsonRef proName(isObject ? JsonVariantGetByName(first.Get(), "@PRONAME", FALSE) : nullptr);
    // "@PRONAME" wins over the caller's name, but only as a JSON string. A null lpszStruct becomes
    // an empty name.
    const std::string structName =
        JsonVariantGetType(proName.Get()) == JT_STRING ? proName.Text() : std::string(lpszStruct ? lpszStruct : "");
    if (!CreateStructAs(structName.c_str(), nullptr, 0, 0, IXMODE_OWNBUFFER | IXMODE_WRITE, 0xB12)) {
        return IXTraceError("CIXCommon::LoadFromJSONMIX:创建结构失败");
    }
    TIXJsonRef infos(isObject ? JsonVariantGetByName(first.Get(), "@FIELDINFO", FALSE) : nullptr);
    TIXJsonRef seq(isObject ? JsonVariantGetByName(first.Get(), "@FIELDSEQ", FALSE) : nullptr);
    BOOL added = FALSE;
    // The richest source wins: "@FIELDINFO" with the key list to fill gaps, then "@FIELDSEQ", then
    // the first object's own member names.
    if (infos.IsPresent()) {
        added = AddFieldInfosFromJson(infos.Get(), seq.Get());
    } else if (seq.IsPresent()) {
        added = AddFieldKeysFromJson(seq.Get(), FALSE);
    } else {
        added = AddFieldKeysFromJson(first.Get(), TRUE);
    }
    if (!added) return IXTraceError("CIXCommon::LoadFromJSONMIX:添加字段定义失败");

    POSITION rowPos = JsonVariantGetFirstPos(hRoot);
    while (rowPos) {
        TIXJsonRef row(JsonVariantGetNext(hRoot, &rowPos));
        POSITION pos = JsonVariantGetFirstPos(row.Get());
        while (pos) {
            TIXJsonRef member(JsonVariantGetNext(row.Get(), &pos));
            const char* name = JsonVariantGetName(member.Get());
            if (IsMetaMember(name)) continue;
            // Values are set by member name, so the objects may list their members in different
            // orders, unlike the rows of an answer.
            if (!SetItemValue(name, member.Text().c_str(), FALSE)) {
                return IXTraceError("CIXCommon::LoadFromJSONMIX:设置字段失败");
            }
        }
        if (!AddEOL()) return IXTraceError("CIXCommon::LoadFromJSONMIX:添加行结束符失败");
    }
    // The end of the request is set after the last row, also when there were no rows.
    if (!SetEOR()) return IXTraceError("CIXCommon::LoadFromJSONMIX:添加请求结束符失败");
    return TRUE;
}
