// Tells whether the terminal's changing facts (network interfaces, their
// addresses and the routes, the host name, the user records) may have
// changed since it was last asked, so that the terminal information sent
// with every trading request is read afresh only when it can differ.
//
// Thread-safety: Changed() may be called from any thread, one at a time.
#pragma once

#include <atomic>
#include <string>
#include <thread>

class ITerminalFactsWatch {
public:
    virtual ~ITerminalFactsWatch() = default;
    // True when the facts may differ from those of the previous call; true
    // at the first call and whenever the system cannot tell.
    virtual bool Changed() = 0;
};

// The Linux watch: the kernel's route notifications (links, IPv4 addresses
// and routes) on a netlink socket, the changes of the system folder that
// holds the user records and the host name's change notice, all waited on
// by a thread of the watch, so that asking costs no system call. Where the
// host name cannot be watched it is compared at every call; without the
// thread every call answers true.
class LinuxTerminalFactsWatch final : public ITerminalFactsWatch {
public:
    struct Sources {
        // The user records ("passwd" and the name service's files) live
        // here; they are replaced by renaming, so the folder is watched.
        std::string userRecordsFolder = "/etc";
        // Reports a priority event at each change of the host name.
        std::string hostNameFile = "/proc/sys/kernel/hostname";
    };

    LinuxTerminalFactsWatch() : LinuxTerminalFactsWatch(Sources{}) {}
    explicit LinuxTerminalFactsWatch(const Sources& sources);
    ~LinuxTerminalFactsWatch() override;
    LinuxTerminalFactsWatch(const LinuxTerminalFactsWatch&) = delete;
    LinuxTerminalFactsWatch& operator=(const LinuxTerminalFactsWatch&) = delete;

    bool Changed() override;

private:
    void Watch();
    bool HostNameChanged();
    void Close();

    int m_epoll = -1;
    int m_routes = -1;
    int m_files = -1;
    int m_hostNameNotices = -1;
    int m_stop = -1;
    // Set by the thread after it has read the notices that woke it; the
    // first call finds it set.
    std::atomic<bool> m_changed{true};
    // Set when the thread stopped on an error: from then on nobody can tell.
    std::atomic<bool> m_blind{false};
    std::string m_hostName;
    std::thread m_thread;
};
