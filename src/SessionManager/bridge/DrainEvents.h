// The drain loop every notify handler of the bridge runs: a session type's
// events popped one at a time inside a drain scope, each job's event handed
// to the handler with the job's view and the job released afterwards.
#pragma once

#include "SessionManager/bridge/AnswerDictionary.h"
#include "SessionManager/bridge/SessionMgr.h"

// One event at a time: a handler may quit this session or send new requests,
// and the next pop sees the table as it then is. Events without a job are
// dropped.
template <class Handle>
void DrainEvents(int nType, Handle&& handle) {
    const DrainScope drain(SessionMgr::Instance());
    kiv::mobile::SessionEvent event{};
    while (SessionMgr::Instance().PopEvent(nType, &event)) {
        if (!event.pJob) continue;
        const JobRelease release(event.pJob);
        handle(event, JobView::Read(event.pJob));
    }
}
