// The K-line host as the time-share pages use it: the chart of a security
// in a period, refreshed on a timer. The program installs the factory of
// the K-line host; until one is installed the pages get a blank host that
// shows and asks for nothing.
//
// Thread-safety: main thread.
#pragma once

#include <functional>
#include <memory>

#include <QRect>
#include <QVariantList>
#include <QVariantMap>

class KivVCProtocol;
class PanelCore;
class QWidget;

namespace kiv::screens {

class FxtHostView {
public:
    virtual ~FxtHostView() = default;
    virtual QWidget* widget() = 0;
    virtual void InitWithGGInfos(const QVariantList& infos) = 0;
    virtual void ProcessTimer(bool start) = 0;
    virtual void SetFxtMode(int mode) = 0;
    // The chart's period (K-line period numbers) and multiplier.
    virtual void SwitchFxt(int period, int mulnum) = 0;
    virtual bool callfunc(const QVariantMap& msg) = 0;
    virtual void changeScheme() = 0;
    virtual void HideFtflag(bool hide) = 0;
    virtual void setVcdelegate(KivVCProtocol* delegate) = 0;
    virtual void setFrame(const QRect& frame) = 0;
    // The page shows the period bar above the chart; the chart shows none
    // of its own.
    virtual void UseOwnerPeriodBar() {}
};

// Makes the host at frame over the core, its widget a child of parent,
// hidden when asked (its page shows it when its chart is first chosen).
using FxtHostFactory =
    std::function<std::unique_ptr<FxtHostView>(const QRect& frame, PanelCore* core, QWidget* parent, bool hidden)>;

void SetFxtHostFactory(FxtHostFactory factory);
// The installed host, or the blank one.
std::unique_ptr<FxtHostView> MakeFxtHost(const QRect& frame, PanelCore* core, QWidget* parent, bool hidden = false);

}  // namespace kiv::screens
