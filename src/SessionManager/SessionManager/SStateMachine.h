// CSStateMachine: a small table-driven state machine. An owner derives from
// it, installs a static table of rows once (Init) and runs the actions the
// rows name (OnAction).
//
// An event is looked up by (event, current state); the row's action runs
// with the lock released; its result picks the first of the row's
// transitions with that result, which sets the new state and fires the
// transition's follow-up event with the same parameter. Then the queued
// events of the state the machine is in are replayed.
//
// Row kinds: AK_Once runs at most once per entry into its state (a further
// firing in the same stay returns 17); entering the state anew, and only a
// real change of state, re-arms it. AK_Multi runs every time. AK_Queued
// runs every time and can also have its event parked by PostEvent, to be
// replayed in the order posted, with the parameters posted, by
// ProcessQueued or ReplayQueuedAs.
//
// Results are the core's result codes: 0 handled (also when the action's
// result matches no transition); 8 a row without action, or no queue; 14 no
// row answers the event in the current state (also when the action moved
// the machine where the event has none); 16 PostEvent on a row that is not
// AK_Queued; 17 an AK_Once row fired again in the same stay. Any other
// nonzero result comes from a follow-up or replayed event, passed up as is.
// A table marks "no follow-up" with an event whose rows have no action, so
// such a transition makes FireEvent return 8 and skips the replay.
//
// The parameter of an event is opaque: the machine stores and hands it on
// and never takes or gives back a reference.
//
// Thread-safety: every operation may be called from any thread and from
// within an action. One lock guards the table, the states, the fire counts
// and the queues; it is never held while an action or a follow-up event
// runs.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "vezeveza/gnu2win.h"

enum : int {
    AK_Once = 0,
    AK_Multi = 1,
    AK_Queued = 2,
};

struct StateTransition {
    int nResult;  // the action result it matches
    int nEvent;   // the follow-up event fired after the state change
    int nNewState;
};

struct StateRow {
    int nEvent;
    int nState;
    int nAction;  // the owner's action identifier; 0: none
    int nKind;    // AK_*
    StateTransition transitions[3];
    WORD wTransitionCount;  // valid transitions, 0 to 3
};

// One parked event of an AK_Queued row.
struct QueuedEvent {
    int nEvent;
    int nState;  // as given to PostEvent
    void* pParam;
};

class CSStateMachine {
public:
    CSStateMachine() = default;
    // Init with the table.
    CSStateMachine(const StateRow* pRows, WORD wCount, int nInitialState);
    virtual ~CSStateMachine() = default;
    CSStateMachine(const CSStateMachine&) = delete;
    CSStateMachine& operator=(const CSStateMachine&) = delete;

    // Installs the table (not owned: it lives as long as the machine) and
    // the initial state, once; a second call changes nothing. Returns 0.
    int Init(const StateRow* pRows, WORD wCount, int nInitialState);
    int FireEvent(int nEvent, void* pParam);
    // Parks the event on its AK_Queued row of (event, state); state -1 is
    // the current state -> 0, 14, 16 or 8.
    int PostEvent(int nEvent, int nState, void* pParam);
    // Replays the queues of the state's AK_Queued rows as if the machine
    // were in that state, then puts the current state back (any change the
    // replayed events made is overwritten). Returns 0.
    int ReplayQueuedAs(int nState);
    // Fires the parked events of the state's AK_Queued rows, row by row in
    // table order, each row's oldest first -> 0, the first nonzero result
    // (the entries after it are dropped: OnQueuedDropped), or 8 for a row
    // without queue.
    int ProcessQueued(int nState);
    // The index of the first row of (event, state), state -1 the current
    // one; -1 when none.
    int FindRow(int nEvent, int nState);
    // A real change sets the previous state and re-arms the AK_Once rows of
    // the new state; the same state changes nothing.
    void SetState(int nNewState);
    int GetCurrentState();
    int GetPreviousState();
    // The index of the first transition with that result; -1 for none.
    static int FindTransition(const StateTransition* pTransitions, WORD wCount, int nResult);

protected:
    // Runs the owner's action -> its result.
    virtual int OnAction(int nAction, int nEvent, int nState, void* pParam) = 0;
    // A parked event a replay drops after a failed one, so the owner can
    // give back what its parameter holds. Called without the lock.
    virtual void OnQueuedDropped(const QueuedEvent&) {}
    // Takes every parked event out of every queue, in table order.
    std::vector<QueuedEvent> TakeAllQueued();

private:
    struct RowRun {
        std::deque<QueuedEvent> queue;  // AK_Queued rows only
        bool bHasQueue = false;
        int nFireCount = 0;
    };

    int FindRowLocked(int nEvent, int nState) const;
    void SetStateLocked(int nNewState);

    std::mutex m_lock;
    const StateRow* m_pRows = nullptr;
    WORD m_wRowCount = 0;
    int m_nCurrentState = -1;
    int m_nPreviousState = -1;
    std::vector<RowRun> m_runs;
};
