// CIXCommon: the XML-MIX text, the XML form of a data set (GBK):
//
//   <Root>
//     <Struct ID="<struct>"/>                                  request form
//     <Header ErrNo= ErrInfo= RecNum= Cookie= PageId=/>        answer form
//     <FieldSeqs><FieldSeq Key=/>...</FieldSeqs>
//     <FieldInfos><FieldInfo Seq= Key= Name= DataType= DispFlag= ExpType=
//                            ShowFlag= CacheFlag=/>...</FieldInfos>
//     <Rows>
//       <Row><Fields><Field Name= Value=/>...</Fields></Row>    request form
//       <Row><FieldValues><FieldValue Value=/>...</FieldValues></Row>
//     </Rows>
//   </Root>
//
// "FieldInfos" only when the data set carries field infos, "Rows" only when
// there are rows. A data set without field keys writes the decimal field ID
// as its keys and names. The reader turns the field descriptions into the
// JSON arrays of the JSON-MIX form and adds the fields the same way.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "feature/ixbase.h"
#include "feature/ixcommon.h"
#include "feature/ixcommon_text_sizes.h"
#include "feature/ixjson.h"
#include "litexml/xml.h"
#include "litexml/xmlprofile.h"

namespace {

constexpr int kKeyText = 260;
constexpr int kSeqText = 8;
constexpr int kFlagText = 4;
constexpr std::size_t kXmlNameLength = sizeof(IXFIELDINFO::szName) - 1;

std::string Decimal(long nValue) { return std::to_string(nValue); }

// The attribute cut to nSize - 1 characters, "" when missing.
std::string ReadAttr(const CXMLProfileSection& section, const char* lpszName, int nSize) {
    std::vector<char> buffer(static_cast<std::size_t>(nSize));
    section.ReadString(lpszName, buffer.data(), nSize, "");
    return buffer.data();
}

// The children named lpszName of the section's child lpszParent.
template <typename Visit>
void ForEachChild(const CXMLProfileSection& section, const char* lpszParent, const char* lpszName, Visit visit) {
    const CXMLProfileSection parent(section, lpszParent, 0);
    if (!parent.IsValid()) return;
    CXMLProfileEnumerator children = parent.Enumerate(lpszName, -1);
    for (HXMLNODE position = children.GetFirstPosition(); position;) {
        const CXMLProfileSection child(children, position);
        if (!visit(child)) return;
    }
}

}  // namespace

// ---- Writing ------------------------------------------------------------------------------

