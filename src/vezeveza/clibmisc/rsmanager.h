// The system resource manager of the platform-neutral engines.
//
// CSysRSManager keeps named performance indicators, the registry of worker
// threads with their busy and idle accounting, pausing and kill list, named
// hooks, a control thread "中控线程" that refreshes the indicators and the
// system statistics once a second, and the memory side: five spread pools of
// message buffers, the buffer-record operations over them, a registry of
// heap lists and two heap budgets with a memory level derived from them.
// The engines derive from it; the transport layer reaches it through
// ISysRSManager5.
//
// Pools and buffer records. The five pools (small, medium, large, huge,
// swap) hand out blocks of graded sizes derived from one unit size. A buffer
// record is (block, size, pool index): index -1 means no block, 0 to 4 a
// block of that pool, 10000 a block from the plain heap; the empty record is
// (null, 0, -1). The buffer operations take pointers to its three parts and
// choose a pool for a size with a 10% margin, moving the block between pools
// (or to the heap) when it has to grow or shrink. An operation that cannot
// complete leaves the record as it was.
//
// Thread-safety: the thread, kill and heap-list registries, the statistics
// and the hold size are guarded by the main lock, which is not re-entrant;
// no operation calls out (hooks, OnMemoryLevelChanged, thread functions)
// while holding it. Pool blocks are taken and given back through the pools'
// own locks, so the buffer operations may run on any number of threads; a
// buffer record is used by one thread at a time. Each thread keeps a few
// blocks of each pool it gives back for its next ones (rsmanager_cache.h),
// so that most blocks are taken and given back without a lock; the counts
// the manager reports leave those blocks out of the ones in use. Indicators and hooks are
// registered before the control thread and worker threads start and removed
// after they stop: their lists are not locked. Pools are configured and
// created at start-up, before worker threads use them.
//
// Lifetime: the owner stops the control thread (StopDaemon) and its worker
// threads before destroying the manager. The destructor stops a control
// thread still running, waits for one given up by a stop that timed out,
// and destroys the pools and every heap list still registered (they are
// charged to budgets that die with the manager). A derived class whose
// overrides the control thread may reach stops it in its own destructor.
#pragma once

#include <pthread.h>

#include <cstdint>
#include <memory>

#include "vezeveza/clibmisc/mt.h"
#include "vezeveza/clibmisc/mt_litethread.h"
#include "vezeveza/clibmisc/rsmanager_indicators.h"
#include "vezeveza/collection/coll.h"
#include "vezeveza/collection/heaplist.h"
#include "vezeveza/gnu2win.h"
#include "vezeveza/sysutil.h"

// Pool indexes of buffer records.
enum {
    RSPOOL_SMALL = 0,
    RSPOOL_MEDIUM = 1,
    RSPOOL_LARGE = 2,
    RSPOOL_HUGE = 3,
    RSPOOL_SWAP = 4,
    RSPOOL_COUNT = 5,
    RSPOOL_NONE = -1,    // no block
    RSPOOL_HEAP = 10000  // a block from the plain heap
};

// Flags of heap lists created through the manager (CreateHeapList).
enum {
    RSHEAP_BUDGET1 = 0x01,  // charged to heap manager 1, else to heap manager 2
    RSHEAP_POOLED = 0x02,   // added to every spread-pool heap
    RSHEAP_SPREAD = 0x10,   // a spread pool
};

// One heap list as EnumHeapLists describes it.
struct CHeapListRecord {
    char m_szName[64];  // up to 63 characters
    int m_nFlags;
    int m_nElementSize;
    int m_nUsed;
    int m_nFree;
    int m_nMax;
};

// A buffer record as the transport layer's messages embed it.
struct CBufferRecord {
    void* m_pBuf = nullptr;
    DWORD m_nSize = 0;
    int m_nPool = RSPOOL_NONE;
};

using RSHOOKPROC = void (*)(void* pUserData);

// The interfaces, each extending the one before; their operations keep this
// order. Objects are not deleted through them.
class CPoolCache;

