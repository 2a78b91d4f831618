// The upgrade service's start and version query: the "Upgrade" section's
// pruning, the module list, the request's fields, the answer's rows, and
// one run at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SessionManager/DataService_Util/upgrade_fixture.h"
#include "SessionManager/quote/JsonRef.h"
#include "SessionManager/test_util.h"
#include "litejson/json.h"
#include "market/Tql.h"
#include "market/Universe.h"

namespace {

using upgradetest::Package;
using upgradetest::UpgradeHost;

constexpr const char* kQuery = "VersionAdm2:QueryUpgradeInfo";

// An "Upgrade" entry: name, completion time and the two saved lengths.
struct Entry {
    std::string name;
    int nTime;
    // A package counts as complete when both lengths are equal, and that includes 0 and 0, the
    // defaults used here.
    int nAlready = 0;
    int nFileLen = 0;
};

// The "Other" section is there to show that pruning leaves the rest of the file alone. Times are
// written as strings and lengths as numbers.
std::string CacheText(const std::vector<Entry>& entries) {
    std::string text = "{\"Other\":{\"k\":\"v\"},\"Upgrade\":{";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        text += (i ? "," : "") + std::string("\"") + e.name + "\":{\"DownCPLTime\":\"" + std::to_string(e.nTime) +
                "\",\"AlreadyDownLen\":" + std::to_string(e.nAlready) + ",\"FileLen\":" + std::to_string(e.nFileLen) +
                "}";
    }
    return text + "}}";
}

// Returns the names in the order in which the section stores them. The tests compare that order,
// because pruning also sorts the entries.
std::vector<std::string> SectionNames(const std::string& text) {
    std::vector<std::string> names;
    CJsonRef root(JsonParseText(text.c_str(), 936, 936));
    CJsonRef section = root.Member("Upgrade");
    POSITION pos = JsonVariantGetFirstPos(section.Get());
    while (pos) {
        CJsonRef entry(JsonVariantGetNext(section.Get(), &pos));
        if (!entry.Get()) break;
        names.push_back(JsonVariantGetName(entry.Get()));
    }
    return names;
}

// Entries m0..m(n-1), entry i completed at time 1000 + i.
std::vector<Entry> Entries(int n) {
    std::vector<Entry> entries;
    // With 5 of 9 bytes saved and no ".zip" in the name, these entries can be dropped for their
    // age only, not as complete archives.
    for (int i = 0; i < n; ++i) entries.push_back({"m" + std::to_string(i), 1000 + i, 5, 9});
    return entries;
}

std::vector<std::string> Names(int nFirst, int nLast) {  // m<nFirst> down to m<nLast>
    std::vector<std::string> names;
    for (int i = nFirst; i >= nLast; --i) names.push_back("m" + std::to_string(i));
    return names;
}

TEST(UpgradeQuery, UpgradeSectionIsPrunedFromThirtyOneEntries) {
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        bool bChanged;
        std::vector<std::string> expected;
    };
    std::vector<Entry> zips = Entries(31);
    // The three archives get newer times than all other entries. Whatever drops the first two is
    // therefore their being complete, while the third, being partial, moves to the front.
    zips[3] = {"a.zip", 2000, 7, 7};  // complete: dropped
    zips[4] = {"b.ZIP", 2001, 0, 0};  // complete (nothing saved): dropped
    zips[5] = {"c.zip", 2002, 3, 9};  // partial: kept, newest
    // Of 31 entries two are dropped and 29 remain, which is below the limit of 30, so even the
    // oldest, "m0", stays: "c.zip", then m30 to m6, then m2 to m0.
    std::vector<std::string> zipOrder = {"c.zip"};
    for (const std::string& n : Names(30, 6)) zipOrder.push_back(n);
    for (const char* n : {"m2", "m1", "m0"}) zipOrder.push_back(n);
    // With equal times the position decides. The later entry ranks as newer, so "m0" is the one
    // that falls out.
    std::vector<Entry> ties = Entries(31);
    for (Entry& e : ties) e.nTime = 500;
    const std::vector<Case> cases = {
        {"30 entries stay as they are", Entries(30), false, {}},
        {"31 entries: the 30 newest, newest first", Entries(31), true, Names(30, 1)},
        {"complete zip packages go first", zips, true, zipOrder},
        {"the same time: a later entry before an earlier one", ties, true, Names(30, 1)},
    };
    for (const Case& c : cases) {
        std::string text = CacheText(c.entries);
        const std::string before = text;
        // The return value tells whether the text was changed. At 30 entries it must be false and
        // the text identical to the byte, not merely equal in meaning.
        EXPECT_EQ(PruneUpgradeSection(&text), c.bChanged) << c.what;
        if (!c.bChanged) {
            EXPECT_EQ(text, before) << c.what;
            continue;
        }
        EXPECT_EQ(SectionNames(text), c.expected) << c.what;
        EXPECT_EQ(kivtest::JsonMember(kivtest::JsonMember(text, "Other"), "k"), "v") << c.what;
    }
}

