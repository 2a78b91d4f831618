#include "SessionManager/DataService_Util/CacheUserInfo.h"

#include <cstdlib>
#include <cstring>

#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "SessionManager/appcore/AppClock.h"
#include "SessionManager/quote/JsonRef.h"
#include "litejson/json.h"
#include "plexsock/plexsockmodel.h"
#include "plexsock/websession.h"
#include "plexsock/websocket.h"
#include "vezeveza/clibmisc/rsmanager.h"
#include "vezeveza/datetime.h"
#include "vezeveza/encoding.h"

using namespace kiv::mobile;

namespace {

const ServiceClassInfo kCacheUserInfoInfo = {"CCacheUserInfo", "CacheUserInfo", sizeof(CCacheUserInfo), 1,
                                             &CreateDataService<CCacheUserInfo>};

constexpr int kTimeoutSeconds = 10;

// One GET -> the HTTP status (negative when nothing came back) and the body.
int HttpGet(CSysRSManager* pRSManager, const std::string& host, const std::string& path, std::string* pBody) {
    CPlexSockModel model(pRSManager, 1);
    int nStatus = -1;
    if (model.Startup()) {
        CWebSocket socket(&model, kTimeoutSeconds, kTimeoutSeconds, kTimeoutSeconds);
        TClibStr strAnswer;
        nStatus = socket.Get(nullptr, ("http://" + host).c_str(), path.c_str(), nullptr, strAnswer);
        pBody->assign(strAnswer.Str(), static_cast<std::size_t>(strAnswer.GetLength()));
    }
    model.Stop();
    model.Cleanup();
    return nStatus;
}

std::string Gbk(const std::string& utf8) {
    if (utf8.empty()) return {};
    std::string out(utf8.size() + 1, '\0');
    const int n = clibUtf8ToGbk(utf8.data(), static_cast<int>(utf8.size()), out.data(), static_cast<int>(out.size()));
    out.resize(static_cast<std::size_t>(n > 0 ? n : 0));
    return out;
}

std::string Without(std::string text, const char* pszPart) {
    const std::size_t n = std::strlen(pszPart);
    for (std::size_t at; (at = text.find(pszPart)) != std::string::npos;) text.erase(at, n);
    return text;
}

template <std::size_t N>
void Keep(char (&field)[N], const char* pszValue) {
    clibSnprintf(field, N, "%s", Safe(pszValue));
}

}  // namespace

const ServiceClassInfo* CCacheUserInfo::ClassInfo() { return &kCacheUserInfoInfo; }

const ServiceClassInfo* CCacheUserInfo::GetClassInfo() { return &kCacheUserInfoInfo; }

CCacheUserInfo::CCacheUserInfo(IMBClient* pClient, IAppCore* pCore)
    : CDataServiceBase(pClient, pCore, "CacheUserInfo") {
    if (!m_pIAppCore) return;
    m_pIAppCore->AddSessionHook(this);
    const int nRefresh = std::atoi(PublicText("IpLocRefresh").c_str());
    const bool bHosts = !PublicText("IpLocHost1").empty() || !PublicText("IpLocHost2").empty();
    if (nRefresh > 0 && bHosts) {
        m_dwTimerID = m_pIAppCore->AddTimer(nRefresh, this, true);
        OnTimer(m_dwTimerID);
    }
}

CCacheUserInfo::~CCacheUserInfo() {
    if (m_pIAppCore && m_dwTimerID) m_pIAppCore->KillTimer(m_dwTimerID);
    WaitRefresh();
    if (m_pIAppCore) m_pIAppCore->RemoveSessionHook(this);
}

std::string CCacheUserInfo::PublicText(const char* pszKey) {
    ILocalCfg* pSystem = m_pIAppCore ? m_pIAppCore->GetSystemCfg() : nullptr;
    char szValue[256] = {};
    if (pSystem) pSystem->GetString("Public", pszKey, szValue, sizeof szValue, -1, false);
    return szValue;
}

int CCacheUserInfo::SetOptV(const char* pszKey, va_list args) { return CDataServiceBase::SetOptV(pszKey, args); }

int CCacheUserInfo::GetOptV(const char* pszKey, va_list args) {
    const std::string key = Safe(pszKey);
    const char* pszField = nullptr;
    std::lock_guard<std::mutex> lock(m_fieldLock);
    if (key == "Country") pszField = m_szCountry;
    else if (key == "Region") pszField = m_szRegion;
    else if (key == "City") pszField = m_szCity;
    else if (key == "ISP") pszField = m_szIsp;
    if (!pszField) return CDataServiceBase::GetOptV(pszKey, args);
    char* pBuffer = va_arg(args, char*);
    const int nSize = va_arg(args, int);
    if (pBuffer && nSize > 0) clibSnprintf(pBuffer, nSize, "%s", pszField);
    return 1;
}

