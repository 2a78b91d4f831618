/*
 * Runs one reusable window per controller and swaps callers' views in and out of it. The modeless
 * and modal entry points meet in show(), which installs the content and brings the window forward;
 * RunModal() then blocks in a local event loop. Closing arrives through the event filter at
 * windowWillClose(), which ends that loop, tells the delegate and releases the content. The
 * window, content, delegate and modal flag are shared by successive callers, so a new run takes
 * over what the last one left.
 */
#include "ui/common/widgets/KivSharedWindowController.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include "ui/common/widgets/KivWindowController2.h"
#include "ui/common/widgets/KivWindowController3.h"
#include "ui/platform/widgets/KeyCodes.h"

namespace {

KIVCoreSDKDelegate* g_applicationDelegate = nullptr;

}  // namespace

// Has to come before the first sharedInstance() call: an instance copies this pointer when it is
// made, and a later change does not reach it.
void KivSharedWindowController::SetApplicationDelegate(KIVCoreSDKDelegate* delegate) {
    g_applicationDelegate = delegate;
}

KIVCoreSDKDelegate* KivSharedWindowController::ApplicationDelegate() { return g_applicationDelegate; }

// Makes the window at once, so the QApplication must already exist.
KivSharedWindowController::KivSharedWindowController(KIVCoreSDKDelegate* delegate) : m_sdk(delegate) { myWindow(); }

KivSharedWindowController::~KivSharedWindowController() { delete m_window; }

QWidget* KivSharedWindowController::myWindow() {
    if (m_window == nullptr) {
        auto* window = new QWidget(
            nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
        window->resize(kContentSize);
        adopt(window);
    }
    return m_window;
}

void KivSharedWindowController::setMyWindow(QWidget* window) {
    // Without this test, passing the current window would delete it and then adopt the dangling
    // pointer.
    if (window == m_window) return;
    CloseWindow();
    // A hidden window may still hold a view: the caller owns it.
    if (m_content != nullptr) windowWillClose();
    delete m_window;
    m_window = nullptr;
    if (window != nullptr) adopt(window);
}

void KivSharedWindowController::adopt(QWidget* window) {
    m_window = window;
    // show() and windowWillClose() use the window's layout without a null check, so a window that
    // comes without one gets it here.
    if (window->layout() == nullptr) {
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    window->installEventFilter(this);
}

// The window hands its keys and its closing to the controller.
bool KivSharedWindowController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window) {
        if (event->type() == QEvent::KeyPress) {
            keyDown(*static_cast<QKeyEvent*>(event));
            return true;
        }
        // The close event goes on to the window afterwards, which then really closes.
        if (event->type() == QEvent::Close) windowWillClose();
    }
    return QObject::eventFilter(watched, event);
}

void KivSharedWindowController::SetWindowTitle(const QString& title) { myWindow()->setWindowTitle(title); }

void KivSharedWindowController::SetWindowFrame(const QRect& frame) { myWindow()->setGeometry(frame); }

void KivSharedWindowController::show(QWidget* view, bool centreIt) {
    QWidget* window = myWindow();
    // A null view, or the one already shown, keeps the current content and only brings the window
    // forward.
    if (view != nullptr && view != m_content) {
        if (m_content != nullptr) {
            window->layout()->removeWidget(m_content);
            m_content->setParent(nullptr);
        }
        m_content = view;
        window->layout()->addWidget(view);
        view->show();
    }
    window->show();
    window->raise();
    window->activateWindow();
    if (centreIt) centre();
    // RunModal() sets the flag again once this returns.
    m_modal = false;
}

void KivSharedWindowController::centre() {
    QWidget* window = myWindow();
    const QScreen* screen = window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    // The frame includes the title bar, and move() places that same frame. A 1024 by 650 frame on
    // a 1920 by 1040 area at the origin goes to (448, 195).
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

void KivSharedWindowController::RunFeModal(QWidget* view) { show(view, true); }

void KivSharedWindowController::RunFeModal_NoCenter(QWidget* view) { show(view, false); }

void KivSharedWindowController::RunModal(QWidget* view) {
    QWidget* window = myWindow();
    window->hide();  // modality changes only on a hidden window
    window->setWindowModality(Qt::ApplicationModal);
    show(view, true);
    m_modal = true;
    QEventLoop loop;
    // Points at a local object, so it is cleared as soon as the loop returns.
    m_modalLoop = &loop;
    loop.exec();
    m_modalLoop = nullptr;
    // Restored so that a later modeless run in this window does not block the others.
    window->setWindowModality(Qt::NonModal);
}

void KivSharedWindowController::BringToFront() {
    QWidget* window = myWindow();
    window->show();
    window->raise();
    window->activateWindow();
    centre();
}

void KivSharedWindowController::CloseWindow() {
    if (m_window != nullptr && m_window->isVisible()) m_window->close();
}

void KivSharedWindowController::setM_delegate(KivWndDelegate* delegate) {
    // Passing null also tells the earlier delegate; setting the same one again tells nobody.
    if (m_closeDelegate != nullptr && m_closeDelegate != delegate) m_closeDelegate->OnCloseWindowController();
    m_closeDelegate = delegate;
}

void KivSharedWindowController::keyDown(const QKeyEvent& event) {
    const kiv::platform::MacKeyPress key = kiv::platform::macKeyPress(event);
    if (key.characters.isEmpty()) return;
    if (key.keyCode == kiv::platform::MacKey::Escape && !m_modal) CloseWindow();
}

void KivSharedWindowController::windowWillClose() {
    // quit() only asks the loop to end. The delegate call and the release of the content below
    // finish before RunModal() resumes.
    if (m_modal && m_modalLoop != nullptr) m_modalLoop->quit();
    m_modal = false;
    if (KivWndDelegate* delegate = m_closeDelegate) {
        // Cleared before the call, so a delegate set during the callback is kept and a nested
        // close does not tell this one twice.
        m_closeDelegate = nullptr;
        delegate->OnCloseWindowController();
    }
    // Tested after the callback, and through a guarded pointer, because the delegate may have
    // destroyed the view.
    if (m_content != nullptr) {
        m_window->layout()->removeWidget(m_content);
        m_content->hide();
        m_content->setParent(nullptr);
        m_content = nullptr;
    }
}

KivWindowController* KivWindowController::sharedInstance(KIVCoreSDKDelegate*) {
    // Made on the first call and not deleted here, so its window is not torn down by static
    // destruction after the QApplication has gone.
    static KivWindowController* const instance = new KivWindowController(ApplicationDelegate());
    return instance;
}

KivWindowController2* KivWindowController2::sharedInstance(KIVCoreSDKDelegate*) {
    static KivWindowController2* const instance = new KivWindowController2(ApplicationDelegate());
    return instance;
}

KivWindowController3* KivWindowController3::sharedInstance(KIVCoreSDKDelegate*) {
    static KivWindowController3* const instance = new KivWindowController3(ApplicationDelegate());
    return instance;
}
