#include "web/page/LoginSDXWindowController.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QtDebug>

#include "ui/platform/widgets/AlertPresenter.h"

namespace {

const QString kMsgType = QStringLiteral("MSGTYPE");
const QString kCheckOK = QStringLiteral("kivSDXCheckOK");
const QString kCheckErr = QStringLiteral("kivSDXCheckErr");

}  // namespace

void LoginSDXWindow::closeEvent(QCloseEvent* event) {
    if (!m_controller.windowShouldClose()) {
        event->ignore();
        return;
    }
    event->accept();
    m_controller.windowWillClose();
}

LoginSDXWindowController::LoginSDXWindowController(std::shared_ptr<KivTC50ClientInfo> client, KivFxcpPageDoor& door,
                                                   bool engine)
    : m_client(client),
      m_fxcpvc(std::make_unique<KivWebViewController_fxcp>(QStringLiteral("sdx/fxcp.html"), client, door, engine)) {
    initMyWindow();
}

LoginSDXWindowController::~LoginSDXWindowController() {
    if (m_window && !m_closed) {
        m_checked = true;
        m_window->close();
    }
    delete m_window;
}

void LoginSDXWindowController::initMyWindow() {
    m_window = new LoginSDXWindow(*this);
    m_window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    m_window->setWindowModality(Qt::ApplicationModal);
    m_window->setFixedSize(kWidth, kHeight);
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect();
    m_window->move(screen.width() / 2 - 250, screen.height() / 2 - 160);
    initPara();
}

void LoginSDXWindowController::initPara() {
    m_checked = false;
    m_window->setWindowTitle(QStringLiteral("风险测评"));
    m_fxcpvc->setVcdelegate([this](const QVariantMap& msg) { OnPushVC(msg); });
    auto* layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_fxcpvc->view());
    m_window->setMouseTracking(true);
    // Centred on the screen, in front.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        m_window->move(area.center() - QPoint(kWidth / 2, kHeight / 2));
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void LoginSDXWindowController::Settle(const QString& outcome) {
    m_checked = true;
    if (m_vcdelegate) m_vcdelegate({{kMsgType, outcome}});
    if (m_window) m_window->close();
}

void LoginSDXWindowController::OnPushVC(const QVariantMap& msg) {
    if (m_checked || msg.value(kMsgType).toString() != kCheckOK) return;
    Settle(kCheckOK);
}

bool LoginSDXWindowController::windowShouldClose() {
    if (m_checked) return true;
    kiv::platform::AlertRequest request;
    request.style = kiv::platform::AlertRequest::Style::Informational;
    request.messageText = QStringLiteral("提示");
    request.informativeText = QStringLiteral("是否关闭适当性评测窗口？");
    request.buttons = {QStringLiteral("继续评测"), QStringLiteral("关闭")};
    request.window = m_window.data();
    kiv::platform::AlertPresenter::current().present(
        request, [guard = QPointer<LoginSDXWindowController>(this)](int response) {
            if (!guard || guard->m_checked || response != kiv::platform::kAlertSecondButtonReturn) return;
            guard->Settle(kCheckErr);
        });
    return false;
}

void LoginSDXWindowController::windowWillClose() {
    if (m_closed) return;
    m_closed = true;
    qInfo() << "windowWillClose";
    m_fxcpvc->setVcdelegate({});
    m_fxcpvc->setM_clientinfo(nullptr);
    m_client.reset();
    if (m_sessionCode) {
        auto endSession = std::move(m_sessionCode);
        m_sessionCode = nullptr;
        endSession();
    }
}
