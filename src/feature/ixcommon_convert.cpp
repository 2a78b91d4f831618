// CIXCommon: whole IX texts into and out of a data set without a
// dictionary. LoadFromIX reads a text through a dictionary's struct,
// SaveToIX writes this data set as a struct of a dictionary, LoadFromMIX
// opens a text without one (and copies it into a request with fields by key
// when asked).
//
// The fields of the encoded set (passwords and the like) are kept
// enciphered in the dictionary-less data set: the loaders encode them on the
// way in, SaveToIX decodes them on the way out, so the IX text holds them
// plain.
//
// Each conversion works through a temporary data set that lives only for
// the call.
#include <cstdio>
#include <cstring>
#include <vector>

#include "feature/ixbase.h"
#include "feature/ixcommon.h"
#include "vezeveza/memory.h"

namespace {

constexpr WORD kValueText = 65530;
constexpr WORD kWholeText = 65535;

constexpr WORD kEncodedFields[] = {134, 135, 136, 137, 138, 158, 195, 803, 804, 822, 1104, 1105};

std::vector<char> CopyOf(const char* pText, DWORD dwLength) {
    std::vector<char> copy(pText ? pText : "", pText ? pText + dwLength : nullptr);
    copy.push_back(0);
    return copy;
}

// The next page to hand to SetReturn3: a field "P<text>" gives <text>; an
// empty field gives none, so that no next page is announced.
const char* NextPageArgument(const char* lpszField) {
    if (!lpszField || !*lpszField) return nullptr;
    return lpszField[0] == 'P' ? lpszField + 1 : lpszField;
}

}  // namespace

BOOL CIXCommon::IsEncodedField(WORD wFieldID) {
    const auto id = static_cast<short>(wFieldID);
    for (WORD encoded : kEncodedFields) {
        if (id == static_cast<short>(encoded)) return TRUE;
    }
    return FALSE;
}

// ---- LoadFromIX ---------------------------------------------------------------------------

BOOL CIXCommon::LoadFromIX(BOOL bRequest, CIXDict* pDict, WORD wStructID, const char* pText, DWORD dwLength) {
    Reset();
    if (!pDict) return IXTraceError("CIXCommon::LoadFromIX:字典参数为空");
    std::vector<char> text = CopyOf(pText, dwLength);
    CIXCommon source(pDict, static_cast<CWtCache*>(nullptr));
    const BOOL opened = bRequest ? source.CreateStructToHostRead(wStructID, text.data(), dwLength)
                                 : source.CreateStructToNodeRead(wStructID, text.data(), dwLength);
    if (!opened) return IXTraceError("CIXCommon::LoadFromIX:创建结构失败");
    if (!CreateStructAs(static_cast<DWORD>(wStructID), nullptr, 0, 0, IXMODE_OWNBUFFER | IXMODE_WRITE,
                        bRequest ? 0xB12 : 0xB22)) {
        return IXTraceError("CIXCommon::LoadFromIX:创建结构失败");
    }
    if (!bRequest) ModifyPkgOpt(IXPKGOPT_FIELDINFOS, 0);

    const WORD fields = source.GetFieldNum();
    for (WORD c = 0; c < fields; ++c) {
        BOOL added = FALSE;
        if (bRequest) {
            added = AddField(source.GetFieldIDAt(c), "");
        } else {
            const IXFIELDINFO* info = source.GetFieldInfoAt(c);
            if (!info) return IXTraceError("CIXCommon::LoadFromIX:字段不存在定义");
            const IXFIELDINFO copy = *info;
            added = AddField(&copy, "");
        }
        if (!added) return IXTraceError("CIXCommon::LoadFromIX:添加字段失败");
    }

    std::vector<char> value(kValueText);
    for (BOOL more = !source.IsEmpty() && source.HardSeekTo(source.GetHeaderLineCount()); more;
         more = source.HardSeekToNext()) {
        for (WORD c = 0; c < fields; ++c) {
            if (!source.GetItemValueByExtIndex(c, value.data(), kValueText)) {
                return IXTraceError("CIXCommon::LoadFromIX:读取字段错误");
            }
            if (bRequest) {
                const WORD id = source.GetFieldIDAt(c);
                if (!SetItemValue(id, value.data(), IsEncodedField(id))) {
                    return IXTraceError("CIXCommon::LoadFromDODAD:写入字段错误");
                }
            } else if (!AddItemValue(value.data(), FALSE)) {
                return IXTraceError("CIXCommon::LoadFromIX:写入字段错误");
            }
        }
        if (!AddEOL()) return IXTraceError("CIXCommon::LoadFromIX:写入行结束符错误");
    }

    if (bRequest) {
        if (!SetEOR()) return IXTraceError("CIXCommon::LoadFromIX:写入请求结束符错误");
    } else {
        std::vector<char> message(kValueText);
        std::vector<char> cookies(kValueText);
        std::vector<char> nextPage(kValueText);
        if (!source.GetErrmsg(message.data(), kValueText)) message[0] = 0;
        if (!source.GetCookies(cookies.data(), kValueText)) cookies[0] = 0;
        if (!source.GetNextPageID(nextPage.data(), kValueText)) nextPage[0] = 0;
        if (!SetReturn3(source.GetReturnNo(), message.data(), source.GetTotalReturn(), cookies.data(),
                        static_cast<DWORD>(std::strlen(cookies.data())), NextPageArgument(nextPage.data()))) {
            return IXTraceError("CIXCommon::LoadFromDODAD:写入请求结束符错误");
        }
    }
    OpenLoadedText();
    return TRUE;
}

