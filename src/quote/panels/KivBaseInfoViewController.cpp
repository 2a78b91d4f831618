/*
 * Keeps the quote record of one security current and passes it on. InitWithGGInfos sets the
 * security and asks at once, and a timer repeats the request through OnTime while the panel is on
 * screen. Bridge answers and auxiliary socket answers meet in OnHQBaseRecive; applyAnswer then
 * updates m_sinHqInfo, completes it with breed and industry, shows it and posts the title. The
 * code and market in m_code and m_market tie the steps together: they go out with each bridge
 * request and are compared again when its answer arrives.
 */
#include "quote/panels/KivBaseInfoViewController.h"

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "SessionManager/bridge/SessionMgrBridge.h"
#include "quote/panels/BaseInfoCodec.h"
#include "quote/panels/PanelCore.h"
#include "quote/panels/PanelTexts.h"
#include "ui/common/HqResultData.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/CustomSetting.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"

namespace {

// Stands in for the base-information view until the program sets its
// factory: it shows the panel's background and nothing else.
class BlankBaseInfoDisplay final : public KivBaseInfoDisplay {
public:
    using KivBaseInfoDisplay::KivBaseInfoDisplay;
    void ReInit(const QString&, std::int64_t, int, int) override {}
    // applyAnswer turns the missing value into an empty string, so the title then carries no
    // industry.
    std::optional<QString> GetHyName(std::int16_t) override { return std::nullopt; }
    std::optional<QString> GetHyCode(std::int16_t) override { return std::nullopt; }
    void showBase(const EKivSinHqInfo&, const QString&) override {}
    void changeScheme() override {}
};

// The static lives inside the function, so it is constructed on first use and a factory can be set
// at any point of program start.
KivBaseInfoViewController::DisplayFactory& displayFactory() {
    static KivBaseInfoViewController::DisplayFactory factory;
    return factory;
}

bool ControllerOneOf(const QString& breed, std::initializer_list<const char*> breeds) {
    return std::any_of(breeds.begin(), breeds.end(), [&](const char* b) { return breed == QLatin1String(b); });
}

QString Flag(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

// FetchBaseInfo stores the security under these two keys and OnHQBaseRecive reads it back; both
// sides must use the same ones.
constexpr char kOptionSetcode[] = "ZQSETCODE";
constexpr char kOptionCode[] = "ZQCODE";

}  // namespace

void KivBaseInfoViewController::SetDisplayFactory(DisplayFactory factory) { displayFactory() = std::move(factory); }

KivBaseInfoViewController::KivBaseInfoViewController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item,
                                                     const std::optional<QVariantMap>& param, PanelCore* core)
    : KivMacBaseViewController(delegate, std::move(item), param), m_core(core) {}

KivBaseInfoViewController::~KivBaseInfoViewController() = default;

bool KivBaseInfoViewController::tirb() const {
    return m_core && m_core->GetCustomSetting() && m_core->GetCustomSetting()->btirbflag();
}

// Adding 2 before the division rounds up: 8 fields give 3 / 3 = 1 row, 10 give 5 / 3 = 1, 11 give
// 6 / 3 = 2. From 35 fields on the result is 10.
int KivBaseInfoViewController::RowsForFieldCount(int nFields) {
    if (nFields < 8) return 0;
    return std::min(10, (nFields - 7 + 2) / 3);
}

// Runs before a security is known, so the rows come from the breed of market 0 with an empty code.
// It also resets code, breed, market and target, which is why a security has to be set after
// loading and not before.
QWidget* KivBaseInfoViewController::loadView() {
    const QString breed = m_core ? m_core->GetBreedTypeStr2(0, QString()) : QString();
    const int rows = m_core ? RowsForFieldCount(m_core->GetGgPzxxCount(breed)) : 0;
    int nDefault = 0;
    if (m_core) {
        const auto reply = m_core->GetParms({{"MSGTYPE", "GGINFO_DEFAULTNUM"}, {"PARAM0", breed}});
        // A missing or negative number counts as 0 default rows.
        if (reply) nDefault = std::max(0, reply->value(QStringLiteral("DEFAULTNUM")).toInt());
    }
    m_defrow = nDefault;
    m_resetrow = rows - nDefault;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect frame(0, 0, 320, screen ? screen->geometry().height() : 0);
    // An unset factory and a factory that returns null both end in the blank display, so the code
    // below can rely on a view.
    KivBaseInfoDisplay* display =
        displayFactory() ? displayFactory()(frame, m_core, QString(), 0, m_defrow, m_resetrow, this) : nullptr;
    if (!display) display = new BlankBaseInfoDisplay;
    display->setGeometry(frame);
    m_ebaseInfo = display;
    m_code = QStringLiteral("");
    m_breed = QStringLiteral("");
    m_market = 0;
    m_target = 0;
    m_initflag = false;
    return display;
}