class ISysRSManager {
public:
    // Indicators. Appends unless the same indicator is registered already;
    // its list position (null for a null indicator).
    virtual POSITION RegisterIndicator(CIndicator* pIndicator) = 0;
    virtual void UnregisterIndicator(CIndicator* pIndicator) = 0;
    // The first registered indicator of that name, compared without regard
    // to ASCII case; null when none.
    virtual CIndicator* GetIndicator(const char* pszName) = 0;
    virtual POSITION FindIndicatorPos(const char* pszName) = 0;
    virtual POSITION GetFirstIndicatorPos() = 0;
    // The indicator at the position; the position moves on (null at the end).
    virtual CIndicator* GetNextIndicator(POSITION& rPosition) = 0;

    // Pool configuration. SetUnitSize derives the five block sizes.
    virtual void SetUnitSize(DWORD nUnitSize) = 0;
    virtual void SetAllPoolParams(int nPrealloc, int nLimit) = 0;
    // An index above 4 is ignored.
    virtual void SetPoolParams(int nIndex, int nPrealloc, int nLimit) = 0;
    virtual void SetHeapBudget1(int nMB) = 0;
    virtual void SetHeapBudget2(int nMB) = 0;
    // (Re)creates the five pools; blocks of old pools must have been given
    // back. True, also when a pool could not be created (GetPool is then
    // null).
    virtual BOOL CreateSpreadPools() = 0;

    // Control thread: one pass every second.
    virtual BOOL StartDaemon() = 0;
    // Stops it, waiting up to nSeconds (0: without limit); a thread that did
    // not end in time is given up and the failure logged. True.
    virtual BOOL StopDaemon(int nSeconds) = 0;
    virtual BOOL IsServerStatEnabled() = 0;
    // Statistics as the control thread last sampled them. Null outputs are
    // skipped.
    virtual void GetCpuLoad(WORD* pwSample, int* pnChange) = 0;
    virtual void GetMemoryStatus(std::uint64_t* pnTotal, std::uint64_t* pnAvailable, WORD* pwSample,
                                 int* pnChange) = 0;
    virtual void GetDiskStatus(std::uint64_t* pnTotalMB, std::uint64_t* pnUsedMB,
                               WORD* pwPercentUsed) = 0;

    virtual int GetHeapBudget1() = 0;
    // Bytes held by the heaps charged to the budget, in MiB (rounded down).
    virtual DWORD GetHeapUsedMB1() = 0;
    virtual int GetHeapBudget2() = 0;
    virtual DWORD GetHeapUsedMB2() = 0;
    virtual std::int64_t GetHoldSize() = 0;
    virtual DWORD GetUnitSize() = 0;
    // The first pool 0..3 whose block size is at least nSize * 11 / 10, else
    // pool 3 when its block holds nSize; false (index untouched) otherwise.
    virtual BOOL FindPoolForSize(DWORD nSize, int* pnIndex) = 0;
    // Configured block size; 0 for an index outside 0..4.
    virtual DWORD GetPoolBlockSize(int nIndex) = 0;
    // The element size of the pool's heap; 0 for a bad index or no pool.
    virtual DWORD GetPoolElementSize(int nIndex) = 0;
    // Zeroes the outputs, then fills the used, free and maximum counts of an
    // existing pool: true; false otherwise.
    virtual BOOL GetPoolStats(int nIndex, int* pnUsed, int* pnFree, int* pnLimit) = 0;
    // The pool's heap list (owned by the manager); null for a bad index or
    // no pool.
    virtual IHeapList* GetPool(int nIndex) = 0;
    // Highest fill (used * 100 / maximum) of the heap lists flagged both
    // RSHEAP_BUDGET1 and RSHEAP_SPREAD, divided by 20, is the memory level.
    // True when it changed (OnMemoryLevelChanged has then been called).
    virtual BOOL CheckMemoryLevel() = 0;
    // Each pool dumps its blocks to "<prefix>-r-small", "-r-medium",
    // "-r-large", "-r-huge", "-r-swap". True when all five existed and were
    // written.
    virtual BOOL DumpSpreadPools(const char* pszPrefix) = 0;
    // A new heap list, registered; released with DestroyHeapList. Flags
    // RSHEAP_SPREAD add RSHEAP_POOLED; RSHEAP_BUDGET1 charges heap manager 1,
    // anything else heap manager 2. Null when it cannot be made.
    virtual IHeapList* CreateHeapList(const char* pszName, int nFlags, int nInitBlocks,
                                      int nElementsPerBlock, int nElementSize, int nLimit) = 0;
    // Unregisters and deletes a heap list this manager created; null and
    // unknown heap lists are ignored (the latter reported).
    virtual void DestroyHeapList(IHeapList* pHeapList) = 0;
    // With null records: the number of registered heap lists. Otherwise one
    // record per heap list in registration order, at most nCapacity; the
    // count, or -1 when more heap lists exist than fit.
    virtual int EnumHeapLists(CHeapListRecord* pRecords, int nCapacity) = 0;
    virtual void AddHoldSize(int nAmount) = 0;
    virtual void SubHoldSize(int nAmount) = 0;

