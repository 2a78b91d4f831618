// The requests of the push link: IX request records, IX answers read as one
// structure, and the jobs that carry them.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "SessionManager/appcore/ISession.h"
#include "taapi/taapi.h"

// One request row of the structure (fields in order) in a 512-byte record,
// package option 0x200; the used bytes.
std::vector<char> BuildIXRequest(const char* pszStruct,
                                 const std::vector<std::pair<const char*, std::string>>& fields);

struct IXAnswerFields {
    int nReturn = -1;
    std::string errmsg;                          // at most 63 characters
    std::map<std::string, std::string> fields;   // read when nReturn is 0
};
// Reads the answer as the structure; each field at most its width.
IXAnswerFields ReadIXAnswer(const char* pszStruct, const char* pBody, int nLength,
                            const std::vector<std::pair<const char*, int>>& fields);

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
