// The guest's watch-list file mended at start-up: what can be read is
// kept, the program's own copy gives back what the damage took, the
// damaged file is kept beside it; a sound file is never touched.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QVariantList>

#include "app/UserFileRepair.h"
#include "ui/platform/PropertyList.h"

namespace {

QVariantMap Entry(const char* code, int setcode) {
    return {{"ZQCODE", code}, {"ZQSETCODE", setcode}, {"TARGET", 0}, {"ZQNAME", "x"}};
}

// Twelve of the thirteen securities of the file, as the program's copy
// holds them after the last change it saw.
QVariantList LocalCopy() {
    return {Entry("600000", 1), Entry("000001", 0), Entry("600519", 1), Entry("000858", 0),
            Entry("601318", 1), Entry("000333", 0), Entry("600036", 1), Entry("002415", 0),
            Entry("00700", 31), Entry("601012", 1), Entry("300750", 0), Entry("688981", 1)};
}

const char kSound[] =
    "1600000\r\n0000001\r\n1600519\r\n0000858\r\n1601318\r\n0000333\r\n1600036\r\n0002415\r\n31#00700\r\n"
    "1601012\r\n0300750\r\n1688981\r\n1601899\r\n";

class WatchListRepair : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(m_dir.path() + "/documents/user_guest"));
        ASSERT_TRUE(QDir().mkpath(m_dir.path() + "/caches"));
        ASSERT_TRUE(kiv::platform::writePropertyListFile(m_dir.path() + "/caches/zxg_local.plist", LocalCopy()));
    }
    QString Path() const { return m_dir.path() + "/documents/user_guest/zxg.blk"; }
    void Write(const QByteArray& bytes) const {
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    QByteArray Read(const QString& path) const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }
    std::optional<kiv::platform::HomeFileRepair> Repair() const {
        return kiv::app::RepairGuestWatchList(m_dir.path() + "/documents", m_dir.path() + "/caches");
    }
    QTemporaryDir m_dir;
};

TEST_F(WatchListRepair, ASoundFileIsNeverTouched) {
    for (const QByteArray& sound : {QByteArray(kSound), QByteArray("1600000\r\n\r\n31#00700\r\n")}) {
        Write(sound);
        EXPECT_FALSE(Repair());
        EXPECT_EQ(Read(Path()), sound);
        EXPECT_FALSE(QFile::exists(Path() + ".damaged"));
    }
    QFile::remove(Path());
    EXPECT_FALSE(Repair()) << "no file: a new guest starts from the seed";
}

TEST_F(WatchListRepair, DamageIsMendedFromWhatRemainsAndTheProgramsCopy) {
    const QByteArray sound(kSound);
    const QByteArray fromCopy =
        "1600000\r\n0000001\r\n1600519\r\n0000858\r\n1601318\r\n0000333\r\n1600036\r\n0002415\r\n31#00700\r\n"
        "1601012\r\n0300750\r\n1688981\r\n";
    const struct {
        QByteArray damaged;
        QByteArray mended;
        const char* note;
    } cases[] = {
        {sound.left(62), sound.left(54) + "1600036\r\n0002415\r\n31#00700\r\n1601012\r\n0300750\r\n1688981\r\n",
         "cut inside the seventh line: six kept, six back from the copy"},
        {sound.left(18) + QByteArray("\x8F\x00\xC3garbage\r\n", 12) + sound.mid(18), sound, "garbage between lines"},
        {"", fromCopy, "emptied"},
        {QByteArray(300, '\xA5'), fromCopy, "garbage only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        QFile::remove(Path() + ".damaged");
        Write(c.damaged);
        const auto repair = Repair();
        ASSERT_TRUE(repair);
        EXPECT_EQ(repair->kind, kiv::platform::HomeFileRepair::Mended);
        EXPECT_EQ(repair->keptAs, Path() + ".damaged");
        EXPECT_EQ(Read(Path() + ".damaged"), c.damaged) << "the damaged file is kept";
        EXPECT_EQ(Read(Path()), c.mended);
        EXPECT_FALSE(Repair()) << "mended once";
    }
}

// A user's property list that no longer reads is set aside before a model
// reads it as empty and writes over it; one that reads stays.
TEST(UserPropertyLists, TheUnreadableAreSetAsideTheOthersStay) {
    QTemporaryDir dir;
    const QStringList files = kiv::app::UserPropertyLists(dir.path() + "/caches", dir.path() + "/data");
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/caches"));
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/data"));
    ASSERT_TRUE(kiv::platform::writePropertyListFile(files[0], QVariantMap{{"skin", 1}}));
    const QByteArray cut = "<?xml version=\"1.0\"?><plist><dict><key>acc";
    for (const QString& path : {files[1], files[4]}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(cut);
    }
    const auto repairs = kiv::app::SetAsideUnreadablePropertyLists(files);
    ASSERT_EQ(repairs.size(), 2u);
    EXPECT_EQ(repairs[0].name, "zxg_local.plist");
    EXPECT_EQ(repairs[1].name, "tradehisacc.plist");
    for (const auto& repair : repairs) {
        EXPECT_EQ(repair.kind, kiv::platform::HomeFileRepair::SetAside);
        QFile kept(repair.keptAs);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), cut) << "set aside whole";
        EXPECT_FALSE(repair.reason.isEmpty());
    }
    EXPECT_FALSE(QFile::exists(files[1]));
    EXPECT_TRUE(kiv::platform::readPropertyListFile(files[0])) << "a list that reads stays";
    EXPECT_TRUE(kiv::app::SetAsideUnreadablePropertyLists(files).empty()) << "nothing more to set aside";
}

}  // namespace
