#include "quote/core/MarketZones.h"

#include <algorithm>
#include <array>

#include <QFile>

#include "ui/common/KivUtil.h"
#include "ui/platform/NumberText.h"
#include "ui/platform/XmlAttributes.h"
#include "ui/platform/XmlDocument.h"
#include "ui/platform/XmlStream.h"

namespace {

using kiv::platform::XmlDocument;
using kiv::platform::XmlNode;
using kiv::platform::XmlStreamAttributes;

std::int32_t ZoneKind(const QString& type, const QString& id, std::int32_t nCurrent) {
    if (type == QLatin1String("zst")) return 1;
    if (type == QLatin1String("lzbk")) return 2;
    if (type == QLatin1String("hgted")) return 3;
    if (type == QLatin1String("xgrl")) {
        if (id == QLatin1String("hs_sj_xgrl")) return 4;
        if (id == QLatin1String("gg_sj_xgrl")) return 5;
        return nCurrent;
    }
    if (type == QLatin1String("ggqq")) return id == QLatin1String("qq_gg_ggqqbd") ? 0 : 7;
    if (type == QLatin1String("zszdjs")) return 8;
    if (type == QLatin1String("bkzhangsu")) return 9;
    return 0;
}

// "style:2,UseDividerLine:1"; an entry without ":" and other names change
// nothing.
void ApplyOtherParam(Zone& zone, const QString& otherParam) {
    if (otherParam.isEmpty()) return;
    for (const QString& entry : otherParam.split(QLatin1Char(','))) {
        const QStringList parts = entry.split(QLatin1Char(':'));
        if (parts.size() < 2) continue;
        if (parts[0] == QLatin1String("style")) zone.style = TextIntValue(parts[1]);
        else if (parts[0] == QLatin1String("UseDividerLine")) zone.busedivideline = TextIntValue(parts[1]);
    }
}

// The Zone elements of /ProfileOfSystem, each read as its element starts,
// with the Node elements of its StkInfo and ShowCont children.
class ZoneReader : public kiv::platform::XmlStreamHandler {
public:
    void startElement(int depth, std::string_view name, const XmlStreamAttributes& attributes) override {
        if (depth == 0) {
            m_profileRoot = name == "ProfileOfSystem";
        } else if (depth == 1) {
            m_zone = m_profileRoot && name == "Zone" ? ReadZone(attributes) : nullptr;
            if (m_zone) zones.push_back(m_zone);
        } else if (depth == 2) {
            m_group = !m_zone              ? Group::None
                      : name == "StkInfo"  ? Group::Stocks
                      : name == "ShowCont" ? Group::Columns
                                           : Group::None;
        } else if (depth == 3 && m_group != Group::None && name == "Node") {
            if (m_group == Group::Stocks) {
                StkInfo stock;
                stock.code = attributes.value("Code");
                stock.name = attributes.value("Name");
                stock.nsetcode = attributes.intValue("SetCode");
                stock.ntarget = stock.nsetcode != 0 && stock.nsetcode != 1 ? 1 : 0;
                m_zone->StkInfoList.append(stock);
            } else {
                ShowCont column;
                column.name = attributes.value("Name");
                column.nwidth = attributes.intValue("Width");
                column.ncolid = attributes.intValue("ColID");
                m_zone->ShowContList.append(column);
            }
        }
    }

    std::vector<std::shared_ptr<Zone>> zones;

private:
    enum class Group { None, Stocks, Columns };

