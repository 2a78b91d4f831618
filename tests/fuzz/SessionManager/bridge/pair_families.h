// The parsers of the bridge's quote pairs as a table, with what each
// promises about the entries it decodes: every entry lies wholly inside the
// bytes, so entries x entry size never exceeds the bytes after the head;
// an answer shorter than its head decodes as one without bytes; an answer
// whose entries run past its bytes is marked. Shared by the fuzz target and
// the truncation tests.
#pragma once

#include <cstdlib>
#include <span>

#include <QByteArrayView>
#include <QVariantList>
#include <QVariantMap>

#include "SessionManager/bridge/quote/BlockLists.h"
#include "SessionManager/bridge/quote/ByteIO.h"
#include "SessionManager/bridge/quote/DeepWarn.h"
#include "SessionManager/bridge/quote/HQInfo.h"
#include "SessionManager/bridge/quote/MarketSignals.h"
#include "SessionManager/bridge/quote/Search.h"
#include "SessionManager/bridge/quote/Series.h"
#include "SessionManager/bridge/quote/Ticks.h"

namespace pairfuzz {

struct Family {
    const char* pszName;
    PairDecoded (*pfnParse)(QByteArrayView);
    qsizetype nHead;
    // The bytes the decoded entries occupy after the head.
    qsizetype (*pfnEntryBytes)(const PairDecoded&, QByteArrayView);
    // Text follows the entries (the warnings' names).
    bool bTrailer = false;
};

inline qsizetype ListBytes(const QVariant& list, qsizetype nSize) { return list.toList().size() * nSize; }

inline qsizetype HQInfoBytes(const PairDecoded& d, QByteArrayView) {
    const QVariantMap m = d.value.toMap();
    return (m.contains("HQInfo") ? kHQInfoQuoteSize : 0) + (m.contains("ExtInfo") ? kHQInfoExtSize : 0) +
           (m.contains("StatInfo") ? kHQInfoBigSize : 0) + (m.contains("CwInfo") ? kHQInfoBigSize : 0) +
           ListBytes(m.value("BspInfo"), kHQInfoLevelSize);
}
inline qsizetype ZSTBytes(const PairDecoded& d, QByteArrayView) {
    return ListBytes(d.value.toMap().value("list"), kZSTMinuteSize);
}
inline qsizetype FXTBytes(const PairDecoded& d, QByteArrayView) {
    return ListBytes(d.value.toMap().value("list"), kFXTBarSize);
}
inline qsizetype TickBytes(const PairDecoded& d, QByteArrayView) {
    return ListBytes(d.value.toMap().value("array"), kTickSize);
}
inline qsizetype XGSG2Bytes(const PairDecoded& d, QByteArrayView) {
    return ListBytes(d.value.toMap().value("XGSG_Cfg"), kXGSG2RecordSize);
}
// A count comes from a whole row of at least market, code, name and value.
inline qsizetype XGNumBytes(const PairDecoded& d, QByteArrayView) { return d.value.toMap().isEmpty() ? 0 : 72; }
// A match takes at least its market, three zero bytes and 4 bytes, inside
// the list's L bytes.
inline qsizetype SymbolBytes(const PairDecoded& d, QByteArrayView bytes) {
    const qsizetype nMatches = d.value.toList().size();
    if (nMatches > 0 && LEReader(bytes).U16(2) > bytes.size() - 4) std::abort();
    return nMatches * 8;
}
inline qsizetype TMGPXBytes(const PairDecoded& d, QByteArrayView) {
    const QVariantMap m = d.value.toMap();
    return ListBytes(m.value("Buy"), kTMGPXLevelSize) + ListBytes(m.value("Sell"), kTMGPXLevelSize);
}
inline qsizetype TMGTKBytes(const PairDecoded& d, QByteArrayView) {
    return ListBytes(d.value.toMap().value("SIM_TMGTK"), 2);
}

inline PairDecoded ParseWarnings(QByteArrayView bytes) { return ParseDeepWarn(bytes, 2, false); }
inline PairDecoded ParseWarningsCompact(QByteArrayView bytes) { return ParseDeepWarn(bytes, 3, true); }
inline qsizetype WarningBytes(const PairDecoded& d, QByteArrayView) { return ListBytes(d.value, kDeepWarnRecordSize); }

inline qsizetype KeyLineBytes(const PairDecoded& d, QByteArrayView) { return ListBytes(d.value, kKeyLineRecordSize); }
// The text runs to its zero byte: nothing is counted beyond the head.
inline qsizetype TipBytes(const PairDecoded&, QByteArrayView) { return 0; }
// The slots are always 80; those outside the bytes are empty.
inline qsizetype SeatBytes(const PairDecoded& d, QByteArrayView bytes) {
    const QVariantList names = d.value.toMap().value("SEATSTR").toList();
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (!names[i].toString().isEmpty() && 426 + 11 * (i + 1) > bytes.size()) std::abort();
    }
    return 0;
}
inline qsizetype ChangeBytes(const PairDecoded& d, QByteArrayView) {
    return ListBytes(d.value.toMap().value("Data"), kChangeSignalSize);
}
inline qsizetype XmlBlockBytes(const PairDecoded& d, QByteArrayView) {
    return d.value.toMap().contains("buf") ? d.value.toMap().value("num").toInt() : 0;
}
inline qsizetype QQSearchBytes(const PairDecoded& d, QByteArrayView) { return ListBytes(d.value, kQQSearchHitSize); }
inline qsizetype CalcDateBytes(const PairDecoded& d, QByteArrayView) { return ListBytes(d.value, 4); }
inline qsizetype HotBytes(const PairDecoded& d, QByteArrayView) {
    return ListBytes(d.value.toMap().value("DATA"), kHotEntrySize);
}
// Each pair takes at least a comma, a character and a comma (an empty
// market number reads as 0), the last without its comma.
inline qsizetype OptionInfoBytes(const PairDecoded& d, QByteArrayView) {
    const qsizetype n = d.value.toList().size();
    return n > 0 ? 3 * n - 1 : 0;
}

