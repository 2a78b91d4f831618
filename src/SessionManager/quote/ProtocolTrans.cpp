#include "SessionManager/quote/ProtocolTrans.h"

#include <string>

#include "SessionManager/XLog.h"
#include "SessionManager/quote/JsonRef.h"
#include "SessionManager/quote/RecordBytes.h"

using namespace quoterec;

namespace {

// Sizes of the request records.
constexpr int kF10CfgReq = 14;     // mp_f10cfg_req
constexpr int kF10TxtReq = 104;    // mp_f10txt_req
constexpr int kInfoTitleReq = 74;  // mp_infotitle_req
constexpr int kFileReq = 114;      // MP_FILE_REQ
constexpr int kXmlBlockReq = 49;   // MP_XMLBLOCK_REQ

// Record sizes of the answers' lists.
constexpr int kF10CfgItem = 100;
constexpr int kInfoTitleItem = 372;

void PutText(char* pBuffer, int nOffset, int nWidth, const char* pszText) {
    clibSnprintf(pBuffer + nOffset, nWidth, "%s", pszText);
}

void SetTransInt(const CJsonRef& object, const char* pszName, int nValue) {
    object.SetMember(pszName, JsonVariantCreateInt(nValue));
}

void SetTransText(const CJsonRef& object, const char* pszName, const std::string& text) {
    object.SetMember(pszName, JsonVariantCreateString(text.c_str()));
}

// The text of a field of the answer: at most nWidth bytes and never past the
// answer's end (nWidth < 0: up to the end).
std::string AnswerText(const char* pAnswer, int nLength, int nOffset, int nWidth) {
    int nRoom = nLength - nOffset;
    if (nRoom <= 0) return std::string();
    return GetText(pAnswer, nOffset, nWidth < 0 || nWidth > nRoom ? nRoom : nWidth);
}

// True when nCount records of nSize bytes from nOffset lie inside the answer.
bool RecordsFit(int nLength, int nOffset, int nCount, int nSize) {
    if (nCount <= 0) return true;
    return static_cast<long long>(nCount) * nSize <= static_cast<long long>(nLength) - nOffset;
}

// A new array member of the object, and a new object element of an array.
CJsonRef NewList(const CJsonRef& object, const char* pszName) {
    return CJsonRef(JsonVariantCreateChild(object.Get(), pszName, JT_ARRAY));
}
CJsonRef NewItem(const CJsonRef& list) { return CJsonRef(JsonVariantCreateChild(list.Get(), nullptr, JT_OBJECT)); }

// Each reader checks the answer's size against its fixed part and counts
// before it writes anything.

int F10CfgToJson(const char* p, int n, const CJsonRef& out) {
    if (n < 2) return -2;
    int nCount = GetI16(p, 0);
    if (!RecordsFit(n, 2, nCount, kF10CfgItem)) return -2;
    SetTransInt(out, "titlenum", nCount);
    CJsonRef list = NewList(out, "list");
    for (int i = 0; i < nCount; ++i) {
        const char* pItem = p + 2 + i * kF10CfgItem;
        CJsonRef item = NewItem(list);
        SetTransText(item, "sTitle", GetText(pItem, 0, 12));
        SetTransText(item, "sFilePath", GetText(pItem, 12, 80));
        SetTransInt(item, "nOffset", GetI32(pItem, 92));
        SetTransInt(item, "nLength", GetI32(pItem, 96));
    }
    return 0;
}

int F10TxtToJson(const char* p, int n, const CJsonRef& out) {
    if (n < 12) return -2;
    SetTransInt(out, "setcode", GetI16(p, 0));
    SetTransText(out, "code", GetText(p, 2, 8));
    SetTransInt(out, "num", GetI16(p, 10));
    SetTransText(out, "buf", AnswerText(p, n, 12, -1));
    return 0;
}

int InfoTitleToJson(const char* p, int n, const CJsonRef& out) {
    if (n < 10) return -2;
    int nCount = GetI16(p, 8);
    if (!RecordsFit(n, 10, nCount, kInfoTitleItem)) return -2;
    SetTransInt(out, "totalnum", GetI32(p, 0));
    SetTransInt(out, "from_order", GetI32(p, 4));
    SetTransInt(out, "titlenum", nCount);
    CJsonRef list = NewList(out, "list");
    for (int i = 0; i < nCount; ++i) {
        const char* pItem = p + 10 + i * kInfoTitleItem;
        CJsonRef item = NewItem(list);
        SetTransInt(item, "rec_id", GetI32(pItem, 0));
        SetTransInt(item, "time_ymd", GetI32(pItem, 4));
        SetTransInt(item, "time_hms", GetI32(pItem, 8));
        SetTransText(item, "title", GetText(pItem, 12, 121));
        SetTransInt(item, "delflag", static_cast<signed char>(pItem[133]));
        SetTransText(item, "unused", GetText(pItem, 135, 2));
        SetTransInt(item, "show_id", static_cast<signed char>(pItem[137]));
        SetTransInt(item, "proc_id", static_cast<signed char>(pItem[138]));
        SetTransText(item, "info_src", GetText(pItem, 139, 31));
        SetTransInt(item, "info_format", static_cast<signed char>(pItem[170]));
        SetTransText(item, "info_url", GetText(pItem, 171, 201));
    }
    return 0;
}

int FileToJson(const char* p, int n, const CJsonRef& out) {
    if (n < 8) return -2;
    SetTransInt(out, "flag", GetI32(p, 0));
    SetTransInt(out, "num", GetI32(p, 4));
    SetTransText(out, "buf", AnswerText(p, n, 8, -1));
    return 0;
}

int XmlBlockToJson(const char* p, int n, const CJsonRef& out) {
    if (n < 27) return -2;
    SetTransInt(out, "blocktype", static_cast<signed char>(p[0]));
    SetTransInt(out, "blockstyle", static_cast<signed char>(p[1]));
    SetTransText(out, "blockid", GetText(p, 2, 21));
    SetTransInt(out, "num", GetI32(p, 23));
    SetTransText(out, "buf", AnswerText(p, n, 27, -1));
    return 0;
}

}  // namespace

