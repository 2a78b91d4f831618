#include "vezeveza/gnu2win.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "support/files.h"
#include "support/temp_dir.h"

namespace {

// A directory with two files whose names differ only in the case of the
// extension, a file without extension and a sub-directory.
class FindFixture : public ::testing::Test {
protected:
    void SetUp() override {
        kivtest::writeFile(dir_.file("a.ini"), "12345");
        kivtest::writeFile(dir_.file("a.INI"), "x");
        kivtest::writeFile(dir_.file("README"), "");
        ASSERT_EQ(mkdir(dir_.file("sub").c_str(), 0755), 0);
    }

    std::map<std::string, _finddata_t> search(const std::string& pattern) {
        std::map<std::string, _finddata_t> found;
        _finddata_t data;
        std::intptr_t h = _findfirst(pattern.c_str(), &data);
        if (h == -1) return found;
        do {
            found[data.name] = data;
        } while (_findnext(h, &data) == 0);
        EXPECT_EQ(_findnext(h, &data), -1);  // stays at the end
        EXPECT_EQ(_findclose(h), 0);
        return found;
    }

    static std::set<std::string> names(const std::map<std::string, _finddata_t>& found) {
        std::set<std::string> out;
        for (const auto& [name, data] : found) out.insert(name);
        return out;
    }

