// CCalcContext: the calculation context of the formula interpreter. One
// lives in every calculation object (CIndexCalc); formula references run in
// pooled sub-contexts. It holds the bars of one security in one period, runs
// one compiled formula over them row by row (each row computes a whole
// series at once, or, over a long chart, is put off as a bar step that
// runs in blocks of bars with the others), and is the object every library
// function works on
// (function_library.h): the bars, the result buffers, the data requests to
// the host and the period helpers.
//
// A run: SetData (resets the context), then Run, which executes the rows,
// copies the output lines into the caller's buffers and gives every pooled
// buffer back.
//
// Thread-safety: none; the engine runs on the main thread.
#pragma once

#include "formula/bar_steps.h"
#include "formula/calc_bars.h"
#include "formula/calc_buffer_pool.h"
#include "formula/calc_data.h"
#include "formula/compiled_formula.h"
#include "formula/indexinfo.h"
#include "formula/no_value_memory.h"

#include <cstdint>
#include <memory>
#include <vector>

class CalcArgs;

class CCalcContext {
public:
    static constexpr int kMaxBuiltinOutputs = 100;
    static constexpr int kMaxBuiltinParams = 16;
    static constexpr int kCodeSize = 23;
    static constexpr int kCrossCodeSize = 64;
    static constexpr int kCrossCodeCopy = 49;
    // Nested formula references and on-demand evaluations deeper than this
    // fail the run instead of exhausting the stack.
    static constexpr int kMaxDepth = 64;

    CCalcContext();
    ~CCalcContext();
    CCalcContext(const CCalcContext&) = delete;
    CCalcContext& operator=(const CCalcContext&) = delete;

    // Resets the context (current row, list, stop flag, cross mode, record,
    // variable rows; every pooled buffer given back) and stores the security
    // (code cut to 22 characters), the period, the bars (not owned) and the
    // request flag. `records` is set instead of bars for the record kinds
    // 103-105.
    void SetData(const char* code, int16_t setcode, int32_t period, const PackedBar* bars, int32_t count, int32_t flag,
                 const void* records = nullptr);

    // Runs formula `index` of list `list` and copies its output lines into
    // `outputs` (buffers of 6n + 2 floats; a null slot is skipped; at most
    // the formula's line count is read). 0 success, -1 failure (no bars, no
    // such record, a record that does not compile, an unknown function, a
    // failed data request or reference). The outputs of lines that never
    // ran keep their contents.
    int Run(int list, int index, float** outputs);
    // How many series of output slot `slot` the last Run left carrying data:
    // the others hold the no-value marker. All of them for a slot it did
    // not write (or one out of range).
    int OutputSeries(int slot) const;
    // Bars per block in which the rows computed bar by bar run together
    // (bar_steps.h); 0 runs every row over all bars before the next. A
    // setting of the context that SetData keeps.
    static constexpr int kDefaultBarBlock = 4096;
    void SetBarBlock(int bars) { barBlock_ = bars > 0 ? bars : 0; }

    // ---- Services for library functions ----

    // A scratch buffer of 6n + 2 floats, `fillSeries` series of it (and the
    // trailer, unless 0) set to the no-value marker; valid until the run
    // ends. Null when memory runs out.
    float* TakeBuffer(int fillSeries = 1);
    // Scratch room for `count` doubles, valid until the next call (or the
    // context goes); null when memory runs out.
    double* ScratchDoubles(size_t count);
    // Line k (0-99) of a hard-coded indicator: a buffer whose series 0 holds
    // the no-value marker, taken on first use. Null for k out of range.
    float* BuiltinLine(int k);

