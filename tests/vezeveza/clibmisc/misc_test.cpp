#include "vezeveza/clibmisc/misc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(ClibMiscAlloc, SizesOfZeroOrLessGiveNull) {
    EXPECT_EQ(clibAlloc(0), nullptr);
    EXPECT_EQ(clibAlloc(-5), nullptr);
    auto* block = static_cast<char*>(clibAlloc(16));
    ASSERT_NE(block, nullptr);
    std::memset(block, 'x', 16);
    EXPECT_EQ(clibFree(block), nullptr);
}

TEST(ClibMiscAlloc, FreeOfNullReturnsNull) { EXPECT_EQ(clibFree(nullptr), nullptr); }

TEST(ClibMiscAlloc, MemDupCopiesEveryByte) {
    const char data[5] = {'a', '\0', 'b', '\x80', 'c'};
    auto* copy = static_cast<char*>(clibMemDup(data, 5));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(static_cast<const void*>(copy), static_cast<const void*>(data));
    EXPECT_EQ(std::memcmp(copy, data, 5), 0);
    clibFree(copy);
    EXPECT_EQ(clibMemDup(data, 0), nullptr);
    EXPECT_EQ(clibMemDup(data, -1), nullptr);
}

TEST(ClibMiscAlloc, StrDupCopiesAndNullGivesAnEmptyText) {
    const char* text = "abc";
    char* copy = clibStrDup(text);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, text);
    EXPECT_STREQ(copy, "abc");
    clibFree(copy);
    char* empty = clibStrDup(nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty[0], '\0');
    clibFree(empty);
}

struct NormalizeCase {
    const char* path;
    BOOL backslash;
    bool ok;
    const char* expected;
};

TEST(ClibMiscPath, NormalizeTable) {
    const NormalizeCase cases[] = {
        {"/a/./b//c/../d", FALSE, true, "/a/b/d"},
        {"a/b", FALSE, false, ""},
        {"/a/../b", FALSE, false, ""},
        {"/a/b/c/.../d", FALSE, true, "/a/d"},
        {"/a/b/c/..../d", FALSE, false, ""},
        {"/ a / b /", FALSE, true, "/a/b/"},
        {"/a/b/..", FALSE, true, "/a/b/.."},
        {"/", FALSE, true, "/"},
        {"//srv/share/x/../y", FALSE, true, "\\\\srv/share/y"},
        {"C:\\a\\b\\..\\c", TRUE, true, "C:\\a\\c"},
        {"C:\\a\\..\\c", TRUE, false, ""},
        {"\\a\\b", TRUE, false, ""},
        {"\\\\srv\\x\\", TRUE, true, "\\\\srv\\x\\"},
        {"/a\\b/c", FALSE, true, "/a\\b/c"},
    };
    for (const auto& c : cases) {
        char buffer[64] = "untouched";
        BOOL ok = clibNormalizePath(c.path, buffer, sizeof(buffer), c.backslash);
        EXPECT_EQ(ok != FALSE, c.ok) << c.path;
        EXPECT_STREQ(buffer, c.ok ? c.expected : "untouched") << c.path;
    }
}

TEST(ClibMiscPath, NormalizeCutsToTheBufferAndAcceptsNoBuffer) {
    char buffer[4];
    EXPECT_TRUE(clibNormalizePath("/a/b/d", buffer, sizeof(buffer), FALSE));
    EXPECT_STREQ(buffer, "/a/");
    EXPECT_TRUE(clibNormalizePath("/a/b/d", nullptr, 0, FALSE));
    EXPECT_FALSE(clibNormalizePath(nullptr, buffer, sizeof(buffer), FALSE));
}

struct CombineCase {
    const char* path;
    const char* base;
    BOOL backslash;
    bool ok;
    const char* expected;
};

TEST(ClibMiscPath, CombineTable) {
    const CombineCase cases[] = {
        {"x/y", "/home/", FALSE, true, "/home/x/y"},
        {"x/y", "/home", FALSE, false, ""},
        {"x\\y", "/home\\", FALSE, true, "/home/x/y"},
        {"/abs/./p", "/home/", FALSE, true, "/abs/p"},
        {"x", "", FALSE, false, ""},
        {"x/../y", "/b/c/", FALSE, true, "/b/c/y"},
        {"x\\y", "C:\\base\\", TRUE, true, "C:\\base\\x\\y"},
        {"y/z", "C:/b/", TRUE, true, "C:\\b\\y\\z"},
        {"\\root\\f", "D:\\base\\", TRUE, true, "D:\\root\\f"},
        {"\\root", "\\\\srv\\", TRUE, false, ""},
        {"x", "base\\", TRUE, false, ""},
        {"x", "C:\\base", TRUE, false, ""},
    };
    for (const auto& c : cases) {
        char buffer[64];
        std::strcpy(buffer, c.path);
        BOOL ok = clibCombinePath(buffer, sizeof(buffer), c.base, c.backslash);
        EXPECT_EQ(ok != FALSE, c.ok) << c.path << " on " << c.base;
        EXPECT_STREQ(buffer, c.ok ? c.expected : c.path) << c.path << " on " << c.base;
    }
}

TEST(ClibMiscSearchPath, LoadsALibraryByItsPath) {
    HMODULE module = clibLoadLibraryWithPath(KIV_TEST_MODULE);
    ASSERT_NE(module, nullptr);
    EXPECT_NE(GetProcAddress(module, "_getsoname"), nullptr);
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(clibLoadLibraryWithPath("/nonexistent-dir/libnothing.so"), nullptr);
    EXPECT_EQ(clibLoadLibraryWithPath(nullptr), nullptr);
}

}  // namespace
