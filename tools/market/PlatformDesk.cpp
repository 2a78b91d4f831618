#include "market/PlatformDesk.h"

#include <zlib.h>

#include "feature/ixcommon.h"
#include "litejson/json.h"
#include "market/Tql.h"
#include "taapi/src/applayer/tajobframes.h"

namespace market {

namespace {

// A body never inflates past this.
constexpr uLongf kMaxInflated = 16u << 20;

std::string CompactText(JsonVariant* hNode) {
    TClibStr text;
    JsonVariantToString(hNode, TRUE, text);
    return std::string(text.Str(), static_cast<std::size_t>(text.GetLength()));
}

// A field of an IX request record, "" when it does not read.
std::string RequestField(const char* pszStruct, const std::string& body, const char* pszField) {
    std::vector<char> text(body.begin(), body.end());
    text.push_back('\0');
    CIXCommon ix(nullptr, static_cast<CWtCache*>(nullptr));
    if (body.empty() || !ix.CreateStructToHostRead(pszStruct, text.data(), static_cast<DWORD>(body.size()))) return {};
    char sz[256] = {};
    ix.MoveToLine(1);
    return ix.GetItemValueFromKey(pszField, sz, sizeof sz);
}

CTALoopbackReply BodyReply(const std::string& strBody) {
    CTALoopbackReply reply;
    reply.m_body.assign(strBody.begin(), strBody.end());
    return reply;
}

}  // namespace

CPlatformDesk::CPlatformDesk(CTALoopbackJobs& jobs) : m_jobs(jobs) {
    jobs.OnTql("UBA:client_op_info", [this](const CTATqlRequest& r) { return Behavior(r); });
    jobs.OnTql("UBA:client_login_info", [this](const CTATqlRequest& r) { return Plain(r.m_strBody, &m_logins); });
    jobs.OnTql("PUL:update_device_info", [this](const CTATqlRequest& r) { return Plain(r.m_strBody, &m_deviceInfos); });
    jobs.OnTql("CMS.1040", [this](const CTATqlRequest& r) { return Receipt(r); });
    jobs.OnTql("SSO:applysso", [this](const CTATqlRequest& r) { return ApplySSO(r); });
    jobs.OnTql("PUL.jyzh_bd", [this](const CTATqlRequest& r) { return BindAccount(r); });
    jobs.OnRaw(kTPMLoginCmd, [this](const CTARawRequest& r) { return TPMLogin(r); });
}

void CPlatformDesk::SetBehaviorAnswer(int nCode, bool bNoCell) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_nBehaviorCode = nCode;
    m_bNoCell = bNoCell;
}

void CPlatformDesk::SetDeviceToken(std::uint64_t nToken, bool bUpdateDeviceInfo) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_nDeviceToken = nToken;
    m_bUpdateDeviceInfo = bUpdateDeviceInfo;
}

void CPlatformDesk::PushMessage(int nRecvType, const std::string& strContent) {
    JsonVariant* hPush = JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT);
    JsonVariantSetByName(hPush, "recv_type", JsonVariantCreateInt(nRecvType));
    JsonVariant* hContent = JsonVariantCreateString(strContent.c_str());
    JsonVariantSetByName(hPush, "content", hContent);
    JsonVariantRelease(hContent);
    const std::string body = CompactText(hPush);
    JsonVariantRelease(hPush);
    m_jobs.Push(TA_FUNC_PUSH_ROUTE, kPushMessage, body);
}

std::vector<std::string> CPlatformDesk::BehaviorRecords() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_behavior;
}

std::vector<std::string> CPlatformDesk::LoginRecords() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_logins;
}

std::vector<std::string> CPlatformDesk::ReceiptIDs() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_receipts;
}

std::vector<std::string> CPlatformDesk::DeviceInfos() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_deviceInfos;
}

std::vector<std::string> CPlatformDesk::Bindings() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_bindings;
}

int CPlatformDesk::TPMLogins() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_nTPMLogins;
}

std::vector<std::string> CPlatformDesk::Records(const std::string& strJson) {
    std::vector<std::string> records;
    JsonVariant* hRoot = JsonParseBuffer(strJson.data(), static_cast<int>(strJson.size()), 936, 936);
    if (JsonVariantGetType(hRoot) == JT_ARRAY) {
        for (int i = 0; i < JsonVariantGetCount(hRoot); ++i) {
            JsonVariant* hRecord = JsonVariantGetAt(hRoot, i, FALSE);
            records.push_back(CompactText(hRecord));
            JsonVariantRelease(hRecord);
        }
    }
    JsonVariantRelease(hRoot);
    return records;
}

bool CPlatformDesk::Inflate(const std::string& strBody, std::string* pText) {
    for (uLongf nCapacity = 4096; nCapacity <= kMaxInflated; nCapacity *= 4) {
        std::vector<Bytef> out(nCapacity);
        uLongf nOut = nCapacity;
        const int nResult = uncompress(out.data(), &nOut, reinterpret_cast<const Bytef*>(strBody.data()),
                                       static_cast<uLong>(strBody.size()));
        if (nResult == Z_OK) {
            pText->assign(reinterpret_cast<const char*>(out.data()), nOut);
            return true;
        }
        if (nResult != Z_BUF_ERROR) return false;
    }
    return false;
}

