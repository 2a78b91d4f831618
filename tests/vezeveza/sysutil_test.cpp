/*
 * Checks the thread, process and signal helpers of sysutil, then its in-place text edits and URL
 * decoders. The thread tests pass results out through a join, which also makes the values written
 * by the thread visible to the test. The signal test changes settings of the whole process and
 * puts them back before it ends. The text tests work on writable copies, because the helpers edit
 * their argument and return the same pointer.
 */
#include "vezeveza/sysutil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Stores the id the thread sees for itself and returns 42, so the creator can compare both after
// the join.
void* echoThread(void* arg) {
    auto* self = static_cast<pthread_t*>(arg);
    *self = clibThreadSelf();
    return reinterpret_cast<void*>(std::uintptr_t{42});
}

// There is no return statement, so clibThreadExit must not come back. The 7 reaches the joiner as
// if it had been returned.
void* exitingThread(void*) { clibThreadExit(reinterpret_cast<void*>(std::uintptr_t{7})); }

TEST(ClibThread, CreateJoinAndSelf) {
    pthread_t inside{};
    pthread_t out{};
    pthread_t handle = clibThreadCreate(echoThread, &inside, &out);
    ASSERT_NE(handle, pthread_t{});
    EXPECT_TRUE(pthread_equal(handle, out));
    void* result = nullptr;
    EXPECT_TRUE(clibThreadJoin(handle, &result));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(result), 42u);
    // The thread writes this variable, so it may be read only after the join above.
    EXPECT_TRUE(pthread_equal(inside, handle));
    EXPECT_TRUE(pthread_equal(clibThreadSelf(), pthread_self()));
}

TEST(ClibThread, CreateTwoAndExit) {
    pthread_t out{};
    void* handle = clibThreadCreate2(exitingThread, nullptr, &out);
    ASSERT_NE(handle, nullptr);
    // The pointer returned carries the same number as the thread id, which lets a caller use
    // either one. The cast needs pthread_t to be an integer type.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(handle), static_cast<std::uintptr_t>(out));
    void* result = nullptr;
    EXPECT_TRUE(clibThreadJoin(out, &result));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(result), 7u);
    EXPECT_FALSE(clibThreadHasEnded(out));
    EXPECT_EQ(clibThreadKill(out), 0);
    // A null start routine yields the zero id.
    EXPECT_EQ(clibThreadCreate(nullptr, nullptr, &out), pthread_t{});
}

TEST(ClibExitProcess, ExitsWithZero) {
    // The call runs in a child process, so only the child ends and the remaining tests go on.
    EXPECT_EXIT(clibExitProcess(), ::testing::ExitedWithCode(0), "");
}

// Atomic because a signal handler writes it. It starts at 0, which is not a signal number.
std::atomic<int> g_caught{0};
void onSignal(int sig) { g_caught = sig; }

TEST(ClibSetSignalHandler, InstallsWithRestartExceptForAlarm) {
    // Signal 0 is refused with null, whereas a signal the system will not let go of, such as
    // SIGKILL below, gives SIG_ERR.
    EXPECT_EQ(clibSetSignalHandler(0, onSignal), nullptr);
    // Each call returns the handler it replaces. The first one expects SIG_DFL, so nothing earlier
    // in the process may have set a SIGUSR1 handler.
    EXPECT_EQ(clibSetSignalHandler(SIGUSR1, onSignal), SIG_DFL);
    EXPECT_EQ(clibSetSignalHandler(SIGUSR1, onSignal), onSignal);
    // raise returns after the handler has run in this thread, so the value can be checked without
    // waiting.
    std::raise(SIGUSR1);
    EXPECT_EQ(g_caught, SIGUSR1);
    struct sigaction now {};
    sigaction(SIGUSR1, nullptr, &now);
    EXPECT_TRUE(now.sa_flags & SA_RESTART);

    // Without SA_RESTART, a blocking call hit by the alarm fails with EINTR instead of carrying
    // on, which is what makes an alarm usable as a timeout.
    CLIB_SIGNAL_HANDLER old = clibSetSignalHandler(SIGALRM, onSignal);
    sigaction(SIGALRM, nullptr, &now);
    EXPECT_FALSE(now.sa_flags & SA_RESTART);
    // Handlers belong to the whole process and would otherwise stay active in later tests.
    clibSetSignalHandler(SIGALRM, old);
    clibSetSignalHandler(SIGUSR1, SIG_DFL);
    EXPECT_EQ(clibSetSignalHandler(SIGKILL, onSignal), SIG_ERR);
}

