#include "quote/core/BreedQuoteSettings.h"

#include "ui/common/KivUtil.h"
#include "ui/platform/NumberText.h"
#include "ui/platform/XmlAttributes.h"
#include "ui/platform/XmlDocument.h"

namespace {

using kiv::platform::XmlDocument;
using kiv::platform::XmlNode;

// A- and B-shares share one entry.
QString EntryKey(const QString& key) {
    if (key == QLatin1String("AGG") || key == QLatin1String("BGG")) return QStringLiteral("ABGG");
    return key;
}

std::optional<XmlDocument> ParseHomeFile(const char* relative) {
    auto document = XmlDocument::parseFile(KivUtil::JoinPath(KivUtil::GetHomePath(), QLatin1String(relative)));
    if (!document) return std::nullopt;
    return std::move(document).value();
}

QString Flag(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

}  // namespace

void BreedQuoteSettings::LoadPzxx() {
    m_gg_pzxxdict.clear();
    const std::optional<XmlDocument> document = ParseHomeFile("config/breedhq.xml");
    if (!document) return;
    for (const XmlNode& breed : document->select(QStringLiteral("/Nodes/NodesLx"))) {
        const QString id = GetAttributeStringValue(breed, QStringLiteral("ID"));
        const bool bCanJy = GetAttrbuteBoolValue(breed, QStringLiteral("CanJy"));
        const bool bCanL2 = GetAttrbuteBoolValue(breed, QStringLiteral("CanL2"));
        const QString bottomTool = GetAttributeStringValue(breed, QStringLiteral("BottomTool"));
        const std::int32_t nRows = GetAttrbuteIntValue(breed, QStringLiteral("DefaultRowNum"));
        QList<EKivGgPzxx> fields;
        fields.reserve(20);
        for (const XmlNode& item : breed.childElements(QStringLiteral("Item"))) {
            EKivGgPzxx field;
            field.name = GetAttributeStringValue(item, QStringLiteral("Name"));
            field.index = GetAttrbuteIntValue(item, QStringLiteral("ColID"));
            field.width = GetAttrbuteIntValue(item, QStringLiteral("Width"));
            field.pos = GetAttrbuteIntValue(item, QStringLiteral("Pos"));
            fields.append(field);
        }
        m_gg_pzxxdict.insert(id, fields);
        m_gg_pzxxdict.insert(id + QLatin1String("_CanJy"), Flag(bCanJy));
        m_gg_pzxxdict.insert(id + QLatin1String("_CanL2"), Flag(bCanL2));
        m_gg_pzxxdict.insert(id + QLatin1String("_BotTool"), Flag(!bottomTool.isEmpty()));
        m_gg_pzxxdict.insert(id + QLatin1String("_strBotTool"), bottomTool);
        m_gg_pzxxdict.insert(id + QLatin1String("_DCOLNUM"), QString::number(nRows));
        m_gg_pzxxdict.insert(id + QLatin1String("_COLIDEX"), GetAttributeStringValue(breed, QStringLiteral("ColIdEx")));
    }
}

void BreedQuoteSettings::InitHyDict() {
    m_gg_hydict.clear();
    const std::optional<XmlDocument> document = ParseHomeFile("config/breedconst.xml");
    if (!document) return;
    for (const XmlNode& node : document->select(QStringLiteral("/Nodes/ConstNodes/Node"))) {
        const QString name = GetAttributeStringValue(node, QStringLiteral("Name"));
        const QString id = GetAttributeStringValue(node, QStringLiteral("ID"));
        if (name.isEmpty() || id.isEmpty()) continue;
        m_gg_hydict.insert(id, name);
        m_gg_hydict.insert(id + QLatin1String("_code"), GetAttributeStringValue(node, QStringLiteral("BKCode")));
    }
}

std::optional<BreedQuoteSettings::PzxxValue> BreedQuoteSettings::GetGgPzxxDict(const QString& key) const {
    const auto found = m_gg_pzxxdict.constFind(EntryKey(key));
    if (found == m_gg_pzxxdict.constEnd()) return std::nullopt;
    return *found;
}

std::int32_t BreedQuoteSettings::CompoundInt(const QString& breed, const char* suffix) const {
    const auto found = m_gg_pzxxdict.constFind(EntryKey(breed) + QLatin1String(suffix));
    if (found == m_gg_pzxxdict.constEnd()) return 0;
    const QString* text = std::get_if<QString>(&*found);
    return text ? TextIntValue(*text) : 0;
}

bool BreedQuoteSettings::GetGgPzxxCanJy(const QString& breed) const { return CompoundInt(breed, "_CanJy") == 1; }

bool BreedQuoteSettings::GetGgPzxxCanL2(const QString& breed) const { return CompoundInt(breed, "_CanL2") == 1; }

std::int32_t BreedQuoteSettings::GetGgPzxxDColNum(const QString& breed) const { return CompoundInt(breed, "_DCOLNUM"); }
