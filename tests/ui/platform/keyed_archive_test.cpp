/*
 * Checks that records survive a trip through KeyedArchiver and KeyedUnarchiver, and that bytes
 * which cannot be read in full give an error instead of a partial record. A record type supplies a
 * class name, a method that writes its fields under text keys and one that reads them back under
 * the same keys. BankAccount is nested in Wallet, so lists and optional records are covered too.
 * Several tests define a small local struct that borrows the BankAccount class name, writes
 * missing or ill-fitting fields, and is then read as a real BankAccount. Both directions report
 * failure through Outcome.
 */
#include "ui/platform/KeyedArchive.h"

#include <gtest/gtest.h>

#include <QPointF>
#include <QTimeZone>

namespace kiv::platform {
namespace {

// A bank-account record and a host list, shaped as the program's records
// are: texts, 32-bit numbers, a flag, and a list of nested records.
struct BankAccount {
    QString yhdm, yhmc;
    // These defaults equal what decoding gives for an absent key, which lets a record without
    // fields compare equal to BankAccount().
    qint32 nbz = 0;
    bool locked = false;
    double rate = 0;

    // The name is stored in the archive and checked on reading, so any struct that returns the
    // same text passes as this class.
    static QString archiveClassName() { return QStringLiteral("BankAccount"); }
    void encodeWithCoder(KeyedArchiver& coder) const {
        coder.encodeObject("Bankyhdm", yhdm);
        coder.encodeObject("Bankyhmc", yhmc);
        coder.encodeInt32("Banknbz", nbz);
        coder.encodeBool("Banklocked", locked);
        coder.encodeDouble("Bankrate", rate);
    }
    // Returns nothing, so a field of the wrong kind cannot be reported here; it surfaces as the
    // error of the unarchive call.
    void initWithCoder(const KeyedUnarchiver& coder) {
        yhdm = coder.decodeObject("Bankyhdm").toString();
        yhmc = coder.decodeObject("Bankyhmc").toString();
        nbz = coder.decodeInt32("Banknbz");
        locked = coder.decodeBool("Banklocked");
        rate = coder.decodeDouble("Bankrate");
    }
    // Compares rate exactly, which works because the sample rates 0.5 and -2 have exact binary
    // forms.
    bool operator==(const BankAccount&) const = default;
};

struct Wallet {
    QString owner;
    std::vector<BankAccount> accounts;
    std::optional<BankAccount> main;
    QVariant extras;

    static QString archiveClassName() { return QStringLiteral("Wallet"); }
    void encodeWithCoder(KeyedArchiver& coder) const {
        coder.encodeObject("owner", owner);
        coder.encodeRecords("accounts", accounts);
        // An empty main leaves its key out of the archive altogether.
        if (main) coder.encodeRecord("main", *main);
        coder.encodeObject("extras", extras);
    }
    void initWithCoder(const KeyedUnarchiver& coder) {
        owner = coder.decodeObject("owner").toString();
        accounts = coder.decodeRecords<BankAccount>("accounts");
        main = coder.decodeRecord<BankAccount>("main");
        extras = coder.decodeObject("extras");
    }
};

Wallet sampleWallet() {
    Wallet wallet;
    wallet.owner = QString::fromUtf8("张三");
    // The two accounts differ in every field, so a swapped order or a mixed-up field shows in the
    // comparison.
    wallet.accounts = {{"0102", QString::fromUtf8("工商银行"), 0, false, 0.5},
                       {"0103", QString::fromUtf8("农业银行"), 1, true, -2}};
    wallet.main = wallet.accounts[1];
    // One value of each awkward kind: a list, bytes, a UTC time and an invalid QVariant. The bytes
    // need the explicit length 2, since the first is zero and would end a C string.
    wallet.extras = QVariantMap{{"ids", QVariantList{1, 2}},
                                {"raw", QByteArray("\x00\xff", 2)},
                                {"when", QDateTime(QDate(2024, 3, 5), QTime(9, 30), QTimeZone::utc())},
                                {"none", QVariant()}};
    return wallet;
}

TEST(KeyedArchive, ARecordReadsBackWithEveryField) {
    Wallet wallet = sampleWallet();
    Outcome<QByteArray> data = KeyedArchiver::archivedData(wallet);
    ASSERT_TRUE(data) << data.error().toStdString();
    Outcome<Wallet> read = KeyedUnarchiver::unarchive<Wallet>(data.value());
    ASSERT_TRUE(read) << read.error().toStdString();
    EXPECT_EQ(read.value().owner, wallet.owner);
    EXPECT_EQ(read.value().accounts, wallet.accounts);
    EXPECT_EQ(read.value().main, wallet.main);
    QVariantMap extras = read.value().extras.toMap();
    // The sample's plain ints are expected back as 64-bit integers.
    EXPECT_EQ(extras["ids"], QVariant(QVariantList{qlonglong(1), qlonglong(2)}));
    EXPECT_EQ(extras["raw"], QVariant(QByteArray("\x00\xff", 2)));
    EXPECT_EQ(extras["when"].toDateTime(), wallet.extras.toMap()["when"].toDateTime());
    EXPECT_FALSE(extras["none"].isValid());
    EXPECT_TRUE(extras.contains("none"));
}

TEST(KeyedArchive, MissingKeysReadAsNothingAndZero) {
    // Writes the BankAccount class name and no keys, so each decode call in BankAccount meets an
    // absent key.
    struct Empty {
        static QString archiveClassName() { return QStringLiteral("BankAccount"); }
        void encodeWithCoder(KeyedArchiver&) const {}
        void initWithCoder(const KeyedUnarchiver&) {}
    };
    Outcome<BankAccount> read = KeyedUnarchiver::unarchive<BankAccount>(KeyedArchiver::archivedData(Empty()).value());
    ASSERT_TRUE(read) << read.error().toStdString();
    EXPECT_EQ(read.value(), BankAccount());
}

TEST(KeyedArchive, ATextRootReadsBack) {
    Outcome<QByteArray> data = KeyedArchiver::archivedDataWithRootObject(QString::fromUtf8("KivMac_设备"));
    ASSERT_TRUE(data);
    EXPECT_EQ(KeyedUnarchiver::unarchiveObject(data.value()).value(), QVariant(QString::fromUtf8("KivMac_设备")));
}

TEST(KeyedArchive, AValueWithoutAnArchivedFormFailsTheArchive) {
    Wallet wallet = sampleWallet();
    wallet.extras = QVariantMap{{"point", QPointF(1, 2)}};
    Outcome<QByteArray> data = KeyedArchiver::archivedData(wallet);
    ASSERT_FALSE(data);
    // The error gives the path to the offending value: the record's key, then the key inside the
    // map.
    EXPECT_TRUE(data.error().contains("extras/point")) << data.error().toStdString();
}

TEST(KeyedArchive, AnotherVersionIsRefused) {
    QByteArray data = KeyedArchiver::archivedData(sampleWallet()).value();
    // The byte at index 5 carries the version. The error must name version 2, so the version is
    // judged before the change is reported as mere damage.
    data[5] = 2;
    Outcome<Wallet> read = KeyedUnarchiver::unarchive<Wallet>(data);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), "keyed archive version 2 is not supported");
}

