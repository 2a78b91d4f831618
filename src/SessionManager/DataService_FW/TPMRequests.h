// The requests of the push link: the jobs that carry its IX records and the
// routing of their events.
#pragma once

#include <vector>

#include "SessionManager/IXRequest.h"
#include "SessionManager/appcore/ISession.h"
#include "taapi/taapi.h"

// Pops one event of the session and routes it by its job's type: 2 (the
// link's own jobs) to onLink, 5 or 6 (requests and pushes) to onRequest;
// the event's job is released afterwards. Nothing without an event or job.
template <class Link, class Request>
void RouteNextEvent(kiv::mobile::ISession* pSession, Link onLink, Request onRequest) {
    kiv::mobile::SessionEvent event{};
    if (!pSession || !pSession->PopEvent(&event) || !event.pJob) return;
    int nJobType = 0;
    event.pJob->Get("JobType", &nJobType);
    if (nJobType == 2) onLink(&event);
    else if (nJobType == 5 || nJobType == 6) onRequest(&event);
    event.pJob->Release();
}

// Creates a job of the class on the session (job data 0), names it (null:
// no name), sets the body (null: none), executes and releases it.
void SendTPMJob(kiv::mobile::ISession* pSession, const char* pszClass, const char* pszName,
                const std::vector<char>* pBody, int nJobType);
