#include "feature/ixbase.h"
#include "feature/ixdict.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "ixtest_support.h"
#include "support/temp_dir.h"

namespace {

TEST(IXModuleBase, VersionIsCutToTheBuffer) {
    char buffer[8];
    IXGetVersion(buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "3.00");
    IXGetVersion(buffer, 3);
    EXPECT_STREQ(buffer, "3.");
    std::memset(buffer, 'x', sizeof(buffer));
    IXGetVersion(buffer, 0);
    EXPECT_EQ(buffer[0], 'x') << "size 0 writes nothing";
}

TEST(IXModuleBase, TraceFormatsOnlyWhileEnabled) {
    FILE* file = std::tmpfile();
    IXSetLogStream(file);
    IXSetTraceEnabled(0);
    EXPECT_FALSE(IXGetTraceEnabled());
    CIXDict::ReportError("CIXDict::ImportFromBuf:缓冲区不足");
    std::fflush(file);
    EXPECT_EQ(std::ftell(file), 0) << "nothing is formatted with the trace off";
    IXSetLogStream(nullptr);
    std::fclose(file);

    ixtest::CapturedTrace trace;
    EXPECT_TRUE(IXGetTraceEnabled());
    EXPECT_FALSE(CIXDict::ReportError("CIXDict::RegisterStructAndFields:wStructID(%d)无效", 2));
    // The message reaches the log in GBK, the module's text code page.
    EXPECT_EQ(trace.Text(), "CIXDict::RegisterStructAndFields:wStructID(2)\xce\xde\xd0\xa7\n");
}

TEST(IXModuleBase, CommLogAppendsToItsFileInTheWorkingDirectory) {
    kivtest::TempDir dir;
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof(old)), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    IXWriteCommLog("%s=%d;", "a", 1);
    IXWriteCommLog("%s=%d;", "b", 2);
    ASSERT_EQ(chdir(old), 0);
    std::ifstream in(dir.file("C:\\WTCOMM.LOG"), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "a=1;b=2;");
}

}  // namespace
