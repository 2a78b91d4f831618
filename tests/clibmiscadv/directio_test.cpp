// Connections opened directly and through in-test proxies (SOCKS4, SOCKS5
// and HTTP CONNECT, with and without credentials). The proxies check the
// bytes of the handshake as RFC 1928, RFC 1929 and RFC 7231 with basic
// authentication (RFC 7617) write them, then echo the tunnelled stream.
#include "clibmiscadv/directio.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

#include "clibmiscadv/sockerr.h"
#include "support/loopback_server.h"
#include "support/proxy_servers.h"
#include "support/temp_dir.h"
#include "vezeveza/check.h"

namespace {

using kivtest::HttpConnectProxy;
using kivtest::ProxyScript;
using kivtest::ReadExact;
using kivtest::Socks4Proxy;
using kivtest::Socks5Proxy;
using kivtest::WriteAll;

// One proxy kind with one set of credentials, and the result that OpenConnection must give.
struct Row {
    // Also the suffix of the test's name, so gtest needs it unique and free of spaces and
    // punctuation.
    const char* name;
    int kind;
    // Decides whether the proxy is given credentials to insist on; user and password below are
    // what the client offers.
    bool proxyWantsAuth;
    const char* user;
    const char* password;
    int expectedError;  // 0: the tunnel stands and echoes
};

class ProxyTunnels : public ::testing::TestWithParam<Row> {};

// Port 7709 is only a target named in the handshake. The in-test proxy records it and echoes the
// stream itself, so no server has to listen there.
TEST_P(ProxyTunnels, OpenConnectionThroughTheProxy) {
    const Row& row = GetParam();
    // Declared before the server whose handler refers to it, so it is destroyed after the server.
    ProxyScript script;
    if (row.proxyWantsAuth) {
        script.user = "alice";
        script.password = "s3cret";
    }
    kivtest::LoopbackServer proxy([&](int fd) {
        if (row.kind == PROXY_SOCKS5) Socks5Proxy(fd, &script);
        if (row.kind == PROXY_HTTP) HttpConnectProxy(fd, &script);
        if (row.kind == PROXY_SOCKS4) Socks4Proxy(fd, &script);
    });
    CConnectParams params;
    // Bounds the connect, so a handshake that stalls fails the test and does not hang it.
    params.m_nConnectTimeoutMs = 2000;
    clibProxySet(&params.m_proxy, row.kind, "127.0.0.1", proxy.Port(), row.user, row.password);
    CDirectIo io;
    io.SetConnectParams(params);
    int error = 0;
    SOCKET sock = io.OpenConnection("127.0.0.1", 7709, &error);
    // A refused row must give no socket at all, together with the code that names the cause. There
    // is nothing to close, so the test ends here.
    if (row.expectedError != 0) {
        EXPECT_EQ(sock, INVALID_SOCKET);
        EXPECT_EQ(error, row.expectedError) << clibSockErrorText(error);
        return;
    }
    ASSERT_NE(sock, INVALID_SOCKET) << clibSockErrorText(error);
    {
        // The proxy fills the script on its own thread. The lock covers just this check and is
        // released before the echo starts.
        std::lock_guard<std::mutex> guard(script.lock);
        EXPECT_EQ(script.target, "127.0.0.1:7709");
    }
    EXPECT_EQ(io.SendData(sock, "through the tunnel", 18, &error), 18);
    // Zero-filled, so the 18 bytes received are followed by a terminator for the string
    // comparison.
    char buffer[64] = {};
    EXPECT_EQ(io.RecvData(sock, buffer, sizeof(buffer), 0, 18, 2000, &error), 18);
    EXPECT_STREQ(buffer, "through the tunnel");
    clibSockClose(sock);
}

// The SOCKS4 rows leave the password empty, since that protocol carries only a user id. An open
// proxy accepts bob, while the one that expects alice turns mallory away. Offering no credentials
// to a SOCKS5 proxy that wants them gives the same code as a wrong password.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ProxyTunnels,
    ::testing::Values(
        Row{"Socks5Open", PROXY_SOCKS5, false, "", "", 0},
        Row{"Socks5WithCredentials", PROXY_SOCKS5, true, "alice", "s3cret", 0},
        Row{"Socks5WrongPassword", PROXY_SOCKS5, true, "alice", "wrong", SOCKERR_PROXY_AUTH},
        Row{"Socks5NoCredentialsGiven", PROXY_SOCKS5, true, "", "", SOCKERR_PROXY_AUTH},
        Row{"HttpOpen", PROXY_HTTP, false, "", "", 0},
        Row{"HttpWithCredentials", PROXY_HTTP, true, "alice", "s3cret", 0},
        Row{"HttpWrongPassword", PROXY_HTTP, true, "alice", "wrong", SOCKERR_PROXY_AUTH},
        Row{"Socks4", PROXY_SOCKS4, false, "bob", "", 0},
        Row{"Socks4UserRefused", PROXY_SOCKS4, true, "mallory", "", SOCKERR_PROXY_AUTH}),
    [](const ::testing::TestParamInfo<Row>& info) { return info.param.name; });

