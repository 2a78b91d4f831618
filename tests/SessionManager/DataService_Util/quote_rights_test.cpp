// The quote-rights service over a real application core: rules loaded from a
// written system configuration, requests built byte for byte and sent
// through the quote session, the stopped ones answered with the rule's tip.
#include "SessionManager/DataService_Util/HQRightCtrl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "SessionManager/DataService_Util/CacheUserInfo.h"
#include "SessionManager/TextHelpers.h"
#include "SessionManager/hook_fakes.h"

namespace {

using kivtest::HostFixture;
using kivtest::QJob;

// Target 0: right "1", relation 0; target 1: right "2", relation missing (1).
const char* const kRightsCfg = R"({"Public":{"LogLevel":4},
 "HQRightCtrl":{
  "TargetRight":{"0":{"Right":"1","Relation":0},"1":{"Right":"2"},"2":null},
  "RightToSetCode":[
   {"Right":"12","Target":0,"SetCodes":"1,2,","TipInfo":"无权限A"},
   {"Right":"12","Target":0,"SetCodes":"5","DoMains":"9","TipInfo":"ignored"},
   {"Right":"5","Target":0,"SetCodes":"150,7","TipInfo":"D"},
   {"Right":"2","Target":1,"SetCodes":"1","Range":"CN","TipInfo":"B"},
   {"Right":"3","Target":1,"SetCodes":"3,0","UnCodes":"600000,600001","TipInfo":"C"},
   {"Right":"45","Target":3,"SetCodes":"1","TipInfo":"E"},
   {"Right":"9","Target":2,"DoMains":"12,13","TipInfo":"F"},
   {"Right":"8","Target":2,"DoMains":"20","UnCodes":"X","TipInfo":"G"}]}})";

// Writes the low 16 bits of the value in the machine's byte order. memcpy puts no alignment demand
// on the offset. Nothing checks the bounds, so the body must already reach nOffset + 2. A market
// of -1 is stored as two 0xFF bytes and reads back as -1.
void Put16(std::string* pBody, std::size_t nOffset, int nValue) {
    const auto n = static_cast<std::int16_t>(nValue);
    std::memcpy(pBody->data() + nOffset, &n, sizeof n);
}

// A one-security request: market at 2, the code at 4, room for 22 characters.
std::string QuoteRightsOneStock(int nMarket, const std::string& code) {
    // The zero fill terminates the code. replace() swaps as many bytes as it inserts, so the body
    // stays at 40 bytes: "600000" fills offsets 4 to 9 and its zero byte is at 10. Cutting the
    // body to 10 bytes therefore loses the terminator, and cutting it to 11 keeps it, which two
    // rows below rely on.
    std::string body(40, '\0');
    Put16(&body, 2, nMarket);
    body.replace(4, code.size(), code);
    return body;
}

// A 4651 request: count at 22, market at 24, 23 code bytes at 26.
std::string QuoteRightsGroup(int nCount, int nMarket, const std::string& code) {
    // 26 bytes before the code plus its 23 make 49, so a code of 23 characters fills the field to
    // the end of the body with no zero byte after it, and a body of 48 bytes is one short.
    std::string body(49, '\0');
    Put16(&body, 22, nCount);
    Put16(&body, 24, nMarket);
    body.replace(26, code.size(), code);
    return body;
}

// The domain takes offsets 2 and 3, so a body cut to 3 bytes holds only half of it.
std::string Domain(int nDomain) {
    std::string body(8, '\0');
    Put16(&body, 2, nDomain);
    return body;
}

// One request and what must come of it. A row with a null stopped must keep message false, because
// the expected message is built from that text and a string cannot be made from null.
struct Row {
    const char* what;
    int reqNo, target;
    std::string body;
    // Empty means that no country is written at all, not that an empty one is stored.
    const char* country;
    long setHQRight;      // -1: not set
    const char* stopped;  // the error text, or null when the request passes
    bool message;         // the row's own message 101 is shown
    const char* cls = "CTAJob_Redirect";
};

