// taloopback_server [port] [cipher mode]: serves the TA protocol on
// 127.0.0.1 (port 0 or none: a free one, printed) until SIGINT or SIGTERM,
// the job families' frames included (TQL, redirect and raw requests echoed,
// the file store kept in memory).
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

#include "loopback/taloopback.h"
#include "loopback/tajobpeer.h"

namespace {

volatile std::sig_atomic_t g_bStop = 0;

void OnSignal(int) { g_bStop = 1; }

}  // namespace

int main(int argc, char** argv) {
    CTALoopbackOptions options;
    const int nPort = argc > 1 ? std::atoi(argv[1]) : 0;
    if (argc > 2) options.m_nCipherMode = std::atoi(argv[2]);
    if (nPort < 0 || nPort > 65535 || options.m_nCipherMode < 0 || options.m_nCipherMode > 3) {
        std::fprintf(stderr, "usage: taloopback_server [port] [cipher mode 0-3]\n");
        return 2;
    }
    options.m_nKeyBits = 1024;
    CTALoopbackServer server(options);
    CTALoopbackJobs jobs(server);
    if (!server.Start(static_cast<WORD>(nPort))) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%d\n", nPort);
        return 1;
    }
    std::printf("listening on 127.0.0.1:%u\n", server.GetPort());
    if (!server.GetKeyMD5().empty()) std::printf("key MD5 %s\n", server.GetKeyMD5().c_str());
    std::fflush(stdout);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!g_bStop) pause();
    server.Stop();
    return 0;
}
