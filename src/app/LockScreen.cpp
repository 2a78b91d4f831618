/*
 * Shows the lock over a trading page and carries the user's answers to a LockScreenModel. A click
 * or Enter reaches doneButtonClick, which asks the model; a match only clears the field, while the
 * other outcomes put up an alert whose answer comes back through present to handleResult. While
 * shown, the view also filters the application's events, so that keys typed elsewhere in its
 * window land in the password field. Unlocking, cancelling and quitting leave as notifications
 * from the model; nothing in this view hides it.
 */
#include "app/LockScreen.h"

#include <chrono>

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>

#include "trade/core/KivJyCoreV2.h"
#include "ui/common/KivColorSet.h"
#include "ui/common/KivUtil.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/NSLabel.h"
#include "ui/platform/FlippedGeometry.h"
#include "ui/platform/Timer.h"
#include "ui/platform/widgets/Fonts.h"

namespace {

QColor LockColour(const char* group, const char* attr) {
    return toQColor(KivColorSet::sharedInstance().GetColor(QString::fromLatin1(group), QString::fromLatin1(attr)));
}

void Fill(QWidget* view, const QColor& colour) {
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, colour);
    view->setPalette(palette);
    // A child widget paints its palette's Window colour only with this switched on.
    view->setAutoFillBackground(true);
}

}  // namespace

LockScreen::LockScreen(const QRect& frame, KIVCoreSDKDelegate* sdk, int hosttype, QWidget* parent)
    : LockScreen(frame, sdk, hosttype, KivJyCoreV2::sharedInstance(), parent) {}

LockScreen::LockScreen(const QRect& frame, KIVCoreSDKDelegate* sdk, int hosttype, KivJyCoreV2& core, QWidget* parent)
    : KivJyLockView(parent),
      m_sdk(sdk),
      m_hosttype(hosttype),
      m_model(core),
      m_client(core.GetActiveClientInfo(hosttype)) {
    // The view is still hidden, so Qt holds the resize event back until it is shown. That matters
    // because layoutChildren uses children that do not exist yet; the constructor calls it itself
    // once they do.
    setGeometry(frame);
    m_tipsLabel = new NSLabel(this);
    m_tipsLabel->setFont(kiv::platform::systemFont(16));
    m_tipsLabel->setBackgroundColor(Qt::transparent);
    m_tipsLabel->setTextAlignment(2);
    // When F has no value for the text, the text itself is shown; makeButton does the same for its
    // titles.
    m_tipsLabel->setText(KivUtil::F(LockScreenModel::kTipText).value_or(LockScreenModel::kTipText));

    m_passwordText = new CustomSecureTextField(this);
    m_passwordText->setEchoMode(QLineEdit::Password);
    m_passwordText->setFrame(true);
    m_passwordText->focusDelegate = this;

    m_doneButton = makeButton(QStringLiteral("确定"), &LockScreen::doneButtonClick);
    m_cancelButton = makeButton(QStringLiteral("取消"), &LockScreen::cancelButtonClick);
    m_closeButton = makeButton(QStringLiteral("退出"), &LockScreen::closeButtonClick);
    // These three calls must follow the making of the labels and the field, which they use without
    // a null check.
    changeScheme();
    layoutChildren();
    ProcessDarkMode();
}

LockScreen::~LockScreen() = default;

NSLabel* LockScreen::makeButton(const QString& title, void (LockScreen::*action)()) {
    auto* label = new NSLabel(this);
    label->setFont(kiv::platform::systemFont(15));
    label->setTextAlignment(2);
    label->setText(KivUtil::F(title).value_or(title));
    label->setUserInteractionEnabled(true);
    label->setCursor(Qt::PointingHandCursor);
    label->initWithTarget(this, [this, action](QObject*) { (this->*action)(); });
    return label;
}

void LockScreen::layoutChildren() {
    // Frames measured from the bottom edge, as the view is not flipped.
    const qreal w = width();
    const qreal h = height();
    const qreal tipY = 0.6 * h;
    const qreal fieldY = tipY - 30;
    const qreal rowY = fieldY - 40;
    const auto place = [h](QWidget* view, qreal x, qreal y, qreal width, qreal height) {
        view->setGeometry(kiv::platform::flipRect(QRectF(x, y, width, height), h).toRect());
    };
    // In a view 400 wide and 300 high the tip line starts 180 above the bottom, the field 150 and
    // the row 110. The field runs from x 100 to 300, and the labels start at 100, 170 and 240, so
    // the last one ends flush with the field.
    place(m_tipsLabel, 0, tipY, w, 30);
    place(m_passwordText, w / 2 - 100, fieldY, 200, 30);
    place(m_doneButton, w / 2 - 100, rowY, 60, 30);
    place(m_cancelButton, w / 2 - 30, rowY, 60, 30);
    place(m_closeButton, w / 2 + 40, rowY, 60, 30);
}

void LockScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutChildren();
}

void LockScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ApplicationPaletteChange) darkModeChanged();
}

