// The K-line request (function 4654) and its answer as plain functions: the
// 48-byte request with its market, target and route rules and its bar
// counts; the answer read into bars and the attached quote record; the
// volume scaling of long periods; and the test that an answer is still the
// one its host waits for. The host (KivFxtView) calls them; tests check
// them byte for byte.
//
// Answers are never trusted: every field is read only when it lies wholly
// inside the bytes, an answer shorter than its 33-byte head is no answer,
// and a bar count is cut to the whole bars present, before the quote block
// when one is flagged (a negative one reads none).
//
// Plain functions; reentrant.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include "formula/records/analyse_unit.h"
#include "quote/core/records/EKivSinHqInfo.h"

class LEReader;

namespace kiv::charts {

inline constexpr std::uint16_t kFxtFuncID = 4654;
inline constexpr qsizetype kFxtRequestSize = 48;
inline constexpr qsizetype kFxtCodeBytes = 21;
inline constexpr qsizetype kFxtAnswerHead = 33;
inline constexpr qsizetype kFxtBarSize = 36;
inline constexpr qsizetype kFxtQuoteBlock = 120;

// The quote block that closes the K-line and time-share answers, at at
// (kFxtQuoteBlock bytes): decimals, index flag, time, prices, volumes and
// industry. Fields past the end read 0; the security's identity is left.
void ReadAnswerQuote(const LEReader& in, qsizetype at, EKivSinHqInfo& q);

// What one request is built from: the host's security and the chart's
// period, adjustment and bar counts, with the quote core's answers.
struct FxtRequestInput {
    std::int16_t setcode = 0;
    QString code;
    std::int16_t target = 0;  // the host's m_target
    QString breed;            // the quote core's breed of (setcode, code)
    bool ggL2Hqflag = false;  // the core's single-security level-2 flag
    bool btirbflag = false;
    bool bjzflag = false;  // the chart shows fund net values
    int period = 4;
    int mulnum = 1;
    int fqFlag = 0;
    bool volTQ = false;
    int perReadNum = 150;
    int drawNum = 80;
    int readNum = 0;        // bars held (the start of older bars)
    bool vertical = false;  // the chart's vertical layout
    bool older = false;     // a request of older bars
};

// A built request: the record and the market written into it (31 or 33
// where the rules replace the security's own), and the target before the
// level-2 route is applied.
struct FxtRequestPlan {
    QByteArray body;
    std::int16_t market = 0;
    std::int16_t target = 0;
};

// Bars asked for: max(perReadNum, drawNum + 20), or with five times the
// per-request count in the vertical layout and for older bars.
int FxtWantNum(int perReadNum, int drawNum, bool fivefold);

// The request of steps 1 to 6; none for an empty code (nothing is sent).
std::optional<FxtRequestPlan> BuildFxtRequest(const FxtRequestInput& in);

// The target after the level-2 route: 3 for a level-2 security on target 1
// whose market type is 101, or of market 74; otherwise unchanged.
std::int16_t FxtRouteTarget(std::int16_t target, bool level2, std::int16_t market, std::int16_t marketType,
                            bool btirbflag);

// The host's target of a market: 1 above 1 (as an unsigned number), else 0.
std::int16_t FxtTargetOf(std::int16_t setcode);

// The volume of a bar of that period and breed as the chart counts it:
// week, month, quarter and year volumes of shares, bonds and repos x 100,
// of exchange and block indexes x 10,000.
float FxtScaleVolume(float volume, int period, const QString& breed);

struct FxtAnswer {
    std::vector<Analyse_Unit> bars;      // oldest first
    std::optional<EKivSinHqInfo> quote;  // the quote block, when flagged and present
    std::uint32_t startxh = 0;
    int declared = 0;  // the bar count the head gave
};

// The bars of an answer for the security (setcode, breed) asked with that
// period; none for an answer shorter than its head. The quote record takes
// setcode, code and name from the arguments, not from the block.
std::optional<FxtAnswer> ParseFxtAnswer(const QByteArray& data, std::int16_t setcode, const QString& code,
                                        const QString& name, const QString& breed, int period);

// What a request was sent for, carried in its option dictionary: "PERIOD",
// "FQFLAG", "INDEX", for older bars "READNUM", and the security and serial
// that tell a late answer for an earlier security apart.
struct FxtRequestTag {
    int period = 0;
    int fqFlag = 0;
    std::int64_t index = 0;
    std::optional<int> readNum;
    QString code;
    std::int16_t setcode = 0;
    std::int64_t serial = 0;
};
QVariantMap FxtOption(const FxtRequestTag& tag);
FxtRequestTag FxtTagOf(const QVariantMap& option);

// The chart and host as an answer finds them.
struct FxtCurrent {
    int period = 0;
    int fqFlag = 0;
    int readNum = 0;
    QString code;
    std::int16_t setcode = 0;
    // Answers of requests sent before the last change of security, period
    // or adjustment have lower serials; so have answers overtaken by one
    // already taken.
    std::int64_t firstSerial = 0;
    std::int64_t lastTaken = 0;
};
// True when the answer is for what the chart shows now: the same period,
// adjustment and security, sent since the last change and not overtaken,
// and for older bars with the same number of bars held.
bool FxtAnswerIsCurrent(const FxtRequestTag& tag, const FxtCurrent& now);

}  // namespace kiv::charts
