#include "trade/screens/account/DBPHZLockScreen.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "trade/core/KivJyCoreV2.h"
#include "trade/screens/order_form/OrderFormLinks.h"
#include "ui/common/KivColorSet.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/platform/widgets/Fonts.h"

namespace {

constexpr int kPasswordTag = 1;

QLabel* Caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(kiv::platform::systemFont(16));
    label->setAlignment(Qt::AlignCenter);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

DBPHZLockScreen::DBPHZLockScreen(const CustomSetting* custom, CollateralEntryModel::ActiveClient accounts,
                                 QWidget* parent)
    : QWidget(parent), m_model(custom, &KivColorSet::sharedInstance(), std::move(accounts)) {
    m_model.setAlertSink(this);
    m_model.setTradeLink(this);
    m_model.setInputs(this);
    nameLabel1 = Caption(m_model.accountCaption(), this);
    nameLabel2 = Caption(CollateralEntryModel::passwordCaption(), this);
    ptGDDMText = new QLineEdit(this);
    ptGDDMText->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    passwordText = new CustomSecureTextField(this);
    passwordText->setTag(kPasswordTag);
    passwordText->focusDelegate = this;
    doneButton = new QPushButton(QStringLiteral("确定"), this);
    connect(doneButton, &QPushButton::clicked, this, [this] { doneButtonClick(); });
    connect(ptGDDMText, &QLineEdit::returnPressed, this, [this] { passwordText->setFocus(Qt::OtherFocusReason); });
    if (!m_model.isEdition("TIRB")) {
        tf_info = Caption(CollateralEntryModel::hintText(), this);
        tf_info->setWordWrap(true);
        tf_info->setStyleSheet(QStringLiteral("QLabel { color: red; background: transparent; }"));
    }
    QCoreApplication::instance()->installEventFilter(this);
    changeScheme();
    ProcessDarkMode();
}

DBPHZLockScreen::~DBPHZLockScreen() { m_model.setInputs(nullptr); }

QWidget* DBPHZLockScreen::control(DbpControl c) const {
    switch (c) {
        case DbpControl::nameLabel1: return nameLabel1;
        case DbpControl::nameLabel2: return nameLabel2;
        case DbpControl::ptGDDMText: return ptGDDMText;
        case DbpControl::passwordText: return passwordText;
        case DbpControl::doneButton: return doneButton;
        case DbpControl::tf_info: return tf_info;
    }
    return nullptr;
}

void DBPHZLockScreen::doneButtonClick() { m_model.doneButtonClick(ptGDDMText->text(), passwordText->text()); }

void DBPHZLockScreen::getEnter(int) {
    doneButton->setFocus(Qt::OtherFocusReason);
    doneButtonClick();
}

void DBPHZLockScreen::changeScheme() {
    const QColor caption =
        toQColor(KivColorSet::sharedInstance().GetColor(QStringLiteral("GGBAR"), QStringLiteral("BtnTxtColor")));
    for (QLabel* label : {nameLabel1, nameLabel2})
        label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: transparent; }").arg(caption.name()));
    doneButton->setStyleSheet(QStringLiteral("QPushButton { color: rgb(115,149,194); }"));
}

void DBPHZLockScreen::ProcessDarkMode() {
    // Both inputs draw with the application's palette, the skin's.
    for (QLineEdit* field : {ptGDDMText, static_cast<QLineEdit*>(passwordText)}) field->setStyleSheet(QString());
}

void DBPHZLockScreen::showAlert(const OrderFormAlert& alert) {
    const int tag = alert.tag;
    PresentAlert(alert, this, [this, tag](int response) { m_model.handleResult(response, tag); });
}

bool DBPHZLockScreen::TCJYCall5xHJob(const OrderFormRequest& request) {
    return SendScreenRequest(
        m_tradeLink, m_core, m_model.m_pclient, request, this,
        [this](const QVariantMap& answer, const QString& param) { m_model.OnReceiveData(answer, param); });
}

void DBPHZLockScreen::clearPassword() { passwordText->clear(); }

void DBPHZLockScreen::focusPassword() { passwordText->setFocus(Qt::OtherFocusReason); }

void DBPHZLockScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    for (const auto& [c, frame] : LayOutCollateralEntry(size(), m_model.isEdition("TIRB")))
        if (QWidget* w = control(c)) w->setGeometry(frame.toRect());
}

bool DBPHZLockScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange) ProcessDarkMode();
    return QWidget::eventFilter(watched, event);
}
