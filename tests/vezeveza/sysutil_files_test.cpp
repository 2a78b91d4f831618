#include "vezeveza/sysutil.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "support/files.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Every path below the directory, relative to it, directories with a '/'.
std::set<std::string> tree(const std::string& root) {
    std::set<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        std::string rel = fs::relative(entry.path(), root).string();
        out.insert(entry.is_directory() && !entry.is_symlink() ? rel + "/" : rel);
    }
    return out;
}

void makeDir(const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path; }

TEST(ClibCreateDirTree, CreatesEveryLevel) {
    kivtest::TempDir dir;
    clibCreateDirTree((dir.path() + "/a/b/c").c_str());
    EXPECT_TRUE(fs::is_directory(dir.file("a/b/c")));
    clibCreateDirTree((dir.path() + "\\x\\\\y\\z\\").c_str());
    EXPECT_TRUE(fs::is_directory(dir.file("x/y/z")));
    // Existing levels and a repeated call are fine.
    clibCreateDirTree((dir.path() + "/a/b/c/d").c_str());
    EXPECT_TRUE(fs::is_directory(dir.file("a/b/c/d")));
    EXPECT_EQ(tree(dir.path()),
              (std::set<std::string>{"a/", "a/b/", "a/b/c/", "a/b/c/d/", "x/", "x/y/", "x/y/z/"}));
}

TEST(ClibDeleteFiles, MatchingFilesOnly) {
    kivtest::TempDir dir;
    for (const char* name : {"a.zip", "b.zip", "c.ZIP", "d.txt"})
        kivtest::writeFile(dir.file(name), "x");
    makeDir(dir.file("e.zip"));
    clibDeleteFiles((dir.path() + "/").c_str(), "*.zip");
    EXPECT_EQ(tree(dir.path()), (std::set<std::string>{"c.ZIP", "d.txt", "e.zip/"}));
    clibDeleteFiles((dir.path() + "/").c_str(), "*.ZIP");
    EXPECT_EQ(tree(dir.path()), (std::set<std::string>{"d.txt", "e.zip/"}));
}

TEST(ClibDeleteFiles, PatternWithAFolderDeletesInThatFolder) {
    kivtest::TempDir dir;
    makeDir(dir.file("sub"));
    kivtest::writeFile(dir.file("x.txt"), "keep");
    kivtest::writeFile(dir.file("sub/x.txt"), "go");
    clibDeleteFiles((dir.path() + "/").c_str(), "sub/*.txt");
    EXPECT_EQ(tree(dir.path()), (std::set<std::string>{"sub/", "x.txt"}));
}

TEST(ClibDeleteDirContents, KeepsDotNamesAndDoesNotFollowLinks) {
    kivtest::TempDir dir;
    kivtest::TempDir outside;
    kivtest::writeFile(outside.file("precious"), "x");
    std::string root = dir.file("root");
    makeDir(root);
    makeDir(root + "/d1");
    makeDir(root + "/d1/d2");
    makeDir(root + "/.hidden");
    kivtest::writeFile(root + "/f", "1");
    kivtest::writeFile(root + "/README", "1");
    kivtest::writeFile(root + "/d1/g.txt", "1");
    kivtest::writeFile(root + "/d1/d2/h", "1");
    kivtest::writeFile(root + "/d1/.keep", "1");
    kivtest::writeFile(root + "/.hidden/i", "1");
    ASSERT_EQ(symlink(outside.path().c_str(), (root + "/link").c_str()), 0);

    clibDeleteDirContents((root + "/").c_str(), TRUE);
    // d1 keeps its hidden file, so it cannot be removed.
    EXPECT_EQ(tree(root), (std::set<std::string>{".hidden/", ".hidden/i", "d1/", "d1/.keep"}));
    EXPECT_TRUE(fs::exists(outside.file("precious")));
}

TEST(ClibDeleteDirContents, DriveRootIsRefusedWithTheFlag) {
    kivtest::TempDir dir;
    std::string drive = dir.file("C:");
    makeDir(drive);
    kivtest::writeFile(drive + "/f", "1");
    clibDeleteDirContents((drive + "/").c_str(), TRUE);
    EXPECT_TRUE(fs::exists(drive + "/f"));
    clibDeleteDirContents((drive + "/").c_str(), FALSE);
    EXPECT_FALSE(fs::exists(drive + "/f"));
}

TEST(ClibCopyFiles, OneFileIntoANewFolder) {
    kivtest::TempDir dir;
    kivtest::writeFile(dir.file("a.txt"), "alpha");
    std::string target = dir.file("out/x/y/a2.txt");
    clibCopyFiles(dir.file("a.txt").c_str(), target.c_str(), FALSE, TRUE);
    EXPECT_EQ(kivtest::readFile(target), "alpha");
    kivtest::writeFile(dir.file("a.txt"), "beta");
    clibCopyFiles(dir.file("a.txt").c_str(), target.c_str(), TRUE, FALSE);
    EXPECT_EQ(kivtest::readFile(target), "alpha");
    clibCopyFiles(dir.file("a.txt").c_str(), target.c_str(), FALSE, FALSE);
    EXPECT_EQ(kivtest::readFile(target), "beta");
}

TEST(ClibCopyFiles, WildcardCopiesMatchingFilesAndFolders) {
    kivtest::TempDir dir;
    std::string src = dir.file("src");
    makeDir(src);
    kivtest::writeFile(src + "/a.txt", "a");
    kivtest::writeFile(src + "/b.txt", "b");
    kivtest::writeFile(src + "/c.dat", "c");
    kivtest::writeFile(src + "/.h.txt", "h");
    makeDir(src + "/d.txt");
    kivtest::writeFile(src + "/d.txt/in.txt", "in");
    kivtest::writeFile(src + "/d.txt/no.dat", "no");
    makeDir(src + "/plain");
    kivtest::writeFile(src + "/plain/p.txt", "p");

    clibCopyFiles((src + "/*.txt").c_str(), dir.file("dst/*.*").c_str(), FALSE, FALSE);
    EXPECT_EQ(tree(dir.file("dst")),
              (std::set<std::string>{"a.txt", "b.txt", "d.txt/", "d.txt/in.txt"}));
    EXPECT_EQ(kivtest::readFile(dir.file("dst/d.txt/in.txt")), "in");
}

TEST(ClibCopyFiles, StarDotStarCopiesTheWholeTree) {
    kivtest::TempDir dir;
    std::string src = dir.file("src");
    makeDir(src);
    makeDir(src + "/sub");
    makeDir(src + "/sub/deep");
    kivtest::writeFile(src + "/top", "t");
    kivtest::writeFile(src + "/sub/deep/x.bin", std::string("\0\1\2", 3));
    clibCopyFiles((src + "/*.*").c_str(), dir.file("dst/").c_str(), FALSE, FALSE);
    EXPECT_EQ(tree(dir.file("dst")),
              (std::set<std::string>{"sub/", "sub/deep/", "sub/deep/x.bin", "top"}));
    EXPECT_EQ(kivtest::readFile(dir.file("dst/sub/deep/x.bin")), std::string("\0\1\2", 3));
}

}  // namespace