void KivBaseInfoViewController::viewDidLoad() {
    ColourInfo* colours = m_core ? m_core->GetColorInfo() : nullptr;
    // The display fills itself from its palette only with autoFillBackground on; without a
    // configured colour it keeps its default look.
    if (m_ebaseInfo && colours && colours->GGKPanKou_BackColor()) {
        QPalette palette = m_ebaseInfo->palette();
        palette.setColor(QPalette::Window, toQColor(*colours->GGKPanKou_BackColor()));
        m_ebaseInfo->setPalette(palette);
        m_ebaseInfo->setAutoFillBackground(true);
    }
}

void KivBaseInfoViewController::InitWithGGInfos(const QVariantList& ggInfos) {
    if (ggInfos.isEmpty()) return;
    // The view loads first: loading starts the controller's state afresh.
    view();
    const QVariantMap info = ggInfos.front().toMap();
    const QString code = info.value(QStringLiteral("ZQCODE")).toString();
    const std::int32_t market = info.value(QStringLiteral("ZQSETCODE")).toInt();
    // Setting the same security again keeps the record and the name, so the panel does not go
    // blank until the next answer.
    if (code != m_code || market != m_market) {
        // Nothing of the previous security may show under the new one.
        m_sinHqInfo = EKivSinHqInfo();
        m_name.clear();
    }
    m_code = code;
    m_market = market;
    // The unsigned compare gives target 0 to markets 0 and 1 and target 1 to the others, a
    // negative market included.
    m_target = static_cast<std::uint32_t>(m_market) > 1 ? 1 : 0;
    m_breed = m_core ? m_core->GetBreedTypeStr2(static_cast<std::int16_t>(m_market), m_code) : QString();
    const int rows = m_core ? RowsForFieldCount(m_core->GetGgPzxxCount(m_breed)) : 0;
    // Once the security is known its whole row count becomes the default rows and none remain,
    // replacing the split made in loadView.
    m_defrow = rows;
    m_resetrow = 0;
    if (m_ebaseInfo) m_ebaseInfo->ReInit(m_code, m_market, rows, 0);
    m_initflag = true;
    OnTime();
}

// The timer may run before a security is set; an empty code then sends nothing.
void KivBaseInfoViewController::OnTime() {
    if (!m_code.isEmpty()) FetchBaseInfo();
}

// Asks the core for the level flag that suits the breed, or market 74, and leaves it in m_level2,
// where RequestTarget reads it.
void KivBaseInfoViewController::ResetL2flag() {
    if (!m_core) return;
    const QString breed = m_core->GetBreedTypeStr2(static_cast<std::int16_t>(m_market), m_code);
    if (ControllerOneOf(breed, {"HKGG", "HKQZ"})) {
        m_level2 = m_core->GetGgL2Hqflag() ? 1 : 0;
        m_bggL2flag = m_level2;
    } else if (ControllerOneOf(breed, {"AGG", "BGG", "KCB", "ZQHG", "JYSJJ"})) {
        const auto reply = m_core->GetParms({{"MSGTYPE", "GETL2HQFLAG"}, {"SETCODE", m_market}});
        m_level2 = reply ? reply->value(QStringLiteral("RESULT")).toInt() : 0;
        // Unlike m_level2, this field is not overwritten by a 0, so it holds the last non-zero
        // flag.
        if (m_level2 != 0) m_babLevel2 = m_level2;
    } else if (m_market == 74) {
        const auto reply = m_core->GetParms({{"MSGTYPE", "GETMGL2HQFLAG"}});
        m_level2 = reply ? reply->value(QStringLiteral("RESULT")).toInt() : 0;
    }
}

