// The quote data service: keyed requests sent as redirect jobs, answers
// returned as local JSON answers, and the price-limit table.
#include "SessionManager/DataService_HQ.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "SessionManager/quote/quote_core.h"
#include "SessionManager/quote/record_builder.h"
#include "SessionManager/test_util.h"

using kivtest::Hex;
using kivtest::Rec;

namespace {

// The service is built on the client and core that q_ owns, so q_ has to be declared first:
// members are constructed in that order and destroyed in reverse, which keeps the client alive for
// the whole life of the service.
class HQDataServiceTest : public ::testing::Test {
protected:
    HQDataServiceTest() : service_(q_.client, q_.core.get()) {}

    // The session delivers the finished job of the service.
    void Finish(kivtest::FakeJob* job) {
        // The job must still be known to the service here, before the event is delivered. A failed
        // ASSERT leaves just this helper, not the calling test, which then goes on to its own
        // checks.
        ASSERT_TRUE(service_.FindJob(job, nullptr));
        kiv::mobile::SessionEvent e{kiv::mobile::SESSION_EVENT_JOB_COMPLETE, q_.session, job};
        EXPECT_EQ(q_.session->OnRecvAfter(&e, FALSE), 0);
    }

    kivtest::QuoteCore q_;
    CHQDataService service_;
};

TEST_F(HQDataServiceTest, HooksIntoItsClientsSession) {
    // The constructor is what hooks the service in. The test relies on no other hook being added
    // after the fixture's service, since it looks at the last entry.
    EXPECT_EQ(q_.session->hooks.back(), &service_);
    EXPECT_STREQ(service_.GetClassInfo()->pszServiceName, "HQDataService");
    EXPECT_STREQ(service_.GetClassInfo()->pszClassName, "CHQDataService");
}

TEST_F(HQDataServiceTest, RequestNumberZeroIsTakenFromTheJson) {
    // With 0 as the request number, the member "req" decides, so 4612 becomes the job's reqNo, the
    // first field of the body and the number that FindJob reports.
    ASSERT_EQ(service_.SetOpt("RedirectData", 0,
                              R"({"req":4612,"setcode":1,"code":"600000","sFilePath":"a","nOffset":3,"nLength":4})"),
              0);
    ASSERT_EQ(service_.SetOpt("Target", 2), 0);
    int nTarget = 0;
    EXPECT_EQ(service_.GetOpt("Target", &nTarget), 0);
    EXPECT_EQ(nTarget, 2);
    // The 77 is the caller's own job number and travels as jobData, apart from the function number
    // 4612. The target set above has to be in place before this call, because the job is created
    // here.
    EXPECT_EQ(service_.Request(77, "", 0), 0);
    kivtest::FakeJob* job = q_.executed(0);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->cls, "CTAJob_Redirect");
    EXPECT_EQ(job->jobData, 77);
    EXPECT_EQ(job->jobType, 5);
    EXPECT_EQ(job->reqNo, 4612);
    EXPECT_EQ(job->target, 2);
    // Comparing the whole 104 bytes as hex also proves that the gaps between the fields stay zero,
    // for example the bytes behind the six characters of the code.
    EXPECT_EQ(Hex(job->body),
              Hex(Rec(104).u16(0, 4612).u16(2, 1).text(4, "600000").text(12, "a").i32(92, 3).i32(96, 4).bytes));
    std::int64_t nCaller = 0;
    EXPECT_TRUE(service_.FindJob(job, &nCaller));
    EXPECT_EQ(nCaller, 4612);
}

TEST_F(HQDataServiceTest, UnparsableJsonSendsNothing) {
    kivtest::FrameworkLogCapture log;
    // A parse failure is reported at once as -1, with the raw text in the log, unlike a
    // translation failure, which SetOpt answers with 0.
    EXPECT_EQ(service_.SetOpt("RedirectData", 4631, "{not json"), -1);
    EXPECT_TRUE(log.contains("Json数据解析失败({not json)"));
}

