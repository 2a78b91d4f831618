// The upgrade service's installation: the order of "UPDS_Done", unzipping
// and copying into folders below the home folder, the engine's reloaded
// configuration, the "upgrade.json" branch, and every refusal (nothing is
// installed, nothing below the home folder changes).
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "SessionManager/DataService_Util/upgrade_fixture.h"
#include "SessionManager/test_util.h"

namespace {

using market::UpgradeFault;
using upgradetest::Bytes;
using upgradetest::Member;
using upgradetest::Package;
using upgradetest::UpgradeHost;

// A zip archive's bytes.
std::string Zip(UpgradeHost& host, const kivtest::ZipEntries& entries) {
    // The archive passes through one fixed file name in the test's folder, so its bytes are read
    // back and the file removed before returning. The next call can then use the same name without
    // finding an older archive there.
    const std::string path = host.dir.path() + "/made.zip";
    EXPECT_TRUE(kivtest::MakeZip(path, entries));
    std::string bytes = kivtest::readFile(path);
    std::filesystem::remove(path);
    return bytes;
}

// Reduces each "UPDS_Done" notice to its UpdateState, with "+all" appended when AllDone is "1". A
// run with a waited group and a later one therefore reads {"0", "1+all"}, and the order of the
// list is the order of posting.
std::vector<std::string> DoneStates(UpgradeHost& host) {
    std::vector<std::string> states;
    for (const upgradetest::Notice& n : host.Notices("UPDS_Done"))
        states.push_back(Member(n, "UpdateState") + (Member(n, "AllDone") == "1" ? "+all" : ""));
    return states;
}

// Folds neighbouring requests for the same file into one, so a file fetched in several pieces
// counts once. A file asked for again after a different one would show up twice, which keeps the
// order of downloads visible.
std::vector<std::string> RequestedFiles(UpgradeHost& host) {
    std::vector<std::string> files;
    for (const auto& r : host.desk->Requests()) {
        if (files.empty() || files.back() != r.m_strFile) files.push_back(r.m_strFile);
    }
    return files;
}

// "a.bin" and "b.bin" have UPType 1 and "c.bin" has UPType 2. The first "UPDS_Done" (state 0) must
// come once both packages of type 1 are through and before "c.bin" makes progress; the second
// closes the whole run.
TEST(UpgradeInstall, TwoWaitedPackagesThenALaterOne) {
    UpgradeHost host;
    host.Offer(Package("a.bin", 1, "0"), Bytes(1000, 1));
    host.Offer(Package("b.bin", 1, "0"), Bytes(1000, 2));
    host.Offer(Package("c.bin", 2, "0"), Bytes(1000, 3));
    ASSERT_EQ(host.Start(), 0);
    host.Pump();
    // With 1000 bytes a package needs one piece only, so each contributes exactly one
    // "UPDS_progress". Larger packages would make the expected sequence longer.
    EXPECT_EQ(host.NoticeNames(), (std::vector<std::string>{"UPDS_Start", "UPDS_progress", "UPDS_progress", "UPDS_Done",
                                                            "UPDS_progress", "UPDS_Done"}));
    EXPECT_EQ(DoneStates(host), (std::vector<std::string>{"0", "1+all"}));
    // The list ends with a comma after the last name as well, and at the final notice it names the
    // packages of both groups.
    EXPECT_EQ(Member(host.Notices("UPDS_Done").back(), "PkgList"), "a.bin,b.bin,c.bin,");
    for (const char* name : {"a.bin", "b.bin", "c.bin"}) {
        EXPECT_EQ(host.Entry(name, "CurMD5"), host.desk->DigestOf(name)) << name;
        EXPECT_EQ(host.Entry(name, "FileName"), name);
        EXPECT_FALSE(host.Entry(name, "DownCPLTime").empty());
    }
    EXPECT_FALSE(host.service->IsRunning());
}

// With no package of UPType 1 there is nothing to wait for, so the notice with state 0 follows
// "UPDS_Start" directly, ahead of the first progress. The package is still downloaded afterwards
// and closes the run with state 1.
TEST(UpgradeInstall, AFirstPackageOfUpTypeTwoIsDoneBeforeAnyDownload) {
    UpgradeHost host;
    host.Offer(Package("x.bin", 2, "0"), Bytes(1000, 1));
    ASSERT_EQ(host.Start(), 0);
    host.Pump();
    EXPECT_EQ(host.NoticeNames(), (std::vector<std::string>{"UPDS_Start", "UPDS_Done", "UPDS_progress", "UPDS_Done"}));
    EXPECT_EQ(DoneStates(host), (std::vector<std::string>{"0", "1+all"}));
}

// UNZip "1" unpacks the archive into the package's UnZipPath, taken relative to the home folder.
// The second entry, "js/a.js", checks that folders inside the archive are created as well.
TEST(UpgradeInstall, UnzipsIntoItsFolderBelowTheHome) {
    UpgradeHost host;
    host.Offer(Package("web.zip", 1, "1", "webApp/app"),
               Zip(host, {{"index.html", "<html/>"}, {"js/a.js", "alert(1)"}}));
    ASSERT_EQ(host.Start(), 0);
    host.Pump();
    EXPECT_EQ(host.HomeFile("webApp/app/index.html"), "<html/>");
    EXPECT_EQ(host.HomeFile("webApp/app/js/a.js"), "alert(1)");
    EXPECT_EQ(host.Entry("web.zip", "CurMD5"), host.desk->DigestOf("web.zip"));
    EXPECT_TRUE(upgradetest::CurrentManager()->engine.Configs().empty()) << "not an engine package";
}

// UNZip "2" copies the downloaded file as it is. The skin's content is plain generated bytes and
// no real archive, so the test would fail if the copy tried to open it. The loadsetting file
// depends on the package being a ".zip": "fonts.dat" is copied the same way and gets none.
TEST(UpgradeInstall, ACopiedZipLeavesLoadSettingOthersDoNot) {
    UpgradeHost host;
    const std::string skin = Bytes(3000, 4);
    host.Offer(Package("skin.zip", 1, "2", "skin/black"), skin);
    host.Offer(Package("fonts.dat", 1, "2", "fonts"), Bytes(500, 5));
    // An older file of the same name and an unrelated archive are put in place first, to tell
    // replacing one file apart from clearing the folder.
    std::filesystem::create_directories(host.info.home + "skin/black");
    kivtest::writeFile(host.info.home + "skin/black/skin.zip", "old");
    kivtest::writeFile(host.info.home + "skin/black/other.zip", "other");
    ASSERT_EQ(host.Start(), 0);
    host.Pump();
    EXPECT_EQ(host.HomeFile("skin/black/skin.zip"), skin);
    EXPECT_EQ(kivtest::JsonMember(host.HomeFile("skin/black/loadsetting.json"), "CurUseName"), "skin.zip");
    EXPECT_EQ(host.HomeFile("skin/black/other.zip"), "other") << "only the replaced file goes";
    EXPECT_TRUE(host.HomeExists("fonts/fonts.dat"));
    EXPECT_FALSE(host.HomeExists("fonts/loadsetting.json"));
    EXPECT_EQ(host.Entry("skin.zip", "CurMD5"), host.desk->DigestOf("skin.zip"));
    EXPECT_EQ(host.Entry("fonts.dat", "CurMD5"), host.desk->DigestOf("fonts.dat"));
}

// What happened to a name in a folder, from the kernel's file events: a
// reader of the folder sees the name only as these events leave it.
std::vector<std::string> EventsOn(int fdNotify, const std::string& name) {
    std::vector<std::string> events;
    // The buffer is aligned for inotify_event because the loop reads event headers straight out of
    // it; a plain char array would not promise that alignment.
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        // The descriptor has to be non-blocking: once the queued events are used up, read()
        // returns -1 and the loop ends. On a blocking descriptor the test would hang here.
        const ssize_t n = ::read(fdNotify, buffer, sizeof buffer);
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            // An event about the watched folder itself carries no name and has len 0, so the
            // length is tested before the name is compared.
            if (e->len > 0 && name == e->name) {
                // Each bit is tested by itself and in this fixed order, since the mask is a set of
                // flags. Events with none of these five bits add nothing.
                for (auto [mask, text] :
                     {std::pair{IN_CREATE, "create"}, std::pair{IN_DELETE, "delete"}, std::pair{IN_MODIFY, "modify"},
                      std::pair{IN_MOVED_FROM, "moved from"}, std::pair{IN_MOVED_TO, "moved to"}}) {
                    if (e->mask & mask) events.push_back(text);
                }
            }
            // Events have no fixed size: a header is followed by len bytes, which hold the name
            // and its padding. Stepping by the header alone would land in the middle of a name.
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
    return events;
}

// The package in use is named by "loadsetting.json" at every moment: the
// new file is written beside it and renamed over it, never removed first
// and written in place.
TEST(UpgradeInstall, LoadSettingIsReplacedWholeNeverRemovedAndRewrittenInPlace) {
    UpgradeHost host;
    host.Offer(Package("skin.zip", 1, "2", "skin/black"), Bytes(3000, 4));
    const std::string folder = host.info.home + "skin/black";
    std::filesystem::create_directories(folder);
    // The folder and the old setting are written before the watch is added, so their own "create"
    // and "modify" events do not mix with those of the run.
    kivtest::writeFile(folder + "/loadsetting.json", R"({"CurUseName":"old.zip"})");
    const int fdNotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(fdNotify, 0);
    // IN_MOVE stands for both halves of a rename. The half expected below is "moved to", because
    // the new content arrives under the final name by a rename.
    ASSERT_GE(::inotify_add_watch(fdNotify, folder.c_str(), IN_CREATE | IN_DELETE | IN_MODIFY | IN_MOVE), 0);
    ASSERT_EQ(host.Start(), 0);
    host.Pump();
    // One single event is allowed for this name. Removing the old file first would add "delete",
    // and writing in place would add "modify" or "create"; either would mean that a reader could
    // find the setting missing or half written.
    EXPECT_EQ(EventsOn(fdNotify, "loadsetting.json"), std::vector<std::string>{"moved to"});
    ::close(fdNotify);
    EXPECT_EQ(kivtest::JsonMember(host.HomeFile("skin/black/loadsetting.json"), "CurUseName"), "skin.zip");
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << "nothing left beside it";
}

// The reload needs two things: the package's name contains "taapi" in any case of letters, and the
// package is unzipped. "my_TAAPI_cfg" shows that neither position nor a ".zip" ending matters;
// "taapi.zip" with UNZip "2" is only copied, and "skin.zip" has the wrong name although it holds
// the same configuration file.
TEST(UpgradeInstall, AnUnzippedEnginePackageReloadsTheEngineConfiguration) {
    struct Case {
        const char* name;
        const char* unzip;
        bool bReload;
    };
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TAAPI><TAEngine WorkThreads=\"3\"/></TAAPI>\n";
    for (const Case& c : {Case{"TaApi.zip", "1", true}, Case{"my_TAAPI_cfg", "1", true}, Case{"taapi.zip", "2", false},
                          Case{"skin.zip", "1", false}}) {
        // A new host for each case starts with an empty list of configurations, so the count below
        // is that of this one run.
        UpgradeHost host;
        market::UpgradePackage p = Package("engine.zip", 1, c.unzip, "");
        // Name and file differ here on purpose of the check at the end: the cache entry is found
        // by the package's name, while the desk knows the digest by the file name "engine.zip".
        p.m_strName = c.name;
        host.Offer(p, Zip(host, {{"syscfg/taapi.xml", xml}}));
        ASSERT_EQ(host.Start(), 0);
        host.Pump();
        const std::vector<std::string> configs = upgradetest::CurrentManager()->engine.Configs();
        ASSERT_EQ(configs.size(), c.bReload ? 1u : 0u) << c.name;
        if (c.bReload) {
            EXPECT_NE(configs[0].find("WorkThreads=\"3\""), std::string::npos) << configs[0];
        }
        EXPECT_EQ(host.Entry(c.name, "CurMD5"), host.desk->DigestOf("engine.zip")) << c.name;
    }
}

// Start(false, true, ...) skips the version query and asks for the one named package. Such a
// package stays in the temporary folder: the home folder is compared as a whole before and after,
// and there is only one "UPDS_Done", with no second group to follow.
TEST(UpgradeInstall, ASinglePackageEndsWithOneDoneAndNoUnpacking) {
    UpgradeHost host;
    host.Offer(Package("frame.zip"), Zip(host, {{"frame.txt", "frame"}}));
    const auto before = kivtest::FileTree(host.info.home);
    ASSERT_EQ(host.Start(false, true, "frame.zip"), 0);
    host.Pump();
    EXPECT_EQ(host.Notices("UPDS_Done").size(), 1u);
    EXPECT_EQ(Member(host.Notices("UPDS_Done")[0], "PkgList"), "frame.zip,");
    EXPECT_EQ(kivtest::FileTree(host.info.home), before);
    EXPECT_TRUE(host.TmpExists("frame.zip"));
    // The digest is stored twice for a single package, as the framework's version and as the
    // installed digest.
    EXPECT_EQ(host.Entry("frame.zip", "CurFrameworkVer"), host.desk->DigestOf("frame.zip"));
    EXPECT_EQ(host.Entry("frame.zip", "CurMD5"), host.desk->DigestOf("frame.zip"));
}

// "upgrade.json" for the device "KIVM" with these modules (name, file,
// UPType), the digests those files have on the desk.
std::string UpgradeJson(UpgradeHost& host, const std::vector<std::tuple<std::string, std::string, int>>& modules,
                        const char* pszDevice = "KIVM") {
    // For module "a" with file "a.zip" and type 2 the text is
    // {"KIVM":{"SubMM":{"a":{"MD5":"...","FName":"a.zip","UnZipPath":"mods/a","UPType":2}}}}. The
    // files have to be offered before this is called, because their digests are looked up while
    // the text is built.
    std::string text = "{\"" + std::string(pszDevice) + "\":{\"SubMM\":{";
    for (std::size_t i = 0; i < modules.size(); ++i) {
        const auto& [name, file, nUpType] = modules[i];
        text += (i ? "," : "") + std::string("\"") + name + "\":{\"MD5\":\"" + host.desk->DigestOf(file) +
                "\",\"FName\":\"" + file + "\",\"UnZipPath\":\"mods/" + name +
                "\",\"UPType\":" + std::to_string(nUpType) + "}";
    }
    // The last module has closed its own object already; these three braces close "SubMM", the
    // device and the root.
    return text + "}}}";
}

// The file lists a (type 2), b (1), c (3) and d (1). The first pass takes the modules of type 1
// and the second those of type 2, so b comes before a although it is listed later. Type 3 fits
// neither pass, and d drops out because it is already in place.
TEST(UpgradeInstall, UpgradeJsonBranchBuildsItsListInTwoPasses) {
    UpgradeHost host;
    for (const char* name : {"a", "b", "c", "d"}) {
        host.Offer(Package(std::string(name) + ".zip", 1, "0"),
                   Zip(host, {{std::string(name) + ".txt", std::string("module ") + name}}));
    }
    // "d" is in place: installed digest, complete saved sizes, its file.
    const std::string d = kivtest::readFile(host.server + "/d.zip");
    kivtest::writeFile(host.info.tmp + "d.zip", d);
    host.Cache()->SetString("Upgrade/d", "CurMD5", host.desk->DigestOf("d.zip").c_str(), -1, false);
    host.Cache()->SetInt("Upgrade/d", "FileLen", static_cast<int>(d.size()), -1, false);
    host.Cache()->SetInt("Upgrade/d", "AlreadyDownLen", static_cast<int>(d.size()), -1, false);
    host.Cache()->SetString("Upgrade/d", "Hash", host.desk->DigestOf("d.zip").c_str(), -1, true);
    // Offered last, since its text contains the digests of the four archives above.
    host.Offer(Package("upgrade.json", 1, "0"),
               UpgradeJson(host, {{"a", "a.zip", 2}, {"b", "b.zip", 1}, {"c", "c.zip", 3}, {"d", "d.zip", 1}}));
    ASSERT_EQ(host.Start(false), 0);
    host.Pump();
    // Each file is followed at once by its signature, "upgrade.json" included, and no module is
    // requested before the list has arrived with its own.
    EXPECT_EQ(RequestedFiles(host), (std::vector<std::string>{"upgrade.json", "upgrade.json.sig", "b.zip", "b.zip.sig",
                                                              "a.zip", "a.zip.sig"}));
    EXPECT_EQ(host.HomeFile("mods/b/b.txt"), "module b") << "modules are unzipped";
    EXPECT_EQ(host.HomeFile("mods/a/a.txt"), "module a");
    EXPECT_FALSE(host.HomeExists("mods/c")) << "UPType 3 is never listed";
    EXPECT_FALSE(host.HomeExists("mods/d")) << "unchanged";
    EXPECT_EQ(DoneStates(host), (std::vector<std::string>{"0", "1+all"}));
    EXPECT_EQ(Member(host.Notices("UPDS_Done").back(), "PkgList"), "b.zip,a.zip,");
    EXPECT_EQ(host.Entry("upgrade", "CurMD5"), "") << "the list itself is not installed";
}

// The list is written for "KIVW" while the host's device is "KIVM". The run ends with one error
// notice and without asking for "a.zip", even though that package is on offer.
TEST(UpgradeInstall, UpgradeJsonWithoutTheDeviceReportsTheMismatch) {
    UpgradeHost host;
    host.Offer(Package("a.zip", 1, "0"), Zip(host, {{"a.txt", "a"}}));
    host.Offer(Package("upgrade.json", 1, "0"), UpgradeJson(host, {{"a", "a.zip", 1}}, "KIVW"));
    ASSERT_EQ(host.Start(false), 0);
    host.Pump();
    const std::vector<upgradetest::Notice> errors = host.Notices("UpgradeService");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, -1);
    EXPECT_EQ(errors[0].text, CUpgradeService::kDeviceMismatch);
    EXPECT_EQ(Member(errors[0], "UpdateState"), "0");
    EXPECT_EQ(RequestedFiles(host), (std::vector<std::string>{"upgrade.json", "upgrade.json.sig"}));
    EXPECT_FALSE(host.service->IsRunning());
}

