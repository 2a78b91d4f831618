// The documents folder as the user's folder names give it: a changed file
// of names, a changed configuration folder or a removed file is seen on
// the next call, however often the folder was asked before.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <QByteArray>
#include <QDir>

#include "support/temp_dir.h"
#include "ui/platform/Paths.h"

namespace {

namespace fs = std::filesystem;
namespace paths = kiv::platform::paths;

// Points HOME and XDG_CONFIG_HOME into a fresh folder for one test.
class UserDirs : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedHome = qgetenv("HOME");
        m_savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QByteArray::fromStdString(m_dir.path()));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config()));
        fs::create_directories(config());
    }
    void TearDown() override {
        qputenv("HOME", m_savedHome);
        qputenv("XDG_CONFIG_HOME", m_savedConfig);
    }

    std::string config() const { return m_dir.path() + "/config"; }
    QString home(const char* relative) const {
        return QDir::cleanPath(QString::fromStdString(m_dir.path()) + relative);
    }

    // Writes the names file in folder with its modification time age ago:
    // a file written just now is never kept, so every write here is dated
    // back, each to a time of its own.
    void writeNames(const std::string& folder, const std::string& documents, std::chrono::minutes age) const {
        const std::string path = folder + "/user-dirs.dirs";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << "XDG_DOCUMENTS_DIR=\"$HOME/" << documents << "\"\n";
        fs::last_write_time(path, fs::file_time_type::clock::now() - age);
    }

    kivtest::TempDir m_dir;
    QByteArray m_savedHome;
    QByteArray m_savedConfig;
};

TEST_F(UserDirs, AChangedNamesFileIsReadAgain) {
    writeNames(config(), "Docs1", std::chrono::minutes(90));
    EXPECT_EQ(paths::documentsFolder(), home("/Docs1"));
    EXPECT_EQ(paths::documentsFolder(), home("/Docs1"));
    // The same size and another time.
    writeNames(config(), "Docs2", std::chrono::minutes(80));
    EXPECT_EQ(paths::documentsFolder(), home("/Docs2"));
    writeNames(config(), "Papers", std::chrono::minutes(70));
    EXPECT_EQ(paths::documentsFolder(), home("/Papers"));
}

TEST_F(UserDirs, AnotherConfigurationFolderOrNoNamesFileIsSeen) {
    writeNames(config(), "Docs1", std::chrono::minutes(90));
    EXPECT_EQ(paths::documentsFolder(), home("/Docs1"));

    const std::string other = m_dir.path() + "/other";
    fs::create_directories(other);
    writeNames(other, "Letters", std::chrono::minutes(90));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(other));
    EXPECT_EQ(paths::documentsFolder(), home("/Letters"));

    fs::remove(other + "/user-dirs.dirs");
    EXPECT_EQ(paths::documentsFolder(), home("/Documents"));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config()));
    EXPECT_EQ(paths::documentsFolder(), home("/Docs1"));
}

TEST_F(UserDirs, AnOverrideStandsAboveTheNamesFile) {
    writeNames(config(), "Docs1", std::chrono::minutes(90));
    EXPECT_EQ(paths::documentsFolder(), home("/Docs1"));
    paths::setFolder(paths::Folder::Documents, home("/Elsewhere"));
    EXPECT_EQ(paths::documentsFolder(), home("/Elsewhere"));
    paths::setFolder(paths::Folder::Documents, {});
    EXPECT_EQ(paths::documentsFolder(), home("/Docs1"));
}

// A relative HOME is made absolute once, against the folder the program
// starts in: every folder and every path made from one names the same place
// after the program changes its current folder.
TEST_F(UserDirs, ARelativeHomeIsMadeAbsoluteOnce) {
    const QString started = QDir::currentPath();
    fs::create_directories(m_dir.path() + "/run");
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(m_dir.path() + "/run")));
    qputenv("HOME", "me/../user");
    qunsetenv("XDG_CONFIG_HOME");
    paths::makeHomeAbsolute();
    EXPECT_EQ(qgetenv("HOME"), QByteArray::fromStdString(m_dir.path() + "/run/user"));
    paths::makeHomeAbsolute();
    EXPECT_EQ(qgetenv("HOME"), QByteArray::fromStdString(m_dir.path() + "/run/user")) << "once only";
    ASSERT_TRUE(QDir::setCurrent(started));
    EXPECT_EQ(paths::documentsFolder(), QString::fromStdString(m_dir.path() + "/run/user/Documents"));

    qputenv("HOME", QByteArray::fromStdString(m_dir.path()));
    paths::makeHomeAbsolute();
    EXPECT_EQ(qgetenv("HOME"), QByteArray::fromStdString(m_dir.path())) << "an absolute HOME stays";
}

}  // namespace
