// KivUtil's machine facts and its wrappers of the bridge's ciphers.
#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <QVariantMap>

#include "SessionManager/bridge/text/KivQsCfg.h"
#include "SessionManager/bridge/text/StringCiphers.h"
#include "support/ui/TempHome.h"
#include "ui/common/KivUtil.h"
#include "ui/platform/PropertyList.h"

namespace {

TEST(KivUtilFacts, GetBindPhoneReadsTheUserDataSettingsOfTheUnpackFolder) {
    kivtest::TempHome home;
    const QString file = KivUtil::JoinPath(KivUtil::GetUnZipPath(), "controllercustomsetting_userdata.plist");
    EXPECT_EQ(KivUtil::GetBindPhone(), "") << "no file";
    ASSERT_TRUE(kiv::platform::writePropertyListFile(file, QVariantMap{{"other", 1}}).ok());
    EXPECT_EQ(KivUtil::GetBindPhone(), "") << "no key";
    ASSERT_TRUE(kiv::platform::writePropertyListFile(file, QVariantMap{{"bindphone", "13800000000"}}).ok());
    EXPECT_EQ(KivUtil::GetBindPhone(), "13800000000");
    home.write("../controllercustomsetting_userdata.plist", "not a property list");
    EXPECT_EQ(KivUtil::GetBindPhone(), "") << "a damaged file";
}

TEST(KivUtilFacts, KernelFactsComeFromUname) {
    struct utsname info {};
    ASSERT_EQ(uname(&info), 0);
    EXPECT_EQ(KivUtil::getSysInfo2(1), "Linux");
    EXPECT_EQ(KivUtil::getSysInfo2(2), QString::fromLocal8Bit(info.release));
    EXPECT_EQ(KivUtil::getSysInfo2(4), QString::fromLocal8Bit(info.version));
    EXPECT_EQ(KivUtil::getSysInfo2(99), "");
}

TEST(KivUtilFacts, FixedAnswers) {
    EXPECT_EQ(KivUtil::getWifiName(), "unknown");
    EXPECT_EQ(KivUtil::GetMacOSSystemVersion(), 10.0f);
    EXPECT_EQ(KivUtil::GetUUID(), "MACUUID");
}

TEST(KivUtilFacts, ModelNamesOfHardwareNames) {
    struct Row {
        const char* machine;
        const char* model;
    };
    const Row rows[] = {
        {"iPhone1,1", "iPhone2G"},
        {"iPhone3,3", "iPhone4"},
        {"iPhone9,3", "iPhone7"},
        {"iPhone10,6", "iPhoneX"},
        {"iPhone11,6", "iPhoneXSMax"},
        {"iPhone12,5", "iPhone11ProMax"},
        {"iPod3,1", "iPodTouch3G"},
        {"iPad2,6", "iPadMini1G"},
        {"iPad6,12", "iPad5(Cellular)"},
        {"iPad7,1", "iPadPro12.9inch2ndgen(WiFi)"},
        {"iPad8,8", "iPadPro12.9inch3ndgen"},
        {"iPad11,4", "iPadAir3"},
        {"i386", "iPhoneSimulator"},
        {"x86_64", "iPhoneSimulator"},
        {"aarch64", "aarch64"},
        {"ar|m;64", "arm64"},
        {"", "unknow"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.machine);
        EXPECT_EQ(KivUtil::iphoneTypeOf(row.machine), row.model);
    }
    struct utsname info {};
    ASSERT_EQ(uname(&info), 0);
    EXPECT_EQ(KivUtil::iphoneType(), KivUtil::iphoneTypeOf(QString::fromLatin1(info.machine)));
}

TEST(KivUtilCipher, DesEncryptMatchesThePublishedVariablePlaintextVectors) {
    // DES known answers with the key 01 01 01 01 01 01 01 01: a one-byte
    // text is the block of that byte and seven zero bytes.
    const QString key = QString::fromLatin1("\x01\x01\x01\x01\x01\x01\x01\x01");
    struct Row {
        const char* text;
        const char* cipher;
    };
    const Row rows[] = {
        {"@", "dd7f121ca5015619"},  // 40 00 .. 00
        {" ", "2e8653104f3834ea"},  // 20 00 .. 00
        {"\x10", "4bd388ff6cd81d4f"}, {"\x08", "20b9e767b2fb1456"}, {"\x01", "0d9f279ba5d87260"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cipher);
        EXPECT_EQ(KivUtil::DesEncrypt(QString::fromLatin1(row.text), key), row.cipher);
        EXPECT_EQ(KivUtil::DesDecrypt(row.cipher, key), QString::fromLatin1(row.text));
    }
    EXPECT_EQ(KivUtil::DesEncrypt(QString(), key), std::nullopt);
    EXPECT_EQ(KivUtil::DesDecrypt(QString(), key), std::nullopt);
    EXPECT_EQ(KivUtil::DesEncrypt("", key), "") << "an empty text gives the empty text";
    EXPECT_EQ(KivUtil::DesDecrypt(*KivUtil::DesEncrypt("资金账号 12345678", "k"), "k"), "资金账号 12345678");
}

TEST(KivUtilCipher, ChangeZipBase64ToStrUnpacksGb18030Text) {
    // zlib of the GBK bytes of "门马" (C3 C5 C2 ED), Base64.
    const QByteArray packed = qCompress(QByteArray("\xC3\xC5\xC2\xED")).mid(4);
    EXPECT_EQ(KivUtil::ChangeZipBase64ToStr(QString::fromLatin1(packed.toBase64())), QStringLiteral("门马"));
    EXPECT_EQ(KivUtil::ChangeZipBase64ToStr(""), std::nullopt);
    EXPECT_EQ(KivUtil::ChangeZipBase64ToStr("not base64 of zlib"), std::nullopt);
}

TEST(KivUtilCipher, BlowfishCryptoIsTheHexSuffixCipher) {
    kivtest::TempHome home;
    ASSERT_TRUE(KivQsCfg::sharedInstance().SetValue("Frame", "EndCipherKey", QStringLiteral("TestSuffixKey-012345"),
                                                    TextEncoding::UTF8));
    char expected[4096];
    BlowfishEndCrypt("令牌", true, expected, sizeof expected);
    EXPECT_EQ(KivUtil::BlowfishCrypto(QStringLiteral("令牌")), QString::fromLatin1(expected));
    EXPECT_EQ(KivUtil::BlowfishCrypto(QString()), std::nullopt);
}

}  // namespace
