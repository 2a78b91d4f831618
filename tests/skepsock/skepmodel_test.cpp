// The client model: jobs completed once and handed back, queues, the
// heartbeat, shutdown, the key store, certificates and the SSL stub.
#include "skepsock/skepclimodel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "clibmiscadv/filebuf.h"
#include "clibmiscadv/registry.h"
#include "clibmiscadv/sockerr.h"
#include "security/tpki.h"
#include "skep_fixture.h"
#include "skepsock/skepclient.h"
#include "skepsock/skepjobqueue.h"
#include "skepsock/skepkeystore.h"
#include "support/temp_dir.h"
#include "vezeveza/check.h"
#include "vezeveza/memory.h"

namespace {

using skeptest::RecordingJob;

// Adds nothing to the base; gtest wants one fixture class per suite name, and this one provides
// it.
class SkepModelTest : public skeptest::ModelTest {};

TEST_F(SkepModelTest, JobCompletesOnceAndGoesToItsQueueOnce) {
    CSkepJobQueue queue;
    auto* job = new CSkepJob(&model_, 3, SKEP_JOB_ASYNC, 42);
    EXPECT_EQ(model_.GetRunningJobCount(), 1);
    // Returns 0 without waiting for the job, which is completed further down and then collected
    // from the queue.
    EXPECT_EQ(model_.SubmitJob(job, &queue), 0);
    std::atomic<int> completed{0};
    std::vector<std::thread> racers;
    for (int i = 0; i < 4; ++i) {
        racers.emplace_back([&, i] {
            // Four threads try to complete the same job with codes 100 to 103. The call returns
            // true only to the one that got there first, so the counter ends at 1.
            if (job->SetLocalErrorAndComplete(100 + i, "racer %d", i)) ++completed;
        });
    }
    for (auto& t : racers) t.join();
    EXPECT_EQ(completed.load(), 1);
    int error = -1;
    CSkepJob* done = queue.GetQueuedCompletionJob(2000, &error);
    ASSERT_EQ(done, job);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(done->m_nErrType, SKEP_ERR_LOCAL);
    int code = done->m_nErrCode;
    // Which thread wins is open, so a range is accepted. The text must then belong to the same
    // thread: code 102 goes with "racer 2". A mixture of two completions would fail here.
    EXPECT_GE(code, 100);
    EXPECT_LE(code, 103);
    EXPECT_EQ(std::string(done->m_szErrText), "racer " + std::to_string(code - 100));
    EXPECT_FALSE(done->SetErrorAndComplete(4, 1, "late"));
    EXPECT_EQ(done->m_nErrCode, code) << "later completions change nothing";
    // A second fetch times out with null, which shows that the losing attempts did not queue the
    // job again.
    EXPECT_EQ(queue.GetQueuedCompletionJob(50, &error), nullptr);
    EXPECT_EQ(error, SOCKERR_WAIT_TIMEOUT);
    // The count follows completion and not lifetime: the job still exists here, with two
    // references on it.
    EXPECT_EQ(model_.GetRunningJobCount(), 0);
    EXPECT_EQ(done->m_dwUserValue, 42u);
    done->DelRef();  // the queue's
    job->DelRef();   // the creator's
}

TEST_F(SkepModelTest, AsyncJobWithoutQueueGoesToTheDefaultQueue) {
    auto* job = new CSkepJob(&model_, 1, SKEP_JOB_ASYNC, 0);
    // The job was never submitted, and completing it is enough to queue it. SetCodeAndComplete
    // records a code with SKEP_ERR_NONE, so a non-zero m_nErrCode alone does not mean failure;
    // look at m_nErrType as well.
    EXPECT_TRUE(job->SetCodeAndComplete(5, "code %d", 5));
    CSkepJob* done = model_.GetDefaultJobQueue()->GetQueuedCompletionJob(2000);
    ASSERT_EQ(done, job);
    EXPECT_EQ(done->m_nErrType, SKEP_ERR_NONE);
    EXPECT_EQ(done->m_nErrCode, 5);
    EXPECT_STREQ(done->m_szErrText, "code 5");
    // One reference came with the job from the queue and the other is the creator's, so both are
    // dropped.
    done->DelRef();
    job->DelRef();
}

TEST_F(SkepModelTest, WaitableJobWakesItsWaiter) {
    auto* job = new CSkepJob(&model_, 1, SKEP_JOB_WAITABLE, 0);
    // Nobody completes the job yet, so this gives up after 30 ms. The job stays usable: it is
    // submitted again below and its submitted mark is still 1.
    EXPECT_EQ(model_.SubmitJob(job, 30), SOCKERR_WAIT_TIMEOUT);
    std::thread completer([job] {
        // The delay makes it likely that the second SubmitJob is already waiting when the
        // completion arrives.
        kivtest::SleepMs(30);
        job->SetInfoAndComplete("done");
    });
    EXPECT_EQ(model_.SubmitJob(job, 3000), 0);
    // Completion stays visible after a waiter was woken, so even a wait of 0 ms succeeds.
    EXPECT_TRUE(job->Wait(0)) << "a second wait sees it too";
    EXPECT_EQ(job->m_bSubmitted.load(), 1);
    completer.join();
    auto* plain = new CSkepJob(&model_, 1, 0, 0);
    // Without SKEP_JOB_WAITABLE the answer is -1 at once, which callers can tell from a timeout.
    EXPECT_EQ(model_.SubmitJob(plain, 10), -1) << "not waitable";
    EXPECT_FALSE(plain->Wait(10));
    // Completed by hand before its reference is dropped, so it does not remain among the model's
    // running jobs.
    plain->Complete();
    plain->DelRef();
    job->DelRef();
}

TEST_F(SkepModelTest, JobWithoutModelIsHandedBackAtOnce) {
    auto* job = new CSkepJob(nullptr, 1, SKEP_JOB_WAITABLE, 0);
    // With a null model there is no queue or running count to update; completing and waiting work
    // all the same.
    EXPECT_TRUE(job->SetErrorAndComplete(4, 77, "server said no"));
    EXPECT_TRUE(job->Wait(0));
    job->DelRef();
}

// Stops the model while a request is unanswered and checks three outcomes: the job is cancelled,
// the transaction in flight is reported as closed, and the connection gets its closing event.
TEST_F(SkepModelTest, ShutdownCancelsRunningJobsAndClosesConnections) {
    // The server reads and never replies, so the request sent below is sure to be pending at
    // Shutdown.
    kivtest::LoopbackServer server([](int fd) { kivtest::DrainUntilClosed(fd); });
    auto* job = new RecordingJob(&model_, SKEP_JOB_WAITABLE);
    auto* peer = new skeptest::RecordingPeer(&model_);
    ASSERT_TRUE(peer->Connect("site", "127.0.0.1", server.Port(), 0, nullptr, 19, job));
    // The first record is the outcome of Connect. Waiting for it keeps the request from being sent
    // before the connection stands.
    ASSERT_TRUE(job->WaitFor(1));
    peer->SendTransaction(Talk(peer, 1, "pending"), job);
    model_.Shutdown();
    EXPECT_TRUE(job->Wait(0));
    // The job itself is cancelled locally, while its pending transaction fails with a different
    // kind, SKEP_ERR_CLOSED.
    EXPECT_EQ(job->m_nErrType, SKEP_ERR_LOCAL);
    EXPECT_EQ(job->m_nErrCode, SKEP_CODE_CANCELLED);
    ASSERT_TRUE(job->WaitFor(2));
    // Index 1, because index 0 holds the result of Connect.
    EXPECT_EQ(job->Snapshot()[1].errType, SKEP_ERR_CLOSED);
    ASSERT_TRUE(peer->WaitFor(1));
    EXPECT_EQ(peer->Events()[0].code, SKEP_EVENT_CLOSED);
    EXPECT_EQ(peer->Events()[0].text, "shutdown");
    // Made with new and not through NewPeer, so the test gives up its own reference.
    peer->DelRef();
    job->DelRef();
    char message[64];
    EXPECT_TRUE(model_.Startup(message, sizeof(message))) << "the model starts again";
}

// Counts beats in an atomic because they arrive on the model's thread while the test thread reads
// them.
class CountingClient : public CSkepClient {
public:
    using CSkepClient::CSkepClient;
    void OnHeartBeat() override { ++beats; }
    std::atomic<int> beats{0};
};

TEST_F(SkepModelTest, BoundClientGetsTheHeartBeatOfItsConnection) {
    auto* client = new CountingClient(&model_);
    auto* peer = new CSkepPeer(&model_);
    client->BindPeer(peer, nullptr);
    CSkepClient* bound = peer->GetClient();
    EXPECT_EQ(bound, client);
    // GetClient hands out a counted reference, which the caller has to drop; the same goes for
    // GetPeer below.
    bound->DelRef();
    CSkepPeer* got = client->GetPeer();
    EXPECT_EQ(got, peer);
    got->DelRef();
    // Every fourth cycle of 250 ms.
    for (int i = 0; i < 40 && client->beats.load() < 1; ++i) kivtest::SleepMs(50);
    // The loop above allows 40 * 50 ms = 2 s, twice the 4 * 250 ms = 1 s after which a beat is
    // due, and it ends early once one arrives.
    EXPECT_GE(client->beats.load(), 1);
    // Binding a null connection undoes the binding on both sides.
    client->BindPeer(nullptr, nullptr);
    EXPECT_EQ(peer->GetClient(), nullptr);
    int before = client->beats.load();
    // Longer than the 1 s between beats, so a client still being served would show at least one
    // more.
    kivtest::SleepMs(1100);
    EXPECT_EQ(client->beats.load(), before);
    // A client destroyed while bound leaves the connection unbound.
    auto* other = new CountingClient(&model_);
    other->BindPeer(peer, nullptr);
    // Drops the last reference while still bound. The connection must then answer null and not a
    // pointer to the destroyed client.
    other->DelRef();
    EXPECT_EQ(peer->GetClient(), nullptr);
    peer->DelRef();
    client->DelRef();
}

TEST_F(SkepModelTest, IdleHookRunsEveryCycle) {
    // A model of its own, since the fixture's model is a plain CSkepCliModel and cannot override
    // OnIdle.
    class IdleModel : public CSkepCliModel {
    public:
        using CSkepCliModel::CSkepCliModel;
        void OnIdle() override { ++idles; }
        std::atomic<int> idles{0};
    };
    CSysRSManager rs;
    IdleModel model(&rs);
    char message[64];
    ASSERT_TRUE(model.Startup(message, sizeof(message)));
    // 600 ms hold two full cycles of 250 ms. The limits 1 and 4 leave room for a slow machine
    // while still catching a hook that never runs or spins.
    kivtest::SleepMs(600);
    // Stops the cycles before the counter is read.
    model.Shutdown();
    EXPECT_GE(model.idles.load(), 1);
    EXPECT_LE(model.idles.load(), 4);
}

// Points the temporary directory at a fresh one for the length of a test. The old value is taken
// in SetUp before it is replaced, and TearDown puts it back.
class KeyStoreTest : public skeptest::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        saved_ = clibGetTempDir();
        clibSetTempDir((dir_.path() + "/").c_str());
    }
    void TearDown() override {
        clibSetTempDir(saved_.c_str());
        ModelTest::TearDown();
    }
    kivtest::TempDir dir_;
    std::string saved_;
};

