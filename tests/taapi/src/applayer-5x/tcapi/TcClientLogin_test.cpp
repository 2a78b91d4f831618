// Login information, server message, dictionaries and the "ClientConfig"
// profile of a TC client.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "security/md5.h"
#include "support/check_reports.h"
#include "support/files.h"
#include "taapi/src/applayer-5x/tcapi/TcDict.h"
#include "tc_model_support.h"

namespace {

using tctest::Answer;
using tctest::ModelTest;

const std::vector<WORD> kLoginFields = {1212, 120, 122, 125,  149,  1215, 1248,
                                        110,  220, 221, 1218, 1234, 300};

std::vector<std::string> LoginRow(const std::string& branch, const std::string& uid,
                                  const std::string& name) {
    return {branch, uid,    name,   "0",    "info-149", "status",      "session-1248",
            "f110", "qxdm", "qxmc", "xxqx", "gtlb",     "extra-" + uid};
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

std::string Md5Hex(const void* data, std::size_t n) {
    char hex[33];
    MD5HexOfBuffer(data, static_cast<int>(n), hex);
    return hex;
}

std::string Hex(const BYTE* p) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < 16; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

class LoginTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        client = model->CreateClient(0);
        client->SetQSID(77, "tag");
        client->SetAccount(8, "acct-1", "pw", "cpw");
        peer = model->CreatePeer(2);
        std::strcpy(peer->m_szHost, "trade.example");
        peer->m_wPort = 7708;
        client->BindPeer(peer, client->GetLock());
        recorder.clear();
    }
    void TearDown() override {
        client->BindPeer(nullptr, client->GetLock());
        peer->DelRef();
        model->DestroyClient(client);
        ModelTest::TearDown();
    }
    std::string Profile() {
        std::vector<char> buffer(65536);
        const int n = client->SaveConfigXml(buffer.data(), static_cast<int>(buffer.size()));
        return std::string(buffer.data(), n > 0 ? n : 0);
    }

    CTcClient* client = nullptr;
    CTcPeer* peer = nullptr;
};

TEST_F(LoginTest, LoginAnswerOfFunction100FillsTheClientAndTheProfile) {
    Answer answer(101, kLoginFields);
    answer.Row(LoginRow("12", "U1", "Zhang"));
    answer.Row(LoginRow("", "U2", ""));
    answer.Row(LoginRow("13", "U3", "Li"));
    CIXCommon* set = answer.Finish(0, "12,U1,Zhang", 3);
    ASSERT_NE(set, nullptr);
    client->SetLoginInfo(set);

    EXPECT_EQ(client->GetBranch(), 12u);
    EXPECT_STREQ(client->GetLoginUID(), "U1");
    EXPECT_STREQ(client->GetName(), "Zhang");
    EXPECT_EQ(client->GetLoginUIDType(), 0);
    EXPECT_STREQ(client->GetLoginInfoText(), "info-149");
    EXPECT_STREQ(client->GetSessionText(), "session-1248");
    EXPECT_STREQ(client->GetField110(), "f110");

    const std::string xml = Profile();
    for (const char* section :
         {"<LoginInfo ", "<ConnectInfo ", "<ProxyInfo ", "<Qos ", "<ServerStatus ",
          "<ServerOption ", "<SecurityMode ", "<Summary ", "<UID "}) {
        EXPECT_EQ(Count(xml, section), 1) << section;
    }
    EXPECT_EQ(Count(xml, "<SSLInfo"), 0) << "no standard-SSL channel";
    // The first row is the main account; the other two are sub-accounts, the
    // second taking the client's branch and name where its own are empty.
    EXPECT_EQ(Count(xml, "<SubUID "), 2);
    EXPECT_NE(xml.find("Branch=\"12\" UID=\"U2\" UName=\"Zhang\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("Branch=\"13\" UID=\"U3\" UName=\"Li\""), std::string::npos);
    EXPECT_NE(xml.find("F300=\"extra-U1\""), std::string::npos);
    EXPECT_EQ(xml.find("F120="), std::string::npos)
        << "fields of their own attributes are left out";
    EXPECT_EQ(xml.find("F149="), std::string::npos);
    EXPECT_NE(xml.find("QXDM=\"qxdm\""), std::string::npos);
    EXPECT_NE(xml.find("Status=\"status\""), std::string::npos);
    EXPECT_NE(xml.find("UID=\"acct-1\""), std::string::npos) << "LoginInfo shows the account";
    EXPECT_NE(xml.find("DestHost=\"trade.example\""), std::string::npos);
    EXPECT_NE(xml.find("SSLSecurityInfo=\"CLEAR\""), std::string::npos);
    EXPECT_NE(xml.find("TCPTunnelInfo=\"DIRECT(KIVSSL)\""), std::string::npos);
    EXPECT_EQ(xml.find("\"pw\""), std::string::npos);
    EXPECT_EQ(xml.find("\"cpw\""), std::string::npos);

    // The user's file exists, named by firm, branch and scrambled id.
    char name[MAX_PATH];
    EXPECT_TRUE(
        std::filesystem::exists(CachePath(TcUserCacheName(77, 12, "U1", name, sizeof name))));
}

