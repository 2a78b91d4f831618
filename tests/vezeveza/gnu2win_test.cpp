#include "vezeveza/gnu2win.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

namespace {

TEST(LoadLibrary, FailurePrintsTheLoaderError) {
    testing::internal::CaptureStdout();
    HMODULE module = LoadLibrary("/no/such/module.so");
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(module, nullptr);
    EXPECT_EQ(printed.rfind("\r\ndlopen failed: /no/such/module.so ", 0), 0u) << printed;
    EXPECT_EQ(printed.substr(printed.size() - 2), "\r\n");
    EXPECT_NE(printed.find("No such file"), std::string::npos) << printed;
}

TEST(LoadLibrary, SymbolsAndModuleName) {
    HMODULE libm = LoadLibrary("libm.so.6");
    ASSERT_NE(libm, nullptr);
    auto cosine = reinterpret_cast<double (*)(double)>(GetProcAddress(libm, "cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(GetProcAddress(libm, "no_such_symbol_here"), nullptr);
    // Without "_getsoname" the module has no name to give.
    char name[64] = "junk";
    EXPECT_EQ(GetModuleFileName(libm, name, sizeof name), 0u);
    EXPECT_STREQ(name, "");
    EXPECT_TRUE(FreeLibrary(libm));
}

TEST(GetModuleFileName, PlugInNamesItself) {
    HMODULE module = LoadLibrary(KIV_TEST_MODULE);
    ASSERT_NE(module, nullptr);
    char name[64];
    EXPECT_EQ(GetModuleFileName(module, name, sizeof name), 25u);
    EXPECT_STREQ(name, "/opt/kiv/lib/libsample.so");
    char small[5];
    EXPECT_EQ(GetModuleFileName(module, small, sizeof small), 4u);
    EXPECT_STREQ(small, "/opt");
    FreeLibrary(module);
}

TEST(GetModuleFileName, ExecutablePath) {
    char path[MAX_PATH];
    DWORD n = GetModuleFileName(nullptr, path, sizeof path);
    std::string exe = std::filesystem::canonical("/proc/self/exe").string();
    EXPECT_EQ(n, exe.size());
    EXPECT_EQ(std::string(path), exe);
    EXPECT_EQ(exe.substr(exe.size() - 14), "vezeveza_tests");
    char small[4];
    EXPECT_EQ(GetModuleFileName(nullptr, small, sizeof small), 3u);
    EXPECT_EQ(std::string(small), exe.substr(0, 3));
}

TEST(GetComputerName, CutsButReportsTheFullLength) {
    char host[MAX_PATH] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    std::string full = host;
    char buf[4] = "xyz";
    DWORD size = 4;
    EXPECT_TRUE(GetComputerName(buf, &size));
    EXPECT_EQ(std::string(buf), full.substr(0, 3));
    EXPECT_EQ(size, full.size());
    size = 0;
    EXPECT_TRUE(GetComputerName(nullptr, &size));
    EXPECT_EQ(size, full.size());
}

TEST(GetUserName, LoginNameOrRootCut) {
    const char* login = getlogin();
    std::string expected = login && *login ? login : "root";
    char buf[3] = "zz";
    DWORD size = 3;
    EXPECT_TRUE(GetUserName(buf, &size));
    EXPECT_EQ(std::string(buf), expected.substr(0, 2));
    EXPECT_EQ(size, 2u);
    char whole[MAX_PATH];
    size = sizeof whole;
    EXPECT_TRUE(GetUserName(whole, &size));
    EXPECT_EQ(std::string(whole), expected);
    EXPECT_EQ(size, expected.size());
    EXPECT_FALSE(GetUserName(nullptr, &size));
    EXPECT_FALSE(GetUserName(whole, nullptr));
}

TEST(Gnu2WinStubs, ChangeNothing) {
    char buf[8] = "junk";
    EXPECT_EQ(GetEnvironmentVariable("PATH", buf, sizeof buf), 0u);
    EXPECT_STREQ(buf, "");
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    EXPECT_TRUE(SetEnvironmentVariable("PATH", "/nowhere"));
    EXPECT_EQ(std::string(std::getenv("PATH") ? std::getenv("PATH") : ""), path);
    char dest[4] = "abc";
    EXPECT_EQ(LCMapString(0x804, 0, "abc", 3, dest, sizeof dest), 0);
    EXPECT_STREQ(dest, "abc");
    EXPECT_EQ(CoInitializeEx(nullptr, 0), 0);
    EXPECT_EQ(CoInitialize(nullptr), 0);
    CoUninitialize();
    int x = 0;
    EXPECT_TRUE(IsBadReadPtr(nullptr));
    EXPECT_FALSE(IsBadReadPtr(&x, 4));
    EXPECT_TRUE(IsBadWritePtr(nullptr));
    EXPECT_FALSE(IsBadWritePtr(&x));
}

TEST(GetLastError, IsTheThreadsErrorNumber) {
    FILE* f = std::fopen("/no/such/dir/file", "rb");
    EXPECT_EQ(f, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ENOENT));
}

TEST(ClibGetClockSeconds, IsProcessorTimeInSeconds) {
    long before = static_cast<long>(std::clock() / 1000000);
    long seconds = clibGetClockSeconds();
    long after = static_cast<long>(std::clock() / 1000000);
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, after);
}

// Sets the time zone for one test and restores it.
class TimeZone {
public:
    explicit TimeZone(const char* tz) {
        const char* old = std::getenv("TZ");
        had_ = old != nullptr;
        if (had_) old_ = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~TimeZone() {
        if (had_) setenv("TZ", old_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    bool had_ = false;
    std::string old_;
};

TEST(ClibUnixTimeToSystemTime, LastDayOfA31DayMonth) {
    TimeZone utc("UTC0");
    SYSTEMTIME st{};
    // 2024-01-31 23:59:59.999999 UTC, a Wednesday.
    clibUnixTimeToSystemTime(1706745599, 999999, &st);
    EXPECT_EQ(st.wYear, 2024);
    EXPECT_EQ(st.wMonth, 1);
    EXPECT_EQ(st.wDayOfWeek, 3);
    EXPECT_EQ(st.wDay, 31);
    EXPECT_EQ(st.wHour, 23);
    EXPECT_EQ(st.wMinute, 59);
    EXPECT_EQ(st.wSecond, 59);
    EXPECT_EQ(st.wMilliseconds, 999);
}

TEST(ClibUnixTimeToSystemTime, UsesTheLocalZone) {
    TimeZone beijing("CST-8");
    SYSTEMTIME st{};
    clibUnixTimeToSystemTime(1706745599, 0, &st);
    EXPECT_EQ(st.wMonth, 2);
    EXPECT_EQ(st.wDay, 1);
    EXPECT_EQ(st.wDayOfWeek, 4);
    EXPECT_EQ(st.wHour, 7);
}

TEST(SystemTimeToFileTime, LocalCalendarTimeToSeconds) {
    SYSTEMTIME st{2024, 1, 0, 31, 0, 0, 0, 0};
    FILETIME ft = 0;
    {
        TimeZone utc("UTC0");
        EXPECT_TRUE(SystemTimeToFileTime(&st, &ft));
        EXPECT_EQ(ft, 1706659200);
    }
    {
        TimeZone beijing("CST-8");
        EXPECT_TRUE(SystemTimeToFileTime(&st, &ft));
        EXPECT_EQ(ft, 1706659200 - 8 * 3600);
    }
    FILETIME copy = 0;
    EXPECT_TRUE(LocalFileTimeToFileTime(&ft, &copy));
    EXPECT_EQ(copy, ft);
}

TEST(GetLocalTime, MatchesTheWallClock) {
    std::time_t before = std::time(nullptr);
    SYSTEMTIME st{};
    GetLocalTime(&st);
    // time() reads the kernel's coarse clock, a tick behind the one
    // GetLocalTime reads, so that one may already name the next second.
    std::time_t after = std::time(nullptr) + 1;
    bool matched = false;
    for (std::time_t t = before; t <= after; ++t) {
        std::tm tm{};
        localtime_r(&t, &tm);
        matched = matched ||
                  (st.wYear == tm.tm_year + 1900 && st.wMonth == tm.tm_mon + 1 &&
                   st.wDay == tm.tm_mday && st.wDayOfWeek == tm.tm_wday && st.wHour == tm.tm_hour &&
                   st.wMinute == tm.tm_min && st.wSecond == tm.tm_sec);
    }
    EXPECT_TRUE(matched);
    EXPECT_LT(st.wMilliseconds, 1000);
}

TEST(Gnu2WinCase, AsciiOnly) {
    const struct {
        char* (*fn)(char*);
        const char* in;
        const char* out;
    } cases[] = {
        {_strupr, "abZ1\xc4\xe3", "ABZ1\xc4\xe3"},
        {_strlwr, "ABz1\xc4\xe3", "abz1\xc4\xe3"},
        {clibStrSwapCase, "aB-z\xc4\xe3", "Ab-Z\xc4\xe3"},
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        EXPECT_EQ(c.fn(text.data()), text.data());
        EXPECT_EQ(text, c.out) << c.in;
        EXPECT_EQ(c.fn(nullptr), nullptr);
    }
}

TEST(ClibGbkCharNext, Steps) {
    const struct {
        const char* text;
        int step;
    } cases[] = {
        {"a", 1}, {"", 1}, {"\x9f\x40", 1}, {"\xa0\xa1", 2}, {"\xc4\xe3", 2}, {"\xc4", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(clibGbkCharNext(c.text), c.text + c.step) << "byte " << int(c.text[0] & 0xff);
    }
    EXPECT_EQ(clibGbkCharNext(nullptr), nullptr);
}

}  // namespace
