/*
 * Shows a KivMRMCFormState as Qt widgets and sends the user's input back to it. build() creates
 * the controls once, files them under their MrmcControl key and connects their signals to the
 * state; the state emits changed, and refresh() then writes frames, texts, colours and menu from
 * it into the widgets. The widgets are a mirror only: whatever is set on them directly is
 * overwritten by the next refresh, so a change of content belongs in the state. Sheets take the
 * opposite way, as the state calls showSheet() and gets the pressed button through the callback.
 */
#include "trade/screens/order_entry/widgets/KivMRMCControlViewController.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPainter>

#include "quote/lists/widgets/KivMGViewController.h"
#include "trade/screens/order_entry/widgets/MrmcWidgets.h"
#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/common/KivColorSet.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/NSLabel.h"
#include "ui/common/widgets/PlainFaceButton.h"
#include "ui/common/widgets/SkinImage.h"
#include "ui/platform/widgets/AlertPresenter.h"
#include "ui/platform/widgets/Fonts.h"
#include "ui/platform/widgets/ViewAlpha.h"

namespace {

const QString kImageFolder = QStringLiteral("KivJyPlugin_Resource");
constexpr double kFieldFontSize = 13;

// The form's root view: a plain view filled with the skin's background.
class MrmcRootView : public QWidget {
public:
    // refresh() calls this on every change of the state, so an unchanged colour must not cost a
    // repaint.
    void setBackground(const QColor& colour) {
        if (colour == m_colour) return;
        m_colour = colour;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), m_colour);
    }

private:
    QColor m_colour;
};

// Three cases: an unset colour becomes an invalid QColor, which applyControl() can tell from a
// real one with isValid(); a colour without a group is white when named "white" and transparent
// under any other name; the rest is looked up in the current skin. Nothing is kept here, so after
// a change of skin the next refresh brings the new colours.
QColor colourOf(const MrmcColour& colour) {
    if (!colour.isSet()) return QColor();
    if (colour.group.isEmpty())
        return colour.name == QLatin1String("white") ? QColor(Qt::white) : QColor(Qt::transparent);
    return toQColor(KivColorSet::sharedInstance().GetColor(colour.group, colour.name));
}

// Keeps the alpha, which the plain name() would drop: half-transparent red becomes "#80ff0000",
// with the alpha first as Qt style sheets read it.
QString cssOf(const QColor& colour) { return colour.name(QColor::HexArgb); }

// A style sheet is parsed anew on every set: set only a changed one.
void setStyleSheetOnce(QWidget* w, const QString& css) {
    if (w->styleSheet() != css) w->setStyleSheet(css);
}

}  // namespace

KivMRMCControlViewController::KivMRMCControlViewController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item,
                                                           const std::optional<QVariantMap>& param)
    : KivMacBaseViewController(delegate, std::move(item), param) {
    m_state.setSheetSink(this);
    // The connection exists before any widget does. A change reported that early has no effect,
    // because refresh() returns while m_widgets is empty; build() catches up with a refresh of its
    // own.
    connect(&m_state, &KivMRMCFormState::changed, this, &KivMRMCControlViewController::refresh);
}

// The signal is cut before the view is deleted: a field's last report can make the state emit
// changed, and refresh() would then walk controls that are just being destroyed.
KivMRMCControlViewController::~KivMRMCControlViewController() {
    // The controls go first: a field losing the focus as its window goes
    // still reports to the state.
    disconnect(&m_state, nullptr, this, nullptr);
    if (isViewLoaded()) delete view();
    // build() creates the menu without a parent, so it does not go with the view and has to be
    // deleted here. If build() never ran the pointer is null, and deleting null does nothing.
    delete m_menu.data();
}

QWidget* KivMRMCControlViewController::loadView() { return new MrmcRootView; }

void KivMRMCControlViewController::viewDidLoad() { initData(); }

