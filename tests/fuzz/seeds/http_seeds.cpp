// Seeds of the HTTP answer readers: what the local market's web server on
// 127.0.0.1 sends for a request, head and body, up to its close: the
// IP-location answers, a refused request, a missing page and a body shorter
// than its stated length.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "market/HttpServer.h"
#include "market/LocationDesk.h"
#include "seeds/seed_writer.h"

namespace fuzzseeds {
namespace {

constexpr char kLocationKey[] = "seed-key";

// The bytes the server sends for the request until it closes.
Bytes Fetch(std::uint16_t port, const std::string& request) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0) std::abort();
    if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) std::abort();
    Bytes answer;
    std::uint8_t buffer[4096];
    for (ssize_t got; (got = recv(fd, buffer, sizeof(buffer), 0)) > 0;)
        answer.insert(answer.end(), buffer, buffer + got);
    close(fd);
    if (answer.empty()) std::abort();
    return answer;
}

std::string Get(const std::string& target) {
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
}

std::vector<Seed> MarketAnswers() {
    market::CLocationDesk locations(kLocationKey);
    market::CHttpServer server([&](const market::HttpRequest& request) {
        if (market::CLocationDesk::Serves(request.m_strPath)) return locations.Answer(request);
        market::HttpAnswer answer;
        if (request.m_strPath == "/package.zip") {
            answer.m_headers.push_back({"Content-Type", "application/zip"});
            answer.m_headers.push_back({"Set-Cookie", "session=1a2b; Path=/"});
            answer.m_strBody = "first bytes of a package";
            answer.m_nDeclaredLength = 4096;
        } else {
            answer.m_nStatus = 404;
        }
        return answer;
    });
    if (!server.Start(0)) std::abort();
    std::vector<Seed> seeds = {
        {"market-location-first-service", Fetch(server.Port(), Get("/service/getIpInfo.php?ip=1.2.3.4"))},
        {"market-location-second-service",
         Fetch(server.Port(), Get(std::string("/location/ip?ak=") + kLocationKey + "&ip=1.2.3.4"))},
        {"market-location-wrong-key", Fetch(server.Port(), Get("/location/ip?ak=other&ip=1.2.3.4"))},
        {"market-body-shorter-than-stated", Fetch(server.Port(), Get("/package.zip"))},
        {"market-not-found", Fetch(server.Port(), Get("/missing"))},
        {"market-refused-request", Fetch(server.Port(), "POST /x HTTP/1.1\r\nContent-Length: 2\r\n\r\nab")},
    };
    server.Stop();
    return seeds;
}

}  // namespace

std::vector<TargetSeeds> HttpSeeds() {
    return {{"plexsock", "http_answer_fuzz", &MarketAnswers}, {"clibmiscadv", "http_headers_fuzz", &MarketAnswers}};
}

}  // namespace fuzzseeds
