/*
 * Shows an OrderFormModel as Qt widgets and passes the user's input back to it. build() creates
 * the controls once and files them in maps by OfControl and OfParent; the handlers it connects
 * call the model and then refresh(), which copies texts, lists, colours and positions from the
 * model into the widgets. Answers from the trade and quote links end in the same refresh().
 * m_refreshing is set during that copy, so signals it causes are not taken for input. The links
 * are null until connectToProgram() supplies them.
 */
#include "trade/screens/order_form/ETradeWTView.h"

#include <type_traits>

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

#include "ui/common/widgets/CustonTextField.h"
#include "trade/core/KivJyCoreV2.h"
#include "trade/screens/order_form/OrderFormLinks.h"
#include "trade/screens/order_form/OrderFormStepper.h"
#include "ui/common/KivColorSet.h"
#include "ui/common/KivSizeSet.h"
#include "ui/common/widgets/KivDarkLook.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/customTextFieldFormatter.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"
#include "ui/platform/widgets/Fonts.h"

namespace {

// Calls an input with the signal's arguments, or with none when it takes
// none (a plain function template: clang checks a discarded branch of a
// nested generic lambda).
template <class Fn, class... Args>
void CallInput(const Fn& fn, Args&&... args) {
    // clicked(bool) connected to a handler without parameters lands in the else branch and drops
    // the bool; textEdited passes its QString through.
    if constexpr (std::is_invocable_v<const Fn&, Args...>) fn(std::forward<Args>(args)...);
    else fn();
}

// Titles get consecutive tags in the order of kTitles, from 564 for TitleGddm to 570 for TitleQty,
// so reordering the array changes the tags.
constexpr int kTitleTagBase = 564;
constexpr OfControl kTitles[] = {OfControl::TitleGddm,  OfControl::TitleCode,  OfControl::TitleMode,
                                 OfControl::TitlePrice, OfControl::TitleFunds, OfControl::TitleMax,
                                 OfControl::TitleQty};

QColor skin(const char* group, const char* name) {
    return toQColor(KivColorSet::sharedInstance().GetColor(QString::fromUtf8(group), QString::fromUtf8(name)));
}

QString colourCss(const QColor& c) { return c.name(QColor::HexRgb); }

// Zero or a negative height means "not given" and falls back to the size table.
double confirmHeightOf(double given) {
    return given > 0 ? given
                     : KivSizeSet::sharedInstance().GetSize(QStringLiteral("TradeComponent"),
                                                            QStringLiteral("ConfirmHeight"));
}

// The kivTitle property is what applyTexts() and changeScheme() look for before they colour a
// label; a label without it keeps its own style sheet.
QLabel* titleLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFont(kiv::platform::systemFont(14));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setProperty("kivTitle", true);
    return label;
}

// Read-only alone would still let the field take the focus by click or Tab; NoFocus keeps it out
// of the way of the entries.
QLineEdit* displayField(QWidget* parent, double fontSize = 14) {
    auto* field = new QLineEdit(parent);
    field->setReadOnly(true);
    field->setFrame(false);
    field->setFocusPolicy(Qt::NoFocus);
    field->setFont(kiv::platform::systemFont(fontSize));
    return field;
}

// QLineEdit does not take ownership of a validator, so the formatter is created on the field it
// serves. Tags are not unique in the form: the price and the repayment entries both use 3.
CustonTextField* entryField(QWidget* parent, int tag, int maxLength, bool dot, getFocusDelegate* delegate) {
    auto* field = new CustonTextField(parent);
    field->setTag(tag);
    field->setFocusDelegate(delegate);
    auto* formatter = new customTextFieldFormatter(field);
    formatter->maxLength = maxLength;
    formatter->showDot = dot;
    field->setValidator(formatter);
    field->setFont(kiv::platform::systemFont(14));
    return field;
}

}  // namespace

