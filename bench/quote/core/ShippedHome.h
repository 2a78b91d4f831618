// A caches folder holding a copy of the shipped home folder, made the
// toolkit layer's caches folder for as long as the object lives.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include <QString>

#include <unistd.h>

#include "ui/platform/Paths.h"

namespace benchquote {

class ShippedHome {
public:
    // One folder per process: two runs at once keep out of each other's.
    ShippedHome()
        : m_caches(std::filesystem::temp_directory_path() / ("kiv-bench-quote-core-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(m_caches);
        std::filesystem::create_directories(m_caches / "home");
        std::filesystem::copy(std::filesystem::path(KIV_SOURCE_DIR) / "home", m_caches / "home",
                              std::filesystem::copy_options::recursive);
        kiv::platform::paths::setFolder(kiv::platform::paths::Folder::Caches,
                                        QString::fromStdString(m_caches.string()));
    }
    ~ShippedHome() {
        kiv::platform::paths::setFolder(kiv::platform::paths::Folder::Caches, {});
        std::filesystem::remove_all(m_caches);
    }
    ShippedHome(const ShippedHome&) = delete;
    ShippedHome& operator=(const ShippedHome&) = delete;

    // Dates the files an hour back, settled as those of an installed home
    // folder are.
    void settle() const {
        const auto then = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_caches / "home")) {
            if (entry.is_regular_file()) std::filesystem::last_write_time(entry.path(), then);
        }
    }

    std::string path(const char* relative) const { return (m_caches / "home" / relative).string(); }
    std::string caches(const char* relative) const { return (m_caches / relative).string(); }
    std::string userFormulas() const { return caches("PriGS.dat"); }

private:
    std::filesystem::path m_caches;
};

}  // namespace benchquote
