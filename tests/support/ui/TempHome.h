// A temporary caches folder for one test: the toolkit layer's caches folder
// points into a fresh directory (so the home folder is "<dir>/home/") for as
// long as the object lives; the default comes back afterwards.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <QString>

#include "support/temp_dir.h"
#include "ui/platform/Paths.h"

namespace kivtest {

class TempHome {
public:
    // The home folder comes with its "syscfg/" folder, where the settings
    // files lie.
    TempHome() {
        std::filesystem::create_directories(home() + "syscfg");
        kiv::platform::paths::setFolder(kiv::platform::paths::Folder::Caches, QString::fromStdString(m_dir.path()));
    }
    ~TempHome() { kiv::platform::paths::setFolder(kiv::platform::paths::Folder::Caches, {}); }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    // The caches folder, without a final "/".
    const std::string& caches() const { return m_dir.path(); }
    // The home folder, ending in "/".
    std::string home() const { return m_dir.path() + "/home/"; }
    // Writes a file of the home folder (folders made as needed).
    void write(const std::string& relative, const std::string& bytes) const {
        const std::filesystem::path path = home() + relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::string read(const std::string& relative) const {
        std::ifstream in(home() + relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    TempDir m_dir;
};

}  // namespace kivtest
