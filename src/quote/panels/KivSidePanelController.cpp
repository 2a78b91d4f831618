/*
 * Runs the part of a side panel that does not depend on which list it shows. setSecurity makes
 * sure the view exists and takes the security; OnTime then has the subclass's FetchMmpInfo build a
 * request, and send passes it on with the security attached. Answers, from the bridge or through
 * OnReceiveData, reach the subclass's takeAnswer, and OnHQMmpRecive decodes an order-book answer.
 * m_code, m_market and m_flags tie these steps together: they shape the request and are read again
 * when its answer arrives.
 */
#include "quote/panels/KivSidePanelController.h"

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "quote/core/OrderBookQuote.h"
#include "quote/panels/DataFulltickComponent.h"
#include "quote/panels/PanelCore.h"
#include "quote/panels/TickCodec.h"
#include "ui/common/HqResultData.h"
#include "ui/config/CustomSetting.h"

using namespace kiv::panels;

namespace {

constexpr char kAskedSetcode[] = "ZQSETCODE";
constexpr char kAskedCode[] = "ZQCODE";

}  // namespace

KivSidePanelController::KivSidePanelController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item,
                                               const std::optional<QVariantMap>& param, PanelCore* core)
    : KivMacBaseViewController(delegate, std::move(item), param), m_core(core), m_send(BridgeSender(core)) {}

KivSidePanelController::~KivSidePanelController() = default;

CustomSetting* KivSidePanelController::custom() const { return m_core ? m_core->GetCustomSetting() : nullptr; }

bool KivSidePanelController::tirb() const { return custom() && custom()->btirbflag(); }

QWidget* KivSidePanelController::loadView() {
    m_flags = {};
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->geometry() : QRect(0, 0, 1280, 800);
    // The hosting layout gives the panel its real size later.
    const QRect frame(0, 0, std::max(available.width() - 100, 100), std::max(available.height() / 2, 100));
    auto* component = new DataFulltickComponent(frame, m_core, m_ntickflag);
    component->m_npktickindex = 0;
    component->bLevel2 = false;
    component->mySetcode = 0;
    configureComponent(*component);
    // m_etick is a QPointer and turns null when the component is destroyed, which is why the code
    // below tests it before each use.
    m_etick = component;
    m_code = QStringLiteral("");
    m_market = 0;
    m_target = 0;
    return component;
}

bool KivSidePanelController::setSecurity(const QVariantList& ggInfos) {
    if (ggInfos.isEmpty()) return false;
    // loadView clears m_code and m_market, so the view must exist before they are assigned below;
    // built later, it would wipe the new security.
    view();
    const QVariantMap info = ggInfos.front().toMap();
    const QString code = info.value(QStringLiteral("ZQCODE")).toString();
    const int market = info.value(QStringLiteral("ZQSETCODE")).toInt();
    // Another security's ticks and levels are not shown under this one's
    // name while its own answer is on the way.
    if (m_etick && (code != m_code || market != m_market)) m_etick->clearShown();
    // Assigned only after the comparison above, which needs the previous security; setting the
    // same one again therefore keeps what is shown.
    m_code = code;
    m_name = info.value(QStringLiteral("ZQNAME")).toString();
    m_market = market;
    m_target = DefaultTarget(m_market);
    return true;
}

void KivSidePanelController::OnTime() {
    if (!m_code.isEmpty()) FetchMmpInfo();
}

void KivSidePanelController::ResetL2flag() {
    if (m_core) kiv::panels::ResetL2flag(*m_core, m_market, m_code, false, m_flags);
}

QVariantMap KivSidePanelController::askedSecurity() const { return {{kAskedSetcode, m_market}, {kAskedCode, m_code}}; }

bool KivSidePanelController::isCurrent(const QVariant& option) const {
    if (!option.isValid()) return true;
    const QVariantMap asked = option.toMap();
    return asked.value(kAskedSetcode).toInt() == m_market && asked.value(kAskedCode).toString() == m_code;
}

