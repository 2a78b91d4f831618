/*
 * Checks the INI configuration class CCfgINI, and in the last test CCfgOther, which handles a file
 * only as a whole. Each test gets a fresh temporary folder, calls the accessors and compares what
 * they return with the bytes on disk. Captured log lines, check reports and a recording hook show
 * what refused operations leave behind.
 */
#include "SessionManager/appcore/CfgINI.h"

#include <gtest/gtest.h>

#include <string>

#include "SessionManager/appcore/CfgOther.h"
#include "support/check_reports.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "test_util.h"

using kiv::mobile::CfgType_INI;
using kiv::mobile::CfgType_Other;

namespace {

class CfgIniTest : public ::testing::Test {
protected:
    std::string path() const { return dir_.file("qscfg.ini"); }
    std::string file() const { return kivtest::readFile(path()); }
    void write(const std::string& text) { kivtest::writeFile(path(), text); }
    kivtest::TempDir dir_;
};

TEST_F(CfgIniTest, MissingFileIsNotedAndReadsGiveDefaults) {
    kivtest::FrameworkLogCapture log;
    CCfgINI cfg(CfgType_INI, path().c_str(), false, false);
    EXPECT_TRUE(log.contains("配置文件(" + path() + ")不存在"));
    EXPECT_EQ(cfg.GetIntDef("Public", "LogLevel", 3, -1, false), 3);
    EXPECT_EQ(cfg.GetInt("Public", "LogLevel", -1, false), 0);
}

TEST_F(CfgIniTest, WritesAreOnDiskBeforeTheyReturn) {
    CCfgINI cfg(CfgType_INI, path().c_str(), false, true);
    cfg.SetString("Sys/Net", "Host", "h", -1, false);
    // The file is read while cfg is still alive, so a write put off until its destruction would
    // fail here.
    EXPECT_EQ(file(), "[Sys/Net]\r\nHost=h\r\n");
    cfg.SetInt("Sys/Net", "Port", 7709, -1, false);
    EXPECT_EQ(file(), "[Sys/Net]\r\nHost=h\r\nPort=7709\r\n");
    char sz[32];
    EXPECT_STREQ(cfg.GetString("Sys/Net", "Host", sz, sizeof sz, -1, false), "h");
}

TEST_F(CfgIniTest, FloatsPassThroughSixDecimals) {
    CCfgINI cfg(CfgType_INI, path().c_str(), false, false);
    EXPECT_FLOAT_EQ(cfg.GetFloat("S", "missing", -1, false), 0.0f);
    // The default is rounded like a stored value: 0.1234567 comes back as 0.123457, a difference
    // large enough for EXPECT_FLOAT_EQ to notice.
    EXPECT_FLOAT_EQ(cfg.GetFloatDef("S", "missing", 0.1234567f, -1, false), 0.123457f);
    cfg.SetFloat("S", "f", 2.5f, -1, false);
    EXPECT_EQ(file(), "[S]\r\nf=2.500000\r\n");
    EXPECT_FLOAT_EQ(cfg.GetFloatDef("S", "f", 9.0f, -1, false), 2.5f);
}

TEST_F(CfgIniTest, UnsupportedOperationsChangeNothing) {
    write("[S]\r\nk=v\r\n");
    kivtest::FrameworkLogCapture log;
    CCfgINI cfg(CfgType_INI, path().c_str(), false, false);
    kivtest::RecordingCfgHook hook;
    cfg.AddCfgHook(&hook);
    cfg.DeleteItem("S", "k", -1, true);
    EXPECT_EQ(cfg.GetItemCount("S", "k", true), 0);
    // Reload and flush answer 1 although they are logged as unsupported, so their result does not
    // tell a caller that anything was done.
    EXPECT_EQ(cfg.ReloadCfg(true), 1);
    EXPECT_EQ(cfg.FlushCfg(true), 1);
    EXPECT_EQ(cfg.AddRow("S", "k", true), 0);
    EXPECT_EQ(file(), "[S]\r\nk=v\r\n");
    EXPECT_TRUE(log.contains("INI配置不能删除数据"));
    EXPECT_TRUE(log.contains("INI配置获取条数"));
    EXPECT_TRUE(log.contains("配置文件(" + path() + ")不支持ReloadCfg"));
    EXPECT_TRUE(log.contains("配置文件(" + path() + ")不支持FlushCfg"));
    // The hook hears of the deletion even though the key stays in the file, and none of the other
    // calls reaches it.
    EXPECT_EQ(hook.events, std::vector<std::string>{"delete|S|k"});
}

TEST_F(CfgIniTest, AddSectionWritesAnEmptyKey) {
    CCfgINI cfg(CfgType_INI, path().c_str(), false, false);
    // The answer is 0 although the key is written, so 0 must not be read as a failure.
    EXPECT_EQ(cfg.AddSection("S", "k", false), 0);
    EXPECT_EQ(file(), "[S]\r\nk=\r\n");
}

TEST_F(CfgIniTest, WholeFileOperations) {
    write("[S]\r\nk=v\r\n");
    CCfgINI cfg(CfgType_INI, path().c_str(), false, false);
    char sz[64] = {};
    EXPECT_EQ(cfg.GetCfgData(sz, sizeof sz), 1);
    EXPECT_STREQ(sz, "[S]\r\nk=v\r\n");
    EXPECT_EQ(cfg.GetCfgText(), "[S]\r\nk=v\r\n");
    EXPECT_EQ(cfg.SetCfgText("[T]\r\nx=1\r\n"), 1);
    EXPECT_EQ(file(), "[T]\r\nx=1\r\n");
    EXPECT_EQ(cfg.GetInt("T", "x", -1, false), 1);
}

TEST_F(CfgIniTest, EncipheredTextIsReadDecipheredByGetCfgData) {
    std::string daxPath = dir_.file("qscfg.dax");
    CCfgINI cfg(CfgType_INI, daxPath.c_str(), true, false);
    EXPECT_EQ(cfg.SetCfgText("[P]\r\nQSID=12\r\n"), 1);
    // The plain text is 14 bytes long, so 24 on disk shows that it was not stored as it is.
    EXPECT_EQ(kivtest::readFile(daxPath).size(), 24u);
    char sz[64] = {};
    EXPECT_EQ(cfg.GetCfgData(sz, sizeof sz), 1);
    EXPECT_STREQ(sz, "[P]\r\nQSID=12\r\n");
}

TEST_F(CfgIniTest, OtherKindRefusesKeyedOperations) {
    write("whole file");
    kivtest::FrameworkLogCapture log;
    kivtest::CheckReports reports;
    CCfgOther cfg(CfgType_Other, path().c_str(), false, false);
    char sz[32] = "caller";
    // The caller's default of 7 is ignored: a refused read gives 0.
    EXPECT_EQ(cfg.GetIntDef("S", "k", 7, -1, false), 0);
    EXPECT_FLOAT_EQ(cfg.GetFloatDef("S", "k", 7.0f, -1, false), 0.0f);
    const char* pszRead = cfg.GetString("S", "k", sz, sizeof sz, -1, false);
    // A refused read returns a pointer to some other empty string and leaves the caller's buffer
    // alone, so callers must use the returned pointer and not their buffer.
    EXPECT_NE(pszRead, sz);
    EXPECT_STREQ(pszRead, "");
    EXPECT_STREQ(cfg.GetStringDef("S", "k", "d", sz, sizeof sz, -1, false), "");
    EXPECT_STREQ(sz, "caller");
    cfg.SetString("S", "k", "v", -1, true);
    cfg.SetInt("S", "k", 1, -1, true);
    EXPECT_EQ(cfg.AddSection("S", "k", true), 0);
    EXPECT_EQ(file(), "whole file");
    // Seven keyed calls were made above, four reads, two writes and AddSection, and each must
    // report at least once.
    EXPECT_GE(reports.count("m_CFGType!=CfgType_Other"), 7);
    EXPECT_TRUE(log.contains("m_CFGType!=CfgType_Other Must be True"));
    char data[32] = {};
    // Reading and replacing the whole file still work for this kind.
    EXPECT_EQ(cfg.GetCfgData(data, sizeof data), 1);
    EXPECT_STREQ(data, "whole file");
    EXPECT_EQ(cfg.SetCfgText("new"), 1);
    EXPECT_EQ(file(), "new");
}

}  // namespace
