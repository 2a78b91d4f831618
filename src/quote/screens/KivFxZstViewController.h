// The two item view controllers that put the time-share host on a page:
//
// - KivFxZstViewController ("FSFX"): a period bar of twelve periods over
//   the time-share host and the K-line host in one place, switching
//   between them, with the security title bar above the bar when a
//   container sets m_btitleflag (the multi-security panel does). The
//   K-line host stays hidden until a K-line period is first chosen, then
//   transparent while the time-share shows.
// - KivZstViewController ("ZST"): the time-share host alone, in its
//   plain layout (mode 4).
//
// The hosts' refresh timers run while the controller's view is shown.
//
// Thread-safety: main thread.
#pragma once

#include <QPointer>
#include <QVariantList>

#include "charts/indicators/CheckViewDelegate.h"
#include "quote/panels/PanelRequest.h"
#include "quote/screens/FxtHostView.h"
#include "ui/common/KivVCProtocol.h"
#include "ui/common/widgets/KivMacBaseViewController.h"
#include "ui/common/widgets/KivNSView.h"

class EFxtSegment;
class EKivGetData;
class PanelCore;

namespace kiv::screens {

class KivGpTitleView;
class KivZstView;

// The periods of the bar: titles and, from index 2 on, the K-line period
// each shows.
const QStringList& FxZstPeriodTitles();
int FxZstKLinePeriod(int index);

class KivFxZstViewController : public KivMacBaseViewController,
                               public KivGGInfosReceiver,
                               public KivMacGGViewMarker,
                               public KivNSViewDelegate,
                               public CheckViewDelegate {
    Q_OBJECT
public:
    // The core is not owned and outlives the controller; send hands the
    // time-share host's requests to the bridge (the core's when empty).
    KivFxZstViewController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item, const std::optional<QVariantMap>& param,
                           PanelCore* core, kiv::panels::PanelRequestSender send = {});
    ~KivFxZstViewController() override;

    static void ActiveController() {}

    void InitWithGGInfos(const QVariantList& infos) override;
    void viewDidAppear() override;
    void viewDidDisappear() override;
    void changeScheme() override;
    void ResetFrame(const QRect& frame) override;
    // A container resized the view.
    void viewDidLayout() override;
    // The period bar's click (its tag, the period's index).
    void OnClick(int tag, int index) override;
    int GetSegNum() override { return 1; }
    void HideFtflag(bool hide);
    void SetFxtMode(int mode);
    void SetZstMode(int mode);
    void SwitchToHpMode();
    void setVcdelegate(KivVCProtocol* delegate);
    bool isFlipped() const { return true; }

    bool m_btitleflag = false;
    bool m_binitflag() const { return m_init; }
    KivNSView* m_backview() const { return m_back; }
    EFxtSegment* m_fxzsSeg() const { return m_seg; }
    KivGpTitleView* m_titleview() const { return m_title; }
    FxtHostView* m_efxt() const { return m_fxt.get(); }
    KivZstView* m_ezst() const { return m_zst; }

protected:
    QWidget* loadView() override;

private:
    PanelCore* m_core;
    kiv::panels::PanelRequestSender m_send;
    KivNSView* m_back = nullptr;
    EFxtSegment* m_seg = nullptr;
    KivGpTitleView* m_title = nullptr;
    std::unique_ptr<FxtHostView> m_fxt;
    KivZstView* m_zst = nullptr;
    bool m_init = false;
};

class KivZstViewController : public KivMacBaseViewController, public KivGGInfosReceiver, public KivMacGGViewMarker {
    Q_OBJECT
public:
    KivZstViewController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item, const std::optional<QVariantMap>& param,
                         PanelCore* core, kiv::panels::PanelRequestSender send = {});
    ~KivZstViewController() override;

    static void ActiveController() {}

    void InitWithGGInfos(const QVariantList& infos) override;
    void viewDidAppear() override;
    void viewDidDisappear() override;
    void changeScheme() override;
    void SetZstMode(int mode);
    // Shows the day or the five days (no screen asks).
    void showhidezst(bool show, bool fiveDays);
    bool isFlipped() const { return true; }

    bool m_binitflag() const { return m_init; }
    KivZstView* m_ezst() const { return m_zst; }

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    PanelCore* m_core;
    kiv::panels::PanelRequestSender m_send;
    KivZstView* m_zst = nullptr;
    bool m_init = false;
};

// The chart background (HQ_BACKCOLOR of the colour store) on view.
void PaintChartBackground(QWidget* view, const EKivGetData* colours);

}  // namespace kiv::screens