TEST_F(KeyStoreTest, KeyPairIsMadeOnceAndThenLoadedFromTheRegistry) {
    BYTE pub1[1024], priv1[3072], pub2[1024], priv2[3072];
    int n1, m1, n2, m2;
    ASSERT_TRUE(model_.LoadOrCreatePKIKey(1, 1024, pub1, &n1, priv1, &m1));
    // Size index 4 is the same as 1024 bits, so both the lengths here and the second load below
    // must agree with the first call.
    EXPECT_EQ(n1, TPKI::GetKeySize(1, 4, true));
    EXPECT_EQ(m1, TPKI::GetKeySize(1, 4, false));
    EXPECT_TRUE(TPKI::CheckKeyPair(1, pub1, priv1));
    // By size index as well as by bits.
    ASSERT_TRUE(model_.LoadOrCreatePKIKey(1, 4, pub2, &n2, priv2, &m2));
    ASSERT_EQ(n2, n1);
    EXPECT_EQ(0, std::memcmp(pub1, pub2, static_cast<size_t>(n1)));
    EXPECT_EQ(0, std::memcmp(priv1, priv2, static_cast<size_t>(m1)));
    CRegistry registry(HKEY_CURRENT_USER, "Skep");
    // The record's name is built from key type and size index: type 1, index 4.
    DWORD size = registry.GetBinarySize("PKI-1-4");
    // A whole number of 8-byte blocks, with at least 20 bytes besides the two keys.
    EXPECT_EQ(size % 8, 0u);
    EXPECT_GE(size, static_cast<DWORD>(20 + n1 + m1));
    // The stored record is enciphered: the private record is not in it.
    std::vector<BYTE> stored(size);
    ASSERT_TRUE(registry.ReadBinary("PKI-1-4", stored.data(), size));
    // Looks for 32 bytes from inside the private record, offsets 8 to 40, anywhere in the stored
    // data.
    EXPECT_EQ(std::search(stored.begin(), stored.end(), priv1 + 8, priv1 + 40), stored.end());
    // A damaged record is replaced by a new pair.
    stored[0] ^= 0x5A;
    // One changed byte is enough to spoil the record. The caller sees no error: the next load
    // succeeds, with a pair that differs from the first and is consistent in itself.
    ASSERT_TRUE(registry.WriteBinary("PKI-1-4", stored.data(), size));
    ASSERT_TRUE(model_.LoadOrCreatePKIKey(1, 1024, pub2, &n2, priv2, &m2));
    EXPECT_NE(0, std::memcmp(pub1, pub2, static_cast<size_t>(n1)));
    EXPECT_TRUE(TPKI::CheckKeyPair(1, pub2, priv2));
}

