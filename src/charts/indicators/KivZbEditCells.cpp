/*
 * Builds the rows of the parameter editor as Qt widgets that place their children by arithmetic
 * instead of Qt layouts. The base constructor takes models and fonts from the SDK object, so a
 * derived constructor can create its labels and field with them straight away. Sizes then arrive
 * through setFrame or a resize event, and both end in the row's own layout, which expects those
 * children to exist. Text goes in through SetInfo by column and comes back through GetInfo, while
 * the button strip passes its clicks to a delegate.
 */
#include "charts/indicators/KivZbEditCells.h"

#include <algorithm>

#include <QPainter>
#include <QResizeEvent>

#include "ui/common/KIVCoreSDKDelegateios.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/common/widgets/NSLabel.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/PositionInfo.h"

namespace {

// A size of zero or less counts as not configured and gives way to the fallback; a bold value
// other than 0 means bold.
QFont sizedFont(float size, float bold, double fallback) {
    return kivFontOfSize(size > 0 ? size : fallback, bold != 0);
}

}  // namespace

// ---- The base ----

KivZbEditCell::KivZbEditCell(KIVCoreSDKDelegateios* sdk, QWidget* parent)
    : QWidget(parent),
      m_SDKDelegate(sdk),
      m_ColourInfo(sdk ? sdk->GetColorInfo() : nullptr),
      m_PosInfo(sdk ? sdk->GetPosInfo() : nullptr),
      m_custom(sdk ? sdk->GetCustomSetting() : nullptr) {
    // Null models are allowed: without m_PosInfo the fonts are 13 regular and edge() is 8, and
    // without m_ColourInfo colour() gives black.
    const PositionInfo* p = m_PosInfo;
    nameFont = p ? sizedFont(p->GGHQ3_FontName(), p->GGHQ3_FontNameBold(), 13) : kivFontOfSize(13, false);
    numberFont = p ? sizedFont(p->GGHQ3_FontNum(), p->GGHQ3_FontNumBold(), 13) : kivFontOfSize(13, false);
    buttonFont = p ? sizedFont(p->SCLABEL_Font(), p->SCLABEL_FontBold(), 13) : kivFontOfSize(13, false);
    // Lets the parent show through, since paintEvent fills nothing while the layer background is
    // clear.
    setAttribute(Qt::WA_TranslucentBackground);
}

void KivZbEditCell::setFrame(const QRect& frame) {
    setGeometry(frame);
    // Qt sends no resize event when the size is unchanged and delays it while the widget is
    // hidden, so the children are placed here directly. A visible row whose size changes is laid
    // out twice, with the same frames both times.
    layout(frame.width(), frame.height());
}

void KivZbEditCell::setLayerBackground(const QColor& colour) {
    m_layerBackground = colour;
    update();
}

void KivZbEditCell::paintEvent(QPaintEvent*) {
    if (m_layerBackground.alpha() > 0) QPainter(this).fillRect(rect(), m_layerBackground);
}

void KivZbEditCell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layout(event->size().width(), event->size().height());
}

double KivZbEditCell::edge() const { return m_PosInfo ? m_PosInfo->SCLABEL_Edge() : 8; }

QColor KivZbEditCell::colour(const char* key) const {
    const KivColour c = m_ColourInfo ? m_ColourInfo->colourForKey(QLatin1String(key)) : KivColour();
    return c ? toQColor(*c) : QColor(Qt::black);
}

// The row is the label's parent, so Qt deletes the label with the row and the members that keep
// the pointer own nothing.
NSLabel* KivZbEditCell::label(const QColor& c, const QFont& font, qint64 alignment) {
    auto* l = new NSLabel(this);
    l->setBackgroundColor(Qt::transparent);
    l->setTextColor(c);
    l->setFont(font);
    l->setTextAlignment(alignment);
    return l;
}