// ---- SaveToIX -------------------------------------------------------------------------------

BOOL CIXCommon::SaveToIX(BOOL bRequest, CIXDict* pDict, WORD wStructID, char* pOutput, DWORD* pdwSize) {
    if (!pdwSize) return IXTraceError("CIXCommon::SaveToIX:缓冲区不足");
    const DWORD rows = CountMixRows();
    CIXCommon target(pDict, static_cast<CWtCache*>(nullptr));
    const WORD form = pDict ? pDict->GetFormVersion() : 0;
    if (!target.CreateStructAs(static_cast<DWORD>(wStructID), pOutput, 0, *pdwSize, IXMODE_WRITE,
                               form >= 1 && form <= 3 ? 0x912 : 0x11)) {
        IXTraceError("CIXCommon::CreateStructToNodeWrite:创建结构失败");
        return IXTraceError("CIXCommon::SaveToIX:创建结构失败");
    }
    if (!target.CreateStructAs(static_cast<DWORD>(wStructID), nullptr, 0, 0, IXMODE_OWNBUFFER | IXMODE_WRITE,
                               bRequest ? 0x11 : 0x21)) {
        return IXTraceError("CIXCommon::SaveToIX:创建结构失败");
    }
    if (IsWriting()) {
        m_nLastError = IXERR_NOT_ALLOWED;
        return IXTraceError("CIXCommon::SaveToIX:当前数据集禁止读取");
    }

    std::vector<char> value(kWholeText);
    const WORD fields = rows > 0 ? GetFieldNum() : 0;
    // Copies every row, each value by the field ID and decoded when the
    // field is kept encoded; false at the first value that does not move.
    auto copyRows = [&]() -> BOOL {
        for (DWORD r = 0; r < rows; ++r) {
            if (!HardSeekTo(r + GetHeaderLineCount())) return IXTraceError("CIXCommon::SaveToIX:定位行失败");
            for (WORD c = 0; c < fields; ++c) {
                const WORD id = GetFieldIDAt(c);
                if (!GetItemValueFromID(id, value.data(), kWholeText, IsEncodedField(id))) {
                    return IXTraceError("CIXCommon::SaveToIX:读取字段错误");
                }
                const BOOL written =
                    bRequest ? target.SetItemValue(id, value.data(), FALSE) : target.AddItemValue(value.data(), FALSE);
                if (!written) return IXTraceError("CIXCommon::SaveToIX:写入字段错误");
            }
            if (!target.AddEOL()) return IXTraceError("CIXCommon::SaveToIX:写入行结束符错误");
        }
        return TRUE;
    };

    if (bRequest) {
        if (!copyRows()) return FALSE;
        if (!target.SetEOR()) return IXTraceError("CIXCommon::SaveToIX:写入请求结束符错误");
    } else {
        const int returnNo = GetReturnNo();
        std::vector<char> message(kWholeText);
        std::vector<char> cookies(kWholeText);
        std::vector<char> nextPage(kWholeText);
        if (!GetErrmsg(message.data(), kWholeText)) message[0] = 0;
        if (!GetNextPageID(nextPage.data(), kWholeText)) nextPage[0] = 0;
        if (!GetCookies(cookies.data(), kWholeText)) cookies[0] = 0;
        const int total = GetTotalReturn();
        if (returnNo == 0 && !copyRows()) return FALSE;
        if (!target.SetReturn3(returnNo, message.data(), total, cookies.data(),
                               static_cast<DWORD>(std::strlen(cookies.data())), NextPageArgument(nextPage.data()))) {
            return IXTraceError("CIXCommon::SaveToIX:写入请求结束符错误");
        }
    }
    const DWORD length = target.GetBufferLength();
    if (!pOutput || length >= *pdwSize) return IXTraceError("CIXCommon::SaveToIX:缓冲区不足");
    if (length) std::memcpy(pOutput, target.GetBuffer(), length);
    *pdwSize = length;
    return TRUE;
}