ETradeWTView::ETradeWTView(int tag, int tradeType, int hostType, const CustomSetting* custom, QWidget* parent,
                           double confirmHeight)
    : QWidget(parent), m_model(tag, tradeType, hostType, custom, confirmHeightOf(confirmHeight)) {
    m_model.setAlertSink(this);
    // Gives the model a query chain from the start, though one without a trade link, until
    // connectToProgram() replaces it.
    setLinks(nullptr, nullptr, nullptr);
    kiv::platform::NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(kiv::notifications::MSG_LOGIN_QUIT),
        [this](const kiv::platform::Notification&) { m_model.ForgetOrdinaryPassword(); });
    // The application hears of a new palette even when this form keeps a
    // palette of its own.
    QCoreApplication::instance()->installEventFilter(this);
    // A plain child widget does not paint its palette's Window colour by itself; without this the
    // background set in changeScheme() would not show.
    setAutoFillBackground(true);
    // Has to come before the three calls below: they use controls such as PromptLabel and
    // CodeField without a null check.
    build();
    changeScheme();
    ProcessDarkMode();
    refresh();
}

ETradeWTView::~ETradeWTView() = default;

// Files the widget under its key and returns it with its own type, so that the caller can go on
// setting it up. applyTexts() and applyLayout() walk this map; a widget left out of it gets
// neither text nor position from the model.
template <typename W>
W* ETradeWTView::add(OfControl c, W* widget) {
    m_controls[c] = widget;
    return widget;
}

// Null for a control that was not built, such as DoneButton when BuildsTitles() is false for the
// form's trade types.
QWidget* ETradeWTView::control(OfControl c) const {
    const auto it = m_controls.find(c);
    return it == m_controls.end() ? nullptr : it->second;
}

// The form itself is not in the map, which holds just the child panels; OfParent::None is not
// there either and yields null.
QWidget* ETradeWTView::panel(OfParent p) const {
    if (p == OfParent::Form) return const_cast<ETradeWTView*>(this);
    const auto it = m_panels.find(p);
    return it == m_panels.end() ? nullptr : it->second;
}

