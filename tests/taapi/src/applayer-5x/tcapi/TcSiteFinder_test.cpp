// The TC site finders (answers awaited, the load request, probes of TC
// loopback servers scored by load and delay), the weighing of connect
// attempts, and the server-group table with its fastest-site memory.
#include "taapi/src/applayer-5x/tcapi/TcSiteFinder.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "loopback/tcloopback.h"
#include "skepsock/sslprovider.h"
#include "support/loopback_server.h"
#include "tc_model_support.h"

namespace {

using tctest::ModelTest;

TEST(TcSiteFinder, AnswersAwaitedGrowWithTheSites) {
    const struct {
        int sites;
        int want;
    } rows[] = {{0, 0},  {1, 1},  {2, 2},  {3, 2},   {5, 3},   {7, 4},   {8, 4},
                {10, 5}, {17, 8}, {18, 6}, {30, 10}, {56, 18}, {57, 18}, {100, 18}};
    for (const auto& row : rows) EXPECT_EQ(TcWantAckNum(row.sites), row.want) << row.sites;
}

TEST(TcSiteFinder, LoadRequestByteForByte) {
    BYTE request[TC_LOAD_REQUEST_SIZE];
    TcBuildLoadRequest(request, FALSE, 77, 0x01020304);
    std::vector<BYTE> expected(60, 0);
    expected[0] = 0x0E;
    expected[6] = 48;
    expected[8] = 48;
    expected[10] = 3000 & 0xFF;
    expected[11] = 3000 >> 8;
    expected[52] = 4;
    expected[53] = 3;
    expected[54] = 2;
    expected[55] = 1;
    expected[56] = 1;
    EXPECT_EQ(std::vector<BYTE>(request, request + 60), expected);
    TcBuildLoadRequest(request, TRUE, 77, 0x01020304);
    expected[10] = 3010 & 0xFF;
    expected[11] = 3010 >> 8;
    expected[12] = 77;
    EXPECT_EQ(std::vector<BYTE>(request, request + 60), expected);
}

TEST(TcSiteFinder, SiteRowsAndHeader) {
    CSiteEntry site{"h", 1, 40u << 8, 2};
    CSiteProbe probe{};
    probe.m_bFinished = 1;
    probe.m_nDelay = 30;
    probe.m_nMetric = 95;
    probe.m_nBackDelay = 20;
    probe.m_nCurLoad = 50;
    probe.m_nMaxLoad = 100;
    std::snprintf(probe.m_szStatus, sizeof probe.m_szStatus, "%s", "处理成功!");
    char row[256];
    EXPECT_EQ(std::string(TcFormatSiteRow(site, probe, row, sizeof row)),
              "    30      40     95   Y      0      -      -       20     50    100 " +
                  std::string("处理成功!") + std::string(40 - std::strlen("处理成功!"), ' ') +
                  "\r\n");
    char header[256];
    EXPECT_EQ(std::string(TcFormatSiteHeader(header, sizeof header)),
              " ID  DELAY  IDELAY METRIC FIN  ERRNO F-EXCP B-EXCP BE-DELAY    CUR    MAX STATUS" +
                  std::string(34, ' ') + "\r\n");
}

TEST(TcWeighAttempt, LoadBandsAndTimeFactors) {
    const struct {
        DWORD cur;
        DWORD max;
        std::int64_t elapsedMs;
        DWORD backDelay;
        DWORD weights;
        DWORD weight;
    } rows[] = {
        {50, 100, 100, 0, 0, 50 + 90},     // below 81: load + 9 per 10 ms
        {85, 100, 100, 0, 0, 170 + 80},    // 81 to 90: 2 load + 8 per 10 ms
        {95, 100, 100, 0, 0, 285 + 70},    // 91 and above: 3 load + 7 per 10 ms
        {50, 100, 50, 50, 0, 50 + 90},     // the back-end delay counts as time
        {50, 100, 30, 0, 40u << 8, 50},    // an allowance above the time leaves 0
        {50, 0, 0, 0, 0, 15000},           // no maximum counts as 1
        {50, 100, 100, 0, 20, 112},        // p1 = 20: 80 % of 140
        {50, 100, 100, 0, 50u << 16, 70},  // p2 = 50: half of 140
    };
    for (const auto& row : rows) {
        TCCONNATTEMPT attempt;
        attempt.m_nStartMs = 1000;
        attempt.m_nEndMs = 1000 + row.elapsedMs;
        attempt.m_dwCurConnections = row.cur;
        attempt.m_dwMaxConnections = row.max;
        attempt.m_dwBackEndDelay = row.backDelay;
        attempt.m_dwWeights = row.weights;
        EXPECT_EQ(TcWeighAttempt(attempt), row.weight) << row.cur << "/" << row.max;
    }
}

class FinderTest : public ModelTest {
protected:
    void StartServers(const std::vector<CTcLoopbackOptions>& options) {
        ASSERT_TRUE(model->AddServerGroup(3, "g", 0));
        int site = 1;
        for (const auto& o : options) {
            servers.push_back(std::make_unique<CTcLoopbackServer>(o));
            ASSERT_TRUE(servers.back()->Start());
            ASSERT_TRUE(
                model->AddGroupSite(3, site, "s", "127.0.0.1", servers.back()->GetPort(), 0, 0, 0));
            ++site;
        }
        client = model->CreateClient(0);
        client->SetServerGroup(3);
    }
    void TearDown() override {
        if (client) model->DestroyClient(client);
        servers.clear();
        ModelTest::TearDown();
    }
    std::vector<std::unique_ptr<CTcLoopbackServer>> servers;
    CTcClient* client = nullptr;
};

TEST_F(FinderTest, TheLeastLoadedSiteIsFound) {
    std::vector<CTcLoopbackOptions> options(3);
    options[0].m_dwCurLoad = 95;
    options[1].m_dwCurLoad = 1;
    options[2].m_dwCurLoad = 90;
    StartServers(options);
    CTcSiteFinder finder;
    ASSERT_TRUE(finder.Init(model.get(), client));
    ASSERT_EQ(finder.GetSiteCount(), 3);
    EXPECT_EQ(finder.FindNearSite(nullptr), 1);
    char row[256];
    EXPECT_NE(std::string(finder.FormatSiteRow(1, row, sizeof row)).find("处理成功!"),
              std::string::npos);
    finder.SafeClose();
    for (const auto& server : servers) EXPECT_EQ(server->GetRequestCount(3000), 1);
    const std::vector<BYTE> probe = servers[0]->GetLastRequest(3000);
    ASSERT_EQ(probe.size(), 60u);
    EXPECT_EQ(TcGetDword(&probe[52]), 2u) << "no site number anywhere: 2";
}

TEST_F(FinderTest, ABranchProbeOfAllOnesMarksTheSiteFailed) {
    std::vector<CTcLoopbackOptions> options(2);
    options[0].m_dwBackEndDelay = 0xFFFFFFFF;
    options[1].m_dwCurLoad = 90;
    StartServers(options);
    model->m_bBranchLoad = 1;
    CTcSiteFinder finder;
    ASSERT_TRUE(finder.Init(model.get(), client));
    EXPECT_EQ(finder.FindNearSite(nullptr), 1);
    const CSiteProbe failed = finder.GetProbe(0);
    EXPECT_EQ(failed.m_bFrontExcp, 1);
    EXPECT_EQ(failed.m_nBackDelay, -1);
    finder.SafeClose();
    EXPECT_EQ(servers[0]->GetRequestCount(3010), 1);
}

TEST_F(FinderTest, AFinderWithoutGroupFindsNothing) {
    client = model->CreateClient(0);
    client->SetServerGroup(42);
    CTcSiteFinder finder;
    EXPECT_FALSE(finder.Init(model.get(), client));
    EXPECT_STREQ(finder.GetErrorText(), "InitializeFinder Error");
    EXPECT_EQ(finder.FindNearSite(nullptr), -1);
    CTWebSiteAccess access;
    EXPECT_FALSE(access.Init(model.get(), "h", 1, 0, "/", "GET", nullptr, 42, client));
    EXPECT_STREQ(access.GetInitError(), "InitializeAccess Error");
}

// ---- Server groups ---------------------------------------------------------------------------

TEST_F(ModelTest, ServerGroupTable) {
    EXPECT_TRUE(model->AddServerGroup(1, "一", 5));
    EXPECT_FALSE(model->AddServerGroup(1, "again", 5));
    EXPECT_EQ(model->GetGroupValue(1), -1);
    EXPECT_EQ(model->GetGroupValue(2), 0);
    EXPECT_TRUE(model->AddGroupSite(1, 10, "a", "10.0.0.1", 7708, 0, 0, 0));
    EXPECT_FALSE(model->AddGroupSite(1, 10, "dup", "10.0.0.2", 7708, 0, 0, 0)) << "same site id";
    EXPECT_FALSE(model->AddGroupSite(2, 11, "b", "10.0.0.2", 7708, 0, 0, 0)) << "no such group";
    EXPECT_EQ(model->GetGroupSiteCount(1), 1);
    char host[64];
    WORD port = 0;
    EXPECT_TRUE(model->GetGroupSite(1, 0, host, sizeof host, &port));
    EXPECT_STREQ(host, "10.0.0.1");
    EXPECT_EQ(port, 7708);
    EXPECT_FALSE(model->GetGroupSite(1, -1, host, sizeof host, &port));
    EXPECT_FALSE(model->GetGroupSite(1, 1, host, sizeof host, &port));
    EXPECT_TRUE(model->RemoveGroupSite(1, 10));
    EXPECT_FALSE(model->RemoveGroupSite(1, 10));
    EXPECT_TRUE(model->RemoveServerGroup(1));
    EXPECT_FALSE(model->RemoveServerGroup(1));
}

class FastestTest : public ModelTest {
protected:
    static void OnLog(CTcCliModel*, int, void*, std::uintptr_t user, const char* text) {
        reinterpret_cast<std::vector<std::string>*>(user)->push_back(text);
    }
    void SetUp() override {
        ModelTest::SetUp();
        model->SetLogCallback(&OnLog, reinterpret_cast<std::uintptr_t>(&logs));
        ASSERT_TRUE(model->AddServerGroup(4, "g", 0));
        // Nothing listens at port 1: a search reaches no site.
        ASSERT_TRUE(model->AddGroupSite(4, 21, "a", "127.0.0.1", 1, 0, 0, 0));
        ASSERT_TRUE(model->AddGroupSite(4, 22, "b", "127.0.0.1", 1, 0, 0, 0));
        clibInitOptString(&text);
        clibInitOptIntPair(&flags);
    }
    std::vector<std::string> logs;
    OptString text;
    OptIntPair flags;
};

TEST_F(FastestTest, AFastestSiteIsKeptFor600Seconds) {
    ASSERT_TRUE(model->SetGroupFastest(4, 22));
    ASSERT_TRUE(model->SetGroupSearchTime(4, time(nullptr) - 599));
    TCGROUPSITE site;
    char error[128] = {};
    ASSERT_TRUE(model->FindFastestSite(4, &text, &flags, &site, error, sizeof error));
    EXPECT_EQ(site.m_nSiteID, 22);
    EXPECT_TRUE(logs.empty()) << "no search within 600 seconds";
    ASSERT_TRUE(model->SetGroupSearchTime(4, time(nullptr) - 601));
    ASSERT_TRUE(model->FindFastestSite(4, &text, &flags, &site, error, sizeof error));
    ASSERT_EQ(logs.size(), 1u) << "searched again";
    EXPECT_EQ(logs[0].rfind("最快主站查找完成,站点序号为(-1)...\r\n", 0), 0u);
    EXPECT_EQ(site.m_nSiteID, 22) << "a search that reaches nothing keeps the older site";
    EXPECT_EQ(site.m_nSecurityKind, 1) << "the group's default kind";
}

TEST_F(FastestTest, AVanishedFastestSiteGivesTheFirst) {
    ASSERT_TRUE(model->SetGroupFastest(4, 99));
    TCGROUPSITE site;
    char error[128] = {};
    ASSERT_TRUE(model->FindFastestSite(4, &text, &flags, &site, error, sizeof error));
    EXPECT_EQ(site.m_nSiteID, 21);
}

TEST_F(FastestTest, NothingReachableAndNoMemoryFails) {
    TCGROUPSITE site;
    char error[128] = {};
    EXPECT_FALSE(model->FindFastestSite(4, &text, &flags, &site, error, sizeof error));
    EXPECT_STREQ(error, "连接失败!\r\n错误原因:通讯故障或服务已关闭。");
    EXPECT_FALSE(model->FindFastestSite(5, &text, &flags, &site, error, sizeof error));
    // SSLRequest without any connect object reports it; with the default one
    // the search fails the same way.
    char reason[64] = {};
    EXPECT_FALSE(model->SSLRequest(nullptr, nullptr, nullptr, reason, sizeof reason));
    EXPECT_STREQ(reason, "连接失败!\r\n错误原因:通讯故障或服务已关闭。");
}

TEST_F(FastestTest, SecurityKindsResolveToTwoWhenNoneIsGiven) {
    ASSERT_TRUE(model->SetGroupOptions(4, 0, nullptr));
    ASSERT_TRUE(model->SetGroupFastest(4, 21));
    TCGROUPSITE site;
    char error[128] = {};
    ASSERT_TRUE(model->FindFastestSite(4, &text, &flags, &site, error, sizeof error));
    EXPECT_EQ(site.m_nSecurityKind, 2);
}

}  // namespace