// Null for a control that is not registered, as all are before build(), so callers check the
// result.
QWidget* KivMRMCControlViewController::controlWidget(MrmcControl c) const {
    const auto found = m_widgets.find(c);
    return found == m_widgets.end() ? nullptr : found->second.data();
}

// Looks in the cache first and asks for the skin image only on a miss. The cache also keeps the
// image's identity: copies of one QImage share their cacheKey(), by which applyControl() sees that
// the arrow of DragBtn has not changed.
QImage KivMRMCControlViewController::imageNamed(const QString& name) const {
    if (name.isEmpty()) return QImage();
    const auto cached = m_images.find(name);
    if (cached != m_images.end()) return cached->second;
    QImage image;
    // With a delegate its answer is final, even when it holds no image; the free function serves
    // only when there is no delegate.
    if (KIVCoreSDKDelegate* sdk = m_sdkdelegate()) {
        const QVariant answer = sdk->GetKivSkinImg2(kImageFolder, name);
        if (answer.canConvert<QImage>()) image = answer.value<QImage>();
    } else {
        image = GetKivSkinImg2(kImageFolder, name);
    }
    // A failed lookup is stored too, as a null image, so a missing name is asked for once and not
    // on every refresh. It is tried again after changeScheme() has emptied the cache.
    m_images[name] = image;
    return image;
}

// May be called repeatedly: CodeField stands for the whole form, and once it is registered nothing
// is built again. Without this check a second call would create another set of controls and double
// the connections.
void KivMRMCControlViewController::viewDidLayoutSubviews() {
    if (controlWidget(MrmcControl::CodeField)) return;
    build();
}

// The controls are built before the state gets its initial data, since refresh() shows nothing as
// long as there are no widgets.
void KivMRMCControlViewController::initData() {
    viewDidLayoutSubviews();
    m_state.initData();
}

void KivMRMCControlViewController::changeScheme() {
    // Another skin has images of its own.
    m_images.clear();
    // Comes after the clearing: refresh() fetches its images through the cache, so a change
    // reported by the state would otherwise bring back those of the former skin.
    m_state.changeScheme();
}

void KivMRMCControlViewController::viewWillAppear() { m_state.viewWillAppear(); }

// A new layout moves the controls only; texts, colours and the menu wait for the state's next
// change.
void KivMRMCControlViewController::viewDidLayout() { applyFrames(); }

// ---- The build ----------------------------------------------------------------------

