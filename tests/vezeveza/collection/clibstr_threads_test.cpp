#include "vezeveza/collection/clibstr.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "vezeveza/collection/clibstr_support.h"

namespace {

using kivtest::refs;

constexpr int kThreads = 6;
constexpr int kRounds = 2000;

// One text copied to several threads; each changes its own copy in every way
// that unshares, while the others still share the original buffer.
void copiesModifiedOnThreads(const TClibStr& original) {
    const std::string text(original.Str(), original.GetLength());
    std::vector<TClibStr> copies(kThreads, original);
    EXPECT_EQ(refs(original), kThreads + 1);
    std::vector<std::string> results(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            TClibStr& mine = copies[t];
            for (int i = 0; i < kRounds; ++i) {
                TClibStr again(original);  // share, then write through each path
                switch (i % 4) {
                    case 0: again.SetAt(0, static_cast<char>('A' + t)); break;
                    case 1: again += static_cast<char>('a' + t); break;
                    case 2: again.GetBuffer(again.GetLength() + 8)[0] = '#'; break;
                    case 3: again.Format("%d", t); break;
                }
            }
            mine.SetAt(0, static_cast<char>('A' + t));
            mine += static_cast<char>('0' + t);
            results[t] = std::string(mine.Str(), mine.GetLength());
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(std::string(original.Str(), original.GetLength()), text);
    EXPECT_EQ(refs(original), 1);
    for (int t = 0; t < kThreads; ++t) {
        std::string expected = text;
        expected[0] = static_cast<char>('A' + t);
        expected += static_cast<char>('0' + t);
        EXPECT_EQ(results[t], expected) << "thread " << t;
    }
}

TEST(TClibStrThreads, PooledTextCopiedToThreads) {
    copiesModifiedOnThreads(TClibStr("a pooled text shared by every thread"));
}

TEST(TClibStrThreads, HeapTextCopiedToThreads) {
    copiesModifiedOnThreads(TClibStr(std::string(2000, 'h').c_str()));
}

TEST(TClibStrThreads, CopiesReleasedOnOtherThreadsFreeTheBufferOnce) {
    // The last holder frees the buffer, whichever thread it is on; a double
    // free or a lost reference shows under AddressSanitizer.
    for (int round = 0; round < 200; ++round) {
        std::vector<std::thread> threads;
        {
            TClibStr shared(std::string(100 + round, 's').c_str());
            for (int t = 0; t < 4; ++t)
                threads.emplace_back([copy = shared]() mutable {
                    TClibStr second(copy);
                    copy.Empty();
                    EXPECT_EQ(second.GetLength() >= 100, true);
                });
        }
        for (auto& th : threads) th.join();
    }
}

}  // namespace
