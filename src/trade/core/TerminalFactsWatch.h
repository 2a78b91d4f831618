// Tells whether the terminal's changing facts (network interfaces, their
// addresses and the routes, the host name, the user records) may have
// changed since it was last asked, so that the terminal information sent
// with every trading request is read afresh only when it can differ.
//
// Thread-safety: one thread at a time (the bridge door's, the main thread).
#pragma once

#include <string>

class ITerminalFactsWatch {
public:
    virtual ~ITerminalFactsWatch() = default;
    // True when the facts may differ from those of the previous call; true
    // at the first call and whenever the system cannot tell.
    virtual bool Changed() = 0;
};

// The Linux watch: the kernel's route notifications (links, IPv4 addresses
// and routes) on a netlink socket and the changes of the system folder
// that holds the user records, both waited on through one epoll set, and
// the host name. Without the set every call answers true.
class LinuxTerminalFactsWatch final : public ITerminalFactsWatch {
public:
    LinuxTerminalFactsWatch();
    ~LinuxTerminalFactsWatch() override;
    LinuxTerminalFactsWatch(const LinuxTerminalFactsWatch&) = delete;
    LinuxTerminalFactsWatch& operator=(const LinuxTerminalFactsWatch&) = delete;

    bool Changed() override;

private:
    // True when a notice waits; reads every waiting one (an error counts
    // as a notice: the watch cannot tell).
    bool DrainNotices();
    void Close();

    int m_epoll = -1;
    int m_routes = -1;
    int m_files = -1;
    bool m_first = true;
    std::string m_hostName;
};
