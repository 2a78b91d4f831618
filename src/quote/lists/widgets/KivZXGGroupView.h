// KivZXGGroupView: the watch-list screen's body: a row of group buttons
// (the default group "自选股" first, then the custom groups), a "+" button
// that creates a group, and a page per group holding its watch-list table.
// At most 8 custom groups are created here; names go to the watch-list
// service as typed, which derives their identifiers and refuses the bad.
//
// Thread-safety: main thread.
#pragma once

#include <memory>
#include <vector>

#include <QVariantList>
#include <QWidget>

#include "quote/lists/widgets/KivZXGSegmentControl.h"

class KIVCoreSDKDelegate;
class KivListBridge;
class KivVCProtocol;
class KivZXGTableViewController;
class QStackedWidget;
class QToolButton;

class KivZXGGroupView : public QWidget, public KivZXGSegmentCtrDelegate {
    Q_OBJECT
public:
    static constexpr int kMaxGroups = 8;

    // bridge: the tables' quote road (null: the delegate's session bridge).
    KivZXGGroupView(KIVCoreSDKDelegate* delegate, KivVCProtocol* msgDelegate, bool ggflag,
                    KivListBridge* bridge = nullptr, QWidget* parent = nullptr);
    ~KivZXGGroupView() override;

    void loadZXGGroups();
    void changeScheme();
    void viewDidAppear() {}
    void viewDidDisappear();
    void segmentControlClick(PlainFaceButton* button, qint64 index) override;
    void segmentControlRightClickIndex(qint64 index) override;
    void btnAddZXGClick();
    void updateConstraints();

    QStackedWidget* tabView() const { return m_tabView; }
    KivZXGSegmentControl* segmentControl() const { return m_segment; }
    QToolButton* buttonAddZXG() const { return m_add; }
    const std::vector<std::unique_ptr<KivZXGTableViewController>>& vcArray() const { return m_controllers; }
    const QVariantList& groupArray() const { return m_groups; }
    double itemWidth = 100;
    double itemHeight = 25;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void AddPage(const QString& groupName);
    // Makes the group's table at the page's place when it has none yet,
    // and shows the page.
    void ShowPage(int index);
    void Alert(const QString& message);
    void CreateNamed(const QString& name);
    void Recolour();

    KIVCoreSDKDelegate* m_appDelegate;
    KivVCProtocol* m_vcdelegate;
    bool m_bgggnflag;
    KivListBridge* m_bridge;
    QVariantList m_groups;
    std::vector<std::unique_ptr<KivZXGTableViewController>> m_controllers;
    KivZXGSegmentControl* m_segment = nullptr;
    QStackedWidget* m_tabView = nullptr;
    QToolButton* m_add = nullptr;
};
