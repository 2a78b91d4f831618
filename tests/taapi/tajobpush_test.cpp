// Pushes against the loopback peer: a burst delivered whole and in order,
// the kick-out, pushes that do not read, and push jobs made by their owner.
#include <gtest/gtest.h>

#include <cstdio>

#include "tajobs_fixture.h"
#include "taapi/src/applayer/tajobframes.h"
#include "taapi/src/tarecord.h"

namespace {

using namespace tatest;
using namespace kiv::taapi;

// Ties the function number a push travels under to the name of the job class the engine makes for
// it. The table serves both ways: the burst test sends by func and checks the class of the job
// that arrives, the last test makes a job straight from cls.
struct PushClass {
    WORD func;
    const char* cls;
};

const PushClass kClasses[] = {{TA_FUNC_PUSH_ROUTE, "CTAJob_PushingX7ByRoute"},
                              {TA_FUNC_PUSH_ROAM, "CTAJob_PushingX7ByRoam"},
                              {TA_FUNC_PUSH_CHAIN, "CTAJob_PushingX7ByChain"}};

// The number is zero-padded, so Message(42) is "msg-00042" and every body of the burst has the
// same nine characters. Each index gives a different text, which is how a lost, doubled or swapped
// push is noticed.
std::string Message(int i) {
    char text[32];
    std::snprintf(text, sizeof(text), "msg-%05d", i);
    return text;
}

TEST(TAJobPush, ABurstOfTenThousandArrivesWholeAndInOrder) {
    JobsServer s;
    ASSERT_TRUE(s.Open());
    constexpr int kCount = 10000;
    for (int i = 0; i < kCount; ++i) {
        // Push 8, for example, goes out as kClasses[2] with type 106 and body "msg-00008". Class
        // and type repeat together only every 21 pushes, and the types stay within 105 to 111,
        // clear of the 102 that the kick-out test uses.
        s.jobs().Push(kClasses[i % 3].func, 105 + i % 7, Message(i));
    }
    for (int i = 0; i < kCount; ++i) {
        IJob* job = s.f().Next(10000);
        ASSERT_NE(job, nullptr) << "push " << i << " never came";
        ASSERT_EQ(ClassOf(job), kClasses[i % 3].cls) << "push " << i;
        ASSERT_EQ(IntOf(job, "PushType"), 105 + i % 7) << "push " << i;
        ASSERT_EQ(BytesOf(job, "PushBody"), Message(i));
        EXPECT_EQ(BytesOf(job, "PushTQL"), Message(i));
        EXPECT_EQ(IntOf(job, "ErrType"), 0);
        IClient* client = nullptr;
        job->Get("Client", &client);
        EXPECT_EQ(client, s.client());
        job->Release();
    }
    // A push delivered twice would leave one job too many, so the queue must stay empty for
    // another 200 ms.
    IJob* extra = s.f().Next(200);
    EXPECT_EQ(extra, nullptr);
    if (extra) extra->Release();
}

TEST(TAJobPush, AKickOutArrivesBeforeTheLinkEnds) {
    JobsServer s;
    ASSERT_TRUE(s.Open());
    s.jobs().Push(TA_FUNC_PUSH_ROUTE, 102, Gbk("您的账号在其他地方登录"));
    // The kick-out is taken from the queue before DropAll, so the push has surely crossed the link
    // when the link is cut.
    IJob* kick = s.f().Next(5000);
    ASSERT_NE(kick, nullptr);
    EXPECT_EQ(ClassOf(kick), "CTAJob_PushingX7ByRoute");
    EXPECT_EQ(IntOf(kick, "PushType"), 102);
    EXPECT_EQ(BytesOf(kick, "PushBody"), Gbk("您的账号在其他地方登录"));
    kick->Release();
    s.server().DropAll();
    IJob* closed = s.f().Next(5000);
    ASSERT_NE(closed, nullptr);
    EXPECT_EQ(ClassOf(closed), "CTAJob_Closed");
    closed->Release();
}

TEST(TAJobPush, PushesThatDoNotReadAreDroppedAndTheLinkStays) {
    JobsServer s;
    ASSERT_TRUE(s.Open());
    s.server().Push(TA_FUNC_PUSH_ROAM, {1, 2, 3});
    // A record whose push type is two bytes wide, and one without a body.
    CTARecordWriter narrow;
    narrow.U16(1, 105);
    narrow.Bytes(2, std::string("x"));
    s.server().Push(TA_FUNC_PUSH_ROUTE, narrow.Build());
    CTARecordWriter bodiless;
    bodiless.I32(1, 105);
    s.server().Push(TA_FUNC_PUSH_ROUTE, bodiless.Build());
    s.server().Push(0x0777, {9, 9});
    s.jobs().Push(TA_FUNC_PUSH_CHAIN, 111, std::string("\x05\x00quote", 7));
    // Next hands out whatever job comes first. That this is the chain push shows that the four
    // pushes sent before it made no job at all.
    IJob* job = s.f().Next(5000);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(ClassOf(job), "CTAJob_PushingX7ByChain");
    EXPECT_EQ(IntOf(job, "PushType"), 111);
    EXPECT_EQ(BytesOf(job, "Body"), std::string("\x05\x00quote", 7));
    job->Release();

    // A full request and answer over the same link shows that the unreadable pushes did not close
    // it.
    IJob* call = s.Make("CTAJob_InetTQL");
    call->Set("Name", "CMS.1040");
    call->Set("Body", "[]", 2);
    IJob* done = s.Run(call);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(IntOf(done, "ErrType"), 0) << "the link did not stay";
    done->Release();
}

TEST(TAJobPush, APushJobMadeByItsOwnerCarriesWhatWasSet) {
    // The link is not opened here: a push job finishes without error and without a connection.
    JobsServer s;
    for (const PushClass& push : kClasses) {
        SCOPED_TRACE(push.cls);
        IJob* job = s.Make(push.cls);
        ASSERT_NE(job, nullptr);
        EXPECT_TRUE(job->Set("PushType", 111));
        // The literal is split because a and b are hex digits: written in one piece, \x00ab would
        // be read as a single escape. The length 4 is passed because the data holds a zero byte.
        EXPECT_TRUE(job->Set("Body",
                             "\x02\x00"
                             "ab",
                             4));
        EXPECT_TRUE(job->Set("JobDataString", "{\"ViewID\":\"7\"}"));
        EXPECT_EQ(BytesOf(job, "PushTQL"), std::string("\x02\x00"
                                                       "ab",
                                                       4));
        EXPECT_EQ(BytesOf(job, "PushBody"), std::string("\x02\x00"
                                                        "ab",
                                                        4));
        // Run gives up the creator's reference, so from here on only done may be used.
        IJob* done = s.Run(job);
        ASSERT_NE(done, nullptr);
        EXPECT_EQ(IntOf(done, "ErrType"), 0);
        EXPECT_EQ(IntOf(done, "PushType"), 111);
        EXPECT_EQ(TextOf(done, "JobDataString"), "{\"ViewID\":\"7\"}");
        done->Release();
    }
}

}  // namespace
