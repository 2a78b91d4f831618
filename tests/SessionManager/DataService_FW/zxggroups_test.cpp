// The group list "blocknew.cfg" and the group options, the keys of
// synchronised items, and names that must not leave the user's folder.
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <string>
#include <vector>

#include "SessionManager/DataService_FW/CloudSvc.h"
#include "SessionManager/DataService_FW/SelfStockDS.h"
#include "SessionManager/DataService_FW/ZxgFiles.h"
#include "SessionManager/appcore/ISession.h"
#include "SessionManager/quote/JsonRef.h"
#include "fw_host.h"
#include "fw_standins.h"
#include "litejson/json.h"

namespace {

using kivtest::FWHost;
using kivtest::RecordingCloud;

// GBK names.
const char kZhongGuoPingAn[] = "\xD6\xD0\xB9\xFA\xC6\xBD\xB0\xB2";
// The literal is split because a hex escape takes every hex digit that follows: written together,
// "\xBC" and "50" would be read as the single escape \xBC50.
const char kKeJi50[] =
    "\xBF\xC6\xBC\xBC"
    "50";

std::string ZxggroupsRecord(const std::string& name, const std::string& key) {
    // A record is 120 bytes: the name from offset 0, the key from offset 50, and zeros elsewhere.
    // A name may have at most 49 bytes, so that a terminator remains before the key. Each replace
    // swaps equal lengths, which keeps the record at 120.
    std::string record(120, '\0');
    record.replace(0, name.size(), name);
    record.replace(50, key.size(), key);
    return record;
}

std::string GetAllGroup(CSelfStockDS* p) {
    // The option returns 0 even when it has nothing to hand out, so only this starting text shows
    // that the buffer was left alone.
    char sz[1024] = "untouched";
    EXPECT_EQ(p->SetOpt("GetAllGroup", sz, static_cast<int>(sizeof sz)), 0);
    return sz;
}

// Parsed JSON texts compare equal when they write back the same.
std::string Normal(const std::string& json) {
    // Code page 936 is GBK, the encoding of the group names here. Text without a JSON value
    // becomes "<no JSON>", so an untouched buffer cannot pass for an expected list.
    CJsonRef root(JsonParseText(json.c_str(), 936, 936));
    return root.Type() == JT_NULL ? "<no JSON>" : root.Text();
}

TEST(ZxgGroups, CreateGroupAppendsAZeroedRecordAndRefusesReservedOrListedKeys) {
    FWHost host({RecordingCloud::Record()});
    CSelfStockDS* p = host.SelfStock();
    // With an empty key the key is made from the name, here abc to ABC. The record is written and
    // the list reported at once.
    EXPECT_EQ(p->SetOpt("CreateGroup", "abc", ""), 0);
    EXPECT_EQ(host.UserFile("blocknew.cfg"), ZxggroupsRecord("abc", "ABC"));
    EXPECT_FALSE(host.UserFileExists("ABC.blk")) << "the group file is made by its first item";
    auto* cloud = static_cast<RecordingCloud*>(host.Service("CloudSvc"));
    EXPECT_EQ(cloud->calls, std::vector<std::string>{"SetPriInfo|blocknew.cfg_2|1|0|blocknew.cfg"});

    // Keys are compared without regard to case: "abc" meets the listed ABC, and the four reserved
    // names are refused in either case. Each refusal returns -1 and leaves the list as it was.
    EXPECT_EQ(p->SetOpt("CreateGroup", "other", "abc"), -1);
    for (const char* pszReserved : {"zxg", "ZJLL", "jy_wdcc", "HQGGZJLL"})
        EXPECT_EQ(p->SetOpt("CreateGroup", "other", pszReserved), -1) << pszReserved;
    EXPECT_EQ(host.UserFile("blocknew.cfg"), ZxggroupsRecord("abc", "ABC"));
    EXPECT_TRUE(host.Logged("创建分组(other)失败,分组重名"));

    // The name is cut to 49 characters, so that its 50-byte field still ends in a zero.
    std::string longName(60, 'n');
    EXPECT_EQ(p->SetOpt("CreateGroup", longName.c_str(), "LONG"), 0);
    EXPECT_EQ(host.UserFile("blocknew.cfg"),
              ZxggroupsRecord("abc", "ABC") + ZxggroupsRecord(std::string(49, 'n'), "LONG"));
}

TEST(ZxgGroups, GroupKeysAreTheStrictPinyinInitialsOfTheName) {
    // Letters are put in upper case and digits kept, while a Chinese character gives its initial,
    // so the name with 50 at its end becomes KJ50. A result of -1 means the key is taken or
    // reserved; -2 means no key can be made from the name.
    struct Row {
        std::string name;
        int result;
        std::string key;
    } rows[] = {
        {kZhongGuoPingAn, 0, "ZGPA"}, {kKeJi50, 0, "KJ50"},
        {"aBc1", 0, "ABC1"},          {"\xD7\xD4\xD1\xA1\xB9\xC9", -1, ""},  // 自选股: ZXG is reserved
        {"a\x81\x40", -2, ""},                                               // a character without an initial
    };
    for (const Row& row : rows) {
        // Each row gets its own host, so the list can hold just that row's record, or nothing
        // after a refusal.
        FWHost host({RecordingCloud::Record()});
        EXPECT_EQ(host.SelfStock()->SetOpt("CreateGroup", row.name.c_str(), ""), row.result) << row.key;
        std::string list = host.UserFile("blocknew.cfg");
        EXPECT_EQ(list, row.result == 0 ? ZxggroupsRecord(row.name, row.key) : "") << row.key;
    }
}

TEST(ZxgGroups, AShortTailIsIgnoredAndDroppedByTheNextRecord) {
    FWHost host({RecordingCloud::Record()});
    // The file has 120 + 119 bytes: one complete record and a tail one byte too short to be a
    // second.
    host.WriteUserFile("blocknew.cfg", ZxggroupsRecord("first", "A") + std::string(119, 'x'));
    CSelfStockDS* p = host.SelfStock();
    EXPECT_EQ(Normal(GetAllGroup(p)), Normal(R"([{"Name":"first","GroupName":"A"}])"));
    EXPECT_EQ(p->SetOpt("CreateGroup", "second", "B"), 0);
    // The new record begins at offset 120, over the tail and not behind it. The file is then 240
    // bytes; appending at the end would have put the record at 239, where no reader that counts in
    // steps of 120 would find it.
    EXPECT_EQ(host.UserFile("blocknew.cfg"), ZxggroupsRecord("first", "A") + ZxggroupsRecord("second", "B"));
}

TEST(ZxgGroups, GetAllGroupRebuildsAKeyHoldingAControlCharacter) {
    FWHost host({RecordingCloud::Record()});
    std::string broken = ZxggroupsRecord("abc", "\x01zz");
    // The key field starts at 50 and this key ends at 53, so the byte at 60 lies behind the
    // terminator. The rebuilt record must have a zero there too.
    broken[60] = 'q';  // bytes after the terminator are zeroed too
    host.WriteUserFile("blocknew.cfg", broken + ZxggroupsRecord("def", "DEF"));
    EXPECT_EQ(Normal(GetAllGroup(host.SelfStock())),
              Normal(R"([{"Name":"abc","GroupName":"ABC"},{"Name":"def","GroupName":"DEF"}])"));
    // Reading the list also repairs the file: the key is made anew from the name abc and written
    // back, while the intact second record stays byte for byte the same.
    EXPECT_EQ(host.UserFile("blocknew.cfg"), ZxggroupsRecord("abc", "ABC") + ZxggroupsRecord("def", "DEF"));
}

TEST(ZxgGroups, GetAllGroupWithoutACompleteRecordLeavesTheOutputAlone) {
    FWHost host({RecordingCloud::Record()});
    // One byte short of a record, so the list counts as empty although the file is not.
    host.WriteUserFile("blocknew.cfg", std::string(119, 'x'));
    EXPECT_EQ(GetAllGroup(host.SelfStock()), "untouched");
}

TEST(ZxgGroups, DelGroupRemovesTheRecordAndEveryCaseOfItsFile) {
    FWHost host({RecordingCloud::Record()});
    auto* cloud = static_cast<RecordingCloud*>(host.Service("CloudSvc"));
    // Must be on before the deletion: the second recorded call, the delete task, is made only
    // while auto-sync is on. The next test shows the list report alone with it off.
    cloud->autoSync = 1;
    host.WriteUserFile("blocknew.cfg", ZxggroupsRecord("abc", "ABC") + ZxggroupsRecord("def", "DEF"));
    host.WriteUserFile("ABC.blk", "1600000\r\n");
    host.WriteUserFile("abc.blk", "0000001\r\n");
    // The key is given as "abc", so ABC.blk and abc.blk go, but a mixed-case name stays. The test
    // needs a file system that keeps the three files apart.
    host.WriteUserFile("Abc.blk", "kept: not one of the three names\r\n");
    EXPECT_EQ(host.SelfStock()->SetOpt("DelGroup", "abc"), 0);
    EXPECT_EQ(host.UserFile("blocknew.cfg"), ZxggroupsRecord("def", "DEF"));
    EXPECT_FALSE(host.UserFileExists("ABC.blk"));
    EXPECT_FALSE(host.UserFileExists("abc.blk"));
    EXPECT_TRUE(host.UserFileExists("Abc.blk"));
    // The test stops here if the count is wrong, because the following lines index both calls.
    ASSERT_EQ(cloud->calls.size(), 2u);
    EXPECT_EQ(cloud->calls[0], "SetPriInfo|blocknew.cfg_2|1|0|blocknew.cfg");
    EXPECT_EQ(cloud->calls[1].substr(cloud->calls[1].rfind('|')), "|3");
    // Cuts off the 12 characters before the JSON text and the "|3" behind it, 14 in all, so that
    // only the JSON is compared. The title is the key as the caller wrote it, not the upper-case
    // ABC.
    EXPECT_EQ(Normal(cloud->calls[1].substr(12, cloud->calls[1].size() - 14)),
              Normal(R"({"Title":"abc","DataType":3})"));
}

TEST(ZxgGroups, DelGroupOfAnUnlistedKeyStillWritesAndReportsTheList) {
    FWHost host({RecordingCloud::Record()});
    // A result of 0 does not mean that a group was found. The list is written even though it has
    // no record, which leaves an empty file behind.
    EXPECT_EQ(host.SelfStock()->SetOpt("DelGroup", "ZZ"), 0);
    EXPECT_TRUE(host.UserFileExists("blocknew.cfg"));
    EXPECT_EQ(host.UserFile("blocknew.cfg"), "");
    auto* cloud = static_cast<RecordingCloud*>(host.Service("CloudSvc"));
    EXPECT_EQ(cloud->calls, std::vector<std::string>{"SetPriInfo|blocknew.cfg_2|1|0|blocknew.cfg"})
        << "auto-sync off: no delete task";
}

TEST(ZxgGroups, ReNameGroupMovesTheFileAndRewritesOnlyNameAndKey) {
    FWHost host({RecordingCloud::Record()});
    std::string abc = ZxggroupsRecord("abc", "ABC");
    // Puts bytes into the part of the record behind name and key, to show that a rename keeps
    // them.
    abc.replace(100, 7, "CLOUD01");
    host.WriteUserFile("blocknew.cfg", abc + ZxggroupsRecord("def", "DEF"));
    host.WriteUserFile("ABC.blk", "1600000\r\n");
    CSelfStockDS* p = host.SelfStock();

    // The new key comes from the new name: "def" gives DEF, which the list already holds, so the
    // result is -1. The name after it has no initial and gives -2.
    EXPECT_EQ(p->SetOpt("ReNameGroup", "abc", "def"), -1);
    EXPECT_EQ(p->SetOpt("ReNameGroup", "abc", "\x81\x40"), -2);
    // The whole name must match: "ab" is only the beginning of "abc" and selects no record.
    EXPECT_EQ(p->SetOpt("ReNameGroup", "ab", "xyz"), 0) << "no record of that name: nothing changes";
    EXPECT_EQ(host.UserFile("blocknew.cfg"), abc + ZxggroupsRecord("def", "DEF"));

    EXPECT_EQ(p->SetOpt("ReNameGroup", "abc", "xyz"), 0);
    std::string renamed = ZxggroupsRecord("xyz", "XYZ");
    renamed.replace(100, 7, "CLOUD01");
    EXPECT_EQ(host.UserFile("blocknew.cfg"), renamed + ZxggroupsRecord("def", "DEF"));
    EXPECT_EQ(host.UserFile("XYZ.blk"), "1600000\r\n");
    EXPECT_FALSE(host.UserFileExists("ABC.blk"));
    auto* cloud = static_cast<RecordingCloud*>(host.Service("CloudSvc"));
    // The complete list of calls is compared, so the three earlier attempts must have reported
    // nothing. The successful rename reports the group list first and then the group's file under
    // its new key.
    EXPECT_EQ(cloud->calls,
              (std::vector<std::string>{"SetPriInfo|blocknew.cfg_2|1|0|blocknew.cfg", "SetPriInfo|XYZ_3|1|0|XYZ.blk"}));
}

TEST(ZxgGroups, SetAllGroupResizesTheListAndKeepsTheGroupFiles) {
    FWHost host({RecordingCloud::Record()});
    host.WriteUserFile("blocknew.cfg", ZxggroupsRecord("old name that is long", "OLD"));
    host.WriteUserFile("OLD.blk", "1600000\r\n");
    CSelfStockDS* p = host.SelfStock();
    EXPECT_EQ(p->SetOpt("SetAllGroup", R"([{"Name":"a","GroupName":"A"},{"Name":"b","GroupName":"B"}])"), 0);
    // The list is replaced as a whole: two records where one was, with no remains of the longer
    // old name. OLD.blk stays on disk though no record names it any more.
    EXPECT_EQ(host.UserFile("blocknew.cfg"), ZxggroupsRecord("a", "A") + ZxggroupsRecord("b", "B"));
    EXPECT_EQ(host.UserFile("OLD.blk"), "1600000\r\n");
    // An empty array and a text that is not JSON both return 0 and leave the list alone, so this
    // option cannot be used to clear it.
    EXPECT_EQ(p->SetOpt("SetAllGroup", "[]"), 0);
    EXPECT_EQ(p->SetOpt("SetAllGroup", "not json"), 0);
    EXPECT_EQ(host.UserFile("blocknew.cfg"), ZxggroupsRecord("a", "A") + ZxggroupsRecord("b", "B"));
}

// A watch-list of three groups read and changed by the options; the folder
// afterwards holds exactly the expected files and their copies.
TEST(ZxgGroups, RoundTripOfThreeGroupsGivesTheExpectedTree) {
    FWHost host({RecordingCloud::Record()});
    host.WriteUserFile("zxg.blk", "1600000\r\n0000001\r\n");
    host.WriteUserFile("blocknew.cfg", ZxggroupsRecord(kKeJi50, "KJ50") + ZxggroupsRecord("abc", "ABC"));
    host.WriteUserFile("KJ50.blk", "31#00700\r\n");
    host.WriteUserFile("ABC.blk", "1000002\r\n");
    CSelfStockDS* p = host.SelfStock();

    EXPECT_EQ(Normal(GetAllGroup(p)), Normal(std::string(R"([{"Name":")") + kKeJi50 +
                                             R"(","GroupName":"KJ50"},{"Name":"abc","GroupName":"ABC"}])"));
    char sz[256];
    // Read before the changes below, when zxg still holds both of its lines.
    EXPECT_EQ(p->SetOpt("GetAllZXG", "zxg", sz, static_cast<int>(sizeof sz)), 0);
    EXPECT_EQ(Normal(sz), Normal(R"([["1","600000"],["0","000001"]])"));

