/*
 * Takes a security's chapters from request to display. getF10Data asks for the chapter list,
 * OnGetF10CFG fills m_titleValue, lays out the titles and asks for chapter 0, and OnGetF10Txt puts
 * the text on screen; a click on a title joins this path again at requestText. OnReceiveData
 * reshapes the auxiliary socket's results and feeds them to the same two handlers. The title band
 * is derived from m_titleValue, m_selectIndex and the widget's size, so after a change to the list
 * layoutTitle must run before the band matches it again.
 */
#include "web/EUF10.h"

#include <algorithm>

#include <QLabel>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>

#include "ui/common/HqResultData.h"
#include "ui/common/KivColorSet.h"
#include "ui/common/KivUtil.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/platform/FlippedGeometry.h"
#include "ui/platform/widgets/Fonts.h"
#include "web/F10Codec.h"
#include "web/F10Host.h"
#include "web/F10Rules.h"

namespace {

constexpr int kTitleWidth = 68;
constexpr int kTitleHeight = 28;
constexpr int kTitleStep = 70;
constexpr int kFontSize = 15;

const QString kNoData = QStringLiteral("暂无数据");

QString Palette(const KivRgba& back, const KivRgba& text) {
    return QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: none; }")
        .arg(toQColor(back).name(QColor::HexArgb), toQColor(text).name(QColor::HexArgb));
}

}  // namespace

EUF10::Colours EUF10::SchemeColours() {
    const std::optional<KivColorCfg> skin = KivUtil::GetSkinCfg(KivUtil::GetSkinScheme());
    const bool black = skin && skin->folderName == QLatin1String("black");
    const KivRgba selected = KivRgba::fromRgb255(255, 80, 80);
    if (black) {
        const KivRgba cyan = KivRgba::fromRgb255(34, 255, 255);
        // The braces fill Colours in declaration order: selected, other, frame, textBack, text.
        // Cyan therefore colours both the unselected titles and the frames.
        return {selected, cyan, cyan, KivRgba::black(), KivRgba::fromRgb255(192, 192, 0)};
    }
    const KivColorSet& colours = KivColorSet::sharedInstance();
    const KivRgba other = colours.GetColor(QStringLiteral("SCGrid"), QStringLiteral("OtherColor"));
    // The system's light grey.
    const KivRgba lightGray{2.0 / 3, 2.0 / 3, 2.0 / 3, 1};
    return {selected, other, lightGray, colours.GetColor(QStringLiteral("SCGrid"), QStringLiteral("BackColor")), other};
}

EUF10::EUF10(const QRect& frame, F10Host* host, QWidget* parent)
    : QWidget(parent), m_SDKDelegate(host), m_viewRect(frame) {
    // A widget that is not yet shown gets its resize event later, so resizeEvent, which uses
    // m_textView, does not run before the children below exist.
    setGeometry(frame);
    if (m_SDKDelegate) m_custom = m_SDKDelegate->GetCustomSetting();
    const QFont font = kiv::platform::systemFont(kFontSize);
    for (int k = 0; k < kTitleCount; ++k) {
        auto* field = new QLabel(this);
        field->setAlignment(Qt::AlignCenter);
        field->setFont(font);
        field->setProperty("tag", k);
        field->setGeometry(0, 0, 0, 0);
        field->hide();
        m_titleArray[k] = field;
    }
    m_textView = new QPlainTextEdit(this);
    m_textView->setReadOnly(true);
    // The chapters lay their tables out in a terminal's columns: in a font
    // whose full-width characters are two Latin cells the values stand
    // under their headers.
    m_textView->setFont(kiv::platform::columnFont(kFontSize));
    m_textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_textView->setGeometry(0, kBand, std::max(0, frame.width()), std::max(0, frame.height() - kBand));
    changeScheme();
    // The registration key contains the lock index, so it must be set before OnViewWillAppear
    // registers the view; without a host it stays 0.
    if (m_SDKDelegate) m_nlockindex = m_SDKDelegate->GetLockIndex();
    OnViewWillAppear();
}

EUF10::~EUF10() {
    if (m_SDKDelegate) m_SDKDelegate->CenterRemoveObjectForKey(registrationKey());
}

QString EUF10::registrationKey() const { return QStringLiteral("KivF10View_%1").arg(m_nlockindex); }

void EUF10::OnViewWillAppear() {
    if (m_SDKDelegate) m_SDKDelegate->CenterSetObject(this, registrationKey());
}

void EUF10::OnViewWillDisappear() {
    if (m_SDKDelegate) m_SDKDelegate->CenterRemoveObjectForKey(registrationKey());
}

