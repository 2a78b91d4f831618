/*
 * Reads the switch dates from the XML file and decides from them which mode a day falls in.
 * RuleReader gathers both zones in one pass, LoadMgRules hands out the two lists and LoadMgRule
 * keeps one of them. DaylightSavingModeOn touches no file and relies on the order of the list,
 * since a later pair that has begun replaces an earlier one.
 */
#include "quote/core/MgRule.h"

#include "ui/platform/XmlStream.h"

namespace kiv::quote {

namespace {

// Dates written yyyyMMdd compare as integers in calendar order; 0, an unset date, never comes.
bool HasCome(std::int32_t nDate, std::int32_t nToday) { return nDate > 0 && nToday >= nDate; }

// The "a" (US) and "eu" (Europe) children of the root "date", in
// document order.
class RuleReader : public kiv::platform::XmlStreamHandler {
public:
    void startElement(int depth, std::string_view name, const kiv::platform::XmlStreamAttributes& attributes) override {
        if (depth == 0) m_dateRoot = name == "date";
        if (depth != 1 || !m_dateRoot) return;
        std::vector<MgRuleDates>* rules = name == "a" ? &read.us : name == "eu" ? &read.europe : nullptr;
        if (rules) rules->push_back({attributes.intValue("winter"), attributes.intValue("summer")});
    }

    MgRules read;

private:
    bool m_dateRoot = false;
};

}  // namespace

std::vector<MgRuleDates> LoadMgRule(const QString& path, MgRuleZone zone) {
    MgRules rules = LoadMgRules(path);
    return zone == MgRuleZone::Us ? std::move(rules.us) : std::move(rules.europe);
}

MgRules LoadMgRules(const QString& path) {
    RuleReader reader;
    // A failed reading also drops the elements gathered before the failure.
    if (!kiv::platform::readXmlStreamFile(path, reader)) return {};
    return std::move(reader.read);
}

DaylightSavingMode DaylightSavingModeOn(const std::vector<MgRuleDates>& rules, std::int32_t nToday) {
    if (rules.empty()) return DaylightSavingMode::Neither;
    const MgRuleDates* pInForce = &rules.front();
    for (const MgRuleDates& rule : rules) {
        // With the pairs 20251102/20260308 and 20261101/20270314, day 20261101 moves on to the
        // second pair and gives Winter, while 20260401 stays with the first and gives Summer.
        if (HasCome(rule.winter, nToday) || HasCome(rule.summer, nToday)) pInForce = &rule;
    }
    if (HasCome(pInForce->summer, nToday)) return DaylightSavingMode::Summer;
    if (HasCome(pInForce->winter, nToday)) return DaylightSavingMode::Winter;
    return DaylightSavingMode::Neither;
}

}  // namespace kiv::quote