    // Asks the host for a record (kinds above 11) of the current security,
    // or of the referenced security while crossMode is set; never aligned
    // as bars. The buffer must hold `count` records. 0 when no callback is
    // set or nothing was answered.
    int32_t RequestRecord(int16_t kind, void* buffer, int16_t count, int64_t last = -1, uint64_t from = 0,
                          uint64_t to = 0);
    // Asks the host directly, for any security.
    int32_t RequestData(const char* code, int16_t setcode, int16_t kind, void* buffer, int16_t count, uint64_t from,
                        uint64_t to, int64_t last);
    // Asks for up to `count` bars of a period (buffer room for `count`
    // bars; at most 32767 are asked at once): of the given security (code
    // non-null; a market with bit 0x8000 means the current one); else, in
    // cross mode, of the referenced security, aligned onto the current bars
    // (needs count >= n; all n bars are written); else of the current
    // security. Returns the number of bars the host answered, 0 for none.
    int RequestBars(int period, PackedBar* buffer, int count, const char* requestCode = nullptr,
                    int16_t requestSetcode = 0);
    // The security that cross mode refers to: SH... market 1, SZ... market
    // 0, "<market>_<code>", else the text with market -1.
    void ParseCrossCode(char* code, int size, int16_t* market) const;

    // The trading sessions of the current security: asked of the host once
    // per run (security information); all zero when it does not answer.
    const TradingSegments& Segments();
    // Rewrites series 0 of a result computed on the context's bars into
    // `targetPeriod` buckets: every element of a bucket gets the bucket's
    // last, first, highest or lowest valid value, or the running sum of its
    // valid values. A target that is not coarser than the context's period
    // leaves no value anywhere.
    enum class Aggregation { Last, First, High, Low, RunningSum };
    void ConvertToPeriod(float* series, int targetPeriod, Aggregation aggregation);

    // Copies one 4-byte field (its byte offset in PackedBar) of every bar
    // into out. A field that the running formula reads more than once is
    // pulled out of the bars once per run and copied from there after; with
    // a bars version set, once for all runs over that version. Bars before
    // `from` are left as they are.
    void CopyBarField(size_t offset, float* out, int from = 0);
    // Declares, after SetData, that the bars are those of an earlier run
    // given the same nonzero version and have not changed since, so the
    // fields pulled out of them then are still good. SetData clears it.
    void SetBarsVersion(uint64_t version);

    // A call of a function that reads its arguments only (the operators
    // among them); calls converted to another period are not.
    static bool ReadsArgumentsOnly(const CompiledRow& row);
    // Whether the call leaves its operand k as it was: one reading its
    // arguments only, or operand 0 of one that keeps its first argument.
    static bool KeepsOperand(const CompiledRow& row, int k);

    // Volume unit of the current security (GetVolUnit).
    float VolUnit() const;

    // ---- Runs over the newest bars only (calc_tail.cpp) ----
    // A formula whose rows are all causal (kCalcCausal: a bar's value
    // follows from the bars up to it) keeps its rows' buffers from one run
    // to the next, and a later run over bars that changed only from some
    // bar on writes its rows from there: the earlier bars keep what they
    // hold. A function carrying a running state keeps it at one bar of the
    // first run (RowResume) and goes on from there in the later ones; the
    // others write from TailFrom(), or every bar as ever. Results are the
    // bits a run over all bars gives.

    // State of one row's function at a bar: `bar` is where it goes on,
    // `value` its running value there; bar -1 when nothing is kept.
    struct ResumePoint {
        int32_t bar = -1;
        double value = 0;
    };
    // Longer series keep no rows: every row's buffer would stay in memory.
    static constexpr int32_t kMaxKeptBars = 100000;
    // The owner of the bars (CIndexCalc) reports that bars from `from` on
    // may differ from those of the kept runs; a context never told so keeps
    // no runs.
    void NoteBarsChanged(int32_t from);
    // The first bar the running row must write: 0 unless the run goes on
    // from kept rows.
    int32_t TailFrom() const { return resuming_ ? tailFrom_ : 0; }
    // The running row's point while rows are kept (null otherwise). A run
    // over all bars fills it, at a bar no later than ResumeLimit(); a run
    // that goes on from kept rows reads it (Resuming()).
    ResumePoint* RowResume();
    bool Resuming() const { return resuming_; }
    int32_t ResumeLimit() const;
    // Whether the last run went on from kept rows.
    bool LastRunResumed() const { return lastResumed_; }