void EUF10::getF10Data(const QString& code, std::int32_t setcode, bool) {
    // Kept even when nothing is sent; requestText later builds its request from the code and
    // market stored here.
    m_gpcode = code;
    m_setcode = setcode;
    m_selectIndex = 0;
    // No security yet: nothing to ask for (the server refuses an empty
    // code as a malformed request).
    if (!m_SDKDelegate || code.isEmpty()) return;
    const QVariantMap option{{QStringLiteral("F10VIEW"), QVariant::fromValue(static_cast<QObject*>(this))},
                             {QStringLiteral("INDEX"), QString::number(m_nlockindex)}};
    m_SDKDelegate->SendF10(f10::kChapterListFunc, f10::RequestTarget(setcode), getF10CFGReq_ALL(code, setcode), option);
}

void EUF10::requestText(int index) {
    if (!m_SDKDelegate || index < 0 || index >= m_titleValue.size()) return;
    const F10Title_Unit& unit = m_titleValue.at(index);
    const QVariantMap option{{QStringLiteral("F10VIEW"), QVariant::fromValue(static_cast<QObject*>(this))},
                             {QStringLiteral("INDEX"), QString::number(m_nlockindex)}};
    m_SDKDelegate->SendF10(f10::kChapterTextFunc, f10::RequestTarget(m_setcode),
                           getF10TxtReqEx(m_gpcode, m_setcode, 0, unit.sFilePath, unit.nOffset, unit.nLength), option);
}

// Rule lines are fitted with the metrics of the text view's own font, so the widths measured are
// those on screen. The scroll bar returns to the top because the previous text may have been
// scrolled down.
void EUF10::showText(const QString& text) {
    const QFontMetricsF metrics(m_textView->font());
    m_textView->setPlainText(
        f10::FitRules(text, [&metrics](QStringView s) { return metrics.horizontalAdvance(s.toString()); }));
    m_textView->verticalScrollBar()->setValue(0);
}

QString EUF10::shownText() const { return m_textView->toPlainText(); }

bool EUF10::showFailure(const QVariantMap& answer) {
    // A missing ERR_CODE reads as 0, so an empty answer skips this and ends in the "暂无数据" text
    // below. An answer with an error code is not empty: its reason is shown, yet the result is
    // false and the caller reads on.
    if (answer.value(QStringLiteral("ERR_CODE")).toInt() != 0)
        showText(answer.value(QStringLiteral("ERR_INFO")).toString());
    if (!answer.isEmpty()) return false;
    showText(kNoData);
    return true;
}

void EUF10::OnGetF10CFG(const QVariantMap& answer, const QVariant&) {
    if (showFailure(answer)) return;
    // The decoder appends, so without this the new chapters would follow those of the previous
    // security.
    m_titleValue.clear();
    getF10CFGAsn_ALL(answer.value(QStringLiteral("KEY_DATA")).toByteArray(), m_titleValue);
    // A security without chapters (an index, a block) shows that it has
    // none, not the chapters of the security before it; a refusal keeps
    // the server's reason in view.
    if (m_titleValue.isEmpty()) {
        layoutTitle();
        if (answer.value(QStringLiteral("ERR_CODE")).toInt() == 0) showText(kNoData);
        return;
    }
    m_selectIndex = 0;
    layoutTitle();
    requestText(0);
}

void EUF10::OnGetF10Txt(const QVariantMap& answer, const QVariant&) {
    if (showFailure(answer)) return;
    m_textValue = getF10TxtAsnEx(answer.value(QStringLiteral("KEY_DATA")).toByteArray());
    showText(m_textValue.isEmpty() ? kNoData : m_textValue);
}

void EUF10::OnReceiveData(std::int32_t funcId, std::int32_t, const HqResultData& result) {
    const int stat = result.resultStat();
    if (stat > 0) {
        // Uses the keys the two handlers read, with ERR_CODE 0 so that showFailure shows no error
        // and lets the data through.
        const QVariantMap answer{{QStringLiteral("ERR_CODE"), 0}, {QStringLiteral("KEY_DATA"), result.resultData()}};
        if (funcId == f10::kChapterListFunc) OnGetF10CFG(answer, QVariant());
        if (funcId == f10::kChapterTextFunc) OnGetF10Txt(answer, QVariant());
        return;
    }
    if (stat == 0) showText(QStringLiteral("接收超时"));
    if (stat == -1) showText(QStringLiteral("网络异常,没有收到应答"));
    if (stat == -2) showText(QStringLiteral("行情连接异常"));
}