// Looks at what arrived at the proxy, where the tunnel tests above look only at whether it was
// accepted.
TEST(ProxyTunnel, CredentialsTravelAsTheStandardsWriteThem) {
    for (int kind : {PROXY_SOCKS5, PROXY_HTTP}) {
        SCOPED_TRACE(kind);
        ProxyScript script;
        script.user = "alice";
        script.password = "s3cret";
        kivtest::LoopbackServer proxy([&](int fd) {
            if (kind == PROXY_SOCKS5) Socks5Proxy(fd, &script);
            if (kind == PROXY_HTTP) HttpConnectProxy(fd, &script);
        });
        CConnectParams params;
        clibProxySet(&params.m_proxy, kind, "127.0.0.1", proxy.Port(), "alice", "s3cret");
        CDirectIo io;
        io.SetConnectParams(params);
        int error = 0;
        SOCKET sock = io.OpenConnection("127.0.0.1", 80, &error);
        ASSERT_NE(sock, INVALID_SOCKET);
        clibSockClose(sock);
        std::lock_guard<std::mutex> guard(script.lock);
        // For HTTP the comparison is with the encoded token as Basic authentication carries it;
        // for SOCKS5 it is with the plain user and password joined by a colon.
        EXPECT_EQ(script.authSeen, kind == PROXY_SOCKS5 ? "alice:s3cret" : "YWxpY2U6czNjcmV0");
    }
}

// The top-level name "example" is reserved and does not resolve, so the connection can stand only
// if the name is passed to the proxy unresolved. The null user and password stand for a proxy
// without credentials.
TEST(ProxyTunnel, SocksFiveCarriesAHostNameAsADomain) {
    ProxyScript script;
    kivtest::LoopbackServer proxy([&](int fd) { Socks5Proxy(fd, &script); });
    CConnectParams params;
    clibProxySet(&params.m_proxy, PROXY_SOCKS5, "127.0.0.1", proxy.Port(), nullptr, nullptr);
    CDirectIo io;
    io.SetConnectParams(params);
    int error = 0;
    SOCKET sock = io.OpenConnection("quotes.example", 7709, &error);
    ASSERT_NE(sock, INVALID_SOCKET);
    clibSockClose(sock);
    std::lock_guard<std::mutex> guard(script.lock);
    EXPECT_EQ(script.target, "quotes.example:7709");
}

// The user name is right and only the password is wrong, so the log line about the refusal has a
// name to show and a password to leave out.
TEST(ProxyTunnel, RefusedCredentialIsLoggedWithoutThePassword) {
    kivtest::TempDir dir;
    std::string log = dir.file("runtime.log");
    // Both proxy kinds log into this one file, so the checks after the loop cover the two refusals
    // together.
    clibLog(("open:" + log).c_str());
    for (int kind : {PROXY_SOCKS5, PROXY_HTTP}) {
        ProxyScript script;
        script.user = "alice";
        script.password = "s3cret";
        kivtest::LoopbackServer proxy([&](int fd) {
            if (kind == PROXY_SOCKS5) Socks5Proxy(fd, &script);
            if (kind == PROXY_HTTP) HttpConnectProxy(fd, &script);
        });
        CConnectParams params;
        clibProxySet(&params.m_proxy, kind, "127.0.0.1", proxy.Port(), "alice", "hunter2pw");
        CDirectIo io;
        io.SetConnectParams(params);
        int error = 0;
        EXPECT_EQ(io.OpenConnection("127.0.0.1", 80, &error), INVALID_SOCKET);
        EXPECT_EQ(error, SOCKERR_PROXY_AUTH);
    }
    clibLog("open:");
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    // This must hold for the next two checks to mean something: an empty log would also contain no
    // password.
    EXPECT_NE(text.str().find("alice"), std::string::npos) << "the refusal is logged";
    // Searches for the password the client offered, which is the one at hand when the refusal is
    // logged.
    EXPECT_EQ(text.str().find("hunter2pw"), std::string::npos);
    // "alice:hunter2pw" in Base64.
    EXPECT_EQ(text.str().find("YWxpY2U6aHVudGVyMnB3"), std::string::npos);
}

