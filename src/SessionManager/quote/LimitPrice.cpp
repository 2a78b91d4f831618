// Daily price limits of the mainland exchanges (setcode 0 and 1, and the
// Beijing exchange of market 44).
#include <cstdlib>
#include <cstring>

#include "SessionManager/DataService_HQ.h"

short GetLimitBreedType(int nSetcode, const char* pszCode) {
    const char* psz = pszCode ? pszCode : "";
    char c0 = psz[0];
    char c1 = c0 ? psz[1] : '\0';
    char c2 = c1 ? psz[2] : '\0';
    if (nSetcode == 1) {
        switch (c0) {
            case '0': return std::atoi(psz) >= 1000 ? 13 : 19;
            case '1': return c1 == '2' || c1 == '3' ? 14 : 15;
            case '2': return 16;
            case '5': return c1 == '8' ? 12 : 17;
            case '6': return 11;
            case '7': return c1 == '5' || c1 == '7' ? 13 : 19;
            case '9': return c1 == '0' && c2 == '0' ? 18 : 19;
            default: return 19;
        }
    }
    if (nSetcode == 0) {
        switch (c0) {
            case '0':
                if (c1 == '3' || c1 == '8') return 1;
                if (c1 == '0') return c2 == '2' || c2 == '3' || c2 == '4' ? 8 : 0;
                return 10;
            case '1': {
                static const short kByDigit[] = {2, 3, 4, 5, 10, 6, 6, 6, 6};
                return c1 >= '0' && c1 <= '8' ? kByDigit[c1 - '0'] : 10;
            }
            case '2': return 7;
            case '3': return c1 == '0' ? 9 : 10;
            case '4':
            case '8': return 21;
            default: return 10;
        }
    }
    return 10;
}

namespace {

// The Beijing exchange's shares and the transfer system's (market 44).
constexpr int kBeijingSetcode = 44;

// The limit rate of a security; 0 when it has no limit. The STAR market
// (688, 689) and ChiNext (300, 301) move 20 %, ST shares among them too;
// the Beijing exchange 30 % (its delisted boards 400 and 420 none); the
// other markets (Hong Kong, futures, FX) have none by the code.
double BoardLimitRateOf(const char* pszCode, const char* pszName, int nSetcode) {
    const bool bStar = nSetcode == 1 && (std::strncmp(pszCode, "688", 3) == 0 || std::strncmp(pszCode, "689", 3) == 0);
    if (nSetcode == kBeijingSetcode) {
        const bool bDelisted = std::strncmp(pszCode, "40", 2) == 0 || std::strncmp(pszCode, "42", 2) == 0;
        return std::strlen(pszCode) == 6 && !bDelisted ? 0.30 : 0;
    }
    if (nSetcode != 0 && nSetcode != 1) return 0;
    const short nBreed = GetLimitBreedType(nSetcode, pszCode);
    if (bStar || (nSetcode == 0 && nBreed == 9)) return 0.20;
    if (pszName[0] == 'S' || std::strstr(pszName, "ST")) return 0.05;
    switch (nBreed) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 12:
        case 13:
        case 14:
        case 15:
        case 16: return 0;
        case 21: return 0.05;
        default: return 0.10;
    }
}

// The products in double precision, the quotient in single precision.
float RoundToUnit(double dValue, float fUnit) {
    return static_cast<float>(static_cast<int>(dValue + 0.5 + 0.001)) / fUnit;
}

}  // namespace

float CalcLimitPrice(const char* pszCode, const char* pszName, int nSetcode, bool bUp, int nPriceKind,
                     float fPreClose) {
    const char* psz = pszName ? pszName : "";
    if (!pszCode) pszCode = "";
    if (psz[0] == 'N') return 0;
    float fUnit = nPriceKind == 3 ? 1000.0f : 100.0f;
    double dRate = BoardLimitRateOf(pszCode, psz, nSetcode);
    if (dRate == 0) return 0;
    double x = fPreClose;
    if (!bUp) return RoundToUnit(x * (1 - dRate) * fUnit, fUnit);
    float fStep = RoundToUnit(x * dRate * fUnit, fUnit);
    float fSum = fPreClose + fStep;
    return RoundToUnit(static_cast<double>(fSum) * fUnit, fUnit);
}