TEST(KeyedArchive, AnotherRecordClassIsRefused) {
    QByteArray data = KeyedArchiver::archivedData(BankAccount{"1", "2", 3, false, 0}).value();
    Outcome<Wallet> read = KeyedUnarchiver::unarchive<Wallet>(data);
    ASSERT_FALSE(read);
    EXPECT_TRUE(read.error().contains("holds a BankAccount record, not a Wallet")) << read.error().toStdString();
}

// A field written as one kind and read as another fails the whole record.
TEST(KeyedArchive, AFieldOfTheWrongKindFailsTheRecord) {
    // Bankyhdm has the right kind and absent keys are harmless, so only the text under Banknbz,
    // read as a 32-bit number, can cause the failure.
    struct TextRate {
        static QString archiveClassName() { return QStringLiteral("BankAccount"); }
        void encodeWithCoder(KeyedArchiver& coder) const {
            coder.encodeObject("Bankyhdm", QString("0102"));
            coder.encodeObject("Banknbz", QString("one"));
        }
        void initWithCoder(const KeyedUnarchiver&) {}
    };
    Outcome<BankAccount> read =
        KeyedUnarchiver::unarchive<BankAccount>(KeyedArchiver::archivedData(TextRate()).value());
    ASSERT_FALSE(read);
    EXPECT_TRUE(read.error().contains("Banknbz")) << read.error().toStdString();
}

TEST(KeyedArchive, AnInt32OutOfRangeFailsTheRecord) {
    struct Wide {
        static QString archiveClassName() { return QStringLiteral("BankAccount"); }
        // 1LL << 40 is 1099511627776, far above INT32_MAX. Its low 32 bits are all zero, so plain
        // truncation would pass it off as a valid 0.
        void encodeWithCoder(KeyedArchiver& coder) const { coder.encodeInt64("Banknbz", 1LL << 40); }
        void initWithCoder(const KeyedUnarchiver&) {}
    };
    EXPECT_FALSE(KeyedUnarchiver::unarchive<BankAccount>(KeyedArchiver::archivedData(Wide()).value()));
}

// Every single-byte change and every cut is noticed: the record is never
// handed out half read.
TEST(KeyedArchive, EveryDamageIsAnError) {
    const QByteArray data = KeyedArchiver::archivedData(sampleWallet()).value();
    for (qsizetype at = 0; at < data.size(); ++at) {
        QByteArray damaged = data;
        // The XOR flips one bit, so the byte always changes. A letter only changes case, 'a'
        // (0x61) to 'A' (0x41), which leaves well-formed text that a check of the structure alone
        // would accept.
        damaged[at] = char(damaged[at] ^ 0x20);
        EXPECT_FALSE(KeyedUnarchiver::unarchive<Wallet>(damaged)) << "byte " << at;
    }
    // Runs from the empty input to one byte short of the whole.
    for (qsizetype size = 0; size < data.size(); ++size) {
        EXPECT_FALSE(KeyedUnarchiver::unarchive<Wallet>(data.left(size))) << "cut to " << size;
    }
    // A complete archive followed by one extra byte is refused as well.
    EXPECT_FALSE(KeyedUnarchiver::unarchive<Wallet>(data + QByteArray(1, '\0')));
}

TEST(KeyedArchive, ForeignBytesAreNotAnArchive) {
    EXPECT_EQ(KeyedUnarchiver::unarchiveObject(QByteArray("bplist00")).error(), "not a keyed archive");
    EXPECT_FALSE(KeyedUnarchiver::unarchiveObject(QByteArray()));
}

}  // namespace
}  // namespace kiv::platform
