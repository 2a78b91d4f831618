/*
 * Answers the formula editor's web page and carries its edits into the formula store. urlCall
 * takes a page call apart and Dispatch picks the command; commands that work on the page's formula
 * first merge its fields into the working record m_pgsinfo through UpdateGsInfo. Replies return to
 * the page as a script through Answer. A save goes through SaveZb or ChangeZb, and
 * ProcessAfterSave then handles a rename, refreshes the catalogue, and informs the chooser and the
 * SDK. The record is a private copy, so the store changes only on a save.
 */
#include "formula/editor/KivGsEditBridge.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>

#include <QByteArray>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QVariantList>

#include "SessionManager/bridge/text/GbkText.h"
#include "formula/compiled_formula.h"
#include "formula/editor/GsEditText.h"
#include "formula/formula_lists.h"
#include "formula/main_calc_interface.h"
#include "quote/core/DefaultIndicatorSlots.h"
#include "quote/core/FormulaBreeds.h"
#include "quote/core/Gb18030Text.h"
#include "quote/core/UserFormulaDict.h"
#include "quote/core/ZbxxInfo.h"
#include "ui/common/KIVCoreSDKDelegateios.h"
#include "vezeveza/memory.h"

namespace {

using kiv::formula::AnswerLineBreaks;
using kiv::formula::ResultAnswer;
using kiv::quote::CopyFormulaField;
using kiv::quote::CutAtCharacter;
using kiv::quote::StrictGbk;

// The quick lists are kept for all breeds under this one argument.
const QString kQuickListBreed = QStringLiteral("111");
constexpr int kNameMessageSize = 200;
constexpr int kCompileReportSize = 1024;

// For fixed-size record fields, where the size bounds the read. Bytes that do not decode give an
// empty string.
QString FieldText(const char* field, std::size_t nSize) {
    return kiv::quote::DecodeGb18030Field(QByteArrayView(field, static_cast<qsizetype>(nSize))).value_or(QString());
}

// For NUL-terminated texts. Null, empty and undecodable texts all give an empty string, so callers
// cannot tell them apart.
QString BufferText(const char* text) {
    return text ? kiv::quote::DecodeGb18030Bytes(QByteArrayView(text, static_cast<qsizetype>(std::strlen(text))))
                      .value_or(QString())
                : QString();
}

// A copy of text to take the place of old, which is freed. Record texts
// are packed fields: they are read and written by value.
char* ReplacedText(char* old, const char* text) {
    // The copy is made before the old text is freed, so text may be the old buffer itself.
    char* copy = CopyFormulaText(text);
    clibFree(old);
    return copy;
}

// A page value as an integer, as the page's numbers or their text; values
// beyond the range read as its end, and what is no number as 0.
qint64 Integer(const QVariant& value) {
    const double d = value.toDouble();
    if (!std::isfinite(d)) return 0;
    // The bound 9.0e18 lies below 2^63, about 9.22e18, so the cast stays in range. The cast drops
    // fractions: 2.9 becomes 2.
    return static_cast<qint64>(std::clamp(d, -9.0e18, 9.0e18));
}

// A parameter value as the page shows it: a whole number.
QString WholeNumber(float f) { return QString::asprintf("%.0f", std::isfinite(f) ? static_cast<double>(f) : 0.0); }

// A name usable for a formula: its GBK bytes, or the reason it is refused.
struct NameCheck {
    // Stays 0 when the name is refused before the store is asked.
    int result = 0;
    QString message;
    // Filled once the store has been asked, whatever its verdict; check result before using it.
    QByteArray gbk;
};

NameCheck CheckName(const CMainCalcInterface& calc, const QString& name) {
    NameCheck check;
    const std::optional<QByteArray> gbk = StrictGbk(name);
    if (!gbk) {
        check.message = QStringLiteral("公式名称含有无法保存的字符,请重新命名!");
        return check;
    }
    // The limit counts bytes, not characters, and leaves one for the terminator; a Chinese
    // character takes two bytes in GBK.
    if (gbk->size() > kFormulaNameSize - 1) {
        check.message = QStringLiteral("公式名称不能超过%1个字节,请重新命名!").arg(kFormulaNameSize - 1);
        return check;
    }
    std::array<char, kNameMessageSize> message{};
    // The size passed is two less than the zeroed buffer, so a message that uses all 198 bytes is
    // still terminated for BufferText.
    check.result = calc.CheckFormulaName(gbk->constData(), message.data(), kNameMessageSize - 2);
    check.message = BufferText(message.data());
    check.gbk = *gbk;
    return check;
}

}  // namespace

