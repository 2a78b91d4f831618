#include "SessionManager/TextHelpers.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>

#include "support/files.h"
#include "support/temp_dir.h"
#include "vezeveza/encoding.h"

namespace {

std::string Initials(const char* text, int size = 32, bool strict = false) {
    std::string buffer(static_cast<std::size_t>(size), 'x');
    char* p = GetPinyinInitials(text, buffer.data(), size, strict ? TRUE : FALSE);
    return std::string(p, strnlen(p, static_cast<std::size_t>(size)));
}

TEST(PinyinInitials, Table) {
    struct Row {
        const char* text;
        bool strict;
        const char* expected;
    } rows[] = {
        {"ab\xD6\xD0", false, "ABZ"},                                 // ab中: zone 54, position 48
        {"a\x81\x40", false, "A#"},                                   // a and a GBK extension character
        {"a\x81\x40", true, ""},           {"\xB0\xA1", false, "A"},  // 啊, the first level-1 character
        {"\xB0\xC5", false, "B"},                                     // 八 (1637 is B)
        {"\xD7\xF9", false, "Z"},                                     // 座, the last level-1 character
        {"\xD8\xA1\xF7\xFE", false, "CZ"},                            // first and last level-2 characters
        {"\xD8\xAD", false, "["},                                     // a level-2 entry without a usable initial
        {"x1-y", false, "X1-Y"},           {"\xD6", false, "#"},      // a lead byte at the end
        {"\xB2\x40", false, "#"},                                     // GBK, not GB2312: no reading
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Initials(row.text, 32, row.strict), row.expected) << row.text;
    }
}

TEST(PinyinInitials, LevelTwoRowsAsTheSystemHasThem) {
    const std::string first =
        "CJWGNSPGCGNE[Y[BTYYZDXYKYGT[JNNJQMBSGZSCYJSYY[PGKBZGY[YWJKGKLJYWKPJQHY[W[DZLSGMRYPYWWCCKZNKYYG";
    const std::string last =
        "AQTGYLBXMMYGSZLDYDQMJJRGBJTKGDHGKBLQKBDMBYLXWCXYTTYBKMRTJZXQJBHLMHMJJZMQASLDCYXYQDLQCAFYWYXQHZ";
    std::string rowFirst, rowLast;
    for (int trail = 0xA1; trail <= 0xFE; ++trail) {
        char a[3] = {static_cast<char>(0xD8), static_cast<char>(trail), 0};
        char b[3] = {static_cast<char>(0xF7), static_cast<char>(trail), 0};
        rowFirst += Initials(a);
        rowLast += Initials(b);
    }
    EXPECT_EQ(rowFirst, first);
    EXPECT_EQ(rowLast, last);
}

TEST(PinyinInitials, TextLongerThanTheBufferGivesNothing) {
    char buffer[4];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_STREQ(GetPinyinInitials("abcde", buffer, 4, FALSE), "");
    EXPECT_EQ(std::string(GetPinyinInitials("abcd", buffer, 4, FALSE), 4), "ABCD");
    EXPECT_STREQ(GetPinyinInitials("", buffer, 4, FALSE), "");
}

TEST(ZipBase64Text, RoundTripAndFailures) {
    std::string text(300, 'a');
    text += "quote";
    TClibStr zipped = ZipBase64Text(text.c_str());
    ASSERT_FALSE(zipped.IsEmpty());
    // Independent check: Base64 decode and zlib uncompress give the text.
    char decoded[512];
    int n = clibBase64Decode(zipped.Str(), decoded, sizeof decoded);
    ASSERT_GT(n, 0);
    Bytef plain[512];
    uLongf nPlain = sizeof plain;
    ASSERT_EQ(uncompress(plain, &nPlain, reinterpret_cast<Bytef*>(decoded), n), Z_OK);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(plain), nPlain), text);
    EXPECT_EQ(std::string(UnzipBase64Text(zipped.Str()).Str()), text);

    EXPECT_TRUE(ZipBase64Text("").IsEmpty());
    EXPECT_TRUE(ZipBase64Text(nullptr).IsEmpty());
    EXPECT_TRUE(UnzipBase64Text("").IsEmpty());
    EXPECT_TRUE(UnzipBase64Text("not base64 of zlib").IsEmpty());
    // A short text has room for three times its length, which is too little
    // for the compressed form of a very short text.
    std::string twenty(20, 'z');
    EXPECT_EQ(std::string(UnzipBase64Text(ZipBase64Text(twenty.c_str()).Str()).Str()), twenty);
    EXPECT_TRUE(ZipBase64Text("abc").IsEmpty());
    // 128 bytes of noise do not shrink: the encoded form does not fit.
    std::string noise;
    for (int i = 0; i < 128; ++i) noise += static_cast<char>(33 + (i * 37) % 90);
    EXPECT_TRUE(ZipBase64Text(noise.c_str()).IsEmpty());
}