// Only the market field of the request changes from 71 to 31. The security kept for matching the
// answer stays at m_market, so the swap does not make the answer look foreign.
std::int16_t KivBaseInfoViewController::RequestMarket() const {
    const bool bHkLevel2 = m_core && m_core->GetGgL2Hqflag();
    return bHkLevel2 && m_market == 71 && !tirb() ? 31 : static_cast<std::int16_t>(m_market);
}

// Target 3 needs a non-zero m_level2, tirb off, and either a Hong Kong market with target 1 or
// market 74. Market 74 with m_level2 at 1 goes to 3; with m_level2 at 0 it goes to its plain
// target, 1.
std::int32_t KivBaseInfoViewController::RequestTarget() const {
    const bool bLevel2Host =
        (kiv::panels::MarketType(static_cast<std::int16_t>(m_market)) == kiv::panels::kHongKongMarkets &&
         m_target == 1) ||
        m_market == 74;
    return m_level2 != 0 && !tirb() && bLevel2Host ? 3 : m_target;
}

void KivBaseInfoViewController::FetchBaseInfo() {
    const QByteArray request = kiv::quote::BuildBaseInfoRequest(RequestMarket(), m_code);
    SessionCallParam callBack;
    callBack.CallBackObj = this;
    callBack.Sel = [this](const QVariant& answer, const QVariant& option) { OnHQBaseRecive(answer.toMap(), option); };
    // These values are fixed when the request leaves. If the user changes the security before the
    // answer comes, they no longer match and the answer is dropped.
    callBack.Param = QVariantMap{{kOptionSetcode, m_market}, {kOptionCode, m_code}};
    // Must come before RequestTarget below, which would otherwise choose the target by the flag of
    // an earlier request or security.
    ResetL2flag();
    SessionMgrBridge* bridge = m_core ? m_core->GetSessionMgr() : nullptr;
    // A request that cannot be sent is followed by the next period's.
    if (bridge)
        static_cast<void>(bridge->CallRedirectJob(kiv::quote::kBaseInfoFuncID, RequestTarget(), 0, request,
                                                  HQCacheReqParam{}, false, 0, callBack));
}

void KivBaseInfoViewController::OnHQBaseRecive(const QVariantMap& answer, const QVariant& option) {
    // A dictionary without ERR_CODE reads as 0 and passes; only an empty one or a non-zero code
    // stops here.
    if (answer.isEmpty() || answer.value(QStringLiteral("ERR_CODE")).toInt() != 0) return;
    // OnReceiveData passes an invalid option because its data comes without the security asked
    // for, so the comparison is skipped for it.
    if (option.isValid()) {
        const QVariantMap asked = option.toMap();
        if (asked.value(kOptionSetcode).toInt() != m_market || asked.value(kOptionCode).toString() != m_code) return;
    }
    applyAnswer(answer.value(QStringLiteral("KEY_DATA")).toByteArray());
}

// Wraps the socket's bytes in the dictionary form of a bridge answer, so both sources share one
// path from here on.
void KivBaseInfoViewController::OnReceiveData(int funcId, int, const HqResultData& result) {
    if (funcId != kiv::quote::kBaseInfoFuncID || result.resultStat() <= 0) return;
    OnHQBaseRecive({{"ERR_CODE", 0}, {"KEY_DATA", result.resultData()}}, QVariant());
}