QLineEdit* KivZbEditCell::field(const QColor& c) {
    auto* f = new QLineEdit(this);
    f->setProperty("tag", KivZbEditCell4::kFieldTag);
    f->setFont(numberFont);
    f->setFrame(false);
    // The text colour travels in the style sheet; name() gives #rrggbb, so an alpha value in the
    // colour is dropped.
    f->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: transparent; border: 0.5px solid #c8c8c8;"
                                    " border-radius: 2px; }")
                         .arg(c.name()));
    return f;
}

void KivZbEditCell::place(QWidget* w, double x, double y, double width, double height) {
    // In a narrow row a computed width or height can fall below 0, so both are held at 0 before
    // the frame is rounded to whole pixels.
    const QRect frame = QRectF(x, y, std::max(0.0, width), std::max(0.0, height)).toRect();
    if (auto* l = dynamic_cast<NSLabel*>(w)) l->setFrame(frame);
    else w->setGeometry(frame);
}

// ---- KivZbEditCell1: caption and value ----

KivZbEditCell1::KivZbEditCell1(KIVCoreSDKDelegateios* sdk, QWidget* parent) : KivZbEditCell(sdk, parent) {
    m_label = label(colour("ZBSET_NameTxtColor"), nameFont, KivTextAlign::Left);
    m_label2 = label(colour("ZBSET_MainTxtColor"), numberFont, KivTextAlign::Left);
}

void KivZbEditCell1::layout(double, double H) {
    // The columns are fixed and the row's width is ignored: with an edge of 8 the caption covers x
    // 8 to 88 and the value 93 to 213.
    place(m_label, edge(), 0, 80, H);
    place(m_label2, edge() + 85, 0, 120, H);
}

void KivZbEditCell1::SetLabelInfo(const QString& text) { m_label->setText(text); }
void KivZbEditCell1::SetInfo(const QString& text, int) { m_label2->setText(text); }
QString KivZbEditCell1::GetInfo(int) const { return m_label2->text(); }

void KivZbEditCell1::cleanscreen() {
    m_label->setText(QString());
    m_label2->setText(QString());
}

// ---- KivZbEditCell3: the column header ----

KivZbEditCell3::KivZbEditCell3(KIVCoreSDKDelegateios* sdk, QWidget* parent) : KivZbEditCell(sdk, parent) {
    const bool tirb = m_custom && m_custom->btirbflag();
    const QColor c = colour("ZBSET_NameTxtColor");
    // The loop fills the members through their addresses. The TIRB edition gets all four labels
    // too, with empty text, because layout places them without a check.
    NSLabel** labels[] = {&m_label1, &m_label2, &m_label3, &m_label4};
    const char* texts[] = {"参数", "最小", "最大", "当前值"};
    for (int i = 0; i < 4; ++i) {
        *labels[i] = label(c, nameFont, KivTextAlign::Center);
        (*labels[i])->setText(tirb ? QString() : QString::fromUtf8(texts[i]));
    }
}

void KivZbEditCell3::layout(double W, double H) {
    // Four equal columns with a shortened first label: at W 320 a column is 80 wide, the first
    // label runs from 30 to 80 and the others start at 80, 160 and 240.
    const double c = W / 4;
    place(m_label1, c / 2 - 10, 0, c / 2 + 10, H);
    place(m_label2, c, 0, c, H);
    place(m_label3, 2 * c, 0, c, H);
    place(m_label4, 3 * c, 0, c, H);
}

// ---- KivZbEditCell4: one parameter ----

KivZbEditCell4::KivZbEditCell4(KIVCoreSDKDelegateios* sdk, QWidget* parent) : KivZbEditCell(sdk, parent) {
    m_label = label(colour("ZBSET_NameTxtColor"), numberFont, KivTextAlign::Left);
    const QColor main = colour("ZBSET_MainTxtColor");
    m_label1 = label(main, numberFont, KivTextAlign::Center);
    m_label2 = label(main, numberFont, KivTextAlign::Center);
    m_label3 = label(main, numberFont, KivTextAlign::Center);
    m_text4 = field(colour("ZBSET_ZbTxtColor"));
}