// Creates the controls without regard to whether they are shown at the moment; applyLayout() hides
// those the model gives no place. The seven titles and DoneButton are the exception and exist only
// for trade types that BuildsTitles() accepts. Everything is parented to the form or to one of its
// panels, so Qt deletes it with the form.
void ETradeWTView::build() {
    OrderFormModel& m = m_model;
    if (OrderFormModel::BuildsTitles(m.tradeTypes)) {
        int i = 0;
        for (const OfControl c : kTitles) add(c, titleLabel(this))->setProperty("tag", kTitleTagBase + i++);
    }
    auto* ratio = add(OfControl::RatioLabel, new QLabel(this));
    ratio->setFont(kiv::platform::systemFont(12));

    const auto combo = [this](OfControl c) {
        auto* box = add(c, new QComboBox(this));
        box->setEditable(false);
        box->setFont(kiv::platform::systemFont(14));
        return box;
    };
    combo(OfControl::GddmCombo);
    auto* code = add(OfControl::CodeField, entryField(this, 4, 6, false, this));
    auto* name = add(OfControl::NameLabel, new QLabel(this));
    name->setFont(kiv::platform::systemFont(15));
    name->setAlignment(Qt::AlignCenter);
    auto* mode = combo(OfControl::ModeCombo);
    auto* price = add(OfControl::PriceField, entryField(this, 3, 9, true, this));
    auto* priceStepper = add(OfControl::PriceStepper, new OrderFormStepper(this));
    for (const OfControl unit : {OfControl::PriceUnit, OfControl::MaxUnit, OfControl::QtyUnit})
        add(unit, titleLabel(this));
    add(OfControl::MarketModeLabel, displayField(this));
    add(OfControl::FundsField, displayField(this));
    add(OfControl::MaxField, displayField(this));
    auto* all = add(OfControl::AllButton, new QPushButton(this));
    auto* qty = add(OfControl::QtyField, entryField(this, 5, 9, false, this));
    auto* qtyStepper = add(OfControl::QtyStepper, new OrderFormStepper(this));
    if (OrderFormModel::BuildsTitles(m.tradeTypes)) add(OfControl::DoneButton, new QPushButton(this));
    auto* prompt = add(OfControl::PromptLabel, new QLabel(this));
    prompt->setFont(kiv::platform::systemFont(14));
    // The prompt line lies over the lower half of a buy form's order
    // button: it only shows text, and a click there is the button's.
    prompt->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The panels, each with its titles and its own controls.
    for (const OfParent p :
         {OfParent::DBPHZView, OfParent::XQHQView, OfParent::XJHKView, OfParent::XGSGView, OfParent::HYZQView}) {
        auto* view = new QWidget(this);
        view->setAutoFillBackground(true);
        m_panels[p] = view;
    }
    // This layout is read for the panel titles alone, which are placed once here; frames of
    // controls and panels are set on every refresh.
    const OfLayout placed = m.layout(size());
    std::map<OfParent, int> titleIndex;
    for (const OfPanelTitle& t : placed.panelTitles) {
        QLabel* label = titleLabel(m_panels[t.panel]);
        label->setText(t.text);
        // The count runs per panel, so the tags start again at 564 in each one.
        label->setProperty("tag", kTitleTagBase + titleIndex[t.panel]++);
        // Rows count from 1 and are 26 apart: row 1 starts at y = 26 - 21 = 5, row 2 at 31.
        label->setGeometry(QRect(5, 26 * t.row - 21, 70, 26));
    }
    // The box is created on the form and then moved to its panel. setParent() leaves a widget
    // hidden; applyLayout() shows it again.
    const auto panelCombo = [&](OfControl c, OfParent p) {
        auto* box = combo(c);
        box->setParent(m_panels[p]);
        return box;
    };
    auto* hzfx = panelCombo(OfControl::HzfxCombo, OfParent::DBPHZView);
    auto* ptgddm = panelCombo(OfControl::PtGddmCombo, OfParent::DBPHZView);
    ptgddm->setProperty("tag", 7);
    panelCombo(OfControl::BzCombo, OfParent::XJHKView);
    const std::pair<OfControl, OfParent> buttons[] = {{OfControl::DbphzButton, OfParent::DBPHZView},
                                                      {OfControl::XqhqButton, OfParent::XQHQView},
                                                      {OfControl::XjhkButton, OfParent::XJHKView},
                                                      {OfControl::XgsgButton, OfParent::XGSGView},
                                                      {OfControl::HyzqButton, OfParent::HYZQView}};
    // Marks a button that applyTexts() paints in the fixed action colour when the model gives it
    // no tint. DoneButton does not carry the mark.
    all->setProperty("kivAction", true);
    for (const auto& [c, p] : buttons) {
        auto* button = add(c, new QPushButton(m_panels[p]));
        button->setProperty("kivAction", true);
        // The five panel buttons share this handler, which passes on neither panel nor button: the
        // model must know from its own state what is being submitted.
        connect(button, &QPushButton::clicked, this, [this] {
            m_model.doneButtonClick();
            refresh();
        });
    }
    QWidget* xjhk = m_panels[OfParent::XJHKView];
    add(OfControl::KyjeField, displayField(xjhk, 15));
    add(OfControl::XhkeField, displayField(xjhk));
    for (const OfControl unit : {OfControl::KyjeUnit, OfControl::XhkeUnit, OfControl::RepayUnit})
        add(unit, titleLabel(xjhk));
    auto* xhkeAll = add(OfControl::XhkeAllButton, new QPushButton(xjhk));
    xhkeAll->setProperty("kivAction", true);
    auto* repay = add(OfControl::RepayField, entryField(xjhk, 3, 9, true, this));
    auto* repayStepper = add(OfControl::RepayStepper, new OrderFormStepper(xjhk));
    QWidget* xgsg = m_panels[OfParent::XGSGView];
    add(OfControl::SgjgField, displayField(xgsg, 15));
    add(OfControl::SgxxField, displayField(xgsg));
    add(OfControl::SgsxField, displayField(xgsg));

    // Input goes to the model; the controls then show the model again.
    const auto then = [this](auto fn) {
        // Wraps an input handler: ignore the signal during a refresh, else call the model and show
        // the result. The guard matters for editingFinished, which can fire when refresh() moves
        // the focus off the price field and would otherwise start a second refresh inside the
        // first.
        return [this, fn](auto&&... args) {
            if (m_refreshing) return;
            CallInput(fn, args...);
            refresh();
        };
    };
    // textEdited reports the user's edits but not setText(), so texts written by applyTexts() do
    // not come back as input. With textChanged they would.
    connect(code, &QLineEdit::textEdited, this, then([this](const QString& t) { m_model.codeTextDidChange(t); }));
    connect(price, &QLineEdit::textEdited, this, then([this](const QString& t) { m_model.priceTextDidChange(t); }));
    // Comes on Return as well as on loss of focus, so the model may hear of the end of editing
    // without the user having left the field.
    connect(price, &QLineEdit::editingFinished, this, then([this] { m_model.priceTextDidEndEditing(); }));
    connect(qty, &QLineEdit::textEdited, this,
            then([this](const QString& t) { m_model.setText(OfControl::QtyField, t); }));
    connect(repay, &QLineEdit::textEdited, this,
            then([this](const QString& t) { m_model.setText(OfControl::RepayField, t); }));
    connect(priceStepper, &OrderFormStepper::valueChanged, this, then([this](double v) { m_model.priceChange(v); }));
    connect(qtyStepper, &OrderFormStepper::valueChanged, this, then([this](double v) { m_model.numChange(v); }));
    connect(repayStepper, &OrderFormStepper::valueChanged, this,
            then([this](double v) { m_model.xjhkpriceChange(v); }));
    connect(all, &QPushButton::clicked, this, then([this] { m_model.allNumClick(); }));
    connect(xhkeAll, &QPushButton::clicked, this, then([this] { m_model.xjhkAllMoneyButton(); }));
    // activated is sent for a choice by the user, even of the item already shown, and not for the
    // setCurrentIndex() in applyTexts().
    connect(mode, qOverload<int>(&QComboBox::activated), this,
            then([this](int index) { m_model.comboBoxSelectionDidChange(index); }));
    connect(hzfx, qOverload<int>(&QComboBox::activated), this, then([this](int index) { m_model.selectHzfx(index); }));
    connect(static_cast<QComboBox*>(control(OfControl::GddmCombo)), qOverload<int>(&QComboBox::activated), this,
            then([this](int index) { m_model.selectGddm(index); }));
    connect(ptgddm, qOverload<int>(&QComboBox::activated), this,
            then([this](int index) { m_model.selectPtGddm(index); }));
    // DoneButton is missing for some trade types, and connect() needs a real sender.
    if (QWidget* done = control(OfControl::DoneButton))
        connect(static_cast<QPushButton*>(done), &QPushButton::clicked, this,
                then([this] { m_model.doneButtonClick(); }));
    // The two calls chain into code, price, quantity; the second must start where the first ended.
    setTabOrder(code, price);
    setTabOrder(price, qty);
}

