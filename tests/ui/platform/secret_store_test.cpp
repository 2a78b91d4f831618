/*
 * Exercises two secret stores through their common calls, mostly the one that keeps its items in a
 * sealed file with a key file and a copy beside it. The tests write through one object and often
 * read through a new one, so that the files and not the memory of an object are checked. They
 * damage the store, its copy or its key between calls and then follow what reading, the next save
 * and the mend at the start make of it. The last tests cover the store in memory and the choice of
 * the current store.
 */
#include "ui/platform/FileSecretStore.h"

#include <sys/stat.h>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "support/files.h"
#include "support/temp_dir.h"

namespace kiv::platform {
namespace {

// Gives 0 when the file is missing, which none of the expected modes equals, so an absent file
// fails the check instead of passing unseen.
mode_t modeOf(const QString& path) {
    struct stat info {};
    return stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
}

class FileSecretStoreTest : public ::testing::Test {
protected:
    // A folder two levels below the temporary one. No test makes it beforehand, so the first
    // setSecret has to work without it.
    QString folder() const { return QString::fromStdString(m_dir.path()) + "/data/kiv"; }
    kivtest::TempDir m_dir;
};

TEST_F(FileSecretStoreTest, SetGetOverwriteAndRemove) {
    FileSecretStore store(folder());
    EXPECT_FALSE(store.secret("svc", "acct"));
    ASSERT_TRUE(store.setSecret("svc", "acct", "first"));
    ASSERT_TRUE(store.setSecret("svc", "other", "second"));
    ASSERT_TRUE(store.setSecret("svc", "acct", "replaced"));

    // A second object on the same folder can know these items only from the files.
    FileSecretStore reopened(folder());
    EXPECT_EQ(reopened.secret("svc", "acct"), QByteArray("replaced"));
    EXPECT_EQ(reopened.secret("svc", "other"), QByteArray("second"));
    EXPECT_TRUE(reopened.removeSecret("svc", "acct"));
    // Removing an item that is not there gives false but is no failure: lastError is still empty
    // at the end of the test.
    EXPECT_FALSE(reopened.removeSecret("svc", "acct"));
    EXPECT_FALSE(FileSecretStore(folder()).secret("svc", "acct"));
    EXPECT_EQ(FileSecretStore(folder()).secret("svc", "other"), QByteArray("second"));
    EXPECT_TRUE(reopened.lastError().isEmpty());
}

TEST_F(FileSecretStoreTest, FilesAreOwnerOnly) {
    FileSecretStore store(folder());
    ASSERT_TRUE(store.setSecret("svc", "acct", "value"));
    EXPECT_EQ(modeOf(folder()), 0700u);
    EXPECT_EQ(modeOf(store.storePath()), 0600u);
    EXPECT_EQ(modeOf(store.keyPath()), 0600u);
    // A save over an existing store has to keep the modes too, and not just the one that creates
    // the files.
    ASSERT_TRUE(store.setSecret("svc", "acct", "again"));
    EXPECT_EQ(modeOf(store.storePath()), 0600u);
    EXPECT_EQ(modeOf(store.storePath() + ".bak"), 0600u);
}

// Every save keeps the store's last good copy: the same sealed bytes, as
// private as the store, and no key of its own beside it.
TEST_F(FileSecretStoreTest, EachSaveKeepsTheSealedStoreAsItsCopy) {
    FileSecretStore store(folder());
    ASSERT_TRUE(store.setSecret("svc", "acct", "value"));
    ASSERT_TRUE(store.setSecret("svc", "other", "second"));
    const std::string copy = (store.storePath() + ".bak").toStdString();
    EXPECT_EQ(kivtest::readFile(copy), kivtest::readFile(store.storePath().toStdString()));
    EXPECT_EQ(modeOf(QString::fromStdString(copy)), 0600u);
    // The list is complete and sorted by name, so a leftover temporary file or a second key with
    // an ordinary name would make it differ.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files, QDir::Name),
              QStringList({"keychain", "keychain.bak", "keychain.key"}));
}

// Neither the value nor the names of the item appear in either file, in
// plain or in the forms a text is commonly stored in.
TEST_F(FileSecretStoreTest, NothingIsWrittenInTheClear) {
    FileSecretStore store(folder());
    const QString service = QString::fromUtf8("交易密码服务");
    const QByteArray secret = "correct-horse-battery-staple";
    ASSERT_TRUE(store.setSecret(service, "zhanghao-8888", secret));
    // The key file is searched as well, so the secret may not turn up there in any of the listed
    // forms either.
    for (const QString& path : {store.storePath(), store.storePath() + ".bak", store.keyPath()}) {
        const QByteArray bytes = QByteArray::fromStdString(kivtest::readFile(path.toStdString()));
        for (const QByteArray& needle :
             {secret, secret.toBase64(), secret.toHex(), service.toUtf8(), QByteArray("zhanghao-8888")}) {
            EXPECT_FALSE(bytes.contains(needle)) << path.toStdString() << " holds " << needle.toStdString();
        }
    }
}

TEST_F(FileSecretStoreTest, ADamagedStoreReadsAsEmptyWithAnError) {
    FileSecretStore store(folder());
    ASSERT_TRUE(store.setSecret("svc", "acct", "value"));
    QByteArray bytes = QByteArray::fromStdString(kivtest::readFile(store.storePath().toStdString()));
    // One bit is changed at the start, at byte 7, in the middle and at the end, so a check that
    // covers just part of the file would miss one of them. Each round starts from the intact
    // bytes, which keeps the damages from adding up.
    for (qsizetype at : {qsizetype(0), qsizetype(7), bytes.size() / 2, bytes.size() - 1}) {
        QByteArray damaged = bytes;
        damaged[at] = char(damaged[at] ^ 1);
        kivtest::writeFile(store.storePath().toStdString(), damaged.toStdString());
        EXPECT_FALSE(store.secret("svc", "acct")) << "byte " << at;
        EXPECT_FALSE(store.lastError().isEmpty());
    }
    kivtest::writeFile(store.storePath().toStdString(), bytes.left(9).toStdString());
    EXPECT_FALSE(store.secret("svc", "acct"));
    // Removing from a store that cannot be opened also gives false, but here with an error, unlike
    // the removal of an item that does not exist. The copy is still intact at this point, yet
    // reading does not fall back to it.
    EXPECT_FALSE(store.removeSecret("svc", "acct"));
    EXPECT_FALSE(store.lastError().isEmpty());
}

// A store damaged while the program runs: the next save keeps the damaged
// file aside and goes on from the items of the copy it is about to write
// over, so the copy's passwords are not lost with the file.
TEST_F(FileSecretStoreTest, AWriteOverADamagedStoreKeepsTheDamagedFileAsideAndTheCopysItems) {
    FileSecretStore store(folder());
    ASSERT_TRUE(store.setSecret("svc", "old", "value"));
    kivtest::writeFile(store.storePath().toStdString(), "garbage");
    ASSERT_TRUE(store.setSecret("svc", "new", "fresh"));
    EXPECT_EQ(store.secret("svc", "new"), QByteArray("fresh"));
    EXPECT_EQ(store.secret("svc", "old"), QByteArray("value"));
    EXPECT_EQ(kivtest::readFile((store.storePath() + ".damaged").toStdString()), "garbage");
    kivtest::writeFile(store.storePath().toStdString(), "garbage");
    // With the copy damaged as well there is nothing to go on from: the save still succeeds, but
    // the store then holds the new item and the old one is gone.
    kivtest::writeFile((store.storePath() + ".bak").toStdString(), "garbage too");
    ASSERT_TRUE(store.setSecret("svc", "newer", "fresher"));
    EXPECT_EQ(store.secret("svc", "newer"), QByteArray("fresher"));
    EXPECT_FALSE(store.secret("svc", "old"));
}

// The start-up's mend of a store that no longer opens, for the damages a
// crash, a disk fault or another program leave: the last good copy put
// back, the damaged file kept aside; neither opening, the store is empty
// (and reads without an error) and says it lost its items.
TEST_F(FileSecretStoreTest, ADamagedStoreComesBackFromItsCopyAtTheStart) {
    // Keeps half the bytes and three more, so the file ends in the middle of its sealed content.
    const auto cut = [](QByteArray bytes) { return bytes.left(bytes.size() / 2 + 3); };
    const auto zeroed = [](QByteArray bytes) { return QByteArray(bytes.size(), '\0'); };
    const auto flipped = [](QByteArray bytes) {
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x20);
        return bytes;
    };
    // A file of zero length counts as damage too and must not be taken for a new store without
    // items.
    const auto emptied = [](const QByteArray&) { return QByteArray(); };
    const std::vector<std::pair<const char*, std::function<QByteArray(QByteArray)>>> damages = {
        {"cut", cut}, {"zeroed", zeroed}, {"a byte changed", flipped}, {"emptied", emptied}};
    for (const auto& [name, damage] : damages) {
        for (const bool copyToo : {false, true}) {
            SCOPED_TRACE(std::string(name) + (copyToo ? ", the copy too" : ""));
            // Each combination starts from an empty folder, so that no copy, key or damaged file
            // of the round before can affect the result.
            QDir(folder()).removeRecursively();
            FileSecretStore store(folder());
            ASSERT_TRUE(store.setSecret("svc", "a", "one"));
            ASSERT_TRUE(store.setSecret("svc", "b", "two"));
            const std::string path = store.storePath().toStdString();
            const QByteArray damaged = damage(QByteArray::fromStdString(kivtest::readFile(path)));
            kivtest::writeFile(path, damaged.toStdString());
            if (copyToo) kivtest::writeFile(path + ".bak", damaged.toStdString());

            // The mend runs on a new object, as it would at a start of the program, with nothing
            // remembered from the saves above.
            const FileSecretStore::Mend mend = FileSecretStore(folder()).mendFromLastGoodCopy();
            EXPECT_EQ(mend.kind, copyToo ? FileSecretStore::Mend::Lost : FileSecretStore::Mend::PutBack);
            EXPECT_FALSE(mend.reason.isEmpty());
            // The file kept aside must hold the damaged bytes unchanged, also when the copy could
            // not help.
            EXPECT_EQ(kivtest::readFile(mend.keptAs.toStdString()), damaged.toStdString());
            FileSecretStore reopened(folder());
            EXPECT_EQ(reopened.secret("svc", "a"), copyToo ? std::nullopt : std::optional(QByteArray("one")));
            EXPECT_EQ(reopened.secret("svc", "b"), copyToo ? std::nullopt : std::optional(QByteArray("two")));
            EXPECT_TRUE(reopened.lastError().isEmpty()) << reopened.lastError().toStdString();
            if (!copyToo) EXPECT_EQ(modeOf(store.storePath()), 0600u);
            // A second mend finds nothing to do, after a loss as well as after a copy was put
            // back; otherwise the loss would be reported again at each start.
            EXPECT_EQ(FileSecretStore(folder()).mendFromLastGoodCopy().kind, FileSecretStore::Mend::Sound);
        }
    }
}

