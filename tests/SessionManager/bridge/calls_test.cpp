// Request calls: the job index, the jobs they build, their callback
// records, and the tick-2 request and its answer.
#include <QJsonDocument>
#include <QJsonObject>

#include "SessionManager/bridge/Tick2.h"
#include "bridge_fixture.h"
#include "market/Bytes.h"
#include "market_rig.h"

namespace bridgetest {
namespace {

class BridgeCalls : public QuoteSessionFixture {
protected:
    // The last job the quote session executed.
    RecordingJob* LastJob() const { return quotes->executed.empty() ? nullptr : quotes->executed.back(); }
};

TEST_F(BridgeCalls, TheJobIndexStartsAt1AndIsUsedUpPastTheArgumentChecks) {
    EXPECT_EQ(bridge.CallTQL("ACL.checkuser", "x", 0, answers.Record()), 1);
    ASSERT_NE(LastJob(), nullptr);
    EXPECT_EQ(LastJob()->jobData, 1);
    EXPECT_EQ(bridge.JobRecordKeys(), QStringList{"1"});

    EXPECT_EQ(bridge.CallTQL("ACL.checkuser", "", 0, answers.Record()), 0) << "an empty body";
    EXPECT_EQ(bridge.CallTQL("", "x", 0, answers.Record()), 0) << "an empty name";
    EXPECT_EQ(bridge.CallTQLData("F", QByteArray(), 0, answers.Record()), 0) << "empty data";
    EXPECT_EQ(bridge.JobCurIndex(), 1u) << "refused before an index";

    EXPECT_EQ(bridge.CallRaw(10003, "e", "x", 2, answers.Record()), 0) << "no session of type 2";
    EXPECT_EQ(bridge.JobCurIndex(), 2u) << "an index used up";

    world().refuseJobs = true;
    EXPECT_EQ(bridge.CallRedirectJob(4654, 0, 0, "x", 0, answers.Record()), 0);
    world().refuseJobs = false;
    world().executeResult = 1;
    EXPECT_EQ(bridge.CallRedirectJob(4654, 0, 0, "x", 0, answers.Record()), 0);
    world().executeResult = 0;
    EXPECT_EQ(bridge.JobCurIndex(), 4u);
    EXPECT_EQ(bridge.JobRecordKeys(), QStringList{"1"}) << "failed submissions keep no record";

    bridge.SetJobCurIndex(0x7FFFFFFF);
    EXPECT_EQ(bridge.CallRedirectJob(4654, 0, 0, "x", 0, answers.Record()), 1);
    EXPECT_EQ(LastJob()->jobData, -2147483648LL);
    EXPECT_EQ(bridge.JobRecordKeys(), (QStringList{"-2147483648", "1"}));
}

TEST_F(BridgeCalls, RequestsConnectTheirSessionWhenItIsNotConnected) {
    world().connected = false;
    world().log.clear();
    EXPECT_EQ(bridge.CallTQL("F", "x", 0, answers.Record()), 1);
    EXPECT_EQ(LogOf("HQSession"),
              (std::vector<std::string>{"CreateJob CTAJob_InetTQL,1,5", "Connect", "Execute CTAJob_InetTQL"}));
}

struct JobRow {
    const char* note;
    std::function<qint64(SessionMgrBridge&, const SessionCallParam&)> call;
    std::string cls;
    int nJobType;
    std::vector<std::string> sets;
};

TEST_F(BridgeCalls, EachCallBuildsItsJob) {
    const HQCacheReqParam req{11, 22, 33};
    const JobRow rows[] = {
        {"TQL, one-byte body",
         [](auto& b, auto& r) { return b.CallTQL("CMS.1040", "a", 0, r); },
         "CTAJob_InetTQL",
         5,
         {"Name=CMS.1040", "Body=61"}},
        {"GBK TQL",
         [](auto& b, auto& r) { return b.CallTQLGBK("F", QStringLiteral("中"), 0, r); },
         "CTAJob_InetTQL",
         5,
         {"Name=F", "Body=d6d0"}},
        {"login TQL",
         [](auto& b, auto& r) { return b.LoginTQL("F", "a", 0, r); },
         "CTAJob_InetTQL",
         2,
         {"Name=F", "Body=61"}},
        {"login GBK TQL",
         [](auto& b, auto& r) { return b.LoginTQLGBK("F", QStringLiteral("文"), 0, r); },
         "CTAJob_InetTQL",
         2,
         {"Name=F", "Body=cec4"}},
        {"TQL data",
         [](auto& b, auto& r) { return b.CallTQLData("F", QByteArray("\0\1", 2), 0, r); },
         "CTAJob_InetTQL",
         5,
         {"Name=F", "Body=0001", "JobDataString=CallINetDataJob"}},
        {"TQL with a cache record",
         [&](auto& b, auto& r) { return b.CallTQL("F", "a", req, true, 0, r); },
         "CTAJob_InetTQL",
         5,
         {"Name=F", "Body=61", R"(JobDataString={"PageID":"11","BatchID":33,"ViewID":"22","GetCache":"1"})"}},
        {"raw, empty body",
         [](auto& b, auto& r) { return b.CallRaw(10003, "", QByteArray(), 0, r); },
         "CTAJob_RAW",
         5,
         {"CmdNo=10003", "Body=30", "Option=" + std::string(102, '0')}},
        {"redirect",
         [](auto& b, auto& r) { return b.CallRedirectJob(4654, 1, 2, "\x01", 0, r); },
         "CTAJob_Redirect",
         5,
         {"ReqNo=4654", "Target=1", "UseBridge=2", "Body=01"}},
        {"redirect, empty body",
         [](auto& b, auto& r) { return b.CallRedirectJob(4654, 0, 0, QByteArray(), 0, r); },
         "CTAJob_Redirect",
         5,
         {"ReqNo=4654", "Target=0", "UseBridge=0"}},
        {"redirect with a cache record",
         [&](auto& b, auto& r) { return b.CallRedirectJob(4651, 0, 0, "x", req, false, 0, r); },
         "CTAJob_Redirect",
         5,
         {"ReqNo=4651", "Target=0", "UseBridge=0", "Body=78",
          R"(JobDataString={"PageID":"11","BatchID":33,"ViewID":"22","GetCache":"0"})"}},
        {"redirect with an operation",
         [&](auto& b, auto& r) { return b.CallRedirectJob(4651, 0, 0, "x", req, true, "Refresh", 0, r); },
         "CTAJob_Redirect",
         5,
         {"ReqNo=4651", "Target=0", "UseBridge=0", "Body=78",
          R"(JobDataString={"PageID":"11","BatchID":33,"ViewID":"22","GetCache":"1","OperType":"Refresh"})"}},
        {"redirect without maintenance update",
         [](auto& b, auto& r) { return b.CallRedirectJob(4650, 0, 0, "x", 0, r, true); },
         "CTAJob_Redirect",
         5,
         {"ReqNo=4650", "Target=0", "UseBridge=0", "Body=78", R"(JobDataString={"NoUpdate":"1"})"}},
        {"download",
         [](auto& b, auto& r) { return b.DownLoadFile("/tmp/l", "r/f", 0, r); },
         "CTAJob_TFSDownLoadEx",
         5,
         {"TFSParam=r/f,/tmp/l"}},
        {"upload",
         [](auto& b, auto& r) { return b.UpLoadFile("/tmp/l", "r/f", true, 0, r); },
         "CTAJob_TFSUpLoadEx",
         5,
         {"TFSParam=r/f,/tmp/l,1", "RateControl=37", "TFSParamFlag=1"}},
    };
    for (const JobRow& row : rows) {
        SCOPED_TRACE(row.note);
        EXPECT_EQ(row.call(bridge, answers.Record()), 1);
        ASSERT_NE(LastJob(), nullptr);
        EXPECT_EQ(LastJob()->cls, row.cls);
        EXPECT_EQ(LastJob()->jobType, row.nJobType);
        EXPECT_EQ(LastJob()->jobData, bridge.JobCurIndex());
        EXPECT_EQ(LastJob()->sets, row.sets);
    }
}

TEST_F(BridgeCalls, ARawEntryOfAtMost47BytesLiesAtOffset3) {
    ASSERT_EQ(bridge.CallRaw(10003, QString(47, u'e'), "x", 0, answers.Record()), 1);
    const std::string entry47 = "000000" + QByteArray(47, 'e').toHex().toStdString() + "00";
    EXPECT_EQ(LastJob()->Value("Option"), entry47);
    ASSERT_EQ(bridge.CallRaw(10003, QString(48, u'e'), "x", 0, answers.Record()), 1);
    EXPECT_EQ(LastJob()->Value("Option"), std::string(102, '0'));
}

TEST_F(BridgeCalls, AGbkBodyWithACharacterGbkLacksIsRefusedBeforeAnIndex) {
    world().log.clear();
    EXPECT_EQ(bridge.CallTQLGBK("Trade", QString::fromUtf8("buy \xE0\xB8\x81"), 0, answers.Record()), 0);
    EXPECT_EQ(bridge.LoginTQLGBK("Login", QString::fromUtf8("\xF0\x9F\x98\x80"), 0, answers.Record()), 0);
    EXPECT_EQ(bridge.JobCurIndex(), 0u);
    EXPECT_TRUE(world().log.empty()) << "nothing cut goes out";
    EXPECT_NE(home.read("log/DataModule.log").find("character 4 of the body has no GBK form"), std::string::npos);
}

TEST_F(BridgeCalls, FileTransfersGoOnlyToTheirSessionTypes) {
    struct Row {
        int nType;
        bool bAccepted;
    };
    for (const Row& row : {Row{0, true}, Row{2, true}, Row{6, true}, Row{7, true}, Row{9, true}, Row{3000, true},
                           Row{5999, true}, Row{3, false}, Row{4, false}, Row{5, false}, Row{8, false},
                           Row{1000, false}, Row{2999, false}, Row{-1, false}}) {
        SCOPED_TRACE(row.nType);
        const quint32 nBefore = bridge.JobCurIndex();
        // Whether the recording session takes the jobs does not matter here:
        // a call past its type check takes a job index.
        static_cast<void>(bridge.DownLoadFile("/tmp/l", "r", row.nType, answers.Record()));
        static_cast<void>(bridge.UpLoadFile("/tmp/l", "r", false, row.nType, answers.Record()));
        EXPECT_EQ(bridge.JobCurIndex() - nBefore, row.bAccepted ? 2u : 0u);
    }
    const quint32 nBefore = bridge.JobCurIndex();
    EXPECT_EQ(bridge.DownLoadFile("", "r", 0, answers.Record()), 0);
    EXPECT_EQ(bridge.UpLoadFile("/tmp/l", "", false, 0, answers.Record()), 0);
    EXPECT_EQ(bridge.JobCurIndex(), nBefore) << "an empty path is refused before an index";
}

TEST_F(BridgeCalls, ForcedLevel1QuotesRewriteTargetAndOrderBook) {
    QByteArray book(40, '\0');
    book[0] = '\x2A';
    book[1] = '\x12';  // 4650
    book[31] = 10;
    QByteArray book5 = book;
    book5[31] = 5;
    QByteArray bookMarket2 = book;
    bookMarket2[2] = 2;

    EXPECT_EQ(bridge.ChangeTarget(4), 4u) << "not forced";
    EXPECT_EQ(bridge.ChangeHQInfoBspNum(4, 4650, book), book);
    bridge.SetForceTargetL1(true);
    struct Row {
        quint32 nTarget;
        quint32 nFunc;
        QByteArray body;
        quint32 nNewTarget;
        QByteArray newBody;
    };
    const Row rows[] = {
        {4, 4650, book, 0, book5},  {4, 4650, bookMarket2, 0, bookMarket2},
        {4, 4650, book5, 0, book5}, {4, 4651, book, 0, book},
        {1, 4650, book, 1, book},   {4, 4650, book.left(31), 0, book.left(31)},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(bridge.ChangeTarget(row.nTarget), row.nNewTarget);
        EXPECT_EQ(bridge.ChangeHQInfoBspNum(row.nTarget, row.nFunc, row.body), row.newBody);
    }
    ASSERT_EQ(bridge.CallRedirectJob(4650, 4, 0, book, 0, answers.Record()), 1);
    EXPECT_EQ(LastJob()->Value("Target"), "0");
    EXPECT_EQ(LastJob()->Value("Body"), book5.toHex().toStdString());
    EXPECT_EQ(book[31], 10) << "the caller's body is not changed";
}

TEST_F(BridgeCalls, CallPBJsonSendsTheTick2Request) {
    const QString json = R"({"setcode":1,"code":"600000","wantNum":50,"bReverse":1,"startxh":0,"target":7})";
    ASSERT_EQ(bridge.CallPBJson("xPBZBCJ", json, 0, answers.Record()), 1);
    EXPECT_EQ(LastJob()->Value("ReqNo"), "4646");
    EXPECT_EQ(LastJob()->Value("Target"), "7");
    EXPECT_EQ(LastJob()->Value("UseBridge"), "0");
    EXPECT_EQ(LastJob()->Value("Body"),
              "2612"
              "0100"
              "363030303030" +
                  std::string(32, '0') + "01" + "ffffffff" + "3200" + std::string(26, '0'));
    EXPECT_EQ(bridge.CallPBJson("xPBZBCX", json, 0, answers.Record()), 0);
    EXPECT_EQ(bridge.CallPBJson("xPBZBCJ", "[1]", 0, answers.Record()), 0);
    EXPECT_EQ(bridge.CallPBJson("xPBZBCJ", "not json", 0, answers.Record()), 0);
}

TEST_F(BridgeCalls, ACloudSDKDelegateTakesTheStreamedCalls) {
    auto pDelegate = std::make_shared<KivSZCloudeSDKProtocol>();
    QObject target;
    pDelegate->target = &target;
    std::vector<QString> taken;
    pDelegate->DelegateHQStream = [&](const QString& name, const QByteArray&, int, const SessionCallParam&) {
        taken.push_back(name);
        return qint64(1);
    };
    bridge.SetSZCloudeSDKNotify(pDelegate);
    EXPECT_EQ(bridge.CallHQStream("Stream", "x", 0, answers.Record()), 1);
    EXPECT_EQ(bridge.CallPBJson("xPBZBCJ", "{}", 0, answers.Record()), 0) << "the delegate does not take it";
    EXPECT_EQ(taken, std::vector<QString>{"Stream"});
    EXPECT_EQ(bridge.JobCurIndex(), 0u);
    bridge.SetSZCloudeSDKNotify(nullptr);
    EXPECT_EQ(bridge.CallHQStream("Stream", "x", 0, answers.Record()), 1);
    EXPECT_EQ(LastJob()->Value("JobDataString"), "CallINetDataJob");
}

// ---- Tick-2 answers -----------------------------------------------------------------

class BridgeCallsTick2 : public ::testing::Test {
protected:
    // The market's answer to a tick-2 request of wantNum items.
    std::string Answer(int nWant) {
        const market::Security& stock = rig.ShanghaiStock();
        const QString json = QStringLiteral(R"({"setcode":1,"code":"%1","wantNum":%2,"bReverse":1,"startxh":0})")
                                 .arg(QString::fromStdString(stock.m_strCode))
                                 .arg(nWant);
        const std::optional<Tick2Request> request = MakeTick2Request(json);
        EXPECT_TRUE(request.has_value());
        const market::Reply reply = rig->Answers().Ticks4646(request->body.toStdString());
        EXPECT_EQ(reply.m_nError, 0);
        return reply.m_body;
    }
    MarketRig rig;
};

TEST_F(BridgeCallsTick2, AnAnswerWithoutItemsHasAnEmptyList) {
    const std::string answer = Answer(0);
    ASSERT_EQ(answer.size(), 35u);
    const QVariantMap fields = ParseTick2Answer(QByteArray::fromStdString(answer));
    EXPECT_EQ(fields["setcode"].toInt(), 1);
    EXPECT_EQ(fields["code"].toString().toStdString(), rig.ShanghaiStock().m_strCode);
    EXPECT_EQ(fields["listItemArray_Count"].toInt(), 0);
    EXPECT_TRUE(fields["listItemArray"].toList().isEmpty());
    const QString text = Tick2AnswerText(QByteArray::fromStdString(answer));
    EXPECT_FALSE(text.contains(u'\n'));
    EXPECT_EQ(QJsonDocument::fromJson(text.toUtf8()).object()["listItemArray"].toArray().size(), 0);
    EXPECT_EQ(Tick2AnswerText(std::nullopt), "{}");
}

TEST_F(BridgeCallsTick2, ThreeItemsDecode) {
    const std::string answer = Answer(3);
    ASSERT_EQ(answer.size(), 35u + 3 * 14);
    const QVariantMap fields = ParseTick2Answer(QByteArray::fromStdString(answer));
    EXPECT_EQ(fields["listItemArray_Count"].toInt(), 3);
    EXPECT_GT(fields["maxTic2Seq"].toInt(), 0);
    const QVariantList items = fields["listItemArray"].toList();
    ASSERT_EQ(items.size(), 3);
    market::RecordReader reader(answer);
    for (int i = 0; i < 3; ++i) {
        const QVariantList item = items[i].toList();
        ASSERT_EQ(item.size(), 6);
        EXPECT_EQ(item[0].toInt(), reader.I32(35 + 14 * i)) << "second";
        EXPECT_EQ(item[1].toInt(), reader.I32(39 + 14 * i)) << "price";
        EXPECT_EQ(item[2].toInt(), reader.I32(43 + 14 * i)) << "volume";
        EXPECT_EQ(item[3].toInt(), 0);
        EXPECT_EQ(item[4].toInt(), 0);
        EXPECT_EQ(item[5].toInt(), static_cast<signed char>(answer[48 + 14 * i])) << "in/out flag";
    }
    EXPECT_EQ(fields["listHead"].toList(), (QVariantList{"Second", "Now", "NowVol", "Rest", "RestVol", "InOutFlag"}));
}

TEST_F(BridgeCallsTick2, EveryPrefixOfAnAnswerReadsOnlyWhatItHolds) {
    const std::string answer = Answer(3);
    for (std::size_t n = 0; n <= answer.size(); ++n) {
        SCOPED_TRACE(n);
        const QVariantMap fields = ParseTick2Answer(QByteArray::fromStdString(answer.substr(0, n)));
        const int nWhole = n < 35 ? 0 : static_cast<int>((n - 35) / 14);
        EXPECT_EQ(fields["listItemArray_Count"].toInt(), nWhole);
        EXPECT_EQ(fields["listItemArray"].toList().size(), nWhole);
        EXPECT_EQ(fields["setcode"].toInt(), n >= 2 ? 1 : 0);
    }
}

}  // namespace
}  // namespace bridgetest

// The fuzz target's seeds, replayed through its entry point here so that a
// fault once found stays fixed.
#include "fuzz/SessionManager/bridge/bridge_tick2_fuzz.cpp"

namespace bridgetest {
namespace {

TEST(BridgeCallsTick2Seeds, EverySeedPassesTheFuzzChecks) {
    const std::filesystem::path corpus =
        std::filesystem::path(KIV_SOURCE_DIR) / "tests/fuzz/SessionManager/bridge/corpus/bridge_tick2_fuzz";
    int nSeeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
        ++nSeeds;
    }
    EXPECT_GT(nSeeds, 0);
}

}  // namespace
}  // namespace bridgetest
