/*
 * Keeps one jar of cookie names and values per server text and writes a jar out as one header
 * value. Storing and reading build the jar's key through the same helper, so both find the same
 * jar, and one mutex guards the whole map.
 */
#include "plexsock/websession.h"

#include <strings.h>

namespace {

std::string trim(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return std::string();
    size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

std::string serverKey(const char* lpszServer) {
    std::string key = lpszServer ? lpszServer : "";
    for (char& c : key) {
        // Only ASCII letters are lowered, whatever the locale: "Host:81" and "host:81" share a
        // jar.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

}  // namespace

CWebSession::CWebSession() = default;

CWebSession::~CWebSession() = default;

void CWebSession::StoreCookie(const char* lpszServer, const char* lpszSetCookie) {
    if (!lpszSetCookie) return;
    std::string line = lpszSetCookie;
    // Without a ';' find gives npos and the whole line is kept; "id=7; path=/" is cut to "id=7".
    std::string pair = trim(line.substr(0, line.find(';')));
    size_t equals = pair.find('=');
    if (equals == std::string::npos || equals == 0 ||
        pair.size() > static_cast<size_t>(kMaxCookieLength)) {
        return;
    }
    std::string name = trim(pair.substr(0, equals));
    std::string value = trim(pair.substr(equals + 1));
    std::lock_guard<std::mutex> guard(m_lock);
    auto& jar = m_cookies[serverKey(lpszServer)];
    if (value.empty()) {
        // A full jar still takes new values for names it holds; a new name is dropped silently.
        jar.erase(name);
    } else if (jar.count(name) || static_cast<int>(jar.size()) < kMaxCookies) {
        jar[name] = value;
    }
}

TClibStr CWebSession::GetCookieHeader(const char* lpszServer) const {
    std::string header;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto found = m_cookies.find(serverKey(lpszServer));
        if (found != m_cookies.end()) {
            for (const auto& [name, value] : found->second) {
                if (!header.empty()) header += "; ";
                header += name + "=" + value;
            }
        }
    }
    return TClibStr(header.c_str(), static_cast<int>(header.size()));
}

void CWebSession::ClearCookies() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_cookies.clear();
}