void KivMRMCControlViewController::build() {
    QWidget* root = view();
    const KivMRMCFormState::Sizes sizes = KivMRMCFormState::sizesOfSkin();
    const QFont small = kiv::platform::systemFont(sizes.LFONT);
    const QFont input = kiv::platform::systemFont(sizes.CFONT);
    const QFont arial = kiv::platform::kivFont(QStringLiteral("Arial"), sizes.LFONT);
    // Every control has to pass through here: applyFrames(), applyControl() and controlWidget()
    // know only what is in m_widgets, so a widget left out would get neither a place nor a text.
    const auto add = [this](MrmcControl c, QWidget* w) {
        m_widgets[c] = w;
        return w;
    };
    const auto panel = [&](MrmcControl c) { return add(c, new QWidget(root)); };
    const auto field = [&](MrmcControl c, QWidget* parent, int tag) {
        auto* f = new MrmcField(parent);
        f->setTag(tag);
        f->setFont(kiv::platform::systemFont(kFieldFontSize));
        add(c, f);
        return f;
    };
    const auto stepButton = [&](MrmcControl c, QWidget* parent, int tag) {
        auto* b = new MrmcImageButton(parent);
        // The tag is captured by value, so each button reports its own action and the state needs
        // no knowledge of widgets.
        connect(b, &QPushButton::clicked, this, [this, tag] { m_state.buttonClick(tag); });
        add(c, b);
        return b;
    };
    const auto stepLabel = [&](MrmcControl c, QWidget* parent, const QFont& font) {
        auto* label = new QLabel(parent);
        label->setFont(font);
        label->setAlignment(Qt::AlignCenter);
        // The label lies on top of its step button and would take the clicks meant for it;
        // transparent for the mouse, it lets them through to the button.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        add(c, label);
    };
    const auto valueLabel = [&](MrmcControl c) {
        auto* label = new MrmcRunLabel(root);
        label->setLabelFont(arial);
        add(c, label);
    };

    QWidget* codePanel = panel(MrmcControl::CodePanel);
    auto* code = field(MrmcControl::CodeField, codePanel, KivMRMCFormState::kCodeTag);
    // The limit holds for typed and pasted text and also for setText() in applyControl(): of
    // "1234567" the field would keep "123456".
    code->setMaxLength(6);
    auto* name = new NSLabel(codePanel);
    name->setTextAlignment(2);
    name->setFont(input);
    add(MrmcControl::CodeLabel, name);

    auto* mode = new PlainFaceButton(root);
    mode->setFont(input);
    mode->setBorderWidth(1);
    add(MrmcControl::XjButton, mode);
    auto* drag = new MyNsButton(mode);
    drag->setFlat(true);
    add(MrmcControl::DragBtn, drag);
    // One menu serves both buttons, so applyMenu() has a single list of actions to keep in step
    // with the state. It has no parent; the destructor deletes it.
    m_menu = new QMenu;
    mode->setMenu(m_menu);
    drag->setMenu(m_menu);

    QWidget* pricePanel = panel(MrmcControl::PricePanel);
    auto* cover = new NSLabel(pricePanel);
    cover->setTextAlignment(2);
    cover->setFont(small);
    add(MrmcControl::SjLabel, cover);
    // The inner call creates and registers the button, which then becomes the label's parent. The
    // label's frame therefore counts from the button's corner, and hiding the button hides the
    // label with it.
    stepLabel(MrmcControl::DownPriceLable, stepButton(MrmcControl::SubButton, pricePanel, KivMRMCFormState::kPriceDown),
              small);
    auto* price = field(MrmcControl::PriceField, pricePanel, KivMRMCFormState::kPriceTag);
    stepLabel(MrmcControl::UpPriceLable, stepButton(MrmcControl::AddButton, pricePanel, KivMRMCFormState::kPriceUp),
              small);

    for (const MrmcControl c :
         {MrmcControl::UPDownLabel, MrmcControl::DownLabel, MrmcControl::UpLabel, MrmcControl::HLLabel})
        valueLabel(c);

    QWidget* quantityPanel = panel(MrmcControl::QtyPanel);
    stepLabel(MrmcControl::DownMountLable,
              stepButton(MrmcControl::SubButton1, quantityPanel, KivMRMCFormState::kQuantityDown), arial);
    auto* quantity = field(MrmcControl::BuyAmountField, quantityPanel, KivMRMCFormState::kQuantityTag);
    stepLabel(MrmcControl::UpMountLable,
              stepButton(MrmcControl::AddButton1, quantityPanel, KivMRMCFormState::kQuantityUp), small);
    valueLabel(MrmcControl::BuyAmountLable);
    valueLabel(MrmcControl::BuyMoneyLable);

    auto* order = new PlainFaceButton(root);
    order->setFont(input);
    order->setMomentary(true);
    add(MrmcControl::BuyClickButton, order);
    auto* credit = new MrmcImageButton(root);
    credit->setTitleOverImage(true);
    credit->setFont(input);
    add(MrmcControl::XYButton, credit);
    auto* arrow = new MrmcImageButton(credit);
    // Keeps Tab from stopping a second time on what looks like one button.
    arrow->setFocusPolicy(Qt::NoFocus);
    add(MrmcControl::XYArrow, arrow);

    // textEdited comes only from the user's editing, not from setText(). With textChanged, each
    // text that applyControl() writes would return to the state as if it had been typed.
    connect(code, &QLineEdit::textEdited, this,
            [this](const QString& t) { m_state.controlTextDidChange(KivMRMCFormState::kCodeTag, t); });
    // editingFinished comes on Return as well as on loss of focus, so the state learns of a
    // finished code either way.
    connect(code, &QLineEdit::editingFinished, this,
            [this] { m_state.controlTextDidEndEditing(KivMRMCFormState::kCodeTag); });
    connect(price, &QLineEdit::textEdited, this, [this](const QString& t) { m_state.priceTyped(t); });
    connect(quantity, &QLineEdit::textEdited, this,
            [this](const QString& t) { m_state.setFieldText(MrmcControl::BuyAmountField, t); });
    connect(order, &PlainFaceButton::clicked, this, [this] { m_state.BuyBtnClick(); });
    connect(credit, &QPushButton::clicked, this, [this] { XYBtnClick(); });
    // Each call puts its second widget directly behind its first, so the pairs are given in the
    // order of the chain: code, price, quantity.
    root->setTabOrder(code, price);
    root->setTabOrder(price, quantity);

    // Last, when all controls are registered, so that whatever the state reports from here on
    // finds its widget. The refresh() after it fills the form even if the state emitted no change.
    m_state.build(sizes);
    refresh();
}