// Builds a new query chain around the given trade link; a null link is accepted, as the
// constructor passes three. The form owns the chain and the model receives a plain pointer to it,
// so whenever m_chain is replaced setFollowUps() has to be called again.
void ETradeWTView::setLinks(OrderFormTradeLink* trade, OrderFormMarketInfo* market, OrderFormQuoteLink* quote) {
    m_chain = std::make_unique<OrderFormQueryChain>(m_model, trade);
    m_chain->setChangeHandler([this] { refresh(); });
    m_model.setFollowUps(m_chain.get());
    m_model.setMarketInfo(market);
    m_model.setQuoteLink(quote);
}

// One OrderFormLinks object serves as trade, market and quote link at once. It must exist before
// setLinks() hands it out, and the form owns it.
void ETradeWTView::connectToProgram(KivJyCoreV2& core, const KivCore* quotes, SessionMgrBridge* quoteSession) {
    m_core = &core;
    m_links = std::make_unique<OrderFormLinks>(m_model, core, quotes, quoteSession);
    setLinks(m_links.get(), m_links.get(), m_links.get());
    // setLinks() has just made a new chain; a watch list set before that call would have gone to
    // the chain it discards.
    m_chain->orders().setWatchList(m_links.get());
    m_links->setAnswerHandlers(
        [this](const QVariantMap& answer, const QString& param) {
            m_chain->OnTradeAnswer(answer, param);
            refresh();
        },
        [this](const QVariantMap& answer) {
            m_model.OnHQBaseRecive(answer);
            refresh();
        });
    // An account may already be logged in, so the form picks it up now instead of waiting for the
    // next login.
    OnUserLogin();
}

