// The market's upgrade desk and HTTP port: the folder's package list, the
// query's rows against the installed digests, pieces and their bounds, HTTP
// ranges, signatures, and the location services.
#include "market/UpgradeDesk.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "feature/ixcommon.h"
#include "market/HttpServer.h"
#include "market/LocationDesk.h"
#include "market/Universe.h"
#include "security/md5.h"
#include "security/pkiblob.h"
#include "security/rsasign.h"
#include "support/files.h"
#include "support/loopback_server.h"
#include "support/temp_dir.h"

namespace {

using market::CUpgradeDesk;
using market::UpgradePackage;

std::string UpgradeDeskRequest(const std::string& file, std::uint32_t offset) {
    std::string r(74, '\0');
    r.replace(0, 6, "Update");
    r.replace(16, file.size(), file);
    for (int i = 0; i < 4; ++i) r[48 + i] = static_cast<char>(offset >> (8 * i));
    r[52] = 0x00;
    r[53] = static_cast<char>(0xF0);
    return r;
}

std::string Body(const CTALoopbackReply& reply) { return std::string(reply.m_body.begin(), reply.m_body.end()); }

// The rows' PKGName of a query answer.
std::vector<std::string> RowNames(const std::string& answer) {
    std::vector<char> text(answer.begin(), answer.end());
    text.push_back('\0');
    CIXCommon ds(nullptr, nullptr);
    std::vector<std::string> names;
    if (!ds.CreateStructToNodeRead("VersionAdm2:QueryUpgradeInfo", text.data(), static_cast<DWORD>(answer.size())))
        return names;
    for (DWORD i = 1; i <= ds.GetLineCount() && ds.MoveToLine(i); ++i) {
        char szName[64] = {};
        ds.GetItemValueFromKey("PKGName", szName, sizeof szName);
        names.push_back(szName);
    }
    return names;
}

std::string QueryWith(const std::string& modules) {
    char buffer[1024] = {};
    CIXCommon ds(nullptr, nullptr);
    ds.CreateStructToNodeWrite("VersionAdm2:QueryUpgradeInfo", buffer, sizeof buffer);
    ds.ModifyPkgOpt(512, 0);
    ds.InitBuffer();
    ds.SetItemValue("DeviceName", "KIVM");
    ds.SetItemValue("ModuleInfo", modules.c_str());
    ds.AddEOL();
    ds.SetEOR();
    return std::string(ds.GetBuffer(), ds.GetBufferUsedSize());
}

TEST(MarketUpgrades, TheFolderListAndTheQueryRows) {
    kivtest::TempDir dir;
    kivtest::writeFile(dir.file("a.zip"), "aaaa");
    kivtest::writeFile(dir.file("b.bin"), "bbbb");
    kivtest::writeFile(dir.file("packages.ini"), "[a.zip]\nUnZipPath=web\n[b.bin]\nName=bee\nURLType=2\nUNZip=0\n");
    CUpgradeDesk desk(dir.path(), {});
    std::string error;
    ASSERT_TRUE(desk.Load(&error)) << error;
    desk.SetHttpBase("http://127.0.0.1:9");
    EXPECT_EQ(RowNames(desk.QueryAnswer(QueryWith(""))), (std::vector<std::string>{"a.zip", "bee"}));
    const std::string current = "a.zip," + desk.DigestOf("a.zip") + ";bee,\"" + desk.DigestOf("b.bin") + "\";";
    EXPECT_TRUE(RowNames(desk.QueryAnswer(QueryWith(current))).empty()) << "everything installed";
    EXPECT_EQ(RowNames(desk.QueryAnswer(QueryWith("a.zip,00;"))), (std::vector<std::string>{"a.zip", "bee"}));

    kivtest::writeFile(dir.file("packages.ini"), "[missing.zip]\n");
    EXPECT_FALSE(desk.Load(&error));
    EXPECT_NE(error.find("missing.zip"), std::string::npos);
}

TEST(MarketUpgrades, PiecesStayInsideTheFileAndSignaturesVerify) {
    kivtest::TempDir dir;
    std::vector<unsigned char> publicKey(300), privateKey(1200);
    ASSERT_EQ(PkiRsa2GenerateKeyPair(1024, publicKey.data(), privateKey.data()), 0);
    CUpgradeDesk desk(dir.path(), privateKey);
    UpgradePackage p;
    p.m_strFile = "pkg.bin";
    const std::string bytes(100000, 'p');
    desk.Offer(p, bytes);

    const std::string first = Body(desk.ChunkAnswer(UpgradeDeskRequest("pkg.bin", 0)));
    ASSERT_EQ(first.size(), 22u + 61440u);
    EXPECT_EQ(static_cast<unsigned char>(first[0]) | (static_cast<unsigned char>(first[1]) << 8) |
                  (static_cast<unsigned char>(first[2]) << 16),
              100000);
    const std::string last = Body(desk.ChunkAnswer(UpgradeDeskRequest("pkg.bin", 61440)));
    EXPECT_EQ(last.size(), 22u + 38560u);
    EXPECT_EQ(Body(desk.ChunkAnswer(UpgradeDeskRequest("pkg.bin", 200000))).size(), 22u)
        << "past the end: an empty piece";
    EXPECT_EQ(desk.ChunkAnswer(UpgradeDeskRequest("other.bin", 0)).m_kind, CTALoopbackReply::kError);
    EXPECT_EQ(desk.ChunkAnswer(UpgradeDeskRequest("../pkg.bin", 0)).m_kind, CTALoopbackReply::kError);
    EXPECT_EQ(desk.ChunkAnswer("short").m_kind, CTALoopbackReply::kError);

    const std::string sig = Body(desk.ChunkAnswer(UpgradeDeskRequest("pkg.bin.sig", 0))).substr(22);
    ASSERT_EQ(sig.size(), 128u);
    std::uint8_t digest[RSA_SHA256_DIGEST_SIZE];
    Sha256OfBuffer(bytes.data(), bytes.size(), digest);
    EXPECT_TRUE(PkiRsa2VerifySha256(publicKey.data(), publicKey.size(), digest,
                                    reinterpret_cast<const unsigned char*>(sig.data()), sig.size()));
    EXPECT_EQ(desk.Requests().size(), 6u);
}

TEST(MarketUpgrades, PiecesHoldTheBytesOfTheFileOfferedLast) {
    kivtest::TempDir dir;
    CUpgradeDesk desk(dir.path(), {});
    UpgradePackage p;
    p.m_strFile = "pkg.bin";
    std::string bytes(100000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    std::string other = bytes.substr(0, 70000);
    for (char& c : other) c = static_cast<char>(c ^ 0x5A);
    for (const std::string& offered : {bytes, other}) {
        desk.Offer(p, offered);
        std::uint8_t md5[16];
        MD5OfBuffer(offered.data(), static_cast<std::uint32_t>(offered.size()), md5);
        for (std::uint32_t offset : {0u, 61440u}) {
            const std::string answer = Body(desk.ChunkAnswer(UpgradeDeskRequest("pkg.bin", offset)));
            ASSERT_GE(answer.size(), 22u);
            const std::size_t n = std::min<std::size_t>(61440, offered.size() - offset);
            EXPECT_EQ(answer.substr(4, 16), std::string(reinterpret_cast<char*>(md5), 16)) << offset;
            const std::size_t nAnnounced = static_cast<unsigned char>(answer[20]) |
                                           (static_cast<std::size_t>(static_cast<unsigned char>(answer[21])) << 8);
            EXPECT_EQ(nAnnounced, n) << offset;
            EXPECT_EQ(answer.substr(22), offered.substr(offset, n)) << offset;
        }
        market::HttpRequest request;
        request.m_strPath = "/pkg.bin";
        request.m_headers["range"] = "bytes=61440-122879";
        const market::HttpAnswer range = desk.HttpFile(request);
        EXPECT_EQ(range.m_nStatus, 206);
        EXPECT_EQ(range.m_strBody, offered.substr(61440));
    }
}

// One HTTP exchange on a new connection -> the whole answer as received.
std::string Exchange(std::uint16_t port, const std::string& request) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return {};
    }
    kivtest::WriteAll(fd, request);
    std::string answer;
    char buffer[4096];
    for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    return answer;
}

