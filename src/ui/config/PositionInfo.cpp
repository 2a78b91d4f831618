#include "ui/config/PositionInfo.h"

#include <QFile>

#include "ui/common/KeyTable.h"
#include "ui/common/KivUtil.h"
#include "ui/platform/NumberText.h"
#include "ui/platform/PropertyList.h"
#include "ui/platform/XmlAttributes.h"
#include "ui/platform/XmlDocument.h"

using kiv::platform::XmlDocument;
using kiv::platform::XmlNode;

namespace {

// A position value: a number text read by its leading number (an empty
// text gives 0); a number as it is.
float PositionNumber(const QVariant& value) {
    if (value.typeId() == QMetaType::QString) return static_cast<float>(TextDoubleValue(value.toString()));
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? static_cast<float>(number) : 0.0f;
}

// The child elements of parent named name (the steps of an absolute path).
std::vector<XmlNode> Children(const std::vector<XmlNode>& parents, const QString& name) {
    std::vector<XmlNode> children;
    for (const XmlNode& parent : parents) {
        std::vector<XmlNode> found = parent.childElements(name);
        children.insert(children.end(), found.begin(), found.end());
    }
    return children;
}

// The elements of the path /Root/<steps...> from the root element.
std::vector<XmlNode> SelectFromRoot(const XmlNode& root, std::initializer_list<QString> steps) {
    if (root.isNull() || root.name() != QLatin1String("Root")) return {};
    std::vector<XmlNode> nodes{root};
    for (const QString& step : steps) nodes = Children(nodes, step);
    return nodes;
}

}  // namespace

PositionInfo::PositionInfo(const QString& homePath)
    : m_homePath(homePath.isEmpty() ? KivUtil::GetHomePath() : homePath) {
    GGK_fst_xjx_ = GGK_fst_jjx_ = GGK_drfst_xjx_ = GGK_drfst_jjx_ = 1.5f;
    GGK_fxt_xxx_ = 0.75f;
    GGKPanKou_MMPSpanLine_ = 0.5f;
    HP_Width1_ = HP_Width2_ = 0.25f;
    FillPosScheme();
}

const QHash<QString, float PositionInfo::*>& PositionInfo::positionSlots() {
    static constexpr KeyRow<float PositionInfo::*> kRows[] = {
#define KIV_POSITION_SLOT(name, Setter) {#name, &PositionInfo::name##_},
        KIV_POSITION_KEYS(KIV_POSITION_SLOT)
#undef KIV_POSITION_SLOT
    };
    static const QHash<QString, float PositionInfo::*> table = HashOfRows(kRows);
    return table;
}

