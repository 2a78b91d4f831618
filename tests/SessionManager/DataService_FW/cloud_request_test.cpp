// The cloud requests: their fields and order per firm, when an upload asks
// the cloud first, and what the store and delete answers change.
#include <gtest/gtest.h>

#include <string>

#include "SessionManager/DataService_FW/ZxgFiles.h"
#include "SessionManager/test_util.h"
#include "sync_fixture.h"

namespace {

using kivtest::CloudSessionHost;
using kivtest::SentRequest;

// Verson and Version are separate columns, and both are filled in each row so that a test can make
// them disagree.
const std::vector<std::string> kCloudRequestStoreAnswerKeys = {"DataID", "Verson", "Version"};

// The firm number is written as a JSON string: Cfg(16) gives "QSID":"16". It is passed to the
// host's constructor, so each firm needs a host of its own.
std::string Cfg(int nQSID) { return R"({"Public":{"LogLevel":4,"QSID":")" + std::to_string(nQSID) + "\"}}"; }

// A block ABC of the group list with its file, its record changed.
void WriteBlock(CloudSessionHost& h, const std::string& bytes = "1600000\r\n") {
    h.host.WriteUserFile("blocknew.cfg", MakeBlockRecord("板块一", "ABC"));
    h.host.WriteUserFile("ABC.blk", bytes);
    // The version the cloud last reported for this block. The store request sends it back as
    // Version, so the 4 turns up again in the firm test.
    h.state->SetString("PriChange/Status/ABC_3", "serverver", "4", -1, false);
    h.state->SetInt("PriChange/Status/ABC_3", "Change", 1, -1, false);
    // Seconds kept as text. A test that depends on the item's age must overwrite this after
    // calling WriteBlock.
    h.state->SetString("PriChange/Status/ABC_3", "LastChangeTime", "1700000000", -1, false);
}

struct FirmRow {
    int qsid;
    // What differs per firm: end puts "End" into Application on a batch's last task, oid adds OID
    // and MachineInfo, version fills the Version field, and change adds the Change field.
    bool end, oid, version, change;
};

// The firm's differences are looked at on the ABC upload, which is the second and last task of the
// batch. The group list goes first and must be answered before the ABC request exists.
TEST(CloudRequest, TheStoreRequestsFieldsFollowTheFirm) {
    const FirmRow rows[] = {{0, false, false, true, true},
                            {1, true, false, true, true},
                            {15, false, false, true, true},
                            {16, false, true, true, true},
                            {55, false, false, false, false}};
    for (const FirmRow& row : rows) {
        SCOPED_TRACE(row.qsid);
        CloudSessionHost h(Cfg(row.qsid));
        WriteBlock(h);
        h.cloud->SetOpt("OID", "oid-1");
        h.cloud->SetOpt("AppendParam", "p=1");
        h.cloud->SetOpt("UpAllData", 0, 1);
        ASSERT_EQ(h.session.Next()["Title"], "blocknew.cfg");
        h.session.Answer(kivtest::IXAnswerText("SHARE:clouddata", kCloudRequestStoreAnswerKeys, {{"G1", "", "1"}}));
        SentRequest store = h.session.Next();
        ASSERT_EQ(store.name, "SHARE:clouddata");
        // Keys are compared as an ordered list, so a field that moves fails just like a missing
        // one. Firm 16 sends 15 fields: these nine, the two for oid, AppendParam, Version, Change
        // and Content. Firm 55 sends 12.
        std::vector<std::string> keys = {"DataType", "Title",       "Explain",     "DetailType", "Application",
                                         "KIVID",    "PrivateFlag", "StorageType", "DataID"};
        if (row.oid) keys.insert(keys.end(), {"OID", "MachineInfo"});
        keys.insert(keys.end(), {"AppendParam", "Version"});
        if (row.change) keys.push_back("Change");
        keys.push_back("Content");
        EXPECT_EQ(store.keys, keys);
        EXPECT_EQ(store["DataType"], "3");
        EXPECT_EQ(store["Title"], "ABC");
        EXPECT_EQ(store["Explain"], "板块一");
        EXPECT_EQ(store["Application"], row.end ? "End" : "0") << "the batch's last task";
        EXPECT_EQ(store["KIVID"], "10001");
        EXPECT_EQ(store["PrivateFlag"], "1");
        EXPECT_EQ(store["StorageType"], "1");
        // Firm 55 still sends the Version key, as the key list above shows, but with an empty
        // value.
        EXPECT_EQ(store["Version"], row.version ? "4" : "");
        if (row.change) {
            EXPECT_EQ(store["Change"], "1");
        }
        if (row.oid) {
            EXPECT_EQ(store["OID"], "oid-1");
        }
        // Content is itself JSON text, read here with code page 936. The block file's bytes must
        // come through unchanged, including the line end.
        CJsonRef content(JsonParseText(store["Content"].c_str(), 936, 936));
        EXPECT_EQ(std::string(content.MemberText("Data").Str()), "1600000\r\n");
        EXPECT_EQ(std::string(content.MemberText("FileName").Str()), "ABC.blk");
        EXPECT_EQ(std::string(content.Member("Files").Text()), "[]");
        EXPECT_FALSE(std::string(content.MemberText("LastChangeTime").Str()).empty());
    }
}

