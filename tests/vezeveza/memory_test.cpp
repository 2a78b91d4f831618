#include "vezeveza/check.h"
#include "vezeveza/memory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(ClibMemory, AllocateGrowAndFree) {
    auto* p = static_cast<char*>(clibMalloc(4));
    ASSERT_NE(p, nullptr);
    std::memcpy(p, "abc", 4);
    p = static_cast<char*>(clibRealloc(p, 1000));
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p, "abc");
    clibFree(p);
    clibFree(nullptr);
}

TEST(ClibMemory, StrDupCopiesAndNullGivesNull) {
    char* copy = clibStrDupDbg("text", __FILE__, __LINE__);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "text");
    clibFree(copy);
    EXPECT_EQ(clibStrDupDbg(nullptr, __FILE__, __LINE__), nullptr);
    void* fresh = clibRealloc(nullptr, 8);
    EXPECT_NE(fresh, nullptr);
    clibFree(fresh);
}

}  // namespace
