// The history of accounts logged in before: one entry per account at the
// head of its host type's list, never a password, in a private file of the
// application data folder.
#include <sys/stat.h>

#include <QFile>

#include "TradeCoreFixture.h"
#include "ui/platform/PropertyList.h"

namespace tradetest {
namespace {

class TradeHistory : public TradeCoreTest {
protected:
    QVariantList Entries(int hostType) {
        return Core().histAccountInfo().value_or(QVariantMap()).value(QString::number(hostType)).toList();
    }
    QVariantMap Stored() {
        const auto read = kiv::platform::readPropertyListFile(KivJyCoreV2::HistAccountPath());
        return read ? read.value().toMap() : QVariantMap();
    }
};

TEST_F(TradeHistory, LoginsMoveTheAccountToTheHeadOfItsHostType) {
    KivJyCoreV2& core = Core();
    core.AddHistAccountInfo(*MakeClient({.session = 2000, .account = "10001"}));
    core.AddHistAccountInfo(*MakeClient({.session = 2001, .account = "10002"}));
    core.AddHistAccountInfo(*MakeClient({.session = 2002, .account = "10001"}));
    core.AddHistAccountInfo(*MakeClient({.session = 2003, .account = "10001", .branch = "9"}));
    core.AddHistAccountInfo(*MakeClient({.session = 2004, .account = "20001", .hostType = 1}));
    const QVariantList ordinary = Entries(0);
    ASSERT_EQ(ordinary.size(), 2) << "one entry per account; another branch adds none";
    const QVariantMap head = ordinary[0].toMap();
    EXPECT_EQ(head.value("account").toString(), "10001");
    EXPECT_EQ(head.value("virtualbranchid").toString(), "9") << "the latest login's branch";
    EXPECT_EQ(head.value("qsid").toString(), "7100");
    EXPECT_EQ(head.value("accouttype").toString(), "8");
    EXPECT_EQ(head.value("hosttype").toString(), "0");
    EXPECT_EQ(head.value("khh").toString(), "K10001");
    EXPECT_EQ(ordinary[1].toMap().value("account").toString(), "10002");
    EXPECT_EQ(Entries(1).size(), 1);
    EXPECT_EQ(Stored(), *core.histAccountInfo()) << "written after every change";

    QFile file(KivJyCoreV2::HistAccountPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.contains("111111")) << "no password is stored";
    EXPECT_TRUE(KivJyCoreV2::HistAccountPath().startsWith(QString::fromStdString(data.path())));
    struct stat info {};
    ASSERT_EQ(stat(KivJyCoreV2::HistAccountPath().toLocal8Bit().constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(TradeHistory, AccountsWithoutCustomerBranchAreNotRecorded) {
    KivJyCoreV2& core = Core();
    auto client = MakeClient({});
    ZHInfo khh = *client->khh();
    khh.setBranchId(QString());
    client->setKhh(khh);
    core.AddHistAccountInfo(*client);
    EXPECT_FALSE(core.histAccountInfo().has_value());
    EXPECT_FALSE(QFile::exists(KivJyCoreV2::HistAccountPath()));
    core.AddHistAccountInfo(7100, "10001", 0, 8, "8", "");
    EXPECT_FALSE(core.histAccountInfo().has_value()) << "the single-value form needs the customer number";
    core.AddHistAccountInfo(7100, "10001", 0, 8, "8", "K1");
    EXPECT_EQ(Entries(0).size(), 1);
}

TEST_F(TradeHistory, DeletingEntries) {
    KivJyCoreV2& core = Core();
    EXPECT_FALSE(core.DelHistAccountInfo(7100, "10001", 0, 8, "8")) << "no history";
    core.AddHistAccountInfo(*MakeClient({.account = "10001"}));
    core.AddHistAccountInfo(*MakeClient({.account = "10002"}));
    struct Case {
        const char* name;
        std::uint64_t qsid;
        const char* account;
        int host;
        const char* branch;
        bool result;
        int left;
    };
    const Case cases[] = {
        {"another host type has no list", 7100, "10001", 1, "8", false, 2},
        {"another branch matches nothing", 7100, "10001", 0, "9", false, 2},
        {"another firm matches nothing", 7101, "10001", 0, "8", false, 2},
        {"the entry goes", 7100, "10001", 0, "8", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(core.DelHistAccountInfo(c.qsid, c.account, c.host, 8, c.branch), c.result);
        EXPECT_EQ(Entries(0).size(), c.left);
    }
    EXPECT_EQ(Stored().value("0").toList().size(), 1);
    core.DelAllHistAccountInfo();
    EXPECT_TRUE(core.histAccountInfo()->isEmpty());
    EXPECT_TRUE(Stored().isEmpty());
    ASSERT_TRUE(QFile::exists(KivJyCoreV2::HistAccountPath()));
}

TEST_F(TradeHistory, DeletingAllWithoutHistoryWritesNothing) {
    KivJyCoreV2& core = Core();
    core.LoadHistAccountInfo();
    core.DelAllHistAccountInfo();
    EXPECT_FALSE(QFile::exists(KivJyCoreV2::HistAccountPath()));
}

TEST_F(TradeHistory, ReadingBackAndAFileThatIsNotADictionary) {
    KivJyCoreV2& core = Core();
    core.AddHistAccountInfo(*MakeClient({.account = "10001"}));
    KivJyCoreV2::ResetSharedInstanceForTesting();
    KivJyCoreV2& again = Core();
    EXPECT_FALSE(again.histAccountInfo().has_value());
    again.LoadHistAccountInfo();
    EXPECT_EQ(Entries(0).size(), 1) << "read back";

    const auto array = kiv::platform::serializePropertyList(QVariantList{QStringLiteral("x")});
    ASSERT_TRUE(array);
    QFile file(KivJyCoreV2::HistAccountPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(array.value());
    file.close();
    again.LoadHistAccountInfo();
    EXPECT_FALSE(again.histAccountInfo().has_value()) << "an array reads as no history";
    again.AddHistAccountInfo(*MakeClient({.account = "10003"}));
    EXPECT_EQ(Stored().value("0").toList().size(), 1) << "the next add replaces the file";
}

}  // namespace
}  // namespace tradetest