    // Worker threads. Starts the function for the record and registers the
    // record; false when the thread cannot be created.
    virtual BOOL CreateThread(CThreadRecord* pRecord, CLIB_THREAD_ROUTINE lpRoutine,
                              void* lpArg) = 0;
    virtual void OnThreadIdle(CThreadRecord* pRecord) = 0;
    virtual void OnThreadTimeout(CThreadRecord* pRecord) = 0;
    // Starts a busy period (waiting first while the record is paused):
    // counts the thread in "CORE:Threads" and in the indicator of its kind.
    virtual void OnThreadBusy(CThreadRecord* pRecord, WORD wActivity, const char* pszActivity) = 0;
    virtual void OnThreadDone(CThreadRecord* pRecord) = 0;
    // Gives the running thread up: unregisters the record, puts the thread
    // on the kill list and clears the record's handles and pause. The thread
    // goes on until it returns by itself; its owner must keep alive what it
    // uses (CLiteThread does).
    virtual void TerminateThread(CThreadRecord* pRecord, DWORD dwExitCode) = 0;
    // Waits without limit for the thread, then unregisters the record and
    // clears its handles, stop request and activity time. Nothing when no
    // thread runs.
    virtual void JoinThread(CThreadRecord* pRecord) = 0;
    virtual POSITION GetFirstThreadPos() = 0;
    virtual CThreadRecord* GetNextThread(POSITION& rPosition) = 0;
    virtual void OnThreadError(DWORD dwWaitResult) = 0;
    // 4.
    virtual int GetInterfaceLevel() = 0;

protected:
    ~ISysRSManager() = default;
};

class ISysRSManager2 : public ISysRSManager {
public:
    // Hooks: two callbacks each, called with their user data. False when a
    // hook of that name (any case) exists.
    virtual BOOL AddHook(const char* pszName, void* pUserData, RSHOOKPROC lpFirst,
                         RSHOOKPROC lpSecond) = 0;
    virtual BOOL RemoveHook(const char* pszName) = 0;
    // Every hook's first (second) callback, in the order they were added.
    virtual void CallHooksFirst() = 0;
    virtual void CallHooksSecond() = 0;

protected:
    ~ISysRSManager2() = default;
};

class ISysRSManager3 : public ISysRSManager2 {
public:
    virtual void QueueThreadKill(pthread_t hThread, DWORD dwExitCode) = 0;
    // Find the first registered record in use with that handle. A paused
    // thread waits at its next OnThreadBusy until it is resumed.
    virtual void PauseThread(pthread_t hThread) = 0;
    virtual void MarkThread(pthread_t hThread) = 0;
    // Clears the pause and the mark.
    virtual void ResumeThread(pthread_t hThread) = 0;

protected:
    ~ISysRSManager3() = default;
};

