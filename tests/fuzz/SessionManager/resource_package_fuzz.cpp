// Fuzz target of resource packages read through their folder
// (CFileSecurityMag): the zip package that stands in for a package folder,
// its manifest.json with the rule list of enciphered files, the folder's
// loadsetting.json naming the package in use, and the entry asked for. The
// first byte picks whether loadsetting.json exists and the reader's buffer
// size; the next two give the lengths of loadsetting.json's text and of the
// entry's path; the package's bytes follow them.
//
// Besides "no crash, no sanitizer report" it checks that no file outside
// the home folder is ever read (loadsetting.json may name any path), that
// the result is a size or 0 or -1, and that reading the same entry again
// from the packages and rules kept open gives the same bytes.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SessionManager/resource/FileSecurityMag.h"
#include "support/zip_maker.h"

namespace {

const char kSecret[] = "PACKAGE OUTSIDE THE HOME FOLDER";
constexpr char kKey[] = "resource-key";

struct Home {
    std::string root = (std::filesystem::temp_directory_path() / ("kiv-fuzz-pkg-" + std::to_string(getpid()))).string();
    std::string home = root + "/home/";
    std::string folder = home + "pkg/app/";
    Home() {
        std::filesystem::create_directories(folder);
        // A package beside the home folder holding the entries the seeds ask
        // for.
        if (!kivtest::MakeZip(root + "/outside.zip", {{"index.html", kSecret}, {"js/app.js", kSecret}})) {
            std::abort();
        }
    }
    ~Home() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    void Write(const std::string& path, const char* pData, std::size_t nSize) const {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(pData, static_cast<std::streamsize>(nSize));
        if (!out) std::abort();
    }
};

std::vector<char> Load(CFileSecurityMag& reader, const std::string& path, int nSize, int* pnRead) {
    std::vector<char> buffer(static_cast<std::size_t>(nSize), '\x5A');
    *pnRead = reader.LoadFile(path.c_str(), buffer.data(), nSize);
    if (*pnRead < -1) std::abort();
    buffer.resize(static_cast<std::size_t>(std::clamp(*pnRead, 0, nSize)));
    return buffer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Home home;
    if (size < 3) return 0;
    const std::uint8_t selector = data[0];
    const char* p = reinterpret_cast<const char*>(data) + 3;
    std::size_t left = size - 3;
    const std::size_t settingsLength = std::min<std::size_t>(data[1], left);
    const std::string settings(p, settingsLength);
    p += settingsLength;
    left -= settingsLength;
    const std::size_t pathLength = std::min<std::size_t>(data[2], left);
    const std::string entry(p, strnlen(p, pathLength));
    p += pathLength;
    left -= pathLength;

    home.Write(home.folder + "app.zip", p, left);
    home.Write(home.folder + "app_2.zip", p, left);
    const std::string settingsPath = home.folder + "loadsetting.json";
    if (selector & 1) {
        home.Write(settingsPath, settings.data(), settings.size());
    } else {
        std::error_code ec;
        std::filesystem::remove(settingsPath, ec);
    }
    const int nSize = (selector & 2) ? 16 : 65536;
    CFileSecurityMag reader;
    reader.Init(home.home.c_str(), "web", "pkg", kKey, nullptr);
    const std::string path = home.folder + entry;
    int first = 0, second = 0;
    const std::vector<char> once = Load(reader, path, nSize, &first);
    if (first > 0 && memmem(once.data(), once.size(), kSecret, sizeof(kSecret) - 1)) std::abort();
    const std::vector<char> again = Load(reader, path, nSize, &second);
    if (first != second || once != again) std::abort();
    return 0;
}
