/*
 * Shows a security's ex-rights records as a table under a fixed header row. Appearing registers
 * the view under a key built from its lock index and sends the request; an answer arrives through
 * OnGbbqReceive or OnReceiveData, is parsed against the current market and code, and replaces
 * m_rowsData. reloadData then fits the row cells to that data, and it also runs on each resize
 * because the cells have fixed geometry.
 */
#include "quote/screens/EKivCqcxView.h"

#include <algorithm>

#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>

#include "quote/panels/PanelCore.h"
#include "quote/screens/CqcxCodec.h"
#include "ui/common/HqResultData.h"
#include "ui/common/KivColorSet.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/common/widgets/NSLabel.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/PositionInfo.h"

namespace kiv::screens {

namespace {

const QStringList kHeaderTexts{QStringLiteral("权息日"), QStringLiteral("送转股"), QStringLiteral("分红"),
                               QStringLiteral("配股"), QStringLiteral("配股价")};

// A plain QWidget paints its palette's window colour only with autoFillBackground on, so both are
// set.
void fill(QWidget* view, const QColor& colour) {
    view->setAutoFillBackground(true);
    QPalette p = view->palette();
    p.setColor(QPalette::Window, colour);
    view->setPalette(p);
}

QColor cqcxColourOf(PanelCore* core, const KivColour& (ColourInfo::*key)() const) {
    const ColourInfo* colours = core ? core->GetColorInfo() : nullptr;
    // The conditional yields a temporary, whose life the reference extends to the end of the
    // function. A missing core, table or colour all end as transparent.
    const KivColour& c = colours ? (colours->*key)() : KivColour();
    return c ? toQColor(*c) : QColor(Qt::transparent);
}

}  // namespace

// ---- KivCqcxViewCell -------------------------------------------------------------

KivCqcxViewCell::KivCqcxViewCell(const QRect& frame, PanelCore* sdk, QWidget* parent)
    : QWidget(parent), m_SDKDelegate(sdk) {
    setGeometry(frame);
    // Without position settings the cell falls back to a 12 point font that is not bold.
    const PositionInfo* pos = sdk ? sdk->GetPosInfo() : nullptr;
    const double size = pos ? pos->GGKPanKou_Font() : 12;
    const bool bold = pos && static_cast<int>(pos->GGKPanKou_FontBold()) != 0;
    const QColor text = cqcxColourOf(sdk, &ColourInfo::GGCQCZ_TxtColor);
    for (int k = 0; k < 5; ++k) {
        auto* label = new NSLabel(QRect(0, 0, 100, 100), this);
        label->setBackgroundColor(Qt::transparent);
        label->setTextColor(text);
        label->setLineBreakMode(KivLineBreak::TruncatingMiddle);
        label->setText(QString());
        label->setTextAlignment(k == 0 ? KivTextAlign::Center : KivTextAlign::Right);
        label->setFont(kivFontOfSize(k == 0 ? size - 1 : size, bold));
        m_labels.push_back(label);
    }
    // The labels were all made at the same place, so they overlap until this call spreads them
    // over the columns.
    layoutSubviews();
}

void KivCqcxViewCell::setFrame(const QRect& frame) {
    setGeometry(frame);
    // Qt sends a hidden widget's resize event late, and none when the size is unchanged, so the
    // labels are laid out here directly.
    layoutSubviews();
}

void KivCqcxViewCell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutSubviews();
}

void KivCqcxViewCell::layoutSubviews() {
    // A width of 500 gives columns of 100: the first label starts at 1 and is 98 wide, the last
    // starts at 401 and is 97 wide, which leaves a little more space at the right edge.
    const float w = static_cast<float>(width()) / 5;
    const int h = height();
    for (int k = 0; k < 5; ++k) {
        const float wide = k == 4 ? w - 3 : w - 2;
        m_labels[static_cast<std::size_t>(k)]->setFrame(QRectF(k * w + 1, 0, wide, h).toRect());
    }
}

void KivCqcxViewCell::SetInfo(const QStringList& info) {
    // The loop below reads five texts; a shorter row leaves the cell as it was.
    if (info.size() < 5) return;
    if (!m_header) {
        // The date text is compared as a number, and text that is not a number counts as 0. The
        // header keeps the colour SetHeaderFlag gave it.
        const QColor colour = info[0].toInt() == ndate ? cqcxColourOf(m_SDKDelegate, &ColourInfo::GGCQCZ_TxtColor2)
                                                       : cqcxColourOf(m_SDKDelegate, &ColourInfo::GGCQCZ_TxtColor);
        for (NSLabel* label : m_labels) label->setTextColor(colour);
    }
    for (int k = 0; k < 5; ++k) m_labels[static_cast<std::size_t>(k)]->setText(info[k]);
}

