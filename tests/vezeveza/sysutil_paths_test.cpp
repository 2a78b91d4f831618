/*
 * Pins down the path and file helpers of sysutil by feeding them literal inputs and comparing the
 * exact text or value they give back. Path results go into caller buffers, so the cases also cover
 * sizes that are too small, where the text has to be cut and still terminated. The reference for
 * module directories is worked out separately from /proc/self/exe, and the file tests build what
 * they need in a temporary directory. Tables hold one rule per row, and the failing row is named
 * in the message.
 */
#include "vezeveza/sysutil.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "support/files.h"
#include "support/temp_dir.h"

namespace {

// The buffer is eight bytes longer than MAX_PATH so that out[size] can still be read when size is
// MAX_PATH itself. Filling it with '#' first makes an overrun visible: with size 8 the call may
// write bytes 0 to 7, and byte 8 must still be '#'. The result is built from a C string, so the
// call has to terminate it.
std::string fullPath(const char* base, const char* path, int size = MAX_PATH) {
    char out[MAX_PATH + 8];
    std::memset(out, '#', sizeof out);
    clibFullPath(base, path, out, size);
    EXPECT_EQ(out[size], '#') << path;  // nothing written past the size
    return out;
}

// A ".." takes the folder before it away only when a slash follows: "a/../" ends as "/app/bin/",
// while "a/.." stays as it is. Climbing past the root leaves the surplus in place, so
// "../../../../x" uses up bin and app and gives "/../../x". A rooted path drops the base folders
// but keeps a leading "//srv" of the base, and a null base leaves the result relative.
TEST(ClibFullPath, Table) {
    const struct {
        const char* base;
        const char* path;
        const char* out;
    } cases[] = {
        {"/app/bin/", "../etc/a.ini", "/app/etc/a.ini"},
        {"/app/bin/", "x//y/./z", "/app/bin/x/y/z"},
        {"/app/bin/", "a / b", "/app/bin/a/b"},
        {"/app/bin/", "/etc/x.ini", "/etc/x.ini"},
        {"/app/bin/", "/etc/conf/", "/etc/conf/"},
        {"/app/bin/", "/", "/"},
        {"/app/bin/", "/a//b", "/a/b"},
        {"/app/bin/", "/a/./b", "/a/b"},
        {"/app/bin/", "/a/b/../c", "/a/c"},
        {"/app/bin/", "/a/b/..", "/a/b/.."},
        {"/app/bin/", "/a b/c", "/a b/c"},
        {"/app/bin/", "/a /c", "/a/c"},
        {"/app/bin/", "/a/\"b\"", "/a/\"b\""},
        {"/app/bin/", "/a/x.ini.", "/a/x.ini."},
        {"/app/bin/", "\\etc\\x.ini", "/etc/x.ini"},
        {"/app/bin/", "  \"conf/a.ini\"\t", "/app/bin/conf/a.ini"},
        {"/app/bin/", "\" conf / a.ini \"", "/app/bin/conf/a.ini"},
        {"/app/bin/", "./a", "/app/bin/a"},
        {"/app/bin/", ".../x", "/x"},
        {"/app/bin/", "../../../../x", "/../../x"},
        {"/app/bin/", "a/..", "/app/bin/a/.."},
        {"/app/bin/", "a/../", "/app/bin/"},
        {"/app/bin/", "sub\\dir\\f.ini", "/app/bin/sub/dir/f.ini"},
        {"/app/bin/", "", "/app/bin/"},
        {"/app/bin/", "C:\\dir\\..\\x", "C:/x"},
        {"/app/bin/", "//srv/share/../x", "//srv/x"},
        {"//srv/share/dir/", "/x", "//srv/x"},
        {"//srv/share/dir/", "y/../z", "//srv/share/dir/z"},
        {nullptr, "rel/./x", "rel/x"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        // The base is null in one row, so the message prints a word in its place.
        EXPECT_EQ(fullPath(c.base, c.path), c.out)
            << "base '" << (c.base ? c.base : "(null)") << "' path '" << c.path << "'";
    }
}

TEST(ClibFullPath, CutToTheOutputSize) {
    // The size counts the terminator: eight bytes hold seven characters of "/app/bin/x", and one
    // byte holds only the terminator.
    EXPECT_EQ(fullPath("/app/bin/", "x", 8), "/app/bi");
    EXPECT_EQ(fullPath("/app/bin/", "x", 1), "");
    std::string longName(300, 'n');
    std::string out = fullPath("/", longName.c_str());
    // The slash and 258 letters are 259 characters, and the terminator makes 260 bytes.
    EXPECT_EQ(out, "/" + longName.substr(0, 258));
}

// Resolves the /proc link to the real executable and keeps everything up to and including the last
// slash, so "/a/b" becomes "/a/". A canonical path is absolute, so there is a slash to find.
std::string exeDir() {
    std::string exe = std::filesystem::canonical("/proc/self/exe").string();
    return exe.substr(0, exe.rfind('/') + 1);
}

TEST(ClibGetModuleDir, ExecutableAndPlugIn) {
    char dir[MAX_PATH];
    EXPECT_EQ(clibGetModuleDir(nullptr, dir, sizeof dir), dir);
    EXPECT_EQ(std::string(dir), exeDir());
    // Without a buffer the helper hands back storage of its own, which the test reads and does not
    // free.
    char* shared = clibGetModuleDir(nullptr, nullptr, 0);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(std::string(shared), exeDir());
    // Four bytes leave room for the first three characters and the terminator.
    char small[4];
    clibGetModuleDir(nullptr, small, sizeof small);
    EXPECT_EQ(std::string(small), exeDir().substr(0, 3));

    // The handle has to stay loaded until its directory has been read, so FreeLibrary comes last.
    // The expected directory is a literal, which ties the test to a module found there.
    HMODULE module = LoadLibrary(KIV_TEST_MODULE);
    ASSERT_NE(module, nullptr);
    EXPECT_STREQ(clibGetModuleDir(module, dir, sizeof dir), "/opt/kiv/lib/");
    FreeLibrary(module);
}

// The ".." is resolved on the text alone, as no "cfg" folder is created here. An absolute path
// ignores the executable's directory.
TEST(ClibGetModuleRelPath, ResolvesAgainstTheExecutable) {
    char out[MAX_PATH];
    EXPECT_EQ(clibGetModuleRelPath("cfg/../a.ini", out, sizeof out), out);
    EXPECT_EQ(std::string(out), exeDir() + "a.ini");
    clibGetModuleRelPath("/etc/hosts", out, sizeof out);
    EXPECT_STREQ(out, "/etc/hosts");
}

// Title and extension part at the last dot of the name, so "name.tar.gz" gives "name.tar" and
// "gz", and ".profile" has an empty title. A dot in a folder name does not count. Both kinds of
// slash end the directory, which keeps them as written.
TEST(ClibFileNameParts, Table) {
    const struct {
        const char* path;
        const char* dir;
        const char* name;
        const char* title;
        const char* ext;
    } cases[] = {
        {"dir/name.tar.gz", "dir/", "name.tar.gz", "name.tar", "gz"},
        {"dir.d/name", "dir.d/", "name", "name", ""},
        {"name", "", "name", "name", ""},
        {"a\\b\\c.txt", "a\\b\\", "c.txt", "c", "txt"},
        {"a\\b/c.txt", "a\\b/", "c.txt", "c", "txt"},
        {"dir/.profile", "dir/", ".profile", "", "profile"},
        {"dir/", "dir/", "", "", ""},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        // One buffer serves all four calls, so each result is compared before the next call
        // overwrites it.
        char out[MAX_PATH];
        EXPECT_STREQ(clibGetFileDir(c.path, out, sizeof out), c.dir) << c.path;
        EXPECT_STREQ(clibGetFileName(c.path, out, sizeof out), c.name) << c.path;
        EXPECT_STREQ(clibGetFileTitle(c.path, out, sizeof out), c.title) << c.path;
        EXPECT_STREQ(clibGetFileExt(c.path, out, sizeof out), c.ext) << c.path;
    }
    char small[3];
    EXPECT_STREQ(clibGetFileDir("abc/def", small, sizeof small), "ab");
    EXPECT_STREQ(clibGetFileTitle("x/abcd.e", small, sizeof small), "ab");
}

// Unlike clibGetFileDir, which returns "a\b\" unchanged, this edit in place also turns backslashes
// into slashes.
TEST(ClibStripFileName, Table) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"a/b/c.txt", "a/b/"}, {"/f", "/"}, {"f", ""}, {"a\\b\\c", "a/b/"}, {"a/b/", "a/b/"},
    };
    for (const auto& c : cases) {
        char buf[32];
        std::strcpy(buf, c.in);
        EXPECT_STREQ(clibStripFileName(buf, sizeof buf), c.out) << c.in;
    }
}