// Every file under the test's folder but the temporary and log folders.
std::map<std::string, std::string> Outside(UpgradeHost& host) {
    std::map<std::string, std::string> tree = kivtest::FileTree(host.dir.path());
    for (auto it = tree.begin(); it != tree.end();) {
        // rfind(prefix, 0) can match at position 0 only, which makes it a test for the beginning
        // of the path. erase() returns the next entry, so the loop must not advance on its own
        // after removing one. Both folders are left out because a refused run still writes its
        // download and its log there.
        it = it->first.rfind("tmp/", 0) == 0 || it->first.rfind("log/", 0) == 0 ? tree.erase(it) : std::next(it);
    }
    return tree;
}

// One way of refusing a package.
struct Refusal {
    // Names the case in the message of each check, since all cases run through the same loop.
    const char* what;
    std::function<void(UpgradeHost&)> setup;
    // Handed to the host's constructor, so it takes effect before setup runs.
    upgradetest::HostOptions options;
    bool bSignature;  // refused by its signature: an error notice, the file deleted
};

// Each case gets its own host, is set up, and must leave everything outside the temporary and log
// folders as it was. Signature refusals are checked further: they post an error and delete the
// download. For the other cases only the unchanged tree and the empty installed digest are
// required.
TEST(UpgradeInstall, RefusedPackagesInstallNothing) {
    upgradetest::HostOptions noKey;
    noKey.bKey = false;
    upgradetest::HostOptions otherKey;
    // Keeps 20 characters of the real key text behind "00", 22 in all, so the text is present but
    // does not make a key. This differs from noKey, where none is configured.
    otherKey.publicKeyText = "00" + upgradetest::TestPublicKeyText().substr(2, 20);
    auto offer = [](UpgradeHost& host, const kivtest::ZipEntries& entries, const std::string& path = "mods") {
        host.Offer(Package("pkg.zip", 1, "1", path), Zip(host, entries));
    };
    const kivtest::ZipEntries good = {{"a.txt", "a"}};
    const std::vector<Refusal> refusals = {
        {"a bad signature",
         [&](UpgradeHost& h) {
             offer(h, good);
             std::string sig = kivtest::readFile(h.server + "/pkg.zip.sig");
             // Flips one bit in the middle and keeps the length, so the refusal comes from
             // verifying the signature and not from its size.
             sig[sig.size() / 2] ^= 0x40;
             kivtest::writeFile(h.server + "/pkg.zip.sig", sig);
         },
         {},
         true},
        {"a missing signature",
         [&](UpgradeHost& h) {
             offer(h, good);
             std::filesystem::remove(h.server + "/pkg.zip.sig");
         },
         {},
         true},
        {"no key configured", [&](UpgradeHost& h) { offer(h, good); }, noKey, true},
        {"a key that does not read", [&](UpgradeHost& h) { offer(h, good); }, otherKey, true},
        {"an HTTP package without a signature",
         [&](UpgradeHost& h) {
             h.StartHttp();
             // The last argument, 2, makes this an HTTP package; the HTTP side is started before
             // the package is offered.
             h.Offer(Package("pkg.zip", 1, "1", "mods", 2), Zip(h, good));
             std::filesystem::remove(h.server + "/pkg.zip.sig");
         },
         {},
         true},
        {"a truncated piece",
         [&](UpgradeHost& h) {
             offer(h, good);
             h.desk->SetFault("pkg.zip", UpgradeFault::kCutPiece);
         },
         {},
         false},
        {"a zip holding ../x",
         [&](UpgradeHost& h) {
             // The harmless entry comes first. If unpacking stopped only on reaching "../x",
             // "mods/a.txt" would already exist and the comparison of the trees would show it.
             offer(h, {{"a.txt", "a"}, {"../x", "x"}});
         },
         {},
         false},
        {"a zip holding a symbolic link",
         [&](UpgradeHost& h) {
             const std::string path = h.dir.path() + "/link.zip";
             // Mode 0120777 marks "up" as a symbolic link to "../..", and 0100644 marks regular
             // files. Writing "up/x" through the link would place x two levels above the folder
             // being unpacked into.
             ASSERT_TRUE(kivtest::MakeZipWithModes(
                 path, {{"a.txt", "a", 0100644}, {"up", "../..", 0120777}, {"up/x", "x", 0100644}}));
             h.Offer(Package("pkg.zip", 1, "1", "mods"), kivtest::readFile(path));
             std::filesystem::remove(path);
         },
         {},
         false},
        {"an UnZipPath of ../../etc", [&](UpgradeHost& h) { offer(h, good, "../../etc"); }, {}, false},
        {"an UnZipPath of ../escape", [&](UpgradeHost& h) { offer(h, good, "../escape"); }, {}, false},
        {"an absolute UnZipPath", [&](UpgradeHost& h) { offer(h, good, "/tmp"); }, {}, false},
        {"an UnZipPath with a backslash", [&](UpgradeHost& h) { offer(h, good, "a\\..\\..\\b"); }, {}, false},
        {"an UnZipPath through a link out of the home",
         [&](UpgradeHost& h) {
             std::filesystem::create_directories(h.dir.path() + "/elsewhere");
             // The path "away/in" contains no ".." and is not absolute, so its text alone looks
             // fine. It is refused because "away" is a link that leads out of the home folder.
             std::filesystem::create_directory_symlink(h.dir.path() + "/elsewhere", h.info.home + "away");
             offer(h, good, "away/in");
         },
         {},
         false},
    };
    for (const Refusal& r : refusals) {
        UpgradeHost host(r.options);
        r.setup(host);
        // Taken after setup, so the offered files, changed signatures and links count as the state
        // to be kept.
        const auto before = Outside(host);
        ASSERT_EQ(host.Start(), 0) << r.what;
        host.Pump();
        ASSERT_TRUE(host.WaitIdle()) << r.what;
        EXPECT_EQ(Outside(host), before) << r.what;
        // Outside() sees the test's own folder only, and "../../etc" can climb above that, so this
        // one place is looked at separately.
        EXPECT_FALSE(std::filesystem::exists("/tmp/etc/a.txt")) << r.what;
        EXPECT_EQ(host.Entry("pkg.zip", "CurMD5"), "") << r.what;
        const std::vector<upgradetest::Notice> errors = host.Notices("UpgradeService");
        if (r.bSignature) {
            ASSERT_EQ(errors.size(), 1u) << r.what;
            EXPECT_EQ(errors[0].code, -1) << r.what;
            EXPECT_EQ(errors[0].text, CUpgradeService::kDownloadFailed) << r.what;
            EXPECT_FALSE(host.TmpExists("pkg.zip")) << r.what << ": the refused file is deleted";
            // The saved length goes back to 0 together with the file; a length left over would
            // describe a download that no longer exists.
            EXPECT_EQ(host.Entry("pkg.zip", "AlreadyDownLen"), "0") << r.what;
        }
    }
}

