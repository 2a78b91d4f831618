// The simplified-to-traditional table: the data file's lines, conflicts,
// and the conversion of texts and single characters.
#include "feature/jtfttable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/temp_dir.h"

namespace {

// GBK characters: simplified 国 (B9FA) and 发 (B7A2); traditional 國 (87F8)
// and 發 (B0 6C).
const std::string kGuoJian = "\xB9\xFA";
const std::string kGuoFan = "\x87\xF8";
const std::string kFaJian = "\xB7\xA2";
const std::string kFaFan = "\xB0\x6C";

std::string Convert(const CJTFTTable& table, const std::string& source) {
    std::vector<char> dest(source.size() + 1, 0);
    table.ConvertText(source.c_str(), dest.data());
    return std::string(dest.data(), source.size());
}

class JTFTTable : public ::testing::Test {
protected:
    std::string Write(const std::string& bytes) {
        const std::string path = m_dir.file("FT2JT.dat");
        kivtest::writeFile(path, bytes);
        return path;
    }
    std::unique_ptr<CJTFTTable> m_table = std::make_unique<CJTFTTable>();
    kivtest::TempDir m_dir;
};

TEST_F(JTFTTable, BeforeLoadingEveryCharacterPassesUnchanged) {
    const std::string text = "ab" + kGuoJian + "c" + kFaJian;
    EXPECT_EQ(Convert(*m_table, text), text);
}

TEST_F(JTFTTable, LinesMapSimplifiedToTraditional) {
    // CR LF lines, a short line and a longer one.
    const std::string path = Write(kGuoFan + kGuoJian + "\r\n" + "ab\n" + kFaFan + kFaJian + "\r  \n");
    ASSERT_TRUE(m_table->Load(path.c_str(), nullptr));
    EXPECT_EQ(Convert(*m_table, "x" + kGuoJian + "y" + kFaJian), "x" + kGuoFan + "y" + kFaFan);
    EXPECT_EQ(Convert(*m_table, kGuoFan), kGuoFan) << "a character without an entry stays";
}

TEST_F(JTFTTable, FourByteLinesWithoutTheirCarriageReturnAreTooShort) {
    const std::string path = Write(kGuoFan + kGuoJian + "\n" + kFaFan + kFaJian + "\n");
    ASSERT_TRUE(m_table->Load(path.c_str(), nullptr));
    EXPECT_EQ(Convert(*m_table, kGuoJian + kFaJian), kGuoJian + kFaJian);
}

TEST_F(JTFTTable, AnOverlongLineCountsOnceAndItsRestIsNoLine) {
    // The rest of the first line, read on its own, would map 发 to 國.
    const std::string path = Write(kGuoFan + kGuoJian + "\r" + "xy" + kGuoFan + kFaJian + "\r\n");
    ASSERT_TRUE(m_table->Load(path.c_str(), nullptr));
    EXPECT_EQ(Convert(*m_table, kGuoJian + kFaJian), kGuoFan + kFaJian);
}

TEST_F(JTFTTable, ALastLineWithoutLineEndIsTooShort) {
    const std::string path = Write(kGuoFan + kGuoJian);
    ASSERT_TRUE(m_table->Load(path.c_str(), nullptr));
    EXPECT_EQ(Convert(*m_table, kGuoJian), kGuoJian);
}

TEST_F(JTFTTable, DuplicateKeepsTheFirstMappingAndReportsTheSecond) {
    const std::string other = "\xB0\xA1";
    const std::string path = Write(kGuoFan + kGuoJian + "\r\n" + other + kGuoJian + "\r\n");
    FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    ASSERT_TRUE(m_table->Load(path.c_str(), out));
    EXPECT_EQ(Convert(*m_table, kGuoJian), kGuoFan);
    std::rewind(out);
    char line[64] = {};
    ASSERT_NE(std::fgets(line, sizeof line, out), nullptr);
    std::fclose(out);
    EXPECT_EQ(std::string(line), "\xD3\xD0\xB3\xE5\xCD\xBB:" + other + kGuoJian + "\n");
}

TEST_F(JTFTTable, MissingFileLeavesTheTableEmpty) {
    EXPECT_FALSE(m_table->Load(m_dir.file("absent.dat").c_str(), nullptr));
    EXPECT_EQ(Convert(*m_table, kGuoJian), kGuoJian);
}

TEST_F(JTFTTable, AsciiPassesAndALoneLeadByteIsDropped) {
    const std::string path = Write(kGuoFan + kGuoJian + "\r\n");
    ASSERT_TRUE(m_table->Load(path.c_str(), nullptr));
    EXPECT_EQ(Convert(*m_table, "plain ASCII 123"), "plain ASCII 123");
    EXPECT_EQ(Convert(*m_table, "ab" + kGuoJian + "\xB9"), "ab" + kGuoFan + std::string(1, '\0'));
}

TEST_F(JTFTTable, CharacterConversion) {
    // An FF FF line maps FF FF in the table, but the pair is never replaced.
    const std::string path = Write(kGuoFan + kGuoJian + "\r\n" + kFaFan + "\xFF\xFF\r\n");
    ASSERT_TRUE(m_table->Load(path.c_str(), nullptr));
    char out[2];
    EXPECT_EQ(m_table->ConvertChar(kGuoJian.data(), out), 1);
    EXPECT_EQ(std::string(out, 2), kGuoFan);
    EXPECT_EQ(m_table->ConvertChar("\xFF\xFF", out), 0);
    EXPECT_EQ(std::string(out, 2), "\xFF\xFF");
    EXPECT_EQ(Convert(*m_table, "\xFF\xFF"), "\xFF\xFF");
    EXPECT_EQ(m_table->ConvertChar(kFaJian.data(), out), 1);
    EXPECT_EQ(std::string(out, 2), kFaJian);
}

TEST_F(JTFTTable, TheProcessTableLoadsOnce) {
    std::string text = kGuoJian;
    const std::string first = Write(kGuoFan + kGuoJian + "\r\n");
    LoadJTFTTable(first.c_str());
    char out[3] = {};
    JT2FTText(text.c_str(), out);
    EXPECT_EQ(std::string(out), kGuoFan);

    kivtest::TempDir other;
    const std::string second = other.file("FT2JT.dat");
    kivtest::writeFile(second, kFaFan + kGuoJian + "\r\n" + kFaFan + kFaJian + "\r\n");
    LoadJTFTTable(second.c_str());
    char pair[2];
    EXPECT_EQ(JT2FTChar(kFaJian.data(), pair), 1);
    EXPECT_EQ(std::string(pair, 2), kFaJian) << "the second file was not read";
    EXPECT_EQ(JT2FTChar(kGuoJian.data(), pair), 1);
    EXPECT_EQ(std::string(pair, 2), kGuoFan);
}

}  // namespace