TEST_F(KeyStoreTest, KeyFileOfAConnectionIsCreatedThenReused) {
    std::string path = dir_.file("local.key");
    CSkepPeer& first = NewPeer();
    // Giving a path makes the connection write its key pair there if the file does not exist yet.
    ASSERT_TRUE(first.SetPKIParams(2, 2, 0, 0, 0, 0, 0, path.c_str()));
    DWORD length = 0;
    BYTE* file = ReadFileToBuffer(path.c_str(), &length);
    ASSERT_NE(file, nullptr);
    // Copied so that the buffer from ReadFileToBuffer can be released with clibFree at once; the
    // copy serves the comparisons below.
    std::vector<BYTE> sealed(file, file + length);
    clibFree(file);
    BYTE pub[1024], priv[3072];
    int n, m;
    // The file is sealed under the default peer key and opens with the same type and size index it
    // was made for.
    ASSERT_TRUE(clibOpenKeyPair(sealed.data(), static_cast<int>(sealed.size()), 2, 2,
                                CSkepCliModel::kDefaultPeerKey, pub, &n, priv, &m));
    // Opened for another type or size, or with another key, it is refused.
    EXPECT_FALSE(clibOpenKeyPair(sealed.data(), static_cast<int>(sealed.size()), 2, 3,
                                 CSkepCliModel::kDefaultPeerKey, pub, &n, priv, &m));
    // The right type and index do not help when the key text differs.
    EXPECT_FALSE(clibOpenKeyPair(sealed.data(), static_cast<int>(sealed.size()), 2, 2, "other", pub,
                                 &n, priv, &m));
    CSkepPeer& second = NewPeer();
    ASSERT_TRUE(second.SetPKIParams(2, 2, 0, 0, 0, 0, 0, path.c_str()));
    file = ReadFileToBuffer(path.c_str(), &length);
    // Byte for byte the same file, so the second connection took over the existing pair.
    EXPECT_TRUE(std::vector<BYTE>(file, file + length) == sealed) << "the file is not rewritten";
    clibFree(file);
}

