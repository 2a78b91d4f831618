#include "taapi/src/applayer-5x/tcapi/TcCliModel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "security/blowfish.h"
#include "security/tpki.h"
#include "skepsock/skepkeystore.h"
#include "support/files.h"
#include "tc_model_support.h"

namespace {

using tctest::ModelTest;
using tctest::Recorder;

TEST_F(ModelTest, ConstructionMakesTheCacheFolderAndKeepsTheDefaults) {
    EXPECT_TRUE(std::filesystem::is_directory(work + "TcApi_Cache"));
    EXPECT_TRUE(model->IsCacheEnabled());
    EXPECT_EQ(std::string(model->GetCachePath()), work + "TcApi_Cache/");
    EXPECT_EQ(model->m_wDefaultClientType, 14);
    EXPECT_FLOAT_EQ(model->m_fDefaultClientVersion, 5.12f);
    EXPECT_EQ(model->m_wDefaultClientBuild, 0);
    EXPECT_EQ(model->m_bDefaultCliType, 12);
    EXPECT_EQ(model->m_bDefaultExtFlag, 0);
    EXPECT_EQ(model->m_bModelFlag, 1);
    EXPECT_EQ(model->m_nLocalCodePage, 936u);
    EXPECT_EQ(model->m_nHeartBeatInterval, 20);
    EXPECT_STREQ(model->GetTerminalFacts().m_szUorg, "org");
    EXPECT_STREQ(model->GetTerminalFacts().m_szUID, "uid");
    EXPECT_FALSE(model->IsModelStarted());
}

TEST(TcCliModel, WithoutAWorkFolderTheCacheStaysInMemory) {
    CTcCliModel model("", "", nullptr, nullptr, 0, 14, 1);
    EXPECT_FALSE(model.IsCacheEnabled());
    CTcCacheStorage* storage = model.OpenHostCache("h", 1);
    EXPECT_TRUE(storage->SetInt(4, 9));
    model.CloseCacheStorage(storage);
    EXPECT_FALSE(std::filesystem::exists("HOST-h(1)-2.TCS"));
}

TEST_F(ModelTest, LoadLocalCfgChangesNothing) {
    model->LoadLocalCfg("/nonexistent/cfg.xml", 950);
    EXPECT_EQ(model->m_nLocalCodePage, 936u);
    EXPECT_EQ(model->m_nLanguageCodePage, 936u);
    EXPECT_EQ(std::string(model->GetCachePath()), work + "TcApi_Cache/");
}

TEST_F(ModelTest, SubmitJobAnswersWithTheHooksResult) {
    CTcJob job(0, 100, 0, 0, 0);
    EXPECT_EQ(model->SubmitJob(&job, nullptr), 0);
    EXPECT_EQ(model->SubmitJob(&job, 500), 0);
    ASSERT_EQ(recorder.countJobs(TCJOB_SUBMITTED), 2);
    EXPECT_EQ(recorder.jobs()[0].job, &job);
    recorder.jobAnswer = 7;
    EXPECT_EQ(model->SubmitJob(&job, nullptr), 7);
}

TEST_F(ModelTest, JobCodesFourFiveAndSixPassOnlyThroughTheirGates) {
    CTcJob job(0, 100, 0, 0, 0);
    for (int code : {TCJOB_RESTARTING, TCJOB_LOGIN_STEP3, TCJOB_LOGIN_STEP12})
        model->NotifyJob(&job, code);
    EXPECT_TRUE(recorder.jobs().empty());
    model->m_bGateCode56 = 1;
    for (int code : {TCJOB_RESTARTING, TCJOB_LOGIN_STEP3, TCJOB_LOGIN_STEP12})
        model->NotifyJob(&job, code);
    EXPECT_EQ(recorder.countJobs(TCJOB_RESTARTING), 0);
    EXPECT_EQ(recorder.countJobs(TCJOB_LOGIN_STEP3), 1);
    EXPECT_EQ(recorder.countJobs(TCJOB_LOGIN_STEP12), 1);
    model->m_bGateCode4 = 1;
    model->NotifyJob(&job, TCJOB_RESTARTING);
    EXPECT_EQ(recorder.countJobs(TCJOB_RESTARTING), 1);
}

TEST_F(ModelTest, DestroyingAClientOutsideTheListStillUnbindsAndReleasesIt) {
    CTcClient* client = new CTcClient(model.get(), 0);
    client->AddRef();
    CTcPeer* peer = model->CreatePeer(2);
    client->BindPeer(peer, client->GetLock());
    ASSERT_EQ(client->GetTcPeer(), peer);
    EXPECT_EQ(model->GetClientCount(), 0);
    model->DestroyClient(client);
    EXPECT_EQ(client->GetTcPeer(), nullptr);
    EXPECT_EQ(client->AddRef(), 2) << "one of the two references was dropped";
    client->DelRef();
    client->DelRef();
    peer->DelRef();
}

TEST_F(ModelTest, CreatedClientsAreListedUntilDestroyed) {
    CTcClient* a = model->CreateClient(0);
    CTcClient* b = model->CreateSubClient(0, a);
    EXPECT_EQ(model->GetClientCount(), 2);
    EXPECT_EQ(b->GetParentClient(), a);
    model->DestroyClient(b);
    model->DestroyClient(a);
    model->DestroyClient(nullptr);
    EXPECT_EQ(model->GetClientCount(), 0);
}

class SerialModel : public CTcCliModel {
public:
    SerialModel() : CTcCliModel("", "", nullptr, nullptr, 0, 14, 1) {}
    void Wind(DWORD value) {
        m_nJobSerial = value;
        m_nRequestSerial = value;
    }
};

TEST(TcCliModel, SerialsNeverReturnZero) {
    SerialModel model;
    EXPECT_EQ(model.NextJobSerial(), 1u);
    EXPECT_EQ(model.NextJobSerial(), 2u);
    EXPECT_EQ(model.NextRequestSerial(), 1u);
    model.Wind(0xFFFFFFFE);
    EXPECT_EQ(model.NextJobSerial(), 0xFFFFFFFFu);
    EXPECT_EQ(model.NextJobSerial(), 1u);
    EXPECT_EQ(model.NextRequestSerial(), 0xFFFFFFFFu);
    EXPECT_EQ(model.NextRequestSerial(), 1u);
}

TEST_F(ModelTest, ProtocolLevels) {
    const struct {
        DWORD kind;
        WORD level;
    } rows[] = {{0, 2}, {1, 3}, {2, 2}, {7, 2}, {0xFFFFFFFF, 2}};
    for (const auto& row : rows)
        EXPECT_EQ(model->GetProtocolLevel(row.kind), row.level) << row.kind;
}

TEST_F(ModelTest, SecurityKindResolution) {
    EXPECT_EQ(model->ResolveSecurityKind(3, 4), 3);
    EXPECT_EQ(model->ResolveSecurityKind(0, 4), 4);
    EXPECT_EQ(model->ResolveSecurityKind(0, 0), 2);
    model->SetDefaultSecurityKind(5);
    EXPECT_EQ(model->ResolveSecurityKind(0, 0), 5);
}

TEST_F(ModelTest, ABrokenConnectionReportsTwoEventsAndQueuesNothingWhenNotStarted) {
    CTcClient* client = model->CreateClient(0);
    recorder.eventAnswer = 42;
    model->m_bReconnectMode = 1;
    model->NotifyBroken(client, TC_STATE_LOGGEDIN, TRUE, 2, 6);
    const auto events = recorder.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].event, TCEV_BROKEN);
    EXPECT_EQ(events[0].a1, 2);
    EXPECT_EQ(events[0].a2, 6);
    EXPECT_EQ(events[1].event, TCEV_BROKEN_STATE);
    EXPECT_EQ(events[1].a1, TC_STATE_LOGGEDIN);
    EXPECT_EQ(events[1].a2, 1);
    EXPECT_EQ(events[1].a3, 42) << "event 2 carries the answer to event 1";
    EXPECT_EQ(client->AddRef(), 2) << "no queue entry holds the client";
    client->DelRef();
    model->DestroyClient(client);
}