inline std::span<const Family> Families() {
    static const Family kFamilies[] = {
        {"single quote", &ParseHQInfo, kHQInfoHeadSize, &HQInfoBytes},
        {"time-share", &ParseZST, kZSTHeadSize, &ZSTBytes},
        {"K-line", &ParseFXT, kFXTHeadSize, &FXTBytes},
        {"ticks", &ParseTicks, kTickHeadSize, &TickBytes},
        {"new issues", &ParseXGSG2, kXGSG2HeadSize, &XGSG2Bytes},
        {"new-issue counts", &ParseXGNum, 26, &XGNumBytes},
        {"search", &ParseSymbols, 4, &SymbolBytes},
        {"price levels", &ParseTMGPX, kTMGPXHeadSize, &TMGPXBytes},
        {"queue", &ParseTMGTK, kTMGTKHeadSize, &TMGTKBytes},
        {"deep warnings", &ParseWarnings, 2, &WarningBytes, true},
        {"deep warnings, compact", &ParseWarningsCompact, 2, &WarningBytes, true},
        {"shape match", &ParseKeyLine, kKeyLineHeadSize, &KeyLineBytes},
        {"tips", &ParseTips, kTipHeadSize, &TipBytes, true},
        {"seats", &ParseSeats, kSeatHeadSize, &SeatBytes},
        {"market changes", &ParseMarketChange, kChangeHeadSize, &ChangeBytes},
        {"block file", &ParseXmlBlock, kXmlBlockHeadSize, &XmlBlockBytes},
        {"condition search", &ParseQQSearch, 2, &QQSearchBytes},
        {"dates", &ParseCalcDate, 2, &CalcDateBytes},
        {"hot list", &ParseHot, kHotHeadSize, &HotBytes},
        {"security list", &ParseOptionInfo, 4, &OptionInfoBytes},
    };
    return kFamilies;
}

// Decodes the bytes with the family's parser and aborts when a promise is
// broken; answers the decoded value.
inline PairDecoded CheckedParse(const Family& family, QByteArrayView bytes) {
    const PairDecoded d = family.pfnParse(bytes);
    if (bytes.size() < family.nHead) {
        if (!d.bNoHead || d.bCut != !bytes.isEmpty()) std::abort();
        return d;
    }
    if (d.bNoHead || !d.value.isValid()) std::abort();
    if (family.pfnEntryBytes(d, bytes) > bytes.size() - family.nHead) std::abort();
    return d;
}

}  // namespace pairfuzz
