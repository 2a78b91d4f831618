// The internet-address query against the loopback server: by address and
// by a name of connect.cfg, and answers that are refused.
#include <gtest/gtest.h>

#include <fstream>

#include "taapi/src/applayer-5x/ta5x_support.h"
#include "taapi/src/applayer-5x/ta5xinetaddr.h"
#include "taapi/src/applayer-5x/tcapi/TcCliModel.h"
#include "taapi/src/applayer-5x/tcapi/TcClient.h"

namespace {

// Each test asks a loopback server which address it sees the caller at, using a TC client made
// from a temporary model. Rig starts the server and sets it to echo addresses; a test may then
// install its own handler to get a bad answer instead. The client must go back to the model that
// made it, which works here because the base struct holding the model is destroyed after the body
// of ~Rig has run.
struct Rig : tatest::TcModelHome {
    Rig() {
        client = model->CreateClient(0);
        started = server.Start();
        server.SetAddressEcho(TA5X_FUNC_INET_ADDRESS);
    }
    ~Rig() { model->DestroyClient(client); }
    CTcClient* client = nullptr;
    CTALoopbackServer server;
    bool started = false;
};

std::string Text(const CIPAddr& address) {
    char text[64] = {};
    return clibIPAddrToStr(address, text, sizeof text);
}

TEST(TA5XInetAddress, TheServerTellsTheAddressItSees) {
    Rig rig;
    ASSERT_TRUE(rig.started);
    CIPAddr address = {};
    ASSERT_TRUE(
        QueryInetAddress(rig.model.get(), rig.client, "127.0.0.1", rig.server.GetPort(), &address));
    EXPECT_EQ(Text(address), "127.0.0.1");
    // One call of the query costs exactly one request.
    EXPECT_EQ(rig.server.GetRequestCount(TA5X_FUNC_INET_ADDRESS), 1);
}

TEST(TA5XInetAddress, NamesComeFromConnectCfg) {
    Rig rig;
    ASSERT_TRUE(rig.started);
    // The file is written after the model was built, so the name has to be looked up later than
    // that.
    std::ofstream(rig.home.path() + "/connect.cfg") << "[HQHOST]\nprobe=127.0.0.1\n";
    CIPAddr address = {};
    ASSERT_TRUE(
        QueryInetAddress(rig.model.get(), rig.client, "probe", rig.server.GetPort(), &address));
    EXPECT_EQ(Text(address), "127.0.0.1");
}

TEST(TA5XInetAddress, BadAnswersAndDeadHostsGiveNothing) {
    Rig rig;
    ASSERT_TRUE(rig.started);
    struct Case {
        const char* name;
        CTALoopbackReply reply;
    };
    auto Answer = [](const std::string& text) {
        CTALoopbackReply reply;
        reply.m_body.assign(text.begin(), text.end());
        return reply;
    };
    CTALoopbackReply error;
    error.m_kind = CTALoopbackReply::kError;
    error.m_nErrCode = 1;
    error.m_strErrText = "no";
    CTALoopbackReply closed;
    closed.m_kind = CTALoopbackReply::kClose;
    // Unlike the closed case, this reply carries 18 bytes, ending in the digits 1 and 2, to stand
    // for an answer that breaks off.
    CTALoopbackReply cut;
    cut.m_kind = CTALoopbackReply::kClose;
    cut.m_body = {0, 0, 0, 0, 14, 1, 0, 0, 0, 0, 0xE8, 0x0F, 9, 0, 9, 0, '1', '2'};
    const Case cases[] = {
        {"not an address", Answer("no address")},
        {"too long", Answer(std::string(200, '1'))},
        {"empty", Answer("")},
        {"error answer", error},
        {"closed", closed},
        {"cut short", cut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This handler replaces the echo set up by Rig. It holds a reference into cases, which
        // outlives the loop.
        rig.server.SetHandler(TA5X_FUNC_INET_ADDRESS, [&c](const CTAFrame&) { return c.reply; });
        CIPAddr address = {};
        // The marker shows whether a failed query touches the output; with an address left at
        // zero, a query that cleared it would go unnoticed.
        address.m_abAddr[0] = 0xAA;
        EXPECT_FALSE(QueryInetAddress(rig.model.get(), rig.client, "127.0.0.1",
                                      rig.server.GetPort(), &address));
        EXPECT_EQ(address.m_abAddr[0], 0xAA);
    }
    // Nothing listens on this port, so the query fails at connecting, before there is an answer to
    // judge.
    CIPAddr address = {};
    EXPECT_FALSE(QueryInetAddress(rig.model.get(), rig.client, "127.0.0.1",
                                  static_cast<WORD>(tatest::ClosedPort()), &address));
    EXPECT_FALSE(QueryInetAddress(rig.model.get(), rig.client, "", rig.server.GetPort(), &address));
}

}  // namespace