void KivCqcxViewCell::SetHeaderFlag(bool header) {
    m_header = header;
    // Turning the flag off changes no colour; the next SetInfo sets the row colours.
    if (!header) return;
    for (int k = 0; k < 5; ++k) {
        NSLabel* label = m_labels[static_cast<std::size_t>(k)];
        label->setTextAlignment(k == 0 ? KivTextAlign::Center : KivTextAlign::Right);
        label->setTextColor(cqcxColourOf(m_SDKDelegate, &ColourInfo::GGCQCZ_HeadTxtColor));
    }
}

void KivCqcxViewCell::cleanscreen() {
    for (NSLabel* label : m_labels) label->setText(QString());
}

void KivCqcxViewCell::ChangeScheme() {
    // Ordinary rows take their colour in SetInfo, so only the header is recoloured here.
    if (!m_header) return;
    for (NSLabel* label : m_labels) label->setTextColor(cqcxColourOf(m_SDKDelegate, &ColourInfo::GGCQCZ_HeadTxtColor));
}

// ---- EKivCqcxView ---------------------------------------------------------------------

EKivCqcxView::EKivCqcxView(const QRect& frame, std::int32_t curdate, PanelCore* sdk, QWidget* parent,
                           kiv::panels::PanelRequestSender send)
    : QWidget(parent), m_SDKDelegate(sdk), m_send(send ? std::move(send) : kiv::panels::BridgeSender(sdk)) {
    static_cast<void>(curdate);
    setGeometry(frame);
    m_rowsData.reserve(100);
    m_pcqcxview = new KivCqcxViewCell(QRect(0, 0, frame.width(), kRowHeight), sdk, this);
    // The flag goes before SetInfo, which would otherwise give the titles the colour of a data
    // row.
    m_pcqcxview->SetHeaderFlag(true);
    m_pcqcxview->SetInfo(kHeaderTexts);
    m_scroll = new QScrollArea(this);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Made without a parent because setWidget below takes ownership of it.
    m_table = new QWidget;
    m_table->setProperty("tag", kTableTag);
    m_scroll->setWidget(m_table);
    m_lastzqdm = QString();
    // The lock index is part of the registry key, so it has to be read before registerView.
    if (sdk) {
        if (const std::optional<std::int64_t> index = sdk->GetLockIndex()) m_lockindex = *index;
    }
    ChangeScheme();
    registerView();
    // With no data yet this makes the single blank row.
    reloadData();
}

EKivCqcxView::~EKivCqcxView() {
    // The registered value is a bare pointer, so the entry must not outlive the view.
    if (m_SDKDelegate) m_SDKDelegate->CenterRemoveObjectForKey(registryKey());
}

QString EKivCqcxView::registryKey() const { return QStringLiteral("KivGbbqView_%1").arg(m_lockindex); }

void EKivCqcxView::registerView() {
    if (m_SDKDelegate) m_SDKDelegate->CenterSetObject(QVariant::fromValue<QObject*>(this), registryKey());
}

void EKivCqcxView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_pcqcxview->setFrame(QRect(0, 0, width(), kRowHeight));
    // A view lower than the header row would give a negative height; the scroll area then gets 0.
    m_scroll->setGeometry(QRect(0, kRowHeight, width(), std::max(0, height() - kRowHeight)));
    reloadData();
}

void EKivCqcxView::OnViewWillAppear() {
    ChangeScheme();
    // OnViewWillDisappear removed the entry, so each appearance has to register again.
    registerView();
    // Stays false until an answer for this security, or an empty one, comes in.
    m_queried = false;
    kiv::panels::PanelRequest request;
    request.nFuncID = kCqcxFuncID;
    // Markets -1, 0 and 1 go to target 0, all others to target 1.
    request.nTarget = m_market == 0 || m_market == 1 || m_market == -1 ? 0 : 1;
    request.data = BuildCqcxRequest(m_market, m_code);
    // The option carries the view pointer and its lock index along with the callback; without a
    // delegate the request is sent with an empty callback.
    const QVariantMap option{{QStringLiteral("GBBQVIEW"), QVariant::fromValue<QObject*>(this)},
                             {QStringLiteral("INDEX"), QString::number(m_lockindex)}};
    request.callBack = m_SDKDelegate ? m_SDKDelegate->GbbqRelayCallBack(option) : SessionCallParam{};
    m_send(request);
}