void KivSidePanelController::send(std::uint32_t nFuncID, std::uint32_t nTarget, const QByteArray& data) {
    PanelRequest request{nFuncID, nTarget, data, {}};
    request.callBack.CallBackObj = this;
    request.callBack.Sel = [this](const QVariant& answer, const QVariant& option) {
        takeAnswer(answer.toMap(), option);
    };
    request.callBack.Param = askedSecurity();
    // A request that is not submitted is sent again by the next period.
    if (m_send) m_send(request);
}

std::optional<QByteArray> KivSidePanelController::answerData(const QVariantMap& answer) {
    // A missing ERR_CODE converts to 0 and counts as no error; the answer then stands or falls by
    // its KEY_DATA.
    if (answer.value(QStringLiteral("ERR_CODE")).toInt() != 0) return std::nullopt;
    QByteArray data = answer.value(QStringLiteral("KEY_DATA")).toByteArray();
    if (data.isEmpty()) return std::nullopt;
    return data;
}

void KivSidePanelController::OnHQMmpRecive(const QVariantMap& answer, const QVariant& option) {
    const std::optional<QByteArray> data = answerData(answer);
    if (!data || !isCurrent(option) || !m_etick) return;
    const std::optional<kiv::quote::OrderBookLevels> book = kiv::quote::DecodeOrderBookLevels(*data);
    if (!book) return;
    const QString breed = m_core ? m_core->GetBreedTypeStr2(static_cast<std::int16_t>(m_market), m_code) : QString();
    // With m_bLevel2 at 0 a Hong Kong breed gets one level; with it non-zero, market 74 does
    // unless tirb() holds. For example, market 74 with m_bLevel2 at 1 and tirb() false cuts a book
    // of 5 levels down to its first.
    const bool bOneLevel =
        (IsHongKongBreed(breed) && m_flags.m_bLevel2 == 0) || (m_flags.m_bLevel2 != 0 && m_market == 74 && !tirb());
    std::vector<MmpInfo> levels = book->levels;
    if (bOneLevel && levels.size() > 1) levels.resize(1);
    // This test comes before the index branch, so an index answer without levels does not update
    // the decimals either.
    if (levels.empty()) return;
    m_etick->closep = book->closep;
    if (IsIndexBreed(breed)) {
        m_etick->showMmp2(book->xsflag);
    } else {
        m_etick->showMmp(levels, book->xsflag);
    }
}

void KivSidePanelController::OnReceiveData(int funcId, int, const HqResultData& result) {
    if (static_cast<std::uint32_t>(funcId) != funcID() || result.resultStat() <= 0) return;
    takeAnswer({{"ERR_CODE", 0}, {"KEY_DATA", result.resultData()}}, QVariant());
}

void KivSidePanelController::changeScheme() {
    if (m_etick) m_etick->update();
}

void KivSidePanelController::viewDidAppear() {
    // A second appearance without a disappearance in between keeps the running timer instead of
    // starting another beside it.
    if (m_Timer) return;
    // A period of 0 would make a busy timer.
    const auto seconds = std::max<std::uint64_t>(1, custom() ? custom()->nGGReflushTime() : 5);
    m_Timer = new QTimer(this);
    connect(m_Timer, &QTimer::timeout, this, &KivSidePanelController::OnTime);
    // Capped at one day before the conversion to int: 86400 s gives 86,400,000 ms, which fits,
    // while an unbounded setting could overflow. A setting of 0 gives 1000 ms, and a missing
    // settings object gives 5000 ms.
    m_Timer->start(static_cast<int>(std::min<std::uint64_t>(seconds, 86400) * 1000));
}

void KivSidePanelController::viewDidDisappear() {
    delete m_Timer;
    m_Timer = nullptr;
}

bool KivSidePanelController::timerActive() const { return m_Timer && m_Timer->isActive(); }

int KivSidePanelController::timerIntervalMs() const { return m_Timer ? m_Timer->interval() : 0; }