KivGsEditBridge::KivGsEditBridge(const Services& services, int gsindex, int gseditflag, int mainzbflag)
    : m_services(services), m_pgsinfo(new tag_INDEXINFO{}), m_index(gsindex) {
    if (gsindex < 1) {
        // Below 1 the editor starts with an empty record. An index of -1 is kept in it, while 0 or
        // -5 both become 0.
        m_pgsinfo->nIndexNo = static_cast<int16_t>(gsindex == -1 ? -1 : 0);
        m_pgsinfo->nDrawMode = mainzbflag ? 1 : 2;
    } else if (const tag_INDEXINFO* stored = services.tcalc ? services.tcalc->GetFormula(0, gsindex) : nullptr) {
        // The name the store knows the formula by; ProcessAfterSave compares it with the saved
        // name to detect a rename.
        m_oldName = FieldText(stored->acCode, sizeof stored->acCode);
        UpdateGsInfo2(stored, m_pgsinfo);
    } else {
        // Without a store, or with an index it does not hold, the record stays empty.
        m_index = -1;
    }
    m_editFlag = gseditflag;
}

KivGsEditBridge::KivGsEditBridge(const Services& services, const tag_INDEXINFO* gsinfo, const QString& oldgsname)
    : m_services(services), m_pgsinfo(new tag_INDEXINFO{}) {
    if (gsinfo) {
        // The old name comes from the caller because the record handed in may already carry
        // another one.
        m_oldName = oldgsname;
        UpdateGsInfo2(gsinfo, m_pgsinfo);
        m_index = m_pgsinfo->nIndexNo;
    }
}

KivGsEditBridge::~KivGsEditBridge() { FreeFormulaRecord(m_pgsinfo); }

// Cleaned in the same way as the page's path in urlCall, since the two are compared as text.
void KivGsEditBridge::SetPageFolder(const QString& folder) { m_pageFolder = QDir::cleanPath(folder); }

// Returns 1 for an address that is not a kiv-frame one, and 0 otherwise, both for a call that was
// carried out and for one that was dropped.
int KivGsEditBridge::urlCall(const QString& url, const QUrl& page) {
    if (!url.startsWith(QStringLiteral("kiv-frame"), Qt::CaseInsensitive)) return 1;
    // Calls come only from the editor's own page.
    if (m_pageFolder.isEmpty() || !page.isLocalFile() ||
        !QDir::cleanPath(page.toLocalFile()).startsWith(m_pageFolder + QLatin1Char('/'))) {
        // The slash added to the folder keeps /a/page2 from passing as /a/page, and cleaning the
        // path first resolves ".." steps.
        return 0;
    }
    // Splitting comes before percent-decoding, so a percent-encoded ";;" inside an argument does
    // not cut it. The parts are the head, one that is not read, the target, the JSON arguments and
    // the answer function.
    const QStringList parts = url.split(QStringLiteral(";;"));
    if (parts.size() < 5 || parts[0].compare(QStringLiteral("kiv-frame:WebCall"), Qt::CaseInsensitive) != 0) return 0;
    if (QUrl::fromPercentEncoding(parts[2].toUtf8()) != QStringLiteral("kivBjzb")) return 0;
    const QJsonDocument json = QJsonDocument::fromJson(QByteArray::fromPercentEncoding(parts[3].toUtf8()));
    if (!json.isObject() || json.object().isEmpty()) return 0;
    const std::optional<QString> function =
        kiv::quote::DecodeGb18030Bytes(QByteArray::fromPercentEncoding(parts[4].toUtf8()));
    // A function name that does not decode is passed on as empty; the command itself still runs.
    Dispatch(json.object().toVariantMap(), function.value_or(QString()));
    return 0;
}

