// Analyse_Unit: one K-line bar, as the quote answers' parsers make it, the
// charts keep it (one array per series, oldest first) and pack it for the
// formula engine; the indicator output records (zb_Unit) run parallel to
// the bar array.
//
// The chart records live beside the formula engine so that the engine, the
// quote core and the charts share one definition without any user
// interface.
// Plain value records: every field is read and written directly; numbers
// start at 0 and texts empty. Thread-safety: none (main thread).
#pragma once

#include <cstdint>
#include <memory>

struct Analyse_Unit {
    int32_t date = 0;  // yyyymmdd
    int32_t time = 0;  // seconds since midnight
    float openp = 0;
    float highp = 0;
    float lowp = 0;
    float closep = 0;
    float amount = 0;  // turnover; 0 for markets other than 0 and 1, see fVolInStock
    float volumn = 0;
    float maFive = 0;  // carried and copied only
    float maTen = 0;
    float maTwn = 0;
    float zaf = 0;
    float zad = 0;
    // Open interest; for markets other than 0 and 1 the bar's turnover slot
    // arrives here, and the charts hand it to the engine in place of the
    // amount for securities that carry open interest.
    float fVolInStock = 0;
    float fSettle = 0;

    // A new bar with the same fifteen fields; the caller owns it.
    std::unique_ptr<Analyse_Unit> deepCopy() const;
};
