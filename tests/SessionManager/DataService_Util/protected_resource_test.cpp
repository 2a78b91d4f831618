// The protected-resource service: its set-up from the system configuration
// (lists and key file), "GetFile" with the bridge's two calls, unknown names.
#include "SessionManager/DataService_Util/FileSecurityMagSvc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "SessionManager/LocalCfg.h"
#include "SessionManager/hook_fakes.h"
#include "security/blowfish.h"
#include "support/files.h"
#include "support/zip_maker.h"

namespace {

std::string Encipher(std::string plain, const std::string& key) {
    BlowfishContext ctx;
    BlowfishInit(&ctx, key.data(), static_cast<int>(key.size()));
    BlowfishEncryptBuffer(&ctx, plain.data(), static_cast<std::uint32_t>(plain.size() / 8 * 8));
    return plain;
}

class ResourceHost {
public:
    // The system configuration's "Public" members (without braces); none
    // at all when null.
    explicit ResourceHost(const char* pszPublic) : host({CFileSecurityMagSvc::ClassInfo()}) {
        std::filesystem::create_directories(host.host.home + "web");
        kivtest::writeFile(host.host.home + "web/manifest.json", R"({"Public":{"DecryptRule":"*.js"}})");
        EXPECT_EQ(host.Start(pszPublic ? std::string("{\"Public\":{") + pszPublic + "}}" : "{}"), 0);
    }
    void Put(const std::string& relative, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(host.host.home + relative).parent_path());
        kivtest::writeFile(host.host.home + relative, bytes);
    }
    kiv::mobile::IDataService* Service() { return host.Service("FileSecurityMagSvc"); }
    // The bridge's way: 102,400 bytes first, then the result plus one.
    std::string GetFile(const std::string& name, int* pnFirst = nullptr) {
        std::string buffer(102400, '\0');
        int n = Service()->GetOpt("GetFile", name.c_str(), buffer.data(), static_cast<int>(buffer.size()));
        if (pnFirst) *pnFirst = n;
        if (n > static_cast<int>(buffer.size())) {
            buffer.assign(static_cast<std::size_t>(n) + 1, '\0');
            n = Service()->GetOpt("GetFile", name.c_str(), buffer.data(), static_cast<int>(buffer.size()));
        }
        return n < 0 ? std::string("<none>") : buffer.substr(0, static_cast<std::size_t>(n));
    }

    kivtest::HostFixture host;
};

TEST(ProtectedResource, AMissingKeyFileGivesTheReadersDefaultKey) {
    ResourceHost missing(R"("FileSecurityList":"web/","PkgSignPubKeyName":"keys/none.key")");
    const std::string plain = "function main() { return 42; }";
    missing.Put("web/a.js", Encipher(plain, LocalCfgGetDaxKey().Str()));
    EXPECT_EQ(missing.GetFile("web/a.js"), plain);

    ResourceHost keyed(R"("FileSecurityList":"web/","PkgSignPubKeyName":"keys/resource.key")");
    keyed.Put("keys/resource.key", "resource-key");  // read when the service is first asked for
    keyed.Put("web/a.js", Encipher(plain, "resource-key"));
    EXPECT_EQ(keyed.GetFile(keyed.host.host.home + "web/a.js"), plain) << "a full path works too";
}

TEST(ProtectedResource, ALargeResourceComesWholeThroughTheSecondCall) {
    ResourceHost host(R"("ZipPackageList":"pkg/")");
    std::string big(102401, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
    ASSERT_TRUE(kivtest::MakeZip(host.host.host.home + "pkg/ui/ui.zip", {{"big.txt", big}, {"small.txt", "s"}}));
    int nFirst = 0;
    EXPECT_EQ(host.GetFile("pkg/ui/big.txt", &nFirst), big);
    EXPECT_EQ(nFirst, 102401) << "the first call tells the size";
    EXPECT_EQ(host.GetFile("pkg/ui/small.txt"), "s");
}

TEST(ProtectedResource, UnknownNamesAnswerMinusOne) {
    ResourceHost host(R"("FileSecurityList":"web/","ZipPackageList":"pkg/")");
    ASSERT_TRUE(kivtest::MakeZip(host.host.host.home + "pkg/ui/ui.zip", {{"a.txt", "a"}}));
    host.Put("other/b.js", "b");
    for (const char* name : {"other/b.js", "pkg/ui/none.txt", "pkg/none/a.txt", "../outside.js", "/etc/passwd"}) {
        char buffer[16] = {};
        EXPECT_EQ(host.Service()->GetOpt("GetFile", name, buffer, 16), -1) << name;
    }
    char buffer[4] = {};
    EXPECT_EQ(host.Service()->GetOpt("Other", "x", buffer, 4), 0);
}

TEST(ProtectedResource, WithoutListsEveryFileIsUnknown) {
    ResourceHost host(nullptr);
    host.Put("web/a.js", "a");
    char buffer[16] = {};
    EXPECT_EQ(host.Service()->GetOpt("GetFile", "web/a.js", buffer, 16), -1);
    EXPECT_EQ(static_cast<CFileSecurityMagSvc*>(host.Service())->Request(1, "", 0), 0);
}

}  // namespace
