// The records of a logged-in account: creation values, enciphered
// passwords, copies, shareholder-code look-ups and the main fund account.
#include <QByteArray>
#include <QRegularExpression>

#include "TradeCoreFixture.h"

namespace tradetest {
namespace {

bool IsBase64(const QString& text) {
    static const QRegularExpression base64(QStringLiteral("^[A-Za-z0-9+/]+={0,2}$"));
    return base64.match(text).hasMatch() && text.size() % 4 == 0;
}

std::shared_ptr<GDInfo> RecordsCode(const char* gddm, int zhlb) {
    auto code = std::make_shared<GDInfo>();
    code->setGddm(QString::fromLatin1(gddm));
    code->setZhlb(zhlb);
    return code;
}

std::shared_ptr<ZHInfo> Fund(const char* account) {
    auto fund = std::make_shared<ZHInfo>();
    fund->setAccount(QString::fromLatin1(account));
    return fund;
}

TEST(TradeRecords, ANewAccountRecord) {
    const auto client = KivTC50ClientInfo::create();
    EXPECT_EQ(client->sessionid(), -1);
    EXPECT_EQ(client->qsid(), 0u);
    EXPECT_EQ(client->inputsave()->accoutType(), 0);
    EXPECT_EQ(client->inputsave()->hostType(), 0);
    EXPECT_TRUE(client->subzjzh().empty());
    EXPECT_TRUE(client->gdinfo().empty());
    EXPECT_TRUE(client->othergdinfo().empty());
    EXPECT_EQ(client->fxcpflag(), 0);
    EXPECT_TRUE(client->m_straxinfo().isEmpty());
    EXPECT_FALSE(client->isPopJYMMYZ());
}

TEST(TradeRecords, PasswordsAreHeldEnciphered) {
    JYInputSave input;
    for (const QString& password : {QStringLiteral("111111"), QStringLiteral("密码 with space")}) {
        input.setPassword(password);
        input.setTxpassword(password + "x");
        EXPECT_EQ(input.password(), password);
        EXPECT_EQ(input.txpassword(), password + "x");
        EXPECT_NE(input.storedPassword(), password);
        EXPECT_TRUE(IsBase64(input.storedPassword())) << input.storedPassword().toStdString();
        EXPECT_FALSE(input.debugDescription().contains(password));
        EXPECT_TRUE(input.debugDescription().contains("***"));
    }
    input.setPassword(QString());
    EXPECT_TRUE(input.password().isEmpty());
}

TEST(TradeRecords, ThePassPhraseIsThisProcesssOwn) {
    const QString phrase = JYInputSave::PassPhrase();
    EXPECT_GE(phrase.size(), 32);
    JYInputSave::SetPassPhraseForTesting(QStringLiteral("first-phrase"));
    JYInputSave first;
    first.setPassword("111111");
    JYInputSave::SetPassPhraseForTesting(QStringLiteral("second-phrase"));
    JYInputSave second;
    second.setPassword("111111");
    EXPECT_NE(first.storedPassword(), second.storedPassword()) << "two processes, two stored forms";
    EXPECT_NE(first.password(), "111111") << "another phrase does not read it";
    JYInputSave::SetPassPhraseForTesting(QStringLiteral("first-phrase"));
    EXPECT_EQ(first.password(), "111111") << "its own phrase reads it again";
    JYInputSave::SetPassPhraseForTesting(QString());
    EXPECT_EQ(JYInputSave::PassPhrase(), phrase);
    EXPECT_NE(phrase, QStringLiteral("first-phrase"));
}

TEST(TradeRecords, ACopyOfTheLoginRecordHoldsTheSameTexts) {
    JYInputSave input;
    input.setAccount("A1");
    input.setAccoutType(8);
    input.setHostType(1);
    input.setVirtualbranchId("12");
    input.setPassword("p1");
    input.setTxpassword("t1");
    const auto copy = input.copy();
    EXPECT_EQ(copy->account(), "A1");
    EXPECT_EQ(copy->accoutType(), 8);
    EXPECT_EQ(copy->hostType(), 1);
    EXPECT_EQ(copy->virtualbranchId(), "12");
    EXPECT_EQ(copy->password(), "p1");
    EXPECT_EQ(copy->txpassword(), "t1");
}

TEST(TradeRecords, ACopySharesTheCodesButNotTheLists) {
    auto client = MakeClient({});
    client->gdinfoList().push_back(RecordsCode("A1", 1));
    client->subzjzhList().push_back(Fund("S1"));
    client->setFxcpflag(2);
    client->setM_straxinfo("msg");
    client->setCompletion([](bool) {});
    const auto copy = client->copy();
    EXPECT_EQ(copy->sessionid(), client->sessionid());
    EXPECT_EQ(copy->fxcpflag(), 2);
    EXPECT_TRUE(copy->m_straxinfo().isEmpty());
    EXPECT_FALSE(copy->completion());
    EXPECT_NE(copy->inputsave(), client->inputsave());
    EXPECT_NE(copy->khh(), client->khh());
    EXPECT_NE(copy->mainzjzh(), client->mainzjzh());
    EXPECT_EQ(copy->inputsave()->password(), "111111");
    EXPECT_EQ(copy->gdinfo()[0], client->gdinfo()[0]) << "the same shareholder-code record";
    copy->gdinfoList().push_back(RecordsCode("A2", 0));
    EXPECT_EQ(client->gdinfo().size(), 1u) << "the source's list is its own";
    EXPECT_EQ(copy->self(), copy);
}

TEST(TradeRecords, ShareholderCodeLookUps) {
    auto client = MakeClient({});
    client->gdinfoList() = {RecordsCode("A1", 1), RecordsCode("0001", 0), RecordsCode("A2", 1)};
    client->othergdinfoList() = {RecordsCode("H1", 40)};
    EXPECT_EQ(client->GetGddm("0001"), client->gdinfo()[1]);
    EXPECT_EQ(client->GetGddm("H1"), nullptr) << "othergdinfo is not searched";
    EXPECT_EQ(client->GetGddm2(1), client->gdinfo()[0]) << "the first of two of that type";
    EXPECT_EQ(client->GetGddm2(40), nullptr);
}

TEST(TradeRecords, ChangingTheMainFundAccount) {
    auto client = MakeClient({});
    client->subzjzhList() = {Fund("S1"), Fund("S2")};
    const auto formerMain = client->mainzjzh();
    EXPECT_FALSE(client->ChangeMainZJZH(2));
    EXPECT_FALSE(client->ChangeMainZJZH(-1));
    EXPECT_EQ(client->mainzjzh(), formerMain);
    ASSERT_TRUE(client->ChangeMainZJZH(0));
    EXPECT_EQ(client->mainzjzh()->account(), "S1");
    ASSERT_EQ(client->subzjzh().size(), 2u);
    EXPECT_EQ(client->subzjzh()[0]->account(), "S2");
    EXPECT_EQ(client->subzjzh()[1], formerMain);
}

}  // namespace
}  // namespace tradetest
