/*
 * Runs the scoped lock, the limited-entry gate and the reader/writer lock against real threads and
 * checks who gets in, who waits and who is refused. Whether a section is held is asked from a
 * second thread, because the holder's own view proves nothing. Tests that need a blocked thread
 * first poll the lock's waiting counters, so a check such as "not written yet" cannot pass just
 * because the thread had not started. Results cross threads through atomics that begin at a value
 * meaning "no result yet", and threads are joined before the final counts are read.
 */
#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "support/check_reports.h"
#include "vezeveza/clibmisc/mt.h"

namespace {

using MtLockClock = std::chrono::steady_clock;

// Cuts to whole milliseconds: 19.9 ms counts as 19 and passes a limit of "below 20", while a
// result of 30 means that at least 30 full milliseconds went by.
long long mtLockMsSince(MtLockClock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(MtLockClock::now() - start)
        .count();
}

// Upper bound for lock calls that should go through without a real wait. It leaves room for a
// loaded machine yet stays far below the waits of 5000 ms used elsewhere in these tests.
constexpr long long kMtLockPromptMs = 500;

// Polls the condition until it holds or a deadline far beyond any load
// passes; whether it held.
template <typename Condition>
bool eventually(Condition condition) {
    // The steady clock keeps the deadline unaffected by changes to the system time. The condition
    // is tested before the clock, so one that already holds returns without sleeping.
    const auto deadline = MtLockClock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (MtLockClock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Whether another thread could enter the section right now.
bool freeForOthers(CRITICAL_SECTION* cs) {
    // The attempt needs its own thread, since a recursive mutex would let its holder in again. The
    // async policy forces that thread, and get() waits for it, so the brief hold taken by a
    // successful attempt is over on return.
    return std::async(std::launch::async,
                      [cs] {
                          if (pthread_mutex_trylock(cs) != 0) return false;
                          pthread_mutex_unlock(cs);
                          return true;
                      })
        .get();
}

// Ties a section's setup and removal to a scope. Tests declare it before the inner block that
// holds the CAutoLock, so the lock is gone before the section is deleted.
class CriticalSection {
public:
    CriticalSection() { InitializeCriticalSection(&cs_); }
    ~CriticalSection() { DeleteCriticalSection(&cs_); }
    CRITICAL_SECTION* get() { return &cs_; }

private:
    CRITICAL_SECTION cs_;
};

TEST(CAutoLock, HoldsTheSectionForItsScope) {
    CriticalSection cs;
    {
        CAutoLock lock(cs.get());
        EXPECT_FALSE(freeForOthers(cs.get()));
    }
    EXPECT_TRUE(freeForOthers(cs.get()));
}

// Null is no mistake: it is not reported, holds nothing, and taking it
// leaves the section held before.
TEST(CAutoLock, NullHoldsNothing) {
    kivtest::CheckReports reports;
    CriticalSection cs;
    {
        CAutoLock lock(nullptr);
        lock.Unlock();
        lock.Lock(cs.get());
        EXPECT_FALSE(freeForOthers(cs.get()));
        // Locking null acts as a plain release: the section taken two lines earlier is left and
        // nothing takes its place.
        lock.Lock(nullptr);
        EXPECT_TRUE(freeForOthers(cs.get())) << "the section held before is left";
    }
    EXPECT_TRUE(freeForOthers(cs.get()));
    EXPECT_TRUE(reports.empty()) << reports.text();
}

TEST(CAutoLock, UnlockLeavesEarlyAndOnlyOnce) {
    CriticalSection cs;
    {
        CAutoLock lock(cs.get());
        lock.Unlock();
        EXPECT_TRUE(freeForOthers(cs.get()));
        EnterCriticalSection(cs.get());  // held by this test, not by the lock
    }
    // Had the destructor left the section a second time, it would have undone the entry made by
    // the test itself, and the section would be free here.
    EXPECT_FALSE(freeForOthers(cs.get()));
    LeaveCriticalSection(cs.get());
    EXPECT_TRUE(freeForOthers(cs.get()));
}

TEST(CAutoLock, LockAfterUnlockHoldsAgain) {
    CriticalSection cs;
    {
        CAutoLock lock(cs.get());
        lock.Unlock();
        lock.Lock(cs.get());
        EXPECT_FALSE(freeForOthers(cs.get()));
    }
    EXPECT_TRUE(freeForOthers(cs.get()));
}

TEST(CAutoLock, LockingAnotherSectionLeavesTheFirst) {
    CriticalSection a;
    CriticalSection b;
    {
        CAutoLock lock(a.get());
        lock.Lock(b.get());
        EXPECT_TRUE(freeForOthers(a.get()));
        EXPECT_FALSE(freeForOthers(b.get()));
        lock.Lock(b.get());  // the same section again: still held once
    }
    EXPECT_TRUE(freeForOthers(a.get()));
    // If the repeated Lock had entered b twice, the destructor's single leave would keep it held
    // at this point.
    EXPECT_TRUE(freeForOthers(b.get()));
}

TEST(CAutoLock, AnImpossibleSectionIsReportedAndNotEntered) {
    kivtest::CheckReports reports;
    // The check wants a bit set above the lowest 16 of the address. 0x40 has none, so both HIDWORD
    // and HIWORD give 0 and the condition fails, as it would for other addresses below 0x10000.
    auto* bogus = reinterpret_cast<CRITICAL_SECTION*>(static_cast<std::uintptr_t>(0x40));
    CriticalSection cs;
    {
        CAutoLock lock(cs.get());
        lock.Lock(bogus);  // entering it would fault
        EXPECT_TRUE(freeForOthers(cs.get())) << "the section held before is left";
        lock.Unlock();
    }
    // Must match the text of the reported condition character for character, because reports are
    // counted by that text.
    const char* cond = "(HIDWORD((DWORD_PTR)m_pLock)|HIWORD((DWORD_PTR)m_pLock))!=0";
    EXPECT_EQ(reports.count(cond), 1) << reports.text();
    ASSERT_EQ(reports.all().size(), 1u) << reports.text();
    EXPECT_EQ(reports.all()[0].file, "vezeveza/clibmisc/mt.cpp");
    CAutoLock constructed(bogus);
    EXPECT_EQ(reports.count(cond), 2) << "the constructor reports it too";
}

TEST(CParallelLock, SecondEnterWaitsAndFourthIsTurnedAway) {
    // At most three callers may hold or wait together, one may hold, and a waiter gives up after
    // 5000 ms. With one holder and two waiters the gate is full, so the fourth Enter is refused
    // without waiting.
    CParallelLock gate(3, 1, 5000);
    ASSERT_EQ(gate.Enter(), CParallelLock::kEntered);
    std::atomic<int> second{-1};
    std::atomic<int> third{-1};
    std::thread t2([&] { second = gate.Enter(); });
    std::thread t3([&] { third = gate.Enter(); });
    while (gate.GetHoldersAndWaiters() < 3) std::this_thread::yield();
    EXPECT_EQ(second, -1);
    EXPECT_EQ(third, -1);
    auto start = MtLockClock::now();
    EXPECT_EQ(gate.Enter(), CParallelLock::kTooMany);
    EXPECT_LT(mtLockMsSince(start), 20);
    EXPECT_EQ(gate.GetHoldersAndWaiters(), 3);

    gate.Leave();  // one waiter gets the slot
    while (second == -1 && third == -1) std::this_thread::yield();
    EXPECT_EQ(gate.GetHolders(), 1);
    gate.CancelWaiters();  // the other one gives up
    t2.join();
    t3.join();
    // Which waiter wins the freed slot is up to the scheduler, so both outcomes are accepted, but
    // exactly one thread must enter and the other be cancelled.
    EXPECT_TRUE((second == CParallelLock::kEntered && third == CParallelLock::kCancelled) ||
                (third == CParallelLock::kEntered && second == CParallelLock::kCancelled));
    EXPECT_EQ(gate.GetHoldersAndWaiters(), 1);
    // The winning thread has ended without leaving. Its slot is given back from this thread, which
    // works because slots are counted and not tied to the thread that entered.
    gate.Leave();
    EXPECT_EQ(gate.GetHoldersAndWaiters(), 0);
    EXPECT_EQ(gate.Enter(), CParallelLock::kEntered);
    gate.Leave();
}

TEST(CParallelLock, NoWaitTimeGivesUpAtOnce) {
    CParallelLock gate(5, 1, 0);
    ASSERT_EQ(gate.Enter(), CParallelLock::kEntered);
    auto start = MtLockClock::now();
    EXPECT_EQ(gate.Enter(), CParallelLock::kTimedOut);
    EXPECT_LT(mtLockMsSince(start), 20);
    EXPECT_EQ(gate.GetHoldersAndWaiters(), 1);
    gate.Leave();
}

TEST(CParallelLock, AWaiterTimesOutAndIsNoLongerCounted) {
    CParallelLock gate(5, 1, 30);
    ASSERT_EQ(gate.Enter(), CParallelLock::kEntered);
    std::thread waiter([&] {
        auto start = MtLockClock::now();
        EXPECT_EQ(gate.Enter(), CParallelLock::kTimedOut);
        EXPECT_GE(mtLockMsSince(start), 30);
    });
    waiter.join();
    // Only the original holder remains: a waiter that times out has to take itself off the count,
    // or the gate would slowly fill up with callers that are gone.
    EXPECT_EQ(gate.GetHoldersAndWaiters(), 1);
    gate.Leave();
    EXPECT_EQ(gate.Enter(), CParallelLock::kEntered);
    gate.Leave();
}

TEST(CParallelLock, WaitEnterTakesAFreedSlot) {
    CParallelLock gate(5, 1, 5000);
    ASSERT_EQ(gate.Enter(), CParallelLock::kEntered);
    std::atomic<int> result{-1};
    std::thread waiter([&] { result = gate.WaitEnter(); });
    // WaitEnter is not counted among holders plus waiters; give it time to
    // start waiting before the slot is freed.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(gate.GetHoldersAndWaiters(), 1);
    gate.Leave();
    waiter.join();
    EXPECT_EQ(result, CParallelLock::kEntered);
    EXPECT_EQ(gate.GetHolders(), 1);
}

TEST(CParallelLock, WaitEnterTakesAFreeSlotAtOnce) {
    CParallelLock gate(5, 2, 0);
    EXPECT_EQ(gate.WaitEnter(), CParallelLock::kEntered);
    EXPECT_EQ(gate.WaitEnter(), CParallelLock::kEntered);
    EXPECT_EQ(gate.WaitEnter(), CParallelLock::kTimedOut);
    EXPECT_EQ(gate.GetHolders(), 2);
    // Both slots are taken, yet this count stays 0, because WaitEnter raises the number of holders
    // only.
    EXPECT_EQ(gate.GetHoldersAndWaiters(), 0);
}

TEST(CParallelLock, HoldersNeverExceedTheirLimit) {
    // The limit of 100 is far above the six threads, so none is refused as one too many; only the
    // two slots hold them back.
    CParallelLock gate(100, 2, 5000);
    std::atomic<int> inside{0};
    std::atomic<int> most{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                ASSERT_EQ(gate.Enter(), CParallelLock::kEntered);
                int now = ++inside;
                int seen = most;
                // Raises the recorded maximum without a lock. A failed exchange reloads the
                // current maximum into seen, and the loop ends once that is no smaller than this
                // thread's number.
                while (now > seen && !most.compare_exchange_weak(seen, now)) {
                }
                // Has to come before Leave. Otherwise the next thread could enter and count itself
                // while this one is still counted, showing 3 although only two hold slots.
                --inside;
                gate.Leave();
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_LE(most, 2);
    EXPECT_EQ(gate.GetHoldersAndWaiters(), 0);
}

TEST(CRWLock, ReadersShareAndAWriterWaitsForThem) {
    CRWLock lock;
    lock.Lock(FALSE);
    std::async(std::launch::async, [&] {
        lock.Lock(FALSE);  // a second reader is not held up
        lock.Unlock(FALSE);
    }).get();
    std::atomic<bool> written{false};
    std::thread writer([&] {
        lock.Lock(TRUE);
        written = true;
        lock.Unlock(TRUE);
    });
    EXPECT_TRUE(eventually([&] { return lock.GetWaitingWriters() == 1; }));
    EXPECT_FALSE(written);
    auto start = MtLockClock::now();
    lock.Unlock(FALSE);
    writer.join();
    EXPECT_TRUE(written);
    EXPECT_LT(mtLockMsSince(start), kMtLockPromptMs);
}

TEST(CRWLock, AWaitingWriterGoesBeforeNewReaders) {
    CRWLock lock;
    lock.Lock(FALSE);
    // Hands out 1 to the first thread that gets the lock and 2 to the second, which records the
    // order of entry.
    std::atomic<int> order{0};
    std::atomic<int> writerAt{0};
    std::atomic<int> readerAt{0};
    std::thread writer([&] {
        lock.Lock(TRUE);
        writerAt = ++order;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        lock.Unlock(TRUE);
    });
    EXPECT_TRUE(eventually([&] { return lock.GetWaitingWriters() == 1; }));
    std::thread reader([&] {
        lock.Lock(FALSE);
        readerAt = ++order;
        lock.Unlock(FALSE);
    });
    // The reader either backs off or, were writers not preferred, reads.
    EXPECT_TRUE(eventually([&] { return lock.GetWaitingReaders() == 1 || readerAt != 0; }));
    EXPECT_EQ(readerAt, 0);
    auto start = MtLockClock::now();
    lock.Unlock(FALSE);
    writer.join();
    reader.join();
    EXPECT_EQ(writerAt, 1);
    EXPECT_EQ(readerAt, 2);
    EXPECT_LT(mtLockMsSince(start), kMtLockPromptMs);
}

TEST(CRWLock, AReaderMayReadAgainWhileAWriterWaits) {
    CRWLock lock;
    lock.Lock(FALSE);
    std::atomic<bool> written{false};
    std::thread writer([&] {
        lock.Lock(TRUE);
        written = true;
        lock.Unlock(TRUE);
    });
    EXPECT_TRUE(eventually([&] { return lock.GetWaitingWriters() == 1; }));
    auto start = MtLockClock::now();
    // This thread already reads, so it must not queue behind the writer: the writer waits for that
    // first read to end, and both would wait for ever.
    lock.Lock(FALSE);
    EXPECT_LT(mtLockMsSince(start), kMtLockPromptMs);
    EXPECT_FALSE(written);
    lock.Unlock(FALSE);
    EXPECT_FALSE(written);
    lock.Unlock(FALSE);
    writer.join();
    EXPECT_TRUE(written);
}

TEST(CRWLock, AReaderMayWriteWhenItIsTheOnlyReader) {
    CRWLock lock;
    lock.Lock(FALSE);
    lock.Lock(FALSE);
    auto start = MtLockClock::now();
    // Both reads belong to this thread and must not count against its own write, or it would wait
    // for itself. They outlast the write, hence the two read releases at the end.
    lock.Lock(TRUE);
    EXPECT_LT(mtLockMsSince(start), kMtLockPromptMs);
    lock.Unlock(TRUE);
    lock.Unlock(FALSE);
    lock.Unlock(FALSE);
}

TEST(CRWLock, ReleasingAnUnheldReadLockChangesNothing) {
    CRWLock lock;
    lock.Unlock(FALSE);  // reported; the total must not drop below zero
    lock.Lock(TRUE);     // would wait for ever on a total of -1
    lock.Unlock(TRUE);

    CSingleEvent reading;
    CSingleEvent release;
    std::thread reader([&] {
        lock.Lock(FALSE);
        reading.Set();
        release.Wait(5000);
        lock.Unlock(FALSE);
    });
    // Goes on only once the other thread really holds its read lock, so that the stray release
    // below meets a total of one reader.
    ASSERT_TRUE(reading.Wait(5000));
    lock.Unlock(FALSE);  // this thread reads nothing: reported, the reader stays
    std::atomic<bool> written{false};
    std::thread writer([&] {
        lock.Lock(TRUE);
        written = true;
        lock.Unlock(TRUE);
    });
    EXPECT_TRUE(eventually([&] { return lock.GetWaitingWriters() == 1; }));
    // Had the stray release taken away the other thread's read, the total would be 0 and the
    // writer would already be in.
    EXPECT_FALSE(written);
    release.Set();
    reader.join();
    writer.join();
    EXPECT_TRUE(written);
}

}  // namespace