TEST(MarketUpgrades, HttpRangesAndTheLocationServices) {
    kivtest::TempDir dir;
    CUpgradeDesk desk(dir.path(), {});
    UpgradePackage p;
    p.m_strFile = "pkg.bin";
    desk.Offer(p, "0123456789");
    market::CLocationDesk locations("ak1");
    market::CHttpServer http([&](const market::HttpRequest& r) {
        return market::CLocationDesk::Serves(r.m_strPath) ? locations.Answer(r) : desk.HttpFile(r);
    });
    ASSERT_TRUE(http.Start(0));
    const auto get = [&](const std::string& target, const std::string& extra = "") {
        return Exchange(http.Port(),
                        "GET " + target + " HTTP/1.1\r\nHost: x\r\n" + extra + "Connection: close\r\n\r\n");
    };
    std::string answer = get("/pkg.bin", "Range: bytes=2-5\r\n");
    EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 206");
    EXPECT_NE(answer.find("Content-Range: bytes 2-5/10\r\n"), std::string::npos);
    EXPECT_NE(answer.find("ETag: \"" + desk.DigestOf("pkg.bin") + "\"\r\n"), std::string::npos);
    EXPECT_EQ(answer.substr(answer.size() - 4), "2345");
    const std::string tail = get("/pkg.bin", "Range: bytes=8-100\r\n");
    EXPECT_NE(tail.find("Content-Range: bytes 8-9/10\r\n"), std::string::npos);
    EXPECT_EQ(tail.substr(tail.size() - 2), "89");
    EXPECT_EQ(get("/pkg.bin").substr(0, 12), "HTTP/1.1 200");
    EXPECT_EQ(get("/pkg.bin", "Range: bytes=10-20\r\n").substr(0, 12), "HTTP/1.1 416");
    EXPECT_EQ(get("/other.bin").substr(0, 12), "HTTP/1.1 404");
    EXPECT_EQ(get("/../pkg.bin").substr(0, 12), "HTTP/1.1 404");
    EXPECT_EQ(Exchange(http.Port(), "POST /pkg.bin HTTP/1.1\r\nContent-Length: 1\r\n\r\nx").substr(0, 12),
              "HTTP/1.1 400");

    EXPECT_NE(get("/service/getIpInfo.php?ip=").find("\"country_id\":\"CN\""), std::string::npos);
    EXPECT_NE(get("/location/ip?ak=ak1&ip=").find("\"status\":0"), std::string::npos);
    EXPECT_NE(get("/location/ip?ak=bad&ip=").find("\"status\":2"), std::string::npos);
    EXPECT_EQ(locations.Requests(2), 2);

    // Keep-alive: two requests on one connection.
    const std::string two = Exchange(http.Port(),
                                     "GET /pkg.bin HTTP/1.1\r\nRange: bytes=0-0\r\n\r\n"
                                     "GET /pkg.bin HTTP/1.1\r\nRange: bytes=9-9\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(two.substr(two.size() - 1), "9");
    EXPECT_NE(two.find("Connection: keep-alive"), std::string::npos);
    http.Stop();
}

}  // namespace
