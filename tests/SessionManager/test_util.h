// Shared fixtures of the application-core tests: a framework log captured
// into a temporary folder, a settable clock, and a hook that records the
// configuration notifications it sees.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "SessionManager/XLog.h"
#include "SessionManager/appcore/AppClock.h"
#include "SessionManager/appcore/ILocalCfg.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace kivtest {

// The framework log written to "<temp>/DataModule.log" at a level while the
// object lives; lines() reads back what was written.
class FrameworkLogCapture {
public:
    explicit FrameworkLogCapture(int nLevel = XLOG_DEBUG) {
        XLog::Framework().Open(nLevel, dir_.path().c_str(), "DataModule.log", 0);
    }
    ~FrameworkLogCapture() { XLog::Framework().Open(0, "", "", 0); }
    std::string text() const { return readFile(dir_.file("DataModule.log")); }
    // True when some line contains the text.
    bool contains(const std::string& needle) const { return text().find(needle) != std::string::npos; }
    int count(const std::string& needle) const {
        std::string all = text();
        int n = 0;
        for (std::size_t pos = all.find(needle); pos != std::string::npos; pos = all.find(needle, pos + needle.size()))
            ++n;
        return n;
    }

private:
    TempDir dir_;
};

// A clock the test moves; installed while the object lives.
class FakeClock {
public:
    explicit FakeClock(std::int64_t nNowMs) {
        now() = nNowMs;
        previous_ = kiv::mobile::AppClockSetSource(&FakeClock::read);
    }
    ~FakeClock() { kiv::mobile::AppClockSetSource(previous_); }
    void set(std::int64_t nNowMs) { now() = nNowMs; }
    void advanceSeconds(int n) { now() += static_cast<std::int64_t>(n) * 1000; }

private:
    // Read by the core's timer thread and logger too.
    static std::atomic<std::int64_t>& now() {
        static std::atomic<std::int64_t> s_now{0};
        return s_now;
    }
    static std::int64_t read() { return now(); }
    kiv::mobile::PFN_APPCLOCKMS previous_;
};

// Records every notification as "delete|section|key", "change|section|key|value"
// or "replace".
class RecordingCfgHook : public kiv::mobile::CCfgHookBase {
public:
    explicit RecordingCfgHook(const char* pszName = "rec") {
        clibSnprintf(m_szCfgHookName, sizeof m_szCfgHookName, "%s", pszName);
    }
    void OnCfgDelete(kiv::mobile::ILocalCfg* pCfg, const char* s, const char* k) override {
        events.push_back(std::string("delete|") + s + "|" + k);
        lastCfg = pCfg;
    }
    void OnCfgChange(kiv::mobile::ILocalCfg* pCfg, const char* s, const char* k, const char* v) override {
        events.push_back(std::string("change|") + s + "|" + k + "|" + v);
        lastCfg = pCfg;
    }
    void OnCfgReplace(kiv::mobile::ILocalCfg* pCfg) override {
        events.push_back("replace");
        lastCfg = pCfg;
    }
    std::vector<std::string> events;
    kiv::mobile::ILocalCfg* lastCfg = nullptr;
};

}  // namespace kivtest
