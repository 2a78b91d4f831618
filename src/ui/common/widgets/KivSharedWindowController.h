// The process-wide window controllers of the secondary panels (system
// settings, message centre, indicator pickers, formula dialogs): each owns
// one reusable window, 1024 by 622 points, titled and closable, made on
// first use. A caller puts its view in as content and shows it modeless
// (RunFeModal, RunFeModal_NoCenter) or modal (RunModal, which returns when
// the window closes), and may set a close delegate.
//
// On every close (CloseWindow, Escape, the close button) a modal run ends,
// the modal flag clears, the delegate is told OnCloseWindowController once
// and forgotten, and the content view is taken out (and given back to no
// parent: the caller owns it). Escape closes the window unless it runs
// modally. KivWindowController, KivWindowController2 and
// KivWindowController3 each keep one instance, so their windows can be
// open side by side.
//
// Thread-safety: main thread; sharedInstance's first call makes the
// instance once.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

class KIVCoreSDKDelegate;
class QEventLoop;
class QKeyEvent;
class QWidget;

// Told when the window of a controller goes away or another caller takes
// it over; not owned by the controller.
class KivWndDelegate {
public:
    virtual ~KivWndDelegate() = default;
    virtual void OnCloseWindowController() = 0;
};

class KivSharedWindowController : public QObject {
    Q_OBJECT
public:
    static constexpr QSize kContentSize{1024, 622};

    // The delegate every controller is made with: the application's (set
    // by the shell at start; none until then).
    static void SetApplicationDelegate(KIVCoreSDKDelegate* delegate);
    static KIVCoreSDKDelegate* ApplicationDelegate();

    KIVCoreSDKDelegate* m_sdkdelegate() const { return m_sdk; }
    bool m_bmodalflag() const { return m_modal; }

    // The window, made on first use.
    QWidget* myWindow();
    // Puts window in place of the current one, which is closed (its content
    // given back to no parent) and deleted; the controller owns window from
    // now on and watches its keys and its closing. Null: the next myWindow
    // makes a fresh one.
    void setMyWindow(QWidget* window);
    // The view shown in the window now (null when none).
    QWidget* contentView() const { return m_content; }

    void SetWindowTitle(const QString& title);
    // Sets the frame without redrawing at once.
    void SetWindowFrame(const QRect& frame);
    // Makes view the content (the window takes it as a child), brings the
    // window to the front as the active window and centres it.
    void RunFeModal(QWidget* view);
    void RunFeModal_NoCenter(QWidget* view);
    // As RunFeModal, then runs the window application-modal; returns when
    // the window closes.
    void RunModal(QWidget* view);
    void BringToFront();
    // Closes the window (nothing when it is not open).
    void CloseWindow();

    KivWndDelegate* m_delegate() const { return m_closeDelegate; }
    // A different delegate takes over: the one set before is told
    // OnCloseWindowController first.
    void setM_delegate(KivWndDelegate* delegate);

    // A key pressed in the window: Escape (code 53) closes it unless it runs
    // modally. An event without text (a dead key) is ignored.
    void keyDown(const QKeyEvent& event);
    // The window is closing.
    void windowWillClose();

protected:
    explicit KivSharedWindowController(KIVCoreSDKDelegate* delegate);
    ~KivSharedWindowController() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void adopt(QWidget* window);
    void show(QWidget* view, bool centre);
    void centre();

    KIVCoreSDKDelegate* m_sdk = nullptr;
    bool m_modal = false;
    QWidget* m_window = nullptr;
    QPointer<QWidget> m_content;
    KivWndDelegate* m_closeDelegate = nullptr;
    QEventLoop* m_modalLoop = nullptr;
};

// The controller of the settings window and the chart pop-ups.
class KivWindowController final : public KivSharedWindowController {
    Q_OBJECT
public:
    // The one instance (the argument is ignored).
    static KivWindowController* sharedInstance(KIVCoreSDKDelegate* ignored = nullptr);

private:
    using KivSharedWindowController::KivSharedWindowController;
};
