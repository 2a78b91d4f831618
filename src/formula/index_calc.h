// The calculation object a chart uses to compute an indicator: it takes the
// bars of one security in one period (SetData), runs one formula of the
// store by index or by name into output buffers of 6n + 2 floats, and hands
// out those buffers from the engine's output pool. Everything else a formula
// needs it asks of the chart through the engine's data callback, inside the
// calculation.
//
// Made by CMainCalcInterface::NewIndexCalc and destroyed by DeleteIndexCalc.
// A chart's sequence: SetData(code, setcode, period, bars, n, 0); AllocOutput
// once per output line; write the parameter values for the period into the
// record; CalcByIndex(0, index, outputs, 0); read; FreeOutput each.
//
// Thread-safety: none; main thread only.
#pragma once

#include "formula/calc_context.h"

#include <cstdint>
#include <vector>

class CCalcBase {
public:
    virtual ~CCalcBase();
    virtual int SetData(const char* code, int16_t setcode, int16_t period, const void* data, int count,
                        uint32_t flag) = 0;
    virtual int CalcByIndex(uint8_t list, int index, float** outputs, int arg) = 0;
    virtual int CalcByName(const char* name, float** outputs, int arg) = 0;
    virtual void* GetData() = 0;
    virtual float* AllocOutput(int n) = 0;
    virtual void FreeOutput(float* buffer) = 0;
};

class CIndexCalc : public CCalcBase {
public:
    explicit CIndexCalc(uint32_t mode);
    ~CIndexCalc() override;
    CIndexCalc(const CIndexCalc&) = delete;
    CIndexCalc& operator=(const CIndexCalc&) = delete;

    // Stores the security (code cut to 22 characters), period, count and the
    // low byte of flag, and copies the data: period 103 count x 8 bytes,
    // 104 count x 103 bytes, 105 count x 201 bytes, 0-24 count caller's
    // bars (CallerBar) packed into engine bars (a null source leaves them
    // zeroed); any other period keeps no data, and a later calculation
    // answers -1. Returns count.
    int SetData(const char* code, int16_t setcode, int16_t period, const void* data, int count, uint32_t flag) override;
    // index < 0: sets the not-found flag and answers 0. No data: -1.
    // Otherwise runs formula `index` of `list` into `outputs` (at least the
    // formula's line count of buffers from AllocOutput(n); null entries are
    // skipped): 0 success, -1 failure, the outputs untouched on failure.
    int CalcByIndex(uint8_t list, int index, float** outputs, int arg) override;
    // The list-0 formula whose name equals exactly; a null or empty name or
    // none found sets the not-found flag and answers 0.
    int CalcByName(const char* name, float** outputs, int arg) override;
    // The data buffer (packed bars or the copied records), owned. A caller
    // holding it may change the bars, so from then until the next SetData
    // every calculation reads them afresh.
    void* GetData() override;
    // A zero-filled buffer of 6n + 2 floats from the engine's output pool;
    // null for n < 0 or when memory runs out.
    float* AllocOutput(int n) override;
    // Gives a buffer back to the pool; other pointers are ignored.
    void FreeOutput(float* buffer) override;

    // How many series of output `slot` the last calculation left carrying
    // data; the others hold the no-value marker. All six for a slot it did
    // not write.
    int OutputSeries(int slot) const { return context_.OutputSeries(slot); }
    uint32_t NotFound() const { return notFound_; }
    int16_t Period() const { return period_; }
    int Count() const { return count_; }
    CCalcContext& Context() { return context_; }

private:
    bool HasData() const;

    CCalcContext context_;
    std::vector<uint8_t> data_;
    // The caller's bars of the last SetData, to find where the next ones
    // differ.
    std::vector<CallerBar> callerBars_;
    int16_t period_ = -1;
    int32_t count_ = 0;
    char code_[CCalcContext::kCodeSize] = {};
    int16_t setcode_ = 0;
    uint32_t requestFlag_ = 0;
    uint32_t mode_ = 0;
    uint32_t notFound_ = 0;
    // Names the bars of one SetData for the context's field columns; 0
    // while the caller holds the data buffer.
    uint64_t barsVersion_ = 0;
    bool dataHandedOut_ = false;
};