class ISysRSManager4 : public ISysRSManager3 {
public:
    // FindPoolForSize; when no pool fits, RSPOOL_HEAP for sizes below the
    // heap limit (5 MiB); false otherwise. Never the swap pool.
    virtual BOOL SelectPoolForSize(DWORD nSize, int* pnIndex) = 0;
    // A block of pool 0..4 and its size; null (size 0) for another index, a
    // missing pool or an exhausted one.
    virtual void* AllocFromPool(int nIndex, DWORD* pnSize) = 0;
    // A block for nSize bytes with its pool index and size; null (index -1,
    // size 0) when none can be had.
    virtual void* AllocBuffer(DWORD nSize, int* pnIndex, DWORD* pnSize) = 0;
    // Gives the block back; the record becomes empty. An empty record is
    // left alone.
    virtual void FreeBuffer(int* pnIndex, void** ppBuf, DWORD* pnSize) = 0;

protected:
    ~ISysRSManager4() = default;
};

class ISysRSManager5 : public ISysRSManager4 {
public:
    // Moves the block into the target pool (or RSPOOL_HEAP, or RSPOOL_NONE
    // to drop it), keeping its first nKeep bytes.
    virtual BOOL ReallocBufferInPool(int* pnIndex, void** ppBuf, DWORD* pnSize, int nTarget,
                                     DWORD nKeep) = 0;
    // Moves the block to where nSize bytes belong (SelectPoolForSize).
    virtual BOOL ReallocBuffer(int* pnIndex, void** ppBuf, DWORD* pnSize, DWORD nSize,
                               DWORD nKeep) = 0;
    // ReallocBuffer for the larger of nNeeded and nKeep; false for a null
    // pointer or nNeeded 0xFFFFFFFF.
    virtual BOOL GrowBuffer(int* pnIndex, void** ppBuf, DWORD* pnSize, DWORD nNeeded,
                            DWORD nKeep) = 0;
    // ReallocBuffer for nUsed bytes keeping them; nothing for a block of the
    // small pool; false for a null pointer or nUsed 0xFFFFFFFF.
    virtual BOOL FitBuffer(int* pnIndex, void** ppBuf, DWORD* pnSize, DWORD nUsed) = 0;

protected:
    ~ISysRSManager5() = default;
};

class CSysRSManager : public ISysRSManager5 {
public:
    // The control thread measures the file system holding the directory
    // (cut to 259 characters); without one, disk statistics stay 0.
    explicit CSysRSManager(const char* pszDirectory = nullptr);
    CSysRSManager(const CSysRSManager&) = delete;
    CSysRSManager& operator=(const CSysRSManager&) = delete;