// ---- Mirroring the state ------------------------------------------------------------

void KivMRMCControlViewController::applyFrames() {
    // The state computes all frames at once, and the numeric value of MrmcControl is the index
    // into them, so the order of the enum and that of the frames belong together.
    const MrmcFrames frames = m_state.frames();
    for (const auto& [c, w] : m_widgets) {
        if (!w) continue;
        const MrmcFrame& frame = frames[static_cast<std::size_t>(c)];
        const QRectF& r = frame.rect;
        // The rectangle counts from the widget's parent, not from the form: CodeField from
        // CodePanel, DragBtn from XjButton. Each value is rounded by itself, so x 10.5 with width
        // 20.4 gives 11 and 20.
        w->setGeometry(qRound(r.x()), qRound(r.y()), qRound(r.width()), qRound(r.height()));
    }
}

void KivMRMCControlViewController::applyMenu() {
    if (!m_menu) return;
    const std::vector<MrmcMenuItem>& items = m_state.menuItems();
    const QList<QAction*> actions = m_menu->actions();
    // The menu counts as unchanged when number, titles, tags and order all agree; the check marks
    // are left out on purpose. Moving the mark from the first to the second of three items thus
    // keeps the three actions, while a new title or another order rebuilds the list.
    bool same = actions.size() == static_cast<qsizetype>(items.size());
    for (qsizetype i = 0; same && i < actions.size(); ++i)
        same = actions[i]->text() == items[static_cast<std::size_t>(i)].title &&
               actions[i]->data().toInt() == items[static_cast<std::size_t>(i)].tag;
    if (same) {
        // setChecked() does not emit triggered(), so setting the marks from the state does not run
        // OnSelBjfsMenu() again.
        for (qsizetype i = 0; i < actions.size(); ++i)
            actions[i]->setChecked(items[static_cast<std::size_t>(i)].checked);
    } else {
        // An action may be the one whose pick led here: it goes later.
        for (QAction* action : actions) {
            m_menu->removeAction(action);
            action->deleteLater();
        }
        for (const MrmcMenuItem& item : items) {
            auto* action = new QAction(item.title, m_menu);
            action->setCheckable(true);
            action->setChecked(item.checked);
            action->setData(item.tag);
            const int tag = item.tag;
            // A pick flips the action's own check mark before triggered() arrives. The state
            // decides which item is really marked, and the next applyMenu() puts the marks right.
            connect(action, &QAction::triggered, this, [this, tag] { m_state.OnSelBjfsMenu(tag); });
            m_menu->addAction(action);
        }
    }
    const bool flag = m_state.menuFlag();
    if (auto* mode = qobject_cast<PlainFaceButton*>(controlWidget(MrmcControl::XjButton))) mode->setM_bmenuflag(flag);
    if (auto* drag = qobject_cast<MyNsButton*>(controlWidget(MrmcControl::DragBtn))) drag->setM_bmenuflag(flag);
}

