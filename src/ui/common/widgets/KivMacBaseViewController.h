// KivMacBaseViewController: the base of every item view controller, the
// screens the main window places in a tab or a layout zone. A controller
// is a QObject that owns its view (a QWidget made on first use by
// loadView, then viewDidLoad), keeps the application delegate, the layout
// item and a private copy of its creation parameters, and carries the
// current security and the page flags containers hand on.
//
// The hooks (changeScheme, changeLanguage, flush, RefreshView, OnPushVC,
// viewDidAppear, viewDidDisappear, viewDidLayout) do nothing here;
// subclasses override what they need.
//
// Keys typed into the view: letters A to Y (not Z) and digits except "*"
// open the keyboard wizard primed with the character as typed (the
// delegate's PopKeyGuy(0, "", c)); Page Up and Page Down post
// MSG_HQ_PAGEUP and MSG_HQ_PAGEDOWN. A key press without text (a dead key)
// and every other key are taken and ignored.
//
// References: the parent (parentvc) and the message delegate (vcdelegate)
// are guarded: once either is destroyed it reads as null, so a destroyed
// parent is never called. The view is deleted with the controller (unless
// something else deleted it first).
//
// Thread-safety: main thread.
#pragma once

#include <cstdint>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include "ui/common/KivVCProtocol.h"
#include "ui/config/KivItemInfo.h"

class KIVCoreSDKDelegate;
class QKeyEvent;

class KivMacBaseViewController : public QObject, public KivVCProtocol {
    Q_OBJECT
public:
    // initWithDelegate:kivItem:param:. The delegate is not owned and
    // outlives the controller.
    KivMacBaseViewController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item,
                             const std::optional<QVariantMap>& param);
    ~KivMacBaseViewController() override;

    // The view, made (loadView, then viewDidLoad) on the first call.
    QWidget* view();
    // The view under host: made there on the first call, its tree built in
    // place rather than moved there whole after; moved there otherwise.
    QWidget* viewIn(QWidget* host);
    bool isViewLoaded() const { return !m_view.isNull(); }

    // ---- Hooks ----
    virtual void changeScheme() {}
    virtual void changeLanguage() {}
    virtual void flush() {}
    virtual void RefreshView() {}
    void OnPushVC(const QVariantMap& msg) override { static_cast<void>(msg); }
    virtual void viewDidAppear() {}
    virtual void viewDidDisappear() {}
    // The view changed its size: lay the subviews out again.
    virtual void viewDidLayout() {}

    // Key handling; true when the key was taken.
    bool keyDown(const QKeyEvent& event);

    // ---- Properties ----
    KIVCoreSDKDelegate* m_sdkdelegate() const { return m_sdk; }
    const KivItemInfoPtr& iteminfo() const { return m_item; }
    const std::optional<QVariantMap>& m_param() const { return m_params; }

    // Where upward messages go; a KivVCProtocol that is not a QObject is
    // refused (reads as null), because it could not be guarded.
    KivVCProtocol* vcdelegate() const;
    void setVcdelegate(KivVCProtocol* delegate);
    KivMacBaseViewController* parentvc() const { return m_parentVC.data(); }
    void setParentvc(KivMacBaseViewController* parent) { m_parentVC = parent; }

    const QString& curcode() const { return m_curcode; }
    void setCurcode(const QString& code) { m_curcode = code; }
    std::uint64_t cursetcode() const { return m_cursetcode; }
    void setCursetcode(std::uint64_t setcode) { m_cursetcode = setcode; }

    bool m_bchangeggflag = false;
    bool m_bgggnflag = false;
    std::int32_t m_ntickflag = 1;

protected:
    // Makes the view; the default is a plain widget.
    virtual QWidget* loadView();
    virtual void viewDidLoad() {}
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // loadView, under host when given, then viewDidLoad.
    void load(QWidget* host);

    KIVCoreSDKDelegate* m_sdk;
    KivItemInfoPtr m_item;
    std::optional<QVariantMap> m_params;
    QPointer<QWidget> m_view;
    QPointer<KivMacBaseViewController> m_parentVC;
    QPointer<QObject> m_vcdelegateObject;
    KivVCProtocol* m_vcdelegate = nullptr;
    QString m_curcode;
    std::uint64_t m_cursetcode = 0;
};