int CCacheUserInfo::OnSessionLoginSuccess(ISession*) {
    ILocalCfg* thepDataCacheCfg =
        m_pIAppCore ? m_pIAppCore->OpenCfg("datacache.json", CfgType_Json, m_pIAppCore->GetTmpPath(), false) : nullptr;
    FWVERIFY(thepDataCacheCfg != nullptr, "thepDataCacheCfg != NULL");
    if (!thepDataCacheCfg) return 0;
    char szTime[32] = {}, szCountry[8] = {}, szRegion[24] = {}, szCity[64] = {}, szIsp[64] = {};
    thepDataCacheCfg->GetString("Region", "UpdateTime", szTime, sizeof szTime, -1, false);
    thepDataCacheCfg->GetString("Region", "country", szCountry, sizeof szCountry, -1, false);
    thepDataCacheCfg->GetString("Region", "region", szRegion, sizeof szRegion, -1, false);
    thepDataCacheCfg->GetString("Region", "city", szCity, sizeof szCity, -1, false);
    thepDataCacheCfg->GetString("Region", "isp", szIsp, sizeof szIsp, -1, false);
    std::lock_guard<std::mutex> lock(m_fieldLock);
    m_tUpdateTime = clibDateTimeStrToTime(szTime);
    Keep(m_szCountry, szCountry);
    Keep(m_szRegion, szRegion);
    Keep(m_szCity, szCity);
    Keep(m_szIsp, szIsp);
    return 0;
}

std::time_t CCacheUserInfo::GetUpdateTime() {
    std::lock_guard<std::mutex> lock(m_fieldLock);
    return m_tUpdateTime;
}

void CCacheUserInfo::OnTimer(DWORD) {
    std::lock_guard<std::mutex> lock(m_workerLock);
    if (m_bRefreshing.exchange(true)) return;
    if (m_worker.joinable()) m_worker.join();
    m_worker = std::thread([this] {
        RefreshLocation();
        m_bRefreshing = false;
    });
}

void CCacheUserInfo::WaitRefresh() {
    std::lock_guard<std::mutex> lock(m_workerLock);
    if (m_worker.joinable()) m_worker.join();
}

bool CCacheUserInfo::AskFirstService(const std::string& host, Location* pLocation, std::string* pAnswer) {
    const int nStatus = HttpGet(m_pIAppCore->GetRSManager(), host, "/service/getIpInfo.php?ip=" + m_strIp, pAnswer);
    CJsonRef root(nStatus == 200 ? JsonParseText(pAnswer->c_str(), 65001, 65001) : nullptr);
    CJsonRef data = root.Member("data");
    if (data.Type() != JT_OBJECT) {
        FWLOG(XLOG_WARN, "获取位置信息异常!");
        return false;
    }
    pLocation->country = Gbk(data.MemberText("country_id").Str());
    pLocation->region = Gbk(data.MemberText("region").Str());
    pLocation->city = Gbk(data.MemberText("city").Str());
    pLocation->isp = Gbk(data.MemberText("isp").Str());
    return true;
}

bool CCacheUserInfo::AskSecondService(const std::string& host, const std::string& key, Location* pLocation,
                                      std::string* pAnswer) {
    const int nStatus =
        HttpGet(m_pIAppCore->GetRSManager(), host, "/location/ip?ak=" + key + "&ip=" + m_strIp, pAnswer);
    CJsonRef root(nStatus == 200 ? JsonParseText(pAnswer->c_str(), 65001, 65001) : nullptr);
    if (root.Type() != JT_OBJECT || root.MemberInt("status") == 2) {
        FWLOG(XLOG_WARN, "获取位置信息异常!");
        return false;
    }
    const std::string address = root.MemberText("address").Str();
    CJsonRef detail = root.Member("content").Member("address_detail");
    pLocation->country = Gbk(address.substr(0, address.find('|')));
    pLocation->region = Gbk(Without(detail.MemberText("province").Str(), "省"));
    pLocation->city = Gbk(Without(detail.MemberText("city").Str(), "市"));
    pLocation->isp.clear();
    return true;
}

bool CCacheUserInfo::RefreshLocation() {
    if (!m_pIAppCore) return false;
    const std::string host1 = PublicText("IpLocHost1");
    const std::string host2 = PublicText("IpLocHost2");
    Location location;
    std::string answer;
    std::string org;
    if (!host1.empty() && AskFirstService(host1, &location, &answer)) {
        org = host1;
    } else if (!host2.empty() && AskSecondService(host2, PublicText("IpLocKey"), &location, &answer)) {
        org = host2;
    } else {
        return false;
    }
    ILocalCfg* pCfg = m_pIAppCore->OpenCfg("datacache.json", CfgType_Json, m_pIAppCore->GetTmpPath(), false);
    if (!pCfg) return false;
    char szNow[32] = {};
    clibTimeToDateTimeStr(static_cast<std::time_t>(AppClockNowSeconds()), szNow, sizeof szNow);
    pCfg->SetString("Region", "country", location.country.c_str(), -1, false);
    pCfg->SetString("Region", "region", location.region.c_str(), -1, false);
    pCfg->SetString("Region", "city", location.city.c_str(), -1, false);
    pCfg->SetString("Region", "isp", location.isp.c_str(), -1, false);
    pCfg->SetString("Region", "org", org.c_str(), -1, false);
    pCfg->SetString("Region", "UpdateTime", szNow, -1, false);
    pCfg->FlushCfg(true);
    FWLOG(XLOG_INFO, "通过IP更新位置信息(%s)", Gbk(answer).c_str());
    return true;
}
