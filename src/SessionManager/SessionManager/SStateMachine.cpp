/*
 * Runs a table-driven state machine: the event and the current state pick a row, the row's action
 * runs, and its result picks the transition. A transition sets the new state, fires a follow-up
 * event with the same parameter, then replays what was queued for the state reached. One mutex
 * guards the state, the fire counts and the queues, and it is released before actions and replays,
 * which may re-enter the machine. The table is used in place, so it must outlive the machine.
 */
#include "SessionManager/SessionManager/SStateMachine.h"

namespace {

// Result codes of the core's result table.
constexpr int kBadPointer = 8;
constexpr int kNoRow = 14;
constexpr int kNotQueued = 16;
constexpr int kReentered = 17;

}  // namespace

CSStateMachine::CSStateMachine(const StateRow* pRows, WORD wCount, int nInitialState) {
    Init(pRows, wCount, nInitialState);
}

int CSStateMachine::Init(const StateRow* pRows, WORD wCount, int nInitialState) {
    std::lock_guard<std::mutex> lock(m_lock);
    // The first non-null table stays for good; later calls change nothing and still return 0.
    // After a null table the machine has no rows, and Init may be called again.
    if (m_pRows) return 0;
    m_pRows = pRows;
    m_wRowCount = pRows ? wCount : 0;
    m_nCurrentState = nInitialState;
    // m_runs runs parallel to the table: the same index gives a row and its run data.
    m_runs.assign(m_wRowCount, RowRun());
    for (WORD i = 0; i < m_wRowCount; ++i) m_runs[i].bHasQueue = pRows[i].nKind == AK_Queued;
    return 0;
}

int CSStateMachine::FindRowLocked(int nEvent, int nState) const {
    if (nState == -1) nState = m_nCurrentState;
    for (WORD i = 0; i < m_wRowCount; ++i) {
        // The first match wins, so a second row with the same event and state is never reached.
        if (m_pRows[i].nEvent == nEvent && m_pRows[i].nState == nState) return i;
    }
    return -1;
}

int CSStateMachine::FindRow(int nEvent, int nState) {
    std::lock_guard<std::mutex> lock(m_lock);
    return FindRowLocked(nEvent, nState);
}

int CSStateMachine::FindTransition(const StateTransition* pTransitions, WORD wCount, int nResult) {
    if (!pTransitions) return -1;
    // Looks at three entries at most, whatever wCount says.
    for (WORD i = 0; i < wCount && i < 3; ++i) {
        if (pTransitions[i].nResult == nResult) return i;
    }
    return -1;
}

void CSStateMachine::SetStateLocked(int nNewState) {
    // Staying in the same state is no entry: the previous state and the fire counts are kept. An
    // AK_Once row that has fired answers 17 until its state is left and entered again.
    if (nNewState == m_nCurrentState) return;
    m_nPreviousState = m_nCurrentState;
    m_nCurrentState = nNewState;
    for (WORD i = 0; i < m_wRowCount; ++i) {
        if (m_pRows[i].nKind == AK_Once && m_pRows[i].nState == nNewState) m_runs[i].nFireCount = 0;
    }
}

void CSStateMachine::SetState(int nNewState) {
    std::lock_guard<std::mutex> lock(m_lock);
    SetStateLocked(nNewState);
}

int CSStateMachine::GetCurrentState() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_nCurrentState;
}

int CSStateMachine::GetPreviousState() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_nPreviousState;
}

int CSStateMachine::FireEvent(int nEvent, void* pParam) {
    int nAction = 0;
    int nState = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        int nRow = FindRowLocked(nEvent, -1);
        if (nRow < 0) return kNoRow;
        const StateRow& row = m_pRows[nRow];
        if (!row.nAction) return kBadPointer;
        if (row.nKind == AK_Once && m_runs[nRow].nFireCount != 0) return kReentered;
        nAction = row.nAction;
        nState = m_nCurrentState;
    }

    // Nothing is locked while the action runs: it may fire further events.
    const int nResult = OnAction(nAction, nEvent, nState, pParam);

    int nFollowUp = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The row is looked up again because the action may have moved the state; the transition
        // then comes from the new state's row. Result 14 here means the action has already run,
        // unlike the 14 above.
        int nRow = FindRowLocked(nEvent, -1);
        if (nRow < 0) return kNoRow;
        ++m_runs[nRow].nFireCount;
        const StateRow& row = m_pRows[nRow];
        int nTransition = FindTransition(row.transitions, row.wTransitionCount, nResult);
        // A result without a transition is a normal end: the state stays, and neither a follow-up
        // nor a replay happens.
        if (nTransition < 0) return 0;
        SetStateLocked(row.transitions[nTransition].nNewState);
        nFollowUp = row.transitions[nTransition].nEvent;
    }

    // The follow-up is fired even when its number is 0, so it needs a row in the new state;
    // otherwise its 14 is returned and the queues are not replayed.
    int nFollowResult = FireEvent(nFollowUp, pParam);
    if (nFollowResult != 0) return nFollowResult;
    return ProcessQueued(GetCurrentState());
}

int CSStateMachine::PostEvent(int nEvent, int nState, void* pParam) {
    std::lock_guard<std::mutex> lock(m_lock);
    int nRow = FindRowLocked(nEvent, nState);
    // On any result but 0 nothing was stored, so pParam is still the caller's to deal with.
    if (nRow < 0) return kNoRow;
    if (m_pRows[nRow].nKind != AK_Queued) return kNotQueued;
    if (!m_runs[nRow].bHasQueue) return kBadPointer;
    m_runs[nRow].queue.push_back({nEvent, nState, pParam});
    return 0;
}

int CSStateMachine::ProcessQueued(int nState) {
    for (WORD i = 0;; ++i) {
        std::deque<QueuedEvent> entries;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (i >= m_wRowCount) return 0;
            if (m_pRows[i].nKind != AK_Queued || m_pRows[i].nState != nState) continue;
            if (!m_runs[i].bHasQueue) return kBadPointer;
            // Taking the whole queue out lets events post to this row during the replay; such
            // entries wait for a later pass.
            entries.swap(m_runs[i].queue);
        }
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            int nResult = FireEvent(it->nEvent, it->pParam);
            if (nResult == 0) continue;
            // The entry that failed has already been through FireEvent; just the ones behind it,
            // never fired, go to OnQueuedDropped.
            for (++it; it != entries.end(); ++it) OnQueuedDropped(*it);
            return nResult;
        }
    }
}

int CSStateMachine::ReplayQueuedAs(int nState) {
    int nSaved = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        nSaved = m_nCurrentState;
        // Written directly, not through SetStateLocked, so the borrowed state leaves the previous
        // state and the AK_Once counts alone. The restore also overrides any state the replayed
        // events moved to.
        m_nCurrentState = nState;
    }
    // The state is put back however the replay ends.
    struct Restore {
        CSStateMachine* pMachine;
        int nState;
        ~Restore() {
            std::lock_guard<std::mutex> lock(pMachine->m_lock);
            pMachine->m_nCurrentState = nState;
        }
    } restore{this, nSaved};
    ProcessQueued(nState);
    return 0;
}

std::vector<QueuedEvent> CSStateMachine::TakeAllQueued() {
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<QueuedEvent> taken;
    for (RowRun& run : m_runs) {
        // Entries come out in table row order, oldest first within a row. OnQueuedDropped is not
        // called, so their parameters pass to the caller.
        taken.insert(taken.end(), run.queue.begin(), run.queue.end());
        run.queue.clear();
    }
    return taken;
}
