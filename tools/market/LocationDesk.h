// CLocationDesk: the two public IP-location web services the client's
// location refresh asks, played on the market's HTTP port:
// - "/service/getIpInfo.php?ip=": {"code": 0, "data": {"country_id",
//   "region", "city", "isp", ...}};
// - "/location/ip?ak=<key>&ip=": {"status": 0, "address":
//   "CN|<province>|<city>|...", "content": {"address_detail": {"province",
//   "city"}}}, and {"status": 2, "message": ...} when the key is not the
//   desk's.
// Answers are UTF-8. The tests replace the location, break either service
// (404, or a text that is no JSON) and count the requests.
//
// Thread-safety: every call locks the desk.
#pragma once

#include <mutex>
#include <string>

#include "market/HttpServer.h"

namespace market {

struct IpLocation {
    std::string m_strCountry = "CN";  // UTF-8
    std::string m_strProvince = "浙江";
    std::string m_strCity = "杭州";
    std::string m_strIsp = "电信";
};

class CLocationDesk {
public:
    enum class Fault { kNone, kNotFound, kNoJson };

    explicit CLocationDesk(std::string strKey) : m_strKey(std::move(strKey)) {}

    // True for the paths of the two services.
    static bool Serves(const std::string& strPath);
    HttpAnswer Answer(const HttpRequest& request);

    void SetLocation(const IpLocation& location);
    // nService 1 or 2.
    void SetFault(int nService, Fault fault);
    int Requests(int nService) const;

private:
    mutable std::mutex m_lock;
    std::string m_strKey;
    IpLocation m_location;
    Fault m_faults[2] = {Fault::kNone, Fault::kNone};
    int m_nRequests[2] = {0, 0};
};

}  // namespace market
