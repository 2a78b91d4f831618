/*
 * Two stream handlers copy the attributes of the XML files into plain entries, and the load
 * methods turn those entries into two flat maps. Flags and row counts are normalised to text
 * during loading, so the getters need only a key lookup and an integer conversion. Each load
 * empties its own map first, so a reload keeps nothing from the earlier file. The breed and
 * industry loads share no state and can run in either order.
 */
#include "quote/core/BreedQuoteSettings.h"

#include <vector>

#include "ui/common/KivUtil.h"
#include "ui/platform/NumberText.h"
#include "ui/platform/XmlStream.h"

namespace {

using kiv::platform::XmlStreamAttributes;

// A- and B-shares share one entry.
QString EntryKey(const QString& key) {
    // Only the bare key is matched: "AGG" becomes "ABGG", but "AGG_CanJy" passes through
    // unchanged. CompoundInt therefore maps the breed before it appends the suffix.
    if (key == QLatin1String("AGG") || key == QLatin1String("BGG")) return QStringLiteral("ABGG");
    return key;
}

QString HomeFile(const QString& homePath, const char* relative) {
    return KivUtil::JoinPath(homePath, QLatin1String(relative));
}

QString Flag(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

// "yes" and "1" are true; an absent attribute, "true" or "1 " with a space is false.
bool TruthValue(const QString& value) {
    return value.compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0 || value == QLatin1String("1");
}

// A NodesLx element of /Nodes with its Item children, as written.
struct BreedEntry {
    QString id, canJy, canL2, bottomTool, rows, colIdEx;
    QList<EKivGgPzxx> fields;
};

class BreedReader : public kiv::platform::XmlStreamHandler {
public:
    void startElement(int depth, std::string_view name, const XmlStreamAttributes& attributes) override {
        if (depth == 0) {
            m_nodesRoot = name == "Nodes";
        } else if (depth == 1) {
            // Set anew at each depth 1 element, so the Items of a sibling with another name are
            // skipped. It is true only after an entry was added, which is what makes breeds.back()
            // valid in the depth 2 branch.
            m_breed = m_nodesRoot && name == "NodesLx";
            if (!m_breed) return;
            BreedEntry& breed = breeds.emplace_back();
            breed.id = attributes.value("ID");
            breed.canJy = attributes.value("CanJy");
            breed.canL2 = attributes.value("CanL2");
            breed.bottomTool = attributes.value("BottomTool");
            breed.rows = attributes.value("DefaultRowNum");
            breed.colIdEx = attributes.value("ColIdEx");
            breed.fields.reserve(20);
        } else if (depth == 2 && m_breed && name == "Item") {
            EKivGgPzxx field;
            field.name = attributes.value("Name");
            field.index = attributes.intValue("ColID");
            field.width = attributes.intValue("Width");
            field.pos = attributes.intValue("Pos");
            breeds.back().fields.append(field);
        }
    }

    std::vector<BreedEntry> breeds;

private:
    bool m_nodesRoot = false;
    bool m_breed = false;
};

// The Node elements of /Nodes/ConstNodes, as written.
class IndustryReader : public kiv::platform::XmlStreamHandler {
public:
    struct Entry {
        QString name, id, code;
    };

    void startElement(int depth, std::string_view name, const XmlStreamAttributes& attributes) override {
        // Both flags are recomputed at each element of their depth, so no end-of-element handler
        // is needed to leave ConstNodes.
        if (depth == 0) m_nodesRoot = name == "Nodes";
        else if (depth == 1) m_constNodes = m_nodesRoot && name == "ConstNodes";
        else if (depth == 2 && m_constNodes && name == "Node")
            entries.push_back({attributes.value("Name"), attributes.value("ID"), attributes.value("BKCode")});
    }

    std::vector<Entry> entries;

private:
    bool m_nodesRoot = false;
    bool m_constNodes = false;
};

}  // namespace

void BreedQuoteSettings::LoadPzxx() { LoadPzxx(KivUtil::GetHomePath()); }

void BreedQuoteSettings::LoadPzxx(const QString& homePath) {
    m_gg_pzxxdict.clear();
    BreedReader reader;
    // A failed read returns before the loop, so entries collected up to the failure are dropped
    // rather than half loaded.
    if (!kiv::platform::readXmlStreamFile(HomeFile(homePath, "config/breedhq.xml"), reader)) return;
    for (BreedEntry& breed : reader.breeds) {
        const QString& id = breed.id;
        // Moving the fields out leaves breed.id intact, so id still serves the keys below. All
        // seven keys are written for each element, even for absent attributes: a repeated ID
        // without CanJy turns an earlier "1" into "0".
        m_gg_pzxxdict.insert(id, std::move(breed.fields));
        m_gg_pzxxdict.insert(id + QLatin1String("_CanJy"), Flag(TruthValue(breed.canJy)));
        m_gg_pzxxdict.insert(id + QLatin1String("_CanL2"), Flag(TruthValue(breed.canL2)));
        m_gg_pzxxdict.insert(id + QLatin1String("_BotTool"), Flag(!breed.bottomTool.isEmpty()));
        m_gg_pzxxdict.insert(id + QLatin1String("_strBotTool"), breed.bottomTool);
        m_gg_pzxxdict.insert(id + QLatin1String("_DCOLNUM"), QString::number(TextIntValue(breed.rows)));
        m_gg_pzxxdict.insert(id + QLatin1String("_COLIDEX"), breed.colIdEx);
    }
}

void BreedQuoteSettings::InitHyDict() { InitHyDict(KivUtil::GetHomePath()); }

void BreedQuoteSettings::InitHyDict(const QString& homePath) {
    m_gg_hydict.clear();
    IndustryReader reader;
    if (!kiv::platform::readXmlStreamFile(HomeFile(homePath, "config/breedconst.xml"), reader)) return;
    for (const IndustryReader::Entry& node : reader.entries) {
        if (node.name.isEmpty() || node.id.isEmpty()) continue;
        m_gg_hydict.insert(node.id, node.name);
        // A node without a block code still gets its "_code" entry, with empty text.
        m_gg_hydict.insert(node.id + QLatin1String("_code"), node.code);
    }
}

std::optional<BreedQuoteSettings::PzxxValue> BreedQuoteSettings::GetGgPzxxDict(const QString& key) const {
    const auto found = m_gg_pzxxdict.constFind(EntryKey(key));
    if (found == m_gg_pzxxdict.constEnd()) return std::nullopt;
    return *found;
}

std::int32_t BreedQuoteSettings::CompoundInt(const QString& breed, const char* suffix) const {
    // For "BGG" and "_CanL2" the key looked up is "ABGG_CanL2".
    const auto found = m_gg_pzxxdict.constFind(EntryKey(breed) + QLatin1String(suffix));
    if (found == m_gg_pzxxdict.constEnd()) return 0;
    // A key that holds a field list gives a null pointer here and counts as 0, like a missing key.
    const QString* text = std::get_if<QString>(&*found);
    return text ? TextIntValue(*text) : 0;
}

// Comparing with 1 works because LoadPzxx stored "1" or "0", not the file's own "YES".
bool BreedQuoteSettings::GetGgPzxxCanJy(const QString& breed) const { return CompoundInt(breed, "_CanJy") == 1; }

bool BreedQuoteSettings::GetGgPzxxCanL2(const QString& breed) const { return CompoundInt(breed, "_CanL2") == 1; }

std::int32_t BreedQuoteSettings::GetGgPzxxDColNum(const QString& breed) const { return CompoundInt(breed, "_DCOLNUM"); }
