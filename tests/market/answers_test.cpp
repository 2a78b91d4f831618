// The answers of the functions whose readers the client builds later, read
// field by field from their layouts and checked against the simulated
// market; and every function facing short and garbled requests.
#include <algorithm>
#include <random>
#include <set>

#include "market/Columns.h"
#include "market_fixture.h"

namespace markettest {
namespace {

using market::Kind;
using market::RecordReader;
using market::RecordWriter;
using market::Security;

// Sends binary requests to the answer functions and reads the replies at fixed offsets, comparing
// them with quotes, bars and members taken straight from the simulated market. Answer insists on
// success and returns the body, so tests of refusals call Redirect themselves. Most lists share
// one pattern: a header with a count, then records of fixed size that are reached by multiplying
// the row number. The last tests turn to damaged requests, optional blocks, the unknown market and
// futures ticks.
class MarketAnswers : public MarketFixture {
protected:
    void SetUp() override { MakeAndStart(); }
    std::string Answer(int nFunc, const std::string& request) {
        const market::Reply reply = m->Answers().Redirect(nFunc, request);
        EXPECT_EQ(reply.m_nError, 0) << nFunc;
        return reply.m_body;
    }
    // Recomputes the change from the market at the same moment, so a row's place in a ranking can
    // be judged without trusting the reply.
    float Change(int nSetcode, const std::string& code) {
        return m->Data().QuoteAt(Find(nSetcode, code), Now(), 0).ChangePercent();
    }
};

TEST_F(MarketAnswers, AQuoteListIsADomainSortedAndPaged) {
    RecordWriter request(45);
    request.I16(0, 4652);
    request.I16(2, 6);    // the A-shares of both markets
    request.I16(15, 14);  // by change
    // The start is counted from zero, so 5 skips five rows.
    request.I32(17, 5);   // from the sixth row
    request.I16(21, 20);
    request.I16(23, 1);     // descending
    request.I32(25, 0x11);  // previous close and last
    const std::string a = Answer(4652, request.Get());
    RecordReader r(a);
    // The reply repeats the mask, which tells a reader which values follow in each row.
    EXPECT_EQ(static_cast<std::uint32_t>(r.I32(0)), 0x11u);
    ASSERT_EQ(r.I16(24), 20);
    int nAShares = 0;
    // The total covers the whole domain, not just the page of 20.
    for (const Security& s : m->Universe().All()) nAShares += s.m_kind == Kind::kStock && s.IsAShareMarket();
    EXPECT_EQ(r.I32(20), nAShares);
    // Higher than any real change, so the first row passes.
    float fPrevious = 1e9f;
    for (int i = 0; i < 20; ++i) {
        // A row is 68 fixed bytes plus 4 for each bit set in the mask; two bits make 76. The
        // values come in bit order, previous close at 68 and last at 72.
        const std::size_t at = 26 + 76 * static_cast<std::size_t>(i);
        const float fChange = Change(r.I16(at), r.Text(at + 2, 22));
        EXPECT_LE(fChange, fPrevious + 1e-4f) << "row " << i;
        const market::Quote q = m->Data().QuoteAt(Find(r.I16(at), r.Text(at + 2, 22)), Now(), 0);
        EXPECT_FLOAT_EQ(r.F32(at + 68), q.m_fPrevClose);
        EXPECT_FLOAT_EQ(r.F32(at + 72), q.m_fLast);
        EXPECT_EQ(r.Text(at + 24, 44), q.m_pSecurity->m_strNameGbk);
        fPrevious = fChange;
    }
    // A block's members by its code.
    RecordWriter block(45);
    block.I16(0, 4652);
    block.Text(4, "880501", 11);
    // Asks for more rows than the block has members, so the count is that of the whole block.
    block.I16(21, 500);
    EXPECT_EQ(RecordReader(Answer(4652, block.Get())).I16(24),
              static_cast<int>(Find(market::kSH, "880501").m_members.size()));
}

TEST_F(MarketAnswers, ClearPriceIsTheRiseSpeedOfAllButFutures) {
    // The combined quote and the quote lists carry the same ClearPrice: the
    // rise speed, or a future's settlement price.
    const auto combined = [this](const Security& s) {
        // Asks for one security with only bit 23 set, so the single value lands right after the 68
        // fixed bytes of the first row.
        RecordWriter request(48);
        request.I16(0, 4651);
        request.I32(2, 1 << 23);
        request.I16(22, 1);
        request.I16(24, s.m_nSetcode);
        request.Text(26, s.m_strCode, 22);
        const RecordReader r(Answer(4651, request.Get()));
        EXPECT_EQ(r.I16(24), 1) << s.m_strCode;
        return r.F32(26 + 68);
    };
    RecordWriter list(45);
    list.I16(0, 4652);
    list.I16(2, 6);
    list.I16(21, 500);
    list.I32(25, 1 << 23);
    const std::string rows = Answer(4652, list.Get());
    const RecordReader r(rows);
    int nMoving = 0;
    for (int i = 0; i < r.I16(24); ++i) {
        // One bit in the mask gives rows of 68 + 4 = 72 bytes.
        const std::size_t at = 26 + 72 * static_cast<std::size_t>(i);
        const Security& s = Find(r.I16(at), r.Text(at + 2, 22));
        const float fSpeed = m->Data().QuoteAt(s, Now(), 1).m_fRiseSpeed;
        ASSERT_FLOAT_EQ(r.F32(at + 68), fSpeed) << s.m_strCode;
        ASSERT_FLOAT_EQ(combined(s), fSpeed) << s.m_strCode;
        // Counts rows with a speed other than zero; without this the comparisons could hold on
        // zeros alone.
        nMoving += fSpeed != 0;
    }
    EXPECT_GT(nMoving, 0) << "no security moved in five minutes";
    for (const Security* p : {&First(Kind::kIndex, market::kSH), &First(Kind::kFund, market::kSZ)})
        EXPECT_FLOAT_EQ(combined(*p), m->Data().QuoteAt(*p, Now(), 1).m_fRiseSpeed) << p->m_strCode;
    const Security& future = First(Kind::kFuture, market::kDalian);
    const market::Quote q = m->Data().QuoteAt(future, Now(), 1);
    // For a future the same field carries the quote's average, not a rise speed.
    EXPECT_FLOAT_EQ(combined(future), q.m_fAverage);
}

TEST_F(MarketAnswers, TheCompositeIndexesCarryTheDaysNewIssueCounts) {
    RecordWriter request(48);
    request.I16(0, 4651);
    request.I32(2, 1 << 22);
    request.I16(22, 1);
    request.I16(24, market::kSH);
    request.Text(26, "999999", 22);
    const RecordReader counts(Answer(4651, request.Get()));
    // Several counts share one integer: subscriptions in the millions and bonds in the last three
    // digits. Two subscriptions and one bond give 2,000,001 when the digits between are zero.
    const int v = counts.I32(26 + 68);
    RecordWriter table(16);
    table.I16(0, 4659);
    const std::string issues = Answer(4659, table.Get());
    const RecordReader r(issues);
    EXPECT_EQ(r.I32(2), kDay);
    int nSubscriptions = 0, nBonds = 0;
    // Above any date written as yyyymmdd, so the first row passes the descending check.
    int nPrevious = 99999999;
    for (int i = 0; i < r.I16(0); ++i) {
        const std::size_t at = 10 + 76 * static_cast<std::size_t>(i);
        EXPECT_EQ(issues.size(), 10u + 76 * static_cast<std::size_t>(r.I16(0)));
        EXPECT_LE(r.I32(at + 24), nPrevious) << "the latest subscription day first";
        nPrevious = r.I32(at + 24);
        // The counts belong to Shanghai and today, while the table also lists other markets and
        // days.
        if (r.I16(at) != market::kSH || r.I32(at + 24) != kDay) continue;
        (r.Text(at + 13, 11).find(market::Gbk("转债")) != std::string::npos ? nBonds : nSubscriptions) += 1;
    }
    EXPECT_EQ(v / 1000000, nSubscriptions);
    EXPECT_EQ(v % 1000, nBonds);
}

TEST_F(MarketAnswers, ListsAndRankingsFollowTheMarket) {
    // Blocks ranked by change, each with its leading member.
    RecordWriter blocks(20);
    blocks.I16(0, 4657);
    blocks.I16(2, 10);
    blocks.U8(10, 1);
    RecordReader b(Answer(4657, blocks.Get()));
    ASSERT_EQ(b.I16(2), 10);
    float fPrevious = 1e9f;
    for (int i = 0; i < 10; ++i) {
        // Records of 160 bytes follow a 4-byte header; the block comes first and its leading
        // member starts at 80.
        const std::size_t at = 4 + 160 * static_cast<std::size_t>(i);
        const Security& block = Find(b.I16(at), b.Text(at + 2, 22));
        EXPECT_EQ(block.m_kind, Kind::kBlock);
        // Worked out from the record's own last price at 68 and previous close at 76, so the order
        // is tested against the figures a client would show.
        const float fChange = (b.F32(at + 68) - b.F32(at + 76)) * 100 / b.F32(at + 76);
        EXPECT_LE(fChange, fPrevious + 1e-3f);
        fPrevious = fChange;
        const Security& lead = Find(b.I16(at + 80), b.Text(at + 82, 22));
        // Members are held as indexes into the universe, so the leader is compared by index and
        // not by code.
        EXPECT_NE(std::find(block.m_members.begin(), block.m_members.end(), lead.m_nIndex), block.m_members.end());
    }
    // The hot list by turnover.
    RecordWriter hot(16);
    hot.I16(0, 4664);
    hot.I16(4, 15);
    RecordReader h(Answer(4664, hot.Get()));
    EXPECT_EQ(h.I32(0), kDay);
    ASSERT_EQ(h.I16(4), 15);
    double dPrevious = 1e30;
    for (int i = 0; i < 15; ++i) {
        const std::size_t at = 6 + 74 * static_cast<std::size_t>(i);
        // The turnover is taken from the market, as the check concerns the order of the rows.
        const double dAmount = m->Data().QuoteAt(Find(h.I16(at), h.Text(at + 2, 23)), Now(), 0).m_dAmount;
        EXPECT_LE(dAmount, dPrevious);
        dPrevious = dAmount;
    }
    // The security list: pairs of market and code.
    RecordReader l(Answer(4660, std::string("\x34\x12", 2) + std::string(14, '\0')));
    const std::string text = l.Text(4, static_cast<std::size_t>(l.I16(2)));
    std::size_t nPairs = 0, nStart = 0;
    while (nStart < text.size()) {
        // Fields alternate between market and code, as in 0,000001,1,600000: the first comma ends
        // a market and the second ends a code. At the last pair there is no second comma; the
        // oversized length then makes substr stop at the end of the text.
        const std::size_t c1 = text.find(',', nStart), c2 = text.find(',', c1 + 1);
        EXPECT_NE(
            m->Universe().Find(std::atoi(text.substr(nStart, c1 - nStart).c_str()), text.substr(c1 + 1, c2 - c1 - 1)),
            nullptr);
        ++nPairs;
        nStart = c2 == std::string::npos ? text.size() : c2 + 1;
    }
    EXPECT_EQ(nPairs, 20u);
    // Conditions: a rise of more than one percent.
    RecordWriter search(354);
    search.I16(0, 4667);
    search.I16(2, -1);
    search.I16(30, 500);
    search.I16(32, 1);
    // 14 stands for the change here, as it did for the sort column of the quote list.
    search.I16(34, 14);
    search.I16(36, 0);
    search.F32(38, 1.0);
    RecordReader c(Answer(4667, search.Get()));
    // Needs at least one hit, or the loop below would check nothing.
    ASSERT_GT(c.I16(0), 0);
    for (int i = 0; i < c.I16(0); ++i) {
        EXPECT_GT(Change(c.I16(2 + 24 * static_cast<std::size_t>(i)), c.Text(4 + 24 * static_cast<std::size_t>(i), 22)),
                  1.0f);
    }
    // Dates: trading days forward and back, calendar days with rule 1.
    RecordWriter dates(174);
    dates.I16(0, 4666);
    dates.I32(2, kDay);
    // Three offsets follow, in trading days: 1, -5 and 0. From Friday 17 May 2024 they lead over
    // the weekends to Monday the 20th and Friday the 10th, and zero gives the day itself.
    dates.I16(12, 3);
    dates.I16(14, 1);
    dates.I16(16, -5);
    dates.I16(18, 0);
    RecordReader d(Answer(4666, dates.Get()));
    ASSERT_EQ(d.I16(0), 3);
    EXPECT_EQ(d.I32(2), 20240520);
    EXPECT_EQ(d.I32(6), 20240510);
    EXPECT_EQ(d.I32(10), kDay);
}

// Covers three functions that work on price movements: the warnings, the block changes and the
// shape search.
TEST_F(MarketAnswers, WarningsSignalsAndShapesComeFromTheMinutes) {
    RecordWriter warn(24);
    warn.I16(0, 4663);
    warn.I32(4, -1);
    warn.I32(8, 50);
    warn.U8(12, 1);
    const std::string w = Answer(4663, warn.Get());
    RecordReader r(w);
    const int n = r.I16(0);
    ASSERT_GT(n, 0);
    int nLast = 0;
    for (int i = 0; i < n; ++i) {
        const std::size_t at = 2 + 32 * static_cast<std::size_t>(i);
        EXPECT_NE(m->Universe().Find(r.I16(at), r.Text(at + 2, 7)), nullptr);
        const int nType = r.I16(at + 9);
        EXPECT_TRUE(nType == 4 || nType == 5 || nType == 11 || nType == 20) << nType;
        // The hour is one byte and minutes with seconds one number, so 10 and 3000 make 103000.
        const int nTime = static_cast<int>(r.U8(at + 29)) * 10000 + r.I16(at + 30);
        EXPECT_GE(nTime, nLast);
        // The market's clock stands at 10:30:00, and a later warning would come from the future.
        EXPECT_LE(nTime, 103000);
        nLast = nTime;
    }
    // The names follow the last record as one comma-separated text, so n names have n - 1 commas.
    const std::string names = w.substr(2 + 32 * static_cast<std::size_t>(n));
    EXPECT_EQ(static_cast<int>(std::count(names.begin(), names.end(), ',')), n - 1);

    RecordWriter changes(50);
    changes.I16(0, 4677);
    changes.I32(2, 1);
    RecordReader c(Answer(4677, changes.Get()));
    EXPECT_LE(c.I32(24), 200);
    // The number of records sent is capped at 200, while the total at offset 20 may be larger.
    EXPECT_EQ(c.I32(24), std::min(200, c.I32(20)));
    for (int i = 0; i < c.I32(24); ++i) {
        const std::size_t at = 28 + 128 * static_cast<std::size_t>(i);
        const Security& block = Find(market::kSH, std::to_string(c.I32(at + 46)));
        EXPECT_EQ(block.m_kind, Kind::kBlock);
        // The first byte is 1 exactly when the value at 50 is positive, so direction and amount
        // cannot disagree.
        EXPECT_EQ(c.U8(at) == 1, c.F32(at + 50) > 0);
    }

    // A security's own last closes find it first.
    const Security& s = First(Kind::kStock, market::kSZ);
    // Ten finished trading days ending yesterday; today's bar is still changing at this time of
    // day.
    std::vector<market::DayBar> bars =
        m->Data().Series(s).Bars(market::AddTradingDays(kDay, -10), market::PrevTradingDay(kDay));
    ASSERT_EQ(bars.size(), 10u);
    // A fixed part of 115 bytes, then ten closes of 4 bytes each.
    RecordWriter shape(115 + 40);
    shape.I16(0, 4690);
    shape.Text(2, "ShapeMatch.dll", 51);
    // The length counts what follows this field: 155 bytes in all less the 57 up to its end are
    // 98.
    shape.I32(53, 58 + 40);
    shape.I16(57, 1000);
    shape.F32(59, 90);
    for (std::size_t i = 0; i < bars.size(); ++i) shape.F32(115 + 4 * i, bars[i].m_fClose);
    RecordReader sm(Answer(4690, shape.Get()));
    EXPECT_EQ(sm.I32(0), 1);
    ASSERT_GT(sm.I16(6), 0);
    EXPECT_EQ(sm.Text(10, 9), s.m_strCode);
    // Compared with its own closes the security matches fully, which is why it must also come
    // first.
    EXPECT_NEAR(sm.F32(8 + 26), 100, 0.01);
}

TEST_F(MarketAnswers, OrderBookDetailAndTicksAgreeWithTheQuote) {
    const Security& s = First(Kind::kStock, market::kSH);
    const market::Quote q = m->Data().QuoteAt(s, Now(), 5);
    RecordWriter levels(37);
    levels.I16(0, 4672);
    levels.I16(2, s.m_nSetcode);
    levels.Text(4, s.m_strCode, 22);
    levels.I16(26, 5);
    RecordReader l(Answer(4672, levels.Get()));
    ASSERT_EQ(l.I16(32), 5);
    ASSERT_EQ(l.I16(34), 5);
    // Each level takes 11 bytes, with the price at 0 and the volume at 4. The five buy levels fill
    // 55 bytes and the sell levels come after them.
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(l.F32(36 + 11 * static_cast<std::size_t>(i)),
                        q.m_levels[static_cast<std::size_t>(i)].m_fBuyPrice);
        EXPECT_EQ(l.I32(40 + 11 * static_cast<std::size_t>(i)), q.m_levels[static_cast<std::size_t>(i)].m_nBuyVolume);
        EXPECT_FLOAT_EQ(l.F32(36 + 55 + 11 * static_cast<std::size_t>(i)),
                        q.m_levels[static_cast<std::size_t>(i)].m_fSellPrice);
    }
    RecordWriter queue(45);
    queue.I16(0, 4673);
    queue.I16(2, s.m_nSetcode);
    queue.Text(4, s.m_strCode, 22);
    queue.U8(26, 1);
    queue.F32(27, q.m_levels[0].m_fBuyPrice);
    RecordReader qu(Answer(4673, queue.Get()));
    int nSum = 0;
    // The queue lists single orders at the best buy price, and together they must make up that
    // level's volume.
    for (int i = 0; i < qu.I16(28); ++i) nSum += qu.I16(30 + 2 * static_cast<std::size_t>(i));
    EXPECT_EQ(nSum, q.m_levels[0].m_nBuyVolume);

