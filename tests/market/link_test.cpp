// The market's links: the open is required, quote functions come back as
// answers (never echoes), unknown functions as errors, pushes follow the
// subscriptions, and the fault controls do what the session layer's tests
// need.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine_rig.h"
#include "feature/ixcommon.h"
#include "taapi/src/applayer/tajobframes.h"
#include "taapi/src/tapacket.h"

namespace markettest {
namespace {

// Each test here talks to a started market over TCP on the loopback address, either through a bare
// socket from Connect or through EngineRig, which drives the client engine. The fixture's clock
// stands still between SetTime calls, so an expected value computed from m after an answer arrives
// belongs to the same market moment as the answer.
class MarketLink : public MarketFixture {
protected:
    std::string KLineRequest(const market::Security& s, int nWant) {
        // SecurityRequest has filled in the function, setcode and code. The period at 26 and the
        // count at 34 are 16-bit fields, of which only the low byte is written here, so nWant has
        // to fit one byte; the callers ask for 10 and 100.
        std::string r = SecurityRequest(4654, s, 48);
        r[26] = market::kDay;
        r[34] = static_cast<char>(nWant);
        r[38] = 1;
        return r;
    }
};

// Returns a connected descriptor that the caller must close, or -1 with nothing left open.
int Connect(WORD wPort) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(wPort);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    // With a five-second receive limit, a market that neither answers nor closes makes recv return
    // -1 instead of hanging the test. The checks for a closed link expect exactly 0, so a timeout
    // can't pass for a close.
    timeval tv{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    return fd;
}

// The redirect is well formed and would be served on an opened link, so the missing open is what
// gets it refused. A bare socket is used because the test has to send a request with no open
// before it.
TEST_F(MarketLink, ALinkThatSkipsTheOpenGetsAnErrorAndIsClosed) {
    MakeAndStart();
    const int fd = Connect(m->QuotePort());
    ASSERT_GE(fd, 0);
    CTAPacketCodec codec(TA_FAMILY_11, TA_ROLE_CLIENT);
    CTAFrame request;
    request.m_dwTransId = 1;
    request.m_wFuncNo = TA_FUNC_REDIRECT;
    request.m_body =
        TABuildRedirectRequest(CTARedirectRequest{4654, 0, 0, KLineRequest(First(market::Kind::kStock, 1), 10)});
    std::vector<BYTE> bytes;
    ASSERT_TRUE(codec.Encode(request, bytes, nullptr));
    ASSERT_EQ(send(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    CTAPacketReader reader(&codec);
    BYTE buffer[4096];
    CTAFrame answer;
    int nResult = TAPKT_NEED_MORE;
    ssize_t n = 0;
    // TCP may deliver the answer in pieces, so bytes are fed to the reader until it has a whole
    // frame or reports an error. If the link ends or times out first, nResult stays at
    // TAPKT_NEED_MORE and the assertion below fails.
    while (nResult == TAPKT_NEED_MORE && (n = recv(fd, buffer, sizeof buffer, 0)) > 0) {
        reader.Feed(buffer, static_cast<DWORD>(n));
        nResult = reader.Next(answer);
    }
    ASSERT_EQ(nResult, TAPKT_FRAME);
    EXPECT_EQ(answer.m_wFuncNo, TA_FUNC_ERROR) << "an error, not the bars";
    EXPECT_EQ(answer.m_dwTransId, 1u);
    EXPECT_EQ(recv(fd, buffer, sizeof buffer, 0), 0) << "then the link is closed";
    close(fd);
}

TEST_F(MarketLink, AMalformedFrameClosesThatLinkOnly) {
    MakeAndStart();
    // The rig's link is opened before the bad bytes go out on a second one, so the request at the
    // end shows that a link already in use survives.
    EngineRig rig(*m);
    ASSERT_EQ(rig.Open(rig.Quotes()), 0);
    const int fd = Connect(m->QuotePort());
    ASSERT_GE(fd, 0);
    // A family-11 header whose flag byte has bit 7 set.
    const unsigned char garbage[] = {0x8B, 1, 1, 0, 0, 0, 0x2E, 0x12, 9, 0, 0, 9, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    ASSERT_EQ(send(fd, garbage, sizeof garbage, 0), static_cast<ssize_t>(sizeof garbage));
    char buffer[64];
    // Zero means the peer ended the stream in order; a reset or the timeout would give -1 and
    // fail.
    EXPECT_EQ(recv(fd, buffer, sizeof buffer, 0), 0) << "the link is closed";
    close(fd);
    IJob* done = rig.Redirect(4650, SecurityRequest(4650, First(market::Kind::kStock, 1), 42));
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(IntOf(done, "ErrType"), 0) << "the other link goes on";
    done->Release();
}

TEST_F(MarketLink, AKLineRedirectComesBackWithTheMarketsBars) {
    MakeAndStart();
    EngineRig rig(*m);
    ASSERT_EQ(rig.Open(rig.Quotes()), 0);
    const market::Security& s = First(market::Kind::kStock, 1);
    const std::string request = KLineRequest(s, 100);
    IJob* done = rig.Redirect(4654, request);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(IntOf(done, "ErrType"), 0);
    const std::string body = BytesOf(done, "Body");
    EXPECT_NE(body, request);
    // The expected bytes come from asking the answer code directly with the same request. Whole
    // bodies can be compared because the clock hasn't moved in between; the check above rules out
    // a request that was merely sent back.
    EXPECT_EQ(body, m->Answers().KLines4654(request).m_body);
    done->Release();
}

TEST_F(MarketLink, UnknownFunctionsGetTheServersErrorNotAnEcho) {
    MakeAndStart();
    EngineRig rig(*m);
    ASSERT_EQ(rig.Open(rig.Quotes()), 0);
    // Each case holds its request as a callable, so it is sent only when the loop reaches it and
    // its job is released before the next one starts.
    struct Case {
        const char* what;
        std::function<IJob*()> run;
    };
    const Case cases[] = {
        {"redirect 4999", [&] { return rig.Redirect(4999, std::string(40, '\0')); }},
        {"short 4650", [&] { return rig.Redirect(4650, std::string(6, '\0')); }},
        {"unknown security",
         [&] {
             // The length 7 is needed because the text contains a zero byte, at which a plain C
             // string would end. The literal is split before 123 because a hex escape takes in all
             // the hex digits that follow it. The first two bytes are 4650, low byte first
             // (0x122A), then come setcode 1 and a code that no security has; 40 zero bytes pad
             // the request.
             return rig.Redirect(4650, std::string("\x2a\x12\x01\x00"
                                                   "123",
                                                   7) +
                                           std::string(40, '\0'));
         }},
        {"TQL", [&] { return rig.Tql("NoSuch.Call", "x"); }},
        {"raw 4242",
         [&] {
             return rig.Run(rig.Quotes(), "CTAJob_RAW", [](IJob* j) {
                 j->Set("CmdNo", 4242);
                 j->Set("Body", "abc", 3);
             });
         }},
    };
    for (const Case& c : cases) {
        IJob* done = c.run();
        ASSERT_NE(done, nullptr) << c.what;
        EXPECT_EQ(IntOf(done, "ErrType"), 4) << c.what;
        const int nCode = IntOf(done, "ErrCode");
        // Which of the three codes comes back depends on the case, so any of them passes; the
        // error type above is the same for all.
        EXPECT_TRUE(nCode == market::kErrUnknownFunction || nCode == market::kErrBadRequest ||
                    nCode == market::kErrNoSecurity)
            << c.what << " " << nCode;
        done->Release();
    }
}

TEST_F(MarketLink, PlatformCallsAnswerWithAnIXText) {
    MakeAndStart();
    EngineRig rig(*m);
    ASSERT_EQ(rig.Open(rig.Quotes()), 0);
    for (const char* name : {"ACL.checkuser", "VersionAdm2:QueryUpgradeInfo", "CMS.1040"}) {
        IJob* done = rig.Tql(name, "IX,SPEC=530,STRUCT=x\r\n");
        ASSERT_NE(done, nullptr) << name;
        ASSERT_EQ(IntOf(done, "ErrType"), 0) << name;
        std::string body = BytesOf(done, "Body");
        std::vector<char> text(body.begin(), body.end());
        // The parser gets a writable copy with a terminator behind it, while the length passed on
        // is still that of the body alone.
        text.push_back('\0');
        CIXCommon answer(nullptr, static_cast<CWtCache*>(nullptr));
        EXPECT_TRUE(answer.CreateStructToNodeRead(name, text.data(), static_cast<DWORD>(body.size()))) << name;
        // A login without an account and a receipt without a message id are
        // refused (platform_login_test.cpp has the logins); the upgrade query
        // says there is nothing newer (return number 1).
        const bool bVersion = std::string(name) == "VersionAdm2:QueryUpgradeInfo";
        EXPECT_EQ(answer.GetReturnNo(), bVersion ? 1 : -1) << name;
        EXPECT_EQ(answer.GetTotalReturn(), 0) << name << ": no upgrade, no rows";
        done->Release();
    }
}

// A subscription request as the quote maintenance writes it.
std::string SubscribeBody(const market::Security& s, int nOperType) {
    // The writer works directly in this buffer, so the buffer has to outlive ix and be large
    // enough for the whole request.
    std::vector<char> buffer(8192, '\0');
    CIXCommon ix(nullptr, static_cast<CWtCache*>(nullptr));
    ix.CreateStructToNodeWrite("FastHQ.Subscribe", buffer.data(), static_cast<DWORD>(buffer.size()));
    ix.ModifyPkgOpt(512, 0);
    ix.InitBuffer();
    ix.SetItemValue("CODE", s.m_strCode.c_str());
    ix.SetItemLongValue("SC", s.m_nSetcode);
    ix.SetItemLongValue("LX", 0);
    ix.SetItemLongValue("PkgType", 0);
    // In the test below, 1 subscribes and 0 takes the subscription back.
    ix.SetItemLongValue("OperType", nOperType);
    ix.SetItemLongValue("PushType", 3);
    ix.AddEOL();
    ix.SetEOR();
    // Copied by explicit length, leaving out the last byte that the writer counts as used.
    return std::string(buffer.data(), ix.GetBufferUsedSize() - 1);
}

// The fixture runs the market without its push thread, so pushes go out when PumpPushes is called
// and its return value can be checked exactly.
TEST_F(MarketLink, PushesFollowTheSubscriptionsOfALink) {
    MakeAndStart();
    EngineRig rig(*m);
    ASSERT_EQ(rig.Open(rig.Quotes()), 0);
    const market::Security& s = First(market::Kind::kStock, 0);
    IJob* done = rig.Tql("FastHQ.Subscribe", SubscribeBody(s, 1));
    ASSERT_NE(done, nullptr);
    ASSERT_EQ(IntOf(done, "ErrType"), 0);
    done->Release();
    EXPECT_EQ(m->Quotes()->SubscriptionCount(), 1);
    for (int i = 1; i <= 3; ++i) {
        // The clock steps to 10:30:30, 10:31:00 and 10:31:30. The second pump in each round
        // happens at an unchanged time and so must send nothing.
        SetTime(kDay, kMorning + 30 * i);
        EXPECT_EQ(m->PumpPushes(), 1) << "the security has traded";
        EXPECT_EQ(m->PumpPushes(), 0) << "at most one a second";
        IJob* push = rig.f->NextOf("CTAJob_PushingX7ByRoute");
        ASSERT_NE(push, nullptr);
        EXPECT_EQ(IntOf(push, "PushType"), 111);
        const std::string body = BytesOf(push, "PushBody");
        push->Release();
        market::RecordReader r(body);
        // The first two bytes give the length of what follows them, hence the 2 added. Offsets
        // written below as 2 + n count from behind that prefix: the last price at 2 + 59 is byte
        // 61 of the body.
        ASSERT_EQ(static_cast<std::size_t>(r.U16(0)) + 2, body.size());
        const market::Quote q = m->Data().QuoteAt(s, Now(), 5);
        EXPECT_EQ(r.I16(2), s.m_nSetcode);
        EXPECT_EQ(r.Text(4, 22), s.m_strCode);
        EXPECT_EQ(r.U8(26), 5u);
        EXPECT_FLOAT_EQ(r.F32(2 + 59), q.m_fLast);
        EXPECT_EQ(r.I32(2 + 67), static_cast<int>(q.m_dVolume));
        EXPECT_EQ(r.I32(2 + 35), q.m_nTime);
    }
    done = rig.Tql("FastHQ.Subscribe", SubscribeBody(s, 0));
    ASSERT_NE(done, nullptr);
    done->Release();
    // Moving on to 10:40:00 puts the last push well over a second back, so the zero comes from the
    // unsubscription and not from the rate limit.
    SetTime(kDay, kMorning + 600);
    EXPECT_EQ(m->PumpPushes(), 0) << "nothing after the unsubscription";
    EXPECT_EQ(m->Quotes()->SubscriptionCount(), 0);
}

// Each control is switched off again before the next is tried; one left on would make the
// following step fail for the wrong reason.
TEST_F(MarketLink, FaultControlsActOnEveryLink) {
    MakeAndStart();
    // Both timeouts are set low because the silent cases below end by running into them.
    EngineRig rig(*m, "JobTimeOut=\"700\" ConnectTimeOut=\"700\"");
    IClient* client = rig.Quotes();

    m->SetOpenRefusal("系统维护");
    // Opened through rig.f to get the finished job itself, since the reason is read from its
    // ErrInfo.
    IJob* open = rig.f->Open(client);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(IntOf(open, "ErrType"), 7);
    EXPECT_NE(tatest::TextOf(open, "ErrInfo").find(market::Gbk("系统维护")), std::string::npos)
        << "the open fails with the market's reason";
    open->Release();
    m->SetOpenRefusal("");

    m->SetCloseAtAccept(true);
    EXPECT_NE(rig.Open(client), 0);
    m->SetCloseAtAccept(false);

    m->SetSilentBeforeOpen(true);
    EXPECT_NE(rig.Open(client), 0) << "an open nobody answers fails";
    m->SetSilentBeforeOpen(false);

    ASSERT_EQ(rig.Open(client), 0);
    // Silence begins only after the open has succeeded, so it is the request that times out here
    // and not the open.
    m->SetSilent(true);
    IJob* done = rig.Redirect(4650, SecurityRequest(4650, First(market::Kind::kStock, 1), 42));
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(IntOf(done, "ErrType"), 7);
    EXPECT_EQ(IntOf(done, "ErrCode"), 10001) << "a silent market times requests out";
    done->Release();
    m->SetSilent(false);

    // A link must still be up at this point, or dropping them all would prove nothing.
    EXPECT_GE(m->QuoteServer()->GetConnectionCount(), 1);
    m->DropAllLinks();
    IJob* closed = rig.f->NextOf("CTAJob_Closed");
    ASSERT_NE(closed, nullptr) << "the engine sees the link go";
    closed->Release();
}

}  // namespace
}  // namespace markettest