TEST(UpgradeQuery, TheQueryPrunesTheStoredSection) {
    UpgradeHost host;
    host.Cache()->SetCfgText(CacheText(Entries(33)).c_str());
    ASSERT_EQ(host.Start(), 0);
    // Looked at without pumping, so the pruning has happened by the time Start() returns. Of m0 to
    // m32 the three oldest are gone.
    EXPECT_EQ(SectionNames(host.Cache()->GetCfgText().Str()), Names(32, 3));
}

// The request the service sent, opened for reading.
class SentRequest {
public:
    explicit SentRequest(const std::string& body) : text_(body.begin(), body.end()) {
        // The terminator is added to the copy for the reader's sake but not counted in the length
        // passed on, which stays that of the body sent.
        text_.push_back('\0');
        ok_ = ds_.CreateStructToHostRead(kQuery, text_.data(), static_cast<DWORD>(body.size())) && ds_.MoveToLine(1);
    }
    std::string operator[](const char* pszKey) {
        std::vector<char> value(8192, '\0');
        // A field that is missing reads as "<absent>", so a check against "" passes only for a
        // field that was sent and is empty.
        return ds_.GetItemValueFromKey(pszKey, value.data(), 8192) ? value.data() : "<absent>";
    }
    std::vector<std::string> Fields() {
        std::vector<std::string> keys;
        for (WORD i = 0; i < ds_.GetFieldNum(); ++i) keys.push_back(ds_.GetFieldKeyAt(i));
        return keys;
    }
    bool ok_ = false;

private:
    // Declared before ds_ and so destroyed after it, which keeps the text alive for as long as ds_
    // exists.
    std::vector<char> text_;
    CIXCommon ds_{nullptr, nullptr};
};

SentRequest QueryOf(UpgradeHost& host) {
    EXPECT_EQ(host.Session()->sent.size(), 1u);
    // The check above does not stop the test, so an empty list is turned into an empty body here
    // instead of being indexed.
    return SentRequest(host.Session()->sent.empty() ? std::string() : host.Session()->sent[0]->body);
}

