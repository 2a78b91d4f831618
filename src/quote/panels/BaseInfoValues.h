// The value side of the base-information panel, without a window: which
// configured position a label slot shows, the text and colour of a field
// of a quote, the market class of a market number, the status-line texts
// and the placement of the badges beside the price.
//
// Amounts and ratios are computed in single precision, as the quote record
// holds them, and written as doubles. Unit words and status texts pass
// through KivUtil::F (traditional characters when chosen); the number is
// always written with a fixed format, so a converted text is never used as
// a format.
//
// Plain functions; main thread (the traditional switch is the program's).
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include <QMap>
#include <QRect>
#include <QString>

#include "quote/core/records/EKivSinHqInfo.h"
#include "quote/panels/records/EKivGgPzxx.h"
#include "ui/config/ColourInfo.h"

namespace kiv::baseinfo {

// A price or quantity counts as present above this.
inline constexpr float kPresent = 0.00001f;

// The slots of the panel's labels: 0 to 76 (0 to 14 in the compact style).
inline constexpr int kSlotCount = 77;
inline constexpr int kCompactSlotCount = 15;
// The first slot of the grid under the header (normal style).
inline constexpr int kFirstGridSlot = 11;

// Tags of the panel's other views.
inline constexpr int kTagStatus = 2001;
inline constexpr int kTagIndustryIcon = 901;
inline constexpr std::array<int, 5> kBadgeTags = {738, 740, 741, 742, 743};
inline constexpr int kTagSuperPK = 3013;
inline constexpr int kTagExtraFirst = 3598;
inline constexpr int kTagExpander = 9900;
inline constexpr int kTagZxgImage = 7021;
inline constexpr int kTagZxgArea = 7022;

// The breed is one of "AGG", "BGG", "KCB", "BKZS", "HYBKZS", the breeds
// that may place the industry row themselves.
bool IsPositionBreed(const QString& breed);

// What the value side needs besides the field and the quote.
struct ValueContext {
    QString breed;                                       // m_gglb
    float underlyingPrice = -1;                          // m_fbdzqprice: -1 until known
    const QMap<QString, QString>* industries = nullptr;  // the core's industry dictionary
    bool positionMode = false;                           // IsHaveYpFlag
};

// The configured position of a label slot; -1 for none. positionMode: the
// breed is a position breed with position -5 configured; hasMinus6: a
// position breed with position -6 configured.
int GetPosFromIndex(int slot, bool positionMode, bool hasMinus6);
// The slot is a caption (odd slots 3 to 75).
bool IsGetLableInfo(int slot);
// Fields computed from the underlying security's price (1013 to 1016).
bool IsQqIndex(int fieldId);
// The market class of a market number (0 above 76).
int GetBigSCType(std::uint16_t setcode);

// The value text of a field.
QString showValue(const EKivGgPzxx& field, const EKivSinHqInfo& info, const ValueContext& context);

// The value colours: the header's selector and the grid's.
KivColour GetTextColor(const EKivGgPzxx& field, const EKivSinHqInfo& info, const ColourInfo& colours,
                       bool positionMode);
KivColour GetTextColor2(const EKivGgPzxx& field, const EKivSinHqInfo& info, const ColourInfo& colours,
                        bool positionMode);
// 0 rising, 2 unchanged, 3 falling or not a number.
int UpDownFlag(float d);
// The colour of unchanged values, whatever d; the rising, unchanged or
// falling colour of d for the price, the change and the industry change.
KivColour GetHqColor(const ColourInfo& colours, float d);
KivColour GetHqColor2(const ColourInfo& colours, float d);
KivColour GetHqColor3(const ColourInfo& colours, float d);
KivColour GetHqColor4(const ColourInfo& colours, float d);

// The industry key of a breed ("T%04i" or "%i"); none for other breeds.
std::optional<QString> IndustryKey(const QString& breed, int belonghy);

// Status texts.
QString getOpenStatus(int setcode, int phase);
QString GetGDRDesByFlag(int zqflag);
QString GetSpecCDRStr(std::uint32_t dspectype);
QString GetSpecStr2(std::uint32_t type);
QString GetSpecStr(std::uint32_t type, std::uint32_t status, const EKivSinHqInfo& info);
// The status line of a quote: the delay notice when delayMinutes > 0,
// else the share-class note or trading phase of the breed; cdrNotes is
// the firm's "HQGGCDR" switch.
QString StatusLine(const EKivSinHqInfo& info, const QString& breed, int delayMinutes, bool cdrNotes);

// The badges of a quote and where they go.
struct BadgePlacement {
    std::array<bool, 5> shown{};    // by kBadgeTags
    std::array<QRect, 5> frames;    // placed frames; null for hidden badges
    bool bgqrflag = false;          // 738, 740 or 741 is shown
    std::optional<float> fgqrleft;  // the new m_fgqrleft, when it changes
};
std::array<bool, 5> BadgesShown(const EKivSinHqInfo& info, const QString& breed);
// w: the badge size; y0: the price label's y; e1: "GGHQ1_Edge"; width: the
// panel's width; style: the setting nssxs_style.
BadgePlacement PlaceBadges(const std::array<bool, 5>& shown, int w, int y0, float e1, float width, int style);

// The message of a click on the industry; none when the dictionary lacks
// the industry or the breed has none.
struct IndustryClick {
    QVariantMap message;  // "MULTIHQVIEW" or "GGVIEW"; empty for other breeds
};
std::optional<IndustryClick> IndustryMessage(const QString& breed, int belonghy,
                                             const QMap<QString, QString>& industries);

}  // namespace kiv::baseinfo