    // ---- State (in the order the engine documents it) ----
    int32_t barCount = 0;
    int32_t periodType = 0;
    std::vector<int32_t> variableRows;
    const PackedBar* bars = nullptr;
    std::vector<PackedBar> crossBars;
    float* builtinOutputs[kMaxBuiltinOutputs] = {};
    float builtinParams[kMaxBuiltinParams] = {};
    CalcBufferPool pool;
    int32_t currentRow = 0;
    int32_t rowCount = 0;
    int32_t rowCapacity = 0;
    char code[kCodeSize] = {};
    int16_t setcode = 0;
    TradingSegments tradingSegments = {};
    uint8_t listIndex = 0;
    uint32_t formulaIndex = 0;
    int32_t requestFlag = 0;
    int32_t stopFlag = 0;
    uint64_t fromTime = 0;
    uint64_t toTime = 0;
    int32_t crossMode = 0;
    char crossCode[kCrossCodeSize] = {};
    void* signalHistory = nullptr;
    CompiledRow* rows = nullptr;
    tag_INDEXINFO* formulaRecord = nullptr;
    int32_t callArg = 0;
    int32_t calcMode = 0;
    // Record data handed in place of bars (kinds 103-105), not owned.
    const void* recordData = nullptr;
    // Cached level-2 records (kind 31) for the functions that read them.
    std::vector<uint8_t> extraData;
    int32_t extraCount = 0;

private:
    enum class Step { Next, Stop, Fail };