CProtocolTrans::CProtocolTrans() = default;
CProtocolTrans::~CProtocolTrans() = default;

int CProtocolTrans::JsonToReq(JsonVariant* hRequest, short nFuncID, char* pBuffer, DWORD dwSize) {
    JsonVariantAddRef(hRequest);
    CJsonRef req(hRequest);
    auto fits = [dwSize](int nRecord, const char* pszCheck) {
        bool bFits = dwSize >= static_cast<DWORD>(nRecord);
        FWVERIFY(bFits, pszCheck);
        return bFits;
    };
    switch (nFuncID) {
        case 4611:
            if (!pBuffer || !fits(kF10CfgReq, "dwSize>=size_of(mp_f10cfg_req)")) return -1;
            PutU16(pBuffer, 0, 4611);
            PutU16(pBuffer, 2, static_cast<unsigned>(req.MemberInt("setcode")));
            PutText(pBuffer, 4, 8, req.MemberText("code").Str());
            PutU8(pBuffer, 12, static_cast<unsigned>(req.MemberInt("reserved")));
            return kF10CfgReq;
        case 4612:
            if (!pBuffer || !fits(kF10TxtReq, "dwSize>=size_of(mp_f10txt_req)")) return -1;
            PutU16(pBuffer, 0, 4612);
            PutU16(pBuffer, 2, static_cast<unsigned>(req.MemberInt("setcode")));
            PutText(pBuffer, 4, 8, req.MemberText("code").Str());
            PutText(pBuffer, 12, 80, req.MemberText("sFilePath").Str());
            PutI32(pBuffer, 92, req.MemberInt("nOffset"));
            PutI32(pBuffer, 96, req.MemberInt("nLength"));
            PutU16(pBuffer, 100, static_cast<unsigned>(req.MemberInt("whichjbm")));
            PutU8(pBuffer, 102, static_cast<unsigned>(req.MemberInt("reserved")));
            return kF10TxtReq;
        case 4630:
            if (!pBuffer || !fits(kInfoTitleReq, "dwSize>=size_of(mp_infotitle_req)")) return -1;
            PutU16(pBuffer, 0, 4630);
            PutU8(pBuffer, 2, static_cast<unsigned>(req.MemberInt("search_type")));
            PutI32(pBuffer, 3, req.MemberInt("from_order"));
            PutU16(pBuffer, 7, static_cast<unsigned>(req.MemberInt("wantnum")));
            PutU16(pBuffer, 9, static_cast<unsigned>(req.MemberInt("setcode")));
            PutText(pBuffer, 11, 22, req.MemberText("code").Str());
            PutText(pBuffer, 33, 11, req.MemberText("fl_str").Str());
            PutU8(pBuffer, 44, static_cast<unsigned>(req.MemberInt("type_id")));
            return kInfoTitleReq;
        case 4631:
            if (!pBuffer || !fits(kFileReq, "dwSize>=size_of(MP_FILE_REQ)")) return -1;
            PutU16(pBuffer, 0, 4631);
            PutI32(pBuffer, 2, req.MemberInt("flag"));
            PutI32(pBuffer, 6, req.MemberInt("pos"));
            PutI32(pBuffer, 10, req.MemberInt("wantlen"));
            PutText(pBuffer, 14, 100, req.MemberText("filename").Str());
            return kFileReq;
        case 4632:
            if (!pBuffer || !fits(kXmlBlockReq, "dwSize>=size_of(MP_XMLBLOCK_REQ)")) return -1;
            PutU16(pBuffer, 0, 4632);
            PutU16(pBuffer, 2, static_cast<unsigned>(req.MemberInt("setcode")));
            PutText(pBuffer, 4, 22, req.MemberText("code").Str());
            PutU8(pBuffer, 26, static_cast<unsigned>(req.MemberInt("blocktype")));
            PutU8(pBuffer, 27, static_cast<unsigned>(req.MemberInt("blockstyle")));
            PutText(pBuffer, 28, 19, req.MemberText("blockid").Str());
            return kXmlBlockReq;
        default: FWLOG(XLOG_WARN, "错误协议 funcid=%d", nFuncID); return -1;
    }
}

int CProtocolTrans::AnsToJson(short nFuncID, const char* pAnswer, int nLength, JsonVariant* hAnswer) {
    if (!pAnswer) nLength = 0;
    JsonVariantAddRef(hAnswer);
    CJsonRef out(hAnswer);
    int nResult;
    switch (nFuncID) {
        case 4611: nResult = F10CfgToJson(pAnswer, nLength, out); break;
        case 4612: nResult = F10TxtToJson(pAnswer, nLength, out); break;
        case 4630: nResult = InfoTitleToJson(pAnswer, nLength, out); break;
        case 4631: nResult = FileToJson(pAnswer, nLength, out); break;
        case 4632: nResult = XmlBlockToJson(pAnswer, nLength, out); break;
        default: FWLOG(XLOG_WARN, "错误协议 FuncID=%d", nFuncID); return -1;
    }
    if (nResult != 0) FWLOG(XLOG_WARN, "应答长度不足 FuncID=%d,DataLen=%d", nFuncID, nLength);
    return nResult;
}