TEST_F(KeyStoreTest, CertificatesVerifyByNameWithoutRegardToCase) {
    BYTE pub[1024], priv[3072];
    int n, m;
    ASSERT_TRUE(clibMakeKeyPair(1, 4, pub, &n, priv, &m));
    // The certificate names hash 7, and the signature below is made with the same number.
    auto cert = clibMakeCertificate(1, 7, pub, n);
    WriteBufferToFile(dir_.file("Firm42.pfx").c_str(), cert.data(),
                      static_cast<DWORD>(cert.size()));
    WriteBufferToFile(dir_.file("junk.pfx").c_str(), "not a certificate", 17);
    WriteBufferToFile(dir_.file("other.txt").c_str(), cert.data(), static_cast<DWORD>(cert.size()));
    // Three files, one certificate: junk.pfx has the extension but does not parse, and other.txt
    // holds a valid certificate under an extension that is not loaded.
    EXPECT_EQ(model_.LoadPfxFiles((dir_.path() + "/").c_str()), 1);
    const BYTE data[] = "server public key bytes";
    BYTE signature[512];
    // sizeof(data) includes the text's terminating zero, so the verifying calls must pass the same
    // length.
    int length = TPKI::Sign(data, sizeof(data), signature, sizeof(signature), 1, priv, 7, false);
    ASSERT_GT(length, 0);
    // A certificate goes by its file name without the extension: "Firm42.pfx" answers to both
    // spellings tried here.
    EXPECT_TRUE(model_.VerifyByCertName("firm42", data, sizeof(data), signature, length));
    EXPECT_TRUE(model_.VerifyByCertName("FIRM42", data, sizeof(data), signature, length));
    BYTE tampered[sizeof(data)];
    std::memcpy(tampered, data, sizeof(data));
    tampered[0] ^= 1;
    EXPECT_FALSE(model_.VerifyByCertName("firm42", tampered, sizeof(data), signature, length));
    // Once a certificate of the name is loaded, an empty signature is refused.
    EXPECT_FALSE(model_.VerifyByCertName("firm42", data, sizeof(data), nullptr, 0));
    // No certificate of that name: only an empty signature passes.
    EXPECT_TRUE(model_.VerifyByCertName("other", data, sizeof(data), nullptr, 0));
    // other.txt was not loaded, so this name has no certificate to check a real signature against.
    EXPECT_FALSE(model_.VerifyByCertName("other", data, sizeof(data), signature, length));
}

