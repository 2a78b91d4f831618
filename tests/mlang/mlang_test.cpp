#include "mlang/mlang.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/files.h"
#include "support/temp_dir.h"
#include "vezeveza/profile.h"

namespace {

const std::string kFixture = std::string(KIV_TEST_DATA) + "/strings.res";
// "连接服务器失败" in GBK.
const char kGbkMessage[] = "\xC1\xAC\xBD\xD3\xB7\xFE\xCE\xF1\xC6\xF7\xCA\xA7\xB0\xDC";

// Declared after the managers of a test, so that no default manager is left
// behind once they are gone.
struct DefaultGuard {
    ~DefaultGuard() { MLangSetDefault(nullptr, nullptr, nullptr, 0); }
};

TEST(MLangManager, ReadsTextsOfTheModuleSectionByDecimalId) {
    CMLangMngr manager;
    manager.Initialize(nullptr, "tcapi", 10240);
    manager.SetResourceFile(kFixture.c_str());
    const char* message = manager.LoadString(20001);
    EXPECT_STREQ(message, kGbkMessage);
    EXPECT_STREQ(manager.LoadString(20002), "Format %s:%d");
    EXPECT_EQ(manager.LoadString(20001), message);
    EXPECT_STREQ(manager.LoadString(100), "");

    char buffer[8];
    EXPECT_STREQ(manager.LoadStringTo(20002, buffer, sizeof(buffer)), "Format ");
    EXPECT_STREQ(manager.LoadStringTo(12345, buffer, sizeof(buffer)), "");
}

TEST(MLangManager, IdsAreCutTo16Bits) {
    CMLangMngr manager;
    manager.Initialize(nullptr, "tcapi", 10240);
    manager.SetResourceFile(kFixture.c_str());
    const char* wrapped = manager.LoadString(70000);
    EXPECT_STREQ(wrapped, "Wrapped id");
    EXPECT_EQ(manager.LoadString(4464), wrapped);
}

TEST(MLangManager, AMissingIdIsReadOnce) {
    kivtest::TempDir dir;
    std::string file = dir.file("copy.res");
    kivtest::writeFile(file, kivtest::readFile(kFixture));
    CMLangMngr manager;
    manager.Initialize(nullptr, "tcapi", 10240);
    manager.SetResourceFile(file.c_str());
    EXPECT_STREQ(manager.LoadString(555), "");
    ASSERT_TRUE(WritePrivateProfileString("tcapi", "555", "now here", file.c_str()));
    EXPECT_STREQ(manager.LoadString(555), "");
    char buffer[32];
    EXPECT_STREQ(manager.LoadStringTo(555, buffer, sizeof(buffer)), "now here");
    manager.SetResourceFile(file.c_str());
    EXPECT_STREQ(manager.LoadString(555), "now here");
}

TEST(MLangManager, ASmallArenaCutsTheFirstTextAndThenRefusesNewIds) {
    CMLangMngr manager;
    manager.Initialize(nullptr, "tcapi", 16);
    manager.SetResourceFile(kFixture.c_str());
    const char* first = manager.LoadString(20003);
    EXPECT_STREQ(first, "Twenty characte");
    EXPECT_EQ(std::string(first).size(), 15u);
    EXPECT_STREQ(manager.LoadString(20002), "");
    EXPECT_EQ(manager.LoadString(20003), first);
}

TEST(MLangManager, DefaultPathIsTheExecutableWithResAppended) {
    char exe[MAX_PATH];
    GetModuleFileName(nullptr, exe, sizeof(exe));
    std::string res = std::string(exe) + ".res";
    kivtest::writeFile(res, "[noname]\r\n7=beside the program\r\n[taapi]\r\n7=taapi text\r\n");
    CMLangMngr unnamed;
    DefaultGuard guard;
    MLangSetDefault(&unnamed, nullptr, nullptr, 10240);
    EXPECT_STREQ(MLangLoadString(nullptr, 7), "beside the program");
    CMLangMngr named;
    named.Initialize(nullptr, "taapi", 10240);
    EXPECT_STREQ(named.LoadString(7), "taapi text");
    std::remove(res.c_str());
}

TEST(MLangManager, ReplacingTheDefaultEmptiesTheOldManager) {
    CMLangMngr a;
    CMLangMngr b;
    DefaultGuard guard;
    MLangSetDefault(&a, nullptr, "tcapi", 10240);
    MLangSetResourceFile(nullptr, kFixture.c_str());
    const char* text = MLangLoadString(nullptr, 20002);
    EXPECT_STREQ(text, "Format %s:%d");

    HMODULE module = reinterpret_cast<HMODULE>(0x1234);
    MLangSetDefault(&b, module, "taapi", 10240);
    EXPECT_STREQ(text, "");
    EXPECT_STREQ(a.LoadString(20002), "");
    EXPECT_EQ(MLangGetResourceModule(nullptr), module);
    MLangSetResourceFile(nullptr, kFixture.c_str());
    EXPECT_STREQ(MLangLoadString(nullptr, 1), "taapi one");

    MLangSetDefault(nullptr, nullptr, nullptr, 0);
    EXPECT_STREQ(MLangLoadString(nullptr, 1), "");
    EXPECT_EQ(MLangGetResourceModule(nullptr), nullptr);
    char buffer[8] = "dirty";
    EXPECT_STREQ(MLangLoadStringTo(nullptr, 1, buffer, sizeof(buffer)), "");
    EXPECT_STREQ(b.LoadString(1), "");
    b.SetResourceFile(kFixture.c_str());
    EXPECT_STREQ(b.LoadString(1), "taapi one");
}

TEST(MLangManager, ReplaceLeavesTheDefaultAlone) {
    CMLangMngr a;
    CMLangMngr b;
    DefaultGuard guard;
    MLangSetDefault(&a, nullptr, "tcapi", 10240);
    a.SetResourceFile(kFixture.c_str());
    MLangReplace(&a, &b, nullptr, "taapi", 10240);
    EXPECT_STREQ(MLangLoadString(nullptr, 20002), "");
    b.SetResourceFile(kFixture.c_str());
    EXPECT_STREQ(b.LoadString(1), "taapi one");
}

TEST(MLangManager, ModuleChangesEmptyTheCache) {
    kivtest::TempDir dir;
    std::string file = dir.file("copy.res");
    kivtest::writeFile(file, kivtest::readFile(kFixture));
    CMLangMngr manager;
    HMODULE first = reinterpret_cast<HMODULE>(0x10);
    manager.Initialize(first, "tcapi", 10240);
    manager.SetResourceFile(file.c_str());
    EXPECT_STREQ(manager.LoadString(556), "");
    ASSERT_TRUE(WritePrivateProfileString("tcapi", "556", "later", file.c_str()));
    manager.SetResourceModule(reinterpret_cast<HMODULE>(0x20));
    EXPECT_EQ(manager.GetResourceModule(), reinterpret_cast<HMODULE>(0x20));
    EXPECT_STREQ(manager.LoadString(556), "later");
    manager.SetResourceModule(nullptr);
    EXPECT_EQ(manager.GetResourceModule(), first);
}

TEST(MLangManager, ConcurrentFirstReadsGiveOneTextPerId) {
    kivtest::TempDir dir;
    std::string file = dir.file("many.res");
    std::string content = "[tcapi]\r\n";
    constexpr int kIds = 300;
    for (int id = 1; id <= kIds; ++id)
        content += std::to_string(id) + "=text number " + std::to_string(id) + "\r\n";
    kivtest::writeFile(file, content);
    CMLangMngr manager;
    manager.Initialize(nullptr, "tcapi", 10240);
    manager.SetResourceFile(file.c_str());

    constexpr int kThreads = 8;
    std::vector<std::vector<const char*>> seen(kThreads, std::vector<const char*>(kIds + 1));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int k = 0; k < kIds; ++k) {
                int id = 1 + (k * 7 + t * 37) % kIds;
                seen[t][id] = manager.LoadString(id);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (int id = 1; id <= kIds; ++id) {
        EXPECT_EQ(std::string(seen[0][id]), "text number " + std::to_string(id)) << id;
        for (int t = 1; t < kThreads; ++t) EXPECT_EQ(seen[t][id], seen[0][id]) << id;
    }
}

TEST(MLangLanguage, CodesCodePagesAndNormalForms) {
    char buffer[16];
    char small[3];
    EXPECT_STREQ(MLangGetLanguageCode(1033, small, sizeof(small)), "en");
    EXPECT_STREQ(MLangGetLanguageCode(2057, buffer, sizeof(buffer)), "2057");
    EXPECT_STREQ(MLangGetLanguageCode(2052, buffer, sizeof(buffer)), "chs");
    EXPECT_STREQ(MLangGetLanguageCode(1028, buffer, sizeof(buffer)), "cht");
    EXPECT_EQ(MLangGetLanguageCode(2052, nullptr, 16), nullptr);

    struct Row {
        WORD language;
        UINT codePage;
        WORD normal;
    };
    const Row rows[] = {
        {3076, 950, 1028}, {2052, 936, 2052}, {1033, 1252, 1033}, {2057, 1252, 1033},
        {1028, 950, 1028}, {1041, 936, 2052}, {4100, 950, 1028},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(MLangCodePageOfLanguage(r.language), r.codePage) << r.language;
        EXPECT_EQ(MLangNormalizeLanguage(r.language), r.normal) << r.language;
    }
}

std::string bytesOf(const TArray<BYTE>& array) {
    return std::string(reinterpret_cast<const char*>(array.m_pData),
                       static_cast<std::size_t>(array.m_nSize));
}

struct ConvertCase {
    int languageFrom;
    UINT codePageFrom;
    int languageTo;
    UINT codePageTo;
    std::string input;
    bool ok;
    std::string output;
};

TEST(MLangConvert, ConversionTable) {
    const std::string gbk = "A\xD6\xD0";          // "A中"
    const std::string utf8 = "A\xE4\xB8\xAD";     // "A中"
    const std::string utf16le("A\0\x2D\x4E", 4);  // "A中"
    const std::string utf16be("\0A\x4E\x2D", 4);  // "A中"
    const ConvertCase cases[] = {
        {MLANG_BY_CODEPAGE, 936, MLANG_BY_CODEPAGE, 65001, gbk, true, utf8},
        {MLANG_BY_CODEPAGE, 0, MLANG_BY_CODEPAGE, 65001, gbk, true, utf8},
        {MLANG_BY_CODEPAGE, 65001, MLANG_BY_CODEPAGE, 936, utf8, true, gbk},
        {MLANG_BY_CODEPAGE, 65001, MLANG_BY_CODEPAGE, 1201, utf8, true, utf16be},
        {MLANG_BY_CODEPAGE, 65001, MLANG_BY_CODEPAGE, 1200, utf8, true, utf16le},
        {MLANG_BY_CODEPAGE, 1201, MLANG_BY_CODEPAGE, 936, utf16be, true, gbk},
        {MLANG_BY_CODEPAGE, 1200, MLANG_BY_CODEPAGE, 1201, utf16le, true, utf16be},
        {MLANG_SIMPLIFIED, 936, MLANG_BY_CODEPAGE, 1200, gbk, true, utf16le},
        {MLANG_NEUTRAL, 65001, MLANG_NEUTRAL, 1200, utf8, true, utf16le},
        {MLANG_NEUTRAL, 1200, MLANG_NEUTRAL, 65001, utf16le, true, utf8},
        {MLANG_NEUTRAL, 65001, MLANG_BY_CODEPAGE, 936, utf8, true, gbk},
        {MLANG_BY_CODEPAGE, 936, MLANG_BY_CODEPAGE, 65001, "", true, ""},
        // No step of the chain for text without a Chinese form in GBK.
        {MLANG_NEUTRAL, 936, MLANG_NEUTRAL, 65001, gbk, false, gbk},
        // Code pages the conversion routines do not know.
        {MLANG_BY_CODEPAGE, 936, MLANG_BY_CODEPAGE, 65000, gbk, false, ""},
        {MLANG_BY_CODEPAGE, 437, MLANG_BY_CODEPAGE, 65001, gbk, false, gbk},
        // Simplified and traditional forms cannot be mapped here.
        {MLANG_SIMPLIFIED, 936, MLANG_TRADITIONAL, 65001, gbk, false, ""},
        {MLANG_TRADITIONAL, 65001, MLANG_SIMPLIFIED, 65001, utf8, false, ""},
        {MLANG_BY_CODEPAGE, 936, MLANG_BY_CODEPAGE, 950, gbk, false, ""},
    };
    for (const auto& c : cases) {
        TArray<BYTE> output(0);
        BYTE changed = 0;
        bool ok =
            MLangConvertText(c.languageFrom, c.codePageFrom, c.languageTo, c.codePageTo,
                             c.input.data(), static_cast<int>(c.input.size()), &changed, &output);
        std::string row = std::to_string(c.languageFrom) + "/" + std::to_string(c.codePageFrom) +
                          " to " + std::to_string(c.languageTo) + "/" +
                          std::to_string(c.codePageTo);
        EXPECT_EQ(ok, c.ok) << row;
        EXPECT_EQ(changed, 1) << row;
        EXPECT_EQ(bytesOf(output), c.output) << row;
    }
}

TEST(MLangConvert, SameLanguageAndCodePageTouchNothing) {
    TArray<BYTE> output(0);
    const BYTE sentinel[2] = {7, 8};
    output.Copy(sentinel, 2);
    BYTE changed = 9;
    const char text[] = "\xD6\xD0";
    EXPECT_TRUE(MLangConvertText(MLANG_BY_CODEPAGE, 936, MLANG_SIMPLIFIED, 54936, text, 2, &changed,
                                 &output));
    EXPECT_EQ(changed, 9);
    EXPECT_EQ(bytesOf(output), "\x07\x08");
}

}  // namespace
