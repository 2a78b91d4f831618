// KivTabViewController: the tab container of the layout template "Tab"
// (and of the view name "TAB"). A segment bar runs across its top, one
// segment per child item, and below it shows the screen of the selected
// segment. Child screens are built lazily, the first time their segment
// is shown, and then kept: switching only detaches and re-attaches views,
// so every tab keeps its state.
//
// Wiring: the child built when the view loads reports to the container;
// every child shown by a switch reports straight to the container's own
// parent (its vcdelegate), or to the container when it has none (a page's
// root), so that no child's message is lost. A newly shown single-security child gets the
// container's current security, with TARGET 0 for markets 0 and 1 and 1
// otherwise.
//
// Messages: "ResizeWeb" and "ZSFXT_ZOOM" go straight up; others climb, or
// come down to the built tabs, "GGVIEW" reaching only the shown tab
// through InitWithGGInfos.
//
// With m_bchangeggflag set when the view loads, the container opens on
// the first child of the layout's "ZXZJLL" item whose type is "HQMG" and
// whose first zone is "bk_history" (the recently viewed list).
//
// A holding picked on a trading query grid (NOTIFY_ZJGF_ZQDM_CHANGE, with
// "hosttype") moves a shown container to its "ComboJY_Sell2" tab when the
// third field of that item's run tag is the same host type; when that tab
// was built just now it is told again with NOTIFY_ZJGF_TAB_ZQDM_CHANGE.
//
// Layout: the bar is m_tabbarHeight (22) high along the top edge, less the
// room a parent keeps at its right end for a control of its own; the child
// area is the rest.
//
// Thread-safety: main thread.
#pragma once

#include <memory>
#include <vector>

#include "ui/common/widgets/KivMacBaseViewController.h"

class ColourInfo;
class CustomSetting;
class IndicatorTabStrip;
class PositionInfo;

namespace kiv::platform {
struct Notification;
}

class KivTabViewController : public KivMacBaseViewController,
                             public KivGGInfosReceiver,
                             public KivMacGGViewMarker,
                             public KivQueryTabSet,
                             public KivTabContainerScreen {
    Q_OBJECT
public:
    static constexpr quint64 kTabBarHeight = 22;

    KivTabViewController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item, const std::optional<QVariantMap>& param);
    ~KivTabViewController() override;

    static void ActiveController() {}

    // The screen of child item index, from the view factory without a
    // parameter; null out of range or when the factory gives none.
    std::unique_ptr<KivMacBaseViewController> CreateMasterVC(qint64 index);
    // The bar's action: switches to its selected index.
    void segmentAction(IndicatorTabStrip* bar);
    // Selects a tab from code; out of range is ignored.
    void SelectIndex(int index) override;
    void RefreshView() override;
    void InitWithGGInfos(const QVariantList& ggInfos) override;
    void OnPushVC(const QVariantMap& msg) override;
    // Lays the web page children out again and tells them so.
    void ResetViewSize() override;
    // The query grid of the first tab's screen; null when it has none.
    QWidget* GetFirstTabView() override;
    void OnNotifyChangeZqdm1(const kiv::platform::Notification& notification);
    void changeScheme() override;

    quint64 m_tabbarHeight() const { return m_tabbarHeight_; }
    void setM_tabbarHeight(quint64 height);
    // Points at the right end of the bar left free for a control the
    // parent lays over it (0 by default); the tabs stay left of it.
    void setTabBarRightInset(int inset);

    // State, for the main window and tests.
    IndicatorTabStrip* segment() const { return m_segment; }
    KivMacBaseViewController* curVC() const { return m_curVC; }
    int lastIndex() const { return m_nlastindex; }
    int slotCount() const { return static_cast<int>(m_VCArr.size()); }
    // The screen in slot index; null for a placeholder or out of range.
    KivMacBaseViewController* slotAt(int index) const;
    // The rectangle of the child area in the container's view.
    QRect childArea() const;

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;
    void viewDidLayout() override;

private:
    int initialIndex();
    void applyBarColours();
    void attach(KivMacBaseViewController& child);

    std::vector<std::unique_ptr<KivMacBaseViewController>> m_VCArr;  // null: placeholder
    IndicatorTabStrip* m_segment = nullptr;                          // owned by the view
    KivMacBaseViewController* m_curVC = nullptr;                     // one of m_VCArr
    int m_nlastindex = -1;
    PositionInfo* m_posInfo = nullptr;
    CustomSetting* m_custom = nullptr;
    ColourInfo* m_colorInfo = nullptr;
    quint64 m_tabbarHeight_ = 0;
    int m_tabBarRightInset = 0;
};
