// IXCommon: the class side: whole texts converted between the IX, DODAD,
// JSON-MIX and JSON array forms, and version texts.
#include <cstdlib>
#include <memory>
#include <vector>

#include "feature/ixcommon.h"
#include "feature/ixjson.h"
#include "feature/ixwrapper.h"
#include "litejson/json.h"
#include "vezeveza/collection/clibstr.h"
#include "vezeveza/number.h"

namespace {

constexpr DWORD kJsonRequestSize = 8192;
constexpr int kWholeValue = 65535;

// Appends the text as a JSON string; false when it could not be added.
bool AppendText(JsonVariant* hArray, const std::string& text) {
    return IXJsonAppend(hArray, JsonVariantCreateStringN(text.data(), static_cast<int>(text.size())));
}

// Line breaks of the answer's texts (escaped by the JSON writer or not) as
// "<br>", in this order.
std::string BreaksToHtml(std::string text) {
    static const char* const kBreaks[] = {"\\r\\n", "\r\n", "\\\\r", "\\r", "\r", "\\\\n", "\\n", "\n"};
    for (const char* from : kBreaks) IXReplaceAll(text, from, "<br>");
    return text;
}

}  // namespace

std::optional<std::string> IXCommon::GetJsonMIXStr(const std::string& strIXText) {
    if (strIXText.empty()) return std::nullopt;
    return ConvertRequestText(strIXText, static_cast<MixWriter>(&CIXCommon::SaveToJSONMIX));
}

std::optional<std::string> IXCommon::GetJsonStr(const std::string& strIXText) {
    // A text that cannot be read leaves no return line: the head then
    // carries -1.
    IXCommon wrapper;
    wrapper.ReadInitIXStr("0", strIXText);
    return GetJsonStrFromIXCommon(&wrapper, kIXEncodingUTF8);
}

std::optional<std::string> IXCommon::GetJsonStrHttp5XStr(const std::string& strDodadText) {
    // An answer without rows is read all the same (the cursor finds no row
    // 1); one that cannot be read carries -1. The data set holds the DODAD
    // text's GBK, which is decoded as such.
    IXCommon wrapper;
    wrapper.ReadInitHttp5XStr("0", strDodadText);
    return GetJsonStrFromIXCommon(&wrapper, kIXEncodingGB18030);
}

