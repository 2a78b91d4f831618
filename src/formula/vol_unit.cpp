/*
 * Derives the volume unit of a security from its market number and code. GetVolUnit first settles
 * the market numbers with a unit of their own, then index codes, and only then the type that
 * GetSecurityType reads from the leading digits. The type numbers are shared between these
 * functions, so changing one in the tables means checking the ranges in GetVolUnit.
 */
#include "formula/vol_unit.h"

#include <cstdlib>

namespace {

long LeadingNumber(const char* code) {
    long value = 0;
    for (const char* p = code; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        // Stops long digit strings before they overflow: value is at most 1,000,000,009 here,
        // which fits a 32-bit long.
        if (value > 100000000) break;
    }
    return value;
}

char Digit(const char* code, int i) {
    // Checks the characters before i so that a short code gives 0, not a read past its end.
    for (int k = 0; k < i; ++k) {
        if (!code[k]) return 0;
    }
    return code[i];
}

int ShanghaiType(const char* code) {
    const char second = Digit(code, 1);
    switch (code[0]) {
        case '0': return LeadingNumber(code) < 1000 ? 19 : 13;
        case '1': return second == '2' || second == '3' ? 14 : 15;
        case '2': return 16;
        case '5': return second == '8' ? 12 : 17;
        case '6': return 11;
        case '7': return second == '5' || second == '7' ? 13 : 19;
        case '9':
            if (second == '0') return Digit(code, 2) == '0' ? 18 : 19;
            return 19;
        default: return 19;
    }
}

int ShenzhenType(const char* code) {
    const char second = Digit(code, 1);
    switch (code[0]) {
        case '0': {
            if (second == '0') {
                const char third = Digit(code, 2);
                return third == '2' || third == '3' || third == '4' ? 8 : 0;
            }
            return second == '3' || second == '8' ? 1 : 10;
        }
        case '1': {
            static const int kByDigit[9] = {2, 3, 4, 5, 10, 6, 6, 6, 6};
            return second >= '0' && second <= '8' ? kByDigit[second - '0'] : 10;
        }
        case '2': return 7;
        case '3': return second == '0' ? 9 : 10;
        case '4': return 21;
        default: return 10;
    }
}

}  // namespace

bool IsIndexCode(const char* code, int setcode) {
    if (!code) return false;
    if (setcode == 1) {
        if (code[0] == '8') return true;
        const long value = LeadingNumber(code);
        return value < 1000 || value > 989999;
    }
    if (setcode == 0) return code[0] == '3' && Digit(code, 1) == '9';
    return false;
}

int GetSecurityType(int16_t setcode, const char* code) {
    if (!code) return 10;
    if (setcode == 1) return ShanghaiType(code);
    if (setcode == 0) return ShenzhenType(code);
    return 10;
}

float GetVolUnit(int16_t setcode, const char* code) {
    switch (setcode) {
        case 12:
        case 27:
        case 62:
        case 70: return 0.0001f;
        case 31:
        case 32:
        case 71: return 0.01f;
        case 44: return 100;
        default: break;
    }
    // Other markets above 1 are settled without looking at the code.
    if (setcode > 1) return 1;
    // Must come before the type lookup: in market 1, code 000300 is an index with unit 1, but its
    // type 19 would give 100.
    if (IsIndexCode(code, setcode)) return 1;
    const int type = GetSecurityType(setcode, code);
    if (type == 1 || type == 12) return 1;
    if ((type >= 2 && type <= 5) || (type >= 13 && type <= 16)) return 10;
    return 100;
}
