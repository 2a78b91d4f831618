// The ranged HTTP downloader against a loopback HTTP/1.1 server: order and
// numbers of tasks, range and host headers, 206 answers, heads in pieces,
// missing lengths, cut bodies, "Connection: close", Stop and destruction.
#include "SessionManager/download/HttpDownFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "support/loopback_server.h"
#include "vezeveza/clibmisc/rsmanager.h"

namespace {

using kivtest::LoopbackServer;

// What the server sends for one request.
struct Reply {
    // Each piece is written on its own, with pauseMs after it, so that the client can receive one
    // answer in several reads.
    std::vector<std::string> pieces;
    int pauseMs = 0;
    bool close = false;     // close the connection afterwards
    bool waitPeer = false;  // send nothing and wait until the client closes
};

// An HTTP/1.1 server that reads request heads on each connection and
// answers each with the reply its script gives for the request's index.
class RangeServer {
public:
    using Script = std::function<Reply(int nIndex, const std::string& head)>;

    // The handler captures this object, so the server runs Serve on the members declared above it.
    explicit RangeServer(Script script) : script_(std::move(script)), server_([this](int fd) { Serve(fd); }) {}

    std::string Host() const { return "127.0.0.1:" + std::to_string(server_.Port()); }
    int Accepted() const { return server_.Accepted(); }
    // Returns a copy taken under the lock, since a connection may add a head at any time.
    std::vector<std::string> Heads() {
        std::lock_guard<std::mutex> guard(lock_);
        return heads_;
    }
    // Waits until n heads have arrived.
    bool WaitHeads(std::size_t n) {
        // 400 rounds of 5 ms bound the wait at about two seconds; the caller has to test the
        // result.
        for (int i = 0; i < 400; ++i) {
            if (Heads().size() >= n) return true;
            kivtest::SleepMs(5);
        }
        return false;
    }

private:
    // Serves one connection until the peer stops sending heads, a write fails or the reply asks
    // for an end. Several requests on one connection are therefore answered in turn.
    void Serve(int fd) {
        std::string head;
        while (kivtest::ReadHttpHead(fd, head)) {
            int nIndex;
            {
                // The number counts requests over all connections, not within one, which lets a
                // script treat a retry on a new connection as the next index. The head is stored
                // before the reply is made, so WaitHeads can succeed while the reply is still held
                // back.
                std::lock_guard<std::mutex> guard(lock_);
                nIndex = static_cast<int>(heads_.size());
                heads_.push_back(head);
            }
            Reply reply = script_(nIndex, head);
            // Pieces set in the same reply are ignored in this case.
            if (reply.waitPeer) {
                kivtest::DrainUntilClosed(fd);
                return;
            }
            for (const std::string& piece : reply.pieces) {
                if (!kivtest::WriteAll(fd, piece)) return;
                if (reply.pauseMs > 0) kivtest::SleepMs(reply.pauseMs);
            }
            if (reply.close) return;
        }
    }

