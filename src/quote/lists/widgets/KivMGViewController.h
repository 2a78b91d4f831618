// KivMGViewController: one market zone of the quotes area. It reads the
// zone of its layout item from config/hqzoneinfo2.xml of the home folder
// (the first Zone whose ID equals the item's first zone name, compared
// exactly) and hosts, filling its area, the block list screen for a block
// zone ("KivBKZS", "KivBKZS2") or the list screen otherwise, in
// recently-viewed mode for the zone "bk_history". Refresh and scheme
// changes pass to the hosted screen.
//
// MyNsButton: a push button that, when enabled and marked, pops its menu
// up on a press and otherwise does nothing on a press.
//
// Thread-safety: main thread.
#pragma once

#include <memory>
#include <optional>

#include <QPushButton>

#include "quote/lists/KivStockSectionCell.h"
#include "ui/common/widgets/KivMacBaseViewController.h"

class KivListBridge;

class KivMGViewController : public KivMacBaseViewController {
    Q_OBJECT
public:
    KivMGViewController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item, const std::optional<QVariantMap>& param);
    ~KivMGViewController() override;

    static void ActiveController() {}

    // The section of the first zone of that id; none when the file or the
    // zone is missing.
    static std::optional<KivStockSectionCell> getStockSectionByZone(const QString& zone);

    void RefreshView() override;
    void changeScheme() override;

    KivMacBaseViewController* m_multiStockView() const { return m_hosted.get(); }
    // The road the hosted screens send their requests on (tests); null
    // takes the delegate's session bridge.
    void setListBridge(KivListBridge* bridge) { m_bridge = bridge; }

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    std::unique_ptr<KivMacBaseViewController> m_hosted;
    KivListBridge* m_bridge = nullptr;
};

class MyNsButton : public QPushButton {
    Q_OBJECT
public:
    explicit MyNsButton(QWidget* parent = nullptr) : QPushButton(parent) {}

    bool m_bmenuflag() const { return m_menuflag; }
    void setM_bmenuflag(bool flag) { m_menuflag = flag; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_menuflag = false;
};
