// QuoteLinkState: whether the quote session is up, for every screen that
// shows quotes. The shell sets it from the quote session's connection
// events; each change posts MSG_HQ_LINK_STATE (user information "ONLINE"
// "1" or "0" and, when down, "REASON", the text of the loss), so screens can
// mark their figures as stale until quotes are back.
//
// The state starts unknown: nothing is marked before the session has been
// asked for at all.
//
// Thread-safety: main thread.
#pragma once

#include <QString>

class QuoteLinkState {
public:
    enum class State { Unknown, Up, Down };

    static QuoteLinkState& shared();

    State state() const { return m_state; }
    bool down() const { return m_state == State::Down; }
    // The text of the last loss; empty while up.
    const QString& reason() const { return m_reason; }

    void setUp();
    void setDown(const QString& reason);
    // Back to unknown without a notification (a test's fresh start).
    void reset();

private:
    void post() const;

    State m_state = State::Unknown;
    QString m_reason;
};
