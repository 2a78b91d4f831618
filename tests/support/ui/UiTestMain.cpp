// The main of every UI test program: an offscreen QApplication in a
// sandbox of its own (a fresh HOME with its XDG folders, removed at exit),
// so no test reads or writes the developer's files, and a check that the
// pinned CJK font is installed, without which no text measure holds.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include <QApplication>

#include "ui/platform/widgets/Fonts.h"

namespace {

class Sandbox {
public:
    Sandbox() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kiv-ui-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        m_root = pattern;
        set("HOME", "home");
        set("XDG_CONFIG_HOME", "home/.config");
        set("XDG_CACHE_HOME", "home/.cache");
        set("XDG_DATA_HOME", "home/.local/share");
        set("XDG_STATE_HOME", "home/.local/state");
        set("XDG_RUNTIME_DIR", "runtime");
        std::filesystem::permissions(m_root / "runtime", std::filesystem::perms::owner_all);
    }
    ~Sandbox() {
        std::error_code ignored;
        if (!m_root.empty()) std::filesystem::remove_all(m_root, ignored);
    }

private:
    void set(const char* variable, const char* folder) {
        std::filesystem::path path = m_root / folder;
        std::filesystem::create_directories(path);
        setenv(variable, path.c_str(), 1);
    }

    std::filesystem::path m_root;
};

class PinnedFontCheck : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_TRUE(kiv::platform::cjkFontInstalled())
            << "the CJK font \"" << kiv::platform::kCjkFontFamily
            << "\" is not installed; run scripts/bootstrap (Debian package fonts-wqy-microhei)";
    }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Test discovery only lists the tests: it needs no application.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

    Sandbox sandbox;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::AddGlobalTestEnvironment(new PinnedFontCheck);
    return RUN_ALL_TESTS();
}
