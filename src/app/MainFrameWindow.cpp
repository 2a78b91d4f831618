/*
 * Lays out the main window as a title strip, content and a bottom strip, and sends title notices
 * and key presses to where they belong. A title notice goes to titleRouter when one is set,
 * otherwise to OnGgHqTitle, which updates the strip. Keys take one path, macKeyPress to
 * RouteMainKey to ApplyKeyRoute, entered from eventFilter for a child with the focus and from
 * keyPressEvent for the window itself. After a skin change, changeScheme must be called, because
 * the colours are copied into palettes and do not update themselves.
 */
#include "app/MainFrameWindow.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "app/FrameTitleBarView.h"
#include "app/KivKeyRoute.h"
#include "ui/common/KivColorSet.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"
#include "ui/platform/widgets/KeyCodes.h"

MainFrameWindow::MainFrameWindow(KIVCoreSDKDelegate* delegate, ColourInfo* colours, std::function<double()> titlex)
    : m_appDelegate(delegate), m_frame(new kiv::platform::WindowBarFrame(this)) {
    m_titleBar = new FrameTitleBarView(colours, std::move(titlex));
    m_frame->setTitleBar(m_titleBar, FrameTitleBarView::kTitleBarHeight);
    m_frame->setBottomBar(new kiv::platform::WindowBarView, FrameTitleBarView::kTitleBarHeight);
    m_frame->setContent(new QWidget);
    setCentralWidget(m_frame);
    setWindowTitle(QString());
    // Runs after setContent, so that the placeholder content is coloured together with the window.
    applyBackground();
    applyMenuColours();
    // titleRouter is looked up at each notice, so it can be set after construction, and clearing
    // it brings OnGgHqTitle back.
    kiv::platform::NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(kiv::notifications::MSG_GGHQ_TITLE), [this](const kiv::platform::Notification& n) {
            if (titleRouter) titleRouter(n.object, n.userInfo);
            else OnGgHqTitle(n.userInfo);
        });
    // A focused child sees a key before the window; the window's routing
    // comes first for the keys it routes.
    qApp->installEventFilter(this);
}

namespace {

// Whether a focused widget takes typed text itself.
bool FocusTakesText(const QWidget* widget) {
    // The focused widget can be an inner part of a text control, such as a web view's inner child,
    // so the parents are checked as well.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
            qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
            w->inherits("QWebEngineView")) {
            return true;
        }
        // A combo box that only picks from its list takes no text, so keys typed there are still
        // routed.
        if (const auto* combo = qobject_cast<const QComboBox*>(w); combo && combo->isEditable()) return true;
    }
    return false;
}

}  // namespace

// The filter sits on the application and sees the events of all objects, so most of the tests here
// narrow it down. Returning true consumes the press, and the focused child then never gets it.
// Presses addressed to this window are left for keyPressEvent.
bool MainFrameWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || watched == this) return QMainWindow::eventFilter(watched, event);
    auto* target = qobject_cast<QWidget*>(watched);
    auto* key = static_cast<QKeyEvent*>(event);
    // Shift is not in the mask, so a capital letter is still routed as typed text.
    const bool bShortcut = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // A press can also pass through objects that are not widgets, such as the native window
    // object, which gives a null target. Widgets of dialogs and other top-level windows keep their
    // keys.
    if (!target || target->window() != this || bShortcut || FocusTakesText(target))
        return QMainWindow::eventFilter(watched, event);
    const kiv::platform::MacKeyPress press = kiv::platform::macKeyPress(*key);
    const KivKeyRoute route = RouteMainKey(press.keyCode, press.characters);
    // A key without a route goes on to the child, which can use it for its own purposes.
    if (route.kind == KivKeyRoute::Ignored) return QMainWindow::eventFilter(watched, event);
    ApplyKeyRoute(route, m_appDelegate);
    return true;
}

void MainFrameWindow::setTitle(const QString&) {
    setWindowTitle(QString());
    m_titleBar->update();
}

// The new widget brings its own palette, so the skin's background has to be applied again.
void MainFrameWindow::setContentView(QWidget* content) {
    m_frame->setContent(content);
    applyBackground();
}

void MainFrameWindow::setBottomBar(QWidget* bar) { m_frame->setBottomBar(bar, FrameTitleBarView::kTitleBarHeight); }

void MainFrameWindow::applyBackground() {
    const QColor back =
        toQColor(KivColorSet::sharedInstance().GetColor(QStringLiteral("SCGrid"), QStringLiteral("BackColor")));
    for (QWidget* widget : {static_cast<QWidget*>(this), m_frame->content()}) {
        if (!widget) continue;
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, back);
        widget->setPalette(palette);
        // A child widget does not fill itself with its Window colour by default, so without this
        // the palette change might not show.
        widget->setAutoFillBackground(true);
    }
}

void MainFrameWindow::applyMenuColours() {
    // The menus follow the skin's top bar, so their titles stay readable
    // on the dark skin too.
    KivColorSet& colours = KivColorSet::sharedInstance();
    const QColor back = toQColor(colours.GetColor(QStringLiteral("TOPBAR"), QStringLiteral("BackColor")));
    const QColor text = toQColor(colours.GetColor(QStringLiteral("TOPBAR"), QStringLiteral("TxtColor")));
    // menuBar() creates the bar when the window has none yet. Both the Window and the Button roles
    // are set because styles differ in which pair they draw with.
    QMenuBar* bar = menuBar();
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, back);
    palette.setColor(QPalette::Button, back);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::ButtonText, text);
    bar->setPalette(palette);
    bar->setAutoFillBackground(true);
}

void MainFrameWindow::changeScheme() {
    applyBackground();
    applyMenuColours();
    m_titleBar->update();
    if (QWidget* bottom = m_frame->bottomBar()) bottom->update();
}

// A notice that yields no title leaves the strip as it is. Flag and text are both stored before
// setTitle asks for the repaint, so the strip is drawn with a matching pair.
void MainFrameWindow::OnGgHqTitle(const QVariantMap& userInfo) {
    const auto title = GgHqTitleOf(userInfo);
    if (!title) return;
    m_titleBar->setM_ntitleflag(title->first);
    m_titleBar->setStrtitle(title->second);
    setTitle(QString());
}

void MainFrameWindow::keyPressEvent(QKeyEvent* event) {
    const kiv::platform::MacKeyPress press = kiv::platform::macKeyPress(*event);
    ApplyKeyRoute(RouteMainKey(press.keyCode, press.characters), m_appDelegate);
}

// windowShouldClose is asked before anything else, and a refusal ends here with the event ignored.
// windowDidClose runs only if the event is still accepted after the base class has handled it.
void MainFrameWindow::closeEvent(QCloseEvent* event) {
    if (windowShouldClose && !windowShouldClose()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    if (event->isAccepted() && windowDidClose) windowDidClose();
}
