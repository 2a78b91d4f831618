/*
 * Draws the function bar of a query list from a FuncBarModel, which holds the texts, dates,
 * choices and frames. The constructor makes the controls once and files them by FbControl; refresh
 * copies the model into them, and clicks and choices go back to the model. While refresh runs, a
 * flag keeps the date editors from reporting its own changes as the user's. Colours are set apart
 * from this, by changeScheme.
 */
#include "trade/screens/query/ETradeFuncBarView.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QEvent>
#include <QPalette>

#include "ui/common/KivColorSet.h"
#include "ui/common/KivSizeSet.h"
#include "ui/common/widgets/KivDarkLook.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/NSLabel.h"
#include "ui/platform/widgets/Fonts.h"

namespace {

using C = FbControl;

QColor skin(const char* group, const char* name) {
    return toQColor(KivColorSet::sharedInstance().GetColor(QString::fromUtf8(group), QString::fromUtf8(name)));
}

double barFontSize() {
    const double size = KivSizeSet::sharedInstance().GetSize(QStringLiteral("GGBAR"), QStringLiteral("Font"));
    // A size of 0 or less from the skin counts as not set and gives 13.
    return size > 0 ? size : 13;
}

}  // namespace

ETradeFuncBarView::ETradeFuncBarView(FuncBarModel& model, QWidget* parent) : QWidget(parent), m_model(model) {
    setAutoFillBackground(true);
    const QFont font = kiv::platform::systemFont(barFontSize());
    // Creates a label and files it in m_controls, so that refresh and changeScheme can reach it by
    // its key.
    const auto label = [&](C c, qint64 alignment) {
        auto* l = new NSLabel(this);
        l->setFont(font);
        l->setTextAlignment(alignment);
        m_controls[c] = l;
        return l;
    };
    for (const C button : {C::refreshButton, C::chedanButton}) {
        NSLabel* b = label(button, 2);
        // Both buttons share one click handler in the model, which tells them apart by this tag.
        const int tag = button == C::refreshButton ? FuncBarModel::kRefreshTag : FuncBarModel::kCancelTag;
        b->setUserInteractionEnabled(true);
        b->initWithTarget(this, [this, tag](QObject*) { m_model.LabelClick(tag); });
    }
    label(C::pageInfoLabel, 2);
    for (const C line : {C::rmbInfoLabel, C::gbInfoLabel, C::myInfoLabel}) label(line, 0)->setBbiglabel(true);
    const auto picker = [&](C c) {
        auto* edit = new QDateEdit(this);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        edit->setCalendarPopup(true);
        // Qt holds the editor's date to this limit, also when refresh sets a later one.
        edit->setMaximumDate(m_model.latestDate);
        edit->setFont(font);
        m_controls[c] = edit;
        return edit;
    };
    m_start = picker(C::sDate);
    m_end = picker(C::eDate);
    label(C::sDateLabel, 0);
    label(C::eDateLabel, 0);
    m_bank = new QComboBox(this);
    m_bank->setFont(font);
    m_controls[C::bankComboBox] = m_bank;
    label(C::zjlsBzLabel, 0);
    m_currency = new QComboBox(this);
    m_currency->setFont(font);
    m_currency->setProperty("tag", FuncBarModel::kCurrencyTag);
    // The currencies are filled in once here, while the bank list is compared and rebuilt on
    // refresh.
    m_currency->addItems(m_model.m_zjlsbz);
    m_controls[C::bzComboBox] = m_currency;

    // dateChanged also fires for setDate, so the flag is needed to keep refresh from calling back
    // into the model.
    connect(m_start, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (!m_refreshing) m_model.sDateChange(d);
    });
    connect(m_end, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (!m_refreshing) m_model.eDateChange(d);
    });
    // activated fires only for a choice by the user, so the index changes made in refresh need no
    // guard here.
    connect(m_currency, qOverload<int>(&QComboBox::activated), this, [this](int i) { m_model.selectCurrency(i); });
    connect(m_bank, qOverload<int>(&QComboBox::activated), this, [this](int i) { m_model.selectBank(i); });
    // The palette change is sent to the application object, not to this widget, hence a filter
    // there.
    QCoreApplication::instance()->installEventFilter(this);
    // Must follow the creation of the controls, since it looks the labels up and uses them without
    // a null test.
    changeScheme();
    ProcessDarkMode();
}