    EXPECT_EQ(p->SetOpt("AddZXG", "KJ50", "300750", 0u), 0);
    EXPECT_EQ(p->SetOpt("DelZXG", "zxg", "000001", 0u), 0);
    EXPECT_EQ(p->SetOpt("ReNameGroup", "abc", "def"), 0);
    // Comes after the deletion and the rename: zxg then holds only 1600000, and DEF.blk already
    // has the line of the old ABC.blk. Copied before the deletion, 0000001 would have ended up in
    // DEF as well.
    EXPECT_EQ(p->SetOpt("CopyGroup", "zxg", "DEF"), 0);

    // The ".bak" entries are added while going over a copy of this map. Going over the map itself
    // would also visit each name just inserted and never end.
    std::map<std::string, std::string> expected = {
        {"zxg.blk", "1600000\r\n"},
        {"KJ50.blk", "0300750\r\n31#00700\r\n"},
        {"DEF.blk", "1000002\r\n1600000\r\n"},
        {"blocknew.cfg", ZxggroupsRecord(kKeJi50, "KJ50") + ZxggroupsRecord("def", "DEF")},
    };
    // Each file saved has its last good copy beside it.
    for (const auto& [name, bytes] : std::map<std::string, std::string>(expected)) expected[name + ".bak"] = bytes;
    // Compares the whole folder, so a leftover ABC.blk or an unexpected extra file fails the test
    // just as a wrong byte does.
    EXPECT_EQ(kivtest::FileTree(host.info.user), expected);
}