void KivBaseInfoViewController::applyAnswer(const QByteArray& data) {
    // The decoder gets the kept record itself, and the steps below finish that same record in
    // place.
    const kiv::quote::BaseInfoAnswer decoded = kiv::quote::DecodeBaseInfo(data, m_sinHqInfo);
    if (!decoded.bUsable) return;
    // An answer without a name leaves the earlier one standing, while an empty name becomes a
    // single space.
    if (decoded.name) m_name = decoded.name->isEmpty() ? QStringLiteral(" ") : *decoded.name;
    EKivSinHqInfo& r = m_sinHqInfo;
    // The five prices are corrected in place, before the display and the title read them.
    for (float* price : {&r.closeP, &r.openP, &r.maxP, &r.minP, &r.nowP}) *price = GetFixValue(*price, r.xsflag);
    const QString breed = m_core ? m_core->GetBreedTypeStr2(static_cast<std::int16_t>(m_market), m_code) : QString();
    // The index flag follows from the breed, so it is set again after each decode.
    r.zsflag = ControllerOneOf(breed, {"JYSZS", "BKZS", "HYBKZS", "HKZS", "FOREZS"}) ? 1 : 0;
    r.gpcode = m_code;
    // The panel tells an option's side, and shows the name, from the record.
    if (decoded.name) r.gpname = *decoded.name;
    const auto hy = static_cast<std::int16_t>(r.belonghy);
    // The industry texts come from the display, by the number in the answer. They have to be in
    // the record before showBase and the title use it; without a display they are empty.
    r.hyname = m_ebaseInfo ? m_ebaseInfo->GetHyName(hy).value_or(QString()) : QString();
    r.hycode = m_ebaseInfo ? m_ebaseInfo->GetHyCode(hy).value_or(QString()) : QString();
    r.setcode = m_market;
    if (m_ebaseInfo) m_ebaseInfo->showBase(r, breed);
    OnGghq_Title();
}

float KivBaseInfoViewController::GetFixValue(float value, int xsflag) { return kiv::quote::GetFixValue(value, xsflag); }

// Builds the title from its arguments alone, so it can be called for a record that no controller
// holds.
QVariantMap KivBaseInfoViewController::TitleDictionary(const EKivSinHqInfo& r, const QString& gglb,
                                                       std::int32_t setcode, const QString& zqdm,
                                                       const QString& zqname) {
    QString name = zqname;
    for (const QString& prefix : {QStringLiteral("港股-"), QStringLiteral("美股-")}) {
        if (name.contains(prefix)) {
            name = name.mid(prefix.size());
            break;
        }
    }
    if (name.isEmpty()) name = QStringLiteral(" ");
    const std::uint32_t flags = static_cast<std::uint32_t>(r.zqflag);
    const bool bAShares = setcode == 0 || setcode == 1;
    QString tp = QStringLiteral("0");
    if (ControllerOneOf(gglb, {"AGG", "BGG", "KCB", "HKGG"})) {
        // 0x1000 is tested first, so flags of 0x3000 give "1" and not "2". Breeds outside the four
        // stay at "0" whatever their flags.
        tp = flags & 0x1000 ? QStringLiteral("1") : flags & 0x2000 ? QStringLiteral("2") : QStringLiteral("0");
    }
    const QString ksszt = QString::number(r.ksszt);
    // Flags travel as the strings "1" and "0". The four guarded by bAShares depend on the market
    // as well: zqflag 0x300 sets HGTZZZQ and CXG on market 1, but on market 71 both stay "0" while
    // HGT is "1" through the market alone. The ksszt value is entered under two spellings, and the
    // keys are case-sensitive.
    return {
        {"MSGTYPE", QStringLiteral("GGHQ_TITLE")},
        {"ZQSETCODE", QString::number(setcode)},
        {"ZQCODE", zqdm},
        {"ZQNAME", name},
        {"CLOSE", kiv::panels::PriceText(r.closeP, r.xsflag)},
        {"NOW", kiv::panels::PriceText(r.nowP, r.xsflag)},
        {"XSFLAG", QString::number(r.xsflag)},
        {"HYNAME", r.hyname},
        {"HYCODE", r.hycode},
        {"BELONGHY", QString::number(r.belonghy)},
        {"SPECTYPE", QString::number(static_cast<std::int32_t>(r.dspectype))},
        {"TPFLAG", tp},
        {"KSSZT", ksszt},
        {"HGT", Flag((flags & 0x4) || (flags & 0x8) || setcode == 71)},
        {"RZRQ", Flag(flags & 0x2)},
        {"KCB", Flag(gglb == QLatin1String("KCB"))},
        {"ksszt", ksszt},
        {"HGTZZZQ", Flag(bAShares && (flags & 0x200))},
        {"HGJGTZZZQ", Flag(bAShares && (flags & 0x400))},
        {"CXG", Flag(bAShares && (flags & 0x100))},
        {"FKBCXG", Flag(bAShares && (flags & 0x800))},
        {"GG", Flag(ControllerOneOf(gglb, {"HKGG", "HKZS", "HKQZ"}))},
        {"MG", Flag(ControllerOneOf(gglb, {"MGGG", "SIMPLEMG"}))},
        {"QH", Flag(ControllerOneOf(gglb, {"QHZS", "MAINQH", "SIMPLEQH", "OTHERQH"}))},
        {"ZQVIEWFLAG", QStringLiteral("1")},
    };
}

