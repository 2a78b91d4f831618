// A session whose set-up, connection and events a test scripts: it records
// the options set, Init's notifier, flags and cluster, the connects,
// commits, aborts and exit, and hands queued events to its notifier one at
// a time; and a session manager that makes such sessions (none for the
// names it is told to refuse).
#pragma once

#include <cstdarg>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "SessionManager/hook_fakes.h"

namespace kivtest {

class ScriptedSession : public QSession {
public:
    using QSession::QSession;
    // Options as "Key=value"; "ClientInfo" with its nine values joined by '|'.
    int SetOpt(const char* k, ...) override {
        va_list a;
        va_start(a, k);
        std::string key = k;
        if (key == "OpenJobName") key += "=" + std::string(va_arg(a, const char*));
        else if (key == "LazyTimeOut" || key == "PushQueueTag" || key == "UseJobCache")
            key += "=" + std::to_string(va_arg(a, int));
        else if (key == "ClientInfo") {
            key += "=";
            for (int i = 0; i < 9; ++i) {
                if (i) key += "|";
                key += (i == 2 || i == 4 || i == 8) ? std::to_string(va_arg(a, int)) : va_arg(a, const char*);
            }
        }
        va_end(a);
        options.push_back(key);
        return 0;
    }
    BOOL Init(kiv::mobile::IMsgNotify* pNotify, DWORD dwOptions, const char* pszCluster) override {
        ++inits;
        notify = pNotify;
        connOptions = dwOptions;
        cluster = pszCluster ? pszCluster : "";
        return TRUE;
    }
    int Connect() override { return ++connects, 0; }
    int CommitLoginSuccess() override { return ++commits, 0; }
    int AbortLoginOperator() override { return ++aborts, 0; }
    int Exit(BOOL) override { return exited = true, 0; }
    BOOL IsConnected() override { return linkUp; }
    int GetState() override { return state; }
    BOOL PopEvent(kiv::mobile::SessionEvent* pEvent) override {
        if (events.empty()) return FALSE;
        *pEvent = events.front();
        events.pop_front();
        return TRUE;
    }
    // Queues the event with the job (the session's reference goes with the
    // event) and wakes the notifier.
    void Fire(int nEvent, QJob* pJob) {
        events.push_back({nEvent, this, pJob});
        if (notify) notify->OnMsgNotify();
    }
    void Fire(int nEvent, int nJobType) { Fire(nEvent, new QJob("CTAJob_OpenEx", 0, nJobType)); }
    // The answer of a sent job delivered as a finished job (event 16).
    void Complete(QJob* pJob, const std::string& body, int nErrType = 0, const char* pszErrInfo = "") {
        pJob->body = body;
        pJob->errType = nErrType;
        pJob->errInfo = pszErrInfo;
        Fire(kiv::mobile::E_JobComplete, pJob);
    }
    // Sent jobs of that name (or class, for unnamed jobs).
    std::vector<QJob*> Sent(const std::string& name) {
        std::vector<QJob*> found;
        for (QJob* pJob : sent) {
            if ((pJob->name.empty() ? pJob->cls : pJob->name) == name) found.push_back(pJob);
        }
        return found;
    }

    std::vector<std::string> options;
    std::deque<kiv::mobile::SessionEvent> events;
    kiv::mobile::IMsgNotify* notify = nullptr;
    DWORD connOptions = 0;
    std::string cluster;
    int inits = 0, connects = 0, commits = 0, aborts = 0;
    int state = kiv::mobile::SS_Idle;
    BOOL linkUp = FALSE;
    bool exited = false;
};

class ScriptedManager : public QSessionManager {
public:
    kiv::mobile::ISession* CreateSession(const char* name) override {
        if (refused().count(name)) return nullptr;
        QSession*& s = sessions[name];
        if (!s) {
            s = new ScriptedSession(name);
            s->AddRef();
            for (auto* h : hooks) s->AddEventHook(h);
        }
        return s;
    }
    // Session names for which no session is made.
    static std::set<std::string>& refused() {
        static std::set<std::string> s_names;
        return s_names;
    }
};

inline kiv::mobile::ISessionManager* CreateScriptedManager(kiv::mobile::IAppCore*) {
    currentManager() = new ScriptedManager();
    return currentManager();
}

inline ScriptedSession* Scripted(const char* pszName) {
    auto it = currentManager()->sessions.find(pszName);
    return it == currentManager()->sessions.end() ? nullptr : static_cast<ScriptedSession*>(it->second);
}

}  // namespace kivtest