TEST(UpgradeQuery, RequestFieldsInOrder) {
    UpgradeHost host;
    kiv::mobile::ILocalCfg* pCache = host.Cache();
    // The account, branch and region are stored before Start(), because the request is put
    // together from the cache during that call.
    pCache->SetString("UserData", "Account", "88001234", -1, false);
    pCache->SetString("UserData", "BranchID", "12", -1, false);
    pCache->SetString("Region", "region", "浙江", -1, false);
    pCache->SetString("Region", "city", "杭州", -1, false);
    pCache->SetString("Region", "country", "CN", -1, false);
    pCache->SetString("Region", "isp", "电信", -1, true);
    ASSERT_EQ(host.Start(), 0);
    ASSERT_EQ(host.Session()->sent[0]->cls, "CTAJob_InetTQL");
    EXPECT_EQ(host.Session()->sent[0]->name, kQuery);
    EXPECT_EQ(host.Session()->sent[0]->jobData, 0);
    EXPECT_EQ(host.Session()->sent[0]->jobType, 5);
    SentRequest request = QueryOf(host);
    ASSERT_TRUE(request.ok_);
    EXPECT_EQ(request.Fields(), (std::vector<std::string>{"DeviceName", "ClientVer", "ModuleInfo", "GetFrame",
                                                          "ClientType", "NetType", "MachineInfo", "Account", "PhoneNum",
                                                          "BranchID", "Area", "City", "Country", "ISP"}));
    EXPECT_EQ(request["DeviceName"], "KIVM");
    EXPECT_EQ(request["ClientVer"], "1.02");
    // Empty because the cache has no "Upgrade" entries here; the list with entries is covered by
    // ModuleListOnAFixedClock.
    EXPECT_EQ(request["ModuleInfo"], "");
    EXPECT_EQ(request["GetFrame"], "0");
    EXPECT_EQ(request["ClientType"], "0");
    EXPECT_EQ(request["NetType"], std::to_string(host.core->GetNetStatus()));
    EXPECT_EQ(request["MachineInfo"], host.info.machine);
    EXPECT_EQ(request["Account"], "88001234");
    EXPECT_EQ(request["PhoneNum"], "13800000000") << "the machine information's sixth field";
    EXPECT_EQ(request["BranchID"], "12");
    EXPECT_EQ(request["Area"], "浙江");
    EXPECT_EQ(request["City"], "杭州");
    EXPECT_EQ(request["Country"], "CN");
    EXPECT_EQ(request["ISP"], "电信");
}

// A stored number wins on every device. Only when it is empty does the machine information step
// in, and not on KIVW, whose name is compared without regard to case, as "kivw" shows.
TEST(UpgradeQuery, PhoneNumberFallsBackToTheMachineInformationButNotOnKIVW) {
    struct Case {
        const char* device;
        const char* stored;
        const char* expected;
    };
    for (const Case& c : {Case{"KIVM", "", "13800000000"}, Case{"kivw", "", ""}, Case{"KIVW", "139", "139"},
                          Case{"KIVM", "137", "137"}}) {
        upgradetest::HostOptions options;
        options.device = c.device;
        UpgradeHost host(options);
        host.Cache()->SetString("UserData", "PhoneNum", c.stored, -1, true);
        ASSERT_EQ(host.Start(), 0);
        EXPECT_EQ(QueryOf(host)["PhoneNum"], c.expected) << c.device << "/" << c.stored;
    }
}

TEST(UpgradeQuery, ModuleListOnAFixedClock) {
    const std::int64_t kNow = 1700000000;
    // The clock is set in milliseconds, while the times in the cache are seconds.
    kivtest::FakeClock clock(kNow * 1000);
    UpgradeHost host;
    kivtest::writeFile(host.info.tmp + "present.zip", "x");
    host.Cache()->SetCfgText(("{\"Upgrade\":{"
                              "\"recent\":{\"FileName\":\"recent.zip\",\"DownCPLTime\":\"" +
                              std::to_string(kNow - 17999) +
                              "\",\"CurMD5\":\"AAA\"},"
                              "\"older\":{\"FileName\":\"older.zip\",\"DownCPLTime\":\"" +
                              std::to_string(kNow - 18000) +
                              "\",\"CurMD5\":\"BBB\"},"
                              "\"present\":{\"FileName\":\"http://h/p/present.zip\",\"DownCPLTime\":\"" +
                              std::to_string(kNow) +
                              "\",\"CurMD5\":\"CCC\"},"
                              "\"KIVM\":{\"CurFrameworkVer\":\"3.07\",\"CurMD5\":\"FFF\"}}}")
                                 .c_str());
    host.service->SetOpt("Param", 0, "apple", "");
    host.service->SetOpt("ExpandParam", 1, 1);
    ASSERT_EQ(host.service->Request(5, "", 0), 0);
    SentRequest request = QueryOf(host);
    // The limit is 18000 seconds. "recent" is one second inside it and its file is missing, so its
    // digest is cleared. "older" is exactly at the limit and keeps its digest, though its file is
    // missing too. "present" is new, but "present.zip", the last part of its address, lies in the
    // temporary folder. The device's own entry is not listed as a module.
    EXPECT_EQ(request["ModuleInfo"], "recent,;older,BBB;present,CCC;");
    EXPECT_EQ(request["ClientVer"], "3.07") << "the device's entry fills an empty version";
    EXPECT_EQ(request["GetFrame"], "1");
    EXPECT_EQ(host.Entry("recent", "CurMD5"), "") << "cleared in the file too";
    EXPECT_EQ(host.Entry("older", "CurMD5"), "BBB");
}