CTALoopbackReply CPlatformDesk::JsonReply(const std::string& strText) { return BodyReply(strText); }

CTALoopbackReply CPlatformDesk::Behavior(const CTATqlRequest& request) {
    std::string text;
    const bool bRead = Inflate(request.m_strBody, &text);
    std::lock_guard<std::mutex> lock(m_lock);
    if (!bRead) return JsonReply("[[-1]]");
    if (m_bNoCell) return JsonReply("[[]]");
    if (m_nBehaviorCode == 0) {
        for (std::string& record : Records(text)) m_behavior.push_back(std::move(record));
    }
    return JsonReply("[[" + std::to_string(m_nBehaviorCode) + "]]");
}

CTALoopbackReply CPlatformDesk::Plain(const std::string& strBody, std::vector<std::string>* pKept) {
    std::vector<std::string> records = Records(strBody);
    std::lock_guard<std::mutex> lock(m_lock);
    if (records.empty()) return JsonReply("[[-1]]");
    for (std::string& record : records) pKept->push_back(std::move(record));
    return JsonReply("[[0]]");
}

CTALoopbackReply CPlatformDesk::Receipt(const CTATqlRequest& request) {
    std::vector<std::string> ids;
    JsonVariant* hRoot =
        JsonParseBuffer(request.m_strBody.data(), static_cast<int>(request.m_strBody.size()), 936, 936);
    for (int i = 0; JsonVariantGetType(hRoot) == JT_ARRAY && i < JsonVariantGetCount(hRoot); ++i) {
        JsonVariant* hRecord = JsonVariantGetAt(hRoot, i, FALSE);
        JsonVariant* hID = JsonVariantGetByName(hRecord, "msg_id", FALSE);
        if (hID) ids.push_back(JsonVariantGetText(hID, TRUE));
        JsonVariantRelease(hID);
        JsonVariantRelease(hRecord);
    }
    JsonVariantRelease(hRoot);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (std::string& id : ids) m_receipts.push_back(std::move(id));
    }
    return BodyReply(
        TqlAnswer("CMS.1040", {"RESULT"}, {}, ids.empty() ? -1 : 0, ids.empty() ? "请求格式错误" : "成功"));
}

CTALoopbackReply CPlatformDesk::ApplySSO(const CTATqlRequest& request) {
    const std::string machine = RequestField("SSO:applysso", request.m_strBody, "MachineID");
    if (machine.empty()) return BodyReply(TqlAnswer("ACL:checkuser", {"Token"}, {}, -1, "缺少机器码"));
    return BodyReply(TqlAnswer("ACL:checkuser", {"Token"}, {{"sso-" + machine}}, 0, "成功"));
}

CTALoopbackReply CPlatformDesk::BindAccount(const CTATqlRequest& request) {
    bool bValid = false;
    JsonVariant* hRoot =
        JsonParseBuffer(request.m_strBody.data(), static_cast<int>(request.m_strBody.size()), 936, 936);
    if (JsonVariantGetType(hRoot) == JT_ARRAY && JsonVariantGetCount(hRoot) == 1) {
        JsonVariant* hRecord = JsonVariantGetAt(hRoot, 0, FALSE);
        bValid = JsonVariantGetType(hRecord) == JT_OBJECT;
        for (const char* pszKey : {"TYPE", "ACCOUNT", "QSID"}) {
            JsonVariant* hValue = bValid ? JsonVariantGetByName(hRecord, pszKey, FALSE) : nullptr;
            bValid = bValid && hValue && *JsonVariantGetText(hValue, TRUE) != '\0';
            JsonVariantRelease(hValue);
        }
        if (bValid) {
            std::lock_guard<std::mutex> lock(m_lock);
            m_bindings.push_back(CompactText(hRecord));
        }
        JsonVariantRelease(hRecord);
    }
    JsonVariantRelease(hRoot);
    return JsonReply(bValid ? "[[0,\"成功\",0,\"\",0],[],[]]" : "[[-1,\"请求格式错误\",0,\"\",0],[],[]]");
}

CTALoopbackReply CPlatformDesk::TPMLogin(const CTARawRequest& request) {
    std::string answer(80, '\0');
    std::lock_guard<std::mutex> lock(m_lock);
    if (request.m_strBody.size() != 114) {
        CTALoopbackReply reply;
        reply.m_kind = CTALoopbackReply::kError;
        reply.m_nErrCode = 5;
        return reply;
    }
    ++m_nTPMLogins;
    for (int i = 0; i < 8; ++i) answer[static_cast<std::size_t>(i)] = static_cast<char>(m_nDeviceToken >> (8 * i));
    answer[73] = m_bUpdateDeviceInfo ? 1 : 0;
    return BodyReply(answer);
}

}  // namespace market