void ETradeWTView::OnUserLogin() {
    // Without connectToProgram() there is no core to ask, and the form keeps the client it has.
    if (!m_core) return;
    const auto active = m_core->GetActiveClientInfo(m_model.m_nhostype);
    // A login that changes the form's account ends the collateral
    // transfer's hold of the other account's password.
    if (active != m_model.client()) m_model.ForgetOrdinaryPassword();
    m_model.setClient(active);
    refresh();
}

void ETradeWTView::viewDidAppear() {
    m_model.onviewWillAppear();
    refresh();
}

void ETradeWTView::SetZqInfo(const QVariantMap& d) {
    m_model.SetZqInfo(d);
    refresh();
}

// Sets the price from outside and leaves its last character selected: for "12.34" the selection
// starts at 4 with length 1, the final "4". This is done after refresh(), which writes the text,
// and only if the field really shows the given price; the model may have kept another text. An
// empty price just gets selectAll().
void ETradeWTView::ChangeWtPrice(const QString& price) {
    m_model.ChangeWtPrice(price);
    refresh();
    if (auto* field = qobject_cast<QLineEdit*>(control(OfControl::PriceField)); field && field->text() == price) {
        field->selectAll();
        if (!price.isEmpty()) field->setSelection(int(price.size()) - 1, 1);
    }
}

void ETradeWTView::getDBPHZGDDMData(const QVariantList& list, const QString& ptzh, const QString& ptmm) {
    m_model.getDBPHZGDDMData(list, ptzh, ptmm);
    refresh();
}

// Brings the widgets in line with the model. Texts and layout go first, because a control may have
// to be shown or moved to another parent before it can take the focus.
void ETradeWTView::refresh() {
    // A plain flag, not a counter: a refresh() started inside another would clear it before the
    // outer one is done, so nothing called from here may refresh again.
    m_refreshing = true;
    applyTexts();
    applyLayout();
    if (const auto focus = m_model.takeFocusRequest()) {
        if (QWidget* w = control(*focus); w && w->parentWidget()) w->setFocus(Qt::OtherFocusReason);
    }
    if (const auto focus = m_model.takeAnswerFocus()) {
        // The user in one of the entries keeps the focus there: Return moves
        // on from it, where an answer coming late would have moved it ahead.
        bool typing = false;
        // Focus set by the request just above counts too: if it went to one of these three
        // entries, the answer's request is dropped.
        for (const OfControl entry : {OfControl::CodeField, OfControl::PriceField, OfControl::QtyField})
            if (QWidget* w = control(entry); w && w->hasFocus()) typing = true;
        if (QWidget* w = control(*focus); w && w->parentWidget() && !typing) w->setFocus(Qt::OtherFocusReason);
    }
    m_refreshing = false;
    update();
}

void ETradeWTView::dealBorS() {
    m_model.dealBorS();
    refresh();
}