void KivMRMCControlViewController::XjBtnClick() {
    QWidget* mode = controlWidget(MrmcControl::XjButton);
    // Opens at the button's lower left corner: with a height of 24 that is its point (0, 24),
    // turned into screen coordinates. popup() returns at once and does not wait for the pick,
    // which arrives through the action's triggered().
    if (m_menu && mode) m_menu->popup(mode->mapToGlobal(QPoint(0, mode->height())));
}

// Finds the kind of widget by trying casts in turn, and the order counts: the test for a plain
// QLabel stands last because it would also catch any label class derived from QLabel. The panels
// match none of the kinds and get only their visibility.
void KivMRMCControlViewController::applyControl(MrmcControl c) {
    QWidget* w = controlWidget(c);
    if (!w) return;
    const MrmcControlState& s = m_state.control(c);
    const QColor text = colourOf(s.colours.text), back = colourOf(s.colours.background),
                 border = colourOf(s.colours.border);
    if (auto* field = qobject_cast<MrmcField*>(w)) {
        // setText() moves the cursor to the end and drops the selection. While the user types, the
        // state usually holds the same text already, and skipping the call leaves the cursor where
        // it is, for instance after the 1 in "10.50".
        if (field->text() != s.text) field->setText(s.text);
        QPalette palette = field->palette();
        // The palette starts as the field's present one, so an unset colour leaves the former
        // entry standing instead of turning it black.
        if (back.isValid()) palette.setColor(QPalette::Base, back);
        if (text.isValid()) palette.setColor(QPalette::Text, text);
        if (s.placeholder) {
            // A state without a placeholder does not clear the field's; the last hint and its
            // colour stay.
            field->setPlaceholderText(s.placeholder->text);
            const QColor hint = colourOf(s.placeholder->colour);
            // A plain placeholder takes the text colour, dimmed.
            QColor plain = text.isValid() ? text : palette.color(QPalette::Text);
            plain.setAlphaF(0.5);
            palette.setColor(QPalette::PlaceholderText, hint.isValid() ? hint : plain);
        }
        field->setPalette(palette);
        field->setBorderColour(border);
    } else if (auto* label = qobject_cast<NSLabel*>(w)) {
        label->setText(s.text);
        label->setTextColor(text.isValid() ? std::optional<QColor>(text) : std::nullopt);
        label->setBackgroundColor(back.isValid() ? back : QColor(Qt::transparent));
        label->update();
    } else if (auto* run = qobject_cast<MrmcRunLabel*>(w)) {
        // A state without a run hands over its plain text with start -1 and length 0, so that no
        // part of it is picked out from an earlier run.
        if (s.run) run->setRun(s.run->text, s.run->start, s.run->length, colourOf(s.run->colour));
        else run->setRun(s.text, -1, 0, QColor());
        run->setTextColour(text);
    } else if (auto* plain = qobject_cast<PlainFaceButton*>(w)) {
        plain->setTitle(s.text);
        // Normal and highlight get the same colours here and below, so pressing the button does
        // not change its look; a colour set for one of them only would show as a flash.
        plain->setTitleNormalColor(text);
        plain->setTitleHighlightColor(text);
        plain->setBackgroundNormalColor(back);
        plain->setBackgroundHighlightColor(back);
        plain->setBorderNormalColor(border);
        plain->setBorderHighlightColor(border);
    } else if (auto* image = qobject_cast<MrmcImageButton*>(w)) {
        image->setText(s.text);
        image->setImage(imageNamed(s.image));
        image->setBorderColour(border);
        image->setTitleColour(text);
    } else if (auto* drag = qobject_cast<MyNsButton*>(w)) {
        const QImage arrow = imageNamed(s.image);
        // Making a pixmap and an icon on every refresh would be wasted work, so the key of the
        // last image is kept as a property on the button. Unset it reads as 0, which is also the
        // key of a null image: without an arrow no icon is ever set.
        if (drag->property("kivImageKey").toLongLong() != arrow.cacheKey()) {
            drag->setIcon(QIcon(QPixmap::fromImage(arrow)));
            drag->setProperty("kivImageKey", arrow.cacheKey());
        }
        // Uses the size that applyFrames() has just given the button, one reason why refresh()
        // places the widgets before it fills them.
        drag->setIconSize(drag->size());
        setStyleSheetOnce(drag, QStringLiteral("QPushButton { border: 1px solid %1; background: transparent; }"
                                               "QPushButton::menu-indicator { image: none; width: 0; }")
                                    .arg(cssOf(border)));
    } else if (auto* step = qobject_cast<QLabel*>(w)) {
        step->setText(s.text);
        setStyleSheetOnce(step, QStringLiteral("color: %1; background: transparent;").arg(cssOf(text)));
    }
    w->setVisible(!s.hidden);
    if (c == MrmcControl::SjLabel) {
        // SjLabel shares PricePanel with the price field and the step buttons. Raised it covers
        // them, lowered it lies behind them; raise() and lower() act among the children of one
        // parent only.
        kiv::platform::setAlphaValue(w, s.alpha);
        if (s.front) w->raise();
        else w->lower();
    }
}

