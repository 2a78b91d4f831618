#include "ui/platform/HomeArchive.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "support/files.h"
#include "support/temp_dir.h"
#include "support/zip_maker.h"
#include "ui/platform/Paths.h"
#include "ui/platform/PropertyList.h"

namespace kiv::platform {
namespace {

class HomeArchiveTest : public ::testing::Test {
protected:
    QString caches() const { return QString::fromStdString(m_dir.path()) + "/cache/kiv"; }
    std::string cached(const std::string& name) const { return kivtest::readFile(caches().toStdString() + "/" + name); }
    QString archive(const kivtest::ZipEntries& entries) {
        std::string path = m_dir.file("home-" + std::to_string(++m_archives) + ".zip");
        EXPECT_TRUE(kivtest::MakeZip(path, entries));
        return QString::fromStdString(path);
    }
    kivtest::TempDir m_dir;
    int m_archives = 0;
};

// The archive the build packs from home/, installed beside this program.
TEST_F(HomeArchiveTest, TheInstalledArchiveUnpacksWithItsVersionFile) {
    ASSERT_TRUE(QFile::exists(homeArchivePath())) << homeArchivePath().toStdString();
    HomeUnpackResult result = unpackHomeArchive(homeArchivePath(), caches(), KIV_PROJECT_VERSION);
    ASSERT_EQ(result.kind, HomeUnpackResult::Unpacked) << result.error.toStdString();
    EXPECT_EQ(recordedHomeVersion(caches()), KIV_PROJECT_VERSION);
    Outcome<QVariant> shipped = readPropertyListFile(QStringLiteral(KIV_SOURCE_DIR) + "/home/syscfg/version.plist");
    ASSERT_TRUE(shipped) << shipped.error().toStdString();
    EXPECT_EQ(shipped.value().toMap()["CFBundleShortVersionString"], QVariant(QString(KIV_PROJECT_VERSION)))
        << "home/syscfg/version.plist names the project's version";
}

TEST_F(HomeArchiveTest, UnpacksOnlyWhenTheVersionDiffers) {
    QString first = archive({{"home/syscfg/a.txt", "one"}, {"home/config/b.xml", "<b/>"}});
    EXPECT_EQ(unpackHomeArchive(first, caches(), "1.0").kind, HomeUnpackResult::Unpacked);
    EXPECT_EQ(cached("home/syscfg/a.txt"), "one");

    kivtest::writeFile(caches().toStdString() + "/home/user.txt", "mine");
    kivtest::writeFile(caches().toStdString() + "/home/syscfg/a.txt", "edited");
    EXPECT_EQ(unpackHomeArchive(first, caches(), "1.0").kind, HomeUnpackResult::UpToDate);
    EXPECT_EQ(cached("home/syscfg/a.txt"), "edited");

    QString second = archive({{"home/syscfg/a.txt", "two"}});
    EXPECT_EQ(unpackHomeArchive(second, caches(), "1.1").kind, HomeUnpackResult::Unpacked);
    EXPECT_EQ(cached("home/syscfg/a.txt"), "two");
    EXPECT_EQ(cached("home/config/b.xml"), "<b/>");
    EXPECT_EQ(cached("home/user.txt"), "mine");
    EXPECT_EQ(recordedHomeVersion(caches()), "1.1");
}

TEST_F(HomeArchiveTest, AnUnreadableVersionFileCountsAsAnotherVersion) {
    QString zip = archive({{"home/syscfg/a.txt", "one"}});
    QDir().mkpath(caches() + "/home/syscfg");
    kivtest::writeFile(caches().toStdString() + "/home/syscfg/version.plist", "<plist><dict><key>x");
    EXPECT_EQ(unpackHomeArchive(zip, caches(), "1.0").kind, HomeUnpackResult::Unpacked);
    EXPECT_EQ(recordedHomeVersion(caches()), "1.0");
}

// A failed unpack records no version, so the next start tries again.
TEST_F(HomeArchiveTest, AFailedUnpackRecordsNothing) {
    QString good = archive({{"home/syscfg/a.txt", "one"}});
    ASSERT_EQ(unpackHomeArchive(good, caches(), "1.0").kind, HomeUnpackResult::Unpacked);

    QString damaged = QString::fromStdString(m_dir.file("damaged.zip"));
    std::string bytes = kivtest::readFile(archive({{"home/syscfg/a.txt", std::string(5000, 'z')}}).toStdString());
    // Into the first entry's compressed data, past its local header.
    const std::size_t data = 30 + std::uint8_t(bytes[26]) + std::uint8_t(bytes[28]) + 2;
    bytes[data] = char(bytes[data] ^ 0x55);
    kivtest::writeFile(damaged.toStdString(), bytes);
    QString escaping = archive({{"home/ok.txt", "x"}, {"../outside.txt", "x"}});

    for (const QString& bad : {damaged, escaping, QString::fromStdString(m_dir.file("missing.zip"))}) {
        HomeUnpackResult result = unpackHomeArchive(bad, caches(), "2.0");
        EXPECT_EQ(result.kind, HomeUnpackResult::Failed) << bad.toStdString();
        EXPECT_FALSE(result.error.isEmpty());
        EXPECT_EQ(recordedHomeVersion(caches()), "1.0") << bad.toStdString();
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(m_dir.path()) + "/cache/outside.txt"));
    EXPECT_FALSE(QFile::exists(caches() + "/home/ok.txt"));
}

TEST(Paths, FoldersFollowTheEnvironmentAndOverrides) {
    EXPECT_EQ(paths::cachesFolder(), QDir::cleanPath(qEnvironmentVariable("XDG_CACHE_HOME")) + "/kiv");
    EXPECT_EQ(paths::dataFolder(), QDir::cleanPath(qEnvironmentVariable("XDG_DATA_HOME")) + "/kiv");
    EXPECT_EQ(paths::homeFolder(), paths::cachesFolder() + "/home/");
    paths::setFolder(paths::Folder::Caches, "/tmp/elsewhere/");
    EXPECT_EQ(paths::homeFolder(), "/tmp/elsewhere/home/");
    paths::setFolder(paths::Folder::Caches, {});
    EXPECT_EQ(paths::cachesFolder(), QDir::cleanPath(qEnvironmentVariable("XDG_CACHE_HOME")) + "/kiv");
}

}  // namespace
}  // namespace kiv::platform
