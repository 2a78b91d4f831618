// KivScrollViewController: the scroll container of the layout template
// "VScroll". It stacks its child screens one below the other, each as wide
// as the column, in a vertically scrolling area. Each child's run
// parameter "Height" gives its row height in points (missing or 0: 500).
// All children are built when the view loads; a child the factory cannot
// build is left out without reserving its row.
//
// Messages are relayed as every container relays them (KivMsgRouting.h),
// to every child whether shown or not.
//
// Thread-safety: main thread.
#pragma once

#include <memory>
#include <vector>

#include "ui/common/widgets/KivMacBaseViewController.h"

class QScrollArea;

class KivScrollViewController : public KivMacBaseViewController {
    Q_OBJECT
public:
    static constexpr int kDefaultRowHeight = 500;

    using KivMacBaseViewController::KivMacBaseViewController;
    ~KivScrollViewController() override;

    static void ActiveController() {}

    void OnPushVC(const QVariantMap& msg) override;

    std::vector<KivMacBaseViewController*> viewControllers() const;
    QScrollArea* scrollView() const { return m_scrollView; }
    QWidget* documentView() const { return m_documentView; }

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;
    void viewDidLayout() override;

private:
    struct Row {
        std::unique_ptr<KivMacBaseViewController> controller;
        int top;
        int height;
    };

    std::vector<Row> m_VCArr;
    QScrollArea* m_scrollView = nullptr;  // owned by the view
    QWidget* m_documentView = nullptr;    // owned by the scroll view
    int m_documentHeight = 0;
};
