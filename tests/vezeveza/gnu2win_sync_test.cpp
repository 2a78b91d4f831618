#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "vezeveza/gnu2win.h"

namespace {

TEST(CriticalSection, InitializedOneIsRecursive) {
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EnterCriticalSection(&cs);
    EnterCriticalSection(&cs);
    // Still owned after one leave: another thread cannot take it.
    LeaveCriticalSection(&cs);
    int other = -1;
    std::thread([&] { other = pthread_mutex_trylock(&cs); }).join();
    EXPECT_NE(other, 0);
    LeaveCriticalSection(&cs);
    std::thread([&] {
        other = pthread_mutex_trylock(&cs);
        if (other == 0) LeaveCriticalSection(&cs);
    }).join();
    EXPECT_EQ(other, 0);
    DeleteCriticalSection(&cs);
}

TEST(CriticalSection, InitWithFlagChoosesRecursion) {
    CRITICAL_SECTION plain;
    InitCriticalSection(FALSE, &plain);
    EnterCriticalSection(&plain);
    // A default mutex refuses a second lock by its owner.
    EXPECT_NE(pthread_mutex_trylock(&plain), 0);
    LeaveCriticalSection(&plain);
    DeleteCriticalSection(&plain);

    CRITICAL_SECTION recursive;
    InitCriticalSection(TRUE, &recursive);
    EnterCriticalSection(&recursive);
    ASSERT_EQ(pthread_mutex_trylock(&recursive), 0);
    LeaveCriticalSection(&recursive);
    LeaveCriticalSection(&recursive);
    DeleteCriticalSection(&recursive);
}

TEST(CriticalSection, ExcludesOtherThreads) {
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    long counter = 0;  // plain on purpose: only the lock protects it
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                EnterCriticalSection(&cs);
                counter = counter + 1;
                LeaveCriticalSection(&cs);
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(counter, 80000);
    DeleteCriticalSection(&cs);
}

TEST(Interlocked, ReturnValues) {
    LONG v = 5;
    EXPECT_EQ(InterlockedIncrement(&v), 6);
    EXPECT_EQ(v, 6);
    EXPECT_EQ(InterlockedDecrement(&v), 5);
    EXPECT_EQ(InterlockedDecrement(&v), 4);
    EXPECT_EQ(InterlockedExchange(&v, -7), 4);
    EXPECT_EQ(v, -7);
    EXPECT_EQ(InterlockedExchangeAdd(&v, 10), -7);
    EXPECT_EQ(v, 3);
    EXPECT_EQ(InterlockedCompareExchange(&v, 100, 2), 3);  // comparand differs
    EXPECT_EQ(v, 3);
    EXPECT_EQ(InterlockedCompareExchange(&v, 100, 3), 3);  // comparand equal
    EXPECT_EQ(v, 100);
}

TEST(Interlocked, WrapsAroundLikeA32BitValue) {
    LONG v = 2147483647;
    EXPECT_EQ(InterlockedIncrement(&v), -2147483647 - 1);
    EXPECT_EQ(InterlockedDecrement(&v), 2147483647);
}

TEST(Interlocked, CountsFromManyThreads) {
    LONG up = 0;
    LONG added = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                InterlockedIncrement(&up);
                InterlockedExchangeAdd(&added, 3);
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(up, 80000);
    EXPECT_EQ(added, 240000);
}

TEST(Interlocked, CompareExchangeLetsOneThreadWin) {
    LONG flag = 0;
    LONG winners = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            if (InterlockedCompareExchange(&flag, t + 1, 0) == 0) InterlockedIncrement(&winners);
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(winners, 1);
    EXPECT_GE(flag, 1);
    EXPECT_LE(flag, 8);
}

}  // namespace