void KivGsEditBridge::Dispatch(const QVariantMap& call, const QString& answerFunction) {
    // The handlers below use tcalc without testing it, so this check has to stay ahead of them.
    if (!m_services.tcalc) return;
    const QString command = call.value(QStringLiteral("zbFunc")).toString();
    if (command == QLatin1String("getZbInfo")) {
        Answer(answerFunction, GetZbInfo());
    } else if (command == QLatin1String("checkAcCode")) {
        const QString answer = CheckAcCode(call);
        if (!answer.isEmpty()) Answer(answerFunction, answer);
    } else if (command == QLatin1String("resetAcCode")) {
        ResetAcCode(call);
    } else if (command == QLatin1String("setParam")) {
        // A zero, missing or non-numeric "result" leaves the record as it was.
        if (Integer(call.value(QStringLiteral("result"))) != 0) UpdateGsInfo(call);
    } else if (command == QLatin1String("explainZb")) {
        // A refused update ends the command without an answer; the same holds for compileZb.
        if (UpdateGsInfo(call)) Answer(answerFunction, ExplainZb());
    } else if (command == QLatin1String("compileZb")) {
        if (UpdateGsInfo(call)) Answer(answerFunction, CompileZb());
    } else if (command == QLatin1String("saveZb")) {
        if (UpdateGsInfo(call)) SaveZb();
    } else if (command == QLatin1String("changeZb")) {
        if (UpdateGsInfo(call)) ChangeZb();
    }
    // "stickupZb" and "copyZb" ask for nothing.
}

void KivGsEditBridge::Answer(const QString& function, const QString& text) {
    const QString script = kiv::formula::AnswerScript(function, text);
    // The answer is dropped when no evaluator is set or the function name was refused.
    if (!script.isEmpty() && m_evaluate) m_evaluate(script);
}

QString KivGsEditBridge::CheckAcCode(const QVariantMap& call) const {
    const QVariant name = call.value(QStringLiteral("acCode"));
    // The empty string tells Dispatch to send no answer at all, which differs from an answer with
    // result 0.
    if (name.typeId() != QMetaType::QString) return {};
    const NameCheck check = CheckName(*m_services.tcalc, name.toString());
    return ResultAnswer(check.result, AnswerLineBreaks(check.message));
}

void KivGsEditBridge::ResetAcCode(const QVariantMap& call) {
    const QVariant name = call.value(QStringLiteral("newAcCode"));
    if (name.typeId() != QMetaType::QString) return;
    const NameCheck check = CheckName(*m_services.tcalc, name.toString());
    // The new name is checked first, so a refused one leaves the record untouched.
    if (!check.result || !UpdateGsInfo(call)) return;
    // UpdateGsInfo has just written the page's acCode, so it is remembered before the new name
    // overwrites it. With acCode "A" and newAcCode "B", the old name becomes "A" and the record
    // "B", and a later save treats that as a rename.
    m_oldName = FieldText(m_pgsinfo->acCode, sizeof m_pgsinfo->acCode);
    CopyFormulaField(m_pgsinfo->acCode, sizeof m_pgsinfo->acCode, check.gbk);
}

QString KivGsEditBridge::ExplainZb() {
    QString explanation;
    // An absent or empty text is not sent to the store; the page then gets result 1 with an empty
    // message.
    if (m_pgsinfo->lpszDefTxt && *m_pgsinfo->lpszDefTxt) {
        explanation = BufferText(m_services.tcalc->ExplainFormula(m_pgsinfo->lpszDefTxt));
    }
    return ResultAnswer(1, AnswerLineBreaks(explanation));
}

QString KivGsEditBridge::CompileZb() {
    const int nResult = m_services.tcalc->CompileFormula(m_pgsinfo);
    // The compile only checks the text: saving compiles the store's copy.
    ReleaseCompiled();
    if (nResult) return ResultAnswer(nResult, QStringLiteral("编译成功"));
    std::array<char, kCompileReportSize> report{};
    std::int32_t nStart = 0;
    std::int32_t nLength = 0;
    // As with the name message, two bytes of the zeroed buffer are held back, so up to 1022 bytes
    // of report remain terminated.
    m_services.tcalc->GetCompileError(&nStart, &nLength, report.data(), kCompileReportSize - 2);
    return ResultAnswer(0, AnswerLineBreaks(BufferText(report.data())));
}

