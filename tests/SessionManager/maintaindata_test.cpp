// The per-security quote state: modes and timers, quotes and pushes, ticks,
// the minute line, the last bar, the combined quote and the scenarios of a
// push, a volume drop and the switch to refresh mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quote_records.h"

using namespace kivtest;

namespace {

class MaintainDataTest : public ::testing::Test {
protected:
    void Start(int nMode, const std::string& extraPublic = "", const std::string& timecfg = "") {
        ASSERT_EQ(host.Start(QuoteSyscfg(nMode, extraPublic), timecfg), 0);
        svc = host.svc;
        session = host.S();
    }
    CMaintainData* State(const std::string& key) {
        CMaintainData* p = host.State(key);
        if (p) p->Release();  // the service keeps it alive
        return p;
    }
    std::string Ticks(CMaintainData* p) {
        CMaintainData::ByteArray a;
        p->GetTickAnswer(nullptr, 0, a);
        return std::string(a.begin(), a.end());
    }
    std::string Minutes(CMaintainData* p) {
        CMaintainData::ByteArray a;
        p->GetZSTAnswer(a);
        return std::string(a.begin(), a.end());
    }
    // A newer quote of a primed security, as the server answers the state's
    // own request.
    void NewQuote(const std::string& code, int setcode, const Quote& q) {
        host.Exchange(4650, QuoteRequest42(code, setcode), QuoteAnswer(code, setcode, q), "{\"SelfSend\":\"1\"}");
    }
    QuoteHost host;
    CHQDataMaintainSvr* svc = nullptr;
    QSession* session = nullptr;
};

// ---- Modes and timers -----------------------------------------------------------------

TEST_F(MaintainDataTest, ModeAboveTwoMeansRefresh) {
    Start(5);
    host.Prime("600000", 1, Quote{}, -1, -1);
    EXPECT_EQ(State("600000,1")->GetMode(), 0);
    session->DropSent();
    host.Advance(2);
    auto refresh = host.SentOf(4680);
    ASSERT_EQ(refresh.size(), 1u) << "timer B, every second";
    const std::string& body = refresh[0]->body;
    ASSERT_EQ(body.size(), 37u);
    EXPECT_EQ(GetI16(body, 0), 4680);
    EXPECT_EQ(GetI16(body, 2), 1);
    EXPECT_EQ(body.substr(4, 7), std::string("600000\0", 7));
    EXPECT_EQ(body[26], 5);
    EXPECT_EQ(refresh[0]->dataString, "{\"SelfSend\":\"1\"}");
    EXPECT_EQ(refresh[0]->target, 0);
    EXPECT_TRUE(host.SentOf(4650).empty());
    host.Advance(9);
    auto quotes = host.SentOf(4650);
    ASSERT_EQ(quotes.size(), 1u) << "timer A, every 10 s";
    EXPECT_EQ(quotes[0]->body[26], 1);
    EXPECT_EQ(quotes[0]->body[27], 1);
    EXPECT_EQ(quotes[0]->body[31], 5);
}

TEST_F(MaintainDataTest, WithoutTheModeKeyOnlyTheMinuteTimerRuns) {
    Start(-1);
    host.Prime("600000", 1, Quote{}, -1, -1);
    EXPECT_EQ(State("600000,1")->GetMode(), -1);
    session->DropSent();
    for (int i = 0; i < 12; ++i) host.Advance(1);
    EXPECT_TRUE(session->sent.empty());
}

TEST_F(MaintainDataTest, PollingResendsTheQuoteEveryTwoSeconds) {
    Start(1);
    host.Prime("600000", 1, Quote{}, -1, -1);
    session->DropSent();
    host.Advance(3);
    EXPECT_EQ(host.SentOf(4650).size(), 1u);
    EXPECT_TRUE(host.SentOf(4680).empty());
}

TEST(MaintainDataTarget, Table) {
    EXPECT_EQ(CMaintainData::GetTarget(1, 0), 4);
    EXPECT_EQ(CMaintainData::GetTarget(1, 31), 4);
    EXPECT_EQ(CMaintainData::GetTarget(3, 0), 3);
    EXPECT_EQ(CMaintainData::GetTarget(0, 0), 0);
    EXPECT_EQ(CMaintainData::GetTarget(0, 1), 0);
    EXPECT_EQ(CMaintainData::GetTarget(2, 2), 1);
}

// ---- Quotes, ticks and notices ---------------------------------------------------------

TEST_F(MaintainDataTest, ANewerQuoteMakesATickAndTheNotices) {
    Start(-1);
    Quote q;
    host.Prime("600000", 1, q, 10, -1);
    EXPECT_TRUE(host.Notices().empty()) << "the first answers only fill the state";
    q.volume = 1003;
    q.last = 10.3f;
    q.time = 93401;
    NewQuote("600000", 1, q);
    EXPECT_EQ(host.Notices(), (std::vector<std::string>{"HQINFOUpdate", "TickUpdate", "ZSTUpdate"}));
    std::string ticks = Ticks(State("600000,1"));
    ASSERT_EQ(GetI16(ticks, 29), 11);
    ASSERT_EQ(ticks.size(), 39u + 18u * 11 + 120);
    const std::size_t t = 39 + 18 * 10;
    EXPECT_EQ(GetI32(ticks, t), 34440) << "09:34:00 server time";
    EXPECT_FLOAT_EQ(GetF32(ticks, t + 4), 10.3f);
    EXPECT_EQ(GetI32(ticks, t + 8), 3);
    EXPECT_EQ(GetI16(ticks, t + 16), 1);
    EXPECT_EQ(GetI32(ticks, t + 18 + 56), 20231114) << "the attached summary follows";

    // The same volume and odd shares again: nothing new.
    NewQuote("600000", 1, q);
    EXPECT_EQ(host.Notices().size(), 3u);
    // A lower volume from an answer is ignored without notices.
    q.volume = 1001;
    NewQuote("600000", 1, q);
    EXPECT_EQ(host.Notices().size(), 3u);
    EXPECT_EQ(GetI16(Ticks(State("600000,1")), 29), 11);
}

TEST_F(MaintainDataTest, APriceChangeAloneMakesATickOnlyForTheHomeMarkets) {
    Start(-1);
    for (int setcode : {1, 31}) {
        SCOPED_TRACE(setcode);
        std::string code = setcode == 1 ? "600000" : "00700";
        svc->SetOpt("SubscribeStock", code.c_str(), setcode, 0);
        CMaintainData* p = State(code + "," + std::to_string(setcode));
        Quote q;
        std::string answer = QuoteAnswer(code, setcode, q);
        p->GetNewHq(CMaintainData::ByteArray(42, '\0'), answer.data() + 8, answer.data() + 96, answer.data(),
                    static_cast<int>(answer.size()), 4650);
        std::string ticks = TickAnswer(code, setcode, 5, false);
        p->SetTick(CMaintainData::ByteArray(46, '\0'), ticks.data(), static_cast<int>(ticks.size()));
        q.last = 10.8f;
        std::string moved = QuoteAnswer(code, setcode, q);
        EXPECT_EQ(p->NeedNewTick(moved.data() + 96), setcode == 1);
        q.last = 10.2f;
        q.odd = 7;
        std::string odd = QuoteAnswer(code, setcode, q);
        EXPECT_TRUE(p->NeedNewTick(odd.data() + 96)) << "same volume, other odd shares";
        q.odd = 0;
        q.last = 0;
        std::string unpriced = QuoteAnswer(code, setcode, q);
        EXPECT_FALSE(p->NeedNewTick(unpriced.data() + 96));
    }
}

TEST_F(MaintainDataTest, OtherMarketsStopTheirTimersAndTicksCarryNoTime) {
    Start(0);
    svc->SetOpt("SubscribeStock", "00700", 31, 0);
    CMaintainData* p = State("00700,31");
    Quote q;
    std::string answer = QuoteAnswer("00700", 31, q);
    p->GetNewHq(CMaintainData::ByteArray(42, '\0'), answer.data() + 8, answer.data() + 96, answer.data(),
                static_cast<int>(answer.size()), 4650);
    std::string ticks = TickAnswer("00700", 31, 2, false);
    p->SetTick(CMaintainData::ByteArray(46, '\0'), ticks.data(), static_cast<int>(ticks.size()));
    session->DropSent();
    for (int i = 0; i < 12; ++i) host.Advance(1);
    EXPECT_TRUE(session->sent.empty()) << "no refresh, no quote request";
    q.volume = 1010;
    answer = QuoteAnswer("00700", 31, q);
    p->GetNewHq(CMaintainData::ByteArray(42, '\0'), answer.data() + 8, answer.data() + 96, answer.data(),
                static_cast<int>(answer.size()), 111);
    std::string held = Ticks(p);
    ASSERT_EQ(GetI16(held, 29), 3);
    EXPECT_EQ(GetI32(held, 39 + 36), 0);
    EXPECT_EQ(GetI32(held, 39 + 36 + 8), 10);
}

TEST_F(MaintainDataTest, ATickRequestGetsTheLastTicksItWants) {
    Start(-1);
    host.Prime("600000", 1, Quote{}, 100, -1);
    CMaintainData* p = State("600000,1");
    std::string request = TickRequest("600000", 1, 20, false);
    CMaintainData::ByteArray out;
    EXPECT_EQ(p->GetTickAnswer(request.data(), static_cast<int>(request.size()), out), 39 + 18 * 20);
    std::string window(out.begin(), out.end());
    EXPECT_EQ(GetI16(window, 29), 20);
    EXPECT_EQ(window[28], 0);
    EXPECT_EQ(GetI32(window, 39), 34200 + 80);
    EXPECT_EQ(GetI32(window, 39 + 18 * 19), 34200 + 99);
    request = TickRequest("600000", 1, 20, true);
    EXPECT_EQ(p->GetTickAnswer(request.data(), static_cast<int>(request.size()), out), 39 + 18 * 20 + 120);
    EXPECT_EQ(out[28], 1);
    EXPECT_EQ(out[39 + 18 * 20], 'T') << "the attached summary of the answer";
    request = TickRequest("600000", 1, 100, true);
    EXPECT_EQ(p->GetTickAnswer(request.data(), static_cast<int>(request.size()), out), 39 + 18 * 100 + 120);
}

// ---- The minute line --------------------------------------------------------------------

TEST_F(MaintainDataTest, MissingMinutesAreAppendedUpToTheClock) {
    Start(-1);
    Quote q;
    host.Prime("600000", 1, q, 5, 3);
    q.volume = 1500;
    q.last = 11.0f;
    q.average = 10.7f;
    NewQuote("600000", 1, q);
    std::string minutes = Minutes(State("600000,1"));
    ASSERT_EQ(GetI16(minutes, 33), 5) << "09:34 is the fifth minute of the day";
    ASSERT_EQ(minutes.size(), 35u + 18 * 5 + 120);
    const std::size_t m4 = 35 + 18 * 3, m5 = 35 + 18 * 4;
    EXPECT_EQ(GetI16(minutes, m4), 4);
    EXPECT_FLOAT_EQ(GetF32(minutes, m4 + 2), 12.0f) << "the last held minute's price";
    EXPECT_FLOAT_EQ(GetF32(minutes, m4 + 6), 11.5f);
    EXPECT_EQ(GetI32(minutes, m4 + 10), 0);
    EXPECT_EQ(GetI32(minutes, m4 + 14), 0x44332211);
    EXPECT_EQ(GetI16(minutes, m5), 5);
    EXPECT_FLOAT_EQ(GetF32(minutes, m5 + 2), 11.0f) << "the current minute takes the quote";
    EXPECT_FLOAT_EQ(GetF32(minutes, m5 + 6), 10.7f);
    EXPECT_EQ(GetI32(minutes, m5 + 10), 1500 - 30);
    EXPECT_EQ(GetI32(minutes, m5 + 14), 0x0B0A0908);
    EXPECT_EQ(GetI32(minutes, m5 + 18 + 56), 20231114) << "the attached summary is rewritten";
    EXPECT_FLOAT_EQ(GetF32(minutes, m5 + 18 + 80), 11.0f);
}

TEST_F(MaintainDataTest, RepoCodesTradeUntilHalfPastThree) {
    host.now = kQuoteNowMs + (5 * 60 + 46) * 60 * 1000LL;  // 07:20 UTC, 15:20 in Beijing
    host.clock.set(host.now);
    Start(-1);
    for (const char* code : {"204001", "600000"}) {
        SCOPED_TRACE(code);
        Quote q;
        q.time = 152000;
        host.Prime(code, 1, q, 5, 240);
        q.volume = 5000;
        NewQuote(code, 1, q);
        int expected = std::string(code) == "204001" ? 120 + (920 - 780 + 1) : 240;
        EXPECT_EQ(GetI16(Minutes(State(std::string(code) + ",1")), 33), expected);
    }
}

TEST_F(MaintainDataTest, TradingTimesOfTheFileCountTheMinutes) {
    Start(-1, "", "SB,,0900,1000,,,1100,1200\n");
    svc->SetOpt("SubscribeStock", "CL", 44, 0);
    CMaintainData* p = State("CL,44");
    Quote q;
    std::string answer = QuoteAnswer("CL", 44, q);
    p->GetNewHq(CMaintainData::ByteArray(42, '\0'), answer.data() + 8, answer.data() + 96, answer.data(),
                static_cast<int>(answer.size()), 4650);
    std::string ticks = TickAnswer("CL", 44, 1, false);
    p->SetTick(CMaintainData::ByteArray(46, '\0'), ticks.data(), static_cast<int>(ticks.size()));
    std::string minutes = MinuteAnswer("CL", 44, 0, false);
    p->SetZST(CMaintainData::ByteArray(40, '\0'), minutes.data(), static_cast<int>(minutes.size()));
    // Local time (the test runs in the machine's zone) decides; set it to
    // 11:30 of the local day and expect 60 + 31 minutes.
    struct tm local;
    time_t t = static_cast<time_t>(host.now / 1000);
    localtime_r(&t, &local);
    local.tm_hour = 11;
    local.tm_min = 30;
    local.tm_sec = 0;
    host.now = static_cast<std::int64_t>(mktime(&local)) * 1000;
    host.clock.set(host.now);
    q.volume = 2000;
    answer = QuoteAnswer("CL", 44, q);
    p->GetNewHq(CMaintainData::ByteArray(42, '\0'), answer.data() + 8, answer.data() + 96, answer.data(),
                static_cast<int>(answer.size()), 4650);
    minutes = Minutes(p);
    EXPECT_EQ(GetI16(minutes, 33), 60 + 31);
    EXPECT_EQ(GetI16(minutes, 35), 92) << "an empty line starts from the current count";
}

// ---- Bars and the combined quote ---------------------------------------------------------

TEST_F(MaintainDataTest, TheLastBarFollowsTheQuote) {
    Start(-1);
    Quote q;
    host.Prime("600000", 1, q, 5, -1);
    host.Exchange(4654, BarRequest("600000", 1, 4), BarAnswer("600000", 1, 3));
    q.volume = 1200;
    q.open = 10.0f;
    q.high = 10.4f;
    q.low = 9.8f;
    q.last = 10.6f;
    NewQuote("600000", 1, q);
    CMaintainData::ByteArray out;
    State("600000,1")->GetFXTAnswer(out);
    std::string bars(out.begin(), out.end());
    const std::size_t b = 33 + 36 * 2;
    EXPECT_FLOAT_EQ(GetF32(bars, b + 8), 10.0f);
    EXPECT_FLOAT_EQ(GetF32(bars, b + 12), 10.6f) << "high := max(high, last)";
    EXPECT_FLOAT_EQ(GetF32(bars, b + 16), 9.8f);
    EXPECT_FLOAT_EQ(GetF32(bars, b + 20), 10.6f);
    EXPECT_EQ(GetI32(bars, b + 28), 1200);

    // Without open, high and low the quote's gaps take the bar before last.
    q.volume = 1300;
    q.open = q.high = q.low = 0;
    q.last = 10.7f;
    NewQuote("600000", 1, q);
    State("600000,1")->GetFXTAnswer(out);
    bars.assign(out.begin(), out.end());
    EXPECT_FLOAT_EQ(GetF32(bars, b + 8), 10.0f) << "close of bar 2";
    EXPECT_FLOAT_EQ(GetF32(bars, b + 12), 10.7f);
    EXPECT_FLOAT_EQ(GetF32(bars, b + 16), 10.0f);
    EXPECT_FLOAT_EQ(GetF32(bars, b + 20), 10.7f);
}

TEST_F(MaintainDataTest, TheCombinedQuoteTakesItsFieldsFromEachQuote) {
    Start(-1);
    Quote q;
    host.Prime("600000", 1, q, 5, -1);
    CMaintainData* p = State("600000,1");
    // First mask bits 0 (previous close), 1 (no source), 4 (last), 17 (first
    // level); second mask bits 6 (average) and 26 (the answer's byte 94).
    std::string comb(94 + 4 * 6, '\x77');
    PutI32(comb, 0, (1L << 0) | (1L << 1) | (1L << 4) | (1L << 17));
    PutI32(comb, 4, (1L << 6) | (1L << 26));
    p->SetCombHQ("req", 3, comb.data(), static_cast<int>(comb.size()));
    std::string shorter(100, '\0');
    p->SetCombHQ("req", 3, shorter.data(), static_cast<int>(shorter.size()));
    CMaintainData::ByteArray out;
    EXPECT_EQ(p->GetCombHQAnswer(out), static_cast<int>(comb.size())) << "a shorter answer is ignored";
    q.volume = 1100;
    q.prevClose = 9.5f;
    q.last = 10.9f;
    q.average = 10.25f;
    NewQuote("600000", 1, q);
    EXPECT_EQ(host.Notices().front(), "CombHQUpdate");
    p->GetCombHQAnswer(out);
    std::string filled(out.begin(), out.end());
    EXPECT_FLOAT_EQ(GetF32(filled, 94), 9.5f);
    EXPECT_EQ(GetI32(filled, 98), 0x77777777) << "a bit without a source keeps its slot";
    EXPECT_FLOAT_EQ(GetF32(filled, 102), 10.9f);
    EXPECT_FLOAT_EQ(GetF32(filled, 106), 10.0f) << "first level price";
    EXPECT_FLOAT_EQ(GetF32(filled, 110), 10.25f);
    EXPECT_EQ(filled[114], 0x5A);
    EXPECT_EQ(filled.substr(115, 3), "\x77\x77\x77");
}

TEST_F(MaintainDataTest, TheOrderQueueIsKeptAndAnswered) {
    Start(-1);
    host.Prime("600000", 1, Quote{}, -1, -1);
    std::string queue(60, 'q');
    PutU16(queue, 0, 1);
    PutCode(queue, 2, "600000");
    queue[8] = '\0';
    svc->SetOpt("SetQueue", queue.data(), static_cast<int>(queue.size()), 0);
    EXPECT_EQ(host.Notices(), std::vector<std::string>{"QueueUpdate"});
    std::size_t nHost = session->host.size();
    EXPECT_FALSE(host.Exchange(4671, Request(4671, "600000", 1, 30), "", "{\"OperType\":\"GetQueue\"}"));
    ASSERT_EQ(session->host.size(), nHost + 1);
    EXPECT_EQ(session->host.back().body, queue);
}

// ---- Scenarios: a push, a volume drop, refresh mode -----------------------------------

std::string MaintaindataPushBody(const std::string& record) {
    std::string body(2, '\0');
    PutU16(body, 0, static_cast<unsigned>(record.size()));
    return body + record;
}

void MaintaindataPush(QSession* pSession, const std::string& record) {
    auto* pJob = new QJob("CTAJob_Push", 0, 5);
    pJob->pushType = 111;
    pJob->pushBody = MaintaindataPushBody(record);
    kiv::mobile::SessionEvent e{kiv::mobile::SESSION_EVENT_PUSH, pSession, pJob};
    pSession->OnRecvAfter(&e, FALSE);
    pJob->Release();
}

TEST_F(MaintainDataTest, ScenarioAPushUpdatesQuoteTicksAndMinutes) {
    Start(2);
    Quote q;
    host.Prime("600000", 1, q, 10, 5);
    CMaintainData* p = State("600000,1");
    ASSERT_EQ(p->GetMode(), 2);
    q.volume = 1010;
    q.last = 10.4f;
    q.time = 93410;
    MaintaindataPush(session, PushRecord("600000", 1, q));
    EXPECT_EQ(host.Notices(), (std::vector<std::string>{"HQINFOUpdate", "TickUpdate", "ZSTUpdate"}));
    CMaintainData::ByteArray quote;
    p->GetQuoteAnswer(quote);
    std::string stored(quote.begin(), quote.end());
    EXPECT_FLOAT_EQ(GetF32(stored, 96 + 28), 10.4f);
    EXPECT_EQ(GetI32(stored, 96 + 36), 1010);
    EXPECT_EQ(GetI32(stored, 96 + 4), 93410);
    EXPECT_FLOAT_EQ(GetF32(stored, stored.size() - 100), 20.0f) << "the pushed levels replace the stored";
    std::string ticks = Ticks(p);
    EXPECT_EQ(GetI16(ticks, 29), 11);
    EXPECT_EQ(GetI32(ticks, 39 + 18 * 10 + 8), 10);
    EXPECT_EQ(GetI32(Minutes(p), 35 + 18 * 4 + 10), 1010 - 40);
    // A push whose level count differs is dropped when the level is 1; the
    // level here is 0, so it is merged.
    q.volume = 1020;
    MaintaindataPush(session, PushRecord("600000", 1, q, 10));
    EXPECT_EQ(GetI16(Ticks(p), 29), 12);
}

TEST_F(MaintainDataTest, ScenarioAVolumeDropSwitchesToRefresh) {
    Start(2);
    Quote q;
    q.volume = 2000;
    host.Prime("600000", 1, q, 10, 5);
    CMaintainData* p = State("600000,1");
    session->DropSent();
    q.volume = 1999;
    MaintaindataPush(session, PushRecord("600000", 1, q));
    EXPECT_EQ(p->GetMode(), 2) << "one hand less is not enough";
    q.volume = 1998;
    MaintaindataPush(session, PushRecord("600000", 1, q));
    EXPECT_EQ(p->GetMode(), 0);
    EXPECT_TRUE(host.Notices().empty());
    EXPECT_FALSE(p->HasMinutes());
    EXPECT_FALSE(p->HasTicks());
    ASSERT_EQ(host.SentOf(4653).size(), 1u);
    auto tick = host.SentOf(4655);
    ASSERT_EQ(tick.size(), 1u);
    EXPECT_EQ(GetI32(tick[0]->body, 30), 0) << "the tick request starts over";
    auto unsub = host.SentOf(0, "FastHQ.Subscribe");
    ASSERT_EQ(unsub.size(), 1u);
    EXPECT_EQ(SubscribeRows(unsub[0]->body), std::vector<std::string>{"600000|1|0|0|3"});
    // Refresh mode: a 4680 every two seconds, whose answer merges like a push.
    session->DropSent();
    host.Advance(3);
    ASSERT_EQ(host.SentOf(4680).size(), 1u);
    q.volume = 2100;
    std::string refresh = PushRecord("600000", 1, q);
    QJob* pJob = session->TakeSent(0);
    session->Answer(pJob, refresh);
    pJob->Release();
    CMaintainData::ByteArray quote;
    p->GetQuoteAnswer(quote);
    EXPECT_EQ(GetI32(std::string(quote.begin(), quote.end()), 96 + 36), 2100);
}

TEST_F(MaintainDataTest, ScenarioNoPushForTenSecondsSwitchesToRefresh) {
    Start(2);
    host.Prime("600000", 1, Quote{}, 10, 5);
    CMaintainData* p = State("600000,1");
    host.Advance(3);
    EXPECT_EQ(p->GetMode(), 2);
    MaintaindataPush(session, PushRecord("600000", 1, Quote{}));
    host.Advance(6);
    EXPECT_EQ(p->GetMode(), 2);
    host.Advance(6);
    EXPECT_EQ(p->GetMode(), 0);
}

TEST_F(MaintainDataTest, TheLevelTwoHostSubscribesItsOwnSecurities) {
    Start(2, ",\"UserSZYL2\":1");
    svc->SetOpt("SubscribeStock", "600000", 1, 1);
    host.Exchange(4650, QuoteRequest42("600000", 1), QuoteAnswer("600000", 1, Quote{}, 10));
    host.Exchange(4655, TickRequest("600000", 1, 10, false), TickAnswer("600000", 1, 3, false));
    EXPECT_TRUE(host.SentOf(0, "FastHQ.Subscribe").empty());
    bool bNotice = false;
    for (const HostEvent& e : session->host)
        bNotice = bNotice || (e.name == "Local:SZYL2Subscribe" && e.body.find("SZYL2Subscribe") != std::string::npos);
    EXPECT_TRUE(bNotice);
    EXPECT_TRUE(svc->UseSZYL2Subscribe(4, 1, "600000"));
    EXPECT_FALSE(svc->UseSZYL2Subscribe(4, 1, "000001"));
    EXPECT_FALSE(svc->UseSZYL2Subscribe(4, 1, "990000"));
    EXPECT_FALSE(svc->UseSZYL2Subscribe(0, 1, "600000"));
    EXPECT_FALSE(svc->UseSZYL2Subscribe(4, 0, "600000"));
}

TEST_F(MaintainDataTest, ShortRecordsAreDropped) {
    Start(2);
    host.Prime("600000", 1, Quote{}, 10, 5);
    CMaintainData* p = State("600000,1");
    std::string record = PushRecord("600000", 1, Quote{});
    p->OnPushData(record.data(), 98, 111);
    std::string minutes = MinuteAnswer("600000", 1, 3, true);
    minutes.pop_back();
    p->ResetData();
    p->SetZST(CMaintainData::ByteArray(40, '\0'), minutes.data(), static_cast<int>(minutes.size()));
    EXPECT_FALSE(p->HasMinutes());
    svc->SetOpt("SetPushHQ", record.data(), 10, 111);
    EXPECT_TRUE(host.Notices().empty());
}

}  // namespace
