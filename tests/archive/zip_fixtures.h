// Shared helpers of the archive tests: the committed fixtures, the listing
// Python's zipfile module gives of them, the contents they were made from,
// and a small writer of stored archives for cases the fixtures do not hold.
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"

namespace ziptest {

inline std::string Fixture(const std::string& name) { return std::string(KIV_TEST_DATA) + "/" + name; }

// One entry as Python's zipfile lists it.
struct ListedEntry {
    std::string name;
    unsigned method;
    std::uint32_t crc;
    std::uint64_t compressed;
    std::uint64_t size;
    unsigned flags;
    bool readable;
};

struct ListedArchive {
    bool opens = true;
    std::uint64_t commentSize = 0;
    std::vector<ListedEntry> entries;
};

inline std::string FromHex(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

inline std::map<std::string, ListedArchive> PythonListing() {
    std::map<std::string, ListedArchive> archives;
    std::ifstream in(Fixture("python_list.txt"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f;
        std::stringstream ss(line);
        std::string field;
        while (std::getline(ss, field, '\t')) f.push_back(field);
        ListedArchive& archive = archives[f[0]];
        if (f[1] == "unreadable") {
            archive.opens = false;
        } else if (f[1] == "comment") {
            archive.commentSize = std::stoull(f[2]);
        } else {
            archive.entries.push_back({FromHex(f[1]), static_cast<unsigned>(std::stoul(f[2])),
                                       static_cast<std::uint32_t>(std::stoul(f[3], nullptr, 16)), std::stoull(f[4]),
                                       std::stoull(f[5]), static_cast<unsigned>(std::stoul(f[6])), f[7] == "ok"});
        }
    }
    return archives;
}

// The contents the fixtures were made from (make_fixtures.py).
inline std::string LcgBytes(std::size_t n) {
    std::uint32_t x = 1;
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        x = (x * 1103515245u + 12345u) & 0x7FFFFFFFu;
        out += static_cast<char>((x >> 16) & 0xFF);
    }
    return out;
}

inline const std::string kReadme = "hello, stored entry\n";
inline const std::string kBig = LcgBytes(40000);
inline std::string Deep() {
    std::string s;
    for (int i = 0; i < 1000; ++i) s += "deep line\n";
    return s;
}
// "中文" in UTF-8 as the name, in GBK as the content.
inline const std::string kChineseName = "\xe4\xb8\xad\xe6\x96\x87/\xe5\x90\x8d\xe5\xad\x97.txt";
inline const std::string kChineseText = "\xd6\xd0\xce\xc4";

// A small archive writer: local headers, central directory, end record, in
// the layout of the ZIP application note. Entries are stored unless a
// method and the bytes it made are given, and their headers may state a
// size other than the data's.
class StoredZip {
public:
    void Add(const std::string& name, const std::string& data, std::uint32_t crc) {
        Add(name, data, crc, 0, static_cast<std::uint32_t>(data.size()));
    }
    void Add(const std::string& name, const std::string& data, std::uint32_t crc, std::uint16_t method,
             std::uint32_t size) {
        Entry e{name, data, crc, static_cast<std::uint32_t>(m_bytes.size()), method, size};
        Put32(m_bytes, 0x04034B50);
        Put16(m_bytes, 10);
        Put16(m_bytes, 0);
        Put16(m_bytes, method);
        Put32(m_bytes, 0);
        Put32(m_bytes, crc);
        Put32(m_bytes, static_cast<std::uint32_t>(data.size()));
        Put32(m_bytes, size);
        Put16(m_bytes, static_cast<std::uint16_t>(name.size()));
        Put16(m_bytes, 0);
        m_bytes += name + data;
        m_entries.push_back(e);
    }
    std::string Finish(const std::string& comment = std::string()) const {
        std::string out = m_bytes;
        std::string central;
        for (const Entry& e : m_entries) {
            Put32(central, 0x02014B50);
            Put16(central, 20);
            Put16(central, 10);
            Put16(central, 0);
            Put16(central, e.method);
            Put32(central, 0);
            Put32(central, e.crc);
            Put32(central, static_cast<std::uint32_t>(e.data.size()));
            Put32(central, e.size);
            Put16(central, static_cast<std::uint16_t>(e.name.size()));
            Put16(central, 0);
            Put16(central, 0);
            Put16(central, 0);
            Put16(central, 0);
            Put32(central, 0);
            Put32(central, e.offset);
            central += e.name;
        }
        std::uint32_t centralOffset = static_cast<std::uint32_t>(out.size());
        out += central;
        Put32(out, 0x06054B50);
        Put16(out, 0);
        Put16(out, 0);
        Put16(out, static_cast<std::uint16_t>(m_entries.size()));
        Put16(out, static_cast<std::uint16_t>(m_entries.size()));
        Put32(out, static_cast<std::uint32_t>(central.size()));
        Put32(out, centralOffset);
        Put16(out, static_cast<std::uint16_t>(comment.size()));
        return out + comment;
    }

private:
    struct Entry {
        std::string name;
        std::string data;
        std::uint32_t crc;
        std::uint32_t offset;
        std::uint16_t method;
        std::uint32_t size;
    };
    static void Put16(std::string& s, std::uint16_t v) {
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>(v >> 8);
    }
    static void Put32(std::string& s, std::uint32_t v) {
        Put16(s, static_cast<std::uint16_t>(v & 0xFFFF));
        Put16(s, static_cast<std::uint16_t>(v >> 16));
    }
    std::string m_bytes;
    std::vector<Entry> m_entries;
};

}  // namespace ziptest