void EUF10::dealSelectedTitleChange(int index) {
    if (index == m_selectIndex) return;
    // The title colours change at once, while the old text stays until an answer replaces it.
    m_selectIndex = index;
    applyTitleColours();
    requestText(index);
}

void EUF10::changeScheme() {
    m_colours = SchemeColours();
    m_textView->setStyleSheet(Palette(m_colours.textBack, m_colours.text));
    layoutTitle();
}

void EUF10::applyTitleColours() {
    for (int k = 0; k < kTitleCount; ++k) {
        const KivRgba& colour = k == m_selectIndex ? m_colours.selected : m_colours.other;
        m_titleArray[k]->setStyleSheet(
            QStringLiteral("QLabel { color: %1; background: transparent; }").arg(toQColor(colour).name()));
    }
}

void EUF10::layoutTitle() {
    const int w = width();
    const int h = height();
    // Every label first shrinks to an empty rectangle, because paintEvent tests the size and not
    // the visibility; hiding alone would leave old frames drawn.
    for (QLabel* field : m_titleArray) {
        field->setGeometry(0, 0, 0, 0);
        field->hide();
    }
    // Chapters beyond the sixteenth stay in m_titleValue but get no label.
    const int shown = std::min<int>(static_cast<int>(m_titleValue.size()), kTitleCount);
    for (int k = 0; k < shown; ++k) {
        // Measured from the bottom-left: x from the centre, the upper row
        // 31 points below the top edge, the lower row 61.
        const double x = w / 2.0 - 280 + kTitleStep * (k % 8) + 1;
        // In a widget 600 wide and 400 high, title 9 is column 1 of the lower row: x = 300 - 280 +
        // 70 + 1 = 91 and y = 400 - 61 = 339.
        const double y = k < 8 ? h - 31 : h - 61;
        const QRectF frame = kiv::platform::flipRect(QRectF(x, y, kTitleWidth, kTitleHeight), h);
        m_titleArray[k]->setGeometry(frame.toRect());
        m_titleArray[k]->setText(m_titleValue.at(k).sTitle);
        m_titleArray[k]->show();
    }
    applyTitleColours();
    // The frames are painted by this widget and not by the labels, so it must be repainted too.
    update();
}

int EUF10::titleIndexAt(double x, double y) const {
    const double c = width() / 2.0;
    const double h = height();
    if (!(x > c - 279 && x < c + 281 && y > h - kBand && y < h)) return -1;
    const bool upper = y > h - 35;
    // Truncation sorts the distance from the centre into 70-point cells, counted outwards on each
    // side. With the centre at 300, x = 100 gives distance 200, step 2 and column 1; x = 450 gives
    // distance 150, step 2 and column 6.
    const int step = static_cast<int>((x >= c ? x - c : c - x) / kTitleStep);
    const int column = x >= c ? 4 + step : 3 - step;
    // Only a cell that is shown: the last sliver right of the eighth cell
    // belongs to no title.
    if (column < 0 || column > 7) return -1;
    const int index = (upper ? 0 : 8) + column;
    const int shown = std::min<int>(static_cast<int>(m_titleValue.size()), kTitleCount);
    return index < shown ? index : -1;
}

void EUF10::mousePressEvent(QMouseEvent* event) {
    // titleIndexAt measures upwards from the bottom edge, Qt downwards from the top.
    const QPointF point = kiv::platform::flipPoint(event->position(), height());
    const int index = titleIndexAt(point.x(), point.y());
    if (index >= 0) dealSelectedTitleChange(index);
}

void EUF10::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_viewRect = geometry();
    m_textView->setGeometry(0, kBand, width(), std::max(0, height() - kBand));
    // Titles are centred on the width and placed from the height, so they must be laid out again
    // at the new size.
    layoutTitle();
}

void EUF10::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, width(), kBand), toQColor(m_colours.textBack));
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(toQColor(m_colours.frame), 1));
    painter.setBrush(Qt::NoBrush);
    for (const QLabel* field : m_titleArray) {
        const QRect frame = field->geometry();
        if (frame.width() <= 0 || frame.height() <= 0) continue;
        // With a one-pixel pen drawRect covers one pixel more than the rectangle's size, so the
        // outline lies just outside the label, which would otherwise cover it. A label 68 wide at
        // x 21 fills columns 21 to 88; its frame uses 20 and 89, and the next frame starts at 90.
        painter.drawRect(frame.adjusted(-1, -1, 0, 0));
    }
}
