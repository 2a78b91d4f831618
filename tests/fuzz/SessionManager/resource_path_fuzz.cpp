// Fuzz target of the resource reader's paths (CFileSecurityMag): the input
// is a path the user interface asks for, taken as it stands when it begins
// with "/" and below the home folder otherwise. The home folder holds a
// security folder "web" with one file; a file beside the home folder and
// one in the home folder outside "web" hold a secret.
//
// Besides "no crash, no sanitizer report" it checks that no path reads a
// file outside the home folder or outside its listed folders, that a normalised path holds no "\", "//"
// or "/./", and that normalising is idempotent.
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

namespace {

const char kSecret[] = "SECRET OUTSIDE THE HOME FOLDER";

struct Home {
    std::string root = (std::filesystem::temp_directory_path() / ("kiv-fuzz-res-" + std::to_string(getpid()))).string();
    std::string home = root + "/home/";
    CFileSecurityMag reader;
    Home() {
        std::filesystem::create_directories(home + "web");
        std::ofstream(home + "web/page.html") << "<html>inside</html>";
        std::ofstream(root + "/secret.txt") << kSecret;
        std::ofstream(home + "secret.txt") << kSecret;
        reader.Init(home.c_str(), "web", "pkg", "fuzz key", nullptr);
    }
    ~Home() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Home home;
    const std::string input(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    const std::string path = !input.empty() && input[0] == '/' ? input : home.home + input;
    const std::string normal = CFileSecurityMag::NormalizePath(path.c_str());
    if (normal.find('\\') != std::string::npos || normal.find("//") != std::string::npos ||
        normal.find("/./") != std::string::npos) {
        std::abort();
    }
    if (CFileSecurityMag::NormalizePath(normal.c_str()) != normal) std::abort();
    std::vector<char> buffer(4096);
    const int read = home.reader.LoadFile(path.c_str(), buffer.data(), static_cast<int>(buffer.size()));
    if (read > 0 && memmem(buffer.data(), std::min<std::size_t>(read, buffer.size()), kSecret, sizeof(kSecret) - 1)) {
        std::abort();
    }
    return 0;
}