QWidget* ETradeFuncBarView::control(FbControl c) const {
    const auto it = m_controls.find(c);
    return it == m_controls.end() ? nullptr : it->second;
}

void ETradeFuncBarView::refresh() {
    m_refreshing = true;
    for (const auto& [c, w] : m_controls) {
        const QRectF at = m_model.frame(c);
        w->setGeometry(at.toRect());
        // An empty frame is the model's way to leave a control out: a width or height of 0 hides
        // it.
        w->setVisible(!at.isEmpty());
        if (auto* l = qobject_cast<NSLabel*>(w)) l->setText(m_model.text(c));
    }
    m_start->setDate(m_model.startPicker);
    m_end->setDate(m_model.endPicker);
    // A currency text not in the list gives -1, which clears the selection.
    m_currency->setCurrentIndex(int(m_model.m_zjlsbz.indexOf(m_model.text(C::bzComboBox))));
    const QStringList banks = m_model.bankItems();
    QStringList offered;
    for (int i = 0; i < m_bank->count(); ++i) offered << m_bank->itemText(i);
    // The list is rebuilt only when it differs, in content or order, so an unchanged refresh
    // leaves the items alone.
    if (offered != banks) {
        m_bank->clear();
        m_bank->addItems(banks);
    }
    const int chosen = int(banks.indexOf(m_model.bankTitle()));
    m_bank->setCurrentIndex(chosen);
    // With index -1 the box has no item to display, so a title outside the list is shown as
    // placeholder text.
    if (chosen < 0) m_bank->setPlaceholderText(m_model.bankTitle());
    m_refreshing = false;
    update();
}

void ETradeFuncBarView::changeScheme() {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, skin("SCGridHead", "BackColor"));
    setPalette(palette);
    const QFont font = kiv::platform::systemFont(barFontSize());
    for (const C button : {C::refreshButton, C::chedanButton}) {
        // The cast is unchecked; it holds because the constructor files these keys through its
        // label helper, as NSLabels.
        auto* b = static_cast<NSLabel*>(control(button));
        b->setBackgroundColor(skin("GGHQ4", "LabBackColor"));
        b->setTextColor(skin("GGHQ4", "LabTxtColor"));
        b->setFont(font);
    }
    const QColor barText = skin("GGBAR", "BtnTxtColor");
    for (const C plain : {C::pageInfoLabel, C::sDateLabel, C::eDateLabel, C::zjlsBzLabel}) {
        auto* l = static_cast<NSLabel*>(control(plain));
        l->setBackgroundColor(Qt::transparent);
        l->setTextColor(barText);
        l->setFont(font);
    }
    // The balance lines read as notes of the list.
    for (const C line : {C::rmbInfoLabel, C::gbInfoLabel, C::myInfoLabel}) {
        auto* l = static_cast<NSLabel*>(control(line));
        l->setBackgroundColor(Qt::transparent);
        l->setTextColor(skin("TradeList", "NoteTxtColor"));
    }
    update();
}

void ETradeFuncBarView::ProcessDarkMode() {
    m_dark = KivDarkLook::isDark();
    // The date and combo boxes draw with the application's palette, the
    // skin's.
    m_bank->setStyleSheet(QString());
    m_currency->setStyleSheet(QString());
}

void ETradeFuncBarView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The frames are fetched again on each resize, along with the texts and choices.
    refresh();
}

bool ETradeFuncBarView::eventFilter(QObject* watched, QEvent* event) {
    // A filter on the application sees the events of other objects too, so the watched object is
    // tested first. Nothing is swallowed; the base class decides the result.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange) ProcessDarkMode();
    return QWidget::eventFilter(watched, event);
}