void EKivCqcxView::OnViewWillDisappear() {
    if (m_SDKDelegate) m_SDKDelegate->CenterRemoveObjectForKey(registryKey());
}

void EKivCqcxView::OnGbbqReceive(const QVariantMap& answer, const QVariant& option) {
    static_cast<void>(option);
    // A failed answer keeps the rows on show and leaves m_queried false. A map without ERR_CODE
    // reads as 0 and goes on.
    if (answer.isEmpty() || answer.value(QStringLiteral("ERR_CODE")).toInt() != 0) return;
    const QByteArray data = answer.value(QStringLiteral("KEY_DATA")).toByteArray();
    // An empty body counts as answered but leaves the existing rows in place.
    if (data.isEmpty()) {
        m_queried = true;
        return;
    }
    std::optional<std::vector<QStringList>> rows = ParseCqcxAnswer(data, m_market, m_code);
    // An answer for another security is dropped, which covers a late reply after the market or
    // code has changed.
    if (!rows) return;
    m_queried = true;
    m_rowsData = std::move(*rows);
    reloadData();
}

void EKivCqcxView::OnReceiveData(int funcId, int reqId, const HqResultData& result) {
    static_cast<void>(reqId);
    if (funcId != kCqcxFuncID || result.resultStat() <= 0) return;
    // Wrapping the bytes in the same map sends this route through the same checks and parsing.
    OnGbbqReceive({{QStringLiteral("ERR_CODE"), 0}, {QStringLiteral("KEY_DATA"), result.resultData()}}, QVariant());
}

KivCqcxViewCell* EKivCqcxView::cellOfRow(int row) const {
    return row >= 0 && row < static_cast<int>(m_rows.size()) ? m_rows[static_cast<std::size_t>(row)] : nullptr;
}

void EKivCqcxView::reloadData() {
    const int n = static_cast<int>(m_rowsData.size());
    // With 3 records there are 4 rows: row 0 shows record 2, row 2 shows record 0, and row 3 has
    // source -1 and stays blank.
    const int rows = n + 1;
    // The scroller lies over the rows, as an overlay scroller does.
    const int w = width();
    // Cells are reused between loads, and only the difference in number is created or deleted.
    // Deleting a cell also takes it out of m_table's children.
    while (static_cast<int>(m_rows.size()) < rows)
        m_rows.push_back(new KivCqcxViewCell(QRect(), m_SDKDelegate, m_table));
    while (static_cast<int>(m_rows.size()) > rows) {
        delete m_rows.back();
        m_rows.pop_back();
    }
    // The scroll area does not resize its widget by default, so this size sets the scroll range.
    m_table->resize(w, rows * kRowHeight);
    for (int r = 0; r < rows; ++r) {
        KivCqcxViewCell* cell = m_rows[static_cast<std::size_t>(r)];
        // A reused cell still holds its old texts, and the blank last row gets no SetInfo to
        // overwrite them. The header flag is cleared before SetInfo so that the row colours apply.
        cell->cleanscreen();
        cell->SetHeaderFlag(false);
        cell->setCurDate(ncurdate);
        // The latest event on top; the last row stays blank.
        const int source = n - 1 - r;
        if (source >= 0 && source < n) cell->SetInfo(m_rowsData[static_cast<std::size_t>(source)]);
        cell->setFrame(QRect(0, r * kRowHeight, w, kRowHeight));
        // A child added to a parent that is already visible stays hidden until it is shown.
        cell->show();
    }
}

void EKivCqcxView::ChangeScheme() {
    fill(this, cqcxColourOf(m_SDKDelegate, &ColourInfo::GGCQCZ_BackColor));
    m_pcqcxview->ChangeScheme();
    fill(m_table, cqcxColourOf(m_SDKDelegate, &ColourInfo::GGCQCZ_BackColor));
    fill(m_scroll, cqcxColourOf(m_SDKDelegate, &ColourInfo::GGKPanKou_BackColor));
    // The viewport is a widget of its own lying over the scroll area, so it needs its own fill.
    fill(m_scroll->viewport(),
         toQColor(KivColorSet::sharedInstance().GetColor(QStringLiteral("SCGrid"), QStringLiteral("BackColor"))));
}

}  // namespace kiv::screens