TEST(TextTests, PrintableAndUpperCase) {
    EXPECT_TRUE(IsPrintableText(""));
    EXPECT_TRUE(IsPrintableText("Abc 123 ~"));
    EXPECT_FALSE(IsPrintableText("a\tb"));
    EXPECT_FALSE(IsPrintableText("\xD6\xD0"));
    EXPECT_FALSE(IsPrintableText("a\x7F"));
    EXPECT_TRUE(HasNoUpperCase(""));
    EXPECT_TRUE(HasNoUpperCase("abc123\xD6\xD0"));
    EXPECT_FALSE(HasNoUpperCase("abZ"));
}

TEST(TextTests, FileExists) {
    kivtest::TempDir dir;
    EXPECT_FALSE(FileExists(dir.file("none").c_str()));
    kivtest::writeFile(dir.file("f"), "x");
    EXPECT_TRUE(FileExists(dir.file("f").c_str()));
    EXPECT_FALSE(FileExists(""));
}

TEST(HQReqCodeKey, Table) {
    unsigned char single[48] = {};
    single[2] = 0x21;  // setcode 0x0121
    single[3] = 0x01;
    std::memcpy(single + 4, "600000", 7);
    unsigned char multi[48] = {};
    multi[22] = 1;
    multi[24] = 1;
    std::memcpy(multi + 26, "000001", 6);
    multi[26 + 21] = 'Z';

    struct Row {
        int func;
        const unsigned char* req;
        bool result;
        const char* code;
        WORD setcode;
    } rows[] = {
        {4650, single, true, "600000", 0x0121}, {4679, single, true, "600000", 0x0121},
        {4654, single, true, "600000", 0x0121}, {4652, single, false, "", 0xFFFF},
        {4649, single, false, "", 0xFFFF},      {4651, multi, true, "000001", 1},
    };
    for (const Row& row : rows) {
        char code[23] = {};
        WORD setcode = 0xFFFF;
        EXPECT_EQ(GetHQReqCodeKey(row.func, row.req, code, sizeof code, &setcode), row.result) << row.func;
        EXPECT_STREQ(code, row.code) << row.func;
        EXPECT_EQ(setcode, row.setcode) << row.func;
    }
    // 4651 copies the 22 bytes as they stand.
    char code[23] = {};
    WORD setcode = 0;
    ASSERT_TRUE(GetHQReqCodeKey(4651, multi, code, sizeof code, &setcode));
    EXPECT_EQ(code[21], 'Z');
    multi[22] = 2;
    EXPECT_FALSE(GetHQReqCodeKey(4651, multi, code, sizeof code, &setcode));
    // The code is cut to the buffer.
    char shortCode[4] = {};
    ASSERT_TRUE(GetHQReqCodeKey(4655, single, shortCode, sizeof shortCode, &setcode));
    EXPECT_STREQ(shortCode, "600");
}

TEST(CountMaskBytes, FourBytesPerSetBit) {
    EXPECT_EQ(CountMaskBytes(0x3, 0x80000000u), 12u);
    EXPECT_EQ(CountMaskBytes(0, 0), 0u);
    EXPECT_EQ(CountMaskBytes(0xFFFFFFFFu, 0xFFFFFFFFu), 256u);
}

}  // namespace