TEST(TcCliModel, WithoutEventCallbackABreakReportsNothing) {
    CTcCliModel model("", "", nullptr, nullptr, 0, 14, 1);
    CTcClient* client = model.CreateClient(0);
    model.NotifyBroken(client, TC_STATE_LOGGEDIN, FALSE, 1, 17010);
    EXPECT_EQ(client->AddRef(), 2);
    client->DelRef();
    model.DestroyClient(client);
}

TEST_F(ModelTest, IdleOfAModelNotStartedOnlyMovesTheTimeStamp) {
    CTcClient* client = model->CreateClient(0);
    client->SetState(TC_STATE_BROKEN);
    recorder.clear();
    model->m_bReconnectMode = 1;
    const time_t before = time(nullptr);
    model->OnIdle();
    EXPECT_GE(model->GetIdleTime(), before);
    EXPECT_TRUE(recorder.events().empty());
    EXPECT_TRUE(recorder.jobs().empty());
    EXPECT_EQ(client->GetState(), TC_STATE_BROKEN);
    model->DestroyClient(client);
}

TEST_F(ModelTest, ClientVersionDefaults) {
    model->SetClientVersion(3, "6.20.1");
    EXPECT_EQ(model->m_wDefaultClientType, 3);
    EXPECT_FLOAT_EQ(model->m_fDefaultClientVersion, 6.20f);
    EXPECT_EQ(model->m_wDefaultClientBuild, 1);
}

