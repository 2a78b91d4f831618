#include "trade/core/widgets/KivTradeLoginWindowController.h"

#include <QCloseEvent>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/platform/widgets/AlertPresenter.h"

namespace {
std::unique_ptr<KivTradeLoginWindowController>& Shared() {
    static std::unique_ptr<KivTradeLoginWindowController> shared;
    return shared;
}
}  // namespace

KivTradeLoginWindow::KivTradeLoginWindow(KivTradeLoginWindowController& owner)
    : QWidget(nullptr, Qt::Window), m_owner(owner) {
    setObjectName(QStringLiteral("KivTradeLoginWindowController"));
}

void KivTradeLoginWindow::closeEvent(QCloseEvent* event) {
    m_owner.windowWillClose(event->spontaneous());
    event->accept();
}

KivTradeLoginWindowController* KivTradeLoginWindowController::sharedInstance(
    KIVCoreSDKDelegate* delegate, const KivTradeLoginControllerV2::Services& services) {
    auto& shared = Shared();
    if (!shared) shared.reset(new KivTradeLoginWindowController(delegate, services));
    return shared.get();
}

KivTradeLoginWindowController* KivTradeLoginWindowController::existingInstance() { return Shared().get(); }

void KivTradeLoginWindowController::ResetSharedInstanceForTesting() { Shared().reset(); }

KivTradeLoginWindowController::KivTradeLoginWindowController(KIVCoreSDKDelegate* delegate,
                                                             const KivTradeLoginControllerV2::Services& services)
    : m_sdkdelegate(delegate), m_services(services) {}

KivTradeLoginWindowController::~KivTradeLoginWindowController() {
    // The view belongs to the window's layout; the controller goes first
    // so that its view is not deleted twice.
    if (m_window) m_window->hide();
    if (m_login && m_login->isViewLoaded()) m_login->view()->setParent(nullptr);
    m_login.reset();
    m_window.reset();
}

KivTradeLoginWindow* KivTradeLoginWindowController::window() {
    if (!m_window) {
        m_window = std::make_unique<KivTradeLoginWindow>(*this);
        windowDidLoad();
    }
    return m_window.get();
}

void KivTradeLoginWindowController::windowDidLoad() {
    if (m_login) return;
    m_login = std::make_unique<KivTradeLoginControllerV2>(m_sdkdelegate, m_services);
    m_login->setUiDelegate(this);
    m_login->m_bmainlogin = m_mainLogin;
    m_login->setTradingOnly(!m_mainLogin);
    m_window->setWindowTitle(m_services.app->BundleName());
    auto* layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_login->setSizeObserver([this](QSize size) {
        if (m_window) m_window->setFixedSize(size);
    });
    layout->addWidget(m_login->view());
    m_window->setFixedSize(m_login->contentSize());
}

void KivTradeLoginWindowController::SetLoginMode(bool mainLogin) {
    m_mainLogin = mainLogin;
    if (!m_login) return;
    m_login->m_bmainlogin = mainLogin;
    m_login->setTradingOnly(!mainLogin);
}

void KivTradeLoginWindowController::ChooseHostType(int hostType) {
    window();
    if (m_login && hostType >= 0) m_login->form().ChooseHostType(static_cast<std::uint64_t>(hostType));
}

void KivTradeLoginWindowController::showWindow() {
    KivTradeLoginWindow* shown = window();
    // Modality changes only while the window is hidden: Qt lists a shown
    // modal window by the modality it had when shown, and a window made
    // modeless while shown stays in that list after it is gone.
    if (!shown->isVisible() && !m_modal) shown->setWindowModality(Qt::NonModal);
    shown->show();
    shown->raise();
    shown->activateWindow();
}

void KivTradeLoginWindowController::runModalForWindow() {
    KivTradeLoginWindow* shown = window();
    if (!shown->isVisible()) {
        shown->setWindowModality(Qt::ApplicationModal);
        CentreOverMainWindow(*shown);
    }
    m_modal = true;
    showWindow();
}

void KivTradeLoginWindowController::CentreOverMainWindow(QWidget& shown) {
    const QWidget* main = kiv::platform::AlertPresenter::mainWindow();
    QRect over;
    if (main && main->isVisible()) over = main->frameGeometry();
    else if (const QScreen* screen = shown.screen()) over = screen->availableGeometry();
    if (over.isEmpty()) return;
    const QSize size = shown.frameGeometry().size().expandedTo(shown.size());
    shown.move(over.center() - QPoint(size.width() / 2, size.height() / 2));
}

void KivTradeLoginWindowController::closeWindow() {
    if (!m_window || !m_window->isVisible() || m_closing) return;
    m_window->close();
}

void KivTradeLoginWindowController::windowWillClose(bool byUser) {
    if (m_closing) return;
    m_closing = true;
    if (m_login) m_login->clearSecrets();
    // The frame button acts as "退 出": in start-up mode it ends the program.
    if (byUser && m_login) m_login->logoutsys();
    m_modal = false;
    m_closing = false;
}

void KivTradeLoginWindowController::OnLoginOK(int xyjyflag) {
    m_bloginflag = true;
    if (m_mainLogin) return;
    closeWindow();
    if (xyjyflag == 0) m_services.app->SwitchJy();
    else m_services.app->SwitchXyJy();
}

// The trading pages take ordinary and credit accounts only: the window
// closes (the start-up's goes on to the quote road) without marking a page
// login, so the pages still offer their login.
void KivTradeLoginWindowController::OnOptionLoginOK() {
    if (!m_mainLogin) closeWindow();
}

void KivTradeLoginWindowController::OnLoginPass() {
    closeWindow();
    if (m_mainLogin) m_services.app->ShowMainWindow();
}

void KivTradeLoginWindowController::OnLoginQuit() {
    closeWindow();
    if (m_mainLogin) m_services.app->Terminate();
}
