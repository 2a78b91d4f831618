// MarketZones: the zones of the quote screens, the fixed blocks and the
// market kind of a market number, held by the quote core.
//
// "config/hqzoneinfo.xml" (the file name is the caller's):
//   <ProfileOfSystem>
//     <Zone ID="hs_zs" type="zst" name="沪深指数" Domain="0" HostType="0"
//           NoToolBar="1" OtherParam="style:2,UseDividerLine:1">
//       <StkInfo><Node Code="999999" Name="上证指数" SetCode="1"/></StkInfo>
//       <ShowCont><Node Name="最新" Width="60" ColID="4"/></ShowCont>
//     </Zone> ...
//   </ProfileOfSystem>
// Each Zone element becomes a Zone record under its ID (a later one with
// the same ID replaces the earlier); nshownum is always 30; ntype follows
// from "type" and "ID".
//
// "config/fixblock.xml": elements named after their block, at any depth,
// holding ITEM children with "code" and "setcode":
//   <FixBlock><HSLJ><ITEM code="600519" setcode="1"/></HSLJ></FixBlock>
// Blocks are read from the file on every lookup. Only a block name that is
// an XML name (letters, digits, "_", "-", "." and not starting with a
// digit, "-" or ".") is looked up; anything else answers none, so no name
// from a web page can change what the lookup selects.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <QMap>
#include <QString>
#include <QVariantList>

#include "quote/panels/records/Zone.h"

class MarketZones {
public:
    // Empties m_zonedict and reads "config/<fileName>" of the home folder
    // into it; a missing or malformed file leaves it empty.
    void LoadScxxDict(const QString& fileName);
    // The zone under the id; null for an unknown or null id.
    std::shared_ptr<Zone> GetZoneInfo(const QString& zoneID) const;

    // The securities of a fixed block, one map per ITEM ("ZQCODE",
    // "ZQNAME" empty, "ZQSETCODE" as a 16-bit number, "TARGET" 1), from the
    // last element of that name; none when the file is missing or empty,
    // the name matches no element or is not an XML name.
    static std::optional<QVariantList> LoadFixBlockFromXML(const QString& blockName);
    std::optional<QVariantList> LoadFixBlockFromXML2(const QString& blockName) const {
        return LoadFixBlockFromXML(blockName);
    }

    // The market kind: 100 Shanghai and Shenzhen (and 4 to 8, 38, 44),
    // 101 Hong Kong, 102 four futures markets, 103 every other number.
    static std::int16_t getMarketTypeFromSetCode(std::int16_t nSetcode);

    QMap<QString, std::shared_ptr<Zone>> m_zonedict;
};
