// The push link and its back-stage connection on scripted sessions: the
// login record, the login chain and its failures, the stored device token
// and the hand-over of pushes.
#include "SessionManager/DataService_FW/TPMSvc.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SessionManager/AppCore.h"
#include "SessionManager/DataService_FW/RegisterFWServices.h"
#include "SessionManager/DataService_FW/TPMLoginRecord.h"
#include "SessionManager/DataService_Util/RegisterUtilServices.h"
#include "SessionManager/scripted_session.h"
#include "feature/ixcommon.h"
#include "market/Tql.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace {

using kivtest::QJob;
using kivtest::ScriptedSession;
using namespace kiv::mobile;

TEST(PushLink, LoginRecordByteForByte) {
    std::optional<TPMLoginRecord> record =
        MakeTPMLoginRecord("MID-7", 0x01020304u, 0xA0B0C0D0u, 0x1122334455667788ull, "SSO");
    ASSERT_TRUE(record.has_value());
    TPMLoginRecord expected{};
    const unsigned char head[] = {'M', 'I', 'D', '-', '7'};
    std::copy(std::begin(head), std::end(head), expected.begin());
    const unsigned char numbers[] = {0x04, 0x03, 0x02, 0x01, 0xD0, 0xC0, 0xB0, 0xA0,
                                     0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11};
    std::copy(std::begin(numbers), std::end(numbers), expected.begin() + 33);
    expected[49] = 'S';
    expected[50] = 'S';
    expected[51] = 'O';
    EXPECT_EQ(*record, expected);
    EXPECT_EQ(record->size(), 114u);
}

TEST(PushLink, LoginRecordRefusesTextsLongerThanTheirFields) {
    struct Case {
        std::size_t nMachine, nToken;
        bool bMade;
    };
    const Case cases[] = {{32, 64, true}, {33, 0, false}, {0, 65, false}, {0, 0, true}};
    for (const Case& c : cases) {
        std::optional<TPMLoginRecord> record =
            MakeTPMLoginRecord(std::string(c.nMachine, 'm'), 1, 2, 3, std::string(c.nToken, 't'));
        EXPECT_EQ(record.has_value(), c.bMade) << c.nMachine << "/" << c.nToken;
        if (record && c.nMachine == 32) {
            EXPECT_EQ((*record)[32], 0);  // terminated within its field
            EXPECT_EQ((*record)[113], 0);
        }
    }
}

TEST(PushLink, LoginAnswerNeedsSeventyFourBytes) {
    std::vector<unsigned char> body(74, 0);
    body[0] = 0x39;
    body[1] = 0x30;  // 12345
    body[73] = 1;
    std::optional<TPMLoginAnswer> answer = ReadTPMLoginAnswer(body.data(), body.size());
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->nDeviceToken, 12345u);
    EXPECT_TRUE(answer->bUpdateDeviceInfo);
    body[73] = 2;
    EXPECT_FALSE(ReadTPMLoginAnswer(body.data(), body.size())->bUpdateDeviceInfo);
    EXPECT_FALSE(ReadTPMLoginAnswer(body.data(), 73).has_value());
    EXPECT_FALSE(ReadTPMLoginAnswer(nullptr, 0).has_value());
}

class CountingNotify : public IMsgNotify {
public:
    void OnMsgNotify() override { ++count; }
    int count = 0;
};

class MachineAppInfo : public kivtest::FakeAppInfo {
public:
    using FakeAppInfo::FakeAppInfo;
    const char* GetMachineInfo() override { return machine.c_str(); }
    std::string machine = "1;2;3;4;5;6;MID-7;8;9;10;11;12;13;VER-14";
};

void RegisterAll(IAppCore* pCore) {
    RegisterUtilServices(pCore);
    RegisterFWServices(pCore);
}

// An IX answer of "ACL:checkuser" with one row.
std::string CheckUserAnswer(const std::vector<std::string>& keys, const std::vector<std::string>& row, int nReturn = 0,
                            const char* pszMessage = "成功") {
    return market::TqlAnswer("ACL:checkuser", keys, {row}, nReturn, pszMessage);
}