TEST(ZxgGroups, KeysOfSynchronisedItems) {
    // The suffix follows the name: 1 for zxg, 2 for blocknew.cfg and 3 for the others. A name that
    // already has an underscore, like A_B, is taken as a finished key.
    struct SyncRow {
        const char* name;
        const char* key;
    } syncRows[] = {
        {"zxg", "zxg_1"}, {"blocknew.cfg", "blocknew.cfg_2"}, {"ABC", "ABC_3"}, {"PriGS.dat", "PriGS.dat_3"},
        {"A_B", "A_B"},
    };
    for (const SyncRow& row : syncRows) EXPECT_EQ(CSelfStockDS::MakeSyncKey(row.name), row.key) << row.name;

    // With type -1 the suffix is chosen from the name as above, and ABC_3 stays as it is. A given
    // type is appended even to a name with an underscore, so ABC_3 with type 0 becomes ABC_3_0.
    struct CloudRow {
        const char* name;
        int type;
        const char* key;
    } cloudRows[] = {
        {"zxg", 1, "zxg_1"},   {"zxg", -1, "zxg_1"},   {"blocknew.cfg", 2, "blocknew.cfg_2"},
        {"ABC", -1, "ABC_3"},  {"ABC_3", -1, "ABC_3"}, {"ABC_3", 0, "ABC_3_0"},
        {"P", 3, "P_3"},       {"MACD", 0, "MACD_0"},  {"cfg", 4, "cfg_4"},
        {"A_BC", 5, "A_BC_5"}, {"_", 3, "__3"},        {"ZXG", 1, "ZXG_1"},
    };
    for (const CloudRow& row : cloudRows)
        EXPECT_EQ(MakeCloudDataKey(row.name, row.type), row.key) << row.name << " " << row.type;
}

