// KivViewLayoutViewController: the split container of the layout template
// "ViewLayout". It shows exactly two child screens, side by side or one
// above the other, in a split view with a thin divider. All children are
// built when the view loads and live as long as the container.
//
// Run parameters (the item's "RunParam"):
//   Vertical      on the container: its truth value puts the panes side by
//                 side; its integer value above 0 puts the scale limits on
//                 the widths, else on the heights ("YES": side by side,
//                 limits on the heights).
//   ViewMinScale  on each child: least share of the container it may take;
//   ViewMaxScale  on each child: largest share. A scale above 1 or below 0
//                 counts as 0.5; a text that is no number as 0.
// An item without exactly two children gives an empty container; a child
// the factory cannot build is left out.
//
// Messages are relayed as every container relays them (KivMsgRouting.h),
// to every child whether shown or not.
//
// Thread-safety: main thread.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "ui/common/widgets/KivMacBaseViewController.h"

class QSplitter;

class KivViewLayoutViewController : public KivMacBaseViewController {
    Q_OBJECT
public:
    using KivMacBaseViewController::KivMacBaseViewController;
    ~KivViewLayoutViewController() override;

    static void ActiveController() {}

    void OnPushVC(const QVariantMap& msg) override;

    // The children in item order (built ones only).
    std::vector<KivMacBaseViewController*> viewControllers() const;
    // The split view; null until the view loads or without two children.
    QSplitter* splitView() const { return m_splitView; }

    // The share limits of a child text: nullopt for an absent or empty
    // text.
    static std::optional<double> ScaleOf(const std::optional<QString>& text);

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;
    void viewDidLayout() override;

private:
    struct Pane {
        std::unique_ptr<KivMacBaseViewController> controller;
        std::optional<double> minScale;
        std::optional<double> maxScale;
    };

    std::vector<Pane> m_viewcontrollers;
    QSplitter* m_splitView = nullptr;  // owned by the view
    bool m_limitsOnWidth = false;
    bool m_divided = false;
};