void ETradeWTView::cleanscreen() {
    m_model.cleanscreen();
    refresh();
}

void ETradeWTView::applyTexts() {
    const QColor buy = m_buyColour, sell = m_sellColour, title = m_titleColour;
    // Combo boxes and steppers match none of the casts below; the boxes are filled by mirror()
    // further down.
    for (const auto& [c, w] : m_controls) {
        const QString text = m_model.text(c);
        const OfTint tint = m_model.tint(c);
        const QColor colour = tint == OfTint::Buy ? buy : tint == OfTint::Sell ? sell : title;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            label->setText(text);
            // The name, prompt and ratio labels are not titles and keep the colours that
            // changeScheme() gave them.
            if (label->property("kivTitle").toBool())
                label->setStyleSheet(QStringLiteral("color: %1;").arg(colourCss(colour)));
        } else if (auto* field = qobject_cast<QLineEdit*>(w)) {
            // setText() moves the cursor to the end and drops the selection even if the text is
            // the same. Without the comparison, a user typing in the middle of a number would lose
            // the place after each key.
            if (field->text() != text) field->setText(text);
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            button->setText(text);
            const bool action = button->property("kivAction").toBool();
            // A tint wins over the action colour; a button with neither gets an empty style sheet,
            // which clears a tint left from an earlier state.
            button->setStyleSheet(tint != OfTint::Normal ? QStringLiteral("color: %1;").arg(colourCss(colour))
                                  : action               ? QStringLiteral("color: rgb(115,149,194);")
                                                         : QString());
        }
    }
    // Each box offers the model's items and shows the model's text.
    const auto mirror = [this](OfControl c, const QStringList& items, const QString& shownText) {
        auto* box = static_cast<QComboBox*>(control(c));
        QStringList offered;
        for (int i = 0; i < box->count(); ++i) offered << box->itemText(i);
        // Rebuilding clears the box, so it is done only when the list has changed, not on every
        // refresh.
        if (offered != items) {
            box->clear();
            box->addItems(items);
        }
        // A text outside the list gives -1: with items "A" and "B" and the text "C", no item is
        // current and "C" appears as the placeholder. Of equal items the first is chosen.
        const int index = items.indexOf(shownText);
        box->setCurrentIndex(index);
        if (index < 0) box->setPlaceholderText(shownText);
    };
    mirror(OfControl::ModeCombo, m_model.PriceModeItems(), m_model.priceModeText());
    mirror(OfControl::GddmCombo, m_model.GddmItems(), m_model.text(OfControl::GddmCombo));
    mirror(OfControl::PtGddmCombo, m_model.DBPHZGDDMArray, m_model.text(OfControl::PtGddmCombo));
    mirror(OfControl::HzfxCombo, m_model.HZFXArray, m_model.text(OfControl::HzfxCombo));
    mirror(OfControl::BzCombo, m_model.BZArray, m_model.text(OfControl::BzCombo));
}

// Places panels and controls for the form's present size. The panels share one frame, of which at
// most the shown one is visible, raised above the form's own controls.
void ETradeWTView::applyLayout() {
    const OfLayout placed = m_model.layout(size());
    for (auto& [p, view] : m_panels) {
        view->setGeometry(placed.panelFrame.toRect());
        view->setVisible(p == placed.shownPanel);
        if (p == placed.shownPanel) view->raise();
    }
    for (const auto& [c, w] : m_controls) {
        const OfPlacement at = placed.at(c);
        // None, or a panel that was not built, leaves no parent, and the control is hidden.
        QWidget* parent = at.parent == OfParent::None ? nullptr : panel(at.parent);
        if (!parent) {
            w->hide();
            continue;
        }
        // setParent() hides the widget and costs it the focus, so it is called only for a real
        // change, and before setVisible().
        if (w->parentWidget() != parent) w->setParent(parent);
        w->setGeometry(at.frame.toRect());
        // An empty frame is the model's second way to hide a control, besides giving it no parent.
        w->setVisible(!at.frame.isEmpty());
    }
}