void KivGsEditBridge::SaveZb() {
    // Any compiled rows are dropped first, so AddFormula receives the record without them.
    ReleaseCompiled();
    // When the store refuses the formula, nothing is written to disk and none of the steps after a
    // save run.
    if (!m_services.tcalc->AddFormula(m_pgsinfo)) return;
    m_services.tcalc->SaveUserFormulas();
    ProcessAfterSave();
}

// Overwrites the stored formula of the same name in place and falls back to SaveZb when there is
// none. The stored record is changed before its text is known to compile, so a copy is kept to
// undo the change.
void KivGsEditBridge::ChangeZb() {
    CMainCalcInterface& calc = *m_services.tcalc;
    tag_INDEXINFO* stored = calc.FindFormula(0, m_pgsinfo->acCode);
    if (!stored) {
        SaveZb();
        return;
    }
    // Only a user formula is the editor's to replace.
    if (!(stored->nDelStatus & kFormulaUser)) return;
    // Value-initialised because UpdateGsInfo2 frees the destination's old texts, which must be
    // null here. Both ways out below free this copy.
    tag_INDEXINFO* previous = new tag_INDEXINFO{};
    UpdateGsInfo2(stored, previous);
    // The stored record stays where it is, a user formula of the user group.
    const auto restorePlace = [stored, index = stored->nIndexNo] {
        // The index was captured before the overwrite, since UpdateGsInfo2 brings in the page's
        // nIndexNo, nDelStatus and nType.
        stored->nIndexNo = index;
        stored->nDelStatus = stored->nDelStatus | kFormulaUser;
        stored->nType = kUserFormulaGroup;
    };
    UpdateGsInfo2(m_pgsinfo, stored);
    restorePlace();
    // Compiles the stored record itself, because UpdateGsInfo2 does not carry compiled rows
    // across.
    if (calc.CompileFormula(stored)) {
        FreeFormulaRecord(previous);
        calc.SaveUserFormulas();
        ProcessAfterSave();
        return;
    }
    // A text that does not compile changes nothing in the store.
    UpdateGsInfo2(previous, stored);
    restorePlace();
    // The failed attempt ran on this same record and the copy holds no compiled rows, so the
    // restored text is compiled anew.
    calc.CompileFormula(stored);
    FreeFormulaRecord(previous);
}

void KivGsEditBridge::ReleaseCompiled() {
    CompiledFormula::Free(m_pgsinfo->pCompiled);
    // Cleared at once so that no later release or compile meets a pointer to the freed block.
    m_pgsinfo->pCompiled = nullptr;
}