struct PushLinkHost {
    explicit PushLinkHost(const std::string& cache = "") : info(dir.path()) {
        kivtest::writeFile(info.home + "syscfg.json", R"({"Public":{"LogLevel":4,"VendorId":7,"AppId":9}})");
        kivtest::writeFile(info.home + "syscfg/ixdict.xml",
                           kivtest::readFile(std::string(KIV_SOURCE_DIR) + "/home/syscfg/ixdict.xml"));
        if (!cache.empty()) kivtest::writeFile(info.tmp + "datacache.json", cache);
        core = std::make_unique<CAppCore>(&kivtest::CreateScriptedManager, &RegisterAll);
        EXPECT_EQ(core->Init(&info), 0);
        service = dynamic_cast<CTPMSvc*>(core->GetDataService(nullptr, "TPMSvc"));
        if (service) service->SetOpt("RunParam", R"({"Token":"tk-1","OID":"oid-1","ClustreID":"300"})");
    }
    ~PushLinkHost() {
        core->Exit();
        core.reset();
        kivtest::ScriptedManager::refused().clear();
    }
    ScriptedSession* Back() { return kivtest::Scripted("BackstageTP"); }
    ScriptedSession* TPM() { return kivtest::Scripted("TPMLink"); }
    ScriptedSession* Push() { return kivtest::Scripted("PushSwapLink"); }
    std::string Log() const { return kivtest::readFile(info.log + "DataModule.log"); }

    // Back-stage connected and its user checked.
    void CheckedIn() {
        Back()->Fire(E_Connected, 2);
        ASSERT_EQ(Back()->Sent("ACL.checkuser").size(), 1u);
        QJob* pCheck = Back()->TakeSent();
        Back()->Complete(pCheck, CheckUserAnswer({"KIVID", "ZH"}, {"K-1", "Z-1"}));
    }
    // The TPM link up and touched: the single-sign-on request goes out.
    QJob* TouchedAndApplied() {
        TPM()->linkUp = TRUE;
        TPM()->Fire(E_Connected, 2);
        EXPECT_EQ(TPM()->Sent("CTAJob_InetTouch").size(), 1u);
        QJob* pTouch = TPM()->TakeSent();
        EXPECT_EQ(pTouch->jobType, 2);
        TPM()->Complete(pTouch, "");
        EXPECT_EQ(Back()->Sent("SSO:applysso").size(), 1u);
        QJob* pSSO = Back()->TakeSent();
        EXPECT_NE(pSSO, nullptr);
        return pSSO;
    }
    // The 10200 answer with the token and byte 73.
    static std::string LoginAnswer(std::uint64_t nToken, unsigned char cUpdate, std::size_t nSize = 80) {
        std::string body(nSize, '\0');
        for (int i = 0; i < 8; ++i) body[static_cast<std::size_t>(i)] = static_cast<char>(nToken >> (8 * i));
        if (nSize > 73) body[73] = static_cast<char>(cUpdate);
        return body;
    }

    kivtest::TempDir dir;
    MachineAppInfo info;
    std::unique_ptr<CAppCore> core;
    CTPMSvc* service = nullptr;
    CountingNotify notify;
};

std::string IXField(const char* pszStruct, const std::string& body, const char* pszField) {
    std::vector<char> text(body.begin(), body.end());
    text.push_back('\0');
    CIXCommon ix(nullptr, nullptr);
    if (!ix.CreateStructToHostRead(pszStruct, text.data(), static_cast<DWORD>(body.size()))) return "<unread>";
    ix.ModifyPkgOpt(512, 0);
    ix.InitBuffer();
    char sz[256] = {};
    return ix.GetItemValueFromKey(pszField, sz, sizeof sz);
}