// The size includes the terminator: "a" in three bytes has room for the slash, "ab" does not and
// stays as it is. Empty text gets no slash, since that would turn it into the root.
TEST(ClibAddSlash, Table) {
    const struct {
        const char* in;
        int size;
        const char* out;
    } cases[] = {
        {"", 8, ""},     {"a", 3, "a/"},           {"ab", 3, "ab"},
        {"a/", 8, "a/"}, {" a \\ b ", 16, "a/b/"}, {"c:\\x", 16, "c:/x/"},
    };
    for (const auto& c : cases) {
        char buf[16];
        std::strcpy(buf, c.in);
        EXPECT_STREQ(clibAddSlash(buf, c.size), c.out) << "'" << c.in << "' size " << c.size;
    }
}

TEST(ClibFileTests, ExistsReadableTimeLength) {
    kivtest::TempDir dir;
    std::string file = dir.file("f");
    kivtest::writeFile(file, "0123456789");
    EXPECT_TRUE(clibFileExists(file.c_str()));
    EXPECT_TRUE(clibFileExists(dir.path().c_str()));
    EXPECT_FALSE(clibFileExists(dir.file("none").c_str()));
    EXPECT_TRUE(clibFileReadable(file.c_str()));
    EXPECT_FALSE(clibFileReadable(dir.file("none").c_str()));

    // The first entry is the access time and the second the modification time. They differ so that
    // a helper reading the wrong one fails.
    struct timespec times[2] = {{1000000000, 0}, {1234567890, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    EXPECT_EQ(clibGetFileTime(file.c_str()), 1234567890);
    EXPECT_EQ(clibGetFileTime(dir.file("none").c_str()), 0);
    // A link reports its own time, not its target's.
    ASSERT_EQ(symlink(file.c_str(), dir.file("link").c_str()), 0);
    struct stat st;
    ASSERT_EQ(lstat(dir.file("link").c_str(), &st), 0);
    EXPECT_EQ(clibGetFileTime(dir.file("link").c_str()), st.st_mtime);
    // The link was made just now, so its time must differ from the one set on the target. Without
    // this check, equal times would hide a helper that follows links.
    EXPECT_NE(clibGetFileTime(dir.file("link").c_str()), 1234567890);

    int fd = open(file.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(clibFileLength(fd), 10);
    close(fd);
}

TEST(ClibFileTests, UnreadableFile) {
    // Permission bits do not stop the superuser from reading, so the check below would fail under
    // root.
    if (geteuid() == 0) GTEST_SKIP() << "the superuser may read any file";
    kivtest::TempDir dir;
    kivtest::writeFile(dir.file("f"), "x");
    ASSERT_EQ(chmod(dir.file("f").c_str(), 0), 0);
    EXPECT_FALSE(clibFileReadable(dir.file("f").c_str()));
    // Finding a file needs access to its directory only, so it exists even with all its permission
    // bits cleared.
    EXPECT_TRUE(clibFileExists(dir.file("f").c_str()));
}

}  // namespace