TEST(UpgradeQuery, AnswerRowsAreReadWithTheirDefaults) {
    const std::vector<std::string> keys = {"PKGName", "PKGFileName", "LastestVersion", "UNZip", "PKGSize"};
    // The first row has a hexadecimal version with spaces around it, which reads as 16, and an
    // empty UNZip. Columns not in the answer at all must come out as -1 for numbers and as empty
    // text.
    const std::string answer =
        market::TqlAnswer(kQuery, keys, {{"a", "a.zip", " 0X10 ", "", "12"}, {"b", "b.bin", "42", "2", ""}}, 0, "成功");
    // Starts at a value the answer does not contain, so the 0 checked below must have been written
    // by the call.
    int nReturn = 9;
    std::string message;
    std::vector<UpgradeQueryRow> rows;
    ASSERT_TRUE(ReadUpgradeQueryAnswer(answer.data(), static_cast<int>(answer.size()), &nReturn, &message, &rows));
    EXPECT_EQ(nReturn, 0);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_STREQ(rows[0].pkg.PKGName, "a");
    EXPECT_EQ(rows[0].pkg.LastestVersion, 16u);
    EXPECT_EQ(rows[0].pkg.UNZip, 1) << "an empty UNZip unzips";
    EXPECT_EQ(rows[0].pkg.PKGSize, 12);
    for (const UpgradeQueryRow& row : rows) {
        EXPECT_EQ(row.pkg.PKGType, -1);
        EXPECT_EQ(row.pkg.UpType, -1);
        EXPECT_EQ(row.pkg.URLType, -1);
        EXPECT_EQ(row.nVersionST, -1);
        EXPECT_STREQ(row.pkg.UnZipPath, "");
    }
    EXPECT_EQ(rows[1].pkg.LastestVersion, 42u);
    EXPECT_EQ(rows[1].pkg.UNZip, 2);
    // Nothing at all, a bare beginning, and bytes that are no answer. The length 9 is given
    // explicitly for the last. The two rows read before must be gone after a failure, so a caller
    // cannot take them for new ones.
    for (const std::string& bad : {std::string(), std::string("IX,"), std::string("\x01\x02garbage", 9)}) {
        EXPECT_FALSE(ReadUpgradeQueryAnswer(bad.data(), static_cast<int>(bad.size()), &nReturn, &message, &rows));
        EXPECT_TRUE(rows.empty());
    }
}

// The host offers no packages, so the query's answer has no rows. The run still ends with
// "UPDS_Done" in state 0 and an empty list, and the service is free again.
TEST(UpgradeQuery, AnswerWithoutRowsEndsTheRunAsDone) {
    UpgradeHost host;
    ASSERT_EQ(host.Start(), 0);
    host.Pump();
    EXPECT_EQ(host.NoticeNames(), (std::vector<std::string>{"UPDS_Done"})) << "no UPDS_Start for an empty list";
    upgradetest::Notice done = host.Notices("UPDS_Done").at(0);
    EXPECT_EQ(upgradetest::Member(done, "UpdateState"), "0");
    EXPECT_EQ(upgradetest::Member(done, "PkgList"), "");
    EXPECT_FALSE(host.service->IsRunning());
}

