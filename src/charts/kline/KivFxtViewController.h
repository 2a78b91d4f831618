// KivFxtViewController: the K-line item page of the main window, one host
// (KivFxtView) in the vertical layout as its view. The view factory makes it
// for items of type "FXT". Appearing starts the host's refresh timer,
// disappearing stops it. The host's windows (chooser, history time-share,
// ex-rights list) come from the maker the program registers the page with.
//
// Thread-safety: main thread.
#pragma once

#include <functional>
#include <memory>

#include "charts/kline/FxtHostParts.h"
#include "ui/common/widgets/KivMacBaseViewController.h"

class EKivGetData;
class KivCore;
class KivFxtView;

class KivFxtViewController : public KivMacBaseViewController {
public:
    // Makes the host's windows over the program's quote core.
    using WindowsMaker = std::function<kiv::charts::FxtHostFactory(KivCore&)>;

    // The host's quote core: the given one (not owned), else the program's
    // quote core made with the delegate. Without a maker, or without the
    // program's core, the host opens no windows.
    KivFxtViewController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item, const std::optional<QVariantMap>& param,
                         kiv::charts::FxtHostCore* core = nullptr, WindowsMaker windows = {});
    ~KivFxtViewController() override;

    // Modules call it so that the class is present; it does nothing.
    static void ActiveController() {}

    void changeScheme() override;
    void viewDidAppear() override;
    void viewDidDisappear() override;
    void InitWithGGInfos(const QVariantList& infos);
    bool isFlipped() const { return true; }

    KivFxtView* host() const { return m_efxt; }
    EKivGetData* m_colordata() const { return m_data; }
    KivCore* kivcore() const { return m_kivcore; }

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    void paintBackground();

    kiv::charts::FxtHostCore* m_core;
    WindowsMaker m_windows;
    std::unique_ptr<kiv::charts::KivCoreFxtHostCore> m_ownCore;
    KivCore* m_kivcore = nullptr;
    EKivGetData* m_data = nullptr;
    KivFxtView* m_efxt = nullptr;
};