void KivMRMCControlViewController::refresh() {
    // Nothing is built yet; build() calls this function itself once the controls exist.
    if (m_widgets.empty()) return;
    // MrmcRootView has no Q_OBJECT macro, so qobject_cast cannot be used for it.
    if (auto* root = dynamic_cast<MrmcRootView*>(view())) root->setBackground(colourOf(m_state.rootBackground()));
    applyFrames();
    // The cast from the counter expects the values of MrmcControl to run from 0 to
    // kMrmcControlCount - 1 without a gap. A value with no widget is passed over in
    // applyControl().
    for (int i = 0; i < kMrmcControlCount; ++i) applyControl(static_cast<MrmcControl>(i));
    applyMenu();
    // Has to follow applyControl(), because a setText() there would drop the selection again. The
    // pair is a start position and a length: 0 and 4 mark all of "10.5".
    if (const auto selection = m_state.takePriceSelection()) {
        if (auto* price = qobject_cast<QLineEdit*>(controlWidget(MrmcControl::PriceField)))
            price->setSelection(selection->first, selection->second);
    }
    if (const auto focus = m_state.takeFocusRequest()) {
        // With OtherFocusReason a QLineEdit does not select its whole text as it does for Tab, so
        // the selection made above survives. By now the visibility is set as well, and a control
        // shown in this same refresh can take the focus.
        if (QWidget* w = controlWidget(*focus)) w->setFocus(Qt::OtherFocusReason);
    }
}

// ---- Sheets -------------------------------------------------------------------------

void KivMRMCControlViewController::showSheet(const MrmcSheet& sheet, std::function<void(int)> done) {
    kiv::platform::AlertRequest request;
    // An accepted result is shown as information, everything else as a warning.
    request.style = sheet.accepted ? kiv::platform::AlertRequest::Style::Informational
                                   : kiv::platform::AlertRequest::Style::Warning;
    request.messageText = sheet.message;
    request.informativeText = sheet.informative;
    request.buttons = sheet.buttons;
    request.window = view()->window();
    // The lambda takes over done and does not capture the controller, so an answer that comes late
    // does not reach into it from here; whatever done itself refers to must still exist then. An
    // empty done is allowed for sheets whose answer nobody needs.
    kiv::platform::AlertPresenter::current().present(request, [done = std::move(done)](int response) {
        if (done) done(response);
    });
}