    Script script_;
    std::mutex lock_;
    std::vector<std::string> heads_;
    // Declared last, so that it starts after the members its handler uses and is destroyed before
    // them.
    LoopbackServer server_;
};

// The end of a range is inclusive: ten bytes from 0 give "bytes 0-9/10". The body must not be
// empty, or the end would fall before the start. Text passed in extra has to be whole header
// lines, each with its CR LF.
std::string Partial(const std::string& body, int nStart, int nTotal, const std::string& extra = "") {
    return "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + std::to_string(nStart) + "-" +
           std::to_string(nStart + static_cast<int>(body.size()) - 1) + "/" + std::to_string(nTotal) +
           "\r\nETag: \"v1\"\r\n" + extra + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

struct Notice {
    DWORD id;
    std::string path;
    int code;
    std::string tag;
    int total;
    std::string data;
};

class Receiver : public CDownNotify {
public:
    // May be called on the downloader's thread while the test waits, hence the lock. The data is
    // copied by its length, so it may hold zero bytes and needs no terminator.
    void RangeNotify(DWORD dwTaskID, const char* pszPath, int nCode, const char* pszTag, int nTotal, const char* pData,
                     int nLength) override {
        std::lock_guard<std::mutex> guard(lock_);
        notices_.push_back(
            {dwTaskID, pszPath, nCode, pszTag, nTotal, std::string(pData, static_cast<std::size_t>(nLength))});
        changed_.notify_all();
    }
    // The notices once n have come (or what came within 5 seconds).
    std::vector<Notice> Wait(std::size_t n) {
        // A timeout returns fewer notices than asked for, which is why the tests assert the size
        // before they index the result.
        std::unique_lock<std::mutex> guard(lock_);
        changed_.wait_for(guard, std::chrono::seconds(5), [&] { return notices_.size() >= n; });
        return notices_;
    }
    std::size_t Count() {
        std::lock_guard<std::mutex> guard(lock_);
        return notices_.size();
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<Notice> notices_;
};

class HttpDownFileTest : public ::testing::Test {
protected:
    // Both outlive the downloader, which is a local object in each test and keeps using them until
    // its destructor has run.
    CSysRSManager rs_;
    Receiver receiver_;
};

TEST_F(HttpDownFileTest, RangesInOrderOnOneConnection) {
    const std::string file(5000, 'x');
    RangeServer server([&](int i, const std::string&) {
        // Follows the tasks below: request 2 starts at 1000 + 2 * 500 = 2000. A task served out of
        // order would get a range it did not ask for.
        int nStart = 1000 + 500 * i;
        return Reply{{Partial(file.substr(static_cast<std::size_t>(nStart), 500), nStart, 5000)}};
    });
    CHttpDownFile down(&receiver_, &rs_);
    // Numbers start at 1 and rise by one with each task; they are what ties a notice to its task.
    EXPECT_EQ(down.AddTask(server.Host().c_str(), "/pkg/up.zip", 1000, 500), 1u);
    EXPECT_EQ(down.AddTask(server.Host().c_str(), "/pkg/up.zip", 1500, 500), 2u);
    EXPECT_EQ(down.AddTask(server.Host().c_str(), "/pkg/up.zip", 2000, 500), 3u);
    std::vector<Notice> notices = receiver_.Wait(3);
    ASSERT_EQ(notices.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(notices[i].id, i + 1);
        EXPECT_EQ(notices[i].path, "/pkg/up.zip");
        EXPECT_EQ(notices[i].code, 206);
        EXPECT_EQ(notices[i].tag, "\"v1\"");
        EXPECT_EQ(notices[i].total, 5000);
        EXPECT_EQ(notices[i].data, std::string(500, 'x'));
    }
    std::vector<std::string> heads = server.Heads();
    ASSERT_EQ(heads.size(), 3u);
    // Thirty characters reach just past the first line, so this also fixes Host as the first
    // header.
    EXPECT_EQ(heads[0].substr(0, 30), "GET /pkg/up.zip HTTP/1.1\r\nHost");
    EXPECT_NE(heads[0].find("\r\nHost: " + server.Host() + "\r\n"), std::string::npos);
    // The task gives start and length, the header first and last byte: 1000 with 500 becomes
    // 1000-1499.
    EXPECT_NE(heads[0].find("\r\nRange: bytes=1000-1499\r\n"), std::string::npos);
    EXPECT_NE(heads[2].find("\r\nRange: bytes=2000-2499\r\n"), std::string::npos);
    EXPECT_NE(heads[0].find("\r\nUser-Agent: GeneralDownloadApplication\r\n"), std::string::npos);
    EXPECT_NE(heads[0].find("\r\nConnection: keep-alive\r\n"), std::string::npos);
    EXPECT_EQ(server.Accepted(), 1) << "one persistent connection";
    EXPECT_EQ(down.GetErrorCode(), 206);
}

TEST_F(HttpDownFileTest, HeadSplitInFourReadsIsDelivered) {
    const std::string answer = Partial("0123456789", 0, 10);
    RangeServer server([&](int, const std::string&) {
        // The cuts fall after "HTTP/1.1 ", between the CR and the LF of the status line, and after
        // the Content-Range line. The pause of 30 ms keeps the pieces apart, so neither a line nor
        // its ending can be expected whole in one read.
        return Reply{{answer.substr(0, 9), answer.substr(9, 20), answer.substr(29, 30), answer.substr(59)}, 30};
    });
    CHttpDownFile down(&receiver_, &rs_);
    down.AddTask(server.Host().c_str(), "/f", 0, 10);
    std::vector<Notice> notices = receiver_.Wait(1);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].code, 206);
    EXPECT_EQ(notices[0].data, "0123456789");
}

TEST_F(HttpDownFileTest, NoContentLengthFailsEvenWithStatus200AndClosesTheConnection) {
    RangeServer server([&](int i, const std::string&) {
        // The body looks like a second answer on purpose. Without a length the client cannot tell
        // where the body ends, so if it kept the connection the second task could take these bytes
        // for its own answer.
        if (i == 0) return Reply{{"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\nHTTP/1.1 200 OK\r\n\r\n"}};
        return Reply{{Partial("abc", 0, 3)}};
    });
    CHttpDownFile down(&receiver_, &rs_);
    down.AddTask(server.Host().c_str(), "/f", 0, 3);
    down.AddTask(server.Host().c_str(), "/f", 0, 3);
    std::vector<Notice> notices = receiver_.Wait(2);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].code, -2);
    EXPECT_EQ(notices[0].data, "通信失败-->数据包格式错误!!!(包内没有Content-Length字段)");
    EXPECT_EQ(notices[0].tag, "");
    EXPECT_EQ(notices[0].total, 0);
    EXPECT_EQ(notices[1].code, 206) << "the rest of the first answer is not read as the second";
    EXPECT_EQ(notices[1].data, "abc");
    // The second connection shows that the first was given up after the failure.
    EXPECT_EQ(server.Accepted(), 2);
}