// A store that opens is what the user has, whoever wrote it: its copy
// follows it (a store saved before the copies has none), so a later mend
// never puts back anything older.
TEST_F(FileSecretStoreTest, AStoreThatOpensRenewsItsCopy) {
    FileSecretStore store(folder());
    ASSERT_TRUE(store.setSecret("svc", "a", "one"));
    const std::string copy = (store.storePath() + ".bak").toStdString();
    // Taken while the value is still "one". Put back after the second save, it is a copy that
    // opens but is out of date, and the mend has to replace it with the current store.
    const std::string older = kivtest::readFile(copy);
    ASSERT_TRUE(store.setSecret("svc", "a", "two"));
    kivtest::writeFile(copy, older);
    EXPECT_EQ(store.mendFromLastGoodCopy().kind, FileSecretStore::Mend::Sound);
    EXPECT_EQ(kivtest::readFile(copy), kivtest::readFile(store.storePath().toStdString()));
    EXPECT_EQ(modeOf(QString::fromStdString(copy)), 0600u);
    ASSERT_TRUE(QFile::remove(QString::fromStdString(copy)));
    EXPECT_EQ(store.mendFromLastGoodCopy().kind, FileSecretStore::Mend::Sound);
    EXPECT_EQ(kivtest::readFile(copy), kivtest::readFile(store.storePath().toStdString()));
}

