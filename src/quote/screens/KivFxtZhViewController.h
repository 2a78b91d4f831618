// KivFxtZhViewController: the combined K-line page ("FXTZH"): nothing but
// the K-line host in the compact mode of the single-security pages, which
// is also the page's view, so its container sizes the chart directly. It
// hands the security to the chart, runs the chart's refresh timer while
// shown and passes a scheme change on. It acts on no screen message and
// sets no message delegate on the chart.
//
// Thread-safety: main thread.
#pragma once

#include <memory>

#include "quote/screens/FxtHostView.h"
#include "ui/common/KivVCProtocol.h"
#include "ui/common/widgets/KivMacBaseViewController.h"

class EKivGetData;
class PanelCore;

namespace kiv::screens {

class KivFxtZhViewController : public KivMacBaseViewController, public KivGGInfosReceiver, public KivMacGGViewMarker {
    Q_OBJECT
public:
    // The core is not owned and outlives the page.
    KivFxtZhViewController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item, const std::optional<QVariantMap>& param,
                           PanelCore* core);
    ~KivFxtZhViewController() override;

    static void ActiveController() {}

    // Before the view is loaded there is no chart: only the flag is set.
    void InitWithGGInfos(const QVariantList& infos) override;
    void viewDidAppear() override;
    void viewDidDisappear() override;
    void changeScheme() override;
    void viewDidLayout() override;
    bool isFlipped() const { return true; }

    int m_binitflag() const { return m_init; }
    FxtHostView* m_efxt() const { return m_fxt.get(); }
    const EKivGetData* m_colordata() const;

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    PanelCore* m_core;
    std::unique_ptr<FxtHostView> m_fxt;
    int m_init = 0;
};

}  // namespace kiv::screens
