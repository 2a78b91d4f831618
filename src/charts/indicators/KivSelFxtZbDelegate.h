// What the chart hosts (the K-line host and the time-share host) answer to
// the indicator chooser and the parameter editor: the formula picked for a
// pane, and that an editor saved parameters. The chooser and the editor
// keep their host without owning it.
//
// Thread-safety: main thread.
#pragma once

class KivSelFxtZbDelegate {
public:
    virtual ~KivSelFxtZbDelegate() = default;
    // The formula picked for the pane: its index number (nIndexNo). The
    // host closes the chooser's window and switches the pane.
    virtual void OnSelFxtZb(int nIndexNo) = 0;
    // A parameter editor opened without the time-share flag was confirmed.
    virtual void DoAfterChangeFxtZbParam() {}
};

// The time-share host, told when an editor opened with the time-share flag
// was confirmed.
class KivSelZstZbDelegate {
public:
    virtual ~KivSelZstZbDelegate() = default;
    virtual void DoAfterChangeZstZbParam() {}
};