// Takes one socket through a full receive, a wait that runs out and an offset without room behind
// it. A negative result comes with the reason in error.
TEST(DirectIo, DirectConnectionSendsAndReceivesWithinTheDeadline) {
    kivtest::LoopbackServer server([](int fd) {
        std::string request;
        if (!ReadExact(fd, request, 4)) return;
        // The answer comes a little late, so RecvData has to wait for it.
        kivtest::SleepMs(10);
        WriteAll(fd, "pong!");
        // Keeps the connection open after the answer. If the server closed here, the later wait
        // would end with the peer's close and not with the deadline.
        kivtest::DrainUntilClosed(fd);
    });
    CDirectIo io;
    int error = 0;
    SOCKET sock = io.OpenConnection("127.0.0.1", server.Port(), &error);
    ASSERT_NE(sock, INVALID_SOCKET);
    EXPECT_EQ(io.SendData(sock, "ping", 4, &error), 4);
    // The two dashes fill the bytes before the offset. They must survive the receive, which gives
    // "--pong!", seven bytes in all.
    char buffer[16] = {'-', '-'};
    // Received behind an offset of 2.
    EXPECT_EQ(io.RecvData(sock, buffer, sizeof(buffer), 2, 5, 1000, &error), 5);
    EXPECT_EQ(std::string(buffer, 7), "--pong!");
    // Nothing more comes: the deadline ends the wait.
    EXPECT_EQ(io.RecvData(sock, buffer, sizeof(buffer), 0, 1, 50, &error), -1);
    EXPECT_EQ(error, SOCKERR_WAIT_TIMEOUT);
    // Offset 16 equals the size of the buffer, so not even one byte fits, and the call is refused
    // as a bad argument.
    EXPECT_EQ(io.RecvData(sock, buffer, sizeof(buffer), 16, 1, 50, &error), -1);
    EXPECT_EQ(error, SOCKERR_BAD_ARG);
    clibSockClose(sock);
}

TEST(DirectIo, RefusedConnectionGivesItsCode) {
    CDirectIo io;
    int error = 0;
    EXPECT_EQ(io.OpenConnection("127.0.0.1", kivtest::ClosedPort(), &error), INVALID_SOCKET);
    EXPECT_EQ(error, SOCKERR_REFUSED);
}

// Three of the ten wanted bytes arrive before the close. The result is 0 and not 3, so a caller
// cannot read a partial count from it; a timeout gives -1 instead.
TEST(DirectIo, PeerClosingBeforeTheWantedBytesGivesZero) {
    kivtest::LoopbackServer server([](int fd) { WriteAll(fd, "abc"); });
    CDirectIo io;
    int error = 0;
    SOCKET sock = io.OpenConnection("127.0.0.1", server.Port(), &error);
    ASSERT_NE(sock, INVALID_SOCKET);
    char buffer[16];
    EXPECT_EQ(io.RecvData(sock, buffer, sizeof(buffer), 0, 10, 1000, &error), 0);
    EXPECT_EQ(error, SOCKERR_PEER_CLOSED);
    clibSockClose(sock);
}

// The getters must return the values passed in, and a later call with nulls must put defaults in
// their place.
TEST(DirectIo, SiteListsAreCopiedByTheirSize) {
    CDirectIo io;
    OptBlock block;
    clibInitOptBlock(&block);
    block.m_nValue2 = 77;
    OptString text;
    clibInitOptString(&text);
    clibSetOptString(&text, "secret-of-the-channel");
    OptIntPair pair;
    clibInitOptIntPair(&pair);
    clibSetOptIntPair(&pair, 3, 4);
    EXPECT_TRUE(io.SetSiteLists(&block, &text, &pair));
    EXPECT_EQ(static_cast<int>(io.GetOptBlock().m_nValue2), 77);
    EXPECT_STREQ(io.GetOptText().m_szText, "secret-of-the-channel");
    EXPECT_EQ(static_cast<int>(io.GetOptPair().m_nSecond), 4);
    // Null does not mean "keep the last one": the text becomes empty and the first number of the
    // pair goes from 3 back to 1.
    EXPECT_TRUE(io.SetSiteLists(nullptr, nullptr, nullptr));
    EXPECT_EQ(static_cast<int>(io.GetOptBlock().m_nValue1), 102);
    EXPECT_STREQ(io.GetOptText().m_szText, "");
    EXPECT_EQ(static_cast<int>(io.GetOptPair().m_nFirst), 1);
}

}  // namespace