BOOL CIXCommon::SaveToXMLMIX(BOOL bRequest, const char* /*lpszStruct*/, char* pOutput, DWORD* pdwSize) {
    if (!pOutput || !pdwSize) return IXTraceError("CIXCommon::SaveToXMLMIX:缓冲区不足");
    const DWORD rows = CountMixRows();
    const bool withInfos = (m_dwPkgOpt & IXPKGOPT_FIELDINFOS) != 0;
    if (withInfos && m_wFieldNum != m_aFieldInfos.GetCount()) {
        IXAssertFailed(__FILE__, __LINE__,
                       "(GetPkgOpt()&IXPKGOPT_FIELDINFOS)==0||m_wFieldNum==m_aFieldInfos.GetCount()");
    }
    if (IsWriting()) {
        m_nLastError = IXERR_NOT_ALLOWED;
        return IXTraceError("CIXCommon::SaveToXMLMIX:当前数据集禁止读取");
    }
    CXML xml("Root", 936);
    const HXMLNODE root = xml.GetRootElement();
    auto child = [&](HXMLNODE parent, const char* name) {
        return xml.AddNode(parent, name, XML_NODE_ELEMENT, XML_ADD_APPEND);
    };
    auto newChild = [&](HXMLNODE parent, const char* name) {
        return xml.AddNode(parent, name, XML_NODE_EMPTY, XML_ADD_ALWAYS);
    };
    bool built = root != nullptr;

    if (built && bRequest) {
        const HXMLNODE structNode = child(root, "Struct");
        built = structNode && xml.SetAttribute(structNode, "ID", m_szStruct);
    } else if (built) {
        const TMixHeader head = ReadMixHeader();
        const HXMLNODE header = child(root, "Header");
        built = header && xml.SetAttribute(header, "ErrNo", Decimal(head.nReturnNo).c_str()) &&
                xml.SetAttribute(header, "ErrInfo", head.strMessage.c_str()) &&
                xml.SetAttribute(header, "RecNum", Decimal(static_cast<long>(rows)).c_str()) &&
                xml.SetAttribute(header, "Cookie", head.strCookies.c_str()) &&
                xml.SetAttribute(header, "PageId", head.strPage.c_str());
    }

    const WORD fields = GetFieldNum();
    std::vector<std::string> keys;
    for (WORD c = 0; c < fields; ++c) {
        const char* key = (m_dwPkgOpt & IXPKGOPT_FIELDKEYS) ? GetFieldKeyAt(c) : nullptr;
        keys.emplace_back(key ? key : Decimal(m_aFieldRefs[c].wFieldID));
    }
    const HXMLNODE seqs = built ? child(root, "FieldSeqs") : nullptr;
    const HXMLNODE infos = built && withInfos ? child(root, "FieldInfos") : nullptr;
    built = built && seqs && (!withInfos || infos);
    for (WORD c = 0; c < fields && built; ++c) {
        const HXMLNODE seq = newChild(seqs, "FieldSeq");
        built = seq && xml.SetAttribute(seq, "Key", keys[c].c_str());
        if (!built || !withInfos) continue;
        IXFIELDINFO info = {};
        if (c < m_aFieldInfos.GetCount()) {
            info = m_aFieldInfos[c];
            static const BYTE kZero[sizeof(info.abyReserved)] = {};
            if (std::memcmp(info.abyReserved, kZero, sizeof(kZero)) != 0) {
                IXAssertFailed(__FILE__, __LINE__, "pFieldInfo!=NULL && pFieldInfo->unused3 == 0");
            }
        } else {
            IXAssertFailed(__FILE__, __LINE__, "pFieldInfo!=NULL && pFieldInfo->unused3 == 0");
            info.wFieldID = m_aFieldRefs[c].wFieldID;
        }
        const HXMLNODE node = newChild(infos, "FieldInfo");
        built =
            node && xml.SetAttribute(node, "Seq", Decimal(info.wFieldID).c_str()) &&
            xml.SetAttribute(node, "Key", keys[c].c_str()) &&
            xml.SetAttribute(node, "Name", std::string(info.szName, strnlen(info.szName, kXmlNameLength)).c_str()) &&
            xml.SetAttribute(node, "DataType", Decimal(info.byType).c_str()) &&
            xml.SetAttribute(node, "DispFlag", Decimal(info.byAlign).c_str()) &&
            xml.SetAttribute(node, "ExpType", Decimal(info.wWidth).c_str()) &&
            xml.SetAttribute(node, "ShowFlag", Decimal(info.byHidden).c_str()) &&
            xml.SetAttribute(node, "CacheFlag", Decimal(info.byCache).c_str());
    }

    std::vector<char> value(kValueBuffer);
    const HXMLNODE rowsNode = built && rows > 0 ? child(root, "Rows") : nullptr;
    built = built && (rows == 0 || rowsNode);
    for (DWORD r = 0; r < rows && built; ++r) {
        const HXMLNODE row = xml.AddNode(rowsNode, "Row", XML_NODE_ELEMENT, XML_ADD_ALWAYS);
        if (!row) {
            IXAssertFailed(__FILE__, __LINE__, "hRow!=NULL");
            built = false;
            break;
        }
        const HXMLNODE values = child(row, bRequest ? "Fields" : "FieldValues");
        if (!values || !HardSeekTo(r + GetHeaderLineCount())) return IXTraceError("CIXCommon::SaveToXMLMIX:定位行失败");
        for (WORD c = 0; c < fields && built; ++c) {
            const char* read = (m_dwPkgOpt & IXPKGOPT_FIELDKEYS)
                                   ? GetItemValueFromKey(keys[c].c_str(), value.data(), kValueBuffer)
                                   : GetItemValueFromID(m_aFieldRefs[c].wFieldID, value.data(), kValueBuffer);
            if (!read) return IXTraceError("CIXCommon::SaveToXMLMIX:读取字段失败");
            const HXMLNODE node = newChild(values, bRequest ? "Field" : "FieldValue");
            built = node && (!bRequest || xml.SetAttribute(node, "Name", keys[c].c_str())) &&
                    xml.SetAttribute(node, "Value", value.data());
        }
    }
    if (!built) return IXTraceError("CIXCommon::SaveToXMLMIX:创建节点失败");

    int length = 0;
    if (!xml.SaveToBuffer(pOutput, static_cast<int>(*pdwSize), &length, 936, 936) || length < 0 ||
        static_cast<DWORD>(length) >= *pdwSize) {
        return IXTraceError("CIXCommon::SaveToXMLMIX:缓冲区不足");
    }
    pOutput[length] = 0;
    *pdwSize = static_cast<DWORD>(length);
    return TRUE;
}