TEST(PushLink, RunOpensTheThreeLinksOnce) {
    PushLinkHost h;
    ASSERT_NE(h.service, nullptr);
    EXPECT_EQ(h.service->Run(nullptr), 1);
    EXPECT_EQ(h.TPM(), nullptr);
    EXPECT_EQ(h.service->Run(&h.notify), 0);
    ASSERT_NE(h.Push(), nullptr);
    ASSERT_NE(h.TPM(), nullptr);
    ASSERT_NE(h.Back(), nullptr);
    EXPECT_EQ(h.Push()->notify, &h.notify);
    EXPECT_EQ(h.Push()->connOptions, 8u);
    EXPECT_EQ(h.Push()->cluster, "10000");
    EXPECT_EQ(h.TPM()->notify, static_cast<IMsgNotify*>(h.service));
    EXPECT_EQ(h.TPM()->connOptions, 16u);
    EXPECT_EQ(h.TPM()->cluster, "10000");
    EXPECT_EQ(h.TPM()->options, std::vector<std::string>({"OpenJobName=CTAJob_Open", "PushQueueTag=1",
                                                          "ClientInfo=androidPush|gPhone|44|VER-14|0||||0"}));
    EXPECT_EQ(h.TPM()->connects, 0);
    EXPECT_EQ(h.Back()->connOptions, 64u);
    EXPECT_EQ(h.Back()->cluster, "300");
    EXPECT_EQ(h.Back()->options,
              std::vector<std::string>({"OpenJobName=CTAJob_OpenEx", "LazyTimeOut=10", "UseJobCache=1",
                                        "PushQueueTag=1", "ClientInfo=androidPush|gPhone|44|VER-14|0||||0"}));
    EXPECT_EQ(h.Back()->connects, 1);
    EXPECT_EQ(h.service->Run(&h.notify), 0);
    EXPECT_EQ(h.Back()->connects, 1);
    EXPECT_EQ(h.Back()->inits, 1);
    ISession* pPush = nullptr;
    h.service->GetOpt("GetPushSession", &pPush);
    EXPECT_EQ(pPush, h.Push());
}

TEST(PushLink, MissingClientConnectsNothing) {
    for (const char* pszRefused : {"TPMLink", "BackstageTP"}) {
        SCOPED_TRACE(pszRefused);
        kivtest::ScriptedManager::refused() = {pszRefused};
        PushLinkHost h;
        EXPECT_EQ(h.service->Run(&h.notify), 1);
        for (const char* pszName : {"PushSwapLink", "TPMLink", "BackstageTP"}) {
            if (ScriptedSession* pSession = kivtest::Scripted(pszName)) {
                EXPECT_EQ(pSession->connects, 0) << pszName;
                EXPECT_EQ(pSession->inits, 0) << pszName;
            }
        }
        EXPECT_EQ(h.core->FindClientBySessionName("PushSwapLink"), nullptr);
        EXPECT_EQ(h.core->FindClientBySessionName("TPMLink"), nullptr);
    }
}

