// Texts through the string pool: number formatting (with decimals the
// formula controls, clamped), reading numbers, joining, searching and
// comparing, interning of equal texts, cut texts and handles that name no
// text.
#include "library_call.h"

namespace formulatest {
namespace {

// Function ids under which the tests call the library; CONTOSTR style functions give one text for
// the whole series, the VAR ones a text for each bar.
constexpr int32_t kConToStr = 1033, kVarToStr = 1034, kStrToCon = 1035, kStrCat = 1036, kVarCat = 1037, kStrCmp = 1038,
                  kFindStr = 1039, kStrSpace = 1303;

// A handle beyond the pool: it names no text.
constexpr float kUnknownHandle = 1e7f;

TEST(Strings, NumbersBecomeTexts) {
    // The number of bars: each input series below has three values, and Fill supplies an argument
    // that is the same at every bar.
    LibraryCall call(3);
    const Series close = {10, 11, 12.345f};
    const Series c2 = call(kConToStr, {close, call.Fill(2)});
    // The text at bar 0 comes from the last bar's value, not from its own 10. As a float 12.345
    // lies slightly above the decimal, so two decimals round up to 12.35.
    EXPECT_EQ(TextAt(c2, 0), "12.35");
    EXPECT_EQ(c2[0], c2[2]);
    EXPECT_EQ(call(kConToStr, {close, call.Fill(2)}), c2) << "the same text, the same handle";
    // The last bar has no value, so even bar 1, whose own value is 2, reads "-".
    EXPECT_EQ(TextAt(call(kConToStr, {{1, 2, kNo}, call.Fill(2)}), 1), "-");

    // Here each bar is formatted from its own value, so a bar without one gives "-" and leaves its
    // neighbours alone.
    const Series v = call(kVarToStr, {{1.26f, 2, kNo}, call.Fill(1)});
    EXPECT_EQ(TextAt(v, 0), "1.3");
    EXPECT_EQ(TextAt(v, 1), "2.0");
    EXPECT_EQ(TextAt(v, 2), "-");
    const Series v0 = call(kVarToStr, {{kNo, 7.6f, 7.6f}, call.Fill(0)});
    EXPECT_EQ(TextAt(v0, 0), "-");
    EXPECT_EQ(TextAt(v0, 1), "8");
    // Both bars format to "8", and equal texts share one handle, so comparing the floats is
    // enough.
    EXPECT_EQ(v0[1], v0[2]);
}

TEST(Strings, FormulaDecimalsAreClamped) {
    LibraryCall call(2);
    const Series x = {1, 12.345f};
    EXPECT_EQ(TextAt(call(kConToStr, {x, call.Fill(-3)}), 0), "12") << "negative decimals count as none";
    EXPECT_EQ(TextAt(call(kConToStr, {x, call.Fill(kNo)}), 0), "12") << "decimals without value";
    // 12.345f is 12.34500026702880859375; CON2STR keeps 19 characters.
    EXPECT_EQ(TextAt(call(kConToStr, {x, call.Fill(1e9f)}), 0), "12.3450002670288085");
    const std::string wide = TextAt(call(kVarToStr, {x, call.Fill(2e9f)}), 1);
    EXPECT_EQ(wide.size(), 250u);
    // The float's exact expansion takes 23 characters: two digits, the point and 20 decimals. The
    // other 227 of the 250 can only be zeros.
    EXPECT_EQ(wide.substr(0, 23), "12.34500026702880859375");
    EXPECT_EQ(wide.find_first_not_of('0', 23), std::string::npos);
}

TEST(Strings, TextsBecomeNumbers) {
    LibraryCall call(2);
    // The leading number is read and the rest ignored; a text without one gives 0, as do handles
    // that name no text.
    ExpectSeries(call(kStrToCon, {call.Fill(Handle("3.5abc"))}), {3.5, 3.5}, 0, "3.5abc");
    ExpectSeries(call(kStrToCon, {call.Fill(Handle("abc"))}), {0, 0}, 0, "abc");
    ExpectSeries(call(kStrToCon, {call.Fill(Handle("-12e1"))}), {-120, -120}, 0, "-12e1");
    ExpectSeries(call(kStrToCon, {call.Fill(0)}), {0, 0}, 0, "no text");
    ExpectSeries(call(kStrToCon, {call.Fill(kUnknownHandle)}), {0, 0}, 0, "unknown handle");
    ExpectSeries(call(kStrToCon, {{kNo, kNo}}), {0, 0}, 0, "no value");
}

TEST(Strings, Joining) {
    LibraryCall call(2);
    const float ab = Handle("ab");
    const float cd = Handle("cd");
    EXPECT_EQ(TextAt(call(kStrCat, {call.Fill(ab), call.Fill(cd)}), 1), "abcd");
    // Handle 0 counts differently on each side: as A it makes the result 0, as B it leaves A's
    // handle unchanged. An unknown handle is not treated like 0.
    ExpectSeries(call(kStrCat, {call.Fill(0), call.Fill(cd)}), {0, 0}, 0, "STRCAT(0, B)");
    ExpectSeries(call(kStrCat, {call.Fill(ab), call.Fill(0)}), {ab, ab}, 0, "STRCAT(A, 0) keeps A");
    ExpectSeries(call(kStrCat, {call.Fill(ab), call.Fill(kUnknownHandle)}), {N, N}, 0, "unknown B");
    ExpectSeries(call(kStrCat, {call.Fill(kNo), call.Fill(cd)}), {N, N}, 0, "A without value");
    const std::string a200(200, 'a');
    const std::string b200(200, 'b');
    const std::string joined = TextAt(call(kStrCat, {call.Fill(Handle(a200)), call.Fill(Handle(b200))}), 0);
    // All 200 bytes of A fit, which leaves room for 50 of B's 200.
    EXPECT_EQ(joined, a200 + std::string(50, 'b')) << "cut to 250 bytes";

    EXPECT_EQ(TextAt(call(kStrSpace, {call.Fill(ab)}), 0), "ab ");
    ExpectSeries(call(kStrSpace, {call.Fill(0)}), {0, 0}, 0, "STRSPACE(0)");
    // A negative handle comes back as it is, unlike a positive one beyond the pool.
    ExpectSeries(call(kStrSpace, {call.Fill(-4)}), {-4, -4}, 0, "STRSPACE of a negative handle");
    ExpectSeries(call(kStrSpace, {call.Fill(kUnknownHandle)}), {N, N}, 0, "STRSPACE, unknown handle");

    const Series v = call(kVarCat, {{Handle("x"), Handle("y")}, {Handle("1"), kNo}});
    EXPECT_EQ(TextAt(v, 0), "x1");
    EXPECT_FALSE(IsValidValue(v[1])) << "a bar without a B text";
}

TEST(Strings, SearchingAndComparing) {
    LibraryCall call(2);
    const float abc = Handle("abc");
    // STRCMP gives 1 for equal texts and 0 otherwise, the reverse of C's strcmp.
    const struct {
        const char* what;
        int32_t id;
        float a;
        float b;
        std::vector<double> expected;
    } rows[] = {
        {"FINDSTR found", kFindStr, abc, Handle("bc"), {1, 1}},
        {"FINDSTR not found", kFindStr, abc, Handle("cd"), {0, 0}},
        {"FINDSTR of the empty text", kFindStr, abc, Handle(""), {1, 1}},
        {"FINDSTR, no text", kFindStr, 0, abc, {0, 0}},
        {"FINDSTR, unknown handle", kFindStr, abc, kUnknownHandle, {N, N}},
        {"STRCMP of a text with itself", kStrCmp, abc, abc, {1, 1}},
        {"STRCMP of different texts", kStrCmp, abc, Handle("abd"), {0, 0}},
        {"STRCMP, no text", kStrCmp, abc, -1, {0, 0}},
        {"STRCMP, no value", kStrCmp, abc, kNo, {0, 0}},
    };
    for (const auto& row : rows) {
        ExpectSeries(call(row.id, {call.Fill(row.a), call.Fill(row.b)}), row.expected, 0, row.what);
    }
}

}  // namespace
}  // namespace formulatest