// Reads and checks all of the page's fields before writing any, so a false result leaves the
// record unchanged. A call without a "zbInfo" map counts as a success that changes nothing, and
// the command goes on with the record as it stands.
bool KivGsEditBridge::UpdateGsInfo(const QVariantMap& call) {
    const QVariant info = call.value(QStringLiteral("zbInfo"));
    if (info.typeId() != QMetaType::QVariantMap) return true;
    const QVariantMap zb = info.toMap();
    for (const char* key : {"acCode", "acName", "lpszDefTxt"}) {
        if (zb.value(QLatin1String(key)).typeId() != QMetaType::QString) return false;
    }
    const std::optional<QByteArray> code = StrictGbk(zb.value(QStringLiteral("acCode")).toString());
    const std::optional<QByteArray> name = StrictGbk(zb.value(QStringLiteral("acName")).toString());
    const std::optional<QByteArray> defTxt =
        StrictGbk(kiv::formula::FormulaText(zb.value(QStringLiteral("lpszDefTxt")).toString()));
    // The help text is not among the required fields: when it is missing it reads as empty and
    // replaces the record's help.
    const std::optional<QByteArray> help = StrictGbk(zb.value(QStringLiteral("lpszHelp")).toString());
    // A formula name that is too long is refused, not cut, because a shortened name could match
    // another formula.
    if (!code || !name || !defTxt || !help || code->size() > kFormulaNameSize - 1) return false;

    // The record holds at most kMaxFormulaParams parameters.
    const int nParaNum =
        std::min<int>(static_cast<std::uint8_t>(Integer(zb.value(QStringLiteral("nParaNum")))), kMaxFormulaParams);
    const QVariant paraValue = zb.value(QStringLiteral("aPara"));
    const QVariantList paras = paraValue.typeId() == QMetaType::QVariantList ? paraValue.toList() : QVariantList();
    // With nParaNum 3 and two list entries, two are read and the third parameter keeps what the
    // record already held.
    const int nEntries =
        std::min<int>(nParaNum, static_cast<int>(std::min<qsizetype>(paras.size(), kMaxFormulaParams)));
    // Entries are gathered here first, so a bad second entry cannot leave the first one already
    // changed in the record.
    std::array<tag_ParaInfo, kMaxFormulaParams> read{};
    for (int i = 0; i < nEntries; ++i) {
        if (paras[i].typeId() != QMetaType::QVariantMap) return false;
        const QVariantMap entry = paras[i].toMap();
        const QVariant paraName = entry.value(QStringLiteral("acParaName"));
        if (paraName.typeId() != QMetaType::QString) return false;
        const std::optional<QByteArray> gbk = StrictGbk(paraName.toString());
        if (!gbk) return false;
        tag_ParaInfo& slot = read[static_cast<std::size_t>(i)];
        // Starts from the record's own entry, so whatever is not set below keeps its value.
        std::memcpy(static_cast<void*>(&slot), &m_pgsinfo->aPara[i], sizeof slot);
        // Unlike the formula's name, an over-long parameter name is shortened to fit, with one
        // byte left for the terminator.
        CopyFormulaField(slot.acParaName, sizeof slot.acParaName, CutAtCharacter(*gbk, sizeof slot.acParaName - 1));
        // Parameters travel as whole numbers in both directions, so a default of 2.7 is stored as
        // 2.
        slot.nDefault = static_cast<float>(Integer(entry.value(QStringLiteral("nDefault"))));
        slot.nMax = static_cast<float>(Integer(entry.value(QStringLiteral("nMax"))));
        slot.nMin = static_cast<float>(Integer(entry.value(QStringLiteral("nMin"))));
        slot.nStep = static_cast<float>(Integer(entry.value(QStringLiteral("nStep"))));
    }

    tag_INDEXINFO& r = *m_pgsinfo;
    CopyFormulaField(r.acCode, sizeof r.acCode, *code);
    CopyFormulaField(r.acName, sizeof r.acName, CutAtCharacter(*name, sizeof r.acName - 1));
    r.lpszDefTxt = ReplacedText(r.lpszDefTxt, defTxt->constData());
    r.lpszHelp = ReplacedText(r.lpszHelp, help->constData());
    // The casts keep only the low bits: -1 becomes 4294967295 here, and 256 would become 0 in nSet
    // or nType.
    r.nDelStatus = static_cast<std::uint32_t>(Integer(zb.value(QStringLiteral("nDelStatus"))));
    r.nDrawMode = static_cast<std::uint32_t>(Integer(zb.value(QStringLiteral("nDrawMode"))));
    r.nParaNum = static_cast<std::uint8_t>(nParaNum);
    r.nSet = static_cast<std::uint8_t>(Integer(zb.value(QStringLiteral("nSet"))));
    r.nType = static_cast<std::uint8_t>(Integer(zb.value(QStringLiteral("nType"))));
    r.nIndexNo = static_cast<std::int16_t>(Integer(zb.value(QStringLiteral("nIndexNo"))));
    std::memcpy(static_cast<void*>(r.aPara), read.data(), sizeof(tag_ParaInfo) * static_cast<std::size_t>(nEntries));
    return true;
}

