// The broker settings file and other INI files of the home folder.
#include <gtest/gtest.h>

#include "SessionManager/bridge/text/KivQsCfg.h"
#include "support/ui/TempHome.h"

namespace {

class BridgeQsCfg : public ::testing::Test {
protected:
    KivQsCfg& cfg = KivQsCfg::sharedInstance();
    kivtest::TempHome home;
};

TEST_F(BridgeQsCfg, TheBrokerFileLiesInTheHomeFolder) {
    EXPECT_EQ(KivQsCfg::BrokerFilePath(), QString::fromStdString(home.home() + "syscfg/qscfg.ini"));
}

TEST_F(BridgeQsCfg, AMissingOrEmptyValueGivesTheDefault) {
    // No file at all, then a file with the key present and empty.
    EXPECT_EQ(cfg.GetValue("Frame", "QSID", "999", TextEncoding::UTF8), "999");
    EXPECT_EQ(cfg.GetValue("Frame", "QSID", TextEncoding::UTF8), std::nullopt);
    home.write("syscfg/qscfg.ini", "[Frame]\r\nQSID=\r\nKivPName=KIVX\r\n");
    EXPECT_EQ(cfg.GetValue("Frame", "QSID", "999", TextEncoding::UTF8), "999");
    EXPECT_EQ(cfg.GetValue("Frame", "QSID", TextEncoding::UTF8), std::nullopt);
    EXPECT_EQ(cfg.GetValue("Frame", "KivPName", "KORP", TextEncoding::UTF8), "KIVX");
}

TEST_F(BridgeQsCfg, AnEmptyDefaultGivesAnEmptyTextNotNil) {
    const QString value = cfg.GetValue("Frame", "Missing", QString(), TextEncoding::UTF8);
    EXPECT_TRUE(value.isEmpty());
    EXPECT_FALSE(value.isNull());
}

TEST_F(BridgeQsCfg, AGB18030ValueIsWrittenAsGBKAndReadsBackEqual) {
    const IniFilePath file(QString::fromStdString(home.home() + "syscfg/other.ini"));
    ASSERT_TRUE(cfg.SetValue(file, "Frame", "QSTag", QStringLiteral("岚舟湾"), TextEncoding::GB18030));
    EXPECT_NE(home.read("syscfg/other.ini").find("QSTag=\xE1\xB0\xD6\xDB\xCD\xE5"), std::string::npos)
        << "the file holds GBK bytes";
    EXPECT_EQ(cfg.GetValue(file, "Frame", "QSTag", TextEncoding::GB18030), QStringLiteral("岚舟湾"));
    // GBK bytes are not UTF-8: nil, and the default in the default variant.
    EXPECT_EQ(cfg.GetValue(file, "Frame", "QSTag", TextEncoding::UTF8), std::nullopt);
    EXPECT_EQ(cfg.GetValue(file, "Frame", "QSTag", "x", TextEncoding::UTF8), "x");
}

TEST_F(BridgeQsCfg, ANilValueIsRefusedAndLeavesTheFileAsItWas) {
    const std::string original = "[Frame]\r\nQSID=7\r\n";
    home.write("syscfg/qscfg.ini", original);
    EXPECT_FALSE(cfg.SetValue("Frame", "QSID", std::nullopt, TextEncoding::UTF8));
    EXPECT_FALSE(cfg.SetValue("", "QSID", QStringLiteral("1"), TextEncoding::UTF8));
    EXPECT_FALSE(cfg.SetValue("Frame", "", QStringLiteral("1"), TextEncoding::UTF8));
    EXPECT_FALSE(cfg.SetValue(IniFilePath(QString()), "Frame", "QSID", QStringLiteral("1"), TextEncoding::UTF8));
    EXPECT_EQ(home.read("syscfg/qscfg.ini"), original);
}

TEST_F(BridgeQsCfg, AnEmptyValueIsWrittenAsEmpty) {
    ASSERT_TRUE(cfg.SetValue("Frame", "QSID", QStringLiteral("5"), TextEncoding::UTF8));
    ASSERT_TRUE(cfg.SetValue("Frame", "QSID", QString(), TextEncoding::UTF8));
    EXPECT_NE(home.read("syscfg/qscfg.ini").find("QSID=\r\n"), std::string::npos);
    EXPECT_EQ(cfg.GetValue("Frame", "QSID", "999", TextEncoding::UTF8), "999");
}

TEST_F(BridgeQsCfg, PathVariantsReadTheirOwnFileAndRefuseEmptyNames) {
    home.write("config/breedtypemap.ini", "[TYPE]\r\nAGG=1\r\n");
    const IniFilePath file(QString::fromStdString(home.home() + "config/breedtypemap.ini"));
    EXPECT_EQ(cfg.GetValue(file, "TYPE", "AGG", TextEncoding::UTF8), "1");
    EXPECT_EQ(cfg.GetValue(file, "TYPE", "BGG", "0", TextEncoding::UTF8), "0");
    EXPECT_EQ(cfg.GetValue(IniFilePath(QString()), "TYPE", "AGG", TextEncoding::UTF8), std::nullopt);
    EXPECT_EQ(cfg.GetValue(file, "", "AGG", TextEncoding::UTF8), std::nullopt);
    EXPECT_EQ(cfg.GetValue(file, "TYPE", "", "d", TextEncoding::UTF8), "d");
}

TEST_F(BridgeQsCfg, TheBufferVariantReadsRawBytesWithAGBKDefault) {
    home.write("syscfg/qscfg.ini", "[Frame]\r\nQSTag=\xE1\xB0\r\n");
    const IniFilePath file(KivQsCfg::BrokerFilePath());
    char buf[8];
    std::memset(buf, 'x', sizeof buf);
    cfg.GetValue(file, "Frame", "QSTag", "d", buf, sizeof buf);
    EXPECT_EQ(QByteArray(buf, sizeof buf), QByteArray("\xE1\xB0\0\0\0\0\0\0", 8));
    cfg.GetValue(file, "Frame", "Missing", QStringLiteral("中"), buf, sizeof buf);
    EXPECT_EQ(QByteArray(buf, 3), QByteArray("\xD6\xD0\0", 3)) << "the default in GBK";
    cfg.GetValue(file, "Frame", "QSTag", "d", buf, 2);
    EXPECT_EQ(QByteArray(buf, 2), QByteArray("\xE1\0", 2)) << "cut to the buffer";
    std::memset(buf, 'x', sizeof buf);
    cfg.GetValue(file, "", "QSTag", "d", buf, sizeof buf);
    EXPECT_EQ(QByteArray(buf, sizeof buf), QByteArray(8, '\0')) << "cleared, nothing read";
}

}  // namespace
