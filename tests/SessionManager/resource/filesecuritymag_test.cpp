// The protected-resource reader: paths under the home folder, security
// folders and zip packages (made here with minizip), manifests and their
// rules, and deciphering.
#include "SessionManager/resource/FileSecurityMag.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "SessionManager/LocalCfg.h"
#include "support/zip_maker.h"
#include "SessionManager/test_util.h"
#include "security/blowfish.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kKey = "resource-key";

// The stored form of a protected file: its whole 8-byte blocks enciphered
// with the key, the rest plain.
std::string FilesecuritymagEncipher(std::string plain, const std::string& key = kKey) {
    BlowfishContext ctx;
    BlowfishInit(&ctx, key.data(), static_cast<int>(key.size()));
    BlowfishEncryptBuffer(&ctx, plain.data(), static_cast<std::uint32_t>(plain.size() / 8 * 8));
    return plain;
}

std::string Manifest(const std::string& rules) { return R"({"Public":{"DecryptRule":")" + rules + R"("}})"; }

class FileSecurityMagTest : public ::testing::Test {
protected:
    FileSecurityMagTest() : home_(dir_.path() + "/h") { fs::create_directories(home_); }

    void Put(const std::string& relative, const std::string& bytes) {
        fs::path path = fs::path(home_) / relative;
        fs::create_directories(path.parent_path());
        kivtest::writeFile(path.string(), bytes);
    }
    void Init(const char* pszSecurity, const char* pszPackages, const char* pszKey = kKey) {
        mag_.Init((home_ + "/").c_str(), pszSecurity, pszPackages, pszKey, nullptr);
    }
    // Loads into a buffer of the size; the bytes of the buffer after it.
    int Load(const std::string& path, std::string* pOut, int nSize = 4096) {
        std::string buffer(static_cast<std::size_t>(nSize), '\x5A');
        int n = mag_.LoadFile(path.c_str(), buffer.data(), nSize);
        *pOut = n > 0 && n <= nSize ? buffer.substr(0, static_cast<std::size_t>(n)) : buffer;
        return n;
    }
    std::string H(const std::string& relative) const { return home_ + "/" + relative; }

    kivtest::TempDir dir_;
    std::string home_;
    CFileSecurityMag mag_;
};

TEST_F(FileSecurityMagTest, DotsAreResolvedInsideTheHomeFolder) {
    Put("web/a.js", "alert(1)");
    Put("x", "top");
    Init("web/,x", "");
    std::string out;
    EXPECT_EQ(Load(H("web/../web/a.js"), &out), 8);
    EXPECT_EQ(out, "alert(1)");
    EXPECT_EQ(Load(home_ + "/../x", &out), 3) << "/h/../x is /h/x";
    EXPECT_EQ(out, "top");
}

TEST_F(FileSecurityMagTest, PathsOutsideTheHomeFolderAreRefused) {
    kivtest::writeFile(dir_.path() + "/secret", "secret");
    Put("web/a.js", "a");
    Init("web/,", "");
    std::string out;
    for (const std::string& path :
         {dir_.path() + "/secret", H("web/../../secret"), H("web/../../../secret"), home_ + "x/web/a.js",
          std::string("web/a.js"), std::string("file://") + H("web/a.js")}) {
        SCOPED_TRACE(path);
        EXPECT_LT(Load(path, &out), 1);
        EXPECT_EQ(out.find("secret"), std::string::npos);
    }
}

TEST_F(FileSecurityMagTest, NormalisationOfSeparatorsAndFragments) {
    Put("web/sub/a.js", "abc");
    Init("web/", "");
    std::string out;
    EXPECT_EQ(Load(home_ + "\\web\\sub/./a.js#frag", &out), 3);
    EXPECT_EQ(Load(home_ + "//web///sub/a.js", &out), 3);
    EXPECT_EQ(CFileSecurityMag::NormalizePath("a\\/b\\\\c\\d/./e//f#g"), "a/b/c/d/e/f");
    // Found by fuzzing: runs of separators and of "./" outlasted one pass.
    const struct {
        const char* path;
        const char* normal;
    } runs[] = {{"a///b", "a/b"},
                {"a/././b", "a/b"},
                {"a/.//./b", "a/b"},
                {"a\\\\\\b", "a/b"},
                {"web/a/b..///..page.html", "web/a/b../..page.html"}};
    for (const auto& row : runs) {
        EXPECT_EQ(CFileSecurityMag::NormalizePath(row.path), row.normal) << row.path;
    }
}