    kivtest::TempDir dir_;
};

TEST_F(FindFixture, PatternWithoutSlashFails) {
    _finddata_t data;
    EXPECT_EQ(_findfirst("*.*", &data), -1);
    EXPECT_EQ(_findclose(-1), 0);
}

TEST_F(FindFixture, StarDotStarReturnsEveryName) {
    auto found = search(dir_.path() + "/*.*");
    EXPECT_EQ(names(found), (std::set<std::string>{".", "..", "README", "a.INI", "a.ini", "sub"}));
    EXPECT_EQ(found["sub"].attrib, static_cast<unsigned>(_A_SUBDIR));
    EXPECT_EQ(found["."].attrib, static_cast<unsigned>(_A_SUBDIR));
    EXPECT_EQ(found["a.ini"].attrib, 0u);
    EXPECT_EQ(found["a.ini"].size, 5);
    struct stat st;
    ASSERT_EQ(lstat(dir_.file("a.ini").c_str(), &st), 0);
    EXPECT_EQ(found["a.ini"].time_write, st.st_mtime);
    EXPECT_EQ(found["a.ini"].time_access, st.st_atime);
    EXPECT_EQ(found["a.ini"].time_create, st.st_ctime);
}

TEST_F(FindFixture, ExtensionMatchIsCaseSensitive) {
    EXPECT_EQ(names(search(dir_.path() + "/*.ini")), (std::set<std::string>{"a.ini"}));
    EXPECT_EQ(names(search(dir_.path() + "/?.INI")), (std::set<std::string>{"a.INI"}));
}

TEST_F(FindFixture, ExactNameWithoutDot) {
    EXPECT_EQ(names(search(dir_.path() + "/README")), (std::set<std::string>{"README"}));
    EXPECT_EQ(names(search(dir_.path() + "/sub")), (std::set<std::string>{"sub"}));
}

TEST_F(FindFixture, NothingMatchingOrNoDirectory) {
    _finddata_t data;
    EXPECT_EQ(_findfirst((dir_.path() + "/*.zip").c_str(), &data), -1);
    EXPECT_EQ(_findfirst((dir_.path() + "/missing/*.*").c_str(), &data), -1);
}

TEST_F(FindFixture, PipesArePassedOverAndLinksNotFollowed) {
    ASSERT_EQ(mkfifo(dir_.file("pipe").c_str(), 0644), 0);
    ASSERT_EQ(symlink("sub", dir_.file("link").c_str()), 0);
    auto found = search(dir_.path() + "/*");
    EXPECT_EQ(found.count("pipe"), 0u);
    ASSERT_EQ(found.count("link"), 1u);
    EXPECT_EQ(found["link"].attrib, 0u);  // the link itself, not its target
    EXPECT_EQ(found["link"].size, 3);     // the length of "sub"
}

TEST_F(FindFixture, FindFirstFileFillsFindData) {
    std::map<std::string, WIN32_FIND_DATA> found;
    WIN32_FIND_DATA data;
    HANDLE h = FindFirstFile((dir_.path() + "/*.*").c_str(), &data);
    ASSERT_NE(h, nullptr);
    do {
        found[data.cFileName] = data;
    } while (FindNextFile(h, &data));
    EXPECT_TRUE(FindClose(h));
    EXPECT_EQ(found.size(), 6u);
    EXPECT_EQ(found["sub"].dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(found["a.ini"].dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(found["a.ini"].nFileSizeLow, 5u);
    EXPECT_EQ(found["a.ini"].nFileSizeHigh, 0u);
    struct stat st;
    ASSERT_EQ(lstat(dir_.file("a.ini").c_str(), &st), 0);
    EXPECT_EQ(found["a.ini"].ftLastWriteTime, st.st_mtime);
    EXPECT_EQ(found["a.ini"].ftCreationTime, st.st_ctime);
}

TEST_F(FindFixture, FindFirstFileWithoutMatchAndFindClose) {
    WIN32_FIND_DATA data;
    EXPECT_EQ(FindFirstFile((dir_.path() + "/*.zip").c_str(), &data), nullptr);
    EXPECT_TRUE(FindClose(INVALID_HANDLE_VALUE));
    EXPECT_FALSE(FindClose(nullptr));
    EXPECT_FALSE(FindNextFile(nullptr, &data));
}

TEST_F(FindFixture, GetFileAttributes) {
    EXPECT_EQ(GetFileAttributes(dir_.file("none").c_str()), 0u);
    EXPECT_EQ(GetFileAttributes(dir_.file("a.ini").c_str()), DWORD{FILE_ATTRIBUTE_NORMAL});
    EXPECT_EQ(GetFileAttributes(dir_.file("README").c_str()), DWORD{FILE_ATTRIBUTE_NORMAL});
    EXPECT_EQ(GetFileAttributes(dir_.file("sub").c_str()), DWORD{FILE_ATTRIBUTE_DIRECTORY});
    EXPECT_EQ(GetFileAttributes((dir_.file("sub") + "/").c_str()), DWORD{FILE_ATTRIBUTE_DIRECTORY});
    EXPECT_EQ(GetFileAttributes(dir_.file("a.ini/").c_str()), 0u);
    EXPECT_EQ(SetFileAttributes(dir_.file("a.ini").c_str(), FILE_ATTRIBUTE_READONLY), 0);
    EXPECT_EQ(GetFileAttributes(dir_.file("a.ini").c_str()), DWORD{FILE_ATTRIBUTE_NORMAL});
}

TEST_F(FindFixture, GetFileAttributesOfANameInTheCurrentDirectory) {
    auto saved = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    DWORD file = GetFileAttributes("a.ini");
    DWORD missing = GetFileAttributes("none.ini");
    std::filesystem::current_path(saved);
    EXPECT_EQ(file, DWORD{FILE_ATTRIBUTE_NORMAL});
    EXPECT_EQ(missing, 0u);
}

TEST_F(FindFixture, GetFileAttributesReadOnly) {
    if (geteuid() == 0) GTEST_SKIP() << "the superuser may write any file";
    ASSERT_EQ(chmod(dir_.file("a.ini").c_str(), 0444), 0);
    EXPECT_EQ(GetFileAttributes(dir_.file("a.ini").c_str()),
              DWORD{FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_READONLY});
}

TEST(Gnu2WinDirectories, CreateRemoveDelete) {
    kivtest::TempDir dir;
    mode_t old = umask(022);
    std::string sub = dir.file("d");
    EXPECT_TRUE(CreateDirectory(sub.c_str(), nullptr));
    umask(old);
    EXPECT_FALSE(CreateDirectory(sub.c_str(), nullptr));
    struct stat st;
    ASSERT_EQ(stat(sub.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    EXPECT_FALSE(CreateDirectory(dir.file("x/y").c_str(), nullptr));

    kivtest::writeFile(sub + "/f", "1");
    EXPECT_FALSE(RemoveDirectory(sub.c_str()));
    EXPECT_TRUE(DeleteFile((sub + "/f").c_str()));
    EXPECT_FALSE(DeleteFile((sub + "/f").c_str()));
    EXPECT_TRUE(RemoveDirectory(sub.c_str()));
    EXPECT_FALSE(std::filesystem::exists(sub));
}

TEST(CopyFile, FailIfExistsLeavesTheTarget) {
    kivtest::TempDir dir;
    kivtest::writeFile(dir.file("src"), "new");
    kivtest::writeFile(dir.file("dst"), "old text");
    EXPECT_FALSE(CopyFile(dir.file("src").c_str(), dir.file("dst").c_str(), TRUE));
    EXPECT_EQ(kivtest::readFile(dir.file("dst")), "old text");
    EXPECT_TRUE(CopyFile(dir.file("src").c_str(), dir.file("dst").c_str(), FALSE));
    EXPECT_EQ(kivtest::readFile(dir.file("dst")), "new");
}

TEST(CopyFile, EmptySourceAndMissingSource) {
    kivtest::TempDir dir;
    kivtest::writeFile(dir.file("empty"), "");
    EXPECT_TRUE(CopyFile(dir.file("empty").c_str(), dir.file("copy").c_str(), TRUE));
    EXPECT_TRUE(std::filesystem::exists(dir.file("copy")));
    EXPECT_EQ(std::filesystem::file_size(dir.file("copy")), 0u);
    EXPECT_FALSE(CopyFile(dir.file("missing").c_str(), dir.file("other").c_str(), FALSE));
    EXPECT_FALSE(std::filesystem::exists(dir.file("other")));
    EXPECT_FALSE(CopyFile(dir.file("empty").c_str(), dir.file("no/dir/x").c_str(), FALSE));
}

TEST(CopyFile, OntoItselfKeepsTheData) {
    kivtest::TempDir dir;
    kivtest::writeFile(dir.file("f"), "precious");
    EXPECT_FALSE(CopyFile(dir.file("f").c_str(), dir.file("f").c_str(), FALSE));
    std::string other = dir.path() + "/./f";
    EXPECT_FALSE(CopyFile(dir.file("f").c_str(), other.c_str(), FALSE));
    EXPECT_EQ(kivtest::readFile(dir.file("f")), "precious");
}

TEST(CopyFile, CopiesLongFilesWhole) {
    kivtest::TempDir dir;
    // Longer than a hundred 256 KiB blocks, and not a multiple of a block.
    std::string data(26214400 + 4099, '\0');
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 7919) >> 5);
    kivtest::writeFile(dir.file("big"), data);
    EXPECT_TRUE(CopyFile(dir.file("big").c_str(), dir.file("copy").c_str(), FALSE));
    EXPECT_TRUE(kivtest::readFile(dir.file("copy")) == data);
}

TEST(Filelength, KeepsThePosition) {
    kivtest::TempDir dir;
    kivtest::writeFile(dir.file("f"), "0123456789");
    int fd = open(dir.file("f").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(lseek(fd, 3, SEEK_SET), 3);
    EXPECT_EQ(_filelength(fd), 10);
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 3);
    close(fd);
    EXPECT_EQ(_filelength(-1), -1);
}

}  // namespace
