/*
 * Feeds raw response heads to CHTTPHeaders and compares the status, the header lines and the
 * framing facts it derives from them. Parse takes a pointer and a length, and the getters then
 * answer from what it kept. A malformed status line, too many lines or a zero byte fails the whole
 * parse and leaves nothing behind, while an unusable Content-Length or a line without a name does
 * not. clibHttpHeadLength is checked apart from the class; it tells where the head ends in a
 * buffer that may still be filling.
 */
#include "clibmiscadv/httpheaders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct HeadRow {
    const char* text;
    // When false, the remaining fields hold the values expected after a failed parse: status 0,
    // empty text, length -1 and both flags off.
    bool parses;
    // Must be exactly three digits, followed by a space or the end of the line: "20 OK" and
    // "200OK" fail, while a bare "204" passes with an empty text.
    int status;
    const char* statusText;
    // -1 means that no length was given, -2 that one was given but cannot be used: two different
    // values, a negative one, or twenty nines, which exceed a long long.
    long long contentLength;
    // Found without regard to case, also behind another coding as in "gzip, Chunked".
    bool chunked;
    bool close;
};

TEST(HttpHeaders, TableOfHeads) {
    const HeadRow rows[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\n", true, 200, "OK", 12, false, false},
        {"HTTP/1.0 404 Not Found\r\nConnection: close\r\n\r\nbody", true, 404, "Not Found", -1,
         false, true},
        {"HTTP/1.1 200 OK\r\ntransfer-encoding: gzip, Chunked\r\n\r\n", true, 200, "OK", -1, true,
         false},
        {"HTTP/1.1 204\r\n\r\n", true, 204, "", -1, false, false},
        {"HTTP/1.1 200 OK\nContent-Length:  7 \n\n", true, 200, "OK", 7, false, false},
        {"HTTP/1.1 200 OK\r\nContent-Length: 7\r\nContent-Length: 8\r\n\r\n", true, 200, "OK", -2,
         false, false},
        {"HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", true, 200, "OK", -2, false, false},
        {"HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\n", true, 200, "OK", -2,
         false, false},
        {"HTTP/1.1 20 OK\r\n\r\n", false, 0, "", -1, false, false},
        {"HTTX/1.1 200 OK\r\n\r\n", false, 0, "", -1, false, false},
        {"HTTP/1.1 200OK\r\n\r\n", false, 0, "", -1, false, false},
        {"", false, 0, "", -1, false, false},
    };
    for (const HeadRow& row : rows) {
        SCOPED_TRACE(row.text);
        CHTTPHeaders headers;
        EXPECT_EQ(headers.Parse(row.text, static_cast<int>(std::strlen(row.text))) != 0,
                  row.parses);
        EXPECT_EQ(headers.GetStatusCode(), row.status);
        EXPECT_STREQ(headers.GetStatusText(), row.statusText);
        EXPECT_EQ(headers.GetContentLength(), row.contentLength);
        EXPECT_EQ(headers.IsChunked() != 0, row.chunked);
        EXPECT_EQ(headers.IsConnectionClose() != 0, row.close);
    }
}

// Names keep the case they arrived in, and a repeated header is not merged: Find gives the first
// Set-Cookie, and the second is reached only by its index.
TEST(HttpHeaders, LinesAreKeptInOrderAndFoundWithoutCase) {
    const std::string head =
        "HTTP/1.1 302 Found\r\nSet-Cookie: a=1\r\nLocation: /next\r\nset-cookie: b=2; Path=/\r\n"
        "\r\n";
    CHTTPHeaders headers;
    ASSERT_TRUE(headers.Parse(head.data(), static_cast<int>(head.size())));
    ASSERT_EQ(headers.GetCount(), 3);
    EXPECT_STREQ(headers.GetName(2), "set-cookie");
    EXPECT_STREQ(headers.GetValue(2), "b=2; Path=/");
    EXPECT_STREQ(headers.Find("SET-COOKIE"), "a=1");
    EXPECT_STREQ(headers.Find("location"), "/next");
    EXPECT_EQ(headers.Find("Missing"), nullptr);
    // An index equal to the count gives null.
    EXPECT_EQ(headers.GetName(3), nullptr);
}