// Found by fuzzing: a certificate whose public record is shorter than the
// key it names (a 521-bit curve point in 8 bytes) sent the key readers past
// the record. The record is handed out in a slot of the full size.
TEST_F(KeyStoreTest, ACertificateCutShortIsReadWithinItsSlot) {
    // Pairs of key type and size index, one for each of four key types, so that each type's reader
    // meets a short record.
    const struct { int nType, nIndex; } keys[] = {{1, 4}, {2, 4}, {3, 2}, {4, 4}};
    for (const auto& key : keys) {
        SCOPED_TRACE(key.nType);
        BYTE pub[1024], priv[3072];
        int n = 0, m = 0;
        ASSERT_TRUE(clibMakeKeyPair(key.nType, key.nIndex, pub, &n, priv, &m));
        // Passes 8 as the record's length although the real one is n bytes long.
        const auto cert = clibMakeCertificate(key.nType, 7, pub, 8);
        int nType = -1, nHash = -1;
        std::vector<BYTE> record;
        ASSERT_TRUE(clibParseCertificate(cert.data(), static_cast<int>(cert.size()), &nType, &nHash,
                                         &record));
        EXPECT_EQ(nType, key.nType);
        // The record always comes back at full slot size: the 8 bytes given, then zeros. A reader
        // that expects a whole key so stays inside the vector.
        ASSERT_EQ(record.size(), static_cast<size_t>(kSkepPublicSlot));
        EXPECT_TRUE(std::equal(record.begin(), record.begin() + 8, pub));
        EXPECT_TRUE(std::all_of(record.begin() + 8, record.end(), [](BYTE b) { return b == 0; }));

        WriteBufferToFile(dir_.file("short.pfx").c_str(), cert.data(),
                          static_cast<DWORD>(cert.size()));
        // Each pass overwrites short.pfx, so the directory holds one certificate and the count is
        // 1 every time.
        ASSERT_EQ(model_.LoadPfxFiles((dir_.path() + "/").c_str()), 1);
        const BYTE data[] = "server public key bytes";
        BYTE signature[512];
        const int length =
            TPKI::Sign(data, sizeof(data), signature, sizeof(signature), key.nType, priv, 7, false);
        ASSERT_GT(length, 0);
        // The signature comes from the genuine private key, so it is the incomplete public record
        // that makes verification fail. The answer has to be a plain false.
        EXPECT_FALSE(model_.VerifyByCertName("short", data, sizeof(data), signature, length));
    }
}

