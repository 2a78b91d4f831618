// Stored passwords, watch-list synchronisation, module upgrades and the two
// lookups, against recording stand-ins of the services.
#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/text/GbkText.h"
#include "bridge_fixture.h"
#include "multijy_fixture.h"
#include "service_fakes.h"

using namespace kiv::mobile;

namespace bridgetest {
namespace {

class BridgePasswords : public BridgeFixture {
protected:
    void SetUp() override {
        BridgeFixture::SetUp();
        SessionMgr::Instance().SetCoreFactory(
            CoreFactory{&CreateRecordingSessionManager, nullptr, &RegisterFakeServices});
        ASSERT_TRUE(bridge.Init("1.02"));
    }
    SelfStockNotifyParam SyncRecord(const QString& tag) {
        SelfStockNotifyParam record;
        record.notify = &target;
        record.Param = tag;
        record.OnSelfStockDone = [this](const QVariantMap&, const QVariant& param) {
            done.push_back(param.toString());
        };
        return record;
    }
    // Delivers the watch-list service's outcome on the quote session.
    void DeliverSyncOutcome(RecordingSession* pQuotes) {
        auto* pJob = new RecordingJob("CTAJob_InetTQL", 0, 5);
        pJob->name = "Local:SelfStockDS";
        pJob->body = "x";
        pQuotes->Deliver(E_JobComplete, pJob);
        pJob->Release();
        RunPosted();
    }

