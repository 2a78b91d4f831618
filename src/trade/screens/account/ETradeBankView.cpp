#include "trade/screens/account/ETradeBankView.h"

#include <QComboBox>
#include <QLineEdit>

#include "ui/common/widgets/CustonTextField.h"
#include "trade/core/KivJyCoreV2.h"
#include "trade/screens/order_form/OrderFormLinks.h"
#include "ui/common/KivColorSet.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/NSLabel.h"
#include "ui/common/widgets/customTextFieldFormatter.h"
#include "ui/platform/widgets/Fonts.h"

namespace {

using C = BankControl;

QColor skin(const char* group, const char* name) {
    return toQColor(KivColorSet::sharedInstance().GetColor(QString::fromUtf8(group), QString::fromUtf8(name)));
}

const std::pair<C, const char*> kCaptions[] = {
    {C::zzfsLabel, "转账方式:"}, {C::xzyhLabel, "选择银行:"}, {C::zjmmLabel, "资金密码:"}, {C::yhmmLabel, "银行密码:"},
    {C::zzjeLabel, "转账金额:"}, {C::xzbzLabel, "选择币种:"}, {C::yhyeLabel, "银行余额:"}};

}  // namespace

ETradeBankView::ETradeBankView(int hostType, const CustomSetting* custom, BankTransferModel::ActiveClient accounts,
                               QWidget* parent)
    : AccountScreen(parent, hostType, custom, &KivColorSet::sharedInstance(), std::move(accounts)) {
    setAutoFillBackground(true);
    for (const auto& [c, text] : kCaptions) {
        auto* label = new NSLabel(this);
        label->setFont(kiv::platform::systemFont(14));
        label->setText(QString::fromUtf8(text));
        m_captions[c] = label;
        m_controls[c] = label;
    }
    const auto box = [this](C c, int tag) {
        auto* combo = new QComboBox(this);
        combo->setEditable(false);
        connect(combo, &QComboBox::activated, this, [this, tag](int index) {
            if (!m_refreshing) m_model.comboBoxSelectionDidChange(tag, index);
        });
        m_controls[c] = combo;
        return combo;
    };
    zzfsComboBox = box(C::zzfsComboBox, 1);
    xzyhComboBox = box(C::xzyhComboBox, 2);
    xzbzComboBox = box(C::xzbzComboBox, 3);
    const auto secure = [this](C c, int tag) {
        auto* field = new CustomSecureTextField(this);
        field->setTag(tag);
        field->focusDelegate = this;
        m_controls[c] = field;
        return field;
    };
    zjmmText = secure(C::zjmmText, 4);
    yhmmText = secure(C::yhmmText, 5);
    zzjeText = new CustonTextField(this);
    zzjeText->setTag(6);
    zzjeText->setFocusDelegate(this);
    auto* formatter = new customTextFieldFormatter(zzjeText);
    formatter->showDot = true;
    zzjeText->setValidator(formatter);
    connect(zzjeText, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_model.controlTextDidChange(text); });
    m_controls[C::zzjeText] = zzjeText;
    zzjehzText = new QLineEdit(this);
    zzjehzText->setReadOnly(true);
    zzjehzText->setFrame(false);
    zzjehzText->setFocusPolicy(Qt::NoFocus);
    zzjehzText->setFont(kiv::platform::systemFont(15));
    m_controls[C::zzjehzText] = zzjehzText;
    yhyeText = new QLineEdit(this);
    yhyeText->setReadOnly(true);
    yhyeText->setFont(kiv::platform::systemFont(15));
    m_controls[C::yhyeText] = yhyeText;
    yhyecxInfoLabel = new NSLabel(this);
    yhyecxInfoLabel->setFont(kiv::platform::systemFont(13));
    yhyecxInfoLabel->setText(QStringLiteral("点击查询按钮后请到‘转账查询’菜单中查询银行余额。"));
    m_controls[C::yhyecxInfoLabel] = yhyecxInfoLabel;
    doneButton = NewDoneButton(QStringLiteral("转账"));
    m_controls[C::doneButton] = doneButton;
    for (auto& [c, w] : m_controls) w->hide();

    WireModel(this);
    changeScheme();
    ProcessDarkMode();
    m_model.dealOutLook(false);
}

QWidget* ETradeBankView::control(BankControl c) const {
    const auto it = m_controls.find(c);
    return it == m_controls.end() ? nullptr : it->second;
}

QString ETradeBankView::text(BankControl field) const {
    const auto* edit = qobject_cast<const QLineEdit*>(control(field));
    return edit ? edit->text() : QString();
}

void ETradeBankView::clear(BankControl field) {
    if (auto* edit = qobject_cast<QLineEdit*>(control(field))) edit->clear();
}

void ETradeBankView::focus(BankControl c) {
    if (QWidget* w = control(c); w && !w->isHidden()) w->setFocus(Qt::OtherFocusReason);
}

void ETradeBankView::fillBox(QComboBox* box, int tag, const QString& title) {
    box->clear();
    box->addItems(m_model.comboItems(tag));
    box->setCurrentIndex(int(box->findText(title)));
}

void ETradeBankView::refresh() {
    m_refreshing = true;
    const BankScreenLayout& layout = m_model.layout();
    for (auto& [c, w] : m_controls) {
        const auto frame = layout.frames.find(c);
        const bool shown = frame != layout.frames.end();
        if (shown) w->setGeometry(frame->second.toRect());
        w->setVisible(shown);
    }
    fillBox(zzfsComboBox, 1, m_model.directionTitle());
    fillBox(xzyhComboBox, 2, m_model.bankTitle());
    fillBox(xzbzComboBox, 3, m_model.currencyTitle());
    zzjehzText->setText(m_model.capitalText());
    yhyeText->setText(m_model.balanceText());
    doneButton->setText(layout.buttonText.isEmpty() ? QStringLiteral("转账") : layout.buttonText);
    QWidget* previous = xzyhComboBox;
    for (C c : layout.keyChain) {
        setTabOrder(previous, control(c));
        previous = control(c);
    }
    const bool enabled = !m_model.isBusy();
    for (QWidget* w : std::initializer_list<QWidget*>{doneButton, zjmmText, yhmmText, zzjeText, zzfsComboBox,
                                                      xzyhComboBox, xzbzComboBox})
        w->setEnabled(enabled);
    m_refreshing = false;
    update();
}

void ETradeBankView::changeScheme() {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, skin("SCGrid", "BackColor"));
    setPalette(palette);
    const QColor caption = skin("GGBAR", "BtnTxtColor");
    for (auto& [c, label] : m_captions) label->setTextColor(caption);
    yhyecxInfoLabel->setTextColor(caption);
    zzjehzText->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; }").arg(caption.name()));
    doneButton->setBackgroundColor(skin("GGHQ4", "LabBackColor"));
    doneButton->setTextColor(skin("GGHQ4", "LabTxtColor"));
    update();
}

void ETradeBankView::ProcessDarkMode() {
    // Entries and boxes draw with the application's palette, the skin's.
    for (QLineEdit* field : {static_cast<QLineEdit*>(zjmmText), static_cast<QLineEdit*>(yhmmText),
                             static_cast<QLineEdit*>(zzjeText), yhyeText})
        field->setStyleSheet(QString());
    for (QComboBox* combo : {zzfsComboBox, xzyhComboBox, xzbzComboBox}) combo->setStyleSheet(QString());
}

void ETradeBankView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_model.setFrame(size());
}