// Bytes from another place of the file must not pass for the range asked
// for: a 206 whose range starts elsewhere fails, and its connection is not
// reused.
TEST_F(HttpDownFileTest, A206OfAnotherRangeFails) {
    RangeServer server([&](int i, const std::string&) {
        // The task asks for bytes 0-2 and this answer claims 1-3, although its length of three is
        // right.
        if (i == 0) return Reply{{Partial("bcd", 1, 10)}};
        // Here the numbers match but the unit is "items", so the range has to be refused as well.
        if (i == 1)
            return Reply{
                {"HTTP/1.1 206 Partial Content\r\nContent-Range: items 0-2/10\r\nContent-Length: 3\r\n\r\nabc"}};
        return Reply{{Partial("abc", 0, 10)}};
    });
    CHttpDownFile down(&receiver_, &rs_);
    for (int i = 0; i < 3; ++i) down.AddTask(server.Host().c_str(), "/f", 0, 3);
    std::vector<Notice> notices = receiver_.Wait(3);
    ASSERT_EQ(notices.size(), 3u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(notices[i].code, -2) << i;
        EXPECT_EQ(notices[i].data, "通信失败-->数据包格式错误!!!(Content-Range不符)") << i;
    }
    EXPECT_EQ(notices[2].code, 206);
    EXPECT_EQ(notices[2].data, "abc");
    // Each refused answer costs its connection, and the good third one needs a new connection too.
    EXPECT_EQ(server.Accepted(), 3);
}

TEST_F(HttpDownFileTest, ConnectionCloseIsDeliveredThenTheNextTaskConnectsAgain) {
    RangeServer server([&](int, const std::string&) {
        // The header has two blanks before the value, one after it and a capital letter, so it is
        // recognised only if the value is trimmed and compared without regard to case.
        return Reply{{Partial("abc", 0, 3, "Connection:  Close \r\n")}, 0, true};
    });
    CHttpDownFile down(&receiver_, &rs_);
    down.AddTask(server.Host().c_str(), "/f", 0, 3);
    // The second task is added after the first notice, so it meets a connection that the server
    // has ended or is about to end and still has to succeed.
    ASSERT_EQ(receiver_.Wait(1).size(), 1u);
    down.AddTask(server.Host().c_str(), "/f", 0, 3);
    std::vector<Notice> notices = receiver_.Wait(2);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].code, 206);
    EXPECT_EQ(notices[1].code, 206);
    EXPECT_EQ(notices[1].data, "abc");
    EXPECT_EQ(server.Accepted(), 2);
}

