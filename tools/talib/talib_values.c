/* Writes a 300-bar OHLCV series and, for each bar, the values TA-Lib gives
 * for the indicators whose definitions coincide with the formula engine's:
 *
 *   ma5, ma20       TA_SMA                       = MA(C,5), MA(C,20)
 *   ema12, ema26    TA_EMA, first-value seed     = EMA(C,12), EMA(C,26)
 *   sma6            TA_EMA(11), first-value seed = SMA(C,6,1) (weight 1/6)
 *   wma10           TA_WMA                       = WMA(C,10)
 *   dif             TA_MACD(12,26,9) line        = EMA(C,12) - EMA(C,26)
 *   max20, min20    TA_MAX(H), TA_MIN(L)         = HHV(H,20), LLV(L,20)
 *   up, mid, low    TA_BBANDS(20, 2, 2, SMA)     = MA(C,20) +- 2 * STDP(C,20)
 *
 * "nan" where TA-Lib has no value yet (its look-back). The prices are
 * written with two decimals and TA-Lib computes on exactly the
 * single-precision values the engine sees.
 */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include "ta_libc.h"

#define BARS 300

static unsigned long long state = 20240506ULL;

static double Random01(void) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return (double)(state >> 11) / 9007199254740992.0;
}

static double Cents(double v) { return floor(v * 100 + 0.5) / 100; }

/* The value of an indicator output at bar i, NAN inside the look-back. */
static double At(const double* out, int begin, int count, int i) {
    return i >= begin && i < begin + count ? out[i - begin] : NAN;
}

static void Check(TA_RetCode code, const char* what) {
    if (code != TA_SUCCESS) {
        fprintf(stderr, "%s failed: %d\n", what, (int)code);
        exit(1);
    }
}

int main(void) {
    static double open[BARS], high[BARS], low[BARS], close[BARS], volume[BARS];
    static int date[BARS];
    double price = 20;
    int year = 2020, month = 1, day = 2, weekday = 4;
    static const int days[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int i = 0; i < BARS; ++i) {
        double o = Cents(price * (1 + (Random01() - 0.5) * 0.02));
        double c = Cents(o * (1 + (Random01() - 0.5) * 0.06));
        double h = Cents((o > c ? o : c) * (1 + Random01() * 0.02));
        double l = Cents((o < c ? o : c) * (1 - Random01() * 0.02));
        open[i] = (float)o;
        close[i] = (float)c;
        high[i] = (float)h;
        low[i] = (float)l;
        volume[i] = floor(1000 + Random01() * 99000);
        date[i] = year * 10000 + month * 100 + day;
        price = c;
        do {
            weekday = (weekday + 1) % 7;
            if (++day > days[month - 1] - (month == 2 && year % 4 != 0)) {
                day = 1;
                if (++month > 12) month = 1, ++year;
            }
        } while (weekday == 0 || weekday == 6);
    }

    Check(TA_Initialize(), "TA_Initialize");
    static double ma5[BARS], ma20[BARS], ema12[BARS], ema26[BARS], sma6[BARS], wma10[BARS], dif[BARS], sig[BARS],
        hist[BARS], max20[BARS], min20[BARS], up[BARS], mid[BARS], lo[BARS];
    int b[11], n[11];
    const int last = BARS - 1;
    Check(TA_SMA(0, last, close, 5, &b[0], &n[0], ma5), "TA_SMA 5");
    Check(TA_SMA(0, last, close, 20, &b[1], &n[1], ma20), "TA_SMA 20");
    Check(TA_WMA(0, last, close, 10, &b[2], &n[2], wma10), "TA_WMA");
    Check(TA_MAX(0, last, high, 20, &b[3], &n[3], max20), "TA_MAX");
    Check(TA_MIN(0, last, low, 20, &b[4], &n[4], min20), "TA_MIN");
    Check(TA_BBANDS(0, last, close, 20, 2, 2, TA_MAType_SMA, &b[5], &n[5], up, mid, lo), "TA_BBANDS");
    /* The engine's exponential averages start from the first value. */
    Check(TA_SetCompatibility(TA_COMPATIBILITY_METASTOCK), "TA_SetCompatibility");
    Check(TA_EMA(0, last, close, 12, &b[6], &n[6], ema12), "TA_EMA 12");
    Check(TA_EMA(0, last, close, 26, &b[7], &n[7], ema26), "TA_EMA 26");
    Check(TA_EMA(0, last, close, 11, &b[8], &n[8], sma6), "TA_EMA 11");
    Check(TA_MACD(0, last, close, 12, 26, 9, &b[9], &n[9], dif, sig, hist), "TA_MACD");
    TA_Shutdown();

    printf("# date open high low close volume ma5 ma20 ema12 ema26 sma6 wma10 dif max20 min20 up mid low\n");
    for (int i = 0; i < BARS; ++i) {
        printf("%d %.2f %.2f %.2f %.2f %.0f", date[i], open[i], high[i], low[i], close[i], volume[i]);
        const double values[] = {
            At(ma5, b[0], n[0], i),   At(ma20, b[1], n[1], i),  At(ema12, b[6], n[6], i), At(ema26, b[7], n[7], i),
            At(sma6, b[8], n[8], i),  At(wma10, b[2], n[2], i), At(dif, b[9], n[9], i),   At(max20, b[3], n[3], i),
            At(min20, b[4], n[4], i), At(up, b[5], n[5], i),    At(mid, b[5], n[5], i),   At(lo, b[5], n[5], i),
        };
        for (size_t k = 0; k < sizeof values / sizeof values[0]; ++k) {
            if (isnan(values[k])) printf(" nan");
            else printf(" %.9g", values[k]);
        }
        printf("\n");
    }
    return 0;
}
