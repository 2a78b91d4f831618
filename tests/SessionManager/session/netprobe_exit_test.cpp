// The system's probe source at process exit: a session's thread may still
// probe while the process runs its exit handlers, so the built-in source
// must outlive them all.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "SessionManager/SessionManager/NetProbe.h"

namespace {

// Registered before the first probe, so it runs after every exit handler
// registered later, static destructors among them.
void ProbeAtExit() {
    CNetProbe probe;
    const bool bIPv6Only = probe.IsIPv6OnlyNetwork();
    std::fprintf(stderr, "probed at exit: %s\n", bIPv6Only ? "ipv6-only" : "not ipv6-only");
    std::fflush(stderr);
}

void ExitAfterAProbe() {
    std::atexit(ProbeAtExit);
    CNetProbe probe;
    probe.IsIPv6OnlyNetwork();
    probe.ResolveHostAddress("localhost");
    std::exit(0);
}

TEST(NetProbeAtExit, TheSystemSourceOutlivesTheExitHandlers) {
    // A fresh process: its probe source is built only by the probe above.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ExitAfterAProbe(), ::testing::ExitedWithCode(0), "probed at exit: (not )?ipv6-only");
}

}  // namespace
