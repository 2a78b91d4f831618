// The quote-file service: file information, chunks of 30,000 bytes, the
// cache folder and its record, and every failure answer.
#include "SessionManager/quote/HQFileSvc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "SessionManager/quote/quote_core.h"
#include "SessionManager/quote/record_builder.h"
#include "SessionManager/test_util.h"
#include "litejson/json.h"

using kivtest::Hex;
using kivtest::Rec;

namespace {

// The same value is announced for files of different content, so in these tests it works as a
// version mark: it is compared with the recorded one and need not be the digest of the bytes
// served.
constexpr const char* kMD5 = "0123456789abcdef0123456789abcdef";

std::string Pattern(std::size_t n) {
    std::string s(n, '\0');
    // The term i / 251 shifts the pattern, which would otherwise repeat after 256 bytes. Byte 0 is
    // 0 while byte 30000 is 199, so a chunk written at the wrong offset or twice makes the file
    // comparison fail.
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return s;
}

class HQFileSvcTest : public ::testing::Test {
protected:
    // The clock starts at a fixed time in milliseconds and exists before the service does; the
    // cache record later shows the same moment in seconds, 1700000000.
    HQFileSvcTest() : clock_(1700000000000), svc_(q_.client, q_.core.get()) {}

    std::size_t Sent() const { return q_.session->executed.size(); }
    kivtest::FakeJob* Job(std::size_t i) const { return q_.executed(i); }
    // The server answers the i-th request with the body (or an error).
    void Reply(std::size_t i, const std::string& body, int nErrType = 0, const char* pszErr = "") {
        kivtest::FakeJob* job = Job(i);
        ASSERT_NE(job, nullptr) << "request " << i;
        job->body = body;
        job->errType = nErrType;
        job->errInfo = pszErr;
        kiv::mobile::SessionEvent e{kiv::mobile::SESSION_EVENT_JOB_COMPLETE, q_.session, job};
        // The event goes straight to the service, which returns 1 for a job of its own. Any
        // follow-up request is sent inside this call, so a test can look at Sent() and the next
        // job as soon as Reply returns.
        EXPECT_EQ(svc_.OnRecvAfter(q_.session, &e), 1);
    }
    static std::string Info(int nLength, const std::string& md5) {
        // The length stands at 4 and the MD5 text at 9, closed by a zero byte; with 32 digits the
        // answer is 42 bytes long.
        return Rec().u32(4, static_cast<std::uint32_t>(nLength)).text(9, md5).u8(9 + md5.size(), 0).bytes;
    }
    static std::string Chunk(const std::string& bytes) {
        // The length at 4 is followed by the data at 8, so an empty chunk is an answer of just 8
        // bytes.
        return Rec().u32(4, static_cast<std::uint32_t>(bytes.size())).raw(8, bytes).bytes;
    }
    // Serves the whole file to the download that has just asked for its
    // information (request i) -> the index of the next request.
    std::size_t Serve(std::size_t i, const std::string& file, const std::string& md5) {
        Reply(i++, Info(static_cast<int>(file.size()), md5));
        // The loop ends after the first piece shorter than a chunk, as the service does. A file of
        // 35,000 bytes takes pieces of 30,000 and 5,000; one of 60,000 takes two full pieces and
        // an empty one.
        for (std::size_t off = 0;; off += CHQFileSvc::kChunkSize) {
            std::string piece = file.substr(std::min(off, file.size()), CHQFileSvc::kChunkSize);
            Reply(i++, Chunk(piece));
            if (piece.size() < static_cast<std::size_t>(CHQFileSvc::kChunkSize)) break;
        }
        return i;
    }
    int Start(const char* pszName, int nParam, int nReqNo) {
        // SetOpt merely records the download under nReqNo; Request with the same number starts it,
        // so the order of the two calls matters.
        EXPECT_EQ(svc_.SetOpt("DownFile", pszName, nParam, nReqNo), 0);
        return svc_.Request(nReqNo, "", 0);
    }
    std::string InfoJson() const { return kivtest::readFile(q_.host.tmp + "HQFileInfo.json"); }
    int InfoInt(const char* pszSection, const char* pszKey) const {
        CJson json;
        json.LoadFromFile((q_.host.tmp + "HQFileInfo.json").c_str(), 936, 936);
        JsonVariant* hSection = JsonVariantGetByName(json.m_hRoot, pszSection, FALSE);
        JsonVariant* hValue = JsonVariantGetByName(hSection, pszKey, FALSE);
        // A result of -1 stands for a missing value, so a test cannot mistake an absent entry for
        // a recorded 0.
        int n = hValue ? JsonVariantGetInt(hValue) : -1;
        JsonVariantRelease(hValue);
        JsonVariantRelease(hSection);
        return n;
    }
    // At least one answer must have been delivered before this is called, because back() on an
    // empty list is undefined.
    const kivtest::FakeSession::Delivered& Last() const { return q_.session->delivered.back(); }