// The controller goes along as the sender, so a receiver can tell which panel the title belongs
// to.
void KivBaseInfoViewController::OnGghq_Title() {
    kiv::platform::NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(kiv::notifications::MSG_GGHQ_TITLE), QVariant::fromValue<QObject*>(this),
        TitleDictionary(m_sinHqInfo, m_breed, m_market, m_code, m_name));
}

QVariantMap KivBaseInfoViewController::GetSecuAsDict() const {
    return {{"ZQCODE", m_code}, {"ZQNAME", QStringLiteral("")}, {"ZQSETCODE", m_market}, {"TARGET", m_target}};
}

// With m_bdelayhqshowtick on, the quote reports as not delayed even when ndelaymin is above 0.
int KivBaseInfoViewController::IsDelayHq() const {
    CustomSetting* custom = m_core ? m_core->GetCustomSetting() : nullptr;
    if (custom && custom->m_bdelayhqshowtick()) return 0;
    return m_sinHqInfo.ndelaymin > 0 ? 1 : 0;
}

int KivBaseInfoViewController::GetDelayHqNum() const {
    return IsDelayHq() == 1 ? static_cast<int>(m_sinHqInfo.ndelaymin) : 0;
}

// Differs from GetDelayHqNum when the tip setting is on: with ndelaymin 15 and both settings on,
// IsDelayHq is 0 and GetDelayHqNum gives 0, but this gives 15.
int KivBaseInfoViewController::GetDelayHqNum2() const {
    CustomSetting* custom = m_core ? m_core->GetCustomSetting() : nullptr;
    const bool bTip = custom && custom->m_bdelayhqshowtip();
    return IsDelayHq() == 1 || bTip ? static_cast<int>(m_sinHqInfo.ndelaymin) : 0;
}

void KivBaseInfoViewController::changeScheme() {
    if (m_ebaseInfo) m_ebaseInfo->changeScheme();
}

void KivBaseInfoViewController::viewDidAppear() {
    // A running timer means the view is already on screen; a repeated call must not start a second
    // one.
    if (m_Timer) return;
    // Back on screen: the quote kept from before is minutes old; the
    // panel (and the title it posts) is brought current at once.
    if (m_bLeftScreen) {
        // Set only by viewDidDisappear, so a first appearance sends nothing here; InitWithGGInfos
        // has its own request.
        m_bLeftScreen = false;
        OnTime();
    }
    CustomSetting* custom = m_core ? m_core->GetCustomSetting() : nullptr;
    // A period of 0 would make a busy timer.
    const auto seconds = std::max<std::uint64_t>(1, custom ? custom->nGGReflushTime() : 5);
    m_Timer = new QTimer(this);
    connect(m_Timer, &QTimer::timeout, this, &KivBaseInfoViewController::OnTime);
    // Capped at one day before the conversion: 86400 * 1000 fits an int, which a very large
    // setting would overflow.
    m_Timer->start(static_cast<int>(std::min<std::uint64_t>(seconds, 86400) * 1000));
}

void KivBaseInfoViewController::viewDidDisappear() {
    // Read before the timer is deleted: a timer shows that the view had appeared, so one that was
    // never shown does not count as having left.
    m_bLeftScreen = m_Timer != nullptr;
    delete m_Timer;
    m_Timer = nullptr;
}

bool KivBaseInfoViewController::timerActive() const { return m_Timer && m_Timer->isActive(); }
