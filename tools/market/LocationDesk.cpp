#include "market/LocationDesk.h"

namespace market {

namespace {

constexpr const char* kFirstPath = "/service/getIpInfo.php";
constexpr const char* kSecondPath = "/location/ip";

// A JSON string of UTF-8 text (the desk's own texts hold no quotes or
// control characters).
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

bool CLocationDesk::Serves(const std::string& strPath) { return strPath == kFirstPath || strPath == kSecondPath; }

HttpAnswer CLocationDesk::Answer(const HttpRequest& request) {
    std::lock_guard<std::mutex> lock(m_lock);
    const int nService = request.m_strPath == kFirstPath ? 0 : 1;
    ++m_nRequests[nService];
    HttpAnswer answer;
    answer.m_headers.push_back({"Content-Type", "application/json; charset=utf-8"});
    if (m_faults[nService] == Fault::kNotFound) {
        answer.m_nStatus = 404;
        return answer;
    }
    if (m_faults[nService] == Fault::kNoJson) {
        answer.m_strBody = "<html>busy</html>";
        return answer;
    }
    const IpLocation& l = m_location;
    if (nService == 0) {
        answer.m_strBody =
            "{\"code\":0,\"data\":{\"ip\":\"127.0.0.1\",\"country\":\"中国\",\"country_id\":" + Quoted(l.m_strCountry) +
            ",\"region\":" + Quoted(l.m_strProvince) + ",\"city\":" + Quoted(l.m_strCity) +
            ",\"isp\":" + Quoted(l.m_strIsp) + "}}";
    } else if (request.Param("ak") != m_strKey) {
        answer.m_strBody = "{\"status\":2,\"message\":\"APP不存在，AK有误请检查再重试\"}";
    } else {
        answer.m_strBody = "{\"status\":0,\"address\":" +
                           Quoted(l.m_strCountry + "|" + l.m_strProvince + "|" + l.m_strCity + "|None|None|0|0") +
                           ",\"content\":{\"address_detail\":{\"province\":" + Quoted(l.m_strProvince + "省") +
                           ",\"city\":" + Quoted(l.m_strCity + "市") + "}}}";
    }
    return answer;
}

void CLocationDesk::SetLocation(const IpLocation& location) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_location = location;
}

void CLocationDesk::SetFault(int nService, Fault fault) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (nService == 1 || nService == 2) m_faults[nService - 1] = fault;
}

int CLocationDesk::Requests(int nService) const {
    std::lock_guard<std::mutex> lock(m_lock);
    return nService == 1 || nService == 2 ? m_nRequests[nService - 1] : 0;
}

}  // namespace market