// There are two forms of one query. With an id, QueryType is 0 and DataID names the item; for a
// list of types, QueryType is 1 and Condition tells the cloud which versions are already here.
TEST(CloudRequest, QueriesAskForOneItemByIdOrForEveryItemBeyondTheKnownVersions) {
    for (int nQSID : {0, 1, 16, 55}) {
        SCOPED_TRACE(nQSID);
        CloudSessionHost h(Cfg(nQSID));
        h.cloud->SetOpt("AppendParam", "p=1");
        h.cloud->SetOpt("AddSyncTask", R"({"DataType":4,"Title":"cfg","DataID":"D1"})", 1);
        SentRequest one = h.session.Next();
        EXPECT_EQ(one.name, "SHARE:queryclouddetail");
        EXPECT_EQ(one.keys, (std::vector<std::string>{"KIVID", "AppendParam", "DataID", "QueryType", "DataType"}));
        EXPECT_EQ(one["DataID"], "D1");
        EXPECT_EQ(one["QueryType"], "0");
        EXPECT_EQ(one["DataType"], "4");
        EXPECT_GT(one.jobData, 0) << "the task id is the job's data";

        // A second host, because the unanswered query on the first one would keep this download
        // waiting in the queue.
        CloudSessionHost all(Cfg(nQSID));
        all.state->SetString("PriChange/Status/K_4", "DataID", "K", -1, false);
        all.state->SetString("PriChange/Status/K_4", "serverver", "2", -1, false);
        all.cloud->SetOpt("DownAllData", 0, 0, "2,4,");
        SentRequest every = all.session.Next();
        EXPECT_EQ(every.keys, (std::vector<std::string>{"KIVID", "DataType", "QueryType", "Condition"}));
        EXPECT_EQ(every["DataType"], "2,4,");
        EXPECT_EQ(every["QueryType"], "1");
        // Built from the status record K_4: DataID "K" and serverver "2" give "K:2,", with a comma
        // after each pair as in the type list.
        EXPECT_EQ(every["Condition"], "K:2,");
    }
}

// KIVID follows the "UserID" option set last, here u-9. The option has to be set before the task
// is added, because an idle queue sends the request straight away.
TEST(CloudRequest, TheDeleteRequestCarriesTheIdTheUserAndTheAppendedText) {
    CloudSessionHost h;
    h.cloud->SetOpt("UserID", "u-9");
    h.cloud->SetOpt("AppendParam", "p=1");
    h.cloud->SetOpt("AddSyncTask", R"({"DataType":3,"Title":"ABC","DataID":"D1"})", 3);
    SentRequest remove = h.session.Next();
    EXPECT_EQ(remove.name, "SHARE:deleteclouddata");
    EXPECT_EQ(remove.keys, (std::vector<std::string>{"DataID", "KIVID", "AppendParam"}));
    EXPECT_EQ(remove["DataID"], "D1");
    EXPECT_EQ(remove["KIVID"], "u-9");
}

