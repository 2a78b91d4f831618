// What the time-share host view does to its chart: the chart's switches,
// its intakes and the few operations the host calls. EKivZstViewChart
// serves it from the time-share chart (EKivZstView); tests put a
// recording chart in its place.
//
// Thread-safety: main thread.
#pragma once

#include <vector>

#include <QRect>
#include <QString>

#include "charts/timeshare/ZstRecords.h"
#include "formula/records/jhjj_unit.h"
#include "formula/records/minute_unit.h"
#include "quote/core/records/EKivSinHqInfo.h"

class KivVCProtocol;
class QWidget;

namespace kiv::charts {
class ZstDelegate;
}

namespace kiv::screens {

class ZstHostChart {
public:
    // The chart's switches the host sets.
    enum class Flag {
        babjhjjzst,
        bnojhjjflag,
        bdynaMode,
        blayflag,
        btwocolcaption,
        bnozqseg,
        bnoaxisflag,
        bkivvertmode,
        bkivvertmode_hisflag,
        bhasfxtbut,
        btirbmode,
        bheriflag,
        btitleflag,
        bhavetickflag,
        bhavefullflag,
        bhisflag,
        bduorzst,
        bshowzoomflag,
        bclickmsgflag,
    };

    virtual ~ZstHostChart() = default;

    // The chart's widget (a child of the host).
    virtual QWidget* widget() = 0;
    virtual void setFlag(Flag flag, bool on) = 0;
    virtual bool flag(Flag flag) const = 0;
    virtual void setDelegate(kiv::charts::ZstDelegate* delegate) = 0;
    virtual void setVcdelegate(KivVCProtocol* delegate) = 0;
    virtual void setFrame(const QRect& frame) = 0;
    virtual void layoutButton() = 0;
    virtual void OnReSize() = 0;
    virtual void SetMineflag(bool on) = 0;
    // The indicator of the main lower pane.
    virtual int zbIndex() const = 0;

    // Intakes.
    virtual void ReInitInfo(const QString& code, const QString& name, int setcode) = 0;
    virtual void showMinute(const std::vector<Minute_Unit>& minutes, const EKivSinHqInfo& quote) = 0;
    virtual void showHisMinute(const std::vector<Minute_Unit>& minutes, const EKivSinHqInfo& quote, int date) = 0;
    virtual void show5Minute(const std::vector<Minute_Unit>& minutes, const kiv::charts::mp_5zst_ans& summary,
                             const EKivSinHqInfo& quote) = 0;
    virtual void showJhjj(const std::vector<Jhjj_Unit>& steps) = 0;

    // Operations.
    virtual bool IsNeedQueryJhjj(int setcode) = 0;
    virtual void CloseCross() = 0;
    virtual void CleanScreen() = 0;
    virtual void ShowLeftRightIcon(int kind) = 0;
    virtual void HideFtFlag(bool hide) = 0;
    virtual void setSlideFlag(bool on) = 0;
    virtual void OnChangeZb(int formula) = 0;
    virtual void DoAfterChangeZbParam() = 0;
    virtual void ReinitWithBackColor() = 0;
};

}  // namespace kiv::screens
