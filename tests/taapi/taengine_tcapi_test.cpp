// The engine's TC model: built when the TCAPI section has Enable=1, with the
// TC50 job hook that hands login steps 3 and 12 to the job and answers 0.
#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"
#include "taapi/src/applayer-5x/tcapi/TcCliModel.h"
#include "taapi/src/applayer-5x/tcapi/TcClient.h"
#include "taapi/src/applayer-5x/tcapi/TcEngineHook.h"
#include "taapi/src/applayer-5x/tcapi/TcJob.h"
#include "taapi/taengine.h"

namespace {

CTAEngine* Engine(const std::string& xml, const std::string& home) {
    return static_cast<CTAEngine*>(
        CTAEngine::CreateInstance(xml.c_str(), static_cast<int>(xml.size()), home.c_str(), ""));
}

// A job that records which login hooks reached it.
class HookedJob : public CTcJob {
public:
    explicit HookedJob(CTcClient* client)
        : CTcJob(client, 0, TCJK_LOGIN, 0, nullptr, 0, TCJF_SUSPENDED) {}
    void OnLoginHook(int nCode) override { codes += std::to_string(nCode); }
    std::string codes;
};

TEST(TAEngineTcApi, EnabledByDefaultWithTheHookAndGate) {
    kivtest::TempDir home;
    CTAEngine* engine = Engine("<TAAPI><TAEngine/></TAAPI>", home.path());
    ASSERT_NE(engine, nullptr);
    CTcCliModel* model = engine->GetTcCliModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->m_bGateCode56, 1);
    EXPECT_EQ(model->m_wDefaultClientType, 14);
    EXPECT_EQ(model->m_bModelFlag, 1);
    EXPECT_STREQ(model->GetWorkPath(), (home.path() + "/").c_str());

    CTcClient* client = model->CreateClient(0);
    auto* job = new HookedJob(client);
    EXPECT_EQ(model->NotifyJob(job, TCJOB_LOGIN_STEP3), 0);
    EXPECT_EQ(model->NotifyJob(job, TCJOB_STEP_TEXT), 0);
    EXPECT_EQ(model->NotifyJob(job, TCJOB_LOGIN_STEP12), 0);
    EXPECT_EQ(job->codes, "56") << "only codes 5 and 6 reach the job";
    EXPECT_EQ(model->SubmitJob(job, 0), 0) << "the hook takes no job";
    job->DelRef();
    model->DestroyClient(client);
    engine->Release();
}

TEST(TAEngineTcApi, DisabledSectionBuildsNoModel) {
    kivtest::TempDir home;
    CTAEngine* engine = Engine("<TAAPI><TAEngine/><TCAPI Enable=\"0\"/></TAAPI>", home.path());
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->GetTcCliModel(), nullptr);
    engine->Release();
}

TEST(TAEngineTcApi, SectionTextsReachTheModel) {
    kivtest::TempDir home;
    const std::string work = home.path() + "/work";
    CTAEngine* engine = Engine("<TAAPI><TAEngine/><TCAPI Enable=\"1\" WorkPath=\"" + work +
                                   "\" Uorg=\"firm\" UID=\"u1\"/></TAAPI>",
                               home.path());
    ASSERT_NE(engine, nullptr);
    ASSERT_NE(engine->GetTcCliModel(), nullptr);
    EXPECT_STREQ(engine->GetTcCliModel()->GetCachePath(), (work + "/TcApi_Cache/").c_str());
    EXPECT_STREQ(engine->GetTcCliModel()->GetTerminalFacts().m_szUorg, "firm");
    engine->Release();
}

}  // namespace
