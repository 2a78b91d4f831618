// Small records of the quote screens: one entry of a segment menu (the
// K-line chart's breed menu builds lists of them), one chapter of a
// company's information pages, one row of a security code table.
// Value holders; texts and lists are none (null, nullopt) unless given.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

struct EKivSegDict1 {
    bool boemaction = false;
    bool bcfgflag = false;
    bool bsecflag = false;
    std::int32_t ntypeid = -1;
    std::int32_t nsecindex = 0;
    std::int32_t ncustomvalue = 5;
    QString name;  // title shown in the menu
    QString html;  // the entry's command text, "More" for a sub-menu
    QString blockid;
    QString stroemaction;
    std::optional<std::vector<EKivSegDict1>> psegarr;  // sub-entries

    bool operator==(const EKivSegDict1&) const = default;
};

struct F10Title_Unit {
    std::int32_t nOffset = 0;  // byte offset of the chapter's text in its file
    std::int32_t nLength = 0;  // byte length of the chapter's text
    QString sTitle;
    QString sFilePath;  // file that holds the chapter's text

    bool operator==(const F10Title_Unit&) const = default;
};

struct StockInfoKey {
    std::int8_t bsfflag = 0;
    std::uint8_t BigMarket = 0;
    std::uint8_t DocNum = 0;
    std::uint8_t IsNeedJustCJL = 0;
    std::int8_t SubMarket = 0;
    std::int8_t QHPrice_UPDownRate = 0;
    std::uint16_t SubType = 0;
    std::int16_t QHPrice_MinRate = 0;
    std::int32_t setcode = 0;
    float Unit = 0.01f;
    float AmoUnit = 1.0f;
    std::int32_t QHVol_BaseRate = 0;
    std::uint32_t BondType = 0;
    std::uint32_t BondMarket = 0;
    QString gpcode = QStringLiteral("");
    QString gpname = QStringLiteral("");
    QString gpspell = QStringLiteral("");  // short phonetic code

    bool operator==(const StockInfoKey&) const = default;
};
