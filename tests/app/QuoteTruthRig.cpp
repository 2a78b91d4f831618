#include "app/QuoteTruthRig.h"

#include <cmath>
#include <cstring>
#include <sstream>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "SessionManager/bridge/SessionMgr.h"
#include "app/KivAppMainWindowController.h"
#include "app/MainFrameWindow.h"
#include "market/AfterHours.h"
#include "marketrig/QuotesOnly.h"
#include "support/bundle_version.h"
#include "ui/common/KivUtil.h"

namespace truthtest {

namespace {

bool TruthCodeStarts(const market::Security& s, const char* prefix) { return s.m_strCode.rfind(prefix, 0) == 0; }

// A plain security of its board: no flags, no depositary receipt, trading.
bool TruthPlainShare(const market::Security& s) { return s.m_nFlags == 0 && s.m_nSpecType == 0; }

}  // namespace

const market::Security* FindKind(const market::CMarket& m, const char* kind) {
    using market::Kind;
    const auto is = [&](const char* k) { return std::strcmp(kind, k) == 0; };
    for (const market::Security& s : m.Universe().All()) {
        const bool bStock = s.m_kind == Kind::kStock && TruthPlainShare(s);
        bool bPick = false;
        if (is("上证主板")) bPick = bStock && s.m_nSetcode == market::kSH && TruthCodeStarts(s, "60") && !s.m_bST;
        if (is("深证主板")) bPick = bStock && s.m_nSetcode == market::kSZ && TruthCodeStarts(s, "00") && !s.m_bST;
        if (is("科创板")) bPick = bStock && s.m_nSetcode == market::kSH && TruthCodeStarts(s, "688");
        if (is("创业板")) bPick = bStock && s.m_nSetcode == market::kSZ && TruthCodeStarts(s, "300");
        if (is("创业板301")) bPick = bStock && s.m_nSetcode == market::kSZ && TruthCodeStarts(s, "301");
        if (is("ST股"))
            bPick = bStock && s.IsAShareMarket() && s.m_bST && !TruthCodeStarts(s, "688") && !TruthCodeStarts(s, "30");
        if (is("指数")) bPick = s.m_kind == Kind::kIndex && s.m_nSetcode == market::kSZ && s.m_strCode == "399001";
        if (is("板块")) bPick = s.m_kind == Kind::kBlock;
        if (is("港股")) bPick = bStock && s.m_nSetcode == market::kHK;
        if (is("基金")) bPick = s.m_kind == Kind::kFund && s.m_nSetcode == market::kSH;
        if (is("债券")) bPick = s.m_kind == Kind::kBond;
        if (is("期货")) bPick = s.m_kind == Kind::kFuture;
        if (bPick) return &s;
    }
    return nullptr;
}

std::vector<Pick> EveryKind(const market::CMarket& m) {
    std::vector<Pick> picks;
    for (const char* kind : {"上证主板", "深证主板", "科创板", "创业板", "创业板301", "ST股", "指数", "板块", "港股",
                             "基金", "债券", "期货"}) {
        picks.push_back({kind, FindKind(m, kind)});
        EXPECT_NE(picks.back().security, nullptr) << "the market lists no " << kind;
    }
    return picks;
}

std::optional<std::pair<double, double>> BoardLimits(const market::Security& s, double dPrevClose) {
    using market::Kind;
    double dRate = 0;
    const bool bShare = s.m_kind == Kind::kStock || s.m_kind == Kind::kFund;
    if (bShare && s.IsAShareMarket()) {
        const bool bWide = (s.m_nSetcode == market::kSH && TruthCodeStarts(s, "688")) ||
                           (s.m_nSetcode == market::kSZ && TruthCodeStarts(s, "30"));
        dRate = bWide ? 0.20 : s.m_bST ? 0.05 : 0.10;
    } else if (s.m_kind == Kind::kFuture || s.m_kind == Kind::kFutureIndex) {
        // The exchanges' contracts: the financial futures 10 %, the
        // commodities 6 %.
        dRate = s.m_nSetcode == market::kFinancialFutures ? 0.10 : 0.06;
    }
    if (dRate <= 0 || dPrevClose <= 0) return std::nullopt;
    const double dUnit = std::pow(10.0, s.m_nDecimals);
    const double dStep = std::floor(dPrevClose * dRate * dUnit + 0.5 + 0.001) / dUnit;
    return std::pair{std::floor((dPrevClose + dStep) * dUnit + 0.5 + 0.001) / dUnit,
                     std::floor(dPrevClose * (1 - dRate) * dUnit + 0.5 + 0.001) / dUnit};
}

namespace {

// The exponential average of a series, seeded with its first value.
std::vector<double> TruthEma(const std::vector<double>& x, int n) {
    std::vector<double> y(x.size());
    for (std::size_t k = 0; k < x.size(); ++k) y[k] = k == 0 ? x[0] : (2 * x[k] + (n - 1) * y[k - 1]) / (n + 1);
    return y;
}

}  // namespace

std::array<double, 3> Macd(const std::vector<double>& closes, int shortN, int longN, int midN) {
    if (closes.empty()) return {0, 0, 0};
    const std::vector<double> fast = TruthEma(closes, shortN);
    const std::vector<double> slow = TruthEma(closes, longN);
    std::vector<double> dif(closes.size());
    for (std::size_t k = 0; k < closes.size(); ++k) dif[k] = fast[k] - slow[k];
    const std::vector<double> dea = TruthEma(dif, midN);
    return {dif.back(), dea.back(), (dif.back() - dea.back()) * 2};
}

std::optional<Shown> ParseShown(const QString& text) {
    static const QRegularExpression kNumber(
        QStringLiteral("^\\s*([+-]?\\d+)(?:\\.(\\d+))?\\s*(万亿|亿|万|%| BP)?\\s*$"));
    const QRegularExpressionMatch match = kNumber.match(text);
    if (!match.hasMatch()) return std::nullopt;
    const QString fraction = match.captured(2);
    const QString unit = match.captured(3);
    const double dScale = unit == QStringLiteral("万亿") ? 1e12
                          : unit == QStringLiteral("亿") ? 1e8
                          : unit == QStringLiteral("万") ? 1e4
                                                         : 1;
    Shown shown;
    shown.decimals = static_cast<int>(fraction.size());
    const double dNumber =
        (match.captured(1) + (fraction.isEmpty() ? QString() : QLatin1Char('.') + fraction)).toDouble();
    shown.value = dNumber * dScale;
    shown.step = std::pow(10.0, -shown.decimals) * dScale;
    return shown;
}

void Table::Add(const std::string& field, const std::string& shown, const std::string& expected, bool agrees) {
    m_rows.push_back({m_kind, m_screen, field, shown, expected, agrees});
}

void Table::Number(const std::string& field, const QString& shown, std::optional<double> expected, int decimals) {
    const std::optional<Shown> value = ParseShown(shown);
    std::ostringstream want;
    if (!expected) {
        want << "--";
        Add(field, shown.toStdString(), want.str(), !value);
        return;
    }
    want.precision(12);
    want << *expected;
    if (decimals >= 0) want << " (" << decimals << " decimals)";
    bool bAgrees = value && std::fabs(value->value - *expected) <= value->step / 2 + std::fabs(*expected) * 1e-6 + 1e-9;
    if (bAgrees && decimals >= 0) bAgrees = value->decimals == decimals;
    Add(field, shown.toStdString(), want.str(), bAgrees);
}

void Table::Text(const std::string& field, const QString& shown, const QString& expected) {
    Add(field, shown.toStdString(), expected.toStdString(), shown == expected);
}

void Table::Flag(const std::string& field, int shown, int expected) {
    Add(field, std::to_string(shown), std::to_string(expected), shown == expected);
}

bool Table::AllAgree() const {
    return std::all_of(m_rows.begin(), m_rows.end(), [](const Row& r) { return r.agrees; });
}

std::string Table::Report() const {
    std::ostringstream out;
    for (const Row& r : m_rows) {
        out << (r.agrees ? "  " : "✗ ") << r.kind << " | " << r.screen << " | " << r.field << " | shown \"" << r.shown
            << "\" | market " << r.expected << '\n';
    }
    return out.str();
}

Program::Program() {
    kiv::platform::AlertPresenter::install(&m_alerts);
    // The charts save the user's chart settings; the run leaves none it did
    // not find.
    m_settings = KivUtil::JoinPath(KivUtil::GetUnZipPath(), QStringLiteral("customsetting.plist"));
    m_hadSettings = QFileInfo::exists(m_settings);
}

Program::~Program() {
    if (m_delegate && m_delegate->appMainWindowController() && m_delegate->appMainWindowController()->isWindowLoaded())
        m_delegate->appMainWindowController()->window()->close();
    m_delegate.reset();
    SessionMgr::Instance().Shutdown();
    kiv::platform::AlertPresenter::install(nullptr);
    if (!m_hadSettings) QFile::remove(m_settings);
}

bool Program::Start() {
    m_delegate = std::make_unique<marketrig::MarketDelegate>(m_rig->QuotePort());
    m_delegate->setBundleVersion(kivtest::FreshBundleVersion());
    QObject::connect(m_delegate.get(), &KivAppDelegate::mainWindowShown, [this] { m_shown = true; });
    m_delegate->applicationDidFinishLaunching();
    marketrig::PressQuotesOnlyWhenShown(*m_delegate);
    if (!QTest::qWaitFor([&] { return m_shown; }, kWaitMs)) {
        ADD_FAILURE() << "the main window never showed";
        return false;
    }
    m_delegate->appMainWindowController()->window()->resize(1400, 900);
    return true;
}

market::Quote Program::QuoteOf(const market::Security& s) {
    market::Quote q = m_rig->Data().QuoteAt(s, Now(), 5);
    q.m_dAfterHoursVolume = market::AfterHoursVolumeToday(m_rig->Data(), s, Now());
    return q;
}

KivMacBaseViewController* Program::Current() const {
    return m_delegate ? m_delegate->appMainWindowController()->currentScreen() : nullptr;
}

}  // namespace truthtest