    POSITION RegisterIndicator(CIndicator* pIndicator) override;
    void UnregisterIndicator(CIndicator* pIndicator) override;
    CIndicator* GetIndicator(const char* pszName) override;
    POSITION FindIndicatorPos(const char* pszName) override;
    POSITION GetFirstIndicatorPos() override;
    CIndicator* GetNextIndicator(POSITION& rPosition) override;
    void SetUnitSize(DWORD nUnitSize) override;
    void SetAllPoolParams(int nPrealloc, int nLimit) override;
    void SetPoolParams(int nIndex, int nPrealloc, int nLimit) override;
    void SetHeapBudget1(int nMB) override;
    void SetHeapBudget2(int nMB) override;
    BOOL CreateSpreadPools() override;
    BOOL StartDaemon() override;
    BOOL StopDaemon(int nSeconds) override;
    BOOL IsServerStatEnabled() override;
    void GetCpuLoad(WORD* pwSample, int* pnChange) override;
    void GetMemoryStatus(std::uint64_t* pnTotal, std::uint64_t* pnAvailable, WORD* pwSample,
                         int* pnChange) override;
    void GetDiskStatus(std::uint64_t* pnTotalMB, std::uint64_t* pnUsedMB,
                       WORD* pwPercentUsed) override;
    int GetHeapBudget1() override;
    DWORD GetHeapUsedMB1() override;
    int GetHeapBudget2() override;
    DWORD GetHeapUsedMB2() override;
    std::int64_t GetHoldSize() override;
    DWORD GetUnitSize() override;
    BOOL FindPoolForSize(DWORD nSize, int* pnIndex) override;
    DWORD GetPoolBlockSize(int nIndex) override;
    DWORD GetPoolElementSize(int nIndex) override;
    BOOL GetPoolStats(int nIndex, int* pnUsed, int* pnFree, int* pnLimit) override;
    IHeapList* GetPool(int nIndex) override;
    BOOL CheckMemoryLevel() override;
    BOOL DumpSpreadPools(const char* pszPrefix) override;
    IHeapList* CreateHeapList(const char* pszName, int nFlags, int nInitBlocks,
                              int nElementsPerBlock, int nElementSize, int nLimit) override;
    void DestroyHeapList(IHeapList* pHeapList) override;
    int EnumHeapLists(CHeapListRecord* pRecords, int nCapacity) override;
    void AddHoldSize(int nAmount) override;
    void SubHoldSize(int nAmount) override;
    BOOL CreateThread(CThreadRecord* pRecord, CLIB_THREAD_ROUTINE lpRoutine, void* lpArg) override;
    void OnThreadIdle(CThreadRecord* pRecord) override;
    void OnThreadTimeout(CThreadRecord* pRecord) override;
    void OnThreadBusy(CThreadRecord* pRecord, WORD wActivity, const char* pszActivity) override;
    void OnThreadDone(CThreadRecord* pRecord) override;
    void TerminateThread(CThreadRecord* pRecord, DWORD dwExitCode) override;
    void JoinThread(CThreadRecord* pRecord) override;
    POSITION GetFirstThreadPos() override;
    CThreadRecord* GetNextThread(POSITION& rPosition) override;
    void OnThreadError(DWORD dwWaitResult) override;
    int GetInterfaceLevel() override;
    BOOL AddHook(const char* pszName, void* pUserData, RSHOOKPROC lpFirst,
                 RSHOOKPROC lpSecond) override;
    BOOL RemoveHook(const char* pszName) override;
    void CallHooksFirst() override;
    void CallHooksSecond() override;
    void QueueThreadKill(pthread_t hThread, DWORD dwExitCode) override;
    void PauseThread(pthread_t hThread) override;
    void MarkThread(pthread_t hThread) override;
    void ResumeThread(pthread_t hThread) override;
    BOOL SelectPoolForSize(DWORD nSize, int* pnIndex) override;
    void* AllocFromPool(int nIndex, DWORD* pnSize) override;
    void* AllocBuffer(DWORD nSize, int* pnIndex, DWORD* pnSize) override;
    void FreeBuffer(int* pnIndex, void** ppBuf, DWORD* pnSize) override;
    BOOL ReallocBufferInPool(int* pnIndex, void** ppBuf, DWORD* pnSize, int nTarget,
                             DWORD nKeep) override;
    BOOL ReallocBuffer(int* pnIndex, void** ppBuf, DWORD* pnSize, DWORD nSize,
                       DWORD nKeep) override;
    BOOL GrowBuffer(int* pnIndex, void** ppBuf, DWORD* pnSize, DWORD nNeeded, DWORD nKeep) override;
    BOOL FitBuffer(int* pnIndex, void** ppBuf, DWORD* pnSize, DWORD nUsed) override;

    virtual ~CSysRSManager();
    // Called by CheckMemoryLevel, outside the main lock, when the level
    // changed (the first time from -1). Does nothing here.
    virtual void OnMemoryLevelChanged(int nOldLevel, int nNewLevel);