    // The newest ticks, read backward from the newest.
    RecordWriter tick2(46);
    tick2.I16(0, 4646);
    tick2.I16(2, s.m_nSetcode);
    tick2.Text(4, s.m_strCode, 22);
    tick2.U8(26, 1);
    // -1 starts from the newest tick, without the client knowing how many there are.
    tick2.I32(27, -1);
    tick2.I16(31, 10);
    RecordReader t(Answer(4646, tick2.Get()));
    EXPECT_EQ(t.I32(24), q.m_nDeals);
    ASSERT_EQ(t.I16(33), 10);
    // The ten ticks of 14 bytes are sent oldest first, so the newest is at index 9. Prices are
    // whole thousandths: 12.34 travels as 12340.
    EXPECT_EQ(t.I32(35 + 14 * 9 + 4), static_cast<int>(std::lround(q.m_fLast * 1000.0)));
}

TEST_F(MarketAnswers, TheSearchFindsByCodeAndByInitials) {
    const Security& s = First(Kind::kStock, market::kSH);
    // Search has its own 107-byte request, with the text first and the most results wanted at
    // offset 55.
    auto search = [&](const std::string& text) {
        RecordWriter w(107);
        w.Text(0, text, 50);
        w.U8(55, 20);
        const market::Reply reply = m->Answers().Search(w.Get());
        EXPECT_EQ(reply.m_nError, 0);
        return reply.m_body;
    };
    const std::string byCode = search(s.m_strCode.substr(0, 5));
    RecordReader r(byCode);
    ASSERT_GE(r.U8(0), 1u);
    // The length at offset 2 leaves out the 4-byte header.
    EXPECT_EQ(r.U16(2), byCode.size() - 4);
    EXPECT_EQ(r.U8(4), static_cast<unsigned>(s.m_nSetcode));
    EXPECT_EQ(r.Text(5, 22).rfind(s.m_strCode.substr(0, 5), 0), 0u);
    // The first two letters of the name's readings.
    const std::string initials =
        byCode.substr(5 + r.Text(5, 22).size() + 1 + r.Text(6 + r.Text(5, 22).size(), 44).size() + 1);
    // The initials stand after the zero-ended code and name, so their place depends on both: a
    // code of 6 bytes and a name of 8 put them at 21.
    const std::string byInitials = search(initials.substr(0, 2));
    EXPECT_GE(RecordReader(byInitials).U8(0), 1u);
    // An empty text finds nothing; it does not match everything.
    EXPECT_EQ(RecordReader(search("")).U8(0), 0u);
}

TEST_F(MarketAnswers, USStocksAreFoundByTheirClassFlag) {
    const Security* apple = m->Universe().Find(market::kUS, "AAPL");
    ASSERT_NE(apple, nullptr);
    EXPECT_EQ(apple->m_strName, "苹果");
    struct Case {
        std::string text;
        // Bit 0x02 turns on the choice by class, and further bits name the classes; 0x20 is the
        // one for US stocks.
        unsigned switches;
        bool found;
    };
    const Case cases[] = {
        {"AAPL", 0x00, true},                               // no class flag: every class
        {"AAPL", 0x02 | 0x20, true},                        // by class, US only
        {"AAPL", 0x02 | 0x04 | 0x08 | 0x10 | 0x40, false},  // every class but US
        {"PG", 0x02 | 0x20, true},                          // initials of 苹果
        {"AAP", 0x02 | 0x04, false},
    };
    for (const Case& c : cases) {
        RecordWriter w(107);
        w.Text(0, c.text, 50);
        w.U8(55, 20);
        w.U8(56, c.switches);
        const market::Reply reply = m->Answers().Search(w.Get());
        ASSERT_EQ(reply.m_nError, 0);
        RecordReader r(reply.m_body);
        bool found = false;
        // Entries vary in length, so the only way to the next is to add up the parts of this one.
        std::size_t at = 4;
        for (unsigned i = 0; i < r.U8(0); ++i) {
            const std::string code = r.Text(at + 1, 22);
            const std::string name = r.Text(at + 2 + code.size(), 44);
            const std::string initials = r.Text(at + 3 + code.size() + name.size(), 44);
            found = found || (r.U8(at) == market::kUS && code == "AAPL");
            // Market byte, three zero-ended texts and four more bytes. AAPL with a name of 4 bytes
            // and the initials PG takes 1 + 5 + 5 + 3 + 4 = 18.
            at += 1 + code.size() + 1 + name.size() + 1 + initials.size() + 1 + 4;
        }
        EXPECT_EQ(found, c.found) << c.text << " " << c.switches;
    }
}

TEST_F(MarketAnswers, ShortAndGarbledRequestsGetAnswersOrErrorsNeverACrash) {
    const Security& s = First(Kind::kStock, market::kSH);
    // A fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int nFunc : market::CQuoteAnswers::Functions()) {
        std::string full = SecurityRequest(nFunc, s, 184);
        // Puts values where some layouts keep their counts, such as the levels of 4650 at 31 and
        // the ticks of 4655 at 34, so that long enough requests get past an empty result.
        full[26] = 1;
        full[31] = 5;
        full[34] = 20;
        // Tries each length up to 60, where fields are dense, then 91, 122, 153 and the full 184.
        for (std::size_t n = 0; n <= full.size(); n += n < 60 ? 1 : 31) {
            const market::Reply reply = m->Answers().Redirect(nFunc, full.substr(0, n));
            // A cut request must bring either an error or a body; 4629 alone may succeed with an
            // empty one.
            EXPECT_TRUE(reply.m_nError != 0 || !reply.m_body.empty() || nFunc == 4629) << nFunc << " " << n;
        }
        for (int k = 0; k < 20; ++k) {
            std::string noise(static_cast<std::size_t>(rng() % 400), '\0');
            for (char& c : noise) c = static_cast<char>(rng());
            if (noise.size() >= 2) {
                // The function number goes into the first two bytes, low byte first, so the noise
                // looks like a request of that function.
                noise[0] = static_cast<char>(nFunc & 0xFF);
                noise[1] = static_cast<char>(nFunc >> 8);
            }
            // The reply is ignored, since noise may happen to be valid; what counts is that the
            // call returns.
            m->Answers().Redirect(nFunc, noise);
        }
    }
    // Runs past the 107 bytes of a full search request, with text that has no terminating zero.
    for (std::size_t n = 0; n < 120; ++n) m->Answers().Search(std::string(n, '\x7F'));
}

