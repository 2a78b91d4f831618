/*
 * Decides which level-2 flags, market number, level count and host group a quote request uses.
 * ResetL2flag asks the core and fills the flags; the other functions are pure and work on the
 * values handed to them, so the flags must be refreshed for a security before its targets are
 * worked out. Breed tests come before market tests, since an A-share breed has its own host group.
 */
#include "quote/panels/SidePanelRules.h"

#include <algorithm>
#include <initializer_list>

#include "quote/panels/PanelCore.h"
#include "quote/panels/PanelTexts.h"

namespace kiv::panels {

namespace {

bool RuleOneOf(const QString& breed, std::initializer_list<const char*> breeds) {
    return std::any_of(breeds.begin(), breeds.end(), [&](const char* b) { return breed == QLatin1String(b); });
}

std::int32_t ParmsFlag(PanelCore& core, const QVariantMap& request) {
    const auto reply = core.GetParms(request);
    return reply ? reply->value(QStringLiteral("RESULT")).toInt() : 0;
}

}  // namespace

bool IsAShareLevel2Breed(const QString& breed) { return RuleOneOf(breed, {"AGG", "BGG", "KCB", "ZQHG", "JYSJJ"}); }
bool IsIndexBreed(const QString& breed) { return RuleOneOf(breed, {"JYSZS", "BKZS", "HYBKZS", "HKZS", "FOREZS"}); }
bool IsHongKongBreed(const QString& breed) { return RuleOneOf(breed, {"HKGG", "HKQZ"}); }

void ResetL2flag(PanelCore& core, std::int32_t setcode, const QString& code, bool bWithHKIndex, Level2Flags& flags) {
    const QString breed = core.GetBreedTypeStr2(static_cast<std::int16_t>(setcode), code);
    if (IsHongKongBreed(breed) || (bWithHKIndex && breed == QLatin1String("HKZS"))) {
        flags.m_bLevel2 = core.GetGgL2Hqflag() ? 1 : 0;
    } else if (IsAShareLevel2Breed(breed)) {
        flags.m_bLevel2 = ParmsFlag(core, {{"MSGTYPE", "GETL2HQFLAG"}, {"SETCODE", setcode}});
        // The grant is latched: a later answer of 0 clears m_bLevel2 but leaves m_babLevel2 set.
        // OrderBookLevelCount then still gives 10, while OrderBookTarget, passed the current flag,
        // falls back to the default host group.
        if (flags.m_bLevel2 != 0) flags.m_babLevel2 = flags.m_bLevel2;
    } else if (setcode == 74) {
        flags.m_bLevel2 = ParmsFlag(core, {{"MSGTYPE", "GETMGL2HQFLAG"}});
    }
}

// The unsigned cast sends negative numbers to group 1: -1 becomes 4294967295, which is above 1.
std::int32_t DefaultTarget(std::int32_t setcode) { return static_cast<std::uint32_t>(setcode) > 1 ? 1 : 0; }

std::int32_t Level2HostTarget(std::int32_t level2, std::int32_t setcode, std::int32_t ntarget, bool tirb) {
    // Market 74 qualifies whatever ntarget is, whereas a Hong Kong market must already be in group
    // 1.
    const bool bHost =
        (MarketType(static_cast<std::int16_t>(setcode)) == kHongKongMarkets && ntarget == 1) || setcode == 74;
    return level2 != 0 && !tirb && bHost ? 3 : ntarget;
}

std::int16_t TickListMarket(std::int32_t setcode, bool ggL2, bool tirb) {
    return ggL2 && setcode == 71 && !tirb ? 31 : static_cast<std::int16_t>(setcode);
}

std::int16_t OrderBookMarket(std::int32_t setcode, bool ggL2, bool tirb, std::int32_t nggqsflag) {
    // The edition flag matters just while the Hong Kong right is held; without the right,
    // nggqsflag alone decides for market 71.
    const bool b31 = setcode == 71 && ((ggL2 && !tirb) || (!ggL2 && nggqsflag == 1));
    return b31 ? 31 : static_cast<std::int16_t>(setcode);
}

int OrderBookLevelCount(const QString& breed, const Level2Flags& flags) {
    if (!IsAShareLevel2Breed(breed)) return 5;
    return flags.m_bLevel2 != 0 || flags.m_babLevel2 != 0 ? 10 : 5;
}

std::int32_t OrderBookTarget(const QString& breed, std::int32_t level2, std::int32_t setcode, bool tirb) {
    if (IsAShareLevel2Breed(breed) && level2 != 0) return 4;
    return Level2HostTarget(level2, setcode, DefaultTarget(setcode), tirb);
}

std::int32_t FullTickTarget(const QString& breed, std::int32_t level2, std::int16_t setcode, bool tirb) {
    // Adding 1 before the 16-bit cast folds -1, 0 and 1 onto 0, 1 and 2, which give group 0.
    // Market 2 gives 3 and so group 1, as does -2, which wraps to 65535. DefaultTarget differs for
    // -1, so the two are not interchangeable.
    const std::int32_t nDefault = static_cast<std::uint16_t>(setcode + 1) > 2 ? 1 : 0;
    if (IsAShareLevel2Breed(breed)) return level2 != 0 ? 4 : nDefault;
    if (level2 == 0 || tirb) return nDefault;
    if (nDefault == 1 && MarketType(setcode) == kHongKongMarkets) return 3;
    return setcode == 74 ? 3 : nDefault;
}

}  // namespace kiv::panels