// Starts a core with the user cache and the quote-rights service and sends requests through its
// quote session. The cache is there because the country that regional rules are compared with is
// loaded through it. Tests read the outcome from the session's sent and host lists and from the
// host's messages.
class RightsHost {
public:
    explicit RightsHost(const std::string& cfg = kRightsCfg)
        : host({CCacheUserInfo::ClassInfo(), CHQRightCtrl::ClassInfo()}) {
        // The services are asked for after the start, once the configuration text has been handed
        // to the core.
        EXPECT_EQ(host.Start(cfg), 0);
        rights = static_cast<CHQRightCtrl*>(host.Service("HQRightCtrl"));
    }
    void SetCountry(const char* pszCountry) {
        // Two steps are needed: the country is written to the data cache file's configuration,
        // then the login notification is raised by hand so that the user cache takes it up. It has
        // to happen before the request that is to be judged by it.
        kiv::mobile::ILocalCfg* pCache =
            host.core->OpenCfg("datacache.json", kiv::mobile::CfgType_Json, host.core->GetTmpPath(), false);
        pCache->SetString("Region", "country", pszCountry, -1, true);
        static_cast<CCacheUserInfo*>(host.Service("CacheUserInfo"))->OnSessionLoginSuccess(nullptr);
    }
    // Sends the request through the quote session -> the job (one reference).
    QJob* Send(int nReqNo, int nTarget, const std::string& body, const char* pszClass = "CTAJob_Redirect") {
        auto* pJob = new QJob(pszClass, 0, 5);
        pJob->reqNo = nReqNo;
        pJob->target = nTarget;
        pJob->body = body;
        // Execute answers 0 for a stopped request as well as for one that passes, so its result
        // does not tell them apart; callers look at the session's lists instead.
        EXPECT_EQ(host.Session()->Execute(pJob), 0);
        return pJob;
    }
    HostFixture host;
    // Borrowed from the host and not released here. It can be null if the service was not created,
    // which is why tests assert it before use.
    CHQRightCtrl* rights = nullptr;
};