// A cloud-update push {"type":4,"content":{...}}.
std::string Push(int nDataType, int nDeleteFlag, const char* pszTitle) {
    // Push(3, 1, "abc") gives type 4 and a content with DataType 3, DeleteFlag 1 and Title "abc".
    CJsonRef push(JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT));
    push.SetMember("type", JsonVariantCreateInt(4));
    CJsonRef content(JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT));
    content.SetMember("DataType", JsonVariantCreateInt(nDataType));
    content.SetMember("DeleteFlag", JsonVariantCreateInt(nDeleteFlag));
    content.SetMember("Title", JsonVariantCreateString(pszTitle));
    push.SetMember("content", JsonVariantClone(content.Get()));
    return push.Text();
}

// Hostile names through every option and push: each is refused, and nothing
// outside the user's folder is created, changed or deleted.
TEST(ZxgGroups, HostileNamesNeverLeaveTheUserFolder) {
    // No recording cloud is passed here, unlike in the other tests, so the options and the pushes
    // meet CCloudSvc itself.
    FWHost host;
    kiv::mobile::IMBClient* client = host.Client();
    const std::string home = host.info.home;
    // These files lie where a name could lead out of the folder: from home/user/, "../x" reaches
    // home/x.blk. The X.blk beside it covers a key turned into upper case. As they exist
    // beforehand, a deletion or an overwrite would show as well as a new file.
    kivtest::writeFile(home + "x.blk", "outside\r\n");
    kivtest::writeFile(home + "X.blk", "outside\r\n");
    kivtest::writeFile(home + "zxg.blk", "outside\r\n");
    kivtest::writeFile(home + "b.blk", "outside\r\n");
    kivtest::writeFile(host.dir.path() + "/x.blk", "outside\r\n");
    host.WriteUserFile("zxg.blk", "1600000\r\n");
    host.WriteUserFile("blocknew.cfg", ZxggroupsRecord("abc", "ABC"));
    // Lists everything under the test's directory except the user's folder, the logs and the
    // temporary files, which may change in a normal run. The map's erase returns the next entry,
    // so the loop steps on by itself only when nothing was erased.
    auto outside = [&] {
        std::map<std::string, std::string> tree = kivtest::FileTree(host.dir.path());
        for (auto it = tree.begin(); it != tree.end();) {
            bool mine = it->first.rfind("home/user/", 0) == 0 || it->first.rfind("log/", 0) == 0 ||
                        it->first.rfind("tmp/", 0) == 0;
            it = mine ? tree.erase(it) : std::next(it);
        }
        return tree;
    };
    CCloudSvc* cloud = host.Cloud();
    std::vector<std::string> tasks;
    // Each sync task is kept as text and type, which shows whether a refused name still got as far
    // as the cloud.
    cloud->SetSyncTaskRecorder(
        [&](const std::string& text, int type) { tasks.push_back(text + "|" + std::to_string(type)); });
    cloud->SetOpt("SetCurClient", client);
    cloud->SetOpt("AnonyClient", 0);
    // Auto-sync is on so that an accepted name would really lead to a task; with it off, an empty
    // task list would prove nothing.
    cloud->SetOpt("AutoSyncPriData", 1);
    // Tasks caused by the set-up do not count, only those from the names below.
    tasks.clear();
    CSelfStockDS* p = host.SelfStock();
    // Both snapshots are taken once the services are set up, so files made by that are not
    // mistaken for changes.
    const auto before = outside();
    const auto userBefore = kivtest::FileTree(host.info.user);

    // Besides path parts and wildcards there is a control character, and a name of 50 bytes, one
    // more than fits its field with a terminator.
    const std::string names[] = {"../x", "a/b", "a\\b", "*", "..", "\x01", std::string(50, 'b'), "[ab]", "?"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const char* n = name.c_str();
        EXPECT_EQ(p->SetOpt("CreateGroup", n, ""), -2);
        // The name is good here and only the key is bad, so the key must be checked on its own.
        EXPECT_EQ(p->SetOpt("CreateGroup", "name", n), -2);
        // DelGroup and CopyGroup return 0 for a refused name too, so their results say nothing;
        // the comparison of the folders at the end is what counts.
        EXPECT_EQ(p->SetOpt("DelGroup", n), 0);
        EXPECT_EQ(p->SetOpt("CopyGroup", n, "zxg"), 0);
        EXPECT_EQ(p->SetOpt("CopyGroup", "zxg", n), 0);
        EXPECT_EQ(p->SetOpt("ReNameGroup", n, "new"), -2);
        EXPECT_EQ(p->SetOpt("ReNameGroup", "abc", n), -2);
        EXPECT_EQ(p->SetOpt("AddZXG", n, "600000", 1u), -1) << "refused, not full";
        EXPECT_EQ(p->SetOpt("AddZxgArr", n, R"([[1,"600000"]])"), -1);
        EXPECT_EQ(p->SetOpt("DelZXG", n, "600000", 1u), 0);
        EXPECT_EQ(p->SetOpt("DelAllZXG", n, 1), 0);
        EXPECT_EQ(p->SetOpt("ExistZXG", n, "600000", 1u), 0);
        char sz[64] = "untouched";
        EXPECT_EQ(p->SetOpt("GetAllZXG", n, sz, static_cast<int>(sizeof sz)), 1);
        EXPECT_STREQ(sz, "untouched");
        int nCount = -1;
        // The count is set to 0 for a refused name, so the caller does not keep its own -1.
        EXPECT_EQ(p->SetOpt("GetGroupItemNum", n, "[]", &nCount), 0);
        EXPECT_EQ(nCount, 0);
        EXPECT_EQ(p->SetOpt("SetAllZXG", n, R"([["1","600000"]])"), 1);
        EXPECT_EQ(p->GetOpt("SelfStockList", n, sz, 64), 0);
        EXPECT_STREQ(sz, "untouched");
        p->EndRun(0, "");  // the run it started is not answered here

        // Each pair is a data type and a delete flag: two deletions and one update, all with the
        // bad name as title.
        for (auto [nDataType, nDeleteFlag] : {std::pair(3, 1), std::pair(0, 1), std::pair(2, 0)}) {
            std::string push = Push(nDataType, nDeleteFlag, n);
            // The result is the push's type even though its title is refused. That nothing was
            // started shows only in the empty task and message lists below.
            EXPECT_EQ(cloud->OnCloudPush(push.c_str(), static_cast<int>(push.size())), 4);
        }
    }
    EXPECT_TRUE(tasks.empty()) << ::testing::PrintToString(tasks);
    EXPECT_TRUE(host.info.Messages().empty());
    EXPECT_EQ(outside(), before);
    // The user's folder must be unchanged as well: a refused name may not leave a file inside it
    // either.
    EXPECT_EQ(kivtest::FileTree(host.info.user), userBefore);
}

}  // namespace