TEST_F(HQDataServiceTest, FailedTranslationIsNotSent) {
    kivtest::FrameworkLogCapture log;
    // Without a code no record for 4650 can be made, yet SetOpt returns 0 and so does the later
    // Request. The log line and the empty list of executed jobs are the signs that nothing was
    // sent.
    EXPECT_EQ(service_.SetOpt("RedirectData", 4650, R"({"setcode":1})"), 0);
    EXPECT_TRUE(log.contains("数据转换失败"));
    EXPECT_EQ(service_.Request(1, "", 0), 0);
    EXPECT_TRUE(q_.session->executed.empty());
}

TEST_F(HQDataServiceTest, AnswerComesBackAsLocalJson) {
    service_.SetOpt("RedirectData", 4631, R"({"filename":"x"})");
    service_.Request(55, "", 0);
    kivtest::FakeJob* job = q_.executed(0);
    ASSERT_NE(job, nullptr);
    // The answer is 11 bytes: flag at 0, num at 4, the text "ok" at 8 and 9, and its terminating
    // zero at 10.
    job->body = Rec().i32(0, 1).i32(4, 2).text(8, "ok").u8(10, 0).bytes;
    Finish(job);
    ASSERT_EQ(q_.session->delivered.size(), 1u);
    const auto& d = q_.session->delivered[0];
    EXPECT_EQ(d.event, kiv::mobile::SESSION_EVENT_JOB_COMPLETE);
    EXPECT_EQ(d.name, "Local:HQDataService");
    EXPECT_EQ(d.jobData, 55);
    EXPECT_EQ(d.errType, 0);
    // Both sides are compared as canonical JSON, and the delivered body carries a closing zero
    // byte that counts towards its length, so it has to be added to the expected string.
    EXPECT_EQ(d.body, kivtest::CanonJson(R"({"flag":1,"num":2,"buf":"ok"})") + '\0');
}

TEST_F(HQDataServiceTest, AnswerShorterThanItsHeadIsALocalError) {
    service_.SetOpt("RedirectData", 4632, R"({"blockid":"B"})");
    service_.Request(56, "", 0);
    kivtest::FakeJob* job = q_.executed(0);
    ASSERT_NE(job, nullptr);
    // Five bytes cannot hold the fixed head of the answer. The caller still gets a completed job
    // under its own number 56, so it is not left waiting, and the text names the function that
    // failed.
    job->body = "short";
    Finish(job);
    ASSERT_EQ(q_.session->delivered.size(), 1u);
    const auto& d = q_.session->delivered[0];
    EXPECT_EQ(d.name, "Local:HQDataService");
    EXPECT_EQ(d.jobData, 56);
    EXPECT_EQ(d.errCode, -1);
    EXPECT_EQ(d.errInfo, "应答数据不完整(FuncID=4632)");
}

TEST_F(HQDataServiceTest, UnknownOptionKeys) {
    // An unknown key gives 1, which callers can tell from 0 for success and from the -1 of
    // unparsable JSON.
    EXPECT_EQ(service_.GetOpt("Nothing"), 1);
    EXPECT_EQ(service_.SetOpt("Nothing"), 1);
}

TEST_F(HQDataServiceTest, CalcDZTWritesBothLimits) {
    // Starting at -1 shows whether both outputs were really written, since 0 is itself a valid
    // result meaning that there is no limit.
    float fUp = -1, fDown = -1;
    EXPECT_EQ(service_.GetOpt("CalcDZT", "600000", "PlainName", "10.00", 1, &fUp, &fDown, 2), 0);
    EXPECT_FLOAT_EQ(fUp, 11.0f);
    EXPECT_FLOAT_EQ(fDown, 9.0f);
}

// A limit of 0 in up and down means that the security has none. The kind sets the rounding: 2
// gives hundredths and 3 gives thousandths.
struct LimitRow {
    const char* note;
    const char* code;
    const char* name;
    int setcode;
    int kind;
    float preClose;
    float up;
    float down;
};

