#include "ui/config/PositionInfo.h"

#include <QStringBuilder>

#include <optional>

#include "ui/common/KeyTable.h"
#include "ui/common/KivUtil.h"
#include "ui/platform/NumberText.h"
#include "ui/platform/PropertyList.h"
#include "ui/platform/XmlStream.h"

namespace {

// A position value: a number text read by its leading number (an empty
// text gives 0); a number as it is.
float PositionNumber(const QVariant& value) {
    if (value.typeId() == QMetaType::QString) return static_cast<float>(TextDoubleValue(value.toString()));
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? static_cast<float>(number) : 0.0f;
}

// The size file as the loader applies it: the first /Root/Rate/IOS/<rate>
// element's rate attribute for each rate, and the nodes of /Root/Nodes
// by group.
class SizeReader : public kiv::platform::XmlStreamHandler {
public:
    SizeReader(const QString& rateAttribute, const QString& currentAttribute)
        : m_rateAttribute(rateAttribute.toUtf8()), m_currentAttribute(currentAttribute.toUtf8()) {}

    void startElement(int depth, std::string_view name, const kiv::platform::XmlStreamAttributes& attributes) override {
        if (depth == 0) {
            m_root = name == "Root";
        } else if (depth == 1) {
            m_section = !m_root           ? Section::None
                        : name == "Rate"  ? Section::Rate
                        : name == "Nodes" ? Section::Nodes
                                          : Section::None;
        } else if (depth == 2) {
            m_ios = m_section == Section::Rate && name == "IOS";
            m_group =
                m_section == Section::Nodes ? &groups[QString::fromUtf8(name.data(), qsizetype(name.size()))] : nullptr;
        } else if (depth == 3 && m_ios) {
            std::optional<QString>* rate = name == "Font"      ? &font
                                           : name == "Size"    ? &size
                                           : name == "ImgSize" ? &imgSize
                                                               : nullptr;
            if (rate && !*rate) *rate = attributes.value(view(m_rateAttribute));
        } else if (depth == 3 && m_group && name == "Node") {
            m_group->push_back({attributes.value("name"), attributes.value(view(m_currentAttribute)),
                                attributes.value("Ivalue"), attributes.value("IFem"), attributes.value("Bold")});
        }
    }

    std::optional<QString> font, size, imgSize;
    QHash<QString, std::vector<PositionInfo::SizeNode>> groups;

private:
    enum class Section { None, Rate, Nodes };

    static std::string_view view(const QByteArray& bytes) {
        return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
    }

    const QByteArray m_rateAttribute;
    const QByteArray m_currentAttribute;
    bool m_root = false;
    Section m_section = Section::None;
    bool m_ios = false;
    std::vector<PositionInfo::SizeNode>* m_group = nullptr;
};

QString RateIndexed(const char* prefix, float rateIndex) {
    return QLatin1String(prefix) + QString::number(static_cast<double>(rateIndex), 'f', 0);
}

}  // namespace

PositionInfo::PositionInfo(const QString& homePath) : PositionInfo(Unfilled{}, homePath) { FillPosScheme(); }

PositionInfo::PositionInfo(Unfilled, const QString& homePath)
    : m_homePath(homePath.isEmpty() ? KivUtil::GetHomePath() : homePath) {
    GGK_fst_xjx_ = GGK_fst_jjx_ = GGK_drfst_xjx_ = GGK_drfst_jjx_ = 1.5f;
    GGK_fxt_xxx_ = 0.75f;
    GGKPanKou_MMPSpanLine_ = 0.5f;
    HP_Width1_ = HP_Width2_ = 0.25f;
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
    FillPosList();
    FillSizeSet(QStringLiteral("white"));
}

void PositionInfo::FillPosList() {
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
    SizeReader reader(RateIndexed("em", m_nrateindex_), RateIndexed("Ivalue", m_nrateindex_));
    if (!kiv::platform::readXmlStreamFile(KivUtil::JoinPath(m_homePath, QStringLiteral("syscfg/size_set.xml")), reader))
        return;
    const auto readRate = [](const std::optional<QString>& text, float& rate) {
        if (text) rate = static_cast<float>(TextDoubleValue(*text));
    };
    readRate(reader.font, Rate_Font_);
    readRate(reader.size, Rate_Size_);
    readRate(reader.imgSize, Rate_ImgSize_);

    m_pdefdict.clear();
#define KIV_SIZE_GROUP_NAME(name) QStringLiteral(name),
    static const QString kGroups[] = {KIV_SIZE_GROUPS(KIV_SIZE_GROUP_NAME)};
#undef KIV_SIZE_GROUP_NAME
    static const std::vector<SizeNode> kNone;
    for (const QString& group : kGroups) {
        const auto found = reader.groups.constFind(group);
        GetSizeGroupInfo(group, found == reader.groups.constEnd() ? kNone : *found);
    }
}

void PositionInfo::GetSizeGroupInfo(const QString& groupName, const std::vector<SizeNode>& nodes) {
    for (const SizeNode& node : nodes) GetSizeValue(groupName % QChar(u'_') % node.name, node, groupName);
}

void PositionInfo::GetSizeValue(const QString& key, const SizeNode& node, const QString& gname) {
    const QString& ivalue = node.current;
    const std::int32_t ifem = TextIntValue(node.ifem);
    const bool isDefault = gname == QLatin1String("Default");
    QString base = node.base;
    if (ivalue.isEmpty() && !isDefault && base.isEmpty())
        base = m_pdefdict.value(QStringLiteral("Default_") + node.name);

    const auto slot = sizeSlots().constFind(key);
    if (slot == sizeSlots().constEnd()) return;

    double value;
    if (!ivalue.isEmpty()) value = TextDoubleValue(ivalue);
    else value = TextDoubleValue(base) * (ifem != 0 ? static_cast<double>(rateOf(slot->rate)) : 1.0);
    this->*(slot->value) = static_cast<float>(value);
    if (slot->bold) this->*(slot->bold) = static_cast<float>(TextDoubleValue(node.bold));

    if (isDefault) {
        m_pdefdict.insert(key, QString::asprintf("%.2f", static_cast<double>(this->*(slot->value))));
        if (slot->bold && key == QLatin1String("Default_Font"))
            m_pdefdict.insert(QStringLiteral("Default_FontBold"),
                              QString::asprintf("%.2f", static_cast<double>(this->*(slot->bold))));
    }
}