TEST(SSLProvider, EveryOperationAnswersSslNotSupport) {
    CSSLProviderAPI provider;
    // Filled with "x" and reset before the calls below, so an error text left from an earlier call
    // cannot pass for a new one.
    char error[64] = "x";
    EXPECT_FALSE(provider.Initialize(nullptr, error, sizeof(error)));
    EXPECT_STREQ(error, "ssl not support");
    error[0] = 'x';
    EXPECT_EQ(provider.CreateChannel("s", "h", 1, 3, nullptr, error, sizeof(error)), nullptr);
    EXPECT_STREQ(error, "ssl not support");
    error[0] = 'x';
    // With room for 5 bytes, the text is cut to 4 characters and still ends in a zero.
    EXPECT_FALSE(provider.Handshake(nullptr, -1, error, 5));
    EXPECT_STREQ(error, "ssl ");
    char data[4] = {};
    // Both directions answer -1, which cannot be mistaken for a count of bytes.
    EXPECT_EQ(provider.Encrypt(nullptr, data, 4, data, 4), -1);
    EXPECT_EQ(provider.Decrypt(nullptr, data, 4, data, 4), -1);
    CSysRSManager rs;
    CSkepCliModel model(&rs);
    // The model comes with this provider from construction; Startup is not called here.
    EXPECT_NE(dynamic_cast<CSSLProviderAPI*>(model.GetSSLProvider()), nullptr);
    error[0] = 'x';
    EXPECT_FALSE(model.SSLRequest(nullptr, nullptr, nullptr, error, sizeof(error)));
    EXPECT_STREQ(error, "ssl not support");
    EXPECT_EQ(model.GetGroupSiteCount(1), 0);
}

}  // namespace

namespace {

// Overlong texts are cut and not refused, so the calls give no sign of it. The host keeps 63 of 80
// characters, the two texts 127 of 200 and 259 of 300, and the relay 31 of 40.
TEST(SkepModelSettings, ProxyAndRelayRecordsAreCutToTheirFields) {
    CSysRSManager rs;
    CSkepCliModel model(&rs);
    model.SetProxy(PROXY_HTTP, std::string(80, 'h').c_str(), 8080, 7, "user", "pw",
                   std::string(200, 'a').c_str(), 9, std::string(300, 'b').c_str());
    CConnectParams params;
    model.GetConnectParams(&params);
    EXPECT_EQ(params.m_proxy.m_nKind, PROXY_HTTP);
    EXPECT_EQ(std::string(params.m_proxy.m_szHost), std::string(63, 'h'));
    EXPECT_EQ(params.m_proxy.m_wPort, 8080);
    EXPECT_STREQ(params.m_proxy.m_szUser, "user");
    EXPECT_STREQ(params.m_proxy.m_szPassword, "pw");
    EXPECT_EQ(model.GetProxyValue1(), 7u);
    EXPECT_EQ(model.GetProxyValue2(), 9u);
    EXPECT_EQ(std::string(model.GetProxyText1()), std::string(127, 'a'));
    EXPECT_EQ(std::string(model.GetProxyText2()), std::string(259, 'b'));
    // Null texts are accepted and clear what was stored: the host reads back as an empty string.
    model.SetProxy(PROXY_NONE, nullptr, 0, 0, nullptr, nullptr, nullptr, 0, nullptr);
    model.GetConnectParams(&params);
    EXPECT_STREQ(params.m_proxy.m_szHost, "");
    model.SetRelay(1, std::string(40, 'r').c_str(), 3);
    model.GetConnectParams(&params);
    EXPECT_EQ(params.m_nRelayKind, 1);
    EXPECT_EQ(std::string(params.m_szRelay), std::string(31, 'r'));
    EXPECT_EQ(params.m_wRelayValue, 3);
    char described[128];
    model.SetProxy(PROXY_SOCKS5, "p.example", 1080, 0, "alice", "hunter2", nullptr, 0, nullptr);
    model.GetConnectParams(&params);
    // The description names the user but leaves the password out.
    EXPECT_STREQ(clibProxyDescribe(params.m_proxy, described, sizeof(described)),
                 "socks5 p.example:1080 user=alice");
}

}  // namespace
