/*
 * Loads column sets from two XML files and answers a list's titles, column ids and widths by set
 * id. The constructor fills m_sets and m_sets2; most queries then find a set in one of them, with
 * the host's row setting choosing which, and derive their list through shared helpers.
 * ReadListColumnSet needs no instance and reads the second file through the same document cache.
 * An unknown id or unreadable file gives empty lists or a null pointer.
 */
#include "quote/lists/MultiHqXmlUtil.h"

#include <algorithm>
#include <memory>

#include "quote/lists/ZXGColumn.h"
#include "ui/common/KIVCoreSDKDelegateios.h"
#include "ui/common/KivUtil.h"
#include "ui/platform/FileStampCache.h"
#include "ui/platform/XmlAttributes.h"
#include "ui/platform/XmlDocument.h"

using kiv::platform::XmlDocument;
using kiv::platform::XmlNode;

namespace {

constexpr qint64 kNameColumn = 1;
constexpr qint64 kName2Column = 1011;

using SharedXml = std::shared_ptr<const XmlDocument>;

// Every list page reads its column sets when it is made: each file is
// parsed once and kept until it changes on disk.
SharedXml ReadHomeXml(const QString& relative) {
    static kiv::platform::FileStampCache<SharedXml> parsed;
    const QString path = KivUtil::JoinPath(KivUtil::GetHomePath(), relative);
    return parsed
        .get(path,
             [](const QString& file) -> SharedXml {
                 // A file that does not parse becomes a null document, which the readers take as
                 // having no sets. A caller's shared pointer keeps its document alive even if the
                 // cache moves on to a newer one.
                 auto outcome = XmlDocument::parseFile(file);
                 return outcome ? std::make_shared<const XmlDocument>(std::move(outcome).value()) : nullptr;
             })
        .value_or(nullptr);
}

QList<multiHqInfo> LoadSets(const QString& relative) {
    QList<multiHqInfo> sets;
    const SharedXml doc = ReadHomeXml(relative);
    if (!doc) return sets;
    for (const XmlNode& node : doc->select(QStringLiteral("//NodesCol"))) {
        multiHqInfo set;
        set.nodeName = GetAttributeStringValue(node, QStringLiteral("ID"));
        set.sortColID = GetAttrbuteIntValue(node, QStringLiteral("SortColID"));
        set.scrollflag = GetAttrbuteBoolValue(node, QStringLiteral("Scrollflag")) ? 1 : 0;
        // Read as a signed 64-bit number and cut to its low 32 bits, so "-1" gives 4294967295;
        // text that is no number gives 0.
        set.ulMask = static_cast<quint32>(GetAttributeStringValue(node, QStringLiteral("Mask")).trimmed().toLongLong());
        for (const XmlNode& column : node.select(QStringLiteral("./Node"))) {
            multiHqmx mx;
            mx.name = GetAttributeStringValue(column, QStringLiteral("Name"));
            mx.width = GetAttrbuteIntValue(column, QStringLiteral("Width"));
            mx.colID = GetAttrbuteIntValue(column, QStringLiteral("ColID"));
            set.hqmxArray.append(mx);
        }
        sets.append(set);
    }
    return sets;
}

bool IsNameColumn(qint64 colID) { return colID == kNameColumn || colID == kName2Column; }

// The columns of a set, without the name columns when asked, the last
// column first when asked.
QList<multiHqmx> Columns(const multiHqInfo* set, bool withoutNames, bool lastFirst) {
    // Titles and Ids both work on this result, so with the same set and the same flags entry i of
    // one belongs to entry i of the other.
    QList<multiHqmx> columns;
    if (set == nullptr) return columns;
    for (const multiHqmx& mx : set->hqmxArray)
        if (!withoutNames || !IsNameColumn(mx.colID)) columns.append(mx);
    if (lastFirst) std::reverse(columns.begin(), columns.end());
    return columns;
}

QStringList Titles(const QList<multiHqmx>& columns) {
    QStringList titles;
    for (const multiHqmx& mx : columns) titles.append(mx.name);
    return titles;
}

QList<qint64> Ids(const QList<multiHqmx>& columns) {
    QList<qint64> ids;
    for (const multiHqmx& mx : columns) ids.append(mx.colID);
    return ids;
}

// Every column but the first shares rest in proportion to its width (its
// own width when the others have none); a scrolling set keeps its widths.
QList<qint64> Proportional(const multiHqInfo& set, quint32 rest, qint64 firstWidth) {
    // With widths 100, 80 and 120 and rest 300, sum is 200 and the last two get 80 * 300 / 200 =
    // 120 and 120 * 300 / 200 = 180. The division drops fractions, so the shares can add up to a
    // little less than rest. firstWidth replaces the first column's own width only in a set that
    // does not scroll.
    QList<qint64> widths;
    quint32 sum = 0;
    for (qsizetype i = 1; i < set.hqmxArray.size(); ++i) sum += static_cast<quint32>(set.hqmxArray[i].width);
    for (qsizetype i = 0; i < set.hqmxArray.size(); ++i) {
        const qint64 own = set.hqmxArray[i].width;
        if (set.scrollflag) widths.append(own);
        else if (i == 0) widths.append(firstWidth);
        else if (sum == 0) widths.append(own);
        else widths.append(static_cast<quint32>(static_cast<quint32>(own) * rest) / sum);
    }
    return widths;
}

}  // namespace