void KivZbEditCell4::layout(double W, double H) {
    const double E = edge();
    const float version = m_custom ? m_custom->fiosversion() : NSLabel::kVersion;
    // The number's column is measured from a fixed two-digit text, not from the row's own number,
    // so the names line up from row to row.
    const double w1 = sizeWithMyFont2(QStringLiteral("16"), numberFont, version).width() + 2;
    // With W 320 and an edge of 8, c is 76 and the value field covers 236 to 312. The field is at
    // most 26 high and otherwise keeps 2 free above and below: H 30 gives 26, H 24 gives 20.
    const double c = (W - 2 * E) / 4, h = std::min(26.0, H - 4);
    place(m_label, E, 0, w1, H);
    place(m_label1, E + w1, 0, c - E - w1, H);
    place(m_label2, E + c, 0, c, H);
    place(m_label3, E + 2 * c, 0, c, H);
    place(m_text4, E + 3 * c, (H - h) / 2, c, h);
}

void KivZbEditCell4::SetLabelInfo(const QString& text) { m_label->setText(text); }

void KivZbEditCell4::SetInfo(const QString& text, int column) {
    switch (column) {
        case 0: m_label1->setText(text); break;
        case 1: m_label2->setText(text); break;
        case 2: m_label3->setText(text); break;
        case 3: m_text4->setText(text); break;
        default: break;
    }
}

// The value field is the one editable part, so its text is returned whatever column is asked for.
QString KivZbEditCell4::GetInfo(int) const { return m_text4->text(); }

void KivZbEditCell4::cleanscreen() {
    for (NSLabel* l : {m_label, m_label1, m_label2, m_label3}) l->setText(QString());
    m_text4->clear();
}

// ---- KivZbEditCell5: the usage text ----

KivZbEditCell5::KivZbEditCell5(KIVCoreSDKDelegateios* sdk, QWidget* parent) : KivZbEditCell(sdk, parent) {
    m_textlabel = label(colour("ZBSET_ZbTxtColor"), nameFont, KivTextAlign::Left);
    m_textlabel->setBbiglabel(true);
    m_textlabel->setBtopflag(true);
    m_textlabel->setLineBreakMode(KivLineBreak::WordWrapping);
}

void KivZbEditCell5::layout(double W, double H) { place(m_textlabel, edge(), 0, W - 2 * edge(), H); }
void KivZbEditCell5::SetInfo(const QString& text, int) { m_textlabel->setText(text); }
QString KivZbEditCell5::GetInfo(int) const { return m_textlabel->text(); }
void KivZbEditCell5::cleanscreen() { m_textlabel->setText(QString()); }

// ---- KivZbEditCell6: the buttons ----

KivZbEditCell6::KivZbEditCell6(KIVCoreSDKDelegateios* sdk, QWidget* parent) : KivZbEditCell(sdk, parent) {
    // The three buttons differ just in caption and member function; a click calls that function on
    // this row.
    const auto button = [this](const char* text, void (KivZbEditCell6::*action)()) {
        NSLabel* l = label(colour("ZBSET_HstTxtColor"), buttonFont, KivTextAlign::Center);
        l->setBackgroundColor(colour("ZBSET_BackColor3_sel"));
        l->setText(QString::fromUtf8(text));
        l->initWithTarget(this, [this, action](QObject*) { (this->*action)(); });
        l->setUserInteractionEnabled(true);
        return l;
    };
    m_defaultLabel = button("恢复默认值", &KivZbEditCell6::OnDefault);
    m_okLabel = button("确 定", &KivZbEditCell6::OnClickOk);
    m_cancelLabel = button("取 消", &KivZbEditCell6::OnClickCancel);
}

