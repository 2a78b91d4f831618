/*
 * Draws a row of index quotes, refreshes it on a timer and opens an index when its cell is
 * clicked. Both constructors set m_sender and then run init, which finds the application delegate,
 * builds the click cells, watches the link state and sends the first refresh. OnRefZsHq lets the
 * model build the requests and passes them to m_sender; answers return through OnReceiveHq2 or
 * OnReceiveData, which store them in m_model and schedule a repaint. Painting and clicking both
 * follow the model's drawn order, which keeps a cell matched to the text above it.
 */
#include "app/IndexQuoteBarView.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include "SessionManager/bridge/SessionMgrBridge.h"
#include "quote/core/KivCore.h"
#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/common/KIVCoreSDKDelegateios.h"
#include "ui/common/QuoteLinkState.h"
#include "ui/common/widgets/KivNSView.h"
#include "ui/common/widgets/KivSharedWindowController.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/FrameConfigInfo.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"

namespace {

constexpr double kTextHeight = 20;
constexpr double kFontSize = 12;
constexpr int kCellHeight = 30;

// A colour the skin does not define falls back to black.
QColor OrBlack(const KivColour& colour) { return colour ? toQColor(*colour) : QColor(Qt::black); }

}  // namespace

IndexQuoteBarView::IndexQuoteBarView(QWidget* parent) : WindowBarView(parent) {
    // The lambda reads m_appDelegate when it runs, not when it is made, because init sets that
    // pointer only afterwards. A missing delegate or bridge makes the send return false.
    m_sender = [this](const IndexQuoteRequest& request) {
        SessionMgrBridge* bridge = m_appDelegate != nullptr ? m_appDelegate->GetSessionMgr() : nullptr;
        if (bridge == nullptr) return false;
        SessionCallParam callBack;
        callBack.CallBackObj = this;
        callBack.Sel = [this](const QVariant& answer, const QVariant& option) {
            OnReceiveHq2(answer.toMap(), option.toString());
        };
        // The option travels with the call so that the answer handler can store it as the quote's
        // DOMAIN.
        callBack.Param = request.option;
        return bridge->CallRedirectJob(IndexQuoteBarModel::kFuncID, request.nTarget, 0, request.body, 0, callBack) != 0;
    };
    init();
}

IndexQuoteBarView::IndexQuoteBarView(QWidget* parent, RequestSender sender)
    : WindowBarView(parent), m_sender(std::move(sender)) {
    init();
}

IndexQuoteBarView::~IndexQuoteBarView() { PreDealloc(); }

// m_sender must be set before this runs, since the first refresh goes out from here. The delegate
// is looked up first because that refresh reads its services.
void IndexQuoteBarView::init() {
    m_appDelegate = KivSharedWindowController::ApplicationDelegate();
    setTitleVisible(false);
    const int count = static_cast<int>(m_model.m_zsarr().size());
    for (int i = 0; i < count; ++i) {
        // Cells start at 10, 310, 610 and 910, ten pixels left of the texts they cover. They are
        // children of the bar, so m_cells only refers to them and must not delete them.
        auto* cell = new KivNSView(
            QRect(static_cast<int>(kLeft - 10 + i * kSpan), 0, static_cast<int>(kSpan), kCellHeight), this);
        cell->setAttribute(Qt::WA_TranslucentBackground);
        cell->setUserInteractionEnabled(true);
        // Tags start at 1, as both cell and the model's EntryForCell expect.
        cell->setNtag(i + 1);
        cell->initWithTarget(this, [this](QObject* sender) { OnClickView(qobject_cast<KivNSView*>(sender)); });
        m_cells.push_back(cell);
    }
    // The present state is read here because the notification only reports later changes.
    m_stale = QuoteLinkState::shared().down();
    kiv::platform::NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(kiv::notifications::MSG_HQ_LINK_STATE), [this](const kiv::platform::Notification&) {
            m_stale = QuoteLinkState::shared().down();
            update();
        });
    OnRefZsHq();
    m_timer.start(std::chrono::milliseconds(kRefreshMs), [this] { OnRefZsHq(); });
}

void IndexQuoteBarView::PreDealloc() { m_timer.stop(); }

KivNSView* IndexQuoteBarView::cell(int tag) const {
    if (tag < 1 || tag > static_cast<int>(m_cells.size())) return nullptr;
    return m_cells[static_cast<std::size_t>(tag - 1)];
}

void IndexQuoteBarView::OnRefZsHq() {
    if (!m_sender) return;
    auto* core = m_appDelegate != nullptr ? dynamic_cast<KivCore*>(m_appDelegate->quoteCore()) : nullptr;
    const auto level2 = [this](const QString& code, int setcode) { return ResetL2flag(code, setcode); };
    // Without a quote core the market type is 0, which never matches the level-2 type, so only the
    // market number can then qualify.
    const auto marketType = [core](int setcode) {
        return core != nullptr ? static_cast<int>(KivCore::getMarketTypeFromSetCode(static_cast<std::int16_t>(setcode)))
                               : 0;
    };
    // A failed send is not retried here; the next timer tick builds and sends the requests afresh.
    for (const IndexQuoteRequest& request : m_model.BuildRequests(level2, marketType)) m_sender(request);
}

bool IndexQuoteBarView::OnReceiveHq2(const QVariantMap& answer, const QString& option) {
    if (!m_model.OnReceiveHq2(answer, option)) return false;
    update();
    return true;
}

void IndexQuoteBarView::OnReceiveData(int funcID, int windIndex, const HqResultData& result) {
    if (m_model.OnReceiveData(funcID, windIndex, result)) update();
}

