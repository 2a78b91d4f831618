// In-test proxies for tunnel tests: SOCKS4, SOCKS5 (RFC 1928, with user
// and password of RFC 1929) and HTTP CONNECT with basic authentication
// (RFC 7231, RFC 7617). Each checks the handshake bytes as the standards
// write them, records the target and the credentials it saw, and then
// echoes the tunnelled stream. Run them as LoopbackServer handlers.
#pragma once

#include <cstring>
#include <mutex>
#include <sstream>
#include <string>

#include "support/loopback_server.h"

namespace kivtest {

// Sends each chunk back as it arrives, until the peer closes, a send fails or the server shuts the
// socket down. The proxies end in it, so no onward connection to the requested target is ever
// made.
inline void Echo(int fd) {
    char buffer[4096];
    for (;;) {
        ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
        if (n <= 0) return;
        if (!kivtest::WriteAll(fd, std::string(buffer, static_cast<size_t>(n)))) return;
    }
}

// What a test proxy saw and how it answers.
struct ProxyScript {
    std::string user;  // empty: no authentication asked
    std::string password;
    // Guards target and authSeen, which handler threads write. The handlers read user and password
    // without it, so set those before a client connects.
    std::mutex lock;
    std::string target;    // "host:port" the client asked for
    // The form depends on the proxy: "user:password" for SOCKS5, the undecoded Base64 text for
    // HTTP, the bare user ID for SOCKS4.
    std::string authSeen;  // credentials as they arrived
};

// High byte first, as network order asks: 1080 is 0x0438 and gives the bytes 0x04 0x38.
inline std::string Port16(std::uint16_t port) {
    return std::string{static_cast<char>(port >> 8), static_cast<char>(port & 0xFF)};
}

// Runs the stages in protocol order: method choice, optional login, request, reply, echo.
// Malformed input ends the handler, and the server then closes the connection.
inline void Socks5Proxy(int fd, ProxyScript* script) {
    std::string head, methods;
    if (!kivtest::ReadExact(fd, head, 2) || head[0] != 5) return;
    // Lengths go through unsigned char because a plain char may be signed: a byte of 200 would
    // turn negative and then into a huge size_t.
    if (!kivtest::ReadExact(fd, methods, static_cast<unsigned char>(head[1]))) return;
    bool wantAuth = !script->user.empty();
    if (wantAuth) {
        // With a user set the client must offer method 2 (user and password); otherwise it gets
        // 0xFF, no acceptable method.
        if (methods.find('\x02') == std::string::npos) {
            kivtest::WriteAll(fd, std::string("\x05\xFF", 2));
            return;
        }
        kivtest::WriteAll(fd, std::string("\x05\x02", 2));
        std::string ver, ulen, user, plen, password;
        if (!kivtest::ReadExact(fd, ver, 1) || ver[0] != 1 || !kivtest::ReadExact(fd, ulen, 1) ||
            !kivtest::ReadExact(fd, user, static_cast<unsigned char>(ulen[0])) || !kivtest::ReadExact(fd, plen, 1) ||
            !kivtest::ReadExact(fd, password, static_cast<unsigned char>(plen[0]))) {
            return;
        }
        {
            // Recorded before the verdict, so a test can also see credentials that were refused.
            std::lock_guard<std::mutex> guard(script->lock);
            script->authSeen = user + ":" + password;
        }
        bool ok = user == script->user && password == script->password;
        // Status 0 means success; any other value is a refusal, after which the connection must
        // close.
        kivtest::WriteAll(fd, std::string("\x01", 1) + (ok ? '\0' : '\x01'));
        if (!ok) return;
    } else {
        if (methods.find('\0') == std::string::npos) return;
        // The explicit length keeps the zero byte, at which a plain C string would end.
        kivtest::WriteAll(fd, std::string("\x05\x00", 2));
    }
    std::string request, address, port;
    // Version 5, command 1 (CONNECT) and the reserved zero; the fourth byte tells how the address
    // is written.
    if (!kivtest::ReadExact(fd, request, 4) || request.substr(0, 3) != std::string("\x05\x01\x00", 3)) return;
    std::string host;
    if (request[3] == 1) {
        if (!kivtest::ReadExact(fd, address, 4)) return;
        host = std::to_string(static_cast<unsigned char>(address[0])) + "." +
               std::to_string(static_cast<unsigned char>(address[1])) + "." +
               std::to_string(static_cast<unsigned char>(address[2])) + "." +
               std::to_string(static_cast<unsigned char>(address[3]));
    } else if (request[3] == 3) {
        std::string length;
        if (!kivtest::ReadExact(fd, length, 1) ||
            !kivtest::ReadExact(fd, host, static_cast<unsigned char>(length[0]))) {
            return;
        }
    } else {
        return;
    }
    if (!kivtest::ReadExact(fd, port, 2)) return;
    {
        // Stored before the success reply, so a client that has seen the reply finds the target
        // already set. Port bytes 0x01 0xBB give 256 + 187 = 443.
        std::lock_guard<std::mutex> guard(script->lock);
        script->target =
            host + ":" +
            std::to_string((static_cast<unsigned char>(port[0]) << 8) | static_cast<unsigned char>(port[1]));
    }
    kivtest::WriteAll(fd, std::string("\x05\x00\x00\x01\x7F\x00\x00\x01", 8) + Port16(1080));
    Echo(fd);
}

inline void HttpConnectProxy(int fd, ProxyScript* script) {
    std::string head;
    if (!kivtest::ReadHttpHead(fd, head)) return;
    std::istringstream lines(head);
    std::string method, target, version;
    lines >> method >> target >> version;
    if (method != "CONNECT" || version != "HTTP/1.1") return;
    std::string auth;
    // The leading line break makes the header name match only at the start of a line; the match is
    // case-sensitive.
    size_t at = head.find("\r\nProxy-Authorization: Basic ");
    if (at != std::string::npos) {
        size_t begin = at + std::strlen("\r\nProxy-Authorization: Basic ");
        // The head ends in a blank line, so a line break is always found after the value.
        auth = head.substr(begin, head.find("\r\n", begin) - begin);
    }
    {
        std::lock_guard<std::mutex> guard(script->lock);
        script->target = target;
        script->authSeen = auth;
    }
    // "alice:s3cret" in Base64, worked out by hand from RFC 4648.
    if (!script->user.empty() && auth != "YWxpY2U6czNjcmV0") {
        kivtest::WriteAll(fd,
                          "HTTP/1.1 407 Proxy Authentication Required\r\n"
                          "Proxy-Authenticate: Basic realm=\"test\"\r\n\r\n");
        // Returning closes the connection, so a retry with credentials needs a new one.
        return;
    }
    kivtest::WriteAll(fd, "HTTP/1.1 200 Connection established\r\n\r\n");
    Echo(fd);
}

// The request is eight fixed bytes (version, command, port, IPv4 address) followed by a user ID
// that ends in a zero byte. There is no password, so only the user ID is compared.
inline void Socks4Proxy(int fd, ProxyScript* script) {
    std::string request, user;
    if (!kivtest::ReadExact(fd, request, 8) || request[0] != 4 || request[1] != 1) return;
    // Read byte by byte, so that no tunnelled data after the zero byte is swallowed.
    char c;
    while (recv(fd, &c, 1, 0) == 1 && c != '\0') user.push_back(c);
    {
        std::lock_guard<std::mutex> guard(script->lock);
        script->target =
            std::to_string(static_cast<unsigned char>(request[4])) + "." +
            std::to_string(static_cast<unsigned char>(request[5])) + "." +
            std::to_string(static_cast<unsigned char>(request[6])) + "." +
            std::to_string(static_cast<unsigned char>(request[7])) + ":" +
            std::to_string((static_cast<unsigned char>(request[2]) << 8) | static_cast<unsigned char>(request[3]));
        script->authSeen = user;
    }
    bool ok = script->user.empty() || user == script->user;
    // An eight-byte reply: a zero, the code (0x5A granted, 0x5D refused) and six filler bytes.
    kivtest::WriteAll(fd, std::string("\x00", 1) + (ok ? '\x5A' : '\x5D') + std::string(6, '\0'));
    if (ok) Echo(fd);
}

}  // namespace kivtest