TEST_F(MarketAnswers, OrderBooksCarryUnaskedBlocksForSomeAndTenLevelsOnTheLevelTwoHost) {
    std::set<int> flagSets;
    for (const Security& s : m->Universe().All()) {
        // Goes on through the stocks until three different sets of blocks have been seen.
        if (s.m_kind != Kind::kStock || flagSets.size() == 3) continue;
        std::string request = SecurityRequest(4650, s, 42);
        request[26] = 1;
        request[31] = 5;
        RecordReader r(Answer(4650, request));
        ASSERT_EQ(r.U8(0), 1u);
        // Where the levels start depends on the flags at 1 to 4: the first adds 80 bytes, the
        // others 240 each. With only the first set they begin at 296.
        const std::size_t nFirst = 96 + 120 + 80 * r.U8(1) + 240 * (r.U8(2) + r.U8(3) + r.U8(4));
        ASSERT_EQ(r.I8(5), 5);
        EXPECT_EQ(r.Size(), nFirst + 5 * 20) << s.m_strCode;
        const market::Quote q = m->Data().QuoteAt(s, Now(), 5);
        EXPECT_FLOAT_EQ(r.F32(nFirst), q.m_levels[0].m_fBuyPrice) << "levels follow the blocks";
        // Packs three flags into one number as binary digits, so each combination has its own
        // value.
        flagSets.insert(r.U8(1) * 4 + r.U8(2) * 2 + r.U8(3));
    }
    EXPECT_EQ(flagSets.size(), 3u) << "answers with and without the further blocks";

    const Security& hk = First(Kind::kStock, market::kHK);
    std::string request = SecurityRequest(4650, hk, 42);
    request[26] = 1;
    request[31] = 5;
    // The last argument is the host. The same request for five levels gets 5 on host 1 and 10 on
    // host 3, so a client has to go by the count in the reply.
    EXPECT_EQ(RecordReader(m->Answers().Redirect(4650, request, 1).m_body).I8(5), 5);
    EXPECT_EQ(RecordReader(m->Answers().Redirect(4650, request, 3).m_body).I8(5), 10);
}

