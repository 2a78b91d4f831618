// taloopback_server [port] [cipher mode]: serves the TA protocol on
// 127.0.0.1 (port 0 or none: a free one, printed) until SIGINT or SIGTERM,
// the job families' frames included (TQL, redirect and raw requests echoed,
// the file store kept in memory).
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <pthread.h>

#include "loopback/taloopback.h"
#include "loopback/tajobpeer.h"

int main(int argc, char** argv) {
    // Blocked in every thread and taken by the main thread with sigwait: a
    // handler may run on one of the server's threads, and a main thread in
    // pause() would sleep on.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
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
    int nSignal = 0;
    sigwait(&stopSignals, &nSignal);
    server.Stop();
    return 0;
}
