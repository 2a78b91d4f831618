// KivUtil's Chinese text: the traditional-character switch and table, GBK
// buffers and files, pinyin, run parameters, signal keys and account
// masking.
#include <gtest/gtest.h>

#include <cstring>

#include <QVariantMap>

#include "SessionManager/bridge/text/KivQsCfg.h"
#include "feature/jtfttable.h"
#include "feature/marketdes.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "support/ui/TempHome.h"
#include "ui/common/KivUtil.h"
#include "ui/platform/Paths.h"

namespace {

using kiv::platform::paths::Folder;

// 門 for 门 and 馬 for 马, in the table file's CR LF lines. Every test that
// loads the process's table loads this one, so the tests agree whichever
// loads it first.
const std::string kTable = "\xE9\x54\xC3\xC5\r\n\xF1\x52\xC2\xED\r\n";

TEST(KivUtilText, FPassesTextThroughWhileTheSwitchIsOff) {
    KivUtil::SetFTFlag(false);
    EXPECT_FALSE(KivUtil::GetFTFlag());
    EXPECT_EQ(KivUtil::F(QStringLiteral("门")), QStringLiteral("门"));
    const std::optional<QString> empty = KivUtil::F(QString(""));
    ASSERT_TRUE(empty.has_value()) << "an empty text is answered as it is";
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_EQ(KivUtil::F(QString::fromUtf8("\xE0\xB8\x81")), QString::fromUtf8("\xE0\xB8\x81"));
}

TEST(KivUtilText, InitJTFTDictLoadsTheHomeTableAndFConvertsWhileTheSwitchIsOn) {
    kivtest::TempHome home;
    home.write("misc/FT2JT.dat", kTable);
    KivUtil::InitJTFTDict();
    KivUtil::SetFTFlag(true);
    EXPECT_TRUE(KivUtil::GetFTFlag());
    EXPECT_EQ(KivUtil::F(QStringLiteral("马门 A1")), QStringLiteral("馬門 A1"));
    EXPECT_EQ(KivUtil::F(QStringLiteral("股票")), QStringLiteral("股票")) << "characters without an entry stay";
    EXPECT_EQ(KivUtil::F(QString("")), std::nullopt) << "an empty text gives nil";
    EXPECT_EQ(KivUtil::F(QString::fromUtf8("\xE0\xB8\x81")), std::nullopt) << "a character GBK lacks";
    KivUtil::SetFTFlag(false);
    EXPECT_STREQ(GetMarketDesByCode(71, "00700"), "港股通品种") << "the market names are filled too";
}

TEST(KivUtilText, InitJTFTDictFallsBackToTheInstalledTable) {
    kivtest::TempHome home;
    kivtest::TempDir resources;
    kivtest::writeFile(resources.file("FT2JT.dat"), kTable);
    kiv::platform::paths::setFolder(Folder::Resources, QString::fromStdString(resources.path()));
    KivUtil::InitJTFTDict();
    EXPECT_EQ(KivUtil::JT2FT(QStringLiteral("门")), QStringLiteral("門"));
    kiv::platform::paths::setFolder(Folder::Resources, {});
}

TEST(KivUtilText, TheShippedTableMapsEachSimplifiedCharacterOnce) {
    const std::string path = std::string(KIV_SOURCE_DIR) + "/home/misc/FT2JT.dat";
    const std::string bytes = kivtest::readFile(path);
    ASSERT_FALSE(bytes.empty());
    ASSERT_EQ(bytes.size() % 6, 0u) << "lines of two GBK characters, CR and LF";
    for (std::size_t i = 0; i < bytes.size(); i += 6) {
        ASSERT_EQ(bytes.substr(i + 4, 2), "\r\n") << "line " << i / 6;
    }
    FILE* conflicts = std::tmpfile();
    ASSERT_NE(conflicts, nullptr);
    CJTFTTable table;
    ASSERT_TRUE(table.Load(path.c_str(), conflicts));
    EXPECT_EQ(std::ftell(conflicts), 0) << "no conflict lines";
    std::fclose(conflicts);
    // 国发门马 in GBK become 國發門馬.
    const std::string simplified = "\xB9\xFA\xB7\xA2\xC3\xC5\xC2\xED";
    std::string converted(simplified.size() + 1, '\0');
    table.ConvertText(simplified.c_str(), converted.data());
    EXPECT_EQ(converted.substr(0, simplified.size()), "\x87\xF8\xB0\x6C\xE9\x54\xF1\x52");
}

TEST(KivUtilText, GetGBKStrAlwaysTerminatesAndCutsAtAWholeCharacter) {
    struct Row {
        const char* text;
        int nBufSize;
        const char* expected;
        const char* note;
    };
    const Row rows[] = {
        {"abc", 8, "abc", "fits"},
        {"abcdefgh", 8, "abcdefg", "as long as the buffer: cut, terminated"},
        {"门马", 5, "\xC3\xC5\xC2\xED", "two characters and the terminator"},
        {"门马", 4, "\xC3\xC5", "the second character would lose its terminator"},
        {"a门", 3, "a", "no half character"},
        {"", 4, "", "an empty text"},
        {"abc", 1, "", "room for the terminator only"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        std::vector<char> buffer(static_cast<std::size_t>(row.nBufSize) + 4, 'x');
        const int nCopied = KivUtil::GetGBKStr(QString::fromUtf8(row.text), buffer.data(), row.nBufSize);
        EXPECT_EQ(nCopied, static_cast<int>(std::strlen(row.expected)));
        EXPECT_STREQ(buffer.data(), row.expected);
        for (int i = nCopied; i < row.nBufSize; ++i) EXPECT_EQ(buffer[static_cast<std::size_t>(i)], '\0');
        EXPECT_EQ(buffer[static_cast<std::size_t>(row.nBufSize)], 'x') << "nothing written past the buffer";
    }
    EXPECT_EQ(KivUtil::GetGBKStr("abc", nullptr, 8), 0);
}

TEST(KivUtilText, WriteFileAsGBKWritesTheTextAndOneLineFeed) {
    kivtest::TempDir dir;
    const QString path = QString::fromStdString(dir.file("zxg.blk"));
    EXPECT_TRUE(KivUtil::WriteFileAsGBK(path, QStringLiteral("门 600000")));
    EXPECT_EQ(kivtest::readFile(dir.file("zxg.blk")), "\xC3\xC5 600000\n");
    EXPECT_TRUE(KivUtil::WriteFileAsGBK(path, QString::fromUtf8("ab\xE0\xB8\x81"
                                                                "cd")))
        << "a character GBK lacks ends the text";
    EXPECT_EQ(kivtest::readFile(dir.file("zxg.blk")), "ab\n");
    EXPECT_FALSE(KivUtil::WriteFileAsGBK(path, QString()));
    EXPECT_FALSE(KivUtil::WriteFileAsGBK(QString(), QStringLiteral("x")));
    EXPECT_FALSE(KivUtil::WriteFileAsGBK(QString::fromStdString(dir.file("no/such/folder/f")), QStringLiteral("x")));
}

TEST(KivUtilText, TransformGivesTonelessPinyin) {
    EXPECT_EQ(KivUtil::transform(QStringLiteral("中国"), false, false), QStringLiteral("zhong guo"));
    EXPECT_EQ(KivUtil::transform(QStringLiteral("中国"), false, true), QStringLiteral("zhōng guó"));
    EXPECT_EQ(KivUtil::transform(QStringLiteral("ABC 1"), false, false), QStringLiteral("ABC 1"));
}

TEST(KivUtilText, GetRunParamValueTakesTheFirstWellFormedPair) {
    struct Row {
        const char* key;
        const char* runParam;
        std::optional<QString> expected;
    };
    const Row rows[] = {
        {"a", "a:1;b:2", QStringLiteral("1")},
        {"b", "a:1;b:2", QStringLiteral("2")},
        {"a", "a:1:2;a:3", QStringLiteral("3")},
        {"a", "b:2", std::nullopt},
        {"a", "", std::nullopt},
        {"a", "a;a:", QStringLiteral("")},
        {"A", "a:1", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.runParam);
        EXPECT_EQ(KivUtil::GetRunParamValue(row.key, row.runParam), row.expected);
    }
}

TEST(KivUtilText, DPYDTransformShortensTheSignalKeys) {
    const QVariantMap signal{{"BkType", 1},       {"SignalDesc", "放量"}, {"Bkzscode", "880301"}, {"SignalType", 3},
                             {"SignalTime", 930}, {"Name", "证券"},       {"Data", 1.5},          {"SetCode1", 1},
                             {"Code1", "600030"}, {"Name1", "中信证券"},  {"Zaf1", 2.1},          {"SetCode2", 0},
                             {"Code2", "000776"}, {"Name2", "广发证券"},  {"Zaf2", 1.9},          {"SetCode3", 1},
                             {"Code3", "601688"}, {"Name3", "华泰证券"},  {"Zaf3", 1.2},          {"Other", "x"}};
    const QVariantList shortened = KivUtil::DPYDTransform({signal, QVariantMap{{"Code1", "600000"}}});
    ASSERT_EQ(shortened.size(), 2);
    const QVariantMap first = shortened[0].toMap();
    const QVariantMap expected{{"BT", 1},        {"SD", "放量"},     {"BC", "880301"}, {"TY", 3},
                               {"TI", 930},      {"N", "证券"},      {"D", 1.5},       {"S1", 1},
                               {"C1", "600030"}, {"N1", "中信证券"}, {"Z1", 2.1},      {"S2", 0},
                               {"C2", "000776"}, {"N2", "广发证券"}, {"Z2", 1.9},      {"S3", 1},
                               {"C3", "601688"}, {"N3", "华泰证券"}, {"Z3", 1.2}};
    EXPECT_EQ(first, expected);
    EXPECT_EQ(shortened[1].toMap(), (QVariantMap{{"C1", "600000"}})) << "absent keys stay absent";

    QVariantMap target{{"keep", 1}};
    KivUtil::Copy2Dict("missing", "m", signal, target);
    EXPECT_EQ(target, (QVariantMap{{"keep", 1}}));
}

TEST(KivUtilText, FormatAccountTitleMasksTheMiddle) {
    kivtest::TempHome home;
    EXPECT_EQ(KivUtil::FormatAccountTitle("12345678", 2, 4), "12****78") << "no broker settings file";
    struct Row {
        const char* account;
        int nFirst;
        int nStars;
        const char* lastShow;  // Frame/JYACCSTARLASTSHOW
        const char* expected;
    };
    const Row rows[] = {
        {"12345678", 2, 4, "", "12****78"},  {"12345678", 2, 4, "3", "12****678"}, {"123", 4, 2, "", "123"},
        {"123456", 2, 4, "", "12****"},      {"123456", 2, 0, "", "123456"},       {"12345678", 2, 4, "8", "12****78"},
        {"12345678", 2, 4, "0", "12****78"}, {"12345678", 0, 3, "", "***45678"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.account) + " " + row.lastShow);
        ASSERT_TRUE(KivQsCfg::sharedInstance().SetValue("Frame", "JYACCSTARLASTSHOW", QString(row.lastShow),
                                                        TextEncoding::UTF8));
        EXPECT_EQ(KivUtil::FormatAccountTitle(row.account, row.nFirst, row.nStars), row.expected);
    }
}

}  // namespace
