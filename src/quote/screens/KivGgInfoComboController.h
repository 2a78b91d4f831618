// KivGgInfoComboController: the security-information pane ("GGINFOCOMBO"):
// one scrolling column of the base-information panel, the order book with
// the tick list beside it, in variant 0 the time-share chart, and under
// them the tabs of the layout's "HQGGINFO" item. The panels and the chart
// are made with the layout's "ZXGUNIT" item through the view factory.
//
// A new security (InitWithGGInfos, or "GGVIEW" with PARAM0) goes to every
// panel, the chart and the tabs in that order; for an index (breeds
// "JYSZS", "HYBKZS", "BKZS") the order book turns transparent and the tick
// list takes the full width. "ResizeWeb" from a web page in the tabs
// resizes the tabs (GgInfoResizedTabHeight) and tells them (ResetViewSize).
//
// Thread-safety: main thread.
#pragma once

#include <memory>

#include <QPointer>
#include <QScrollArea>
#include <QVariantMap>

#include "ui/common/KivVCProtocol.h"
#include "ui/common/widgets/KivMacBaseViewController.h"

class PanelCore;

namespace kiv::screens {

class KivGgInfoComboController : public KivMacBaseViewController, public KivGGInfosReceiver {
    Q_OBJECT
public:
    // initWithDelegate:kivItem:param:ggmode:; the core (not owned) answers
    // the breeds.
    KivGgInfoComboController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item, const std::optional<QVariantMap>& param,
                             PanelCore* core, int ggmode = 0);
    ~KivGgInfoComboController() override;

    static void ActiveController() {}

    void InitWithGGInfos(const QVariantList& infos) override;
    void OnPushVC(const QVariantMap& msg) override;
    void UpdateTick(bool index);
    void viewDidAppear() override;
    void viewDidDisappear() override;
    void changeScheme() override;
    void viewDidLayout() override;
    bool isFlipped() const { return true; }

    int m_bggmode() const { return m_mode; }
    float m_ftabheight() const { return m_tabHeight; }
    float m_fdocheight() const { return m_docHeight; }
    const QVariantMap& m_ggdict() const { return m_gg; }
    bool indexShown() const { return m_index; }
    KivMacBaseViewController* m_baseinfo() const { return m_base.get(); }
    KivMacBaseViewController* m_mmpvc() const { return m_mmp.get(); }
    KivMacBaseViewController* m_tickvc() const { return m_tick.get(); }
    KivMacBaseViewController* m_zsfxtvc() const { return m_chart.get(); }
    KivMacBaseViewController* m_tabvc() const { return m_tabs.get(); }
    QScrollArea* m_scrollview() const { return m_scroll; }
    QWidget* documentView() const { return m_doc; }

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    void ResizeWeb(const QVariantMap& msg);
    void paintColours();

    PanelCore* m_core;
    int m_mode;
    QVariantMap m_gg;
    std::unique_ptr<KivMacBaseViewController> m_tabs;
    std::unique_ptr<KivMacBaseViewController> m_chart;
    std::unique_ptr<KivMacBaseViewController> m_base;
    std::unique_ptr<KivMacBaseViewController> m_mmp;
    std::unique_ptr<KivMacBaseViewController> m_tick;
    QPointer<QScrollArea> m_scroll;
    QPointer<QWidget> m_doc;
    QPointer<QWidget> m_border;
    float m_tabHeight = 300;
    float m_docHeight = 0;
    bool m_index = false;
};

}  // namespace kiv::screens