// Copies a record with texts of its own, freeing those the destination had, so the destination
// must be initialised. pCompiled is not touched: the destination keeps its rows, which no longer
// match its text until it is compiled again.
void KivGsEditBridge::UpdateGsInfo2(const tag_INDEXINFO* source, tag_INDEXINFO* destination) {
    if (!source || !destination || source == destination) return;
    tag_INDEXINFO& d = *destination;
    std::memcpy(d.acCode, source->acCode, sizeof d.acCode);
    std::memcpy(d.acName, source->acName, sizeof d.acName);
    d.lpszDefTxt = ReplacedText(d.lpszDefTxt, source->lpszDefTxt);
    d.lpszHelp = ReplacedText(d.lpszHelp, source->lpszHelp);
    d.lpszParaTxt = ReplacedText(d.lpszParaTxt, source->lpszParaTxt);
    d.nDelStatus = source->nDelStatus;
    d.nDrawMode = source->nDrawMode;
    // The count is capped before it serves as a size for the copy below. Slots past the count keep
    // their old contents.
    d.nParaNum = std::min<std::uint8_t>(source->nParaNum, kMaxFormulaParams);
    d.nSet = source->nSet;
    d.nType = source->nType;
    d.nIndexNo = source->nIndexNo;
    std::memcpy(static_cast<void*>(d.aPara), source->aPara, sizeof(tag_ParaInfo) * d.nParaNum);
    // Capped like the parameter count, because the next copy takes its size from it.
    d.nLineNum = std::min<std::uint8_t>(source->nLineNum, kMaxFormulaLines);
    std::memcpy(static_cast<void*>(d.aLine), source->aLine, sizeof(tag_LineInfo) * d.nLineNum);
    d.nAxisType = source->nAxisType;
    d.nAddXAxisNum = source->nAddXAxisNum;
    d.nZBXSFlag = source->nZBXSFlag;
    d.nZBShowXS = source->nZBShowXS;
    std::memcpy(static_cast<void*>(d.afAddXAxis), source->afAddXAxis, sizeof d.afAddXAxis);
    std::memcpy(static_cast<void*>(d.fAxisValue), source->fAxisValue, sizeof d.fAxisValue);
    std::memcpy(d.nFlag_Ver, source->nFlag_Ver, sizeof d.nFlag_Ver);
    std::memcpy(d.lpszPassword, source->lpszPassword, sizeof d.lpszPassword);
}

QVariantMap KivGsEditBridge::GetGsDicts(const tag_INDEXINFO* record) { return kiv::quote::FormulaDictionary(record); }

QString KivGsEditBridge::GetZbInfo() const {
    using kiv::formula::JsonString;
    using kiv::formula::PageText;
    const tag_INDEXINFO& r = *m_pgsinfo;
    QStringList paras;
    for (int i = 0; i < std::min<int>(r.nParaNum, kMaxFormulaParams); ++i) {
        const tag_ParaInfo& p = r.aPara[i];
        paras.push_back(QStringLiteral("{\"acParaName\":%1,\"nMin\":%2,\"nMax\":%3,\"nStep\":%4,\"nDefault\":%5}")
                            .arg(JsonString(FieldText(p.acParaName, sizeof p.acParaName)), WholeNumber(p.nMin),
                                 WholeNumber(p.nMax), WholeNumber(p.nStep), WholeNumber(p.nDefault)));
    }
    // Each arg call fills all its markers in one pass, so a "%2" inside a formula's text is not
    // expanded. The second literal gets its own values before the parts are joined, which lets its
    // numbering start at 1 again.
    return QStringLiteral("{\"nIndexNo\": %1,\"acCode\": %2,\"acName\": %3,\"lpszDefTxt\": %4,")
               .arg(QString::number(r.nIndexNo), JsonString(FieldText(r.acCode, sizeof r.acCode)),
                    JsonString(FieldText(r.acName, sizeof r.acName)), JsonString(PageText(BufferText(r.lpszDefTxt)))) +
           QString(41, QLatin1Char(' ')) +
           QStringLiteral(
               "\"lpszHelp\": %1,\"nSet\": 0,\"nType\": 15,\"nParaNum\": %2,\"nLineNum\": %3,"
               "\"nDrawMode\": %4,\"nDelStatus\": 2,\"aPara\": [%5]}")
               .arg(JsonString(PageText(BufferText(r.lpszHelp))), QString::number(r.nParaNum),
                    QString::number(r.nLineNum), QString::number(static_cast<std::int32_t>(r.nDrawMode)),
                    paras.join(QLatin1Char(',')));
}

