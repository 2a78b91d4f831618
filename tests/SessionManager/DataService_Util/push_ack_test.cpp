// The push acknowledgement service: pushes that ask for a receipt are
// acknowledged with "CMS.1040" on their session and still delivered; the
// acknowledgement's answers stay with the service.
#include "SessionManager/DataService_Util/PushMsgBackSvc.h"

#include <gtest/gtest.h>

#include <string>

#include "SessionManager/DataService_FW/fw_host.h"

namespace {

using kivtest::FWHost;
using kivtest::QJob;
using kivtest::QSession;

// Delivers a push and answers the "CMS.1040" bodies it made the service
// send, in order.
std::vector<std::string> PushAckPush(FWHost& host, int nType, const std::string& body) {
    // Runs one push through the session's receive path and returns the bodies of everything the
    // session has sent so far. The sent list is not emptied here, so a second call on the same
    // host also returns the acknowledgements of the first. Callers that want one push's answer
    // alone need a fresh host.
    QSession* pSession = host.Session();
    auto* pJob = new QJob("CTAJob_Push", 0, 5);
    pJob->pushType = nType;
    pJob->pushBody = body;
    // Counted before the push so that the check below holds on a session that has already
    // delivered events: only growth by one matters.
    const std::size_t nDelivered = pSession->host.size();
    kiv::mobile::SessionEvent e{kiv::mobile::E_Push, pSession, pJob};
    pSession->OnRecvAfter(&e, FALSE);
    pJob->Release();
    EXPECT_EQ(pSession->host.size(), nDelivered + 1) << "the push is delivered";
    // EXPECT_EQ does not stop the function, so this repeats the condition before back() is used,
    // which would be undefined on an empty list.
    if (pSession->host.size() == nDelivered + 1) {
        EXPECT_EQ(pSession->host.back().event, kiv::mobile::E_Push);
        EXPECT_EQ(pSession->host.back().pushType, nType);
    }
    std::vector<std::string> acks;
    for (QJob* pSent : pSession->sent) {
        EXPECT_EQ(pSent->name, "CMS.1040");
        EXPECT_EQ(pSent->cls, "CTAJob_InetTQL");
        acks.push_back(pSent->body);
    }
    return acks;
}

// An acknowledgement needs both push type 105 and recv_type 1; either one missing, or a body that
// is not JSON, leaves the sent list empty. Content that is not a string is written out as JSON
// text and then quoted again, so {"a":1} becomes "{\"a\": 1}" inside msg_id. Missing content still
// gives an acknowledgement, with an empty id.
TEST(PushAck, ReceiptRequestsAreAcknowledgedWithTheMessageID) {
    struct Case {
        int nType;
        std::string body;
        std::vector<std::string> acks;
    };
    const Case cases[] = {
        {105, R"({"recv_type":1,"content":"12345"})", {R"([{"msg_id": "12345"}])"}},
        {105, R"({"recv_type":1,"content":{"a":1}})", {R"([{"msg_id": "{\"a\": 1}"}])"}},
        {105, R"({"recv_type":1,"content":[1,2]})", {R"([{"msg_id": "[1,2]"}])"}},
        {105, R"({"recv_type":1})", {R"([{"msg_id": ""}])"}},
        {105, R"({"recv_type":0,"content":"12345"})", {}},
        {105, R"({"content":"12345"})", {}},
        {102, R"({"recv_type":1,"content":"12345"})", {}},
        {104, R"({"recv_type":1,"content":"12345"})", {}},
        {105, "not json", {}},
        {105, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // Each case gets its own host, because PushAckPush returns all that was sent and an
        // earlier case's acknowledgement would otherwise count for the next.
        FWHost host;
        host.Client();
        ASSERT_NE(host.Service("PushMsgBackSvc"), nullptr);
        EXPECT_EQ(PushAckPush(host, c.nType, c.body), c.acks);
    }
}

// Calls the body builder directly, without a session. A quote inside the content stays escaped,
// null becomes an empty id, the number 7 becomes "7", and a recv_type given as the string "1"
// still yields a body.
TEST(PushAck, AcknowledgementIDIsTheContentAsText) {
    struct Case {
        const char* pszBody;
        const char* pszAck;
    };
    const Case cases[] = {{R"({"recv_type":1,"content":"a\"b"})", R"([{"msg_id": "a\"b"}])"},
                          {R"({"recv_type":1,"content":null})", R"([{"msg_id": ""}])"},
                          {R"({"recv_type":"1","content":7})", R"([{"msg_id": "7"}])"}};
    for (const Case& c : cases) {
        EXPECT_EQ(PushAckBody(c.pszBody, static_cast<int>(std::strlen(c.pszBody))), c.pszAck) << c.pszBody;
    }
}

TEST(PushAck, AnswersOfTheAcknowledgementStayWithTheService) {
    FWHost host;
    host.Client();
    ASSERT_NE(host.Service("PushMsgBackSvc"), nullptr);
    PushAckPush(host, 105, R"({"recv_type":1,"content":"1"})");
    PushAckPush(host, 105, R"({"recv_type":1,"content":"2"})");
    QSession* pSession = host.Session();
    // One acknowledgement per push: both are waiting unanswered, and the indexes used below depend
    // on there being exactly two.
    ASSERT_EQ(pSession->sent.size(), 2u);
    const std::size_t nDelivered = pSession->host.size();
    QJob* pGood = pSession->TakeSent(0);
    pSession->Answer(pGood, "[[0]]");
    pGood->Release();
    EXPECT_EQ(pSession->host.size(), nDelivered);  // consumed
    // Index 0 again: the first job has been taken out of the list, so this is the acknowledgement
    // of the second push.
    QJob* pBad = pSession->TakeSent(0);
    pSession->Answer(pBad, "", 3, -1, "timeout");
    pBad->Release();
    // A failed answer, unlike a good one, does add one event for the host, carrying the service's
    // own local name and the error text it was given.
    ASSERT_EQ(pSession->host.size(), nDelivered + 1);
    EXPECT_EQ(pSession->host.back().name, "Local:PushMsgBackSvc");
    EXPECT_EQ(pSession->host.back().errInfo, "timeout");
}

}  // namespace