void KivZbEditCell6::layout(double W, double H) {
    const double b = (m_PosInfo ? m_PosInfo->SCLABEL_Height() : 24) - 4;
    // Widths of 120, 80 and 80 with two gaps of 20 make up the 320 that is centred: at W 400 the
    // buttons start at 40, 180 and 280. Below W 320 x0 is negative and the outer buttons pass the
    // row's sides.
    const double x0 = (W - 320) / 2, y = (H - b) / 2;
    place(m_defaultLabel, x0, y, 120, b);
    place(m_okLabel, x0 + 140, y, 80, b);
    place(m_cancelLabel, x0 + 240, y, 80, b);
}

void KivZbEditCell6::OnDefault() {
    // The delegate is not owned and may be unset; a click on any of the three buttons then does
    // nothing.
    if (m_delegate) m_delegate->ReturnDefault();
}

void KivZbEditCell6::OnClickOk() {
    if (m_delegate) m_delegate->OnSaveParam();
}

void KivZbEditCell6::OnClickCancel() {
    if (m_delegate) m_delegate->OnCancelGsParam();
}

// ---- KivZbEditCell7: one parameter, TIRB edition ----

KivZbEditCell7::KivZbEditCell7(KIVCoreSDKDelegateios* sdk, QWidget* parent) : KivZbEditCell(sdk, parent) {
    const QColor main = colour("ZBSET_MainTxtColor");
    m_label1 = label(main, kivFontOfSize(16, false), KivTextAlign::Left);
    m_label2 = label(main, kivFontOfSize(14, false), KivTextAlign::Left);
    m_text4 = field(main);
}

void KivZbEditCell7::layout(double W, double H) {
    const double E = edge(), c = (W - 2 * E) / 3, h = std::min(26.0, H - 4);
    // A caption width still at 0 takes one column and is kept, so later resizes leave it alone
    // until SetInfo with column -1 gives another. With W 320 and an edge of 8, c is about 101.3:
    // the caption ends near 109.3, the field runs from 114.3 to 210.7 and the range starts at
    // 230.7.
    if (m_fmaxwidth <= 0.00001f) m_fmaxwidth = static_cast<float>(c);
    place(m_label1, E, (H - 22.5) / 2, m_fmaxwidth, 22.5);
    const double fx = E + m_fmaxwidth + 5, fw = std::min(c - 5, 100.0);
    place(m_text4, fx, (H - h) / 2, fw, h);
    const double x = fx + fw + 20;
    place(m_label2, x, (H - 20) / 2, W - x - 5, 20);
}

void KivZbEditCell7::SetInfo(const QString& text, int column) {
    switch (column) {
        case -1:
            // The width arrives as text. toFloat gives 0 for text that is no number, and layout
            // then falls back to one column. The layout call moves the children at once, without
            // waiting for a resize.
            m_fmaxwidth = text.toFloat();
            layout(width(), height());
            break;
        case 0: m_label1->setText(text); break;
        case 1: m_label2->setText(text); break;
        case 2: m_text4->setText(text); break;
        default: break;
    }
}

QString KivZbEditCell7::GetInfo(int) const { return m_text4->text(); }

void KivZbEditCell7::cleanscreen() {
    m_label1->setText(QString());
    m_label2->setText(QString());
    m_text4->clear();
}

// ---- KivZbEditCell8: name and description on one line ----

KivZbEditCell8::KivZbEditCell8(KIVCoreSDKDelegateios* sdk, QWidget* parent) : KivZbEditCell(sdk, parent) {
    m_label = label(colour("ZBSET_NameTxtColor"), nameFont, KivTextAlign::Center);
}

void KivZbEditCell8::layout(double W, double H) { place(m_label, edge(), 0, W - 2 * edge(), H); }
// Name and description share one label, so the column has no meaning here or in GetInfo.
void KivZbEditCell8::SetInfo(const QString& text, int) { m_label->setText(text); }
QString KivZbEditCell8::GetInfo(int) const { return m_label->text(); }
void KivZbEditCell8::cleanscreen() { m_label->setText(QString()); }
