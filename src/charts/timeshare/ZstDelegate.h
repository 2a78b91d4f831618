// What the time-share chart tells its host (the time-share host view), and
// the two listeners a host may attach: the full-screen delegate told when
// the crosshair shows or hides, and the feedback delegate told of every
// crosshair change and of an auction toggle.
//
// Every message does nothing by default. The optional ones are sent only
// to a host that answers them (answers()), as the chart's owners of other
// editions may lack them.
//
// Thread-safety: main thread.
#pragma once

#include "charts/timeshare/ZstLayout.h"

namespace kiv::charts {

// The optional messages of ZstDelegate and the feedback delegate.
enum class ZstOptional {
    dealTheDirection,
    SwitchFxtView,
    switchToBdFxt,
    OnSelLayGp2,
    ClearLayZs2,
    ShowTickFlag3,
    OnZstL2Expand,
    OnZstJhjjClick,
};

class ZstDelegate : public ZstSessionSource {
public:
    virtual ~ZstDelegate() = default;
    virtual bool answers(ZstOptional) const { return false; }
    // The K-line chart of a period (0 five, 1 fifteen, 2 thirty, 3 sixty
    // minutes, 4 day, 5 week, 6 month, 10 quarter, 11 year).
    virtual void switchToFxt2(int /*period*/) {}
    virtual void switchToFxt3(int /*period*/, int /*mulnum*/) {}
    // The K-line chart of an option's underlying.
    virtual void switchToBdFxt() {}
    virtual void Refresh() {}
    virtual void OnZstSingleClick() {}
    virtual void OnZstDoubleClick() {}
    virtual void OnExitHisZst() {}
    // A history swipe: true to the right, false to the left.
    virtual void dealTheDirection(bool /*right*/) {}
    // A K-line arrow of the vertical layout: true left, false right.
    virtual void dealTheDirection2(bool /*left*/) {}
    virtual void SwitchPreZst() {}
    virtual void SwitchNextZst() {}
    virtual void SwitchFxtView() {}
    virtual void OnSelLayGp2() {}
    virtual void ClearLayZs2() {}
    virtual void ShowTickFlag3(bool /*show*/) {}
    virtual void OnZstL2Expand(bool /*expanded*/) {}
    // The STAR market's after-hours trades chart.
    virtual void OnKcbPhZst() {}
    // Opens the host's indicator chooser on the pane's formula: the volume
    // and lower panes, and the price pane. The choice comes back through
    // the chart's OnChangeZb.
    virtual void OnSelZbFromZst(int /*formula*/) {}
    virtual void OnSelZbFromZst2(int /*formula*/) {}
};

class KivZstFsViewDelegate {
public:
    virtual ~KivZstFsViewDelegate() = default;
    virtual void ShowZstFsView(bool /*shown*/) {}
};

class ZstFeedBackDdeDelegate {
public:
    virtual ~ZstFeedBackDdeDelegate() = default;
    virtual bool answers(ZstOptional) const { return false; }
    virtual void UpdateCrossInfo(bool /*shown*/, float /*xPos*/) {}
    virtual void OnZstJhjjClick() {}
};

}  // namespace kiv::charts