// The breed of the security decides which flag is asked: the core's own flag for the Hong Kong
// breeds, a request by market for the share breeds, and a separate request for market 74. Other
// securities, or a missing core, give false.
bool IndexQuoteBarView::ResetL2flag(const QString& code, int setcode) const {
    auto* core = m_appDelegate != nullptr ? dynamic_cast<KivCore*>(m_appDelegate->quoteCore()) : nullptr;
    if (core == nullptr) return false;
    const QString breed = core->GetBreedTypeStr2(static_cast<std::int16_t>(setcode), code);
    // No answer from the core counts as switched off, the same as a RESULT of 0.
    const auto flagOf = [core](const QVariantMap& request) {
        const std::optional<QVariantMap> answer = core->GetParms(request);
        return answer.has_value() && answer->value(QStringLiteral("RESULT")).toInt() != 0;
    };
    static const QStringList kHongKong{QStringLiteral("HKGG"), QStringLiteral("HKQZ"), QStringLiteral("HKZS")};
    static const QStringList kShares{QStringLiteral("AGG"), QStringLiteral("BGG"), QStringLiteral("KCB"),
                                     QStringLiteral("ZQHG"), QStringLiteral("JYSJJ")};
    if (kHongKong.contains(breed)) return core->GetGgL2Hqflag();
    if (kShares.contains(breed))
        return flagOf(
            {{QStringLiteral("MSGTYPE"), QStringLiteral("GETL2HQFLAG")}, {QStringLiteral("SETCODE"), setcode}});
    if (setcode == 74) return flagOf({{QStringLiteral("MSGTYPE"), QStringLiteral("GETMGL2HQFLAG")}});
    return false;
}

QColor IndexQuoteBarView::GetHqColor2(double dChange) const {
    const ColourInfo* colours = m_appDelegate != nullptr && m_appDelegate->quoteCore() != nullptr
                                    ? m_appDelegate->quoteCore()->GetColorInfo()
                                    : nullptr;
    if (colours == nullptr) return Qt::black;
    // The colour table is indexed by 0 for a rise, 3 for a fall and 2 for no change.
    const int flag = dChange > 0 ? 0 : dChange < 0 ? 3 : 2;
    return OrBlack(colours->GetUpDownColor(QStringLiteral("GGHQ1_PriceColor"), flag));
}

void IndexQuoteBarView::OnClickView(KivNSView* cell) {
    if (cell == nullptr) return;
    // An empty result means no index is drawn at that cell, and the click does nothing. Otherwise
    // "0399001" splits into market "0" and code "399001".
    const std::optional<QString> entry = m_model.EntryForCell(cell->ntag());
    if (!entry) return;
    const QString setcode = entry->left(1);
    const QString code = entry->mid(1);
    FrameConfigInfo* fci = m_appDelegate != nullptr ? m_appDelegate->fci() : nullptr;
    (fci != nullptr ? *fci : FrameConfigInfo::sharedInstance()).AddHistoryStock(setcode, code);
    if (m_appDelegate != nullptr) m_appDelegate->SWitchGg(code, setcode.toInt());
}

void IndexQuoteBarView::mousePressEvent(QMouseEvent* event) {
    // A press on the bar gives the keyboard focus to its parent, and accepting the event keeps it
    // from travelling further up.
    if (QWidget* above = parentWidget()) above->setFocus(Qt::MouseFocusReason);
    event->accept();
}

void IndexQuoteBarView::paintEvent(QPaintEvent* event) {
    WindowBarView::paintEvent(event);
    QPainter painter(this);
    drawRow(painter);
}

void IndexQuoteBarView::drawRow(QPainter& painter) {
    // Centres the text line: a 30-pixel bar gives y = 5. A bar of 20 pixels or less draws no
    // texts.
    const double y = (height() - kTextHeight) * 0.5;
    if (y <= 0) return;
    const ColourInfo* colours = m_appDelegate != nullptr && m_appDelegate->quoteCore() != nullptr
                                    ? m_appDelegate->quoteCore()->GetColorInfo()
                                    : nullptr;
    const QColor nameColour = colours != nullptr ? OrBlack(colours->GGK_NameColor()) : QColor(Qt::black);
    const QColor numberColour = colours != nullptr ? OrBlack(colours->GGHQ3_NumColor()) : QColor(Qt::black);
    // Stale figures: grey, readable on both skins' bars.
    const QColor staleColour = StaleQuoteColour();
    const QFont font = kivFontOfSize(kFontSize, false);
    const QFontMetricsF metrics(font);
    painter.setFont(font);

    double start = kLeft;
    for (const QString& entry : m_model.DrawnEntries()) {
        // Quote has a value here because DrawnEntries lists only entries found in the same store.
        const IndexQuoteTexts texts = IndexQuoteBarModel::Texts(*m_model.Quote(entry));
        const QColor moveColour = m_stale ? staleColour : GetHqColor2(texts.dChange);
        double x = start;
        const auto draw = [&](const QString& text, const QColor& colour) {
            // The text's own width plus a 5-pixel gap moves x on, so the next text follows
            // directly whatever its length.
            const double width = metrics.horizontalAdvance(text) + 5;
            painter.setPen(colour);
            painter.drawText(QRectF(x, y, width, kTextHeight), Qt::AlignLeft | Qt::AlignVCenter, text);
            x += width;
        };
        draw(texts.name, nameColour);
        draw(texts.price, moveColour);
        draw(texts.change, moveColour);
        draw(texts.percent, moveColour);
        x += 5;
        draw(texts.turnover, m_stale ? staleColour : numberColour);
        // The next index starts a fixed span further on, not where the texts ended; this keeps
        // column n above cell n.
        start += kSpan;
    }
}