    kivtest::QuoteCore q_;
    kivtest::FakeClock clock_;
    CHQFileSvc svc_;
};

TEST_F(HQFileSvcTest, DownloadInChunksWritesTheCacheAndItsRecord) {
    const std::string file = Pattern(35000);
    ASSERT_EQ(Start("zs.dat", 9, 41), 0);
    ASSERT_EQ(Sent(), 1u);
    EXPECT_EQ(Job(0)->cls, "CTAJob_Redirect");
    EXPECT_EQ(Job(0)->reqNo, 4629);
    EXPECT_EQ(Job(0)->target, 0);
    // The information request is 106 bytes with the name at 6; the caller's parameter 9 does not
    // appear in it and is first sent with the chunk requests.
    EXPECT_EQ(Hex(Job(0)->body), Hex(Rec(106).u16(0, 4629).text(6, "zs.dat").bytes));

    Reply(0, Info(35000, kMD5));
    ASSERT_EQ(Sent(), 2u);
    EXPECT_EQ(Job(1)->reqNo, 4631);
    // A chunk request holds the parameter at 2, the offset at 6, the wanted size at 10 and the
    // name at 14. Here the first one asks for 30,000 bytes from offset 0.
    EXPECT_EQ(Hex(Job(1)->body),
              Hex(Rec(114).u16(0, 4631).u32(2, 9).u32(6, 0).u32(10, 30000).text(14, "zs.dat").bytes));
    Reply(1, Chunk(file.substr(0, 30000)));
    ASSERT_EQ(Sent(), 3u);
    EXPECT_EQ(Rec(Job(2)->body).getU32(6), 30000u) << "the next offset";
    // The caller hears nothing while chunks are outstanding; it gets one answer with the joined
    // file once the short chunk has arrived.
    EXPECT_TRUE(q_.session->delivered.empty());
    Reply(2, Chunk(file.substr(30000)));

    ASSERT_EQ(q_.session->delivered.size(), 1u);
    EXPECT_EQ(Last().name, "Local:HQFileSvc");
    EXPECT_EQ(Last().jobData, 41);
    EXPECT_EQ(Last().errType, 0);
    EXPECT_TRUE(Last().body == file);
    EXPECT_TRUE(kivtest::readFile(q_.host.tmp + "HQFileCache/zs.dat") == file);
    EXPECT_NE(InfoJson().find(kMD5), std::string::npos);
    EXPECT_EQ(InfoInt("zs.dat", "FileLen"), 35000);
    EXPECT_EQ(InfoInt("zs.dat", "UpdateTime"), 1700000000);
    // A finished download is dropped from the list, so its number has to be set again with
    // DownFile before another Request.
    EXPECT_EQ(svc_.GetDownloadCount(), 0);
}

TEST_F(HQFileSvcTest, AFileOfWholeChunksEndsWithAnEmptyChunk) {
    const std::string file = Pattern(60000);
    Start("whole.dat", 0, 1);
    Reply(0, Info(60000, kMD5));
    Reply(1, Chunk(file.substr(0, 30000)));
    Reply(2, Chunk(file.substr(30000)));
    // The end is recognised by a chunk shorter than 30,000 bytes, not by reaching the announced
    // length, so offset 60000 is asked for although the file is already complete.
    ASSERT_EQ(Sent(), 4u) << "after two full chunks an empty one is asked for";
    EXPECT_EQ(Rec(Job(3)->body).getU32(6), 60000u);
    EXPECT_TRUE(q_.session->delivered.empty());
    Reply(3, Chunk(""));
    ASSERT_EQ(q_.session->delivered.size(), 1u);
    EXPECT_TRUE(Last().body == file);
    EXPECT_TRUE(kivtest::readFile(q_.host.tmp + "HQFileCache/whole.dat") == file);
}

TEST_F(HQFileSvcTest, MatchingRecordIsAnsweredFromTheCache) {
    const std::string file = Pattern(1000);
    Start("c.dat", 0, 1);
    std::size_t next = Serve(0, file, kMD5);
    Start("c.dat", 0, 2);
    // Serve used two requests, information and one chunk, so next is 2 and this answers the second
    // information request. The server is always asked for it first, as the cache can be judged
    // only against the announced MD5.
    Reply(next, Info(1000, "0123456789ABCDEF0123456789ABCDEF"));  // MD5 case differs
    EXPECT_EQ(Sent(), next + 1) << "no chunk asked";
    ASSERT_EQ(q_.session->delivered.size(), 2u);
    EXPECT_EQ(Last().jobData, 2);
    EXPECT_TRUE(Last().body == file);
}

TEST_F(HQFileSvcTest, CachedFileOfAnotherLengthIsDownloadedAgain) {
    const std::string file = Pattern(1000);
    Start("c.dat", 0, 1);
    std::size_t next = Serve(0, file, kMD5);
    // The record still matches the announced MD5, but the file now has 8 bytes instead of 1,000.
    // Checking the length on disk is what makes the service fetch the file again.
    kivtest::writeFile(q_.host.tmp + "HQFileCache/c.dat", "tampered");
    Start("c.dat", 0, 2);
    Reply(next, Info(1000, kMD5));
    ASSERT_EQ(Sent(), next + 2);
    EXPECT_EQ(Job(next + 1)->reqNo, 4631);
    Reply(next + 1, Chunk(file));
    EXPECT_TRUE(Last().body == file);
    EXPECT_TRUE(kivtest::readFile(q_.host.tmp + "HQFileCache/c.dat") == file);
}

TEST_F(HQFileSvcTest, SecondDownFileUnderTheSameNumberReplacesTheFirst) {
    svc_.SetOpt("DownFile", "first.dat", 1, 7);
    svc_.SetOpt("DownFile", "second.dat", 2, 7);
    // The request number is the key of the list, so the second call overwrites the first entry
    // instead of queueing behind it.
    EXPECT_EQ(svc_.GetDownloadCount(), 1);
    svc_.Request(7, "", 0);
    EXPECT_EQ(Rec(Job(0)->body).getText(6, 100), "second.dat");
}

TEST_F(HQFileSvcTest, NameWithSlashesHasASectionWithBarsAndASubFolder) {
    const std::string file = Pattern(10);
    Start("blk/sub/x.dat", 0, 3);
    Serve(0, file, kMD5);
    EXPECT_TRUE(kivtest::readFile(q_.host.tmp + "HQFileCache/blk/sub/x.dat") == file);
    // The slashes of the name turn into bars in the section name, while the folder in the cache
    // keeps them as real subfolders.
    EXPECT_EQ(InfoInt("blk|sub|x.dat", "FileLen"), 10);
}

TEST_F(HQFileSvcTest, NamesThatLeaveTheCacheFolderAreRefused) {
    // The list covers climbing out directly, climbing out after a valid folder, an absolute path,
    // and two names that denote the cache folder itself rather than a file in it.
    for (const char* name : {"../escape.dat", "a/../../escape.dat", "/etc/passwd", "", "a/.."}) {
        SCOPED_TRACE(name);
        q_.session->delivered.clear();
        // The refusal comes from Request and not from SetOpt, and both return 0. The caller learns
        // of it through a local error answer under its own number.
        EXPECT_EQ(Start(name, 0, 5), 0);
        EXPECT_EQ(Sent(), 0u) << "nothing asked of the server";
        ASSERT_EQ(q_.session->delivered.size(), 1u);
        EXPECT_EQ(Last().errCode, -1);
        EXPECT_EQ(Last().errInfo, "文件名非法");
        EXPECT_EQ(Last().jobData, 5);
    }
    EXPECT_FALSE(std::filesystem::exists(q_.host.tmp + "escape.dat"));
}

struct HqfilesvcFailureRow {
    const char* note;
    std::string info;   // answer to the information request
    std::string chunk;  // answer to the first chunk request ("" when none is asked)
    const char* text;
};

TEST_F(HQFileSvcTest, FailuresAnswerTheCallerAndStoreNothing) {
    // The last two rows hold chunks that are consistent in themselves. Being under 30,000 bytes
    // they end the download, and only then is the total, 60 or 120, compared with the announced
    // 100.
    const HqfilesvcFailureRow rows[] = {
        {"one-byte answer", std::string(1, '\0'), "", "文件不存在"},
        {"length 0", Info(0, kMD5), "", "文件不存在"},
        {"information cut before its MD5", Rec(8).u32(4, 100).bytes, "", "应答数据错误"},
        {"chunk announcing more than it holds", Info(100, kMD5), Rec().u32(4, 100).raw(8, std::string(50, 'x')).bytes,
         "应答数据错误"},
        {"last chunk short of the announced length", Info(100, kMD5), Chunk(std::string(60, 'x')), "文件长度不符"},
        {"chunk longer than the announced length", Info(100, kMD5), Chunk(std::string(120, 'x')), "文件长度不符"},
    };
    int nReqNo = 100;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.note);
        q_.session->delivered.clear();
        // Executed jobs pile up over the rows, so each row notes where its own requests begin.
        // Each row also takes a fresh request number, which ties the answer to the right download.
        std::size_t first = Sent();
        Start("f.dat", 0, ++nReqNo);
        Reply(first, row.info);
        if (!row.chunk.empty()) Reply(first + 1, row.chunk);
        ASSERT_EQ(q_.session->delivered.size(), 1u);
        EXPECT_EQ(Last().jobData, nReqNo);
        EXPECT_EQ(Last().errCode, -1);
        EXPECT_EQ(Last().errInfo, row.text);
        EXPECT_EQ(svc_.GetDownloadCount(), 0);
    }
    // The cache file and its record are written only after a complete download, so none of the
    // failures may leave a trace of the name.
    EXPECT_FALSE(std::filesystem::exists(q_.host.tmp + "HQFileCache/f.dat"));
    EXPECT_EQ(InfoJson().find("f.dat"), std::string::npos);
}

