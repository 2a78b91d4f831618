// One table of configuration operations run across every file kind, plain
// and enciphered, checking each operation's result and the bytes on disk.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "SessionManager/LocalCfg.h"
#include "SessionManager/appcore/CfgINI.h"
#include "SessionManager/appcore/CfgJson.h"
#include "SessionManager/appcore/CfgOther.h"
#include "SessionManager/appcore/CfgXML.h"
#include "security/blowfish.h"
#include "support/files.h"
#include "support/temp_dir.h"

using kiv::mobile::ILocalCfg;

namespace {

enum Kind { kJson, kMem, kXml, kIni, kOther, kKinds };
const char* const kKindNames[] = {"json", "memcache", "xml", "ini", "other"};

const std::string kXmlDecl = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n";
const std::string kNoFile = "<no file>";

// What the kind holds before the operation runs.
const std::array<std::string, kKinds> kInitial = {kNoFile, kNoFile, kXmlDecl + "<Cfg/>\r\n", kNoFile, "hello"};

std::string Padded(const std::string& text) {
    std::string data(text);
    data.resize((text.size() + 10) / 8 * 8, '\0');
    return data;
}

// A text as an enciphered file holds it: the text, its terminator and zero
// padding to ((n + 10) div 8) x 8 bytes, Blowfish ECB under the default key.
std::string LocalcfgTableEncipher(const std::string& text) {
    std::string data = Padded(text);
    BlowfishContext ctx;
    BlowfishInit(&ctx, LOCALCFG_DAX_DEFAULT_KEY, 32);
    EXPECT_TRUE(BlowfishEncryptBuffer(&ctx, data.data(), static_cast<std::uint32_t>(data.size())));
    return data;
}

std::unique_ptr<ILocalCfg> Open(Kind kind, const std::string& path, bool bEncrypted) {
    switch (kind) {
        case kJson: return std::make_unique<CCfgJson>(kiv::mobile::CfgType_Json, path.c_str(), bEncrypted, false);
        case kMem: return std::make_unique<CCfgJson>(kiv::mobile::CfgType_MemCache, path.c_str(), bEncrypted, false);
        case kXml: return std::make_unique<CCfgXML>(kiv::mobile::CfgType_XML, path.c_str(), bEncrypted, false);
        case kIni: return std::make_unique<CCfgINI>(kiv::mobile::CfgType_INI, path.c_str(), bEncrypted, false);
        default: return std::make_unique<CCfgOther>(kiv::mobile::CfgType_Other, path.c_str(), bEncrypted, false);
    }
}

std::string Str(ILocalCfg* p, const char* s, const char* k) {
    char sz[256];
    return p->GetString(s, k, sz, sizeof sz, -1, false);
}

std::string Num(double d) {
    char sz[32];
    std::snprintf(sz, sizeof sz, "%g", d);
    return sz;
}

// How the enciphered run of a kind stores the golden bytes.
enum DaxForm { kWhole, kAsIs };

struct Expect {
    std::string result;
    std::string file;  // kNoFile: no file afterwards
    DaxForm dax = kWhole;
};

struct Case {
    const char* name;
    // The operation; Input is the kind's own argument where a case needs one.
    std::function<std::string(ILocalCfg*, const std::string& input)> run;
    std::array<std::string, kKinds> input;
    std::array<Expect, kKinds> expect;
};

const std::string kHello = "hello";
const std::string kEmptyXml = kXmlDecl + "<Cfg/>\r\n";

const Case kCases[] = {
    {"SetString creates the nested section and is read back",
     [](ILocalCfg* p, const std::string&) {
         p->SetString("Sys/Net", "Host", "a.b", -1, true);
         return Str(p, "Sys/Net", "Host");
     },
     {},
     {{{"a.b", "{\"Sys\": {\"Net\": {\"Host\": \"a.b\"}}}"},
       {"a.b", kNoFile},
       {"a.b", kXmlDecl + "<Cfg>\r\n\t<Sys>\r\n\t\t<Net Host=\"a.b\"/>\r\n\t</Sys>\r\n</Cfg>\r\n"},
       {"a.b", "[Sys/Net]\r\nHost=a.b\r\n", kAsIs},
       {"", kHello}}}},
    {"SetInt, GetInt and GetIntDef of a missing key",
     [](ILocalCfg* p, const std::string&) {
         p->SetInt("A", "n", 5, -1, true);
         return std::to_string(p->GetInt("A", "n", -1, false)) + "," +
                std::to_string(p->GetIntDef("A", "m", 7, -1, false));
     },
     {},
     {{{"5,7", "{\"A\": {\"n\": 5}}"},
       {"5,7", kNoFile},
       {"5,7", kXmlDecl + "<Cfg>\r\n\t<A n=\"5\"/>\r\n</Cfg>\r\n"},
       {"5,7", "[A]\r\nn=5\r\n", kAsIs},
       {"0,0", kHello}}}},
    {"SetFloat stores six decimals",
     [](ILocalCfg* p, const std::string&) {
         p->SetFloat("A", "f", 1.5f, -1, true);
         return Str(p, "A", "f") + "," + Num(p->GetFloat("A", "f", -1, false));
     },
     {},
     {{{"1.500000,1.5", "{\"A\": {\"f\": 1.500000}}"},
       {"1.500000,1.5", kNoFile},
       {"1.500000,1.5", kXmlDecl + "<Cfg>\r\n\t<A f=\"1.500000\"/>\r\n</Cfg>\r\n"},
       {"1.500000,1.5", "[A]\r\nf=1.500000\r\n", kAsIs},
       {",0", kHello}}}},
    {"GetStringDef and GetFloatDef of a missing key give the default; nothing is written",
     [](ILocalCfg* p, const std::string&) {
         char sz[32];
         return std::string(p->GetStringDef("Miss", "k", "dflt", sz, sizeof sz, -1, false)) + "," +
                Num(p->GetFloatDef("Miss", "f", 2.25f, -1, false));
     },
     {},
     {{{"dflt,2.25", kNoFile},
       {"dflt,2.25", kNoFile},
       {"dflt,2.25", kEmptyXml},
       {"dflt,2.25", kNoFile},
       {",0", kHello}}}},
    {"AddSection twice",
     [](ILocalCfg* p, const std::string&) {
         int a = p->AddSection("L", "Item", true);
         int b = p->AddSection("L", "Item", true);
         return std::to_string(a) + "," + std::to_string(b);
     },
     {},
     {{{"1,1", "{\"L\": {\"Item\": {}}}"},
       {"1,1", kNoFile},
       {"0,1", kXmlDecl + "<Cfg>\r\n\t<L>\r\n\t\t<Item/>\r\n\t\t<Item/>\r\n\t</L>\r\n</Cfg>\r\n"},
       {"0,0", "[L]\r\nItem=\r\n", kAsIs},
       {"0,0", kHello}}}},
    {"ReloadCfg and FlushCfg results",
     [](ILocalCfg* p, const std::string&) {
         return std::to_string(p->ReloadCfg(true)) + "," + std::to_string(p->FlushCfg(true));
     },
     {},
     {{{"0,0", kNoFile}, {"0,0", kNoFile}, {"0,0", kEmptyXml}, {"1,1", kNoFile}, {"1,1", kHello}}}},
    {"SetCfgText replaces the whole file",
     [](ILocalCfg* p, const std::string& input) { return std::to_string(p->SetCfgText(input.c_str())); },
     {"{\"x\": 1}", "{\"x\": 1}", "<R a=\"1\"/>", "[S]\r\nk=v\r\n", "whole text"},
     {{{"0", "{\"x\": 1}"},
       {"0", kNoFile},
       {"0", kXmlDecl + "<R a=\"1\"/>\r\n"},
       {"1", "[S]\r\nk=v\r\n"},
       {"1", "whole text"}}}},
};

class LocalCfgTable : public ::testing::TestWithParam<bool> {};

TEST_P(LocalCfgTable, EveryCaseOnEveryKind) {
    bool bEncrypted = GetParam();
    for (const Case& c : kCases) {
        for (int k = 0; k < kKinds; ++k) {
            Kind kind = static_cast<Kind>(k);
            if (bEncrypted && kind == kMem) continue;
            SCOPED_TRACE(std::string(c.name) + " / " + kKindNames[k] + (bEncrypted ? " (.dax)" : ""));
            kivtest::TempDir dir;
            std::string path = dir.file(bEncrypted ? "cfg.dax" : "cfg.txt");
            if (kInitial[k] != kNoFile)
                kivtest::writeFile(path, bEncrypted ? LocalcfgTableEncipher(kInitial[k]) : kInitial[k]);
            {
                std::unique_ptr<ILocalCfg> cfg = Open(kind, path, bEncrypted);
                EXPECT_EQ(c.run(cfg.get(), c.input[k]), c.expect[k].result);
            }
            const Expect& e = c.expect[k];
            if (e.file == kNoFile) {
                EXPECT_FALSE(std::filesystem::exists(path));
            } else {
                std::string golden = bEncrypted && e.dax == kWhole ? LocalcfgTableEncipher(e.file) : e.file;
                EXPECT_EQ(kivtest::readFile(path), golden);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PlainAndEnciphered, LocalCfgTable, ::testing::Bool());

// A value written to an enciphered file reads back through a fresh object.
TEST(LocalCfgDax, ValuesRoundTripThroughAFreshObject) {
    struct Row {
        Kind kind;
        const char* name;
    } rows[] = {{kJson, "cfg.dax"}, {kXml, "taapi.dax"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(kKindNames[row.kind]);
        kivtest::TempDir dir;
        std::string path = dir.file(row.name);
        if (row.kind == kXml) kivtest::writeFile(path, LocalcfgTableEncipher(kEmptyXml));
        {
            auto cfg = Open(row.kind, path, true);
            cfg->SetString("TAEngine/Log", "Path", "中文/taapi.log", -1, false);
            cfg->SetInt("TAEngine/Log", "Level", 4, -1, false);
            EXPECT_EQ(cfg->FlushCfg(true), 0);
        }
        std::string bytes = kivtest::readFile(path);
        EXPECT_EQ(bytes.size() % 8, 0u);
        EXPECT_EQ(bytes.find("taapi"), std::string::npos) << "stored in clear";
        auto again = Open(row.kind, path, true);
        EXPECT_EQ(Str(again.get(), "TAEngine/Log", "Path"), "中文/taapi.log");
        EXPECT_EQ(again->GetInt("TAEngine/Log", "Level", -1, false), 4);
        // The same bytes read without the key do not parse.
        auto plain = Open(row.kind, path, false);
        EXPECT_EQ(Str(plain.get(), "TAEngine/Log", "Path"), "");
    }
}

TEST(LocalCfgDax, KeyIsANamedSettingWithTheFixedDefault) {
    EXPECT_STREQ(LocalCfgGetDaxKey().Str(), "qvmrt@lanternfox@setup@pack@zip@");
    kivtest::TempDir dir;
    std::string path = dir.file("k.dax");
    LocalCfgSetDaxKey("another key");
    {
        CCfgJson cfg(kiv::mobile::CfgType_Json, path.c_str(), true, false);
        cfg.SetInt("", "v", 9, -1, true);
    }
    LocalCfgSetDaxKey(nullptr);
    EXPECT_STREQ(LocalCfgGetDaxKey().Str(), LOCALCFG_DAX_DEFAULT_KEY);
    {
        CCfgJson cfg(kiv::mobile::CfgType_Json, path.c_str(), true, true);
        EXPECT_EQ(cfg.GetIntDef("", "v", -1, -1, false), -1) << "read under the default key";
    }
    LocalCfgSetDaxKey("another key");
    CCfgJson cfg(kiv::mobile::CfgType_Json, path.c_str(), true, true);
    EXPECT_EQ(cfg.GetInt("", "v", -1, false), 9);
    LocalCfgSetDaxKey(nullptr);
}

}  // namespace
