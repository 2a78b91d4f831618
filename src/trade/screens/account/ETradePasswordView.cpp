#include "trade/screens/account/ETradePasswordView.h"

#include <QComboBox>

#include "trade/core/KivJyCoreV2.h"
#include "trade/screens/order_form/OrderFormLinks.h"
#include "ui/common/KivColorSet.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/NSLabel.h"
#include "ui/common/widgets/customTextFieldFormatter.h"
#include "ui/platform/widgets/Fonts.h"

namespace {

using Pw = PwControl;

QColor pwSkin(const char* group, const char* name) {
    return toQColor(KivColorSet::sharedInstance().GetColor(QString::fromUtf8(group), QString::fromUtf8(name)));
}

}  // namespace

ETradePasswordView::ETradePasswordView(int hostType, const CustomSetting* custom,
                                       PasswordChangeModel::ActiveClient accounts, QWidget* parent)
    : AccountScreen(parent, hostType, custom, &KivColorSet::sharedInstance(), std::move(accounts)) {
    setAutoFillBackground(true);
    const auto label = [this](Pw c, const QString& text) {
        auto* l = new NSLabel(this);
        l->setFont(kiv::platform::systemFont(14));
        l->setText(text);
        m_controls[c] = l;
        return l;
    };
    showTipsLabel = label(Pw::showTipsLabel, m_model.tipText());
    xzmmlxLabel = label(Pw::xzmmlxLabel, QStringLiteral("选择密码类型:"));
    const QStringList captions = m_model.captions();
    oldPasswordLabel = label(Pw::oldPasswordLabel, captions[0]);
    newPasswordLabel = label(Pw::newPasswordLabel, captions[1]);
    newPasswordConfirmLabel = label(Pw::newPasswordConfirmLabel, captions[2]);
    xgmmxlComboBox = new QComboBox(this);
    xgmmxlComboBox->setEditable(false);
    xgmmxlComboBox->addItems(m_model.m_xgmmlxArr);
    xgmmxlComboBox->setCurrentIndex(0);
    // Only the trade password is changed in edition VOLQ.
    xgmmxlComboBox->setEnabled(m_model.kindChoosable());
    connect(xgmmxlComboBox, &QComboBox::activated, this,
            [this](int index) { m_model.comboBoxSelectionDidChange(index); });
    m_controls[Pw::xgmmxlComboBox] = xgmmxlComboBox;
    auto* formatter = new customTextFieldFormatter(this);
    formatter->maxLength = m_model.maxLength();
    const auto secure = [this, formatter](Pw c, int tag) {
        auto* field = new CustomSecureTextField(this);
        field->setTag(tag);
        field->focusDelegate = this;
        field->setValidator(formatter);
        m_controls[c] = field;
        return field;
    };
    oldPasswordText = secure(Pw::oldPasswordText, PasswordChangeModel::kCurrent);
    newPasswordText = secure(Pw::newPasswordText, PasswordChangeModel::kNew);
    newPasswordConfirmText = secure(Pw::newPasswordConfirmText, PasswordChangeModel::kConfirm);
    setTabOrder(oldPasswordText, newPasswordText);
    setTabOrder(newPasswordText, newPasswordConfirmText);
    doneButton = NewDoneButton(QStringLiteral("确定更改"));
    m_controls[Pw::doneButton] = doneButton;

    WireModel(this);
    changeScheme();
    ProcessDarkMode();
}

QWidget* ETradePasswordView::control(PwControl c) const {
    const auto it = m_controls.find(c);
    return it == m_controls.end() ? nullptr : it->second;
}

CustomSecureTextField* ETradePasswordView::field(int tag) const {
    switch (tag) {
        case PasswordChangeModel::kCurrent: return oldPasswordText;
        case PasswordChangeModel::kNew: return newPasswordText;
        case PasswordChangeModel::kConfirm: return newPasswordConfirmText;
        default: return nullptr;
    }
}

QString ETradePasswordView::text(int tag) const {
    const CustomSecureTextField* f = field(tag);
    return f ? f->text() : QString();
}

void ETradePasswordView::clear(int tag) {
    if (CustomSecureTextField* f = field(tag)) f->clear();
}

void ETradePasswordView::focus(int tag) {
    QWidget* target = tag == PasswordChangeModel::kButton ? static_cast<QWidget*>(doneButton) : field(tag);
    if (target) target->setFocus(Qt::OtherFocusReason);
}

void ETradePasswordView::refresh() {
    const QStringList captions = m_model.captions();
    oldPasswordLabel->setText(captions[0]);
    newPasswordLabel->setText(captions[1]);
    newPasswordConfirmLabel->setText(captions[2]);
    xgmmxlComboBox->setCurrentIndex(m_model.nxgmmlx);
    // Busy: the fields wait for the answer; the button stays clickable.
    for (CustomSecureTextField* f : {oldPasswordText, newPasswordText, newPasswordConfirmText})
        f->setEnabled(!m_model.isBusy());
    update();
}

void ETradePasswordView::changeScheme() {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, pwSkin("SCGrid", "BackColor"));
    setPalette(palette);
    doneButton->setBackgroundColor(pwSkin("GGHQ4", "LabBackColor"));
    doneButton->setTextColor(pwSkin("GGHQ4", "LabTxtColor"));
    showTipsLabel->setTextColor(pwSkin("Default", "Up"));
    for (NSLabel* l : {xzmmlxLabel, oldPasswordLabel, newPasswordLabel, newPasswordConfirmLabel})
        l->setTextColor(pwSkin("GGBAR", "BtnTxtColor"));
    update();
}

void ETradePasswordView::ProcessDarkMode() {
    // Entries and the box draw with the application's palette, the skin's.
    for (CustomSecureTextField* f : {oldPasswordText, newPasswordText, newPasswordConfirmText})
        f->setStyleSheet(QString());
    xgmmxlComboBox->setStyleSheet(QString());
}

void ETradePasswordView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    for (const auto& [c, frame] : LayOutPasswordScreen(height()))
        if (QWidget* w = control(c)) w->setGeometry(frame.toRect());
}
