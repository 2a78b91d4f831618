// Seeds of the resource packages: zip packages written as the tests write
// them, with a manifest's rule list and files enciphered with the reader's
// key, and the loadsetting.json texts that name the package in use.
#include <cstdlib>
#include <string>

#include "security/blowfish.h"
#include "seeds/seed_writer.h"
#include "support/zip_maker.h"

namespace fuzzseeds {
namespace {

// resource_package_fuzz's key text.
constexpr char kKey[] = "resource-key";

// The stored form of a protected file: its whole 8-byte blocks enciphered.
std::string Encipher(std::string plain) {
    BlowfishContext cipher;
    BlowfishInit(&cipher, kKey, static_cast<int>(sizeof(kKey) - 1));
    BlowfishEncryptBuffer(&cipher, plain.data(), static_cast<std::uint32_t>(plain.size() / 8 * 8));
    return plain;
}

std::string Manifest(const std::string& rules) { return R"({"Public":{"DecryptRule":")" + rules + R"("}})"; }

std::string Package(const kivtest::ZipEntries& entries, bool bDeflate = true) {
    const Bytes bytes = ZipBytes([&](const std::string& path) { return kivtest::MakeZip(path, entries, bDeflate); });
    return std::string(bytes.begin(), bytes.end());
}

// The input: selector, the two lengths, loadsetting.json's text, the path of
// the entry, the package.
Seed ResourceSeedsInput(const char* pszName, std::uint8_t selector, const std::string& settings,
                        const std::string& entry, const std::string& package) {
    Bytes input = {selector, static_cast<std::uint8_t>(settings.size()), static_cast<std::uint8_t>(entry.size())};
    for (const std::string* part : {&settings, &entry, &package}) input.insert(input.end(), part->begin(), part->end());
    return {pszName, input};
}

std::vector<Seed> ResourcePackages() {
    const std::string page = "<html><body>protected page of the package</body></html>";
    const kivtest::ZipEntries entries = {
        {"index.html", Encipher(page)},
        {"js/app.js", "function start() { return 1; }"},
        {"manifest.json", Manifest("*.html")},
    };
    const std::string deflated = Package(entries);
    constexpr std::uint8_t kSettings = 1, kSmallBuffer = 2;
    return {
        ResourceSeedsInput("enciphered-page", 0, "", "index.html", deflated),
        ResourceSeedsInput("plain-script-of-the-package-in-use", kSettings, R"({"CurUseName":"app_2.zip"})",
                           "js/app.js", deflated),
        ResourceSeedsInput("package-in-use-outside-the-home", kSettings, R"({"CurUseName":"../../../outside.zip"})",
                           "index.html", deflated),
        ResourceSeedsInput("page-into-a-small-buffer", kSmallBuffer, "", "index.html", Package(entries, false)),
        ResourceSeedsInput(
            "more-rules-than-kept", 0, "", "index.html",
            Package({{"index.html", Encipher(page)}, {"manifest.json", Manifest("*,*,*,*,*,*,*,*,*,*,*,*,*,*,*,*")}})),
        ResourceSeedsInput(
            "prefix-rule", 0, "", "js/app.js",
            Package({{"js/app.js", Encipher("var enciphered = true;")}, {"manifest.json", Manifest("js/*.js")}})),
    };
}

}  // namespace

std::vector<TargetSeeds> ResourceSeeds() { return {{"SessionManager", "resource_package_fuzz", &ResourcePackages}}; }

}  // namespace fuzzseeds