TEST_F(HQFileSvcTest, ServerErrorIsTheBasesErrorAnswer) {
    Start("e.dat", 0, 12);
    Reply(0, "", 4, "no file here");
    ASSERT_EQ(q_.session->delivered.size(), 1u);
    EXPECT_EQ(Last().jobData, 12);
    // The server's error type and text reach the caller unchanged, whereas failures found by the
    // service itself carry code -1 and a text of its own.
    EXPECT_EQ(Last().errType, 4);
    EXPECT_EQ(Last().errInfo, "no file here");
    EXPECT_EQ(svc_.GetDownloadCount(), 1) << "the record stays until replaced";
}

TEST_F(HQFileSvcTest, DownloadsRecordedFromSeveralThreadsAreAllKept) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop changes t while earlier threads
        // may still be running.
        threads.emplace_back([this, t] {
            // The numbers of the threads never overlap: 0 to 199, 1000 to 1199 and so on. Hence 4
            // times 200 entries must remain, and a lost insertion would lower the count.
            for (int i = 0; i < 200; ++i) svc_.SetOpt("DownFile", "t.dat", 0, t * 1000 + i);
        });
    }
    // Joining before the count is read makes sure that no thread is still adding entries.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(svc_.GetDownloadCount(), 800);
}

TEST_F(HQFileSvcTest, UnknownNumbersAndKeys) {
    kivtest::FrameworkLogCapture log;
    EXPECT_EQ(svc_.Request(99, "", 0), 1);
    EXPECT_EQ(svc_.SetOpt("Other"), 1);
    EXPECT_TRUE(log.contains("不存在Key=Other"));
    CHQFileSvc clientless(nullptr, q_.core.get());
    clientless.SetOpt("DownFile", "x", 0, 1);
    // Recording a download works without a client, but there is nobody to send through, so Request
    // gives the same 1 as for an unknown number.
    EXPECT_EQ(clientless.Request(1, "", 0), 1);
    EXPECT_STREQ(svc_.GetClassInfo()->pszServiceName, "HQFileSvc");
    EXPECT_EQ(svc_.GetClassInfo()->dwFlag, 0u);
}

}  // namespace