TEST(UpgradeQuery, NoticesCarryTheRunsRequestId) {
    UpgradeHost host;
    ASSERT_EQ(host.Start(true, false, "apple", 4321), 0);
    host.Pump();
    ASSERT_FALSE(host.Session()->host.empty());
    const std::vector<kivtest::TappedAnswer> done = host.tap.Named("Local:UPDS_Done");
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].jobData, 4321);
    EXPECT_EQ(host.Start(true, false, "apple", 99), 0);
    // Refused with 1 because the run with id 99 is still waiting for its answer. The id 55 must
    // not replace 99 in the notice that follows.
    EXPECT_EQ(host.Start(true, false, "apple", 55), 1);
    host.Pump();
    const std::vector<kivtest::TappedAnswer> second = host.tap.Named("Local:UPDS_Done");
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[1].jobData, 99) << "a refused Run does not take over the run's notices";
}

TEST(UpgradeQuery, AReturnCodeIsPostedAndTheNextRunIsAccepted) {
    UpgradeHost host;
    ASSERT_EQ(host.Start(), 0);
    kivtest::QJob* pJob = host.Session()->TakeSent(0);
    // The answer carries a row as well, but with the return code -7 the row is ignored: one error
    // notice is posted, with the server's code and its text in GBK, and no "UPDS_Done".
    host.Session()->Answer(pJob, market::TqlAnswer(kQuery, {"PKGName"}, {{"x"}}, -7, "服务忙"));
    // TakeSent() leaves the test with a reference to the job, which it gives back after answering.
    pJob->Release();
    std::vector<upgradetest::Notice> notices = host.Notices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].name, "UpgradeService");
    EXPECT_EQ(notices[0].code, -7);
    EXPECT_EQ(notices[0].text, market::Gbk("服务忙"));
    EXPECT_EQ(host.Session()->host.back().errType, -7);
    EXPECT_EQ(host.Start(), 0);
}

TEST(UpgradeQuery, FrameworkRowStopsTheReading) {
    UpgradeHost host;
    market::UpgradePackage frame = Package("frame.bin");
    // Package type 0 with version state 2 marks the framework's row. It stands between two
    // ordinary packages to show what happens to the rows before and after it.
    frame.m_nPkgType = 0;
    frame.m_nVersionST = 2;
    host.Offer(Package("a.bin", 1, "0"), upgradetest::Bytes(100, 1));
    host.Offer(frame, upgradetest::Bytes(300, 2));
    host.Offer(Package("c.bin", 1, "0"), upgradetest::Bytes(200, 3));
    host.service->SetOpt("Param", 0, "apple", "1.02");
    // Sets the second value to 1, which the request sends as GetFrame.
    host.service->SetOpt("ExpandParam", 1, 1);
    ASSERT_EQ(host.service->Request(9, "", 0), 0);
    // Handles the query's answer alone, so the list can be examined before the downloads have run.
    host.Pump(1);
    std::vector<UpgradePkgInfo> list = host.service->Packages();
    ASSERT_EQ(list.size(), 2u) << "the row after the framework is not read";
    EXPECT_STREQ(list[0].PKGName, "a.bin");
    EXPECT_STREQ(list[1].PKGName, "frame.bin");
    EXPECT_EQ(host.service->UpdateType(), 1);
    host.Pump();
    std::vector<std::string> files;
    for (const auto& r : host.desk->Requests()) files.push_back(r.m_strFile);
    // "a.bin" was read before the framework's row and stays in the list, and in PkgList below, but
    // it is not downloaded: the run has turned into a single-package one (UpdateType 1) for the
    // framework.
    EXPECT_EQ(files, (std::vector<std::string>{"frame.bin", "frame.bin.sig"}));
    upgradetest::Notice done = host.Notices("UPDS_Done").back();
    EXPECT_EQ(upgradetest::Member(done, "PkgList"), "a.bin,frame.bin,");
    EXPECT_EQ(host.Entry("frame.bin", "CurFrameworkVer"), host.desk->DigestOf("frame.bin"));
    EXPECT_FALSE(host.service->IsRunning());
}