// Reads the skin's colours anew and applies them. The three caption colours are kept in members
// because applyTexts() needs them on every refresh; the backgrounds, the name and the red labels
// are coloured just here.
void ETradeWTView::changeScheme() {
    // palette() returns a constant reference, so the change goes through a copy; roles other than
    // Window stay as they were.
    const auto fill = [](QWidget* w, const QColor& c) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::Window, c);
        w->setPalette(palette);
    };
    // Captions take these on every refresh; a new skin comes through here.
    m_buyColour = skin("TradeBar", "BuyTipLineColor");
    m_sellColour = skin("TradeBar", "SellBackColor");
    m_titleColour = skin("GGBAR", "BtnTxtColor");
    const QColor back = skin("TradeBar", "BackColor");
    fill(this, back);
    for (auto& [p, view] : m_panels) fill(view, back);
    if (auto* name = qobject_cast<QLabel*>(control(OfControl::NameLabel)))
        name->setStyleSheet(QStringLiteral("color: %1;").arg(colourCss(skin("TradeBar", "NameColor"))));
    for (const OfControl red : {OfControl::PromptLabel, OfControl::RatioLabel})
        control(red)->setStyleSheet(QStringLiteral("color: red;"));
    // Panel titles are not model controls; colour them here.
    for (auto& [p, view] : m_panels) {
        for (QLabel* label : view->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            if (label->property("kivTitle").toBool())
                label->setStyleSheet(QStringLiteral("color: %1;").arg(colourCss(m_titleColour)));
        }
    }
    // Comes last because the loop above also paints the unit labels inside the panels in the plain
    // title colour; applyTexts() then gives them the model's tint again.
    refresh();
}

void ETradeWTView::ProcessDarkMode() {
    // This platform has no system-wide dark setting: a dark window colour
    // of the application's palette is the dark look.
    m_dark = KivDarkLook::isDark();
    // Entries and boxes draw with the application's palette, which is the
    // skin's: dark in the black skin, light in the white.
    for (const OfControl c :
         {OfControl::CodeField, OfControl::PriceField, OfControl::QtyField, OfControl::RepayField, OfControl::GddmCombo,
          OfControl::ModeCombo, OfControl::HzfxCombo, OfControl::PtGddmCombo, OfControl::BzCombo})
        control(c)->setStyleSheet(QString());
}

// The focus delegate's other events need no action in this form; Enter alone is handled.
void ETradeWTView::getFocus(int) {}
void ETradeWTView::getEsc(int) {}
void ETradeWTView::getKeyUp(const QKeyEvent&) {}

// The model answers Enter with a control to focus, a submit, both or neither. The focus moves
// first, so a focus request raised by the submit is carried out later, in refresh(), and has the
// last word.
void ETradeWTView::getEnter(int tag) {
    const OfFocusMove move = m_model.getEnter(tag);
    if (move.focus) {
        if (QWidget* w = control(*move.focus)) w->setFocus(Qt::OtherFocusReason);
    }
    if (move.submit) {
        m_model.doneButtonClick();
        refresh();
    }
}

void ETradeWTView::showAlert(const OrderFormAlert& alert) {
    // Copied because the alert is a reference that may be gone by the time the user answers; the
    // tag tells the model which question the response belongs to.
    const int tag = alert.tag;
    PresentAlert(alert, this, [this, tag](int response) {
        m_model.handleAlertResult(response, tag);
        refresh();
    });
}

void ETradeWTView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The layout is computed from size(), which already holds the new size here.
    refresh();
}

bool ETradeWTView::eventFilter(QObject* watched, QEvent* event) {
    // A filter on the application object sees events for other objects too, so the target is
    // checked as well as the type. The event is then passed on, not consumed.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange) darkModeChanged();
    return QWidget::eventFilter(watched, event);
}
