// KivGGViewController: the single-stock page ("HQGG"): the K-line host in
// the upper half and the time-share host in the lower half, 10 points
// apart. Its container gives it the security (InitWithGGInfos), which it
// hands to both hosts; their refresh timers run while the page is shown.
// The page acts on no screen message and is nobody's message delegate, so
// what the charts send upwards reaches no one from here.
//
// Thread-safety: main thread.
#pragma once

#include <memory>

#include "quote/panels/PanelRequest.h"
#include "quote/screens/FxtHostView.h"
#include "ui/common/KivVCProtocol.h"
#include "ui/common/widgets/KivMacBaseViewController.h"
#include "ui/common/widgets/KivNSView.h"

class EKivGetData;
class PanelCore;

namespace kiv::screens {

class KivZstView;

class KivGGViewController : public KivMacBaseViewController,
                            public KivGGInfosReceiver,
                            public KivMacGGViewMarker,
                            public KivNSViewDelegate {
    Q_OBJECT
public:
    // The core is not owned and outlives the page; send hands the
    // time-share host's requests to the bridge (the core's when empty).
    KivGGViewController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item, const std::optional<QVariantMap>& param,
                        PanelCore* core, kiv::panels::PanelRequestSender send = {});
    ~KivGGViewController() override;

    static void ActiveController() {}

    void InitWithGGInfos(const QVariantList& infos) override;
    void ResetFrame(const QRect& frame) override;
    void viewDidLayout() override;
    void viewDidAppear() override;
    void viewDidDisappear() override;
    void changeScheme() override;
    bool isFlipped() const { return true; }

    int m_binitflag() const { return m_init; }
    KivNSView* m_backview() const { return m_back; }
    KivZstView* m_ezst() const { return m_zst; }
    FxtHostView* m_efxt() const { return m_fxt.get(); }
    const EKivGetData* m_colordata() const;

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    PanelCore* m_core;
    kiv::panels::PanelRequestSender m_send;
    KivNSView* m_back = nullptr;
    KivZstView* m_zst = nullptr;
    std::unique_ptr<FxtHostView> m_fxt;
    int m_init = 0;
};

}  // namespace kiv::screens