TEST(PushLink, ChainEndsWithTheCommittedTPMLogin) {
    for (unsigned char cUpdate : {0, 1}) {
        SCOPED_TRACE(static_cast<int>(cUpdate));
        PushLinkHost h;
        ASSERT_EQ(h.service->Run(&h.notify), 0);
        h.Back()->Fire(E_Connected, 2);
        ASSERT_EQ(h.Back()->sent.size(), 1u);
        QJob* pCheck = h.Back()->TakeSent();
        EXPECT_EQ(pCheck->name, "ACL.checkuser");
        EXPECT_EQ(pCheck->jobType, 2);
        EXPECT_EQ(IXField("ACL.checkuser", pCheck->body, "Token"), "tk-1");
        EXPECT_EQ(IXField("ACL.checkuser", pCheck->body, "OID"), "oid-1");
        EXPECT_EQ(IXField("ACL.checkuser", pCheck->body, "LoginType"), "2");
        h.Back()->Complete(pCheck, CheckUserAnswer({"KIVID", "ZH"}, {"K-1", "Z-1"}));
        EXPECT_EQ(h.Back()->commits, 1);
        EXPECT_STREQ(h.core->FindClientBySessionName("BackstageTP")->GetUserID(), "K-1");
        EXPECT_EQ(h.TPM()->connects, 1);  // the TPM link was down
        QJob* pSSO = h.TouchedAndApplied();
        EXPECT_EQ(pSSO->jobType, 5);
        EXPECT_EQ(IXField("SSO:applysso", pSSO->body, "MachineID"), "MID-7");
        EXPECT_EQ(IXField("SSO:applysso", pSSO->body, "VendorID"), "7");
        EXPECT_EQ(IXField("SSO:applysso", pSSO->body, "AppID"), "9");
        EXPECT_EQ(IXField("SSO:applysso", pSSO->body, "LoginType"), "10");
        h.Back()->Complete(pSSO, CheckUserAnswer({"Token"}, {"SSO-TOKEN"}));
        ASSERT_EQ(h.TPM()->Sent("CTAJob_RAW").size(), 1u);
        QJob* pLogin = h.TPM()->TakeSent();
        EXPECT_EQ(pLogin->cmdNo, 10200);
        EXPECT_EQ(pLogin->jobType, 2);
        const std::optional<TPMLoginRecord> record = MakeTPMLoginRecord("MID-7", 7, 9, 0, "SSO-TOKEN");
        EXPECT_EQ(pLogin->body, std::string(record->begin(), record->end()));
        h.TPM()->Complete(pLogin, PushLinkHost::LoginAnswer(9876543210123ull, cUpdate));
        EXPECT_EQ(h.TPM()->commits, 1);
        EXPECT_EQ(h.service->GetDeviceToken(), 9876543210123ull);
        EXPECT_STREQ(h.core->FindClientBySessionName("TPMLink")->GetUserID(), "K-1");
        EXPECT_NE(h.Log().find("TPM链接登陆成功!"), std::string::npos);
        EXPECT_NE(kivtest::readFile(h.info.tmp + "datacache.json").find("\"9876543210123\""), std::string::npos);
        const std::vector<QJob*> updates = h.Back()->Sent("PUL:update_device_info");
        ASSERT_EQ(updates.size(), cUpdate == 1 ? 1u : 0u);
        if (cUpdate == 1) {
            EXPECT_EQ(updates[0]->body, R"([{"KIVID": "K-1","OID": "oid-1","PTYPE": 2,"PTOKEN": "9876543210123"}])");
            EXPECT_EQ(updates[0]->jobType, 2);
        }
    }
}

TEST(PushLink, CheckUserFailuresAbortTheBackstageLogin) {
    PushLinkHost h;
    h.service->Run(&h.notify);
    h.Back()->Fire(E_Connected, 2);
    h.Back()->Complete(h.Back()->TakeSent(), "", 3, "timeout");
    EXPECT_EQ(h.Back()->aborts, 1);
    EXPECT_NE(h.Log().find("后台服务TP链接登陆失败(timeout)"), std::string::npos);
    h.Back()->Fire(E_ReConnected, 2);
    h.Back()->Complete(h.Back()->TakeSent(), CheckUserAnswer({"KIVID"}, {""}, -5, "用户无效"));
    EXPECT_EQ(h.Back()->aborts, 2);
    EXPECT_EQ(h.Back()->commits, 0);
    EXPECT_EQ(h.TPM()->connects, 0);
}