TEST_F(ModelTest, LanguageSetsTheLanguageCodePage) {
    model->SetLanguage(1028);
    EXPECT_EQ(model->m_nLanguageCodePage, 950u);
    model->SetLanguage(0);
    EXPECT_EQ(model->m_nLanguageCodePage, 936u);
}

TEST_F(ModelTest, LogTextGoesToTheLogCallbackCutToTenKilobytes) {
    model->LogText(1, nullptr, "nothing without a callback %d", 1);
    static std::vector<std::string> lines;
    lines.clear();
    model->SetLogCallback(
        [](CTcCliModel*, int code, void*, std::uintptr_t user, const char* text) {
            lines.push_back(std::to_string(code) + ":" + std::to_string(user) + ":" + text);
        },
        5);
    model->LogText(3, nullptr, "site %d of %s", 2, "group");
    model->LogText(0, nullptr, "%s", std::string(20000, 'x').c_str());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "3:5:site 2 of group");
    EXPECT_EQ(lines[1].size(), std::string("0:5:").size() + 10239);
}

TEST_F(ModelTest, DataRecordCarriesSizeAndFigures) {
    static TCDATARECORD seen;
    static BYTE seenFlag;
    model->SetDataCallback(
        [](CTcCliModel*, CTcClient*, CTcJob*, TCDATARECORD* record, BYTE flag, std::uintptr_t) {
            seen = *record;
            seenFlag = flag;
        },
        0);
    const DWORD figures[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    model->NotifyData(nullptr, nullptr, nullptr, 1, figures);
    EXPECT_EQ(seen.m_dwSize, 72u);
    EXPECT_EQ(seenFlag, 1);
    EXPECT_EQ(seen.m_adwFigures[7], 8u);
}

TEST_F(ModelTest, NewConnectionsCarryTheDefaultPeerKey) {
    CTcPeer* peer = model->CreatePeer(2);
    BYTE block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    BYTE expected[8];
    std::memcpy(expected, block, 8);
    BlowfishContext ctx{};
    BlowfishInit(&ctx, model->GetDefaultPeerKey(), 13);
    ASSERT_TRUE(BlowfishEncryptBuffer(&ctx, expected, 8));
    ASSERT_TRUE(peer->BlowfishEncrypt(block, 8));
    EXPECT_EQ(std::memcmp(block, expected, 8), 0);
    EXPECT_EQ(std::strlen(model->GetDefaultPeerKey()), 13u);
    model->ClosePeer(peer);
}

TEST_F(ModelTest, CertificatesVerifyBySiteNumberThenByNameAndNeverWithoutSignature) {
    BYTE pub[1024], priv[3072];
    int n = 0, m = 0;
    ASSERT_TRUE(clibMakeKeyPair(1, 4, pub, &n, priv, &m));
    const auto cert = clibMakeCertificate(1, 7, pub, n);
    const std::string folder = dir.path() + "/certs/";
    std::filesystem::create_directories(folder);
    kivtest::writeFile(folder + "77.pfx", std::string(cert.begin(), cert.end()));
    kivtest::writeFile(folder + "firmtag.pfx", std::string(cert.begin(), cert.end()));
    ASSERT_EQ(model->LoadPfxFiles(folder.c_str()), 2);
    const BYTE key[] = "server public key";
    BYTE signature[512];
    const int length = TPKI::Sign(key, sizeof key, signature, sizeof signature, 1, priv, 7, false);
    ASSERT_GT(length, 0);
    EXPECT_TRUE(model->VerifyCertificate(77, "nobody", key, sizeof key, signature, length));
    EXPECT_TRUE(model->VerifyCertificate(5, "FirmTag", key, sizeof key, signature, length));
    EXPECT_FALSE(model->VerifyCertificate(5, "nobody", key, sizeof key, signature, length));
    // No certificate of either name would let an empty signature through.
    EXPECT_FALSE(model->VerifyCertificate(5, "nobody", key, sizeof key, nullptr, 0));
    EXPECT_FALSE(model->VerifyCertificate(77, "firmtag", key, sizeof key, signature, 0));
}

}  // namespace
