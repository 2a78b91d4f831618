// BreedQuoteSettings: how the single-security screens present each breed
// (the breed texts of the breed classification: "ABGG" for A and B shares,
// "KCB", "HKGG" ...) and the industry dictionary, read once at start-up
// from the home folder and held by the quote core.
//
// "config/breedhq.xml":
//   <Nodes>
//     <NodesLx ID="ABGG" CanJy="YES" CanL2="1" BottomTool="GGBOT"
//              DefaultRowNum="11" ColIdEx="量比:1011,换手:1012">
//       <Item Name="今开" ColID="3" Width="5" Pos="7"/> ...
//     </NodesLx> ...
//   </Nodes>
// A breed ID maps to its ordered list of fields (EKivGgPzxx), and the
// compound keys "<ID>_CanJy", "_CanL2", "_BotTool", "_strBotTool",
// "_DCOLNUM" and "_COLIDEX" to texts. Truth values are "YES" in any case
// or "1"; a later element with the same ID replaces the earlier entries.
//
// "config/breedconst.xml":
//   <Nodes><ConstNodes><Node Name="银行" ID="T0101" BKCode="880301"/>...
// An industry id maps to its name and "<id>_code" to its block code; a
// Node without a name or an id adds nothing.
//
// Missing or malformed files leave their map empty; the lookups then
// answer none, false or 0. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <variant>

#include <QList>
#include <QMap>
#include <QString>

#include "quote/panels/records/EKivGgPzxx.h"

class BreedQuoteSettings {
public:
    // A breed's field list, or the text of a compound key.
    using PzxxValue = std::variant<QList<EKivGgPzxx>, QString>;

    // Empties m_gg_pzxxdict and reads "config/breedhq.xml" into it.
    void LoadPzxx();
    // Empties m_gg_hydict and reads "config/breedconst.xml" into it.
    void InitHyDict();
    // The same from the home folder homePath.
    void LoadPzxx(const QString& homePath);
    void InitHyDict(const QString& homePath);

    // The value under key ("AGG" and "BGG" read as "ABGG"); none when the
    // map is empty or holds no such key.
    std::optional<PzxxValue> GetGgPzxxDict(const QString& key) const;
    // The breed can be traded / has level-2 quotes: its entry reads 1.
    bool GetGgPzxxCanJy(const QString& breed) const;
    bool GetGgPzxxCanL2(const QString& breed) const;
    // The breed's default row count; 0 when missing.
    std::int32_t GetGgPzxxDColNum(const QString& breed) const;
    const QMap<QString, QString>& GetGgHyDict() const { return m_gg_hydict; }

    QMap<QString, PzxxValue> m_gg_pzxxdict;
    QMap<QString, QString> m_gg_hydict;

private:
    // The integer of the text under "<breed><suffix>"; 0 when missing.
    std::int32_t CompoundInt(const QString& breed, const char* suffix) const;
};
