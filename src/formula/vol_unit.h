// Security classification by market and code, as the engine needs it: the
// index test and the volume unit (shares per trading unit) by which VOL
// divides the bars' volume.
//
// Thread-safety: pure functions.
#pragma once

#include <cstdint>

// Market 1: the code begins with 8, or its leading decimal number is below
// 1000 or above 989999; market 0: the code begins with 39; other markets
// never. False for a null code.
bool IsIndexCode(const char* code, int setcode);
// Security type 0-21 of a code by its leading digits (10 for markets other
// than 0 and 1).
int GetSecurityType(int16_t setcode, const char* code);
// Markets 12, 27, 62, 70: 0.0001; 31, 32, 71: 0.01; 44: 100; other markets
// above 1: 1; index codes 1; else by security type: 1 for types 1 and 12, 10
// for types 2-5 and 13-16, 100 for the rest.
float GetVolUnit(int16_t setcode, const char* code);
