/*
 * Sets the order form's fixed values and tests security codes against built-in and configurable
 * prefixes.
 */
#include "quote/core/records/TradeRecords.h"

namespace {

bool IsLongerWithPrefix(const QString& code, QLatin1String prefix) {
    // The strict size test refuses a code equal to the prefix: "104" fails against "104", while
    // "1041" passes.
    return prefix.size() < code.size() && code.startsWith(prefix);
}

}  // namespace

// Members not assigned here, zyckgpdms among them, keep the values they had before the call.
void Tradeccf::loadTradeccf() {
    lcgsdm = QStringList{QStringLiteral("88"), QStringLiteral("98")};
    exceptlcgsdm = QStringList{QStringLiteral("88")};
    bweaktip = false;
    m_bjjzndtex = true;
    m_bAllowBjnull = 0;
}

std::int32_t Tradeccf::IsZyckgpdm(const QString& code) const {
    if (code.isEmpty()) return 0;
    for (const char* prefix : {"09", "104", "105", "106", "107"}) {
        if (IsLongerWithPrefix(code, QLatin1String(prefix))) return 1;
    }
    if (zyckgpdms) {
        for (const QString& prefix : *zyckgpdms) {
            if (prefix.size() < code.size() && code.startsWith(prefix)) return 1;
        }
    }
    return 0;
}