// The limit is exclusive: an age of 10 s still stores directly, 11 s asks first. Without a cloud
// id there is nothing to ask for, so even a change 600 s old is stored at once.
TEST(CloudRequest, AnItemChangedMoreThan10SecondsAgoIsCheckedAgainstTheCloudFirst) {
    struct Row {
        int age;
        const char* dataID;
        const char* sent;
    } rows[] = {{10, "D1", "SHARE:clouddata"},
                {11, "D1", "SHARE:queryclouddetail"},
                {11, "", "SHARE:clouddata"},
                {600, "", "SHARE:clouddata"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.age) + row.dataID);
        CloudSessionHost h;
        WriteBlock(h);
        h.cloud->SetOpt("AutoSyncPriData", 1);
        h.state->SetInt("PriChange/Status/ABC_3", "Sync", 0, -1, false);
        h.state->SetString("PriChange/Status/ABC_3", "DataID", row.dataID, -1, false);
        // Replaces the fixed time from WriteBlock. For age 11 this is kServerNow - 11, measured on
        // the same server clock that the service reads.
        h.state->SetString("PriChange/Status/ABC_3", "LastChangeTime",
                           std::to_string(CloudSessionHost::kServerNow - row.age).c_str(), -1, false);
        h.cloud->SetOpt("AddSyncTask", R"({"DataType":3,"Title":"ABC","FileName":"ABC.blk"})", 0);
        SentRequest sent = h.session.Next();
        EXPECT_EQ(sent.name, row.sent);
        if (sent.name == "SHARE:queryclouddetail") {
            EXPECT_EQ(sent["QueryType"], "0");
            EXPECT_EQ(sent["DataID"], row.dataID);
        }
    }
}

// When both columns are filled, Verson decides; an empty Verson falls back to Version. The result
// replaces the 4 that WriteBlock stored, so neither row can pass on the old value.
TEST(CloudRequest, TheStoreAnswersVersonWinsOverVersion) {
    struct Row {
        const char* verson;
        const char* version;
        const char* stored;
    } rows[] = {{"8", "7", "8"}, {"", "7", "7"}};
    for (const Row& row : rows) {
        CloudSessionHost h;
        WriteBlock(h);
        h.cloud->SetOpt("AddSyncTask", R"({"DataType":3,"Title":"ABC","FileName":"ABC.blk"})", 0);
        h.session.Answer(
            kivtest::IXAnswerText("SHARE:clouddata", kCloudRequestStoreAnswerKeys, {{"D5", row.verson, row.version}}));
        EXPECT_EQ(kivtest::StatusText(h.state, "ABC_3", "serverver"), row.stored);
        EXPECT_EQ(kivtest::StatusText(h.state, "ABC_3", "DataID"), "D5");
        EXPECT_EQ(kivtest::StatusInt(h.state, "ABC_3", "Sync"), 1);
        EXPECT_EQ(kivtest::StatusInt(h.state, "ABC_3", "Change"), 0);
        kivtest::LocalAnswer answer = h.LastAnswer();
        EXPECT_EQ(answer.code, 0);
        EXPECT_EQ(answer.text, "板块[ABC]同步成功");
        EXPECT_EQ(kivtest::Canonical(answer.content),
                  kivtest::Canonical(R"({"DataID":"D5","DataType":3,"Title":"ABC","TaskType":0})"));
    }
}

// The task's title is "abc" while the list holds ABC. The status key keeps the title's case,
// abc_3, but the list record is found regardless of case. The status record holds the whole id
// D12345678; the list field takes only D123456.
TEST(CloudRequest, TheFirmKeepsTheCloudIdInTheGroupListCutToSevenCharacters) {
    for (int nQSID : {1, 0}) {
        SCOPED_TRACE(nQSID);
        CloudSessionHost h(Cfg(nQSID));
        WriteBlock(h);
        h.cloud->SetOpt("AddSyncTask", R"({"DataType":3,"Title":"abc","FileName":"ABC.blk"})", 0);
        h.session.Answer(
            kivtest::IXAnswerText("SHARE:clouddata", kCloudRequestStoreAnswerKeys, {{"D12345678", "", "2"}}));
        EXPECT_EQ(kivtest::StatusText(h.state, "abc_3", "DataID"), "D12345678");
        const std::string list = h.host.UserFile("blocknew.cfg");
        EXPECT_EQ(BlockRecordText(list, 0, kBlockCloudIdOffset), nQSID == 1 ? "D123456" : "");
        // Only firm 1 ends up with a LastSyncMD5 for the group list, since only there does the
        // store answer change that file.
        EXPECT_EQ(kivtest::StatusText(h.state, "blocknew.cfg_2", "LastSyncMD5").empty(), nQSID != 1);
    }
}