TEST(UpgradeInstall, ASignatureFailureIsLoggedAndTheRunGoesOn) {
    UpgradeHost host;
    host.Offer(Package("bad.bin", 1, "0"), Bytes(100, 1));
    host.Offer(Package("good.bin", 1, "0"), Bytes(100, 2));
    // The signature of "good.bin" is well formed and made with the right key, but it belongs to
    // other bytes. It therefore has to fail for "bad.bin" while the same signature passes for its
    // own package.
    kivtest::writeFile(host.server + "/bad.bin.sig", kivtest::readFile(host.server + "/good.bin.sig"));
    ASSERT_EQ(host.Start(), 0);
    host.Pump();
    EXPECT_NE(kivtest::readFile(host.info.log + "DataModule.log").find("升级包签名校验失败(bad.bin)"),
              std::string::npos);
    EXPECT_EQ(host.Entry("bad.bin", "CurMD5"), "");
    EXPECT_EQ(host.Entry("good.bin", "CurMD5"), host.desk->DigestOf("good.bin"));
    // The error stands between the two progress notices: the signature is checked once the bytes
    // have arrived, and the next package follows regardless. One "UPDS_Done" is enough, as both
    // packages have UPType 1 and no later group exists.
    EXPECT_EQ(host.NoticeNames(), (std::vector<std::string>{"UPDS_Start", "UPDS_progress", "UpgradeService",
                                                            "UPDS_progress", "UPDS_Done"}));
}

}  // namespace