TEST_F(HttpDownFileTest, TruncatedBodyFails) {
    RangeServer server([&](int, const std::string&) {
        // Promises 100 bytes, sends 40 and closes.
        return Reply{{"HTTP/1.1 206 Partial Content\r\nContent-Length: 100\r\n\r\n" + std::string(40, 'y')}, 0, true};
    });
    CHttpDownFile down(&receiver_, &rs_);
    down.AddTask(server.Host().c_str(), "/f", 0, 100);
    std::vector<Notice> notices = receiver_.Wait(1);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].code, -1);
    // The head is 53 bytes long, and ReceiveBufLen counts head and body together: 53 + 40 = 93. A
    // broken transfer gives -1, while answers that arrive but make no sense give -2.
    EXPECT_EQ(notices[0].data, "通信失败-->接受失败(HeaderSize=53,DataLength=100,ReceiveBufLen=93)");
    EXPECT_EQ(down.GetErrorCode(), -1);
}

struct FailureRow {
    const char* note;
    std::string answer;
    int length;
    int code;
    std::string text;
};

TEST_F(HttpDownFileTest, MalformedAnswers) {
    // Each answer breaks one rule, and the text tells which check caught it. The length
    // 99999999999 does not fit into 32 bits, so it must be refused and not wrapped to a smaller
    // number.
    const FailureRow rows[] = {
        {"head larger than the buffer", "HTTP/1.1 206 OK\r\nX-Pad: " + std::string(2000, 'p') + "\r\n\r\n", 10, -2,
         "通信失败-->接受缓冲区溢出!!!"},
        {"body above the limit", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\n", 10, -2,
         "通信失败-->数据包过大!!!"},
        {"length that is no number", "HTTP/1.1 200 OK\r\nContent-Length: ten\r\n\r\n", 10, -2,
         "通信失败-->数据包格式错误!!!(Content-Length字段错误)"},
        {"no status line", "SPDY garbage\r\n\r\n", 10, -2, "通信失败-->数据包格式错误!!!(状态行错误)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.note);
        // A receiver for each row, so that Wait(1) cannot be satisfied by the notice of an earlier
        // row. Declared before the downloader, it is also destroyed after it.
        Receiver receiver;
        RangeServer server([&](int, const std::string&) { return Reply{{row.answer}, 0, true}; });
        CHttpDownFile down(&receiver, &rs_);
        down.AddTask(server.Host().c_str(), "/f", 0, row.length);
        std::vector<Notice> notices = receiver.Wait(1);
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].code, row.code);
        EXPECT_EQ(notices[0].data, row.text);
    }
}

TEST_F(HttpDownFileTest, ErrorStatusIsAnAnswer) {
    RangeServer server([&](int, const std::string&) {
        return Reply{
            {"HTTP/1.1 404 Not Found\r\nLast-Modified: Mon, 01 Jan 2024 00:00:00 GMT\r\nContent-Length: 4\r\n\r\ngone"}};
    });
    CHttpDownFile down(&receiver_, &rs_);
    down.AddTask(server.Host().c_str(), "/f", 0, 10);
    std::vector<Notice> notices = receiver_.Wait(1);
    ASSERT_EQ(notices.size(), 1u);
    // A complete answer is reported with its own status, however bad, and its body is passed on.
    // The receiver has to look at the code before it takes the data for file content: here "gone"
    // came instead of ten bytes.
    EXPECT_EQ(notices[0].code, 404);
    EXPECT_EQ(notices[0].tag, "Mon, 01 Jan 2024 00:00:00 GMT") << "no ETag: Last-Modified";
    EXPECT_EQ(notices[0].total, 0) << "no Content-Range";
    EXPECT_EQ(notices[0].data, "gone");
}

TEST_F(HttpDownFileTest, NobodyListening) {
    CHttpDownFile down(&receiver_, &rs_);
    down.AddTask(("127.0.0.1:" + std::to_string(kivtest::ClosedPort())).c_str(), "/f", 0, 10);
    // An empty host fails before any connection is tried and has its own text. It also shows that
    // the failed task ahead of it does not hold up the queue.
    down.AddTask("", "/f", 0, 10);
    std::vector<Notice> notices = receiver_.Wait(2);
    ASSERT_EQ(notices.size(), 2u);
    // Only the sign is fixed here, since the exact code of a refused connection is left open.
    EXPECT_LT(notices[0].code, 0);
    EXPECT_EQ(notices[0].data, "通信失败-->发送失败!!!");
    EXPECT_EQ(notices[1].code, -2);
    EXPECT_EQ(notices[1].data, "连接无效!!");
}