// A refusal reaches the host twice: first a record with error type 5 and the cloud's own text,
// then the task's regular answer with code -1 and the same text followed by "(5)".
TEST(CloudRequest, AStoreTheCloudRefusesStaysToBeSentAgain) {
    CloudSessionHost h;
    WriteBlock(h);
    h.cloud->SetOpt("AddSyncTask", R"({"DataType":3,"Title":"ABC","FileName":"ABC.blk"})", 0);
    h.session.Answer(kivtest::IXAnswerText("SHARE:clouddata", kCloudRequestStoreAnswerKeys, {}, 5, "容量不足"));
    auto answers = h.Answers();
    ASSERT_EQ(answers.size(), 2u) << "the failure and the task's answer";
    EXPECT_EQ(answers[0].errType, 5);
    EXPECT_EQ(kivtest::ReadLocalAnswer(answers[0]).text, market::Gbk("容量不足"));
    EXPECT_EQ(kivtest::ReadLocalAnswer(answers[1]).code, -1);
    EXPECT_EQ(kivtest::ReadLocalAnswer(answers[1]).text, market::Gbk("容量不足") + "(5)");
    EXPECT_EQ(kivtest::StatusInt(h.state, "ABC_3", "Change"), 1);
    EXPECT_EQ(kivtest::StatusInt(h.state, "ABC_3", "Sync"), 0);
    // The count goes from unset to 1 although auto-sync was not switched on, whereas a job error
    // counts only under auto-sync.
    EXPECT_EQ(kivtest::StatusInt(h.state, "ABC_3", "SyncFailTimes"), 1);
    int nLocalChange = 0;
    h.cloud->GetOpt("LocalChange", &nLocalChange);
    EXPECT_EQ(nLocalChange, 1);
}

// Return 0 removes the whole status record. Any record left behind, as for return 6, keeps DelFlag
// at 1, which is what makes the timer scan queue the delete again.
TEST(CloudRequest, ADeleteAnswerRemovesTheRecordOnlyWhenTheCloudDeleted) {
    for (int nReturn : {0, 6}) {
        SCOPED_TRACE(nReturn);
        CloudSessionHost h;
        h.state->SetString("PriChange/Status/ABC_3", "DataID", "D1", -1, false);
        // A neighbouring record that must survive both rounds, proving that the removal takes out
        // one entry and not the whole status list.
        h.state->SetInt("PriChange/Status/KEEP_3", "Sync", 1, -1, false);
        h.cloud->SetOpt("AddSyncTask", R"({"DataType":3,"Title":"ABC"})", 3);
        // Checked before the answer arrives: the flag is already stored while the request is
        // pending, so the wish to delete is not held by the queue alone.
        EXPECT_EQ(kivtest::StatusInt(h.state, "ABC_3", "DelFlag"), 1);
        h.session.Answer(kivtest::IXAnswerText("SHARE:deleteclouddata", {"DataID"}, {}, nReturn, "不存在"));
        const std::string text = h.state->GetCfgText().Str();
        EXPECT_EQ(text.find("ABC_3") == std::string::npos, nReturn == 0) << text;
        EXPECT_NE(text.find("KEEP_3"), std::string::npos);
        kivtest::LocalAnswer answer = h.LastAnswer();
        EXPECT_EQ(answer.code, nReturn == 0 ? 0 : -1);
        if (nReturn != 0) {
            EXPECT_EQ(answer.text, market::Gbk("不存在") + "(6)");
            EXPECT_EQ(kivtest::StatusInt(h.state, "ABC_3", "DelFlag"), 1) << "the timer deletes it again";
        }
    }
}

// "guest" is not accepted as a cloud user, unlike 10001 or u-9. An upload, a query and a delete
// are tried in turn, since each kind of task has to be stopped before it sends.
TEST(CloudRequest, AUserWhoIsNoCloudUserSendsNothing) {
    CloudSessionHost h;
    WriteBlock(h);
    h.cloud->SetOpt("UserID", "guest");
    h.cloud->SetOpt("AddSyncTask", R"({"DataType":3,"Title":"ABC","FileName":"ABC.blk"})", 0);
    h.cloud->SetOpt("AddSyncTask", R"({"DataType":4,"Title":"cfg","DataID":"D1"})", 1);
    h.cloud->SetOpt("AddSyncTask", R"({"DataType":3,"Title":"ABC","DataID":"D1"})", 3);
    EXPECT_EQ(h.session.SentCount(), 0u);
    // The service must not keep a timer for such a user either, or the scan would go on queueing
    // tasks that can never be sent.
    EXPECT_EQ(h.host.core->CountTimers(h.cloud), 0);
    int nDone = 0;
    h.cloud->GetOpt("OnTimeBatchCmp", &nDone);
    // The tasks are dropped and not held back, so the batch flag must read as finished; otherwise
    // a host waiting for it would wait forever.
    EXPECT_EQ(nDone, 1) << "the queue drained";
}

}  // namespace