// ---- LoadFromMIX ----------------------------------------------------------------------------

BOOL CIXCommon::LoadFromMIX(BOOL bConvert, const char* lpszStruct, const char* pText, DWORD dwLength) {
    Reset();
    if (!bConvert) {
        // The data set reads its own copy, so the caller's text stays the
        // caller's.
        auto* copy = static_cast<char*>(clibMalloc(static_cast<std::size_t>(dwLength) + 1));
        if (!copy) return IXTraceError("CIXCommon::CreateStructToHostRead:创建结构失败");
        if (dwLength) std::memcpy(copy, pText, dwLength);
        copy[dwLength] = 0;
        if (!CreateStructAs(lpszStruct, copy, dwLength, dwLength, IXMODE_READ, 0x10)) {
            clibFree(copy);
            return IXTraceError("CIXCommon::CreateStructToHostRead:创建结构失败");
        }
        m_bOwnContent = TRUE;
        return TRUE;
    }

    std::vector<char> text = CopyOf(pText, dwLength);
    CIXCommon source(nullptr, static_cast<CWtCache*>(nullptr));
    if (!source.CreateStructToHostRead(lpszStruct, text.data(), dwLength)) {
        return IXTraceError("CIXCommon::LoadFromIX:创建结构失败");
    }
    if (!CreateStructAs(lpszStruct, nullptr, 0, 0, IXMODE_OWNBUFFER | IXMODE_WRITE, 0xB12)) {
        return IXTraceError("CIXCommon::LoadFromMIX:创建结构失败");
    }
    const WORD fields = source.GetFieldNum();
    for (WORD c = 0; c < fields; ++c) {
        if (!AddField(source.GetFieldKeyAt(c))) return IXTraceError("CIXCommon::LoadFromMIX:添加字段失败");
    }
    std::vector<char> value(kValueText);
    for (BOOL more = !source.IsEmpty() && source.HardSeekTo(source.GetHeaderLineCount()); more;
         more = source.HardSeekToNext()) {
        for (WORD c = 0; c < fields; ++c) {
            const WORD id = source.GetFieldIDAt(c);
            if (!source.GetItemValueByExtIndex(c, value.data(), kValueText) ||
                !SetItemValue(id, value.data(), IsEncodedField(id))) {
                return IXTraceError("CIXCommon::LoadFromMIX:写入字段错误");
            }
        }
        if (!AddEOL()) return IXTraceError("CIXCommon::LoadFromMIX:写入行结束符错误");
    }
    if (!SetEOR()) return IXTraceError("CIXCommon::LoadFromMIX:写入请求结束符错误");
    return TRUE;
}