TEST(HttpHeaders, TooManyLinesFailTheParse) {
    std::string head = "HTTP/1.1 200 OK\r\n";
    // The <= adds one line more than kMaxLines. The surplus fails the parse as a whole; the lines
    // that would have fitted are not kept.
    for (int i = 0; i <= CHTTPHeaders::kMaxLines; ++i) head += "X-" + std::to_string(i) + ": v\r\n";
    head += "\r\n";
    CHTTPHeaders headers;
    EXPECT_FALSE(headers.Parse(head.data(), static_cast<int>(head.size())));
    EXPECT_EQ(headers.GetCount(), 0);
}

// Found by fuzzing: a zero byte in a header line gave a name that reads as
// empty, or as another header's name with a tail no lookup sees.
TEST(HttpHeaders, AZeroByteInTheHeadFailsTheParse) {
    // Built from single characters, because a length taken with strlen would stop at the zero. It
    // stands at the start of a name, inside a name and in the status text.
    const std::vector<std::vector<char>> heads = {
        {'H', 'T', 'T',  'P',  '/',  '1', '.', '1', ' ',  '2',  '0',  '0', ' ',
         'O', 'K', '\r', '\n', '\0', 'Z', ':', 'v', '\r', '\n', '\r', '\n'},
        {'H',  'T',  'T', 'P', '/',  '1', '.', '1', ' ',  '2',  '0',  '0',
         '\r', '\n', 'C', 'o', 'n',  't', 'e', 'n', 't',  '-',  'L',  'e',
         'n',  'g',  't', 'h', '\0', 'x', ':', '5', '\r', '\n', '\r', '\n'},
        {'H', 'T', 'T', 'P', '/', '1', '.', '1', ' ', '2', '0', '0', ' ', 'O', '\0', 'K', '\n'},
    };
    for (const auto& head : heads) {
        CHTTPHeaders headers;
        EXPECT_FALSE(headers.Parse(head.data(), static_cast<int>(head.size())));
        EXPECT_EQ(headers.GetCount(), 0);
        // Compared as a C string, the name in the second head would end at the zero and pass for
        // Content-Length.
        EXPECT_EQ(headers.Find("Content-Length"), nullptr);
        EXPECT_EQ(headers.GetStatusCode(), 0);
    }
    // A zero byte in the body after the head is no concern of the head.
    const std::vector<char> body = {'H', 'T', 'T', 'P', '/',  '1',  '.', '1',
                                    ' ', '2', '0', '0', '\n', '\n', '\0'};
    CHTTPHeaders headers;
    EXPECT_TRUE(headers.Parse(body.data(), static_cast<int>(body.size())));
    EXPECT_EQ(headers.GetStatusCode(), 200);
}

// Found by fuzzing: a line of a CR and a colon gave a header without a name.
TEST(HttpHeaders, LinesWithoutANameAreSkipped) {
    // Two lines have nothing but a CR or blanks before the colon. They are dropped without failing
    // the parse, so "A" becomes header 0.
    const std::vector<char> head = {'H', 'T', 'T',  'P',  '/', '1', '.', '1',  ' ', '2',
                                    '0', '0', '\n', '\r', ':', 'o', 'n', '\n', ' ', '\r',
                                    ' ', ':', 'x',  '\n', 'A', ':', 'b', '\n', '\n'};
    CHTTPHeaders headers;
    ASSERT_TRUE(headers.Parse(head.data(), static_cast<int>(head.size())));
    ASSERT_EQ(headers.GetCount(), 1);
    EXPECT_STREQ(headers.GetName(0), "A");
    EXPECT_STREQ(headers.GetValue(0), "b");
}

// The length includes the blank line: 15 characters of status line and two CRLF pairs make 19,
// with bare line feeds 17. Zero means that the blank line is not complete yet, even when only its
// last line feed is missing.
TEST(HttpHeaders, HeadLengthEndsAfterTheBlankLine) {
    struct {
        const char* text;
        int length;
    } rows[] = {{"HTTP/1.1 200 OK\r\n\r\nrest", 19},
                {"HTTP/1.1 200 OK\n\nrest", 17},
                {"HTTP/1.1 200 OK\r\nA: b\r\n", 0},
                {"HTTP/1.1 200 OK\r\n\r", 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(clibHttpHeadLength(row.text, static_cast<int>(std::strlen(row.text))),
                  row.length);
    }
}

}  // namespace