// Relation 0 stops a request when the target's right occurs in the rule's Right: "1" is in "12",
// so market 1 is stopped, but not in "5", so market 7 passes. Relation 1 stops when it does not
// occur: "2" is not in "3". A rule with a Range stops a known, different country whatever its
// letter case, and adds its own text to the tip. Requests too short to be read pass.
TEST(QuoteRights, RequestsAreJudgedByTargetMarketDomainRightRegionAndExemption) {
    const std::string code22 = "ABCDEFGHIJKLMNOPQRSTUV";
    // The error text is the rule's tip followed by the code and market in brackets, as in
    // [600000_1]. A 4651 request for several securities has no single code, so its key is [_0].
    // Target 3 has no TargetRight entry and is judged only once SetHQRight gives it a right: 4
    // occurs in "45" and stops, 7 does not. Target 2 is null in the configuration, yet its domain
    // rules still stop 4652 requests.
    const std::vector<Row> rows = {
        {"relation 0: right 1 occurs in 12", 4654, 0, QuoteRightsOneStock(1, "600000"), "", -1, "无权限A[600000_1]",
         true},
        {"trailing comma enters market 0", 4654, 0, QuoteRightsOneStock(0, "000001"), "", -1, "无权限A[000001_0]",
         true},
        {"same number 4650", 4650, 0, QuoteRightsOneStock(2, "000002"), "", -1, "无权限A[000002_2]", true},
        {"the second rule of a Right and Target is ignored", 4654, 0, QuoteRightsOneStock(5, "600000"), "", -1, nullptr,
         false},
        {"right 1 does not occur in 5", 4654, 0, QuoteRightsOneStock(7, "600000"), "", -1, nullptr, false},
        {"market 150 is outside the table", 4654, 0, QuoteRightsOneStock(150, "600000"), "", -1, nullptr, false},
        {"negative market", 4654, 0, QuoteRightsOneStock(-1, "600000"), "", -1, nullptr, false},
        {"target 5 is never judged", 4654, 5, QuoteRightsOneStock(1, "600000"), "", -1, nullptr, false},
        {"number 4656 is not judged", 4656, 0, QuoteRightsOneStock(1, "600000"), "", -1, nullptr, false},
        {"another job class", 4654, 0, QuoteRightsOneStock(1, "600000"), "", -1, nullptr, false, "CTAJob_InetTQL"},
        {"region CN against cn", 4654, 1, QuoteRightsOneStock(1, "600000"), "cn", -1, nullptr, false},
        {"region CN, no country", 4654, 1, QuoteRightsOneStock(1, "600000"), "", -1, nullptr, false},
        {"region CN against US", 4654, 1, QuoteRightsOneStock(1, "600000"), "US", -1, "B:区域错误[600000_1]", true},
        {"relation 1: right 2 is not in 3, code exempt", 4654, 1, QuoteRightsOneStock(3, "600000"), "", -1, nullptr,
         false},
        {"relation 1: right 2 is not in 3", 4654, 1, QuoteRightsOneStock(3, "600002"), "", -1, "C[600002_3]", true},
        {"4651 of one security", 4651, 0, QuoteRightsGroup(1, 1, "600000"), "", -1, "无权限A[600000_1]", true},
        {"4651 of several: key _0", 4651, 0, QuoteRightsGroup(3, 1, "600000"), "", -1, "无权限A[_0]", true},
        {"4651 of several, exempt by a non-empty UnCodes", 4651, 1, QuoteRightsGroup(3, 1, ""), "", -1, nullptr, false},
        {"4651, 22 characters read as the quote key reads them", 4651, 0, QuoteRightsGroup(1, 1, code22), "", -1,
         "无权限A[ABCDEFGHIJKLMNOPQRSTUV_1]", true},
        {"4651, 23 characters", 4651, 0, QuoteRightsGroup(1, 1, code22 + "W"), "", -1,
         "无权限A[ABCDEFGHIJKLMNOPQRSTUVW_1]", true},
        {"4652 by domain on a never enabled target", 4652, 2, Domain(12), "", -1, "F[12_2]", true},
        {"4652 of a domain without a rule", 4652, 2, Domain(14), "", -1, nullptr, false},
        {"4652, empty code exempt", 4652, 2, Domain(20), "", -1, nullptr, false},
        {"4652 of the ignored rule's domain", 4652, 0, Domain(9), "", -1, nullptr, false},
        {"target 3 before SetHQRight", 4654, 3, QuoteRightsOneStock(1, "600000"), "", -1, nullptr, false},
        {"SetHQRight 4 occurs in 45", 4654, 3, QuoteRightsOneStock(1, "600000"), "", 4, "E[600000_1]", true},
        {"SetHQRight 7 does not", 4654, 3, QuoteRightsOneStock(1, "600000"), "", 7, nullptr, false},
        {"4651 body of 48 bytes", 4651, 0, QuoteRightsGroup(1, 1, "600000").substr(0, 48), "", -1, nullptr, false},
        {"4654 body of 3 bytes", 4654, 0, QuoteRightsOneStock(1, "600000").substr(0, 3), "", -1, nullptr, false},
        {"4654 code without its zero byte", 4654, 0, QuoteRightsOneStock(1, "600000").substr(0, 10), "", -1, nullptr,
         false},
        {"4654 code ending with the body", 4654, 0, QuoteRightsOneStock(1, "600000").substr(0, 11), "", -1,
         "无权限A[600000_1]", true},
        {"4652 body of 3 bytes", 4652, 2, Domain(12).substr(0, 3), "", -1, nullptr, false},
        {"empty body", 4654, 0, "", "", -1, nullptr, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A fresh core for each row: a target's tip is shown only once and SetHQRight lasts, so a
        // shared one would let earlier rows change the messages and verdicts of later ones.
        RightsHost rh;
        ASSERT_NE(rh.rights, nullptr);
        EXPECT_TRUE(rh.rights->IsHooked());
        if (*row.country) rh.SetCountry(row.country);
        // -1 leaves the option alone, which is how the row for target 3 without a right is made.
        if (row.setHQRight >= 0) {
            EXPECT_EQ(rh.rights->SetOpt("SetHQRight", row.setHQRight), 0);
        }
        QJob* pJob = rh.Send(row.reqNo, row.target, row.body, row.cls);
        kivtest::QSession* s = rh.host.Session();
        // A stopped request never reaches the sent list. The same job comes back to the host as
        // completed, with error type 101 and code 200001.
        if (row.stopped) {
            EXPECT_TRUE(s->sent.empty());
            // Asserted rather than expected, since the checks below index the first event.
            ASSERT_EQ(s->host.size(), 1u);
            EXPECT_EQ(s->host[0].event, kiv::mobile::E_JobComplete);
            EXPECT_EQ(s->host[0].job, pJob);
            EXPECT_EQ(s->host[0].errType, 101);
            EXPECT_EQ(s->host[0].errCode, 200001);
            EXPECT_EQ(s->host[0].errInfo, row.stopped);
        } else {
            EXPECT_EQ(s->sent.size(), 1u);
            EXPECT_TRUE(s->host.empty());
            EXPECT_EQ(pJob->errType, 0);
        }
        // Left empty for a row without a message, so the comparison also proves that a request
        // which passes shows nothing.
        std::vector<std::pair<int, std::string>> expected;
        if (row.message) expected.emplace_back(101, row.stopped);
        EXPECT_EQ(rh.host.host.messages, expected);
        pJob->Release();
    }
}

// The service and GetHQReqCodeKey each read the code out of the same body. A code of 22 characters
// is followed by a single zero byte in its 23-byte field, and both must return all 22 characters
// and the same market.
TEST(QuoteRights, TheTwentyTwoCharacterCodeReadsTheSameAsTheQuoteKey) {
    const std::string code22 = "ABCDEFGHIJKLMNOPQRSTUV";
    const std::string body = QuoteRightsGroup(1, 1, code22);
    // Room for 22 characters and the terminating zero.
    char szCode[23] = {};
    WORD wSetcode = 0;
    ASSERT_TRUE(GetHQReqCodeKey(4651, body.data(), szCode, sizeof szCode, &wSetcode));
    RightsHost rh;
    QJob* pJob = rh.Send(4651, 0, body);
    ASSERT_EQ(rh.host.Session()->host.size(), 1u);
    // The expected text is built from the other function's results instead of a literal, so the
    // test fails if either reading drifts from the other.
    EXPECT_EQ(rh.host.Session()->host[0].errInfo,
              "无权限A[" + std::string(szCode) + "_" + std::to_string(wSetcode) + "]");
    pJob->Release();
}

// Showing the tip and answering the job are separate: four stopped requests give four answers but
// only two messages, one for each of the targets 0 and 1.
TEST(QuoteRights, EachTargetsTipIsShownOnceWhileEveryStopIsAnswered) {
    RightsHost rh;
    // Braced initialisers are evaluated left to right, so the requests go out in the order
    // written. The indexes and the message order below depend on that.
    std::vector<QJob*> jobs = {
        rh.Send(4654, 0, QuoteRightsOneStock(1, "600000")), rh.Send(4654, 0, QuoteRightsOneStock(2, "600001")),
        rh.Send(4654, 1, QuoteRightsOneStock(3, "600002")), rh.Send(4654, 1, QuoteRightsOneStock(3, "600003"))};
    kivtest::QSession* s = rh.host.Session();
    ASSERT_EQ(s->host.size(), 4u);
    for (const auto& event : s->host) EXPECT_EQ(event.errCode, 200001);
    // The second stop of target 0 shows no message, but its answer still names its own security,
    // 600001 in market 2, and not the first one's.
    EXPECT_EQ(s->host[1].errInfo, "无权限A[600001_2]");
    // The text shown for each target is that of its first stopped request.
    EXPECT_EQ(rh.host.host.messages,
              (std::vector<std::pair<int, std::string>>{{101, "无权限A[600000_1]"}, {101, "C[600002_3]"}}));
    for (QJob* pJob : jobs) pJob->Release();
}

// The configuration lacks the HQRightCtrl object, so there are no rules. The request sent here is
// the one that the full configuration stops with right 1 in market 1, so its passing shows that
// nothing is judged.
TEST(QuoteRights, WithoutItsObjectTheServiceStopsNothingAndHooksNothing) {
    RightsHost rh(R"({"Public":{"LogLevel":4}})");
    // The core creates it only with the object; asked for, it exists empty.
    ASSERT_NE(rh.rights, nullptr);
    EXPECT_FALSE(rh.rights->IsHooked());
    QJob* pJob = rh.Send(4654, 0, QuoteRightsOneStock(1, "600000"));
    EXPECT_EQ(rh.host.Session()->sent.size(), 1u);
    EXPECT_TRUE(rh.host.host.messages.empty());
    pJob->Release();
}

// Calls the hook directly, first with an event whose job is null and then with no event at all.
// Both must return 0, the result that lets a send go on.
TEST(QuoteRights, AnEventWithoutAJobPasses) {
    RightsHost rh;
    kiv::mobile::SessionEvent event{kiv::mobile::SESSION_EVENT_SEND_BEFORE, rh.host.Session(), nullptr};
    EXPECT_EQ(rh.rights->OnSendBefore(rh.host.Session(), &event), 0);
    EXPECT_EQ(rh.rights->OnSendBefore(rh.host.Session(), nullptr), 0);
}

}  // namespace