void LockScreen::present(const kiv::platform::AlertRequest& request, bool clearField) {
    QPointer<LockScreen> self(this);
    // The answer may come after the view is gone, hence the QPointer. The tag is copied because
    // request is only a reference. The field is cleared when the alert is answered, not when it
    // appears.
    kiv::platform::AlertPresenter::current().present(request, [self, tag = request.tag, clearField](int response) {
        if (!self) return;
        if (clearField) self->m_passwordText->clear();
        self->handleResult(response == kiv::platform::kAlertFirstButtonReturn ? 1 : 0, tag);
    });
}

void LockScreen::doneButtonClick() {
    const LockScreenModel::Check check = m_model.checkPassword(m_passwordText->text());
    // On a match the check carries an empty alert, so this path has to return before present.
    if (check.outcome == LockScreenModel::Outcome::Unlocked) {
        m_passwordText->clear();
        return;
    }
    present(check.alert, check.clearField);
}

void LockScreen::cancelButtonClick() { LockScreenModel::cancel(); }

// The typed text stays in the field, so a user who decides against quitting can go on from there.
void LockScreen::closeButtonClick() { present(LockScreenModel::quitQuestion(), false); }

void LockScreen::handleResult(int result, int tag) {
    // True comes back only for the first button of an alert that is not tagged kQuitTag. After the
    // quit question or too many misses the field is therefore not given the focus.
    if (!m_model.handleResult(result, tag)) return;
    kiv::platform::runAfter(this, std::chrono::milliseconds(100),
                            [this, tag] { dealErrorFocus(QString::number(tag)); });
}

void LockScreen::dealErrorFocus(const QString& tag) {
    if (tag == QString::number(LockScreenModel::kErrorTag)) m_passwordText->setFocus(Qt::OtherFocusReason);
}

void LockScreen::onviewWillAppear() {
    // The focus only picks the field within its window; keys reach it once that window is the
    // active one, which the next step sees to.
    m_passwordText->setFocus(Qt::OtherFocusReason);
    // Another of the program's windows (the keyboard spirit) gives the
    // keyboard back; a box the user must answer keeps it.
    if (isVisible() && !QApplication::activeModalWidget() && QApplication::activeWindow() != window())
        window()->activateWindow();
}

void LockScreen::showEvent(QShowEvent* event) {
    KivJyLockView::showEvent(event);
    // Installed on the application, the filter sees the keys of every widget, so it is paired with
    // hideEvent: a hidden lock must not take them. Showing twice does no harm, as Qt keeps a
    // filter object only once per target.
    qApp->installEventFilter(this);
}

void LockScreen::hideEvent(QHideEvent* event) {
    qApp->removeEventFilter(this);
    KivJyLockView::hideEvent(event);
}

bool LockScreen::eventFilter(QObject* watched, QEvent* event) {
    // With the focus on the field, a key seen elsewhere is one the field
    // passed up (Return, say): it is not typed again.
    if (event->type() != QEvent::KeyPress || watched == m_passwordText || m_forwarding ||
        QApplication::focusWidget() == m_passwordText)
        return KivJyLockView::eventFilter(watched, event);
    auto* target = qobject_cast<QWidget*>(watched);
    auto* key = static_cast<QKeyEvent*>(event);
    // "a" and Shift+A carry text and are taken, and so is Return. An arrow key has no text, and
    // Ctrl+C is left to the shortcuts.
    const bool typed = !key->text().isEmpty() && !(key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
    // Key presses also pass through objects that are no widgets, such as a QWindow; the cast gives
    // null and they go by. Another line edit in the window keeps its own keys.
    if (!target || target->window() != window() || !isVisible() || !typed || qobject_cast<QLineEdit*>(target))
        return KivJyLockView::eventFilter(watched, event);
    m_passwordText->setFocus(Qt::OtherFocusReason);
    QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), key->count());
    // sendEvent runs at once and comes through this same filter. If the field ignores the key, Qt
    // offers it to the parent widgets, and without the flag a focus that had not moved would send
    // it round again.
    m_forwarding = true;
    QCoreApplication::sendEvent(m_passwordText, &copy);
    m_forwarding = false;
    // True ends the delivery, so the widget that had the focus does not act on the key as well.
    return true;
}

void LockScreen::getEnter(int) {
    // The focus leaves the field before the check; after an input error dealErrorFocus brings it
    // back.
    m_doneButton->setFocus(Qt::OtherFocusReason);
    doneButtonClick();
}

void LockScreen::changeScheme() {
    // The colours are looked up on each call and kept nowhere else, so one more call after a
    // change of skin is enough.
    Fill(this, LockColour("SCGrid", "BackColor"));
    for (NSLabel* label : {m_doneButton, m_cancelButton, m_closeButton}) {
        label->setBackgroundColor(LockColour("GGHQ4", "LabBackColor"));
        label->setTextColor(LockColour("GGHQ4", "LabTxtColor"));
        label->update();
    }
    m_tipsLabel->setTextColor(LockColour("GGBAR", "BtnTxtColor"));
    m_tipsLabel->update();
}

void LockScreen::ProcessDarkMode() {
    // The field draws with the application's palette, the skin's, text
    // included: a fixed black would vanish on the dark skin's field.
    m_passwordText->setAutoFillBackground(false);
    // A default QPalette sets no colours of its own, so the field goes back to inheriting them.
    m_passwordText->setPalette(QPalette());
}
