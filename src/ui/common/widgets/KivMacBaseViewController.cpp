/*
 * Builds a controller's view on first demand and routes the events that reach it. Both view() and
 * viewIn() go through load(), which takes the widget from loadView(), watches its events and then
 * runs viewDidLoad(). From then on eventFilter() passes key presses to keyDown() and size changes
 * to viewDidLayout(). Page keys become notifications, while a typed character goes to the
 * application delegate.
 */
#include "ui/common/widgets/KivMacBaseViewController.h"

#include <QEvent>
#include <QKeyEvent>

#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"
#include "ui/platform/widgets/KeyCodes.h"

namespace {

namespace MacKey = kiv::platform::MacKey;

// The letter keys, every one but Z.
bool isLetterKey(int code) {
    switch (code) {
        case MacKey::A:
        case MacKey::S:
        case MacKey::D:
        case MacKey::F:
        case MacKey::H:
        case MacKey::G:
        case MacKey::X:
        case MacKey::C:
        case MacKey::V:
        case MacKey::B:
        case MacKey::Q:
        case MacKey::W:
        case MacKey::E:
        case MacKey::R:
        case MacKey::Y:
        case MacKey::T:
        case MacKey::O:
        case MacKey::U:
        case MacKey::I:
        case MacKey::P:
        case MacKey::L:
        case MacKey::J:
        case MacKey::K:
        case MacKey::N:
        case MacKey::M: return true;
        default: return false;
    }
}

// The digit keys of the main row and of the keypad.
bool isDigitKey(int code) {
    switch (code) {
        case MacKey::One:
        case MacKey::Two:
        case MacKey::Three:
        case MacKey::Four:
        case MacKey::Six:
        case MacKey::Five:
        case MacKey::Nine:
        case MacKey::Seven:
        case MacKey::Eight:
        case MacKey::Zero: return true;
        // Code 90 lies inside the keypad range but is not taken for a digit.
        default: return code >= MacKey::Keypad0 && code <= MacKey::Keypad9 && code != 90;
    }
}

}  // namespace

KivMacBaseViewController::KivMacBaseViewController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item,
                                                   const std::optional<QVariantMap>& param)
    : m_sdk(delegate), m_item(std::move(item)), m_params(param) {}

KivMacBaseViewController::~KivMacBaseViewController() { delete m_view.data(); }

QWidget* KivMacBaseViewController::view() {
    if (m_view.isNull()) load(nullptr);
    return m_view.data();
}

QWidget* KivMacBaseViewController::viewIn(QWidget* host) {
    if (m_view.isNull()) {
        load(host);
    } else if (m_view->parentWidget() != host) {
        // QWidget::setParent hides the widget, so a view moved to another host has to be shown
        // again.
        m_view->setParent(host);
    }
    return m_view.data();
}

void KivMacBaseViewController::load(QWidget* host) {
    m_view = loadView();
    if (host) m_view->setParent(host);
    m_view->installEventFilter(this);
    // Runs last, with m_view already set: a subclass that calls view() from here gets this widget
    // instead of starting a second load.
    viewDidLoad();
}

QWidget* KivMacBaseViewController::loadView() { return new QWidget; }

KivVCProtocol* KivMacBaseViewController::vcdelegate() const {
    // The raw pointer is handed out only while its guard is alive, since m_vcdelegate itself does
    // not become null when the object is destroyed.
    return m_vcdelegateObject.isNull() ? nullptr : m_vcdelegate;
}

void KivMacBaseViewController::setVcdelegate(KivVCProtocol* delegate) {
    auto* object = dynamic_cast<QObject*>(delegate);
    m_vcdelegateObject = object;
    m_vcdelegate = object ? delegate : nullptr;
}

bool KivMacBaseViewController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view.data()) {
        if (event->type() == QEvent::KeyPress) {
            keyDown(static_cast<const QKeyEvent&>(*event));
            return true;
        }
        // Not consumed, so the view still handles its own resize. The filter runs before that
        // handler, but the widget already has its new size.
        if (event->type() == QEvent::Resize) viewDidLayout();
    }
    return QObject::eventFilter(watched, event);
}

bool KivMacBaseViewController::keyDown(const QKeyEvent& event) {
    const kiv::platform::MacKeyPress press = kiv::platform::macKeyPress(event);
    // Tested before the text check below, so the page keys work even when the press carries no
    // characters.
    if (press.keyCode == MacKey::PageUp || press.keyCode == MacKey::PageDown) {
        kiv::platform::NotificationCenter::defaultCenter().postNotification(
            press.keyCode == MacKey::PageUp ? kiv::notifications::MSG_HQ_PAGEUP : kiv::notifications::MSG_HQ_PAGEDOWN);
        return true;
    }
    // A dead key types nothing yet: there is no character to pass.
    if (press.characters.isEmpty()) return false;
    const QChar typed = press.characters.front();
    // Shift+1 giving "!" passes as a digit key, while a digit key giving "*", as Shift+8 does on a
    // US layout, is refused.
    const bool wanted = isLetterKey(press.keyCode) || (isDigitKey(press.keyCode) && typed != QLatin1Char('*'));
    if (!wanted || !m_sdk) return false;
    m_sdk->PopKeyGuy(0, QString(), QString(typed));
    return true;
}