const QHash<QString, PositionInfo::SizeSlot>& PositionInfo::sizeSlots() {
#define KIV_SIZE_BOLD_Size(name) nullptr
#define KIV_SIZE_BOLD_ImgSize(name) nullptr
#define KIV_SIZE_BOLD_Font(name) &PositionInfo::name##Bold_
#define KIV_SIZE_SLOT(name, Setter, rate) \
    {#name, SizeSlot{&PositionInfo::name##_, KIV_SIZE_BOLD_##rate(name), Rate::rate}},
    static constexpr KeyRow<SizeSlot> kRows[] = {KIV_SIZE_KEYS(KIV_SIZE_SLOT)};
#undef KIV_SIZE_SLOT
#undef KIV_SIZE_BOLD_Size
#undef KIV_SIZE_BOLD_ImgSize
#undef KIV_SIZE_BOLD_Font
    static const QHash<QString, SizeSlot> table = HashOfRows(kRows);
    return table;
}

float PositionInfo::valueForKey(const QString& key) const {
    if (const auto pos = positionSlots().constFind(key); pos != positionSlots().constEnd()) return this->*(*pos);
    if (const auto size = sizeSlots().constFind(key); size != sizeSlots().constEnd()) return this->*(size->value);
    if (key.endsWith(QLatin1String("Bold"))) {
        const auto size = sizeSlots().constFind(key.chopped(4));
        if (size != sizeSlots().constEnd() && size->bold) return this->*(size->bold);
    }
    return 0;
}

float PositionInfo::rateOf(Rate rate) const {
    switch (rate) {
        case Rate::Size: return Rate_Size_;
        case Rate::Font: return Rate_Font_;
        case Rate::ImgSize: return Rate_ImgSize_;
    }
    return 1;
}

void PositionInfo::FillPosScheme() {
    const auto list =
        kiv::platform::readPropertyListFile(KivUtil::JoinPath(m_homePath, QStringLiteral("syscfg/posinfo_6p.dict")));
    if (list && list.value().typeId() == QMetaType::QVariantMap) {
        const QVariant posinfo = list.value().toMap().value(QStringLiteral("posinfo"));
        if (posinfo.typeId() == QMetaType::QVariantList) {
            const QVariantList entries = posinfo.toList();
            if (!entries.isEmpty() && entries.front().typeId() == QMetaType::QVariantMap)
                FillPosInfo(entries.front().toMap());
        }
    }
    FillSizeSet(QStringLiteral("white"));
}

void PositionInfo::FillPosInfo(const QVariantMap& dict) {
    for (auto it = dict.constBegin(); it != dict.constEnd(); ++it) addPosWithKey(it.key(), PositionNumber(it.value()));
}

bool PositionInfo::addPosWithKey(const QString& key, float pos) {
    const auto slot = positionSlots().constFind(key);
    if (slot != positionSlots().constEnd()) this->*(*slot) = pos;
    return true;
}

void PositionInfo::FillSizeSet(const QString& /*skinName*/) {
    QFile file(KivUtil::JoinPath(m_homePath, QStringLiteral("syscfg/size_set.xml")));
    if (!file.open(QIODevice::ReadOnly)) return;
    const auto doc = XmlDocument::parse(file.readAll());
    if (!doc) return;
    const XmlNode root = doc.value().root();

    const QString rateAttribute = QStringLiteral("em%1").arg(static_cast<double>(m_nrateindex_), 0, 'f', 0);
    const auto readRate = [&](const QString& element, float& rate) {
        const std::vector<XmlNode> found =
            SelectFromRoot(root, {QStringLiteral("Rate"), QStringLiteral("IOS"), element});
        if (!found.empty())
            rate = static_cast<float>(TextDoubleValue(GetAttributeStringValue(found.front(), rateAttribute)));
    };
    readRate(QStringLiteral("Font"), Rate_Font_);
    readRate(QStringLiteral("Size"), Rate_Size_);
    readRate(QStringLiteral("ImgSize"), Rate_ImgSize_);

    m_pdefdict.clear();
#define KIV_SIZE_GROUP_NAME(name) QStringLiteral(name),
    static const QString kGroups[] = {KIV_SIZE_GROUPS(KIV_SIZE_GROUP_NAME)};
#undef KIV_SIZE_GROUP_NAME
    for (const QString& group : kGroups) GetSizeGroupInfo(group, root);
}

void PositionInfo::GetSizeGroupInfo(const QString& groupName, const XmlNode& root) {
    const QString current = QStringLiteral("Ivalue%1").arg(static_cast<double>(m_nrateindex_), 0, 'f', 0);
    for (const XmlNode& node : SelectFromRoot(root, {QStringLiteral("Nodes"), groupName, QStringLiteral("Node")})) {
        const QString name = GetAttributeStringValue(node, QStringLiteral("name"));
        GetSizeValue(groupName + u'_' + name, GetAttributeStringValue(node, current), node, groupName, name);
    }
}

void PositionInfo::GetSizeValue(const QString& key, const QString& ivalue, const XmlNode& node, const QString& gname,
                                const QString& keyname) {
    const std::int32_t ifem = GetAttrbuteIntValue(node, QStringLiteral("IFem"));
    const bool isDefault = gname == QLatin1String("Default");
    QString base = GetAttributeStringValue(node, QStringLiteral("Ivalue"));
    if (ivalue.isEmpty() && !isDefault && base.isEmpty()) base = m_pdefdict.value(QStringLiteral("Default_") + keyname);

    const auto slot = sizeSlots().constFind(key);
    if (slot == sizeSlots().constEnd()) return;

    double value;
    if (!ivalue.isEmpty()) value = TextDoubleValue(ivalue);
    else value = TextDoubleValue(base) * (ifem != 0 ? static_cast<double>(rateOf(slot->rate)) : 1.0);
    this->*(slot->value) = static_cast<float>(value);
    if (slot->bold)
        this->*(slot->bold) =
            static_cast<float>(TextDoubleValue(GetAttributeStringValue(node, QStringLiteral("Bold"))));

    if (isDefault) {
        m_pdefdict.insert(key, QString::asprintf("%.2f", static_cast<double>(this->*(slot->value))));
        if (slot->bold && key == QLatin1String("Default_Font"))
            m_pdefdict.insert(QStringLiteral("Default_FontBold"),
                              QString::asprintf("%.2f", static_cast<double>(this->*(slot->bold))));
    }
}