TEST_F(HttpDownFileTest, HostTextsWithoutAPortUsePort80) {
    std::string name;
    // Starts at 0, so the 80 below must have been set by SplitHost.
    WORD wPort = 0;
    CHttpDownFile::SplitHost("update.example.com", &name, &wPort);
    EXPECT_EQ(name, "update.example.com");
    EXPECT_EQ(wPort, 80);
    CHttpDownFile::SplitHost("10.0.0.1:8080", &name, &wPort);
    EXPECT_EQ(name, "10.0.0.1");
    EXPECT_EQ(wPort, 8080);
}

TEST_F(HttpDownFileTest, StopKeepsQueuedTasksForTheNextStart) {
    RangeServer server([&](int i, const std::string&) {
        Reply reply{{Partial("data", 0, 4)}};
        // The first request hangs until the client closes; later ones get their data at once.
        reply.waitPeer = i == 0;
        return reply;
    });
    CHttpDownFile down(&receiver_, &rs_);
    down.AddTask(server.Host().c_str(), "/one", 0, 4);
    // Stop must find the first task already sent. Without this wait it could still be queued, and
    // it would then be served after the restart like the others.
    ASSERT_TRUE(server.WaitHeads(1));
    down.AddTask(server.Host().c_str(), "/two", 0, 4);
    down.AddTask(server.Host().c_str(), "/three", 0, 4);
    down.Stop();
    // Gives a worker that wrongly went on time to send a request, which the next two checks would
    // catch.
    kivtest::SleepMs(200);
    EXPECT_EQ(server.Heads().size(), 1u) << "nothing served while stopped";
    EXPECT_EQ(receiver_.Count(), 0u) << "the interrupted task is not reported";
    // Adding a task starts the work again, and the numbering goes on from before the stop.
    EXPECT_EQ(down.AddTask(server.Host().c_str(), "/four", 0, 4), 4u);
    // Three notices for four tasks: the queued 2 and 3 come first, in their old order, then 4.
    // Task 1 was interrupted and is neither reported nor tried again.
    std::vector<Notice> notices = receiver_.Wait(3);
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[0].id, 2u);
    EXPECT_EQ(notices[0].path, "/two");
    EXPECT_EQ(notices[1].id, 3u);
    EXPECT_EQ(notices[2].id, 4u);
    EXPECT_EQ(notices[2].code, 206);
}

TEST_F(HttpDownFileTest, DestructionWakesABlockedWorker) {
    RangeServer server([&](int, const std::string&) {
        Reply reply;
        reply.waitPeer = true;
        return reply;
    });
    // Held by pointer so that the destructor runs at a chosen moment and can be timed.
    auto down = std::make_unique<CHttpDownFile>(&receiver_, &rs_);
    down->AddTask(server.Host().c_str(), "/f", 0, 4);
    ASSERT_TRUE(server.WaitHeads(1));
    auto started = std::chrono::steady_clock::now();
    down.reset();
    // The server sends nothing, so a worker blocked in its read ends in time only if the
    // destructor wakes it. The task it was on produces no notice.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    EXPECT_EQ(receiver_.Count(), 0u);
}

TEST(HttpGetText, BodyOrFailureText) {
    CSysRSManager rs;
    LoopbackServer server([](int fd) {
        std::string head;
        if (!kivtest::ReadHttpHead(fd, head)) return;
        // The declared length is that of the body {"ip":"1.2"}, 12 bytes, and it is also what the
        // call returns.
        kivtest::WriteAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\n{\"ip\":\"1.2\"}");
    });
    TClibStr answer;
    std::string host = "http://127.0.0.1:" + std::to_string(server.Port());
    EXPECT_EQ(HttpGetText(&rs, host.c_str(), "/ip?lang=cn", nullptr, answer), 12);
    EXPECT_STREQ(answer.Str(), "{\"ip\":\"1.2\"}");

    std::string closed = "http://127.0.0.1:" + std::to_string(kivtest::ClosedPort());
    // The answer object is reused, and the failure text replaces the earlier body. The result is
    // the length of that text, 9 bytes here, so a positive result does not mean that the request
    // succeeded.
    int n = HttpGetText(&rs, closed.c_str(), "/", nullptr, answer);
    EXPECT_EQ(n, answer.GetLength());
    EXPECT_STREQ(answer.Str(), "\xce\xb4\xd6\xaa\xb4\xed\xce\xf3!") << "the web socket's GBK text 未知错误!";
}

}  // namespace