// Both files are loaded at once, as the host's setting is asked per query and either set may be
// needed.
MultiHqXmlUtil::MultiHqXmlUtil() {
    loadMutihqInfoXml();
    loadMutihqInfoXml2();
}

void MultiHqXmlUtil::loadMutihqInfoXml() { m_sets = LoadSets(QStringLiteral("config/domaincol.xml")); }

void MultiHqXmlUtil::loadMutihqInfoXml2() { m_sets2 = LoadSets(QStringLiteral("config/domaincol2.xml")); }

// True stands for the first file and is the default: without a host, without an answer or with any
// row count but 4. Only an answer of exactly 4 selects the second file.
bool MultiHqXmlUtil::Is3colflag(KIVCoreSDKDelegateios* sdk) {
    if (sdk == nullptr) return true;
    const std::optional<QVariantMap> answer = sdk->GetParms({{"MSGTYPE", "getZXGRows"}});
    return !(answer && answer->value("ZXGRows").toInt() == 4);
}

// The first set wins when an id occurs twice. The pointer leads into the given list, so it must
// not be kept across a reload of that list.
const multiHqInfo* MultiHqXmlUtil::Find(const QList<multiHqInfo>& sets, const QString& id) const {
    for (const multiHqInfo& set : sets)
        if (set.nodeName == id) return &set;
    return nullptr;
}

// The host is asked anew at every call. Titles, ids and widths fetched one after another fit
// together only while its answer stays the same.
const multiHqInfo* MultiHqXmlUtil::Chosen(const QString& id, KIVCoreSDKDelegateios* sdk) const {
    return Find(Is3colflag(sdk) ? m_sets : m_sets2, id);
}

const multiHqInfo* MultiHqXmlUtil::getMultiHQInfoWithID(const QString& id) const { return Find(m_sets, id); }

const multiHqInfo* MultiHqXmlUtil::getMultiHQInfoWithID2(const QString& id, KIVCoreSDKDelegateios* sdk) const {
    return Chosen(id, sdk);
}

QStringList MultiHqXmlUtil::getColArrayWithID(const QString& id) const {
    return Titles(Columns(Find(m_sets, id), false, false));
}

QStringList MultiHqXmlUtil::getColArrayWithID2(const QString& id, KIVCoreSDKDelegateios* sdk) const {
    return Titles(Columns(Chosen(id, sdk), false, false));
}

QStringList MultiHqXmlUtil::getColArrayWithID2_1(const QString& id, KIVCoreSDKDelegateios* sdk) const {
    return Titles(Columns(Chosen(id, sdk), true, false));
}

// Leaves out the name columns and turns the rest around: ids 1, 6, 14 give the titles of 14, then
// 6. Pair it with getColSortIDArrayWithID2_2, which uses the same flags.
QStringList MultiHqXmlUtil::getColArrayWithID2_2(const QString& id, KIVCoreSDKDelegateios* sdk) const {
    return Titles(Columns(Chosen(id, sdk), true, true));
}

QList<qint64> MultiHqXmlUtil::getColSortIDArrayWithID(const QString& id) const {
    return Ids(Columns(Find(m_sets, id), false, false));
}

QList<qint64> MultiHqXmlUtil::getColSortIDArrayWithID2(const QString& id, KIVCoreSDKDelegateios* sdk) const {
    return Ids(Columns(Chosen(id, sdk), false, false));
}

QList<qint64> MultiHqXmlUtil::getColSortIDArrayWithID2_1(const QString& id, KIVCoreSDKDelegateios* sdk) const {
    return Ids(Columns(Chosen(id, sdk), true, false));
}

QList<qint64> MultiHqXmlUtil::getColSortIDArrayWithID2_2(const QString& id, KIVCoreSDKDelegateios* sdk) const {
    return Ids(Columns(Chosen(id, sdk), true, true));
}