TEST_F(FileSecurityMagTest, ThirteenBytesHaveTheirFirstEightDeciphered) {
    const std::string plain = "0123456789abc";
    std::string stored = FilesecuritymagEncipher(plain);
    ASSERT_NE(stored.substr(0, 8), plain.substr(0, 8));
    ASSERT_EQ(stored.substr(8), "89abc");
    Put("web/a.js", stored);
    Put("web/manifest.json", Manifest("*.js"));
    Init("web/", "");
    std::string out;
    EXPECT_EQ(Load(H("web/a.js"), &out), 13);
    EXPECT_EQ(out, plain);
}

TEST_F(FileSecurityMagTest, MissingFileOfASecurityFolderIsZeroWithTheBufferUntouched) {
    Init("web/", "");
    std::string out;
    EXPECT_EQ(Load(H("web/none.js"), &out, 16), 0);
    EXPECT_EQ(out, std::string(16, '\x5A'));
    EXPECT_EQ(Load(H("other/none.js"), &out), -1) << "in no listed folder";
}

TEST_F(FileSecurityMagTest, BufferOneByteSmallerGetsTheSizeAndTheStoredBytes) {
    const std::string plain = "abcdefghijklmnop";
    const std::string stored = FilesecuritymagEncipher(plain);
    Put("web/a.js", stored);
    Put("web/manifest.json", Manifest("*"));
    Init("web/", "");
    std::string buffer(15, '\0');
    EXPECT_EQ(mag_.LoadFile(H("web/a.js").c_str(), buffer.data(), 15), 16);
    EXPECT_EQ(buffer, stored.substr(0, 15)) << "nothing deciphered";
}

struct RuleRow {
    const char* rules;
    const char* name;
    bool deciphered;
};

TEST_F(FileSecurityMagTest, RuleTable) {
    const RuleRow rows[] = {
        {"js/*.JS", "js/a.js", true},
        {"js/*.JS", "css/a.js", false},
        {"*", "css/a.css", true},
        {"*js", "js/a.js", false},
        {"*.css", "js/a.js", false},
        {"*.css,*.js", "js/a.js", true},
        {"js/", "js/a.txt", true},
        {"css/*.css,,x", "js/a.js", true},
        {"*.js*ignored", "js/a.js", true},
        {"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,*", "js/a.js", false},
        {"1,2,3,4,5,6,7,8,9,10,11,12,13,14,*", "js/a.js", true},
    };
    const std::string plain = "0123456789abcdefXYZ";
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.rules) + " / " + row.name);
        std::string folder = "sec" + std::to_string(++n) + "/";
        Put(folder + row.name, FilesecuritymagEncipher(plain));
        Put(folder + "manifest.json", Manifest(row.rules));
        CFileSecurityMag mag;
        mag.Init((home_ + "/").c_str(), folder.c_str(), "", kKey, nullptr);
        std::string buffer(64, '\0');
        int nRead = mag.LoadFile(H(folder + row.name).c_str(), buffer.data(), 64);
        ASSERT_EQ(nRead, static_cast<int>(plain.size()));
        EXPECT_EQ(buffer.substr(0, plain.size()) == plain, row.deciphered);
    }
}

TEST_F(FileSecurityMagTest, PackageStandsInForItsFolder) {
    ASSERT_TRUE(kivtest::MakeZip(H("app/app.zip"), {{"index.html", FilesecuritymagEncipher("<html>protected</html>")},
                                                    {"img/logo.png", "PNGDATA"},
                                                    {"manifest.json", Manifest("*.html")}}));
    Init("", "app");
    std::string out;
    EXPECT_EQ(Load(H("app/index.html"), &out), 22);
    EXPECT_EQ(out, "<html>protected</html>");
    EXPECT_EQ(Load(H("app/img/logo.png"), &out), 7);
    EXPECT_EQ(out, "PNGDATA") << "no rule: returned as stored";
    EXPECT_EQ(Load(H("app/missing.html"), &out), -1);
}

TEST_F(FileSecurityMagTest, SecondLoadUsesThePackageAlreadyOpen) {
    ASSERT_TRUE(kivtest::MakeZip(H("app/app.zip"), {{"a.txt", "one"}}));
    Init("", "app");
    kivtest::FrameworkLogCapture log;
    std::string out;
    EXPECT_EQ(Load(H("app/a.txt"), &out), 3);
    fs::remove(H("app/app.zip"));
    ASSERT_TRUE(kivtest::MakeZip(H("app/app.zip"), {{"a.txt", "replaced"}}));
    EXPECT_EQ(Load(H("app/a.txt"), &out), 3) << "the package opened first is still used";
    EXPECT_EQ(log.count("加载zip文件(" + H("app/app.zip") + ")"), 1);
}