// ---- Reading ------------------------------------------------------------------------------

BOOL CIXCommon::LoadFromXMLMIX(BOOL bRequest, const char* lpszStruct, const char* pText, DWORD dwLength) {
    Reset();
    CXMLPro xml("XMLPro");
    if (!pText || !xml.LoadFromBuffer(pText, static_cast<int>(dwLength), 936)) {
        return IXTraceError("CIXCommon::LoadFromXMLMIX:读取源缓冲区失败");
    }
    CXMLProfile profile(&xml, TRUE, 0);
    const CXMLProfileSection root(&profile);

    TIXJsonRef infos(JsonVariantCreateChild(nullptr, nullptr, JT_ARRAY));
    TIXJsonRef keys(JsonVariantCreateChild(nullptr, nullptr, JT_ARRAY));
    if (!infos.Get() || !keys.Get()) return IXTraceError("CIXCommon::LoadFromXMLMIX:创建节点失败");
    bool built = true;
    ForEachChild(root, "FieldInfos", "FieldInfo", [&](const CXMLProfileSection& item) {
        TIXJsonRef info(JsonVariantCreateChild(infos.Get(), nullptr, JT_ARRAY));
        auto number = [&](const char* name, int size) {
            return JsonVariantCreateInt(std::atoi(ReadAttr(item, name, size).c_str()));
        };
        built = info.Get() && IXJsonAppend(info.Get(), number("Seq", kSeqText)) &&
                IXJsonAppend(info.Get(), JsonVariantCreateString(ReadAttr(item, "Key", kKeyText).c_str())) &&
                IXJsonAppend(info.Get(), JsonVariantCreateString(ReadAttr(item, "Name", kKeyText).c_str())) &&
                IXJsonAppend(info.Get(), number("DataType", kFlagText)) &&
                IXJsonAppend(info.Get(), number("DispFlag", kFlagText)) &&
                IXJsonAppend(info.Get(), number("ExpType", kFlagText)) &&
                IXJsonAppend(info.Get(), number("ShowFlag", kFlagText)) &&
                IXJsonAppend(info.Get(), number("CacheFlag", kFlagText));
        return built;
    });
    ForEachChild(root, "FieldSeqs", "FieldSeq", [&](const CXMLProfileSection& item) {
        built = built && IXJsonAppend(keys.Get(), JsonVariantCreateString(ReadAttr(item, "Key", kKeyText).c_str()));
        return built;
    });
    if (!built) return IXTraceError("CIXCommon::LoadFromXMLMIX:创建节点失败");

    if (!(bRequest ? LoadXmlRequest(xml, infos.Get(), keys.Get(), lpszStruct)
                   : LoadXmlAnswer(xml, infos.Get(), keys.Get(), lpszStruct))) {
        return FALSE;
    }
    OpenLoadedText();
    return TRUE;
}

BOOL CIXCommon::AddXmlFields(JsonVariant* hInfos, JsonVariant* hKeys) {
    const BOOL added =
        JsonVariantGetCount(hInfos) > 0 ? AddFieldInfosFromJson(hInfos, hKeys) : AddFieldKeysFromJson(hKeys, FALSE);
    if (!added) return IXTraceError("CIXCommon::LoadFromXMLMIX:添加字段定义失败");
    return TRUE;
}