    // Runs a record: its rows, or its hard-coded routine (ranBuiltin_). The
    // results stay in the row buffers / builtin lines until the pool is
    // released. 0 success, -1 failure.
    int ExecuteRecord(tag_INDEXINFO* record);
    int PrepareBuiltin(tag_INDEXINFO* record);
    void CopyBuiltinOutputs(float** outputs);
    int ExecuteRange(int first, int last, bool* stopped);
    Step ExecuteRow(int i, int* next);
    // 0 done, 1 the formula stops here with success, -1 failure.
    int EvaluateOnDemand(int r);
    int EvaluateOperator(int i);
    int EvaluateFunction(int i);
    int EvaluateLazyIfc(int marker, int call);
    int EvaluateFormulaReference(int i);
    int RunReference(CCalcContext& sub, tag_INDEXINFO* work, int period, int outputNo, float* out, int row);
    int PrepareArgs(int i, float* out, uint8_t* outSeries, CalcArgs& args);
    // A buffer for row i carrying `series` series, filled with no value
    // when asked (series 0: nothing written yet).
    int FreshRow(int i, int series, bool fill);
    // Whether the row's operand slots hold operands (a literal keeps its
    // number there, a security row its text, an IFC marker its call row).
    static bool HasOperands(const CompiledRow& row);
    // Copies the compiled rows into the row table and sets what the run
    // reads of them (dropped rows, readers, the rows that live to the end,
    // the bar fields each price word reads, counted into fieldReads). All
    // of it follows from the rows alone: the analysis of a formula is kept
    // and taken again while its compiled rows are the same.
    void LayOutRows(const CompiledFormula* compiled, int* fieldReads);
    // Drops the rows whose value an earlier row computes: their readers read
    // that row instead (calc_shared_rows.cpp). Sets rowDropped_.
    void ShareRepeatedRows();
    bool SameValue(int a, int b) const;
    uint32_t ValueHash(int i) const;
    void DropUnread(int i);
    int AssignInPlace(int i);
    void ReleaseOperands(int i);
    int FillConstantRow(int i, float value);
    int SecurityRow(int i);
    int ParamValueRow(int i);
    int CopyVariableRow(int i);
    int DefiningRow(int slot) const;
    float ParamValue(const tag_INDEXINFO* record, int k, int period) const;
    int OutputRowForSlot(int slot) const;
    void CollectOutputs(float** outputs);
    // The series of the slot that carry data afterwards (all of them when
    // the slot is left alone). A one-series copy may be left as a bar step.
    int CopyOutput(const float* buffer, int series, float* slot);
    // Adds a planned step to those put off (or, out of memory, runs it).
    void PutOff(BarStep& step);
    // Puts the bar-by-bar work of operator `id` off as a step
    // (calc_bar_steps.cpp); None when it has no such form and is to be
    // called as it is.
    BarStepPlan PutOffOperator(int32_t id, float* out, CalcArgs& args);
    // Puts function row i off as a window step where it has that form.
    BarStepPlan PutOffFunction(int i, float* out, CalcArgs& args);
    // Puts the copy of a one-series output line off behind the steps it
    // follows; false when nothing is put off (copy it now).
    bool PutOffCopy(const float* buffer, int series, float* slot);
    // Runs the steps put off, block of bars after block, and gives back the
    // buffers that only they still read. Every reader of row buffers other
    // than a step runs them first.
    void RunBarSteps();
    // RunBarSteps at the end of a run, when nothing but the steps and the
    // output copies reads the rows any more: a step's result goes into a
    // block of scratch that the later steps read, not into its row.
    void FinishBarSteps();
    // Both of them: runs the steps put off, checking the windows as they
    // slide (running the blocks again, settled, after one that meets a
    // value it does not take).
    void RunSteps(bool inScratch);
    // Runs every block; false when a window met a value it does not take
    // (the blocks then stop).
    bool RunBlocks();
    // Settles a window step over its whole argument (bar_steps.h); true
    // when it is to run as planned.
    bool Settled(BarStep& step);
    // Settles every step, dropping those whose results are written.
    void SettleBarSteps();
    // Whether no step writes what it or an earlier step reads, so that the
    // blocks can run again from bar 0.
    bool StepsCanRunAgain() const;
    // Points the steps' results at blocks of scratch (FinishBarSteps).
    void PlaceInScratch();
    // A window whose result is copied into a long output line writes the
    // line itself, with streaming stores as it slides; the copy goes.
    void StreamLinesFromWindows();
    size_t ScratchRoom(size_t k, size_t block) const;
    // Gives a row's buffer back to the pool, or holds it while a step put
    // off may still read or write it.
    void ReleaseRowBuffer(float* buffer);
    bool StepsUse(const float* buffer) const;
    bool AlignBars(const PackedBar* other, int count, int period, PackedBar* out) const;
    void AlignToContext(const PackedBar* other, int count, int period, const float* values, float* out) const;
    void MergeOtherPeriod(const PackedBar* other, int count, int period, const float* values, float* out) const;
    int RequestNDayBars(PackedBar* buffer, int count, const char* requestCode, int16_t market);