TEST(ClibTrimLeft, LeadingBlanksOnly) {
    char text[] = " \t a b ";
    // The same pointer comes back, so the text is moved to the front rather than the pointer moved
    // forward.
    EXPECT_EQ(clibTrimLeft(text), text);
    EXPECT_STREQ(text, "a b ");
    char blanks[] = " \t";
    EXPECT_STREQ(clibTrimLeft(blanks), "");
}

TEST(ClibStrEndsWith, Table) {
    EXPECT_TRUE(clibStrEndsWith("abc", 'c'));
    EXPECT_FALSE(clibStrEndsWith("abc", 'b'));
    // The terminator does not count as a last character.
    EXPECT_FALSE(clibStrEndsWith("", '\0'));
    EXPECT_FALSE(clibStrEndsWith(nullptr, 'c'));
    EXPECT_TRUE(clibStrEndsWith("/", '/'));
}

// The size includes the terminator. "aaa" grown to "bbbbbb" needs 7 bytes; with 6 the call fails
// after two replacements, and those stay in the buffer. With 4 even the first would need 5 bytes,
// so nothing changes. Inserted text is not searched again, or replacing "a" by "aa" would never
// finish.
TEST(ClibStrReplace, Table) {
    const struct {
        const char* text;
        int size;
        const char* pattern;
        const char* replacement;
        bool done;
        const char* out;
    } cases[] = {
        {"a\\b\\c", 16, "\\", "/", true, "a/b/c"},
        {"aaa", 7, "a", "bb", true, "bbbbbb"},
        {"aaa", 6, "a", "bb", false, "bbbba"},  // the third would reach 6
        {"aaa", 4, "a", "bb", false, "aaa"},
        {"a-b-c", 16, "-", nullptr, true, "abc"},
        {"a-b-c", 6, "-", "", true, "abc"},
        {"abc", 16, "", "x", true, "abc"},
        {"aa", 16, "a", "aa", true, "aaaa"},
        {"aaaa", 16, "aa", "b", true, "bb"},
        {"x", 16, "y", "z", true, "x"},
    };
    for (const auto& c : cases) {
        char buf[16];
        std::strcpy(buf, c.text);
        EXPECT_EQ(clibStrReplace(buf, c.size, c.pattern, c.replacement) != 0, c.done)
            << c.text << " size " << c.size;
        EXPECT_STREQ(buf, c.out) << c.text << " size " << c.size;
    }
}

// Only '%' with two hex digits is decoded, and '+' stays. In "%%41" the first '%' is followed by
// "%4", so it is kept and the scan moves on to "%41", giving "%A".
TEST(ClibUrlDecodeInPlace, Table) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"a%2Fb%zz+", "a/b%zz+"}, {"%41%6a%6A", "Ajj"}, {"%", "%"}, {"%4", "%4"},
        {"%%41", "%A"},           {"100%", "100%"},     {"", ""},   {"%e4%b8%ad", "\xe4\xb8\xad"},
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        EXPECT_EQ(clibUrlDecodeInPlace(text.data()), text.data());
        EXPECT_STREQ(text.c_str(), c.out) << c.in;
    }
    char zero[] = "%00x";
    clibUrlDecodeInPlace(zero);
    // The decoded zero byte ends the C string early, so the bytes are checked one by one.
    EXPECT_EQ(zero[0], '\0');
    EXPECT_EQ(zero[1], 'x');
    EXPECT_EQ(clibUrlDecodeInPlace(nullptr), nullptr);
}

// The escapes become bytes, which are read as UTF-8 and rewritten as GBK: E4 B8 AD is one
// character and takes two bytes, D6 D0. An empty result is reported as null, even for empty input.
TEST(ClibUrlDecodeToGbk, Table) {
    const struct {
        const char* in;
        const char* out;  // null: no result
    } cases[] = {
        {"%E4%B8%AD%E6%96%87", "\xd6\xd0\xce\xc4"},
        {"a%20%e4%b8%ad+b", "a \xd6\xd0+b"},
        {"plain", "plain"},
        {"%F0%9F%98%80", "?"},   // past the basic plane: GBK's default character
        {"%E0%B8%81", nullptr},  // no GBK form: dropped, nothing left
        {"%00", nullptr},        // decodes to an empty text
        {"", nullptr},
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        char* r = clibUrlDecodeToGbk(text.data());
        // When no result is expected, only the return value is checked, not what is left in the
        // buffer.
        if (!c.out) {
            EXPECT_EQ(r, nullptr) << c.in;
            continue;
        }
        EXPECT_EQ(r, text.data()) << c.in;
        EXPECT_STREQ(text.c_str(), c.out) << c.in;
    }
    EXPECT_EQ(clibUrlDecodeToGbk(nullptr), nullptr);
}

}  // namespace
