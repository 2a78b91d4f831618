// The kiv-market program: it starts from the build with the shipped
// configuration and home folder, says where it listens, serves there, and
// ends cleanly on SIGTERM; SIGUSR1 moves its day on.
#include <csignal>
#include <cstdio>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "engine_rig.h"
#include "market/Calendar.h"

namespace markettest {
namespace {

TEST(KivMarketProgram, ServesFromTheBuildAndStopsOnSigterm) {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl(KIV_MARKET_PROGRAM, "kiv-market", "--quote-port", "0", "--trade-port", "0", "--calendar",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    FILE* in = fdopen(out[0], "r");
    ASSERT_NE(in, nullptr);
    char line[256];
    unsigned nQuote = 0, nTrade = 0;
    std::string text;
    for (int i = 0; i < 3 && std::fgets(line, sizeof line, in); ++i) {
        text += line;
        std::sscanf(line, "kiv-market: quotes on 127.0.0.1:%u, trading on 127.0.0.1:%u", &nQuote, &nTrade);
    }
    EXPECT_NE(text.find("seed 20240517"), std::string::npos) << text;
    EXPECT_NE(text.find("calendar: real "), std::string::npos) << text;
    ASSERT_GT(nQuote, 0u) << text;
    ASSERT_GT(nTrade, 0u) << text;

    // It opens a link and answers on it.
    tatest::EngineFixture f(
        tatest::EngineXml("", tatest::ClusterXml(100, {tatest::Host(1, static_cast<int>(nQuote))})));
    IClient* client = f.Client(100);
    IJob* open = f.Open(client);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(IntOf(open, "ErrType"), 0);
    open->Release();

    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::fclose(in);
}

// The market date of a clock line ("... is market 2024-05-17 10:30:00").
int MarketDateOf(const std::string& line) {
    const std::size_t at = line.find(" is market ");
    int y = 0, m = 0, d = 0;
    if (at == std::string::npos || std::sscanf(line.c_str() + at, " is market %d-%d-%d", &y, &m, &d) != 3) return 0;
    return y * 10000 + m * 100 + d;
}

// SIGUSR1 rolls the session to the next trading day, in both clock modes,
// again at every signal; the program still stops on SIGTERM.
TEST(KivMarketProgram, SigusrOneRollsTheSessionToTheNextTradingDay) {
    for (const bool calendar : {false, true}) {
        SCOPED_TRACE(calendar ? "calendar" : "live");
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            if (calendar)
                execl(KIV_MARKET_PROGRAM, "kiv-market", "--quote-port", "0", "--trade-port", "0", "--calendar",
                      static_cast<char*>(nullptr));
            else
                execl(KIV_MARKET_PROGRAM, "kiv-market", "--quote-port", "0", "--trade-port", "0",
                      static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        FILE* in = fdopen(out[0], "r");
        ASSERT_NE(in, nullptr);
        char line[256];
        int nDay = 0;
        for (int i = 0; i < 3 && std::fgets(line, sizeof line, in); ++i)
            if (MarketDateOf(line)) nDay = MarketDateOf(line);
        ASSERT_TRUE(market::IsTradingDay(nDay)) << nDay;
        for (int roll = 0; roll < 3; ++roll) {
            kill(pid, SIGUSR1);
            ASSERT_NE(std::fgets(line, sizeof line, in), nullptr);
            EXPECT_EQ(MarketDateOf(line), market::NextTradingDay(nDay)) << line;
            nDay = MarketDateOf(line);
        }
        kill(pid, SIGTERM);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        std::fclose(in);
    }
}

}  // namespace
}  // namespace markettest
