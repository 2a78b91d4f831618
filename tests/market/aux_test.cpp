// The auxiliary socket on the quote port: links told apart by their first
// bytes, answers in order with the echoed header, long bodies compressed,
// unknown functions answered empty, and a malformed header closing only
// its own link.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <zlib.h>

#include "market/AuxService.h"
#include "market_fixture.h"

namespace {

using markettest::MarketFixture;

// Low byte first, as a little-endian reader expects: 4211 is 0x1073 and goes out as 73 10. Bits
// above the lowest sixteen are dropped.
std::string U16(int v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }

// The casts to unsigned char matter where char is signed: a byte such as 0xF4 would otherwise
// count as -12 and spoil the sum. There is no length check, so callers make sure that at + 1 lies
// inside the string.
int ReadU16(const std::string& s, std::size_t at) {
    return static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8;
}

// The header takes ten bytes: a zero, obj at 1, req at 3, a byte of 1 at 5, then the body size
// twice, at 6 and 8. Request(1, 2, "ab") gives 00 01 00 02 00 01 02 00 02 00 and then the two
// letters. The function number is no part of the header; it is the first two bytes of the body.
std::string Request(int obj, int req, const std::string& body) {
    return std::string(1, '\0') + U16(obj) + U16(req) + std::string(1, '\1') + U16(static_cast<int>(body.size())) +
           U16(static_cast<int>(body.size())) + body;
}

// The code is neither padded nor cut here, so the length follows it: six characters give 2 + 2 + 6
// + 4 = 14 bytes.
std::string ChapterListBody(int nSetcode, const std::string& code) {
    return U16(4211) + U16(nSetcode) + code + std::string(4, '\0');
}

class Link {
public:
    // A failed connect raises nothing here; the outcome stays in connected for the test to look
    // at.
    explicit Link(int port) {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<std::uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // With this timeout a silent peer makes recv fail after five seconds, so Read returns
        // short and the test fails instead of hanging.
        timeval tv{5, 0};
        setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        connected = connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~Link() { close(m_fd); }
    // ASSERT_EQ needs a void function and leaves just this one, so a test goes on after a failed
    // send.
    void Send(const std::string& bytes) {
        ASSERT_EQ(send(m_fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    }
    // Exactly n bytes, or fewer when the link ends first.
    std::string Read(std::size_t n) {
        std::string out;
        char buffer[65536];
        while (out.size() < n) {
            // TCP may deliver an answer in pieces, hence the loop. The minimum keeps a read from
            // running into the next answer: with 10 of 16 header bytes in, it asks for 6 more.
            const ssize_t got = recv(m_fd, buffer, std::min(sizeof buffer, n - out.size()), 0);
            if (got <= 0) break;
            out.append(buffer, static_cast<std::size_t>(got));
        }
        return out;
    }
    // One answer: header fields and the unpacked body.
    struct Answer {
        // An info of -1 marks an answer whose 16-byte header never fully arrived.
        int info = -1, obj = 0, req = 0, func = 0, packed = 0, unpacked = 0;
        std::string body;
    };
    // Reads the fixed 16-byte header first, because the packed size at 12 tells how many body
    // bytes follow. Calling it again yields the next answer on the same link, provided this one
    // was read to its end.
    Answer ReadAnswer() {
        Answer a;
        const std::string head = Read(16);
        if (head.size() < 16) return a;
        a.info = static_cast<unsigned char>(head[4]);
        a.obj = ReadU16(head, 5);
        a.req = ReadU16(head, 7);
        a.func = ReadU16(head, 10);
        a.packed = ReadU16(head, 12);
        a.unpacked = ReadU16(head, 14);
        const std::string packed = Read(static_cast<std::size_t>(a.packed));
        // Bit 0x10 marks a zlib body. uncompress must know the room it has beforehand, so the body
        // is first sized from the header's unpacked length.
        if (a.info & 0x10) {
            a.body.assign(static_cast<std::size_t>(a.unpacked), '\0');
            uLongf size = static_cast<uLongf>(a.unpacked);
            EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(a.body.data()), &size,
                                 reinterpret_cast<const Bytef*>(packed.data()), static_cast<uLong>(packed.size())),
                      Z_OK);
        } else {
            a.body = packed;
        }
        return a;
    }
    bool connected = false;

private:
    int m_fd = -1;
};

class MarketAuxTest : public MarketFixture {
protected:
    void SetUp() override { MakeAndStart(); }
};

TEST(MarketAux, FirstBytesDecide) {
    // The first row is a whole header without its body and is claimed. Three zero bytes could
    // still become such a header, so -1 is expected. The other rows each break one thing: a first
    // byte that is not zero (POST and 0x0B), a 2 at offset 5, and two body sizes that differ, 3
    // and 4. The explicit length 10 keeps the literals from ending at their first zero.
    struct Row {
        std::string head;
        int claim;
    } rows[] = {
        {Request(1, 2, "ab").substr(0, 10), 1},
        {std::string(3, '\0'), -1},
        {"POST / HTTP/1.1", 0},
        {std::string(1, '\x0B') + std::string(9, '\0'), 0},
        {std::string("\0\1\0\2\0\2\3\0\3\0", 10), 0},
        {std::string("\0\1\0\2\0\1\3\0\4\0", 10), 0},
    };
    for (const Row& row : rows) EXPECT_EQ(market::CAuxService::Classify(row.head), row.claim);
}

TEST_F(MarketAuxTest, ChapterListAndTextOfAnAShare) {
    const market::Security& s = First(market::Kind::kStock, 1);
    Link link(m->QuotePort());
    ASSERT_TRUE(link.connected);
    link.Send(Request(3, 7, ChapterListBody(1, s.m_strCode)));
    const Link::Answer list = link.ReadAnswer();
    EXPECT_EQ(list.obj, 3);
    EXPECT_EQ(list.req, 7);
    EXPECT_EQ(list.func, 4211);
    ASSERT_GE(list.body.size(), 2u);
    const int n = ReadU16(list.body, 0);
    EXPECT_GE(n, 16) << "an A-share has its sixteen chapters";
    // A two-byte count and then 152 bytes a chapter: sixteen chapters make 2 + 2432 = 2434 bytes,
    // which is past the 1024 where compression starts.
    EXPECT_EQ(list.body.size(), 2u + 152u * static_cast<unsigned>(n));
    EXPECT_EQ(list.unpacked, static_cast<int>(list.body.size()));
    EXPECT_EQ(list.info & 0x10, list.unpacked >= 1024 ? 0x10 : 0) << "compressed from 1 KiB on";

    // The longest chapter, asked for by its path, offset and length.
    int longest = 0;
    // A chapter's length sits 148 bytes into its record, and 2 + 148 = 150 is where the first one
    // is found; for k = 3 that is 150 + 456 = 606. On a tie the earlier chapter stays.
    for (int k = 1; k < n; ++k) {
        if (ReadU16(list.body, 150 + 152 * k) > ReadU16(list.body, 150 + 152 * longest)) longest = k;
    }
    const std::string record = list.body.substr(2 + 152 * static_cast<std::size_t>(longest), 152);
    std::string path = record.substr(64, 80);
    path.resize(path.find('\0') == std::string::npos ? 80 : path.find('\0'));
    // The 80-byte path field and the eight bytes of offset and length go back exactly as the list
    // gave them, padding included.
    std::string body = U16(4212) + U16(1) + s.m_strCode + U16(0) + record.substr(64, 80) + record.substr(144, 8) +
                       std::string(4, '\0');
    link.Send(Request(3, 8, body));
    const Link::Answer text = link.ReadAnswer();
    EXPECT_EQ(text.func, 4212);
    EXPECT_EQ(text.req, 8);
    ASSERT_GE(text.body.size(), 12u);
    const int length = ReadU16(text.body, 10);
    EXPECT_EQ(length, ReadU16(list.body, 150 + 152 * longest));
    // Makes sure the chapter is long enough for the compression check that follows to mean
    // something.
    EXPECT_GT(length, 1024);
    EXPECT_EQ(text.info & 0x10, 0x10) << "a long chapter arrives compressed";
    EXPECT_LE(length, 32767);
}

TEST_F(MarketAuxTest, UnknownFunctionGetsAnEmptyBodyInOrder) {
    const market::Security& s = First(market::Kind::kStock, 0);
    Link link(m->QuotePort());
    // Both requests leave in one send, so the service has to find where the second starts from the
    // sizes in the first header.
    link.Send(Request(1, 1, U16(4999) + "xyz") + Request(1, 2, ChapterListBody(0, s.m_strCode)));
    const Link::Answer unknown = link.ReadAnswer();
    EXPECT_EQ(unknown.func, 4999);
    EXPECT_EQ(unknown.req, 1);
    EXPECT_EQ(unknown.packed, 0);
    EXPECT_EQ(unknown.unpacked, 0);
    const Link::Answer list = link.ReadAnswer();
    EXPECT_EQ(list.req, 2) << "answered in order";
    EXPECT_EQ(list.func, 4211);
}

TEST_F(MarketAuxTest, MalformedHeaderClosesOnlyItsLink) {
    const market::Security& s = First(market::Kind::kStock, 1);
    Link bad(m->QuotePort());
    Link good(m->QuotePort());
    // A good exchange comes first, which shows that the link worked until the broken header.
    bad.Send(Request(1, 1, ChapterListBody(1, s.m_strCode)));
    EXPECT_EQ(bad.ReadAnswer().func, 4211);
    std::string broken = Request(1, 2, ChapterListBody(1, s.m_strCode));
    // Offset 5 holds 1 in a valid header; the sizes stay right, so this byte alone spoils it.
    broken[5] = 2;
    bad.Send(broken);
    EXPECT_EQ(bad.Read(1), "") << "the link is closed";
    good.Send(Request(4, 1, ChapterListBody(1, s.m_strCode)));
    // obj stays 0 when no answer comes, so a 4 can only be the echo of this request.
    EXPECT_EQ(good.ReadAnswer().obj, 4);
}

TEST_F(MarketAuxTest, IndexesHaveNoChapters) {
    const market::Security& index = First(market::Kind::kIndex, 1);
    Link link(m->QuotePort());
    link.Send(Request(1, 1, ChapterListBody(1, index.m_strCode)));
    const Link::Answer list = link.ReadAnswer();
    // Having no chapters is still an answer with a body: the count is there and is zero.
    ASSERT_GE(list.body.size(), 2u);
    EXPECT_EQ(ReadU16(list.body, 0), 0);
}

}  // namespace