TEST_F(LoginTest, AnotherFunctionTakesItsIdentityFromTheCookiesAndListsEveryRow) {
    Answer answer(1123, kLoginFields);
    answer.Row(LoginRow("21", "A1", "N1"));
    answer.Row(LoginRow("22", "A2", "N2"));
    answer.Row(LoginRow("23", "A3", "N3"));
    CIXCommon* set = answer.Finish(0, "a message", 3, "31,C1,Wang");
    ASSERT_NE(set, nullptr);
    char cookies[64] = {};
    set->GetCookies(cookies, sizeof cookies);
    client->SetLoginInfo(set);
    EXPECT_EQ(client->GetBranch(), 31u) << cookies;
    EXPECT_STREQ(client->GetLoginUID(), "C1");
    EXPECT_STREQ(client->GetName(), "Wang");
    EXPECT_EQ(client->GetLoginUIDType(), 255);
    EXPECT_STREQ(client->GetLoginInfoText(), "a message");
    EXPECT_EQ(Count(Profile(), "<SubUID "), 0) << "no export for other functions";
    client->ExportSubUIDs(set);
    EXPECT_EQ(Count(Profile(), "<SubUID "), 3);
}

TEST_F(LoginTest, ExportWithoutConnectionWritesNothing) {
    client->BindPeer(nullptr, client->GetLock());
    Answer answer(101, kLoginFields);
    answer.Row(LoginRow("12", "U1", "Zhang"));
    CIXCommon* set = answer.Finish(0, "12,U1,Zhang", 1);
    client->ExportLoginInfo(set, TRUE);
    EXPECT_EQ(Count(Profile(), "<LoginInfo"), 0);
    client->BindPeer(peer, client->GetLock());
}

TEST_F(LoginTest, BranchNameIsDroppedByTheNextLoginExport) {
    client->SetBranchName("Main branch");
    EXPECT_NE(Profile().find("BRANCHNAME=\"Main branch\""), std::string::npos);
    Answer answer(101, kLoginFields);
    answer.Row(LoginRow("12", "U1", "Zhang"));
    client->ExportLoginInfo(answer.Finish(0, "12,U1,Zhang", 1), TRUE);
    EXPECT_EQ(Profile().find("BRANCHNAME"), std::string::npos);
    EXPECT_STREQ(client->GetBranchName(), "Main branch");
}

TEST_F(LoginTest, ServerMessageIsCachedPerBranch) {
    client->SetServerMessage(nullptr, 5, 6, "first", nullptr, "third");
    EXPECT_EQ(client->GetServerNumberA(), 5u);
    EXPECT_STREQ(client->GetServerText(1), "");
    ASSERT_EQ(recorder.count(TCEV_SERVER_TEXTS), 1);
    EXPECT_EQ(recorder.events()[0].text, "first||third");

    client->SetServerMessage(nullptr, 8, 9, nullptr, "x", "y");
    EXPECT_EQ(client->GetServerNumberA(), 8u);
    EXPECT_STREQ(client->GetServerText(0), "first") << "texts stay without a first text";
    EXPECT_EQ(recorder.count(TCEV_SERVER_TEXTS), 2);

    ASSERT_TRUE(client->LoadBranchCache());
    EXPECT_EQ(client->GetServerNumberA(), 5u) << "the file holds the last message with texts";
    EXPECT_EQ(client->GetServerNumberB(), 6u);
    EXPECT_STREQ(client->GetServerText(2), "third");
}

