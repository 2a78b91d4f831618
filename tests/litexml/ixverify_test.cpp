#include "litexml/ixverify.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <regex>
#include <string>

namespace {

// Captures what the reporters write while the stream is set.
class CapturedLog {
public:
    CapturedLog() : m_pFile(std::tmpfile()) { IXSetLogStream(m_pFile); }
    ~CapturedLog() {
        IXSetLogStream(nullptr);
        if (m_pFile) std::fclose(m_pFile);
    }
    std::string Text() {
        std::string text;
        std::rewind(m_pFile);
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof(buffer), m_pFile)) > 0) text.append(buffer, n);
        return text;
    }

private:
    FILE* m_pFile;
};

TEST(IXVerify, VerifyAndAssertLines) {
    CapturedLog log;
    IXVerifyFailed("tinyxml", 120, "pXmlNode!=NULL");
    IXAssertFailed("IXStdImplV2", 7, "nCount>0");
    std::string text = log.Text();
    char thread[64];
    std::snprintf(thread, sizeof(thread), "%p", reinterpret_cast<void*>(pthread_self()));
    EXPECT_EQ(text, std::string("THREAD[") + thread +
                        "]VERIFY: \tFILE:tinyxml LINE:120 EXCEPTION: pXmlNode!=NULL\n" + "THREAD[" +
                        thread + "]ASSERT: \tFILE:IXStdImplV2 LINE:7 EXCEPTION: nCount>0\n");
}

TEST(IXVerify, CheckTextIsCutAt1023Characters) {
    CapturedLog log;
    std::string condition(2000, 'c');
    IXVerifyFailed("f", 1, condition.c_str());
    std::string text = log.Text();
    std::smatch m;
    ASSERT_TRUE(std::regex_match(
        text, m, std::regex("THREAD\\[[^\\]]*\\]VERIFY: \\t(FILE:f LINE:1 EXCEPTION: c+)\\n")));
    EXPECT_EQ(m[1].length(), 1023);
}

TEST(IXVerify, LogTextIsCutAt4095Characters) {
    CapturedLog log;
    std::string long_text(5000, 'x');
    IXLogPrint("%s", long_text.c_str());
    EXPECT_EQ(log.Text(), std::string(4095, 'x'));
}

// Runs the reporter in a child whose standard error is a pipe; with
// bOrphan the child is re-parented first (its parent exits), so it runs under
// whatever adopts orphans. Returns what the child wrote and its parent's id.
std::string ReportFromChild(bool bOrphan, pid_t* pParent) {
    int out[2];
    int info[2];
    if (pipe(out) != 0 || pipe(info) != 0) return "<pipe failed>";
    pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        close(info[0]);
        pid_t child = getpid();
        if (bOrphan && fork() != 0) _exit(0);
        if (bOrphan) {
            // Wait (a bounded while) until the adopting process has taken over.
            for (int i = 0; i < 500 && getppid() == child; ++i) usleep(1000);
        }
        dup2(out[1], 2);
        pid_t parent = getppid();
        IXVerifyFailed("child", 3, "x");
        if (write(info[1], &parent, sizeof(parent)) != sizeof(parent)) _exit(1);
        _exit(0);
    }
    close(out[1]);
    close(info[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    std::string text;
    char buffer[256];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof(buffer))) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    *pParent = -1;
    if (read(info[0], pParent, sizeof(*pParent)) != sizeof(*pParent)) *pParent = -1;
    close(out[0]);
    close(info[0]);
    return text;
}

TEST(IXVerify, DefaultStreamIsStandardErrorExceptUnderProcessOne) {
    pid_t parent = -1;
    std::string text = ReportFromChild(false, &parent);
    EXPECT_EQ(parent, getpid());
    EXPECT_NE(text.find("]VERIFY: \tFILE:child LINE:3 EXCEPTION: x\n"), std::string::npos) << text;

    text = ReportFromChild(true, &parent);
    ASSERT_NE(parent, -1);
    ASSERT_NE(parent, getpid());
    if (parent == 1) {
        EXPECT_EQ(text, "");
    } else {
        // Adopted by a sub-reaper rather than process 1: still written.
        EXPECT_NE(text.find("EXCEPTION: x"), std::string::npos) << text;
    }
}

}  // namespace