std::optional<std::string> IXCommon::GetJsonStrFromIXCommon(const IXCommon* pWrapper, IXStringEncoding nEncoding) {
    if (!pWrapper) return std::nullopt;
    IXCommon& wrapper = const_cast<IXCommon&>(*pWrapper);
    const int fields = wrapper.GetFieldNum();
    const int total = wrapper.GetTotalReturn();
    const int returnNo = wrapper.GetReturnNo();

    TIXJsonRef keys(JsonVariantCreateChild(nullptr, nullptr, JT_ARRAY));
    TIXJsonRef infos(JsonVariantCreateChild(nullptr, nullptr, JT_ARRAY));
    std::vector<std::vector<std::string>> rows;
    bool built = keys.Get() && infos.Get();
    if (returnNo == 0) {
        for (int c = 0; c < fields && built; ++c) {
            const std::optional<IXFieldInfoDict> info = wrapper.GetFieldInfoAt(c, nEncoding);
            std::string key = wrapper.GetFieldKeyAt(c, nEncoding).value_or("");
            if (key.empty()) {
                const auto id = info ? info->FieldID : wrapper.GetFieldIDAt(c);
                key.assign(1, 'F').append(std::to_string(id));
            }
            built = AppendText(keys.Get(), key);
            if (!built || !info) continue;
            TIXJsonRef entry(JsonVariantCreateChild(infos.Get(), nullptr, JT_ARRAY));
            built = entry.Get() && AppendText(entry.Get(), "0") &&
                    AppendText(entry.Get(), std::to_string(info->FieldID)) &&
                    AppendText(entry.Get(), info->FieldName.value_or("")) &&
                    AppendText(entry.Get(), std::to_string(info->DataType)) && AppendText(entry.Get(), "") &&
                    AppendText(entry.Get(), "0") && AppendText(entry.Get(), std::to_string(info->Showflag)) &&
                    AppendText(entry.Get(), "");
        }
        // Only the rows the answer holds: the total may count rows of later
        // pages.
        bool more = wrapper.MoveToFirst();
        for (int r = 0; r < total && more; ++r) {
            std::vector<std::string> row;
            for (int c = 0; c < fields; ++c) {
                row.push_back(wrapper.GetItemValue3(c, false, nEncoding, kWholeValue).value_or(""));
            }
            rows.push_back(std::move(row));
            more = wrapper.MoveNext();
        }
    }
    const std::string message = wrapper.GetErrInfo(nEncoding).value_or("");

    TIXJsonRef root(JsonVariantCreateChild(nullptr, nullptr, JT_ARRAY));
    TIXJsonRef head(root.Get() ? JsonVariantCreateChild(root.Get(), nullptr, JT_ARRAY) : nullptr);
    built = built && head.Get() && AppendText(head.Get(), std::to_string(returnNo)) &&
            AppendText(head.Get(), message) && AppendText(head.Get(), std::to_string(rows.size())) &&
            AppendText(head.Get(), "") && AppendText(head.Get(), message) &&
            JsonVariantAddChild(root.Get(), keys.Get()) && JsonVariantAddChild(root.Get(), infos.Get());
    for (const auto& values : rows) {
        TIXJsonRef row(built ? JsonVariantCreateChild(root.Get(), nullptr, JT_ARRAY) : nullptr);
        built = built && row.Get();
        for (const std::string& value : values) built = built && AppendText(row.Get(), value);
    }
    if (!built) return std::nullopt;
    // The answer may hold account data: it is handed back, never logged.
    return BreaksToHtml(JsonVariantGetText(root.Get(), FALSE));
}

std::optional<std::string> IXCommon::GetIXFromJsonStr(const std::string& strStruct, const std::string& strJson) {
    IXCommon wrapper;
    if (!wrapper.WriteInit(strStruct, kJsonRequestSize)) return std::nullopt;
    CJson json;
    if (strJson.empty() || !json.LoadFromBuffer(strJson.data(), static_cast<int>(strJson.size()), 65001, 65001) ||
        JsonVariantGetType(json.m_hRoot) != JT_OBJECT) {
        return std::nullopt;
    }
    POSITION pos = JsonVariantGetFirstPos(json.m_hRoot);
    while (pos) {
        TIXJsonRef member(JsonVariantGetNext(json.m_hRoot, &pos));
        // Numbers and texts as written, true and false as 1 and 0, arrays
        // and objects as their compact JSON text, null as nothing.
        const int type = JsonVariantGetType(member.Get());
        std::string value;
        if (type == JT_BOOLEAN) {
            value.assign(1, JsonVariantGetBool(member.Get()) ? '1' : '0');
        } else if (type != JT_NULL) {
            value = member.Text();
        }
        if (!wrapper.SetItemValue(JsonVariantGetName(member.Get()), value, false)) return std::nullopt;
    }
    if (!wrapper.AddEOL() || !wrapper.SetEOR()) return std::nullopt;
    return wrapper.GetIXStr(kIXEncodingUTF8);
}

std::string IXCommon::UpdateVersionFormat(const std::string& strVersion) {
    return std::to_string(static_cast<int>(clibStrToVersion(strVersion.c_str())));
}

std::string IXCommon::UpdateVersionDwordStringFormat(const std::string& strNumber) {
    char text[64] = {};
    clibVersionDwordToStr(static_cast<DWORD>(std::strtoul(strNumber.c_str(), nullptr, 10)), text, sizeof text);
    return text;
}
