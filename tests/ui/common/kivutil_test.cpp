// KivUtil's folders, machine facts, display text and suffix cipher.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QVariantMap>

#include "SessionManager/bridge/text/KivQsCfg.h"
#include "SessionManager/bridge/text/StringCiphers.h"
#include "feature/jtfttable.h"
#include "support/ui/TempHome.h"
#include "ui/common/KivUtil.h"
#include "ui/platform/PropertyList.h"

namespace {

TEST(KivUtilPaths, TheHomeFolderLiesInTheUnpackFolder) {
    kivtest::TempHome home;
    const QString caches = QString::fromStdString(home.caches());
    EXPECT_EQ(KivUtil::GetUnZipPath(), caches + "/");
    EXPECT_EQ(KivUtil::GetHomePath(), caches + "/home/");
    EXPECT_FALSE(KivUtil::GetHomePath().contains("//"));
}

TEST(KivUtilPaths, JoinPathPutsExactlyOneSeparator) {
    struct Row {
        const char* base;
        const char* relative;
        const char* joined;
    };
    const Row rows[] = {
        {"/a/home/", "syscfg/qscfg.ini", "/a/home/syscfg/qscfg.ini"},
        {"/a/home", "syscfg/", "/a/home/syscfg/"},
        {"/a/home//", "/user/user_guest/", "/a/home/user/user_guest/"},
        {"/a/home", "", "/a/home/"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.joined);
        EXPECT_EQ(KivUtil::JoinPath(row.base, row.relative), row.joined);
    }
}

TEST(KivUtilPaths, CreatePathMakesMissingFoldersOnly) {
    kivtest::TempHome home;
    const QString path = KivUtil::JoinPath(KivUtil::GetHomePath(), "user/user_guest/");
    EXPECT_TRUE(KivUtil::CreatePath(path));
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_FALSE(KivUtil::CreatePath(path)) << "an existing folder";
    EXPECT_FALSE(KivUtil::CreatePath(QString()));
}

TEST(KivUtilFacts, GetBindPhoneReadsTheUserDataSettings) {
    kivtest::TempHome home;
    const QString file = KivUtil::JoinPath(KivUtil::GetUnZipPath(), "controllercustomsetting_userdata.plist");
    EXPECT_EQ(KivUtil::GetBindPhone(), "") << "no file";
    ASSERT_TRUE(kiv::platform::writePropertyListFile(file, QVariantMap{{"other", 1}}).ok());
    EXPECT_EQ(KivUtil::GetBindPhone(), "") << "no key";
    ASSERT_TRUE(kiv::platform::writePropertyListFile(file, QVariantMap{{"bindphone", "13800000000"}}).ok());
    EXPECT_EQ(KivUtil::GetBindPhone(), "13800000000");
    EXPECT_EQ(KivUtil::getWifiName(), "unknown");
}

TEST(KivUtilText, FPassesTextThroughWhileTheSwitchIsOff) {
    KivUtil::SetFTFlag(false);
    EXPECT_EQ(KivUtil::F(QStringLiteral("门")), QStringLiteral("门"));
    EXPECT_EQ(KivUtil::F(QString()), QString());
}

TEST(KivUtilText, FConvertsToTraditionalWhileTheSwitchIsOn) {
    kivtest::TempDir dir;
    {
        std::ofstream table(dir.file("FT2JT.dat"), std::ios::binary);
        table << "\xE9\x54\xC3\xC5\r\n" << "\xF1\x52\xC2\xED\r\n";  // 門 for 门, 馬 for 马
    }
    LoadJTFTTable(dir.file("FT2JT.dat").c_str());
    KivUtil::SetFTFlag(true);
    EXPECT_EQ(KivUtil::F(QStringLiteral("马门 A")), QStringLiteral("馬門 A"));
    EXPECT_EQ(KivUtil::F(QString()), std::nullopt) << "an empty text gives nil";
    EXPECT_EQ(KivUtil::F(QString::fromUtf8("\xE0\xB8\x81")), std::nullopt) << "a character GBK lacks";
    KivUtil::SetFTFlag(false);
}

TEST(KivUtilCrypto, BlowfishCryptoIsTheHexSuffixCipher) {
    kivtest::TempHome home;
    ASSERT_TRUE(KivQsCfg::sharedInstance().SetValue("Frame", "EndCipherKey",
                                                    QStringLiteral("TestSuffixKey-012345"),
                                                    TextEncoding::UTF8));
    char expected[4096];
    BlowfishEndCrypt("令牌", true, expected, sizeof expected);
    EXPECT_EQ(KivUtil::BlowfishCrypto(QStringLiteral("令牌")), QString::fromLatin1(expected));
    EXPECT_EQ(KivUtil::BlowfishCrypto(QString()), std::nullopt);
}

}  // namespace
