/*
 * Builds the indicator descriptions by merging formula records with saved parameter values, and
 * writes changes back to two property list files. A load reads both dictionaries first and then
 * describes each record, because Describe looks up saved values in paramdicts. SetZbmx and SetCyZb
 * change the maps in memory and then rewrite the whole file from them, so a load should come
 * before the first change; otherwise the file is replaced by a map holding only the new entries.
 */
#include "quote/core/ZbxxInfo.h"

#include <QFileInfo>

#include "formula/indexinfo.h"
#include "formula/main_calc_interface.h"
#include "quote/core/Gb18030Text.h"
#include "ui/common/KivUtil.h"
#include "ui/platform/KeyedArchive.h"
#include "ui/platform/NumberText.h"
#include "ui/platform/PropertyList.h"

namespace {

const QString kParamFile = QStringLiteral("zbparam.dict");
const QString kTypeFile = QStringLiteral("zbtype.dict");
const QString kParamList = QStringLiteral("zbinfo");
const QString kTypeList = QStringLiteral("zbtype");

QString UnzipFile(const QString& name) { return KivUtil::JoinPath(KivUtil::GetUnZipPath(), name); }

// The map of the first element of the file's list; empty when the file,
// the list or the element is missing or of another kind.
QVariantMap FirstMap(const QString& path, const QString& listKey) {
    // A value of the wrong kind converts to an empty map or list, so each step down the document
    // can go on without its own test.
    auto document = kiv::platform::readPropertyListFile(path);
    if (!document) return {};
    const QVariantList list = document.value().toMap().value(listKey).toList();
    return list.isEmpty() ? QVariantMap() : list.front().toMap();
}

// The counterpart of FirstMap. The document is built anew around this one map, so nothing else
// that was in the file survives.
bool WriteFirstMap(const QString& path, const QString& listKey, const QVariantMap& map) {
    return bool(kiv::platform::writePropertyListFile(path, QVariantMap{{listKey, QVariantList{map}}}));
}

// The number starts at 1: the second parameter of "MA" has the key "MA_PARAM2". Callers with an
// index from 0 must add 1.
QString ParamKey(const QString& name, qsizetype i) { return name + QLatin1String("_PARAM") + QString::number(i); }

}  // namespace

bool ZbxxInfo::loadZbxxFromFile(const CMainCalcInterface* calc) {
    if (!calc) return false;
    return loadZbxxFromList(calc->GetFormulaCount(0), [calc](int i) { return calc->GetFormula(0, i); });
}

bool ZbxxInfo::loadZbxxFromList(int nCount, const std::function<const tag_INDEXINFO*(int)>& formulaAt) {
    // Tested before the old catalogue is released, so a failed load leaves it usable.
    if (nCount <= 0) return false;
    releaseZbxxs();
    zbmxs.reserve(static_cast<std::size_t>(nCount) + 1);

    // Replaces the map in memory, so a change whose write failed is lost at the next load.
    paramdicts = FirstMap(UnzipFile(kParamFile), kParamList);
    const QString typePath = UnzipFile(kTypeFile);
    zbtypeDicts = FirstMap(QFileInfo::exists(typePath)
                               ? typePath
                               : KivUtil::JoinPath(KivUtil::GetHomePath(), QStringLiteral("config/zbtype.dict")),
                           kTypeList);

    for (int i = 0; i < nCount; ++i) {
        // A skipped record shifts the positions after it, so a description is to be found by
        // nzbType and not by its place in zbmxs.
        const tag_INDEXINFO* record = formulaAt(i);
        if (record) zbmxs.push_back(Describe(*record));
    }
    return true;
}

Zbxxmx ZbxxInfo::Describe(const tag_INDEXINFO& record) const {
    Zbxxmx m;
    m.zbName = kiv::quote::DecodeGb18030Field(QByteArrayView(record.acCode, sizeof record.acCode)).value_or(QString());
    m.nzbType = record.nIndexNo;
    // Caps the count stored in the record, so the loop below stays within kMaxFormulaParams; a
    // negative count gives empty lists.
    const int nParams = std::min<int>(record.nParaNum, kMaxFormulaParams);
    // The key of the first parameter decides for the whole formula: without it, the defaults are
    // used throughout. With 5 and 10 saved for a formula of three parameters, the current values
    // become 5, 10 and the third default.
    const bool bSaved = !paramdicts.isEmpty() && paramdicts.contains(ParamKey(m.zbName, 1));
    for (int j = 0; j < nParams; ++j) {
        const tag_ParaInfo& para = record.aPara[j];
        const float fDefault = para.nDefault;
        const float fMax = para.nMax;
        const float fMin = para.nMin;
        const QVariant saved = bSaved ? paramdicts.value(ParamKey(m.zbName, j + 1)) : QVariant();
        // A parameter added after the values were saved has none: its
        // default, not 0.
        m.nParamarr.append(saved.isValid() ? float(TextIntValue(saved.toString())) : fDefault);
        m.nDefaultarr.append(fDefault);
        m.nMaxarr.append(fMax);
        m.nMinarr.append(fMin);
    }
    return m;
}

std::optional<Zbxxmx> ZbxxInfo::getZbmxfromZbType(std::int16_t nType) const {
    // The result is a copy; changes to it reach the catalogue only through SetZbmx.
    for (const Zbxxmx& m : zbmxs) {
        if (m.nzbType == nType) return m;
    }
    return std::nullopt;
}

bool ZbxxInfo::SetZbmx(const Zbxxmx& m) {
    // m must be a separate object, not a reference into zbmxs, because the erase moves or destroys
    // elements before m is read again.
    const auto found =
        std::find_if(zbmxs.begin(), zbmxs.end(), [&](const Zbxxmx& x) { return x.nzbType == m.nzbType; });
    if (found != zbmxs.end()) zbmxs.erase(found);
    zbmxs.push_back(m);
    for (qsizetype i = 0; i < m.nParamarr.size(); ++i)
        paramdicts.insert(ParamKey(m.zbName, i + 1), QString::number(m.GetParam(static_cast<std::int32_t>(i))));
    // The values went into the map through GetParam, so 12.7 is stored as "12", while the
    // description in memory keeps 12.7 until the next load.
    return WriteFirstMap(UnzipFile(kParamFile), kParamList, paramdicts);
}

bool ZbxxInfo::SetCyZb(const QString& value, const QString& key) {
    // Only a null text is refused. An empty one is stored, and Value then answers an empty text
    // rather than none.
    if (value.isNull()) return false;
    zbtypeDicts.insert(key, value);
    return WriteFirstMap(UnzipFile(kTypeFile), kTypeList, zbtypeDicts);
}

std::optional<QString> ZbxxInfo::Value(const char* prefix, const QString& breed) const {
    const QVariant value = zbtypeDicts.value(Key(prefix, breed));
    // A missing key gives an invalid variant and ends here too. Numbers and other kinds are not
    // converted to text.
    if (value.typeId() != QMetaType::QString) return std::nullopt;
    return value.toString();
}

void ZbxxInfo::encodeWithCoder(kiv::platform::KeyedArchiver& coder) const {
    coder.encodeRecords(QStringLiteral("ZbxxInfomxs"), zbmxs);
}

void ZbxxInfo::initWithCoder(const kiv::platform::KeyedUnarchiver& coder) {
    // Only the descriptions are replaced; paramdicts and zbtypeDicts keep what they held.
    zbmxs = coder.decodeRecords<Zbxxmx>(QStringLiteral("ZbxxInfomxs"));
}