TEST_F(FileSecretStoreTest, AStoreWhoseKeyIsGoneCannotBeOpened) {
    FileSecretStore store(folder());
    ASSERT_TRUE(store.setSecret("svc", "acct", "value"));
    ASSERT_TRUE(QFile::remove(store.keyPath()));
    EXPECT_FALSE(store.secret("svc", "acct"));
    // The message names the key, which tells this case from a damaged store file.
    EXPECT_TRUE(store.lastError().contains("key")) << store.lastError().toStdString();
    // A save after the loss of the key has to succeed and leave a store that can be read again;
    // what was sealed with the old key is replaced.
    ASSERT_TRUE(store.setSecret("svc", "acct", "new"));
    EXPECT_EQ(store.secret("svc", "acct"), QByteArray("new"));
}

TEST_F(FileSecretStoreTest, ConcurrentWritersLoseNoItem) {
    // The four threads share one object and store five items each under names such as 2-4. Saving
    // adds an item to what the file already holds, so two saves that overlap without a lock would
    // each write a list that lacks the other's item.
    FileSecretStore store(folder());
    std::vector<std::thread> writers;
    // Failures are counted here and checked after the threads are joined. The counter is atomic
    // because several threads may raise it at once.
    std::atomic<int> failed{0};
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([&store, &failed, t] {
            for (int i = 0; i < 5; ++i)
                if (!store.setSecret("svc", QStringLiteral("%1-%2").arg(t).arg(i), QByteArray::number(i))) ++failed;
        });
    }
    for (std::thread& writer : writers) writer.join();
    EXPECT_EQ(failed.load(), 0);
    for (int t = 0; t < 4; ++t) {
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(store.secret("svc", QStringLiteral("%1-%2").arg(t).arg(i)), QByteArray::number(i));
    }
}

TEST(MemorySecretStore, SetGetOverwriteAndRemove) {
    MemorySecretStore store;
    // The store in memory follows the same rules as the one in files: an unknown item gives
    // nothing, a second value replaces the first and a second removal gives false.
    EXPECT_FALSE(store.secret("s", "a"));
    ASSERT_TRUE(store.setSecret("s", "a", "1"));
    ASSERT_TRUE(store.setSecret("s", "a", "2"));
    EXPECT_EQ(store.secret("s", "a"), QByteArray("2"));
    EXPECT_FALSE(store.secret("s", "b"));
    EXPECT_TRUE(store.removeSecret("s", "a"));
    EXPECT_FALSE(store.removeSecret("s", "a"));
}

TEST(SecretStore, AnInstalledStoreIsTheCurrentOne) {
    MemorySecretStore memory;
    SecretStore::install(&memory);
    EXPECT_EQ(&SecretStore::current(), &memory);
    // The installed store lives on this test's stack, so it has to be taken out before the test
    // ends or the current store would be a dangling pointer. The check before it uses EXPECT,
    // which lets this line run even after a failure.
    SecretStore::install(nullptr);
    EXPECT_NE(&SecretStore::current(), &memory);
}

}  // namespace
}  // namespace kiv::platform