TEST_F(LoginTest, DictionariesAndConfigsComeBackFromTheBranchFile) {
    const std::string dict0(300, 'a');
    const std::string dict4(50, 'e');
    const std::string configs = "[Trade]\r\nMaxQty=100\r\n";
    client->SetFuncDict(0, dict0.data(), static_cast<DWORD>(dict0.size()));
    client->SetFuncDict(4, dict4.data(), static_cast<DWORD>(dict4.size()));
    client->SetConfigs(configs.c_str(), static_cast<int>(configs.size()));
    EXPECT_EQ(Hex(client->GetFuncDictDigest(0)), Md5Hex(dict0.data(), dict0.size()));
    EXPECT_EQ(client->GetFuncDictSize(4), 50u);
    EXPECT_EQ(Hex(client->GetConfigsDigest()), Md5Hex(configs.data(), configs.size()));
    EXPECT_NE(Profile().find("<MaxQty Val=\"100\""), std::string::npos);
    CTcDict* held = client->GetFuncDict(0);
    ASSERT_NE(held, nullptr);

    client->ClearConfigXml();
    EXPECT_EQ(Profile().find("MaxQty"), std::string::npos);
    ASSERT_TRUE(client->LoadBranchCache());
    EXPECT_EQ(Hex(client->GetFuncDictDigest(0)), Md5Hex(dict0.data(), dict0.size()));
    EXPECT_EQ(client->GetFuncDictSize(0), 300u);
    EXPECT_EQ(Hex(client->GetFuncDictDigest(4)), std::string(32, '0')) << "type 4 is never cached";
    EXPECT_EQ(client->GetFuncDictSize(4), 0u);
    EXPECT_EQ(Hex(client->GetConfigsDigest()), Md5Hex(configs.data(), configs.size()));
    EXPECT_NE(Profile().find("<MaxQty Val=\"100\""), std::string::npos);
    EXPECT_EQ(held->Release(), 0) << "a replaced dictionary lives on for its holder";

    kivtest::CheckReports reports;
    client->SetFuncDict(6, dict0.data(), 10);
    EXPECT_EQ(reports.count("cFuncType<ARRAYSIZE(m_amd5Dicts)"), 1);
}

TEST_F(LoginTest, EntryDictionariesComeBackFromTheEntryFile) {
    client->SetEntryPoint(0);
    client->SetServerEntry(12);
    const std::string second(77, 's');
    client->SetEntryDict(1, second.data(), static_cast<DWORD>(second.size()));
    EXPECT_TRUE(std::filesystem::exists(CachePath("77-ENTRY-0012-2.TCS")));
    client->SetEntryDict(1, nullptr, 0);
    EXPECT_EQ(Hex(client->GetEntryDictDigest(1)), std::string(32, '0'));
    client->SetEntryDict(1, second.data(), static_cast<DWORD>(second.size()));
    ASSERT_TRUE(client->LoadEntryCache());
    EXPECT_EQ(Hex(client->GetEntryDictDigest(1)), Md5Hex(second.data(), second.size()));
    EXPECT_EQ(Hex(client->GetEntryDictDigest(0)), std::string(32, '0'));
}

TEST_F(LoginTest, AFileOfOtherCodePagesIsClearedOnceAndThenKept) {
    const std::string dict0(40, 'z');
    client->SetFuncDict(0, dict0.data(), static_cast<DWORD>(dict0.size()));
    client->SetCodePages(950, 950);
    ASSERT_TRUE(client->LoadBranchCache());
    EXPECT_EQ(client->GetFuncDictSize(0), 0u) << "cached under other code pages";
    client->SetFuncDict(0, dict0.data(), static_cast<DWORD>(dict0.size()));
    ASSERT_TRUE(client->LoadBranchCache());
    EXPECT_EQ(client->GetFuncDictSize(0), 40u) << "what was stored after the change stays";
}

TEST_F(LoginTest, DataSetExportWithNegativeReturnHasEmptyValues) {
    Answer answer(1123, {120, 121});
    answer.Row({"a", "b"});
    CIXCommon* set = answer.Finish(-3, "refused", 1);
    ASSERT_NE(set, nullptr);
    kivtest::CheckReports reports;
    client->ExportDataSet(set, "Gddms");
    const std::string xml = Profile();
    EXPECT_EQ(Count(xml, "<Gddms TimeStamp="), 1);
    EXPECT_EQ(Count(xml, "<Fields"), 1);
    EXPECT_EQ(Count(xml, "<Values"), 1);
    EXPECT_EQ(Count(xml, "<Value "), 0);
}

TEST_F(LoginTest, DataSetExportListsEveryRow) {
    Answer answer(1123, {120, 121});
    answer.Row({"a1", "b1"});
    answer.Row({"a2", "b2"});
    CIXCommon* set = answer.Finish(0, "", 2);
    ASSERT_NE(set, nullptr);
    client->ExportDataSet(set, "Yhxxs");
    const std::string xml = Profile();
    EXPECT_EQ(Count(xml, "<Value "), 2);
    EXPECT_NE(xml.find("F120=\"a2\" F121=\"b2\""), std::string::npos) << xml;
}

TEST_F(LoginTest, SessionUsedCountsFromTheSessionStart) {
    client->SetQosInfo(1, 2, 3, 4, 5, 6);
    client->UpdateSessionUsed();
    const std::string xml = Profile();
    const std::size_t at = xml.find("SessionUsed=\"");
    ASSERT_NE(at, std::string::npos);
    EXPECT_LT(std::atoll(xml.c_str() + at + 13), 5000);
}

}  // namespace