    static std::shared_ptr<Zone> ReadZone(const XmlStreamAttributes& attributes) {
        auto zone = std::make_shared<Zone>();
        const auto text = [&](const char* name) { return attributes.value(name); };
        const auto number = [&](const char* name) { return attributes.intValue(name); };
        zone->type = text("type");
        zone->showtype = text("showtype");
        zone->name = text("name");
        zone->coltype = text("ColType");
        zone->subcode = text("SubCode");
        zone->MoreUIID = text("MoreUIID");
        zone->noToolBar = number("NoToolBar");
        zone->nheadershowflag = zone->noToolBar == 1 ? 0 : 1;
        zone->nblocktype = number("blocktype");
        zone->CloseFlag = number("CloseFlag");
        zone->zoneID = text("ID");
        zone->ndomainid = number("Domain");
        zone->nhosttype = number("HostType");
        zone->nshownum = 30;
        zone->nsortcolid = number("SortColID");
        zone->nsorttype = number("SortType");
        zone->noMoreBtn = number("NoMoreBtn");
        zone->VertFlag = number("VertFlag");
        ApplyOtherParam(*zone, text("OtherParam"));
        zone->ntype = ZoneKind(zone->type, zone->zoneID, zone->ntype);
        return zone;
    }

    bool m_profileRoot = false;
    std::shared_ptr<Zone> m_zone;
    Group m_group = Group::None;
};

bool IsNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }

bool IsNameChar(QChar c) {
    return IsNameStart(c) || c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.') || c.isMark();
}

// An XML name without a namespace prefix.
bool IsXmlName(const QString& name) {
    return !name.isEmpty() && IsNameStart(name.front()) && std::all_of(name.begin(), name.end(), IsNameChar);
}

// Markets of kinds 100 to 102; everything else is 103.
constexpr std::array<std::int16_t, 14> kShanghaiShenzhen = {0, 1, 4, 5, 6, 7, 8, 33, 34, 38, 44, 56, 57, 58};
constexpr std::array<std::int16_t, 8> kHongKong = {22, 27, 31, 32, 43, 48, 49, 71};
constexpr std::array<std::int16_t, 4> kFutures = {28, 29, 30, 47};

template <std::size_t N>
bool Holds(const std::array<std::int16_t, N>& markets, std::int16_t nSetcode) {
    return std::find(markets.begin(), markets.end(), nSetcode) != markets.end();
}

}  // namespace

void MarketZones::LoadScxxDict(const QString& fileName) {
    m_zonedict.clear();
    ZoneReader reader;
    if (!kiv::platform::readXmlStreamFile(
            KivUtil::JoinPath(KivUtil::GetHomePath(), QStringLiteral("config/") + fileName), reader))
        return;
    for (std::shared_ptr<Zone>& zone : reader.zones) m_zonedict.insert(zone->zoneID, std::move(zone));
}

std::shared_ptr<Zone> MarketZones::GetZoneInfo(const QString& zoneID) const {
    if (zoneID.isNull()) return nullptr;
    return m_zonedict.value(zoneID);
}

std::optional<QVariantList> MarketZones::LoadFixBlockFromXML(const QString& blockName) {
    if (!IsXmlName(blockName)) return std::nullopt;
    QFile file(KivUtil::JoinPath(KivUtil::GetHomePath(), QStringLiteral("config/fixblock.xml")));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray text = file.readAll();
    if (text.isEmpty()) return std::nullopt;
    auto document = XmlDocument::parse(text);
    if (!document) return std::nullopt;
    std::optional<QVariantList> result;
    // Every element of that name at any depth; the last one wins.
    for (const XmlNode& element : document.value().select(QStringLiteral("//*"))) {
        if (element.name() != blockName) continue;
        QVariantList items;
        for (const XmlNode& item : element.childElements(QStringLiteral("ITEM"))) {
            items.append(QVariantMap{
                {QStringLiteral("ZQCODE"), GetAttributeStringValue(item, QStringLiteral("code"))},
                {QStringLiteral("ZQNAME"), QStringLiteral("")},
                {QStringLiteral("ZQSETCODE"),
                 int(static_cast<std::int16_t>(GetAttrbuteIntValue(item, QStringLiteral("setcode"))))},
                {QStringLiteral("TARGET"), 1},
            });
        }
        result = std::move(items);
    }
    return result;
}

std::int16_t MarketZones::getMarketTypeFromSetCode(std::int16_t nSetcode) {
    if (Holds(kShanghaiShenzhen, nSetcode)) return 100;
    if (Holds(kHongKong, nSetcode)) return 101;
    if (Holds(kFutures, nSetcode)) return 102;
    return 103;
}