    uint8_t outputSeries_[kMaxFormulaLines] = {};
    std::vector<CompiledRow> rowTable_;
    std::vector<double> scratchDoubles_;
    // Bar fields kept for the run: 0 not kept, 1 to be kept, 2 kept.
    static constexpr int kBarFields = 7;
    uint8_t fieldState_[kBarFields] = {};
    // A kept field, laid out as a row buffer (series 0 and the trailer of a
    // line), so that a price word whose readers only read can take it as
    // its buffer instead of a copy.
    struct FieldColumn {
        std::unique_ptr<float[]> floats;
        size_t capacity = 0;
        int32_t bars = 0;
    };
    FieldColumn fieldCache_[kBarFields];
    // The kept column of a field, pulled out of the bars first when it is
    // not kept yet; null when memory runs out.
    float* KeptField(int slot);
    // The kept column that price word row i may take as its buffer: none in
    // cross mode, for another period or when a reader may change it.
    float* BorrowedField(int i, int drawKind, int series);
    // Rows some reader may change or hand on (a reader that is not a call
    // reading its arguments only).
    std::vector<uint8_t> rowRewritten_;
    // The bars version each kept field was pulled from (0: this run only).
    uint64_t barsVersion_ = 0;
    uint64_t fieldVersion_[kBarFields] = {};
    // Bars of each kept column that still hold the bars' values, while the
    // owner reports changes (NoteBarsChanged).
    int32_t fieldSameBars_[kBarFields] = {};
    // Series of each row's buffer that carry data (the rest are no-value).
    std::vector<uint8_t> rowSeries_;
    std::vector<uint8_t> rowBusy_;
    // Rows some other row reads as an operand, the last row that does, and
    // rows whose buffers must live to the end of the run.
    std::vector<uint8_t> rowUsed_;
    std::vector<int32_t> lastUse_;
    std::vector<uint8_t> rowKept_;
    // Rows not run: an earlier row computes their value.
    std::vector<uint8_t> rowDropped_;
    // The analyses LayOutRows keeps, of the formulas run last.
    struct RowPlan {
        std::vector<CompiledRow> compiled;  // the rows it was made from
        std::vector<CompiledRow> rows;      // as the run takes them
        std::vector<uint8_t> dropped;
        std::vector<uint8_t> used;
        std::vector<int32_t> lastUse;
        std::vector<uint8_t> kept;
        std::vector<uint8_t> rewritten;
        int fieldReads[kBarFields] = {};
    };
    static constexpr size_t kMaxRowPlans = 16;
    std::vector<std::unique_ptr<RowPlan>> rowPlans_;
    // Scratch of ShareRepeatedRows: value numbers (the first row of each
    // value), its hash table, readers per row and those that may change
    // what they read.
    std::vector<int32_t> valueNumber_;
    std::vector<int32_t> valueTable_;
    std::vector<int32_t> readerCount_;
    std::vector<int32_t> writingReaders_;
    // The steps put off, in row order, and the buffers they hold.
    std::vector<BarStep> barSteps_;
    std::vector<float*> heldBuffers_;
    std::vector<float> stepScratch_;
    int barBlock_ = kDefaultBarBlock;
    // A window step ran out of memory settling: the run fails.
    bool stepsFailed_ = false;
    // The rows of one formula kept from its last run.
    struct KeptRun {
        const tag_INDEXINFO* record = nullptr;
        std::vector<CompiledRow> rows;  // the compiled rows it ran
        std::vector<float> params;      // their values for the period
        int32_t period = 0;
        int32_t bars = 0;         // bars of the last run
        int32_t capacity = 0;     // bars the buffers have room for
        int32_t checkpoint = 0;   // the points are at or before this bar
        int32_t changedFrom = 0;  // first bar that changed since the last run
        std::vector<NoValueMemory> buffers;
        std::vector<ResumePoint> points;
    };
    // The kept run this formula may take (and whether it goes on from
    // it), after the rows are laid out; false when it keeps none.
    bool BeginKeptRun(const tag_INDEXINFO* record, const CompiledFormula* compiled);
    bool KeepsRows(const tag_INDEXINFO* record) const;
    void EndKeptRun(bool ok);
    // The kept buffer of row i; null when memory runs out.
    float* KeptBuffer(int i);
    std::vector<std::unique_ptr<KeptRun>> keptRuns_;
    KeptRun* kept_ = nullptr;
    bool barsChangesKnown_ = false;
    bool resuming_ = false;
    bool keptMissed_ = false;
    bool lastResumed_ = false;
    int32_t tailFrom_ = 0;
    int32_t evaluatingRow_ = -1;

    int depth_ = 0;
    bool segmentsAsked_ = false;
    bool ranBuiltin_ = false;
};
