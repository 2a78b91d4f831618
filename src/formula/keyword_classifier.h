// Keyword classifiers: text searches that tell the compiler whether a user
// formula uses future functions, external calls, level-2 data, industry
// index data, trading signals, position, trading-state or account functions,
// the automatic signal filter, or contains a quote character. A hit inside a
// {...} comment does not count.
//
// Thread-safety: pure functions.
#pragma once

#include <cstdint>

// The first occurrence of the keyword (case-sensitive) whose brace count
// from the start of the text up to and including its first character is 0;
// in word mode the characters around it must not be ASCII letters or digits.
// GBK characters count as whole characters, never as braces.
// Its offset, or -1.
int FindKeywordOutsideComments(const char* text, const char* keyword, bool wordMode);

// Each returns 1 when found, 0 otherwise (0 for a null text).
int HasFutureFunctions(const char* text);
int HasExternalCalls(const char* text);
int UsesLevel2Data(const char* text);
int UsesIndustryIndex(const char* text);
int HasQuoteMark(const char* text);
int HasTradingSignals(const char* text);
int UsesPositionFunctions(const char* text);
int UsesTradingState(const char* text);
int UsesAccountFunctions(const char* text);
int UsesAutoFilter(const char* text);

// Sets and clears the classifier bits of a user formula's flags (the record
// field nDelStatus) from its text.
void ApplyKeywordFlags(const char* text, uint32_t* flags);
