/*
 * Serves the panel's requests by passing them on to the quote core, to the static functions of
 * KivZXGManager and to the shared firm configuration. The object keeps no results of its own. Most
 * calls are plain forwards; the breed lookups also sort values by type, and the quote request
 * first checks that there is a protocol to carry it.
 */
#include "quote/panels/BaseInfoCore.h"

#include <variant>

#include "SessionManager/bridge/text/GbkText.h"
#include "SessionManager/bridge/text/KivQsCfg.h"
#include "quote/core/KivCore.h"
#include "quote/core/ProtocolCentre.h"
#include "quote/core/KivZXGManager.h"
#include "ui/common/widgets/SkinImage.h"

std::optional<QList<EKivGgPzxx>> KivCoreBaseInfoCore::GetGgPzxxList(const QString& breed) {
    const auto value = m_core.GetBreedQuoteSettings().GetGgPzxxDict(breed);
    if (!value) return std::nullopt;
    // The same dictionary holds field lists and plain texts; get_if gives null for a text, so such
    // a key reads as having no list.
    const auto* fields = std::get_if<QList<EKivGgPzxx>>(&*value);
    if (!fields) return std::nullopt;
    return *fields;
}

QString KivCoreBaseInfoCore::GetGgPzxxText(const QString& key) {
    const auto value = m_core.GetBreedQuoteSettings().GetGgPzxxDict(key);
    const auto* text = value ? std::get_if<QString>(&*value) : nullptr;
    return text ? *text : QString();
}

const QMap<QString, QString>& KivCoreBaseInfoCore::GetGgHyDict() { return m_core.GetGgHyDict(); }

QImage KivCoreBaseInfoCore::GetKivSkinImg2(const QString& folder, const QString& name) {
    // The leading :: picks the free function; without it the name would find this method, which
    // would call itself without end.
    return ::GetKivSkinImg2(folder, name);
}

std::int32_t KivCoreBaseInfoCore::IsRealInZxg(const QString& code, std::int64_t setcode) {
    return m_core.IsRealInZxg(code, setcode);
}

void KivCoreBaseInfoCore::AddZXG(const QString& code, std::int64_t setcode, const QString& name, const QString& group) {
    KivZXGManager::AddZXG(&m_core, code, setcode, name, group);
}

void KivCoreBaseInfoCore::deleteZXGFromGroup(const QStringList& groups, const QString& code, std::int64_t setcode) {
    KivZXGManager::deleteZXGFromGroup(&m_core, groups, code, setcode);
}

QStringList KivCoreBaseInfoCore::GetAllGroups() { return KivZXGManager::customGroupNames(&m_core); }

bool KivCoreBaseInfoCore::FetchHqInfo(std::int32_t setcode, const QString& code, QObject* dest) {
    // Checked first so that true means the request was handed to the core, not that a quote has
    // arrived.
    if (!kiv::quote::ProtocolCentre::ObjectOf(m_core.CenterobjectForKey(QStringLiteral("KivCoreHqProtocol"))))
        return false;
    m_core.FetchHqInfo(setcode, code, 0, dest, QVariant());
    return true;
}

QString KivCoreBaseInfoCore::QsCfgValue(const QString& domain, const QString& key, const QString& defaultValue) {
    return KivQsCfg::sharedInstance().GetValue(domain, key, defaultValue, TextEncoding::UTF8);
}