void KivGsEditBridge::ProcessAfterSave() {
    const QString name = FieldText(m_pgsinfo->acCode, sizeof m_pgsinfo->acCode);
    // A changed name means the store now holds the new formula beside the old one. Renaming "A" to
    // "B" has saved "B" by now; here "A" is deleted and the lists that name it are switched to
    // "B".
    if (!m_oldName.isEmpty() && m_oldName != name) {
        const std::optional<QByteArray> old = StrictGbk(m_oldName);
        // The store was already written with both formulas in it, so it is saved again, but only
        // if the deletion took place.
        if (old && m_services.tcalc->DeleteFormula(0, old->constData())) m_services.tcalc->SaveUserFormulas();
        UpdateNewZbName(name, m_oldName);
    }
    // The catalogue describes the formulas by their place in the store,
    // which an add or a delete has changed.
    if (m_services.zbxxs) m_services.zbxxs->loadZbxxFromFile(m_services.tcalc);
    // Must come before PopView, which reads this flag to decide whether to reload the chooser.
    if (m_fxtdelegate) m_fxtdelegate->SetReloadFlag(1);
    PopView();
    if (m_services.sdk) {
        m_services.sdk->SetParms({{QStringLiteral("MSGTYPE"), QStringLiteral("ADDUSERGS")},
                                  {QStringLiteral("GSDICTS"), GetGsDicts(m_pgsinfo)}});
    }
}

void KivGsEditBridge::UpdateNewZbName(const QString& newname, const QString& oldname) {
    // The quick lists share a single breed key and need one pass, while the default slots are kept
    // per breed and are visited for each.
    ResetCyZbFlag(oldname, newname);
    for (const auto& [breed, label] : kiv::quote::kFormulaBreeds) {
        ResetDefZbFlag(QLatin1String(breed), oldname, newname);
    }
}

int KivGsEditBridge::ResetCyZbFlag(const QString& oldname, const QString& gsname) {
    if (!m_services.zbxxs) return 1;
    ZbxxInfo& z = *m_services.zbxxs;
    using Getter = std::optional<QString> (ZbxxInfo::*)(const QString&) const;
    using Setter = bool (ZbxxInfo::*)(const QString&, const QString&);
    // Pairs of member pointers let one loop treat the three lists alike; a further list needs only
    // its own pair here.
    static constexpr std::array<std::pair<Getter, Setter>, 3> kLists{{
        {&ZbxxInfo::GetFxtZtCyZb, &ZbxxInfo::SetFxtZtCyZb},
        {&ZbxxInfo::GetFxtFtCyZb, &ZbxxInfo::SetFxtFtCyZb},
        {&ZbxxInfo::GetZstFtCyZb, &ZbxxInfo::SetZstFtCyZb},
    }};
    for (const auto& [get, set] : kLists) {
        const std::optional<QString> list = (z.*get)(kQuickListBreed);
        if (!list || list->isEmpty()) continue;
        QStringList names = list->split(QLatin1Char(','));
        // Names are compared as whole list entries, so renaming "A" to "B" turns "MA,A,KDJ" into
        // "MA,B,KDJ" and leaves "MA" alone. A list without the old name is not written back.
        if (!names.contains(oldname)) continue;
        std::replace(names.begin(), names.end(), oldname, gsname);
        (z.*set)(names.join(QLatin1Char(',')), kQuickListBreed);
    }
    return 1;
}

int KivGsEditBridge::ResetDefZbFlag(const QString& breed, const QString& oldname, const QString& gsname) {
    if (!m_services.zbxxs) return 1;
    ZbxxInfo& z = *m_services.zbxxs;
    for (const auto& [get, set] : kiv::quote::kDefaultIndicatorSlots) {
        // Only slots that hold the old name are rewritten, so a default chosen from another
        // formula survives the rename.
        if ((z.*get)(breed) == oldname) (z.*set)(gsname, breed);
    }
    return 1;
}

void KivGsEditBridge::PopView() {
    // Reloads only if the editor was opened with its edit flag, a chooser is attached and that
    // chooser's reload flag is set. The flag is not cleared here.
    if (m_editFlag && m_fxtdelegate && m_fxtdelegate->GetReloadFlag()) m_fxtdelegate->Reload();
}
