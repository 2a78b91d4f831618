// The demo firm's suitability files on the platform service's file store:
// the confirmation text is there to download, signed records go into the
// files folder under their flat name, and names that would leave it, or
// overwrite the confirmation, are refused.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine_rig.h"
#include "market/SuitabilityFiles.h"
#include "support/temp_dir.h"

namespace markettest {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(SuitabilityFiles, RecordNamesAreFlat) {
    const struct {
        std::string route;
        std::string name;
    } cases[] = {
        {"VOLQ|SDX|10001_20240102030405.html", "10001_20240102030405.html"},
        {"VOLQ|SDX|记录.html", "记录.html"},
        {"VOLQ|SDX|", ""},
        {"VOLQ|SDX|../escape.html", ""},
        {"VOLQ|SDX|..", ""},
        {"VOLQ|SDX|a/b.html", ""},
        {"VOLQ|SDX|/etc/passwd", ""},
        {"VOLQ|SDX|a\\b.html", ""},
        {"VOLQ|SDX|a|b.html", ""},
        {std::string("VOLQ|SDX|a\0b.html", 18), ""},
        {"memtrans|10001_zxg.dat", ""},
        {"VOLQ|SDXrecord.html", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(market::SuitabilityRecordName(c.route), c.name) << c.route;
    }
}

class SuitabilityFilesMarket : public MarketFixture {
protected:
    void Customise(market::MarketOptions& options) override { options.m_strFilesFolder = m_files.path() + "/records"; }
    void SetUp() override {
        MakeAndStart();
        m_rig = std::make_unique<EngineRig>(*m);
        ASSERT_TRUE(m_rig->started);
        ASSERT_EQ(m_rig->Open(m_rig->Quotes()), 0);
    }

    // The finished transfer's error type (0: done), or -1 when none finished.
    int Transfer(const char* cls, const std::string& route, const std::string& local) {
        IJob* done = m_rig->Run(m_rig->Quotes(), cls, [&](IJob* j) {
            if (std::string(cls) == "CTAJob_TFSUpLoadEx") {
                j->Set("TFSParam", route.c_str(), local.c_str(), 1);
                j->Set("TFSParamFlag", 1);
            } else {
                j->Set("TFSParam", route.c_str(), local.c_str());
            }
        });
        const int type = done ? IntOf(done, "ErrType") : -1;
        if (done) done->Release();
        return type;
    }
    int Upload(const std::string& route, const std::string& data) {
        const std::string local = m_local.path() + "/record.html";
        std::ofstream(local, std::ios::binary | std::ios::trunc) << data;
        return Transfer("CTAJob_TFSUpLoadEx", route, local);
    }

    kivtest::TempDir m_files;
    kivtest::TempDir m_local;
    std::unique_ptr<EngineRig> m_rig;
};

TEST_F(SuitabilityFilesMarket, TheConfirmationComesDown) {
    const std::string local = m_local.path() + "/agreement.html";
    ASSERT_EQ(Transfer("CTAJob_TFSDownLoadEx", market::kSuitabilityAgreementRoute, local), 0);
    const std::string text = ReadFile(local);
    EXPECT_NE(text.find("投资者风险测评结果确认书"), std::string::npos);
    EXPECT_NE(text.find("投资有风险"), std::string::npos);
}

TEST_F(SuitabilityFilesMarket, ASignedRecordGoesIntoTheFolderUnderItsName) {
    const std::string record = "<html><body>等级 C3 稳健型</body></html>";
    ASSERT_EQ(Upload("VOLQ|SDX|10001_20240102030405.html", record), 0);
    EXPECT_EQ(ReadFile(m_files.path() + "/records/10001_20240102030405.html"), record);
    std::string stored;
    EXPECT_TRUE(m->Quotes()->Jobs().GetFile("VOLQ|SDX|10001_20240102030405.html", &stored));
    EXPECT_EQ(stored, record);

    // A second record of the same name replaces the first whole.
    ASSERT_EQ(Upload("VOLQ|SDX|10001_20240102030405.html", "second"), 0);
    EXPECT_EQ(ReadFile(m_files.path() + "/records/10001_20240102030405.html"), "second");
}

TEST_F(SuitabilityFilesMarket, NamesThatLeaveTheFolderOrReplaceTheConfirmationAreRefused) {
    for (const std::string& route :
         std::vector<std::string>{"VOLQ|SDX|../escape.html", "VOLQ|SDX|sub/escape.html", "VOLQ|SDX|",
                                  std::string(market::kSuitabilityAgreementRoute)}) {
        SCOPED_TRACE(route);
        EXPECT_NE(Upload(route, "forged"), 0);
        if (route != market::kSuitabilityAgreementRoute) {
            std::string stored;
            EXPECT_FALSE(m->Quotes()->Jobs().GetFile(route, &stored));
        }
    }
    EXPECT_FALSE(fs::exists(m_files.path() + "/escape.html"));
    EXPECT_FALSE(fs::exists(m_files.path() + "/records/sub"));
    std::string agreement;
    ASSERT_TRUE(m->Quotes()->Jobs().GetFile(market::kSuitabilityAgreementRoute, &agreement));
    EXPECT_NE(agreement.find("投资者风险测评结果确认书"), std::string::npos) << "the confirmation is kept";
}

}  // namespace
}  // namespace markettest