BOOL CIXCommon::LoadXmlRequest(CXML& xml, JsonVariant* hInfos, JsonVariant* hKeys, const char* lpszStruct) {
    CXMLProfile profile(&xml, TRUE, 0);
    const CXMLProfileSection root(&profile);
    const std::string structID = ReadAttr(CXMLProfileSection(root, "Struct", 0), "ID", kKeyText);
    const std::string structName = !structID.empty() ? structID : std::string(lpszStruct ? lpszStruct : "");
    if (!CreateStructAs(structName.c_str(), nullptr, 0, 0, IXMODE_OWNBUFFER | IXMODE_WRITE, 0xB12)) {
        return IXTraceError("CIXCommon::LoadFromXMLMIX:创建结构失败");
    }
    bool built = true;
    if (JsonVariantGetCount(hKeys) == 0) {
        // Without a key list the first row's field names are the keys.
        ForEachChild(root, "Rows", "Row", [&](const CXMLProfileSection& row) {
            ForEachChild(row, "Fields", "Field", [&](const CXMLProfileSection& field) {
                built =
                    built && IXJsonAppend(hKeys, JsonVariantCreateString(ReadAttr(field, "Name", kKeyText).c_str()));
                return built;
            });
            return false;
        });
    }
    if (!built) return IXTraceError("CIXCommon::LoadFromXMLMIX:创建节点失败");
    if (!AddXmlFields(hInfos, hKeys)) return FALSE;

    BOOL ok = TRUE;
    ForEachChild(root, "Rows", "Row", [&](const CXMLProfileSection& row) {
        ForEachChild(row, "Fields", "Field", [&](const CXMLProfileSection& field) {
            const char* value = xml.GetAttribute(field.GetNode(), "Value");
            ok = SetItemValue(ReadAttr(field, "Name", kKeyText).c_str(), value ? value : "", FALSE) ||
                 IXTraceError("CIXCommon::LoadFromXMLMIX:设置字段失败");
            return ok != FALSE;
        });
        ok = ok && (AddEOL() || IXTraceError("CIXCommon::LoadFromXMLMIX:添加行结束符失败"));
        return ok != FALSE;
    });
    if (!ok) return FALSE;
    if (!SetEOR()) return IXTraceError("CIXCommon::LoadFromXMLMIX:添加请求结束符失败");
    return TRUE;
}

BOOL CIXCommon::LoadXmlAnswer(CXML& xml, JsonVariant* hInfos, JsonVariant* hKeys, const char* lpszStruct) {
    if (!CreateStructAs(lpszStruct, nullptr, 0, 0, IXMODE_OWNBUFFER | IXMODE_WRITE, 0xB22)) {
        return IXTraceError("CIXCommon::LoadFromJSONMIX:创建结构失败");
    }
    CXMLProfile profile(&xml, TRUE, 0);
    const CXMLProfileSection root(&profile);
    const CXMLProfileSection header(root, "Header", 0);
    const int returnNo = std::atoi(ReadAttr(header, "ErrNo", kHeaderText).c_str());
    const char* messageAttr = header.IsValid() ? xml.GetAttribute(header.GetNode(), "ErrInfo") : nullptr;
    const std::string message = messageAttr ? messageAttr : "";
    const int total = std::atoi(ReadAttr(header, "RecNum", kHeaderText).c_str());
    const char* cookieAttr = header.IsValid() ? xml.GetAttribute(header.GetNode(), "Cookie") : nullptr;
    const std::string cookies = cookieAttr ? cookieAttr : "";
    const std::string nextPage = ReadAttr(header, "PageId", kHeaderText);
    if (!AddXmlFields(hInfos, hKeys)) return FALSE;

    BOOL ok = TRUE;
    ForEachChild(root, "Rows", "Row", [&](const CXMLProfileSection& row) {
        ForEachChild(row, "FieldValues", "FieldValue", [&](const CXMLProfileSection& field) {
            const char* value = xml.GetAttribute(field.GetNode(), "Value");
            ok = AddItemValue(value ? value : "", FALSE) || IXTraceError("CIXCommon::LoadFromXMLMIX:添加字段失败");
            return ok != FALSE;
        });
        ok = ok && (AddEOL() || IXTraceError("CIXCommon::LoadFromXMLMIX:添加行结束符失败"));
        return ok != FALSE;
    });
    if (!ok) return FALSE;
    // An empty next page stays empty: "P" alone would announce a next page.
    if (!SetReturn3(returnNo, message.c_str(), total, cookies.data(), static_cast<DWORD>(cookies.size()),
                    nextPage.empty() ? nullptr : nextPage.c_str())) {
        return IXTraceError("CIXCommon::LoadFromXMLMIX:设置范围信息失败");
    }
    return TRUE;
}