TEST(PushLink, SSOErrorAbortsTheTPMLoginOnceAndSendsNoLogin) {
    struct Case {
        const char* pszName;
        int nErrType;
        int nReturn;
    };
    const Case cases[] = {{"error type", 2, 0}, {"return code", 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        PushLinkHost h;
        h.service->Run(&h.notify);
        h.CheckedIn();
        QJob* pSSO = h.TouchedAndApplied();
        h.Back()->Complete(pSSO, c.nErrType ? "" : CheckUserAnswer({"Token"}, {""}, c.nReturn, "拒绝"), c.nErrType,
                           "refused");
        EXPECT_EQ(h.TPM()->aborts, 1);
        EXPECT_TRUE(h.TPM()->Sent("CTAJob_RAW").empty());
        EXPECT_EQ(h.TPM()->commits, 0);
    }
}

TEST(PushLink, ShortLoginAnswerAbortsTheLogin) {
    PushLinkHost h;
    h.service->Run(&h.notify);
    h.CheckedIn();
    h.Back()->Complete(h.TouchedAndApplied(), CheckUserAnswer({"Token"}, {"SSO-TOKEN"}));
    QJob* pLogin = h.TPM()->TakeSent();
    ASSERT_NE(pLogin, nullptr);
    h.TPM()->Complete(pLogin, PushLinkHost::LoginAnswer(55, 1, 73));
    EXPECT_EQ(h.TPM()->aborts, 1);
    EXPECT_EQ(h.TPM()->commits, 0);
    EXPECT_EQ(h.service->GetDeviceToken(), 0u);
    EXPECT_TRUE(h.Back()->Sent("PUL:update_device_info").empty());
}

TEST(PushLink, OverlongSSOTokenIsRefusedNotCut) {
    PushLinkHost h;
    h.service->Run(&h.notify);
    h.CheckedIn();
    h.Back()->Complete(h.TouchedAndApplied(), CheckUserAnswer({"Token"}, {std::string(65, 't')}));
    EXPECT_TRUE(h.TPM()->Sent("CTAJob_RAW").empty());
    EXPECT_EQ(h.TPM()->aborts, 1);
}

TEST(PushLink, LoggedInBackstageGoesStraightToSSOWhenTheLinkWaits) {
    PushLinkHost h;
    h.service->Run(&h.notify);
    h.TPM()->linkUp = TRUE;
    h.TPM()->state = SS_Logining;
    h.CheckedIn();
    EXPECT_EQ(h.TPM()->connects, 0);
    EXPECT_EQ(h.Back()->Sent("SSO:applysso").size(), 1u);
}

TEST(PushLink, DeviceTokenIsReadAtTheNextConstruction) {
    PushLinkHost h(R"({"TPM":{"DeviceToken":"18446744073709551615"}})");
    EXPECT_EQ(h.service->GetDeviceToken(), 18446744073709551615ull);
    h.service->Run(&h.notify);
    h.CheckedIn();
    h.Back()->Complete(h.TouchedAndApplied(), CheckUserAnswer({"Token"}, {"T"}));
    QJob* pLogin = h.TPM()->TakeSent();
    ASSERT_NE(pLogin, nullptr);
    EXPECT_EQ(pLogin->body.substr(41, 8), std::string(8, '\xff'));
    pLogin->Release();
}

TEST(PushLink, PushesOfTheTPMLinkReachTheCallersNotifier) {
    PushLinkHost h;
    h.service->Run(&h.notify);
    for (int nEvent : {E_Push, E_PKickout, E_JobComplete}) {
        auto* pJob = new QJob("CTAJob_Push", 0, 5);
        pJob->pushType = 105;
        pJob->pushBody = "{\"n\":" + std::to_string(nEvent) + "}";
        h.TPM()->Fire(nEvent, pJob);
    }
    ASSERT_EQ(h.Push()->host.size(), 2u);
    EXPECT_EQ(h.Push()->host[0].event, E_Push);
    EXPECT_EQ(h.Push()->host[1].event, E_PKickout);
    EXPECT_TRUE(h.TPM()->host.empty());
}

TEST(PushLink, DestructionExitsTheLinksItNotifies) {
    PushLinkHost h;
    auto* pService = new CTPMSvc(nullptr, h.core.get());
    pService->SetOpt("RunParam", R"({"ClustreID":"300"})");
    ASSERT_EQ(pService->Run(&h.notify), 0);
    delete pService;
    EXPECT_TRUE(h.TPM()->exited);
    EXPECT_TRUE(h.Back()->exited);
}

}  // namespace