namespace {

// An HTTP site: every request is answered "pong"; the request lines are kept.
class HttpSite {
public:
    HttpSite() : server_([this](int fd) { Serve(fd); }) {}
    WORD Port() const { return server_.Port(); }
    std::vector<std::string> Requests() {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

private:
    void Serve(int fd) {
        std::string head;
        char c;
        while (head.find("\r\n\r\n") == std::string::npos && recv(fd, &c, 1, 0) == 1) head += c;
        std::size_t length = 0;
        const std::size_t at = head.find("Content-Length: ");
        if (at != std::string::npos) length = std::stoul(head.substr(at + 16));
        std::string body(length, '\0');
        std::size_t got = 0;
        while (got < length) {
            const ssize_t n = recv(fd, &body[got], length - got, 0);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(head.substr(0, head.find("\r\n")) + "|" + body);
        }
        const std::string answer =
            "HTTP/1.1 200 OK\r\nContent-Length: 4\r\nConnection: close\r\n\r\npong";
        send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
    }

    std::mutex mutex_;
    std::vector<std::string> requests_;
    kivtest::LoopbackServer server_;
};

TEST_F(ModelTest, OneRequestToTheFastestSiteOfAGroup) {
    HttpSite site;
    ASSERT_TRUE(model->AddServerGroup(6, "web", 0));
    ASSERT_TRUE(model->AddGroupSite(6, 1, "w", "127.0.0.1", site.Port(), 0, 0, 0));
    HSSLCONNECT connect = model->CreateSSLConnect();
    ASSERT_TRUE(model->SetSSLConnectGroup(connect, 6, nullptr, nullptr, 0));
    char body[64] = {};
    CSSLRequestRecord request{0, "POST", "/api", nullptr, "hello"};
    CSSLAnswerRecord answer{};
    answer.m_pBody = body;
    answer.m_dwCapacity = sizeof body;
    char error[128] = {};
    ASSERT_TRUE(model->SSLRequest(connect, &request, &answer, error, sizeof error)) << error;
    EXPECT_EQ(answer.m_nStatus, 200);
    EXPECT_STREQ(answer.m_szStatusText, "OK");
    EXPECT_EQ(std::string(body, answer.m_dwBodyLength), "pong");
    const std::vector<std::string> seen = site.Requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "GET /siteinfo HTTP/1.1|") << "the fastest-site search";
    EXPECT_EQ(seen[1], "POST /api HTTP/1.1|hello");

    // A body as long as the buffer does not fit it with its end.
    answer.m_dwCapacity = 4;
    EXPECT_FALSE(model->SSLRequest(connect, &request, &answer, error, sizeof error));
    EXPECT_STREQ(error, "Bad response pointer or size");
    model->DestroySSLConnect(connect);
}

}  // namespace