// Expected values worked by hand from the rules: limit = round(x * (1 +- r)),
// the upper one as x + round(x * r).
TEST(LimitPrice, Table) {
    // Worked example: 12.34 at 20 % gives 2.468, rounded to 2.47, so the upper limit is 14.81; the
    // lower one is 9.872, rounded to 9.87. Several rows keep the code and change the name, or keep
    // the code and change the setcode, to show which of them decides.
    const LimitRow rows[] = {
        {"plain 10 %", "600000", "Bank", 1, 2, 10.00f, 11.00f, 9.00f},
        {"ST 5 %", "600000", "XST", 1, 2, 10.00f, 10.50f, 9.50f},
        {"name beginning with S", "600000", "SBank", 1, 2, 10.00f, 10.50f, 9.50f},
        {"new listing: none", "600000", "NBank", 1, 2, 10.00f, 0, 0},
        {"breed 12 (58...) none", "580001", "Warrant", 1, 2, 10.00f, 0, 0},
        {"STAR 20 %", "688001", "Chip", 1, 2, 33.33f, 40.00f, 26.66f},
        {"STAR ST still 20 %", "688002", "STChip", 1, 2, 10.00f, 12.00f, 8.00f},
        {"ChiNext 20 %", "300001", "Gear", 0, 2, 12.34f, 14.81f, 9.87f},
        {"Beijing 30 %", "830001", "Mill", 44, 2, 10.00f, 13.00f, 7.00f},
        {"Beijing delisted board none", "400001", "Old", 44, 2, 10.00f, 0, 0},
        {"price kind 3 to thousandths", "510050", "Fund", 1, 3, 2.345f, 2.580f, 2.111f},
        {"price kind 2 to hundredths", "510050", "Fund", 1, 2, 2.345f, 2.58f, 2.11f},
        {"setcode 0 breed 21 5 %", "400001", "Third", 0, 2, 1.00f, 1.05f, 0.95f},
        {"setcode 0 breed 1 (03) none", "030001", "Opt", 0, 2, 1.00f, 0, 0},
        {"setcode 0 breed 0 10 %", "000001", "Bank", 0, 2, 12.34f, 13.57f, 11.11f},
        {"Hong Kong none", "00700", "HK", 31, 2, 5.00f, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.note);
        // The fourth argument picks the side: true asks for the upper limit, false for the lower
        // one.
        EXPECT_FLOAT_EQ(CalcLimitPrice(row.code, row.name, row.setcode, true, row.kind, row.preClose), row.up);
        EXPECT_FLOAT_EQ(CalcLimitPrice(row.code, row.name, row.setcode, false, row.kind, row.preClose), row.down);
    }
}

struct BreedRow {
    int setcode;
    const char* code;
    short breed;
};

TEST(LimitPrice, BreedClasses) {
    // Codes that match no class fall back to 19 under setcode 1, even when empty, and to 10 under
    // setcode 0 and 2. Since 600000 and 688001 share class 11 but have limits of 10 % and 20 %,
    // the class alone does not settle the rate.
    const BreedRow rows[] = {
        {1, "000001", 19}, {1, "001000", 13}, {1, "120001", 14}, {1, "130001", 14}, {1, "110001", 15},
        {1, "200001", 16}, {1, "580001", 12}, {1, "510001", 17}, {1, "600000", 11}, {1, "688001", 11},
        {1, "750001", 13}, {1, "770001", 13}, {1, "700001", 19}, {1, "900001", 18}, {1, "910001", 19},
        {1, "880001", 19}, {0, "030001", 1},  {0, "080001", 1},  {0, "002001", 8},  {0, "003001", 8},
        {0, "004001", 8},  {0, "000001", 0},  {0, "010001", 10}, {0, "100001", 2},  {0, "110001", 3},
        {0, "120001", 4},  {0, "130001", 5},  {0, "140001", 10}, {0, "150001", 6},  {0, "180001", 6},
        {0, "190001", 10}, {0, "200001", 7},  {0, "300001", 9},  {0, "310001", 10}, {0, "400001", 21},
        {0, "830001", 21}, {0, "500001", 10}, {2, "600000", 10}, {1, "", 19},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(GetLimitBreedType(row.setcode, row.code), row.breed) << row.setcode << "," << row.code;
    }
}

}  // namespace
