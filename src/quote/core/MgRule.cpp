#include "quote/core/MgRule.h"

#include "ui/platform/XmlAttributes.h"
#include "ui/platform/XmlDocument.h"

namespace kiv::quote {

namespace {

bool HasCome(std::int32_t nDate, std::int32_t nToday) { return nDate > 0 && nToday >= nDate; }

std::vector<MgRuleDates> Select(const kiv::platform::XmlDocument& document, MgRuleZone zone) {
    std::vector<MgRuleDates> rules;
    const QString select = zone == MgRuleZone::Us ? QStringLiteral("/date/a") : QStringLiteral("/date/eu");
    for (const kiv::platform::XmlNode& node : document.select(select)) {
        rules.push_back(
            {GetAttrbuteIntValue(node, QStringLiteral("winter")), GetAttrbuteIntValue(node, QStringLiteral("summer"))});
    }
    return rules;
}

}  // namespace

std::vector<MgRuleDates> LoadMgRule(const QString& path, MgRuleZone zone) {
    const auto document = kiv::platform::XmlDocument::parseFile(path);
    return document ? Select(document.value(), zone) : std::vector<MgRuleDates>();
}

MgRules LoadMgRules(const QString& path) {
    const auto document = kiv::platform::XmlDocument::parseFile(path);
    if (!document) return {};
    return {Select(document.value(), MgRuleZone::Us), Select(document.value(), MgRuleZone::Europe)};
}

DaylightSavingMode DaylightSavingModeOn(const std::vector<MgRuleDates>& rules, std::int32_t nToday) {
    if (rules.empty()) return DaylightSavingMode::Neither;
    const MgRuleDates* pInForce = &rules.front();
    for (const MgRuleDates& rule : rules) {
        if (HasCome(rule.winter, nToday) || HasCome(rule.summer, nToday)) pInForce = &rule;
    }
    if (HasCome(pInForce->summer, nToday)) return DaylightSavingMode::Summer;
    if (HasCome(pInForce->winter, nToday)) return DaylightSavingMode::Winter;
    return DaylightSavingMode::Neither;
}

}  // namespace kiv::quote