    QObject target;
    std::vector<QString> done;
};

TEST_F(BridgePasswords, StoredAndPlainForms) {
    bridge.SavePassword("acct", "pw-123");
    EXPECT_EQ(bridge.GetPassword("acct", true), QStringLiteral("enc:pw-123"));
    EXPECT_EQ(bridge.GetPassword("acct", false, SessionMgrBridge::PasswordUse::Login), QStringLiteral("pw-123"));
    EXPECT_EQ(bridge.GetPassword("acct", false), std::nullopt) << "the plain form is for the login only";
    EXPECT_EQ(bridge.GetPassword("acct", false, SessionMgrBridge::PasswordUse::Other), std::nullopt);
    EXPECT_EQ(bridge.GetPassword("", true), std::nullopt);
    EXPECT_EQ(bridge.GetPassword("nobody", true), std::nullopt);
    const std::vector<std::string> reads = {"Get acct 0 258", "Get acct 1 258"};
    for (const std::string& read : reads)
        EXPECT_NE(std::find(fakes().log.begin(), fakes().log.end(), read), fakes().log.end()) << read;
    EXPECT_EQ(std::count_if(fakes().log.begin(), fakes().log.end(),
                            [](const std::string& line) { return line.compare(0, 4, "Get ") == 0; }),
              3)
        << "a refused plain read never reaches the service";
    const std::string log = home.read("log/DataModule.log");
    EXPECT_NE(log.find("GetPassword: the plain form is for the trading login only"), std::string::npos);
    EXPECT_EQ(log.find("pw-123"), std::string::npos);
}

// A local web page's request of the logged-in account reads the plain form
// for that account's session key.
TEST_F(BridgePasswords, AccountRequestReadsThePlainForm) {
    bridge.SavePassword("acct", "pw-123");
    EXPECT_EQ(bridge.GetPassword("acct", false, SessionMgrBridge::PasswordUse::AccountRequest),
              QStringLiteral("pw-123"));
    EXPECT_EQ(bridge.GetPassword("", false, SessionMgrBridge::PasswordUse::AccountRequest), std::nullopt);
}

TEST_F(BridgePasswords, EncryptLeavesNothingUnderTheScratchName) {
    EXPECT_EQ(bridge.Encrypt("abc"), QStringLiteral("enc:abc"));
    EXPECT_EQ(fakes().passwords.count("#PASSWORD#"), 0u);
    EXPECT_EQ(fakes().log, (std::vector<std::string>{"TradeCrypto #PASSWORD#", "Get #PASSWORD# 0 258",
                                                     "ClearTradeCrypto #PASSWORD#"}));
    EXPECT_EQ(bridge.Encrypt(""), std::nullopt);
    bridge.SavePassword("acct", "");
    EXPECT_EQ(fakes().passwords.count("acct"), 0u);
}

TEST_F(BridgePasswords, StoredPasswordsGoOnceTheLastTradingSessionQuits) {
    bridge.SavePassword("acct", "pw-123");
    bridge.SavePassword("other", "pw-456");
    ASSERT_TRUE(bridge.ConnectSession(5, connectRecorder.Record()));
    ASSERT_EQ(bridge.TPJYLogin_M("ab", LoginText({{120, "A1"}, {134, "pw-456"}}), answers.Record(), "300", "other"),
              1000);
    bridge.TPJYQuit();
    EXPECT_EQ(fakes().passwords.size(), 2u) << "a multi trading session is still on";
    bridge.TPJYQuit_M2(999);
    EXPECT_EQ(fakes().passwords.size(), 2u) << "a type outside the family quits nothing";
    bridge.TPJYQuit_M("other");
    EXPECT_TRUE(fakes().passwords.empty());
    EXPECT_EQ(std::count(fakes().log.begin(), fakes().log.end(), "ClearTradeCrypto (all)"), 1);
}

TEST_F(BridgePasswords, TradePasswordTextsAreNeverCut) {
    const struct {
        int nLength;
        int nBase64;  // 0: nil
    } rows[] = {{6, 32}, {24, 32}, {25, 64}, {744, 992}, {745, 0}, {2000, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.nLength);
        const std::optional<QString> text = bridge.GetMNTradePassword(QString(row.nLength, QLatin1Char('p')));
        if (row.nBase64 == 0) {
            EXPECT_EQ(text, std::nullopt);
        } else {
            ASSERT_TRUE(text);
            EXPECT_EQ(text->size(), row.nBase64);
            EXPECT_EQ(QByteArray::fromBase64(text->toLatin1()).size(), row.nBase64 / 4 * 3);
        }
    }
    EXPECT_EQ(bridge.GetMNTradePassword(""), std::nullopt);
    EXPECT_EQ(bridge.GetMNTradePassword("abcdef"), bridge.GetMNTradePassword("abcdef")) << "a fixed encoding";
    EXPECT_NE(bridge.GetMNTradePassword("abcdef"), bridge.GetMNTradePassword("abcdeg"));
}

TEST_F(BridgePasswords, WatchListSynchronisationOptions) {
    RecordingSession* pQuotes = ConnectQuotes();
    ASSERT_NE(pQuotes, nullptr);
    fakes().log.clear();
    EXPECT_TRUE(bridge.SelfStockDS(SyncRecord("first"), 0, true, false, "u1"));
    EXPECT_EQ(fakes().log, (std::vector<std::string>{"SetCurClient HQSession", "GroupName zxg 1", "FroceUp 0",
                                                     "MergeDown 0", "UserID u1", "Request 0"}));
    fakes().log.clear();
    EXPECT_TRUE(bridge.StockDSMerge(SyncRecord("merge"), 0, "u2"));
    EXPECT_EQ(fakes().log, (std::vector<std::string>{"SetCurClient HQSession", "GroupName zxg 0", "FroceUp 0",
                                                     "MergeDown 1", "UserID u2", "Request 0"}));
    fakes().log.clear();
    EXPECT_FALSE(bridge.SelfStockDS(SyncRecord("unconnected"), 5, false, true, "u3"));
    EXPECT_TRUE(fakes().log.empty());
    DeliverSyncOutcome(pQuotes);
    EXPECT_EQ(done, std::vector<QString>{"unconnected"}) << "the record was replaced all the same";
}

TEST_F(BridgePasswords, UpgradeVersionText) {
    const struct {
        const char* version;
        const char* text;
    } rows[] = {{"4.12.3", "4.12"}, {"4.5", "4.05"}, {"4", "0.00"}, {"", "0.00"}, {"10.0", "10.00"}};
    for (const auto& row : rows) EXPECT_EQ(SessionMgrBridge::UpgradeVersionText(row.version), row.text) << row.version;
}

TEST_F(BridgePasswords, UpgradeOptionsFollowTheOldUpdateFlag) {
    ASSERT_NE(ConnectQuotes(), nullptr);
    const QString version = SessionMgrBridge::UpgradeVersionText(QStringLiteral(KIV_PROGRAM_VERSION));
    fakes().log.clear();
    EXPECT_TRUE(bridge.Update(UpdateNotifyParam(), 0, QStringLiteral("行情")));
    ASSERT_EQ(fakes().log.size(), 3u);
    EXPECT_EQ(fakes().log[0],
              "Param 1 " + UTF8ToGBK(QStringLiteral("行情")).toStdString() + " " + version.toStdString());
    EXPECT_EQ(fakes().log[1], "ExpandParam 1 0");
    fakes().log.clear();
    bridge.SetOEMData({{"OEM_KEY_USE_OLD_UPDATE_FLAG", 1}});
    EXPECT_TRUE(bridge.Update(UpdateNotifyParam(), 0));
    ASSERT_EQ(fakes().log.size(), 3u);
    EXPECT_EQ(fakes().log[0], "Param 0 apple " + version.toStdString());
    EXPECT_EQ(fakes().log[1], "ExpandParam 0 0");
    EXPECT_FALSE(bridge.Update(UpdateNotifyParam(), 0, QString()));
    EXPECT_FALSE(bridge.Update(UpdateNotifyParam(), 5, QStringLiteral("x")));
}

TEST_F(BridgePasswords, BranchOfAFundAccount) {
    home.write("jycfg/eTrade.xml",
               "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<ProfileOfSystem><Classification>"
               "<ITEM QsId=\"7\"><BranchMap MUSTACCOUNTLEN=\"9\" HEADLEN=\"4\"><yybs>"
               "<ITEM ID=\"101\" HostType=\"2\" Prefix=\"1000-1999\"/>"
               "<ITEM ID=\"202\" HostType=\"2\" Prefix=\"1500-2500\"/>"
               "</yybs></BranchMap></ITEM></Classification></ProfileOfSystem>");
    const struct {
        qint64 nQSID;
        const char* account;
        qint64 nBranch;
    } rows[] = {{7, "100000001", 101}, {7, "199999999", 101}, {7, "150012345", 101}, {7, "200000000", 202},
                {7, "250099999", 202}, {7, "250100000", -1},  {8, "100000001", -1},  {7, "", -1}};
    for (const auto& row : rows)
        EXPECT_EQ(bridge.UseMapFindYYBID(row.nQSID, row.account), row.nBranch) << row.nQSID << " " << row.account;
}

TEST_F(BridgePasswords, LimitPrices) {
    const struct {
        const char* code;
        const char* name;
        qint64 nSetcode;
        double fClose;
        quint64 nDecimals;
        QStringList expected;
    } rows[] = {
        {"600000", "", 1, 10.0, 2, {"0.00", "0.00"}},        {"", "浦发银行", 1, 10.0, 2, {"0.00", "0.00"}},
        {"600000", "", 1, 10.0, 3, {"0.000", "0.000"}},      {"600000", "浦发银行", 1, 10.0, 2, {"11.00", "9.00"}},
        {"600000", "ST浦发", 1, 10.0, 2, {"10.50", "9.50"}}, {"600000", "N浦发", 1, 10.0, 2, {"0.00", "0.00"}},
        {"510050", "50ETF", 1, 2.5, 3, {"2.750", "2.250"}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(bridge.GetSecuZDT(row.code, row.name, row.nSetcode, row.fClose, row.nDecimals), row.expected)
            << row.code << " " << row.name;
    EXPECT_EQ(bridge.GetSecuZDT("600000", "浦发银行", 1, 10.0), (QStringList{"11.00", "9.00"}));
}

}  // namespace
}  // namespace bridgetest
