// File store transfers against the loopback peer: files up and down again
// equal, transfers cut off and resumed, server errors, time-outs, answers
// that do not fit, and names from the server that would leave the folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/temp_dir.h"
#include "tajobs_fixture.h"
#include "taapi/src/applayer/tajobframes.h"
#include "taapi/src/applayer/tajobtfs.h"

namespace {

using namespace tatest;
using namespace kiv::taapi;
namespace fs = std::filesystem;

// The piece size these tests expect of a transfer. Faults are placed by piece number and byte
// counts are checked as multiples of it, so it has to agree with the size the transfer jobs really
// use.
constexpr int kPiece = 32768;

// Binary mode keeps the bytes as they are, and opening truncates, so a shorter file can replace a
// longer one under the same name. The stream closes on return, before a job reads the file.
void TajobtfsWriteFile(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

std::string TajobtfsReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The buffer starts as "x", so a Get that leaves it untouched cannot pass for an empty path.
std::string ServerPath(IJob* job) {
    char path[512] = "x";
    EXPECT_TRUE(job->Get("TFSServerPath", path, static_cast<int>(sizeof(path))));
    return path;
}

// Only builds the job. The caller runs it, either with Run, which gives the creator's reference
// back, or with RunKept, which leaves it with the caller.
IJob* Upload(JobsServer& s, const std::string& route, const std::string& local) {
    IJob* job = s.Make("CTAJob_TFSUpLoadEx");
    job->Set("TFSParam", route.c_str(), local.c_str(), 0);
    job->Set("RateControl", 37);
    job->Set("TFSParamFlag", 1);
    return job;
}

IJob* Download(JobsServer& s, const std::string& route, const std::string& local) {
    IJob* job = s.Make("CTAJob_TFSDownLoadEx");
    job->Set("TFSParam", route.c_str(), local.c_str());
    return job;
}

// Runs the job and keeps the creator's reference, so it can run again.
IJob* RunKept(JobsServer& s, IJob* job) {
    // Unlike JobsServer::Run there is no Release here, so the caller has two references to give
    // back: the one on the finished job it receives and, after the last run, its own. The class
    // name is what picks the finished job out of the queue.
    const std::string cls = ClassOf(job);
    EXPECT_TRUE(job->Execute());
    return s.f().NextOf(cls, 20000);
}

// A failed ASSERT leaves only this helper, not the test that called it. That is why callers still
// test done for null before they release it.
void ExpectError(IJob* done, int type, int code) {
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(IntOf(done, "ErrType"), type) << TextOf(done, "ErrInfo");
    EXPECT_EQ(IntOf(done, "ErrCode"), code);
}

// Waits for the loss of the link and opens it again.
void Reopen(JobsServer& s) {
    // The job that reports the closed link is taken off the queue first, so the new link is opened
    // only after the engine has noticed the loss of the old one.
    IJob* closed = s.f().NextOf("CTAJob_Closed");
    ASSERT_NE(closed, nullptr);
    closed->Release();
    ASSERT_TRUE(s.Open());
}

TEST(TAJobTFS, FilesGoUpAndComeDownEqual) {
    // The sizes sit on the edges of the piecewise transfer: no data, a single byte, exactly one
    // piece, one byte into a second piece, and 300000 bytes, which are nine full pieces and a rest
    // of 5088.
    const size_t sizes[] = {0, 1, kPiece, kPiece + 1, 300000};
    const std::string routes[] = {"memtrans|10086_" + Gbk("自选") + ".dat",
                                  "CloudSource|10086|formula.dat"};
    JobsServer s;
    ASSERT_TRUE(s.Open());
    kivtest::TempDir dir;
    for (const std::string& route : routes) {
        for (size_t size : sizes) {
            SCOPED_TRACE(route + " " + std::to_string(size));
            // The size is also the seed, so the content changes from size to size and a down.dat
            // left by the round before cannot pass for the new one.
            const std::string data = Noise(size, static_cast<unsigned>(size));
            const std::string up = dir.path() + "/up.dat";
            const std::string down = dir.path() + "/down.dat";
            TajobtfsWriteFile(up, data);
            IJob* done = s.Run(Upload(s, route, up));
            ASSERT_NE(done, nullptr);
            EXPECT_EQ(IntOf(done, "ErrType"), 0) << TextOf(done, "ErrInfo");
            EXPECT_EQ(BytesOf(done, "Body"), "");
            EXPECT_EQ(ServerPath(done), s.jobs().ServerPathOf(route));
            done->Release();
            std::string stored;
            ASSERT_TRUE(s.jobs().GetFile(route, &stored));
            EXPECT_TRUE(stored == data);

            done = s.Run(Download(s, route, down));
            ASSERT_NE(done, nullptr);
            EXPECT_EQ(IntOf(done, "ErrType"), 0) << TextOf(done, "ErrInfo");
            EXPECT_EQ(ServerPath(done), s.jobs().ServerPathOf(route));
            done->Release();
            EXPECT_TRUE(TajobtfsReadFile(down) == data);
            // Both working files, the partial data and the information beside it, must be gone
            // once the download has succeeded.
            EXPECT_FALSE(fs::exists(down + ".part"));
            EXPECT_FALSE(fs::exists(down + ".part.info"));
        }
    }
    // Two routes with 0 + 1 + 32768 + 32769 + 300000 bytes each make 731076. A piece sent twice
    // would raise the count even where the stored files are right.
    EXPECT_EQ(s.jobs().GetUploadedBytes(), 2 * (1 + kPiece + kPiece + 1 + 300000));
}

TEST(TAJobTFS, AnUploadCutOffGoesOnWhereItEnded) {
    JobsServer s;
    ASSERT_TRUE(s.Open());
    kivtest::TempDir dir;
    const std::string data = Noise(300000);
    const std::string local = dir.path() + "/zxg.dat";
    TajobtfsWriteFile(local, data);
    const std::string route = "memtrans|10086_group.dat";
    // The fourth piece finds the link gone.
    s.jobs().SetFault(TA_FUNC_TFS_UP_PIECE, 3, CTALoopbackReply::kClose);
    // The same job object is run twice, so its creator's reference is kept until the second run is
    // over.
    IJob* job = Upload(s, route, local);
    IJob* done = RunKept(s, job);
    ExpectError(done, TAERR_TYPE_LOCAL, TAERR_NOT_CONNECTED);
    if (done) done->Release();
    // Three pieces were answered before the link closed: 98304 bytes.
    EXPECT_EQ(s.jobs().GetUploadedBytes(), 3 * kPiece);
    std::string stored;
    // A file whose upload never reached its end must not show up under its route.
    EXPECT_FALSE(s.jobs().GetFile(route, &stored));

    Reopen(s);
    s.jobs().ClearFault(TA_FUNC_TFS_UP_PIECE);
    done = RunKept(s, job);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(IntOf(done, "ErrType"), 0) << TextOf(done, "ErrInfo");
    done->Release();
    job->Release();
    // Only the rest went up the second time.
    EXPECT_EQ(s.jobs().GetUploadedBytes(), 300000);
    ASSERT_TRUE(s.jobs().GetFile(route, &stored));
    EXPECT_TRUE(stored == data);

    // And it comes down equal.
    done = s.Run(Download(s, route, dir.path() + "/back.dat"));
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(IntOf(done, "ErrType"), 0) << TextOf(done, "ErrInfo");
    done->Release();
    EXPECT_TRUE(TajobtfsReadFile(dir.path() + "/back.dat") == data);
}

TEST(TAJobTFS, ADownloadCutOffGoesOnWhereItEnded) {
    JobsServer s;
    ASSERT_TRUE(s.Open());
    kivtest::TempDir dir;
    const std::string data = Noise(300000, 3);
    const std::string route = "CloudSource|10086|layout.xml";
    s.jobs().PutFile(route, data);
    const std::string local = dir.path() + "/layout.xml";
    // Four pieces are answered and the request for the fifth meets the closed link, so a resumed
    // run has something to build on.
    s.jobs().SetFault(TA_FUNC_TFS_DOWN_PIECE, 4, CTALoopbackReply::kClose);
    IJob* job = Download(s, route, local);
    IJob* done = RunKept(s, job);
    ExpectError(done, TAERR_TYPE_LOCAL, TAERR_NOT_CONNECTED);
    if (done) done->Release();
    // What has arrived waits in a file with ".part" added to the target name. The target itself
    // appears only when the download is complete, so nobody can take a half file for a whole one.
    EXPECT_FALSE(fs::exists(local));
    EXPECT_EQ(fs::file_size(local + ".part"), 4u * kPiece);

    Reopen(s);
    s.jobs().ClearFault(TA_FUNC_TFS_DOWN_PIECE);
    done = RunKept(s, job);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(IntOf(done, "ErrType"), 0) << TextOf(done, "ErrInfo");
    done->Release();
    job->Release();
    EXPECT_TRUE(TajobtfsReadFile(local) == data);
    // The first four pieces, 131072 bytes, must come from the partial file. Fetched again, they
    // would be counted twice.
    EXPECT_EQ(s.jobs().GetDownloadedBytes(), 300000) << "pieces were fetched twice";
    EXPECT_FALSE(fs::exists(local + ".part"));
}

TEST(TAJobTFS, APartialFileOfAnotherVersionIsNotContinued) {
    JobsServer s;
    ASSERT_TRUE(s.Open());
    kivtest::TempDir dir;
    const std::string route = "memtrans|report.dat";
    s.jobs().PutFile(route, Noise(200000, 1));
    const std::string local = dir.path() + "/report.dat";
    s.jobs().SetFault(TA_FUNC_TFS_DOWN_PIECE, 2, CTALoopbackReply::kClose);
    // Run is used here, not RunKept: the second download is a new job that can know of the first
    // only through the files left beside the target.
    IJob* done = s.Run(Download(s, route, local));
    ExpectError(done, TAERR_TYPE_LOCAL, TAERR_NOT_CONNECTED);
    if (done) done->Release();

    Reopen(s);
    s.jobs().ClearFault(TA_FUNC_TFS_DOWN_PIECE);
    // Both the size and the content differ from the first version. Had the two pieces already
    // kept, 65536 bytes, been continued, the result would begin with bytes of the old file and
    // fail the comparison below.
    const std::string changed = Noise(150000, 2);
    s.jobs().PutFile(route, changed);
    done = s.Run(Download(s, route, local));
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(IntOf(done, "ErrType"), 0) << TextOf(done, "ErrInfo");
    done->Release();
    EXPECT_TRUE(TajobtfsReadFile(local) == changed);
}

TEST(TAJobTFS, ServerErrorsTimeOutsAndDropsEndTheTransfer) {
    struct Row {
        const char* what;
        bool upload;
        WORD func;
        // How many requests with this function number the peer answers properly before the fault
        // sets in; 0 hits the very first one.
        int answered;
        CTALoopbackReply::Kind kind;
        int type;
        int code;
    };
    // Three kinds of failure are told apart: a refusal is the server's error, a missing answer
    // ends in the job's time-out, and an answer cut short counts as the loss of the link.
    const Row rows[] = {
        {"upload refused", true, TA_FUNC_TFS_UP_BEGIN, 0, CTALoopbackReply::kError,
         TAERR_TYPE_SERVER, 9},
        {"upload end refused", true, TA_FUNC_TFS_UP_END, 0, CTALoopbackReply::kError,
         TAERR_TYPE_SERVER, 9},
        {"upload piece unanswered", true, TA_FUNC_TFS_UP_PIECE, 2, CTALoopbackReply::kNone,
         TAERR_TYPE_LOCAL, TAERR_TIMEOUT},
        {"upload piece answer cut", true, TA_FUNC_TFS_UP_PIECE, 1, CTALoopbackReply::kCut,
         TAERR_TYPE_LOCAL, TAERR_NOT_CONNECTED},
        {"download piece unanswered", false, TA_FUNC_TFS_DOWN_PIECE, 2, CTALoopbackReply::kNone,
         TAERR_TYPE_LOCAL, TAERR_TIMEOUT},
        {"download piece answer cut", false, TA_FUNC_TFS_DOWN_PIECE, 1, CTALoopbackReply::kCut,
         TAERR_TYPE_LOCAL, TAERR_NOT_CONNECTED},
        {"download refused", false, TA_FUNC_TFS_DOWN_BEGIN, 0, CTALoopbackReply::kError,
         TAERR_TYPE_SERVER, 9},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row gets its own server, engine and folder, because a fault or a dead link of one
        // row would spoil the next.
        JobsServer s;
        ASSERT_TRUE(s.Open());
        kivtest::TempDir dir;
        // Five pieces, so that faults after one or two answered pieces strike in the middle of the
        // transfer.
        const std::string data = Noise(5 * kPiece);
        const std::string route = "memtrans|f.dat";
        const std::string local = dir.path() + "/f.dat";
        if (row.upload) {
            TajobtfsWriteFile(local, data);
        } else {
            s.jobs().PutFile(route, data);
        }
        s.jobs().SetFault(row.func, row.answered, row.kind, 20);
        IJob* job = row.upload ? Upload(s, route, local) : Download(s, route, local);
        // Keeps the rows without an answer short. It has to stay well below the ten seconds Run
        // waits, otherwise Run would give up before the job reports its time-out.
        job->Set("JobTimeOut", 400);
        IJob* done = s.Run(job);
        ExpectError(done, row.type, row.code);
        if (done) done->Release();
        // In both directions a failed transfer must leave no finished file: nothing stored on the
        // server after an upload, no target file after a download.
        std::string stored;
        if (row.upload) {
            EXPECT_FALSE(s.jobs().GetFile(route, &stored));
        } else {
            EXPECT_FALSE(fs::exists(local));
        }
    }
}

TEST(TAJobTFS, AMissingFileIsTheServersError) {
    JobsServer s;
    ASSERT_TRUE(s.Open());
    kivtest::TempDir dir;
    IJob* done = s.Run(Download(s, "memtrans|nothing.dat", dir.path() + "/n.dat"));
    ExpectError(done, TAERR_TYPE_SERVER, 2);
    if (done) done->Release();
    // A download refused at its start must not leave a partial file behind either.
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(TAJobTFS, JobTimeOutBoundsEachAnswerNotTheTransfer) {
    JobsServer s;
    ASSERT_TRUE(s.Open());
    kivtest::TempDir dir;
    const std::string data = Noise(6 * kPiece);
    s.jobs().PutFile("memtrans|slow.dat", data);
    // Six pieces at 150 ms each take at least 900 ms, longer than the 600 ms limit set below,
    // while each single answer stays well inside it. A limit on the whole transfer would end this
    // job.
    s.jobs().SetDelay(TA_FUNC_TFS_DOWN_PIECE, 150);
    IJob* job = Download(s, "memtrans|slow.dat", dir.path() + "/slow.dat");
    job->Set("JobTimeOut", 600);
    const auto start = std::chrono::steady_clock::now();
    IJob* done = s.Run(job);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(IntOf(done, "ErrType"), 0) << TextOf(done, "ErrInfo");
    done->Release();
    // Shows that the delays really took place; without this a peer that answered at once would let
    // the test pass for nothing.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
    EXPECT_TRUE(TajobtfsReadFile(dir.path() + "/slow.dat") == data);
}

TEST(TAJobTFS, LocalFilesThatCannotBeUsedFailWithoutSending) {
    JobsServer s;
    ASSERT_TRUE(s.Open());
    kivtest::TempDir dir;
    IJob* done = s.Run(Upload(s, "memtrans|a.dat", dir.path() + "/missing.dat"));
    ExpectError(done, TAERR_TYPE_LOCAL, TAERR_FILE);
    if (done) done->Release();
    // The unreadable local file is found before the first request, so the server never hears of
    // the upload.
    EXPECT_EQ(s.server().GetRequestCount(TA_FUNC_TFS_UP_BEGIN), 0);

    // The file exists on the server, so the error can come only from the local folder that does
    // not exist.
    s.jobs().PutFile("memtrans|a.dat", "abc");
    done = s.Run(Download(s, "memtrans|a.dat", dir.path() + "/no/such/folder/a.dat"));
    ExpectError(done, TAERR_TYPE_LOCAL, TAERR_FILE);
    if (done) done->Release();

    // A job run without TFSParam has neither route nor local name and fails as a bad request.
    IJob* empty = s.Make("CTAJob_TFSDownLoadEx");
    done = s.Run(empty);
    ExpectError(done, TAERR_TYPE_LOCAL, TAERR_REQUEST);
    if (done) done->Release();
}

TEST(TAJobTFS, NamesFromTheServerNeverLeaveTheTargetFolder) {
    JobsServer s;
    ASSERT_TRUE(s.Open());
    kivtest::TempDir dir;
    const std::string folder = dir.path() + "/inbox";
    fs::create_directory(folder);
    const char* evil[] = {"../evil.dat",  "..",           ".",         "/tmp/evil.dat",
                          "sub/evil.dat", "..\\evil.dat", "evil\n.dat"};
    for (const char* name : evil) {
        SCOPED_TRACE(name);
        // The third argument is the file name the server reports to the client. Since the target
        // given to Download ends in a slash, that name decides where the file would be written.
        s.jobs().PutFile("memtrans|x", "payload", name);
        IJob* done = s.Run(Download(s, "memtrans|x", folder + "/"));
        ExpectError(done, TAERR_TYPE_LOCAL, TAERR_UNPACK);
        if (done) done->Release();
    }
    EXPECT_TRUE(fs::is_empty(folder));
    // The parent folder may hold nothing but inbox. This catches a "../" name that landed one
    // level up, which the check on the folder itself would miss.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

    // The same route and target work with an ordinary name, so the refusals above were due to the
    // names alone.
    s.jobs().PutFile("memtrans|x", "payload", "good.dat");
    IJob* done = s.Run(Download(s, "memtrans|x", folder + "/"));
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(IntOf(done, "ErrType"), 0) << TextOf(done, "ErrInfo");
    done->Release();
    EXPECT_EQ(TajobtfsReadFile(folder + "/good.dat"), "payload");
}

TEST(TAJobTFS, PlainFileNames) {
    struct Row {
        std::string name;
        bool plain;
    };
    // Only "." and ".." are special, so three dots are a plain name. Either slash, a tab and an
    // embedded zero byte rule a name out; that last row needs its explicit length, or the string
    // would end at the zero. The longest name accepted has 255 bytes.
    const Row rows[] = {
        {"zxg.blk", true},
        {Gbk("自选股.dat"), true},
        {"a b.c", true},
        {"...", true},
        {"", false},
        {".", false},
        {"..", false},
        {"a/b", false},
        {"a\\b", false},
        {std::string("a\0b", 3), false},
        {"tab\t", false},
        {std::string(255, 'n'), true},
        {std::string(256, 'n'), false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(TAIsPlainFileName(row.name) != FALSE, row.plain) << row.name;
    }
}

TEST(TAJobTFS, AnswersThatDoNotFitTheRequestEndTheDownload) {
    struct Row {
        const char* what;
        // Builds a false answer from the piece request the client really sent, so each row is
        // wrong in just one respect whatever offset and size the client asks for.
        std::function<CTATfsDownPieceAnswer(const CTATfsDownPiece&)> answer;
    };
    const std::string data = Noise(3 * kPiece);
    const Row rows[] = {
        {"another offset",
         [&](const CTATfsDownPiece& p) {
             return CTATfsDownPieceAnswer{p.m_nOffset + 1, data.substr(1, 10)};
         }},
        {"an empty piece",
         [](const CTATfsDownPiece& p) {
             // An empty piece would not move the download forward: a client that took it would ask
             // for the same offset again and again.
             return CTATfsDownPieceAnswer{p.m_nOffset, ""};
         }},
        {"more than was asked for",
         [&](const CTATfsDownPiece& p) {
             // One byte more than wanted. The data is three pieces long, so substr can supply the
             // extra byte for a request of one piece.
             return CTATfsDownPieceAnswer{p.m_nOffset,
                                          data.substr(0, static_cast<size_t>(p.m_nWanted) + 1)};
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        JobsServer s;
        ASSERT_TRUE(s.Open());
        kivtest::TempDir dir;
        s.jobs().PutFile("memtrans|d", data);
        auto answer = row.answer;
        // Replaces only the answers to piece requests. The start of the download is still served
        // from the stored file, so the client gets as far as its first piece. The handler runs on
        // the server's thread and holds its own copy of the row's function.
        s.server().SetHandler(TA_FUNC_TFS_DOWN_PIECE, [answer](const CTAFrame& frame) {
            CTATfsDownPiece piece;
            CTALoopbackReply reply;
            if (TAParseTfsDownPiece(frame.m_body, piece)) {
                reply.m_body = TABuildTfsDownPieceAnswer(answer(piece));
            }
            return reply;
        });
        IJob* done = s.Run(Download(s, "memtrans|d", dir.path() + "/d"));
        ExpectError(done, TAERR_TYPE_LOCAL, TAERR_UNPACK);
        if (done) done->Release();
        EXPECT_FALSE(fs::exists(dir.path() + "/d"));
    }
}

TEST(TAJobTFS, ADownloadThatDoesNotMatchItsDigestIsThrownAway) {
    JobsServer s;
    ASSERT_TRUE(s.Open());
    kivtest::TempDir dir;
    s.jobs().PutFile("memtrans|d", Noise(50000));
    // The announced size is the true one, so all the pieces arrive and fit. Only the digest,
    // sixteen bytes of 0xAB, is wrong, and that can be found out only when the whole file is
    // there.
    s.server().SetHandler(TA_FUNC_TFS_DOWN_BEGIN, [](const CTAFrame&) {
        CTATfsDownBeginAnswer begin;
        begin.m_nSize = 50000;
        begin.m_md5.assign(16, 0xAB);
        begin.m_strServerPath = "tfs://d";
        begin.m_strFileName = "d";
        CTALoopbackReply reply;
        reply.m_body = TABuildTfsDownBeginAnswer(begin);
        return reply;
    });
    IJob* done = s.Run(Download(s, "memtrans|d", dir.path() + "/d"));
    ExpectError(done, TAERR_TYPE_LOCAL, TAERR_FILE_CHECK);
    if (done) done->Release();
    // The partial file has to go as well: kept, it would be taken up by the next download and fail
    // the same check again.
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

}  // namespace