TEST(UpgradeQuery, OneRunAtATimeTheQueryIncluded) {
    UpgradeHost host;
    host.Offer(Package("a.bin", 1, "0"), upgradetest::Bytes(100, 1));
    ASSERT_EQ(host.Start(), 0);
    EXPECT_TRUE(host.service->IsRunning()) << "the query is outstanding, the list still empty";
    EXPECT_EQ(host.Start(), 1);
    EXPECT_EQ(host.Session()->sent.size(), 1u) << "the second Run sends nothing";
    // Brings in the query's answer but does not finish the download, so the refusal that follows
    // rests on the package list and no longer on the outstanding query.
    host.Pump(1);
    EXPECT_EQ(host.Start(), 1) << "a package list exists";
    host.Pump();
    EXPECT_FALSE(host.service->IsRunning());
    EXPECT_EQ(host.Start(), 0);
}

TEST(UpgradeQuery, AFailedQueryEndsTheRunWithTheJobsError) {
    UpgradeHost host;
    ASSERT_EQ(host.Start(), 0);
    kivtest::QJob* pJob = host.Session()->TakeSent(0);
    host.Session()->Answer(pJob, "", 7, 10001, "超时");
    pJob->Release();
    // When the job itself fails, "UPDS_Done" comes first and the error after it. This differs from
    // an answer with a return code, which posts the error alone.
    EXPECT_EQ(host.NoticeNames(), (std::vector<std::string>{"UPDS_Done", "UpgradeService"}));
    EXPECT_EQ(host.Notices("UpgradeService").at(0).code, 7);
    EXPECT_FALSE(host.service->IsRunning());
}

TEST(UpgradeQuery, RunsWithoutTheQuery) {
    struct Case {
        bool bModule;
        const char* module;
        const char* name;
        const char* file;
    };
    for (const Case& c :
         {Case{false, "apple", "upgrade", "upgrade.json"}, Case{true, "skin.zip", "skin.zip", "skin.zip"},
          Case{true, "Frame.ZIP", "Frame.ZIP", "Frame.ZIP"}, Case{true, "frame.dmg", "KIVM", "frame.dmg"}}) {
        UpgradeHost host;
        ASSERT_EQ(host.Start(false, c.bModule, c.module), 0);
        ASSERT_EQ(host.Session()->sent.size(), 1u);
        // The first job sent is already the download, so the version query was skipped.
        EXPECT_EQ(host.Session()->sent[0]->cls, "CTAJob_RAW") << c.module;
        std::vector<UpgradePkgInfo> list = host.service->Packages();
        ASSERT_EQ(list.size(), 1u);
        EXPECT_STREQ(list[0].PKGName, c.name);
        EXPECT_STREQ(list[0].PKGFileName, c.file);
        EXPECT_EQ(list[0].UpType, 1);
        EXPECT_EQ(host.service->UpdateType(), c.bModule ? 1 : 2);
    }
}

TEST(UpgradeQuery, OptionsAndUnknownKeys) {
    UpgradeHost host;
    // A known key returns 0 and an unknown one 1, for reading and for setting alike.
    EXPECT_EQ(host.service->GetOpt("Target"), 0);
    EXPECT_EQ(host.service->GetOpt("Other"), 1);
    EXPECT_EQ(host.service->SetOpt("Other", 1), 1);
    EXPECT_EQ(host.service->SetOpt("Param", 1, "a-very-long-module-name-of-more-than-31.zip", "12.345678901234567"), 0);
    EXPECT_EQ(host.service->SetOpt("ExpandParam", 0, 0), 0);
    ASSERT_EQ(host.service->Request(1, "", 0), 0);
    // The file name is cut to 31 characters, so a longer one is shortened without an error from
    // SetOpt() or Request().
    EXPECT_STREQ(host.service->Packages().at(0).PKGFileName, "a-very-long-module-name-of-more");
}

}  // namespace