TEST_F(MarketAnswers, AnOrderBookOfAnyMarketFindsTheCodesAShare) {
    // A code typed before its market is known goes out with market -1.
    for (const int nSetcode : {market::kSH, market::kSZ}) {
        const Security& s = First(Kind::kStock, nSetcode);
        std::string known = SecurityRequest(4650, s, 42);
        known[26] = 1;
        std::string any = known;
        // Two bytes of 0xFF at offset 2 read as -1 in a signed 16-bit market number.
        any[2] = any[3] = static_cast<char>(0xFF);
        // The whole replies are compared, so looking up the market must change nothing else in the
        // answer.
        EXPECT_EQ(Answer(4650, any), Answer(4650, known)) << s.m_strCode;
    }
    std::string unknown = SecurityRequest(4650, First(Kind::kStock, market::kSH), 42);
    unknown[2] = unknown[3] = static_cast<char>(0xFF);
    // Overwrites the six digits of the code and leaves the rest of the request as it was.
    unknown.replace(4, 6, "999998");
    EXPECT_NE(m->Answers().Redirect(4650, unknown).m_nError, 0);
}

TEST_F(MarketAnswers, FuturesTicksCarryOpenInterestChangesThatFitTheirVolumes) {
    const Security& future = First(Kind::kFuture, market::kZhengzhou);
    std::string request = SecurityRequest(4655, future, 46);
    request[34] = static_cast<char>(0xE8);  // 1,000
    request[35] = 3;
    const std::string answer = Answer(4655, request);
    RecordReader r(answer);
    const int n = r.I16(29);
    // Enough ticks for the sets below to have a chance of collecting each class and kind.
    ASSERT_GT(n, 20);
    std::set<int> classes;
    std::set<std::string> kinds;
    for (int i = 0; i < n; ++i) {
        const std::size_t at = 39 + 18 * static_cast<std::size_t>(i);
        const int v = r.I32(at + 8);
        const int d = r.I32(at + 12);
        const int code = r.I16(at + 16);
        // A trade of v contracts can open or close at most v on balance, so the change stays
        // between -v and v.
        EXPECT_LE(std::abs(d), v) << i;
        EXPECT_GE(code, 0) << i;
        // The class is in the ten-thousands: 12345 belongs to class 1.
        classes.insert(code / 10000);
        // With a volume of 10, a change of 10 means both sides opened, -10 both closed, 0 that
        // contracts changed hands, and 4 falls under half.
        kinds.insert(d == v ? "both open" : d == -v ? "both close" : d == 0 ? "change hands" : "half");
    }
    EXPECT_EQ(classes, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(kinds.size(), 4u);
}

}  // namespace
}  // namespace markettest