TEST_F(FileSecurityMagTest, LoadSettingChoosesThePackageAndMissingOnesAreSkipped) {
    ASSERT_TRUE(kivtest::MakeZip(H("app/app.zip"), {{"page.html", "old"}, {"sub/page.html", "outer"}}));
    ASSERT_TRUE(kivtest::MakeZip(H("app/app_2.zip"), {{"page.html", "new"}}));
    Put("app/loadsetting.json", R"({"CurUseName":"app_2.zip"})");
    Put("app/sub/loadsetting.json", R"({"CurUseName":"sub_2.zip"})");  // does not exist
    Init("", "app");
    std::string out;
    EXPECT_EQ(Load(H("app/page.html"), &out), 3);
    EXPECT_EQ(out, "new");
    EXPECT_EQ(Load(H("app/sub/page.html"), &out), -1)
        << "sub_2.zip is missing: app_2.zip, the next folder out, has no sub/page.html";
    fs::remove(H("app/loadsetting.json"));
    CFileSecurityMag fresh;
    fresh.Init((home_ + "/").c_str(), "", "app", kKey, nullptr);
    std::string buffer(16, '\0');
    EXPECT_EQ(fresh.LoadFile(H("app/sub/page.html").c_str(), buffer.data(), 16), 5);
    EXPECT_EQ(buffer.substr(0, 5), "outer");
}

TEST_F(FileSecurityMagTest, LoadSettingNamesOutsideTheFolderArePassedOver) {
    kivtest::MakeZip(dir_.path() + "/outside.zip", {{"page.html", "outside"}});
    ASSERT_TRUE(kivtest::MakeZip(H("app/app.zip"), {{"page.html", "inside"}}));
    Put("app/sub/loadsetting.json", R"({"CurUseName":"../../../outside.zip"})");
    Init("", "app");
    std::string out;
    EXPECT_EQ(Load(H("app/sub/page.html"), &out), -1);
    EXPECT_EQ(out.find("outside"), std::string::npos);
}

TEST_F(FileSecurityMagTest, PackageThatCannotBeOpenedIsTriedAgain) {
    Put("app/app.zip", "not a zip");
    Init("", "app");
    std::string out;
    EXPECT_EQ(Load(H("app/a.txt"), &out), -1);
    fs::remove(H("app/app.zip"));
    ASSERT_TRUE(kivtest::MakeZip(H("app/app.zip"), {{"a.txt", "ok"}}));
    EXPECT_EQ(Load(H("app/a.txt"), &out), 2);
}

// An entry shorter than its header says is a failure, not a file of the
// header's size with whatever the buffer held behind its bytes.
TEST_F(FileSecurityMagTest, AnEntryShorterThanItsHeaderIsNotServed) {
    ASSERT_TRUE(kivtest::MakeZipStatingSize(H("app/app.zip"), "short.html", "abc", 40));
    Init("", "app");
    std::string out;
    struct Row {
        int size;
        int result;
    } rows[] = {{4096, -1}, {40, -1}, {10, -1}, {2, 40}};
    for (const Row& row : rows) {
        // A buffer smaller than the bytes there are is told the header's
        // size; one that reaches the end of the bytes finds them short.
        EXPECT_EQ(Load(H("app/short.html"), &out, row.size), row.result) << row.size;
    }
}

TEST_F(FileSecurityMagTest, SixteenRulesDecipherNothing) {
    const std::string stored = FilesecuritymagEncipher("0123456789abcdef");
    ASSERT_TRUE(kivtest::MakeZip(
        H("app/app.zip"), {{"a.js", stored}, {"manifest.json", Manifest("*,*,*,*,*,*,*,*,*,*,*,*,*,*,*,*")}}, false));
    Init("", "app");
    std::string out;
    EXPECT_EQ(Load(H("app/a.js"), &out), 16);
    EXPECT_EQ(out, stored);
}

TEST_F(FileSecurityMagTest, EmptyKeyIsTheConfigurationFilesKey) {
    const std::string plain = "default key text";
    Put("web/a.js", FilesecuritymagEncipher(plain, LocalCfgGetDaxKey().Str()));
    Put("web/manifest.json", Manifest("*"));
    Init("web/", "", "");
    std::string out;
    EXPECT_EQ(Load(H("web/a.js"), &out), 16);
    EXPECT_EQ(out, plain);
    EXPECT_STREQ(LOCALCFG_DAX_DEFAULT_KEY, "qvmrt@lanternfox@setup@pack@zip@");
}

}  // namespace