QList<qint64> MultiHqXmlUtil::getColWidthArrayWithID(const QString& id) const {
    const multiHqInfo* set = Find(m_sets, id);
    if (set == nullptr || set->hqmxArray.isEmpty()) return {};
    const quint32 w = static_cast<quint32>(ScreenWidth());
    const qsizetype n = set->hqmxArray.size();
    // Three visible columns, a fourth of width 0 being hidden, ignore the widths in the file. On a
    // screen 375 wide, h is 127 and the widths are 120, 122 and 133, 375 in all; the last takes
    // the odd unit left by the halving.
    if (n == 3 || (n == 4 && set->hqmxArray[3].width == 0)) {
        const quint32 h = (w - 120u) / 2u;
        QList<qint64> widths{120, quint32(h - 5u), quint32(w - h - 115u)};
        if (n == 4) widths.append(0);
        return widths;
    }
    return Proportional(*set, w - static_cast<quint32>(set->hqmxArray[0].width), 120);
}

QList<qint64> MultiHqXmlUtil::getColWidthArrayWithID3(const QString& id, KIVCoreSDKDelegateios* sdk,
                                                      bool col3flag) const {
    // The host plays no part here: col3flag has already settled which file is used.
    static_cast<void>(sdk);
    const multiHqInfo* set = Find(col3flag ? m_sets : m_sets2, id);
    if (set == nullptr || set->hqmxArray.isEmpty()) return {};
    const quint32 w = static_cast<quint32>(ScreenWidth() - 32);
    const quint32 c = static_cast<quint32>(set->hqmxArray[0].width);
    const qsizetype n = set->hqmxArray.size();
    // With col3flag set, a fourth column gets width 0 whatever the file says; otherwise it is
    // hidden only if its own width is 0.
    if (n == 3 || (n == 4 && (col3flag || set->hqmxArray[3].width == 0))) {
        // For a screen of 375 and a first column of 100, w is 343 and h is 121, which gives 120,
        // 116 and 127. The first column's extra 20 is not taken from the others, so the sum is
        // 363, or w + 20.
        const quint32 h = (w - c) / 2u;
        QList<qint64> widths{quint32(c + 20u), quint32(h - 5u), quint32((w - c) - h + 5u)};
        if (n == 4) widths.append(0);
        return widths;
    }
    return Proportional(*set, w - c, quint32(c + 20u));
}

QList<qint64> MultiHqXmlUtil::getColWidthArrayWithID2(const QString& id, KIVCoreSDKDelegateios* sdk) const {
    return getColWidthArrayWithID3(id, sdk, Is3colflag(sdk));
}

// Keeps to the first file without asking the host, unlike getColWidthArrayWithID2.
QList<qint64> MultiHqXmlUtil::getColWidthArrayWithID4(const QString& id, KIVCoreSDKDelegateios* sdk) const {
    return getColWidthArrayWithID3(id, sdk, true);
}

QList<ZXGColumn> ReadListColumnSet(const QString& setId, std::optional<qint64>* sortColID) {
    QList<ZXGColumn> columns;
    const SharedXml doc = ReadHomeXml(QStringLiteral("config/domaincol2.xml"));
    const XmlNode root = doc ? doc->root() : XmlNode();
    // Leaves sortColID untouched, as does an id that is not found, so a caller who passes an empty
    // optional can tell a missing set from one without columns.
    if (root.isNull() || root.name() != QLatin1String("Nodes")) return columns;
    // Walked rather than selected: every list made reads a set, and an
    // XPath query costs more than the walk.
    for (const XmlNode& set : root.childElements(QStringLiteral("NodesCol"))) {
        if (GetAttributeStringValue(set, QStringLiteral("ID")) != setId) continue;
        if (sortColID) *sortColID = GetAttrbuteIntValue(set, QStringLiteral("SortColID"));
        // Takes child elements of any name, where LoadSets takes only those called Node.
        for (const XmlNode& node : set.childElements()) {
            columns.append({GetAttributeStringValue(node, QStringLiteral("Name")),
                            GetAttrbuteIntValue(node, QStringLiteral("Width")),
                            GetAttrbuteIntValue(node, QStringLiteral("ColID"))});
        }
        break;
    }
    return columns;
}

void RegisterMultiHqXmlUtilFactory(std::function<int()> screenWidth) {
    // Starts from the registered factories and replaces one entry, because setting a fresh record
    // would drop the others. Each util made later loads its sets in its constructor, which needs
    // no screen width, so the provider can be set afterwards.
    KivListModelFactories factories = GetKivListModelFactories();
    factories.multiHqXmlUtil = [screenWidth]() -> std::unique_ptr<MultiHqXmlUtilProtocol> {
        auto util = std::make_unique<MultiHqXmlUtil>();
        util->setScreenWidthProvider(screenWidth);
        return util;
    };
    SetKivListModelFactories(std::move(factories));
}
