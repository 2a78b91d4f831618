// User formula management of the quote core.
#include "quote/core/KivCore.h"

#include <array>
#include <cstring>

#include "SessionManager/bridge/text/GbkText.h"
#include "formula/main_calc_interface.h"
#include "quote/core/DefaultIndicatorSlots.h"
#include "quote/core/FormulaBreeds.h"
#include "quote/core/Gb18030Text.h"
#include "quote/core/UserFormulaDict.h"
#include "quote/core/ZbxxInfo.h"

namespace {

// The formula name in the store's encoding; none when GBK cannot hold it.
std::optional<QByteArray> StoreName(const QString& name) {
    // The strict conversion fails as a whole when a character has no GBK form, so a lookup never
    // runs with an altered name that might match another formula.
    const GbkConversion conversion = UTF8ToGBKStrict(name.toUtf8());
    if (!conversion.ok()) return std::nullopt;
    return conversion.gbk;
}

}  // namespace

QVariantMap KivCore::GetGsDicts(const tag_INDEXINFO* record) { return kiv::quote::FormulaDictionary(record); }

// Builds a record from the dictionary, lets the engine compile and add it, then saves the user
// formulas and reloads the catalogue. Either failure, a bad dictionary or a refused formula,
// passes its text to showTextOnly and returns 0 before anything is saved.
int KivCore::ImportGs(const QVariantMap& dict) {
    if (!m_tcalc || dict.isEmpty()) return 0;
    QString error;
    const std::unique_ptr<kiv::quote::FormulaRecord> formula = kiv::quote::FormulaRecordFromDictionary(dict, &error);
    if (!formula) {
        showTextOnly(error);
        return 0;
    }
    formula->record.nIndexNo = -1;
    if (!m_tcalc->AddFormula(&formula->record)) {
        std::array<char, 1024> report{};
        std::int32_t nStart = 0;
        std::int32_t nLength = 0;
        // GetCompileError is told of 1022 of the 1024 zeroed bytes, which keeps the last two as
        // terminating zeros.
        m_tcalc->GetCompileError(&nStart, &nLength, report.data(), static_cast<int>(report.size() - 2));
        showTextOnly(DecodeGB18030Text(QByteArrayView(report.data(), static_cast<qsizetype>(report.size())))
                         .value_or(QString()));
        return 0;
    }
    m_tcalc->SaveUserFormulas();
    // The reload has to follow AddFormula, because the catalogue takes its entries from the engine
    // passed in.
    if (m_zbxxs) m_zbxxs->loadZbxxFromFile(m_tcalc.get());
    // After start-up m_sdk is the core itself, whose SetParms does nothing; the message has an
    // effect once setM_sdkDelegate has put another delegate in place.
    if (!formula->bNoPushMsg && m_sdk) {
        m_sdk->SetParms({{QStringLiteral("MSGTYPE"), QStringLiteral("ADDUSERGS")},
                         {QStringLiteral("GSDICTS"), GetGsDicts(&formula->record)}});
    }
    return 1;
}

int KivCore::IsUserGsExist(const QString& name) {
    if (!m_tcalc || name.isEmpty()) return 0;
    const std::optional<QByteArray> gbk = StoreName(name);
    // A name GBK cannot hold counts as not existing, and the test of gbk must come first because
    // the search dereferences it.
    return gbk && m_tcalc->FindFormula(0, gbk->constData()) ? 1 : 0;
}

void KivCore::ResetDefZbFlag(const QString& breed, const QString& label, const QString& gsname) {
    static_cast<void>(label);
    if (!m_zbxxs) return;
    ZbxxInfo& z = *m_zbxxs;
    // Every pane of both charts: a deleted formula stays the default of none.
    for (const auto& [get, set] : kiv::quote::kDefaultIndicatorSlots) {
        // The slots are pairs of member pointers, a getter and a setter. With gsname "ABC", a slot
        // holding "ABC" becomes "MACD" and one holding "KDJ" stays.
        if ((z.*get)(breed) == gsname) (z.*set)(QStringLiteral("MACD"), breed);
    }
}

int KivCore::DeleteGs(const QString& name) {
    for (const auto& [breed, label] : kiv::quote::kFormulaBreeds)
        ResetDefZbFlag(QLatin1String(breed), QString::fromUtf8(label), name);
    if (!m_tcalc) return 0;
    const std::optional<QByteArray> gbk = StoreName(name);
    // An empty name is stopped here and does not reach the engine.
    if (!gbk || gbk->isEmpty() || !m_tcalc->DeleteFormula(0, gbk->constData())) return 0;
    const bool bSaved = m_tcalc->SaveUserFormulas();
    if (m_zbxxs) m_zbxxs->loadZbxxFromFile(m_tcalc.get());
    // A 0 here means the save failed, although the engine has already dropped the formula.
    return bSaved ? 1 : 0;
}

QVariantList KivCore::GetUserGsArr() const {
    QVariantList list;
    if (!m_tcalc) return list;
    // The index i counts within the user group, while GetUserGsInfo hands its index to GetFormula
    // without a group, so do not exchange the two.
    const int nCount = m_tcalc->GetGroupFormulaCount(0, kUserFormulaGroup);
    for (int i = 0; i < nCount; ++i) {
        const tag_INDEXINFO* record = m_tcalc->GetGroupFormula(0, kUserFormulaGroup, i);
        // Skipped records make the list shorter than nCount, so a row's place in it need not equal
        // i.
        if (!record) continue;
        const QVariantMap dict = GetGsDicts(record);
        list.push_back(QVariantMap{{QStringLiteral("acCode"), dict.value(QStringLiteral("acCode"))},
                                   {QStringLiteral("acName"), dict.value(QStringLiteral("acName"))},
                                   {QStringLiteral("nIndexNo"), dict.value(QStringLiteral("nIndexNo"))}});
    }
    return list;
}

std::optional<QVariantMap> KivCore::GetUserGsInfo(int nIndex) const {
    const tag_INDEXINFO* record = m_tcalc ? m_tcalc->GetFormula(0, nIndex) : nullptr;
    if (!record) return std::nullopt;
    return GetGsDicts(record);
}

std::optional<QVariantMap> KivCore::GetUserGsInfo2(const QString& name) const {
    if (!m_tcalc) return std::nullopt;
    const std::optional<QByteArray> gbk = StoreName(name);
    const tag_INDEXINFO* record = gbk ? m_tcalc->FindFormula(0, gbk->constData()) : nullptr;
    if (!record) return std::nullopt;
    return GetGsDicts(record);
}

int KivCore::ReloadGs() {
    if (!m_tcalc) return 0;
    // The cast keeps the low eight bits, so the answer lies in 0 to 255.
    return static_cast<std::uint8_t>(m_tcalc->ReloadUserFormulas());
}