    // One pass of the control thread's work, callable directly: closes the
    // period of every registered indicator and samples the system
    // statistics.
    void RefreshIndicators();
    // With bKill every handle leaves the kill list for clibThreadKill;
    // without, only handles of threads known to have ended.
    void PurgeKilledThreads(BOOL bKill);
    // The control thread's function; its argument is the manager.
    static void* DaemonProc(void* lpArg);
    CLiteThread& GetDaemon() { return m_daemon; }

protected:
    // Settings that nothing in the system changes; derived classes may.
    BYTE m_bServerStat = 0;
    BYTE m_bMemoryCheck = 1;
    BYTE m_bHeapFallback = 1;
    DWORD m_nHeapFallbackLimit = 5242880;

private:
    // Wall-clock milliseconds since 1970, the unit of the records' times.
    static std::int64_t NowMs();
    CLevelIndicator* LevelOfKind(int nKind);
    void ReleaseBlock(int nIndex, void* pBuf);
    // A block of pool 0..4 through the thread's cache; null when the pool is
    // missing or yields none.
    void* TakeBlock(int nIndex);
    // Blocks of the heap list kept on the threads' caches (0 for any heap
    // list that is no spread pool).
    int CachedBlocks(const IHeapList* pHeapList);
    // The common step of the moving operations.
    BOOL MoveBlock(int* pnIndex, void** ppBuf, DWORD* pnSize, int nTarget, DWORD nNewSize,
                   DWORD nKeep);
    void RemoveThreadRecord(CThreadRecord* pRecord);
    void VerifyServerIndicators();

    char m_szDirectory[MAX_PATH];

    // Statistics, under the main lock.
    WORD m_wCpuLoad = 0;
    int m_nCpuChange = 0;
    std::uint64_t m_nTotalMemory = 0;
    std::uint64_t m_nAvailMemory = 0;
    WORD m_wMemoryLoad = 0;
    int m_nMemoryChange = 0;
    std::uint64_t m_nDiskTotalMB = 0;
    std::uint64_t m_nDiskUsedMB = 0;
    WORD m_wDiskPercent = 0;

    TList<void*> m_indicators{10};
    CLevelIndicator m_indSockets{"CORE:Sockets"};
    CLevelIndicator m_indHandles{"CORE:Handles"};
    CLevelIndicator m_indThreads{"CORE:Threads"};
    CLevelIndicator m_indSThreads{"CORE:SThreads"};
    CLevelIndicator m_indRThreads{"CORE:RThreads"};
    CLevelIndicator m_indPThreads{"CORE:PThreads"};
    CLevelIndicator m_indAppCall{"CORE:AppCall"};
    CFlowIndicator m_indAppCallRCV{"CORE:AppCallRCV"};
    CFlowIndicator m_indAppCallXMT{"CORE:AppCallXMT"};
    CFlowIndicator m_indAppCallPI{"CORE:AppCallPI"};
    CFlowIndicator m_indAppCallPO{"CORE:AppCallPO"};
    CFlowIndicator m_indE0Recvd{"NIO:E0:RecvdBytes"};
    CFlowIndicator m_indE0Sent{"NIO:E0:SentBytes"};
    CFlowIndicator m_indE1Recvd{"NIO:E1:RecvdBytes"};
    CFlowIndicator m_indE1Sent{"NIO:E1:SentBytes"};

    CRITICAL_SECTION m_csMain;

    // Pools and budgets.
    DWORD m_nChunkBudget = 1048576;
    int m_nMemoryLevel = -1;
    DWORD m_nUnitSize = 0;
    DWORD m_nBlockSizes[RSPOOL_COUNT] = {};
    int m_nPrealloc[RSPOOL_COUNT] = {};
    int m_nLimits[RSPOOL_COUNT] = {};
    IHeapList* m_pPools[RSPOOL_COUNT] = {};
    std::unique_ptr<CPoolCache> m_poolCaches[RSPOOL_COUNT];
    TList<void*> m_heapLists{1024};
    THeapManager m_heapManager1{512};
    THeapManager m_heapManager2{1024};
    std::int64_t m_nHoldSize = 0;

    TList<void*> m_threads{1024};
    TList<void*> m_hooks{1024};
    TList<void*> m_killList{10};
    CLiteThread m_daemon;
};
