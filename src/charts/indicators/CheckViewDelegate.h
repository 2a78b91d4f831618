// CheckViewDelegate: the owner of segment check buttons (a segment bar) or
// of segment bars (the charts, the chip panel, the indicator chooser),
// told which entry was clicked. Optional methods answer a neutral value,
// so a delegate overrides only what it serves.
//
// Thread-safety: main thread.
#pragma once

class CheckViewDelegate {
public:
    virtual ~CheckViewDelegate() = default;
    // A button reports (its index, its request id); a bar reports (its
    // tag, the entry's index).
    virtual void OnClick(int index, int reqid) = 0;
    // The number of entries the owner shows; optional.
    virtual int GetSegNum() { return 0; }
};
