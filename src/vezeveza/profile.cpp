#include "vezeveza/profile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "vezeveza/check.h"
#include "vezeveza/sysutil.h"
#include "vezeveza/wholefile.h"

// The cache keeps ten parsed files, most recently used first. A change is
// written by the call that made it; when that write fails the record is
// dropped, so the cache never holds content that differs from the file and
// the next call reads the file again. A record is therefore "changed" only
// inside one call, under the lock.

namespace {

constexpr int kCacheSize = 10;
constexpr int kProfilePathSize = 260;

bool isProfileBlank(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == 0x1A;
}

std::string_view trimLeft(std::string_view s) {
    while (!s.empty() && isProfileBlank(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    return s;
}

std::string_view trimRight(std::string_view s) {
    while (!s.empty() && isProfileBlank(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::string_view trim(std::string_view s) { return trimRight(trimLeft(s)); }

bool equalNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool hasLineBreak(const char* text) { return text && std::strpbrk(text, "\r\n") != nullptr; }

// A line of a section: a key, a line without '=' (name only), or a comment
// (a line beginning with ';'), which is kept as it was read and is never
// taken for a key.
struct ProfileKey {
    std::string name;
    bool hasValue = false;
    std::string value;
    bool comment = false;
};

struct ProfileSection {
    std::string name;
    std::vector<ProfileKey> keys;
};

// What tells a file's versions apart: a rewrite within the same second as
// the load, or a replacement by renaming, changes one of these.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t seconds = 0;
    long nanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
};

// A missing file has the empty stamp.
FileStamp fileStamp(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return {};
    return {st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

struct ProfileRecord {
    bool changed = false;
    std::vector<ProfileSection> sections;
    std::string path;  // empty: the record is free
    FileStamp stamp;
    // The bytes from a section header without ']' to the end of the file:
    // never read, written back unchanged.
    std::string hiddenTail;

    void clear() {
        changed = false;
        sections.clear();
        path.clear();
        stamp = {};
        hiddenTail.clear();
    }
};

void parse(const std::string& text, ProfileRecord& record) {
    if (text.empty()) return;
    record.sections.push_back({});
    const bool crOnly = text.find('\n') == std::string::npos;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t lineStart = pos;
        std::size_t end = text.find(crOnly ? '\r' : '\n', pos);
        if (end == std::string::npos) end = text.size();
        pos = end + 1;
        std::string_view line = trim(std::string_view(text).substr(lineStart, end - lineStart));
        if (line.empty()) continue;
        if (line.front() == '[') {
            std::size_t close = line.rfind(']');
            if (close == std::string_view::npos) {
                record.hiddenTail = text.substr(lineStart);
                return;
            }
            record.sections.push_back({std::string(line.substr(1, close - 1)), {}});
            continue;
        }
        ProfileKey key;
        std::size_t eq = line.find('=');
        if (line.front() == ';') {
            std::string_view raw = std::string_view(text).substr(lineStart, end - lineStart);
            if (!crOnly && !raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
            key.name = raw;
            key.comment = true;
        } else if (eq == std::string_view::npos) {
            key.name = line;
        } else {
            key.name = trimRight(line.substr(0, eq));
            key.value = trimLeft(line.substr(eq + 1));
            key.hasValue = true;
        }
        std::vector<ProfileKey>& keys = record.sections.back().keys;
        if (key.name.empty() && !keys.empty() && keys.back().name.empty()) continue;
        keys.push_back(std::move(key));
    }
}

std::string serialise(const ProfileRecord& record) {
    std::string out;
    for (const ProfileSection& section : record.sections) {
        if (!section.name.empty()) {
            out += '[';
            out += section.name;
            out += "]\r\n";
        }
        for (const ProfileKey& key : section.keys) {
            out += key.name;
            if (key.hasValue) {
                out += '=';
                out += key.value;
            }
            out += "\r\n";
        }
    }
    out += record.hiddenTail;
    return out;
}

// Reads the whole file; false when it cannot be opened or read to its end
// (a partial text must never be written back).
bool readWholeFile(const std::string& path, std::string& text) {
    int n = clibReadWholeFile(path.c_str(), [&text](std::size_t nSize) {
        text.resize(nSize);
        return text.data();
    });
    return n >= 0 && static_cast<std::size_t>(n) == text.size();
}

}  // namespace

// The process-wide cache of parsed files.
class CProfileAccess {
public:
    CProfileAccess() {
        for (auto& record : MRUProfile) record = std::make_unique<ProfileRecord>();
    }
    virtual ~CProfileAccess() {
        for (auto& record : MRUProfile) {
            if (record) release(*record);
        }
    }
    CProfileAccess(const CProfileAccess&) = delete;
    CProfileAccess& operator=(const CProfileAccess&) = delete;

    std::recursive_mutex& lock() { return m_lock; }

    // The record of the file, read or re-read as needed; null when the file
    // cannot be used: for reading, when it does not exist; for writing, when
    // it cannot be created, or exists but cannot be read (writing over it
    // would lose it).
    ProfileRecord* open(const char* file, bool forWriting);
    // The record of the file when it is cached; null otherwise.
    ProfileRecord* cached(const char* file);
    // Writes a changed record; false (and the record dropped) on failure.
    bool commit(ProfileRecord& record);
    void release(ProfileRecord& record) {
        commit(record);
        record.clear();
    }

private:
    static std::string resolve(const char* file);
    bool load(ProfileRecord& record, bool forWriting);

    std::recursive_mutex m_lock;
    std::unique_ptr<ProfileRecord> MRUProfile[kCacheSize];
};

namespace {

CProfileAccess& profiles() {
    static CProfileAccess access;
    return access;
}

}  // namespace

std::string CProfileAccess::resolve(const char* file) {
    char path[kProfilePathSize] = {};
    clibGetModuleRelPath(file ? file : "win.ini", path, sizeof path);
    return path;
}

bool CProfileAccess::commit(ProfileRecord& record) {
    if (!record.changed) return true;
    const std::string bytes = serialise(record);
    if (!clibWriteFileReplacing(record.path.c_str(), bytes.data(), bytes.size())) {
        record.clear();
        return false;
    }
    record.changed = false;
    record.stamp = fileStamp(record.path);
    return true;
}

bool CProfileAccess::load(ProfileRecord& record, bool forWriting) {
    record.sections.clear();
    record.hiddenTail.clear();
    record.changed = false;
    record.stamp = fileStamp(record.path);
    std::string text;
    if (readWholeFile(record.path, text)) {
        parse(text, record);
        return true;
    }
    if (!forWriting) return true;
    // A missing file is created empty; one that exists but cannot be read
    // is left alone.
    if (::access(record.path.c_str(), F_OK) == 0) return false;
    FILE* f = std::fopen(record.path.c_str(), "wb");
    if (!f) return false;
    std::fclose(f);
    record.stamp = fileStamp(record.path);
    return true;
}

ProfileRecord* CProfileAccess::cached(const char* file) {
    std::string path = resolve(file);
    for (auto& record : MRUProfile) {
        if (record && record->path == path) return record.get();
    }
    return nullptr;
}

ProfileRecord* CProfileAccess::open(const char* file, bool forWriting) {
    std::string path = resolve(file);
    int found = -1;
    for (int i = 0; i < kCacheSize; ++i) {
        CLIBVERIFY(MRUProfile[i] != NULL);
        if (MRUProfile[i] && MRUProfile[i]->path == path) {
            found = i;
            break;
        }
    }
    if (found >= 0) {
        if (found > 0) {
            commit(*MRUProfile[found]);
            std::rotate(MRUProfile, MRUProfile + found, MRUProfile + found + 1);
        }
        ProfileRecord& record = *MRUProfile[0];
        if (fileStamp(path) == record.stamp) return &record;
        commit(record);
        record.path = path;
        if (load(record, forWriting)) return &record;
        record.clear();
        return nullptr;
    }

    if (!forWriting && ::access(path.c_str(), F_OK) != 0) return nullptr;
    if (!MRUProfile[0]->path.empty()) {
        release(*MRUProfile[kCacheSize - 1]);
        std::rotate(MRUProfile, MRUProfile + kCacheSize - 1, MRUProfile + kCacheSize);
    }
    ProfileRecord& record = *MRUProfile[0];
    record.path = path;
    if (load(record, forWriting)) return &record;
    record.clear();
    return nullptr;
}

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// A list of NUL-terminated texts ended by one more NUL in a caller's buffer.
// An entry that does not fit is cut and ends the list with two NULs.
class ListWriter {
public:
    ListWriter(char* buffer, DWORD size) : m_buffer(buffer), m_size(size) {}

    bool usable() const { return m_size >= 3; }
    void add(std::string_view entry) {
        if (m_full) return;
        const std::size_t end = std::size_t{m_size} - 2;
        if (std::size_t{m_pos} + entry.size() > end) {
            // An entry may end one byte before the buffer does, leaving no
            // room at all for the next: nothing of that one is copied.
            if (m_pos < end) std::memcpy(m_buffer + m_pos, entry.data(), end - m_pos);
            m_buffer[end] = '\0';
            m_buffer[end + 1] = '\0';
            m_pos = static_cast<DWORD>(end);
            m_full = true;
            return;
        }
        std::memcpy(m_buffer + m_pos, entry.data(), entry.size());
        m_pos += static_cast<DWORD>(entry.size());
        m_buffer[m_pos++] = '\0';
    }
    void addPair(std::string_view name, std::string_view value) {
        std::string entry(name);
        entry += '=';
        entry += value;
        add(entry);
    }
    bool empty() const { return m_pos == 0; }
    // Ends the list; the bytes used without the final NUL.
    DWORD finish() {
        if (m_full) return m_pos;
        m_buffer[m_pos] = '\0';
        if (m_pos == 0) m_buffer[1] = '\0';
        return m_pos;
    }

private:
    char* m_buffer;
    DWORD m_size;
    DWORD m_pos = 0;
    bool m_full = false;
};

// A list into a buffer too small for any list: a single NUL and 0.
DWORD tinyList(char* buffer, DWORD size) {
    if (size > 0) buffer[0] = '\0';
    return 0;
}

DWORD copyProfileOut(std::string_view text, char* buffer, DWORD size, bool stripQuotes) {
    if (stripQuotes && text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
        text.back() == text.front()) {
        text = text.substr(1, text.size() - 2);
    }
    std::size_t n = std::min<std::size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<DWORD>(n);
}

bool namedLike(const ProfileSection& section, std::string_view name) {
    return !section.name.empty() && equalNoCase(section.name, name);
}

ProfileSection* findSection(ProfileRecord& record, std::string_view name) {
    for (ProfileSection& section : record.sections) {
        if (namedLike(section, name)) return &section;
    }
    return nullptr;
}

// The key of one lookup or store: the asked names trimmed, the first section
// of that name, its first key of that name. With create, a missing key is
// appended to the section and a missing section to the file; alwaysAppend
// skips the search for the key.
ProfileKey* keyFor(ProfileRecord& record, const char* sectionName, const char* keyName, bool create,
                   bool alwaysAppend) {
    std::string_view sectionView = trim(sectionName);
    std::string_view keyView = trim(keyName);
    ProfileSection* section = findSection(record, sectionView);
    if (section && !alwaysAppend) {
        for (ProfileKey& key : section->keys) {
            if (!key.comment && equalNoCase(key.name, keyView)) return &key;
        }
    }
    if (!create) return nullptr;
    if (!section) {
        record.sections.push_back({std::string(sectionView), {}});
        section = &record.sections.back();
    }
    section->keys.push_back({std::string(keyView), false, {}});
    return &section->keys.back();
}

void deleteSection(ProfileRecord& record, const char* name) {
    auto it = std::find_if(record.sections.begin(), record.sections.end(),
                           [&](const ProfileSection& s) { return namedLike(s, name); });
    if (it == record.sections.end()) return;
    record.sections.erase(it);
    record.changed = true;
}

void deleteKey(ProfileRecord& record, const char* sectionName, const char* keyName) {
    for (ProfileSection& section : record.sections) {
        if (!namedLike(section, sectionName)) continue;
        auto it = std::find_if(section.keys.begin(), section.keys.end(), [&](const ProfileKey& k) {
            return !k.comment && equalNoCase(k.name, keyName);
        });
        if (it == section.keys.end()) continue;
        section.keys.erase(it);
        record.changed = true;
        return;
    }
}

void storeValue(ProfileRecord& record, const char* section, const char* keyName, const char* value,
                bool alwaysAppend) {
    ProfileKey* key = keyFor(record, section, keyName, true, alwaysAppend);
    std::string_view text = trimLeft(value);
    if (key->hasValue && key->value == text) return;
    key->value = text;
    key->hasValue = true;
    record.changed = true;
}

// Drops the cached copy of the file after writing it; false as the callers
// of this form return.
BOOL releaseFile(const char* file) {
    CProfileAccess& access = profiles();
    Lock lock(access.lock());
    if (ProfileRecord* record = access.cached(file)) access.release(*record);
    return FALSE;
}

std::string trimmedDefault(const char* defaultValue) {
    std::string text = defaultValue ? defaultValue : "";
    std::size_t end = text.find_last_not_of(' ');
    if (end == std::string::npos) return text.empty() ? text : std::string(" ");
    return text.substr(0, end + 1);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                              char* buffer, DWORD size, const char* file) {
    if (!buffer || size == 0) return 0;
    std::string def = trimmedDefault(defaultValue);
    CProfileAccess& access = profiles();
    Lock lock(access.lock());
    ProfileRecord* record = access.open(file, false);
    if (!record) {
        if (defaultValue) return copyProfileOut(def, buffer, size, false);
        buffer[0] = '\0';
        return 0;
    }
    if (!section) return GetPrivateProfileSectionNames(buffer, size, file);
    if (!key) {
        if (!*section) return tinyList(buffer, size);
        if (size < 3) return tinyList(buffer, size);
        ListWriter list(buffer, size);
        for (ProfileSection& s : record->sections) {
            if (!namedLike(s, section)) continue;
            for (const ProfileKey& k : s.keys) {
                if (!k.comment && !k.name.empty() && k.name.front() != ';' && k.hasValue) {
                    list.add(k.name);
                }
            }
            break;
        }
        if (list.empty()) return copyProfileOut(def, buffer, size, true);
        return list.finish();
    }
    ProfileKey* found = *key ? keyFor(*record, section, key, false, false) : nullptr;
    if (found && found->hasValue) return copyProfileOut(found->value, buffer, size, true);
    return copyProfileOut(def, buffer, size, true);
}

UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue,
                          const char* file) {
    char text[30];
    if (GetPrivateProfileString(section, key, "", text, sizeof text, file) == 0) {
        return static_cast<UINT>(defaultValue);
    }
    return static_cast<UINT>(std::strtol(text, nullptr, 10));
}

DWORD GetPrivateProfileSection(const char* section, char* buffer, DWORD size, const char* file) {
    if (!section || !buffer) return 0;
    CProfileAccess& access = profiles();
    Lock lock(access.lock());
    ProfileRecord* record = access.open(file, false);
    if (!record) return 0;
    if (size < 3) return tinyList(buffer, size);
    ListWriter list(buffer, size);
    if (ProfileSection* s = findSection(*record, section)) {
        for (const ProfileKey& k : s->keys) {
            if (k.comment || k.name.empty() || k.name.front() == ';') continue;
            if (k.hasValue) {
                list.addPair(k.name, k.value);
            } else {
                list.add(k.name);
            }
        }
    }
    return list.finish();
}

DWORD GetPrivateProfileSectionNames(char* buffer, DWORD size, const char* file) {
    if (!buffer || size == 0) return 0;
    CProfileAccess& access = profiles();
    Lock lock(access.lock());
    ProfileRecord* record = access.open(file, false);
    if (!record || size < 3) return tinyList(buffer, size);
    ListWriter list(buffer, size);
    for (const ProfileSection& s : record->sections) {
        if (!s.name.empty()) list.add(s.name);
    }
    return list.finish();
}

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* file) {
    if (!section && !key && !value) return releaseFile(file);
    if (!section) return FALSE;
    // A line break would end the line early and corrupt the file.
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value)) return FALSE;
    CProfileAccess& access = profiles();
    Lock lock(access.lock());
    ProfileRecord* record = access.open(file, true);
    if (!record) return FALSE;
    if (!key) {
        deleteSection(*record, section);
    } else if (value) {
        storeValue(*record, section, key, value, false);
    } else {
        deleteKey(*record, section, key);
    }
    return access.commit(*record);
}

BOOL WritePrivateProfileSection(const char* section, const char* list, const char* file) {
    if (!section && !list) return releaseFile(file);
    if (!section || hasLineBreak(section)) return FALSE;
    for (const char* entry = list; entry && *entry; entry += std::strlen(entry) + 1) {
        if (hasLineBreak(entry)) return FALSE;
    }
    CProfileAccess& access = profiles();
    Lock lock(access.lock());
    ProfileRecord* record = access.open(file, true);
    if (!record) return FALSE;
    if (!list) {
        deleteSection(*record, section);
        return access.commit(*record);
    }
    for (ProfileSection& s : record->sections) {
        if (!namedLike(s, section) || s.keys.empty()) continue;
        s.keys.clear();
        record->changed = true;
    }
    for (const char* entry = list; *entry; entry += std::strlen(entry) + 1) {
        const char* eq = std::strchr(entry, '=');
        if (!eq) continue;
        std::string name(entry, eq);
        storeValue(*record, section, name.c_str(), eq + 1, true);
    }
    return access.commit(*record);
}

BOOL WritePrivateProfileStruct(const char* section, const char* key, const void* data, UINT size,
                               const char* file) {
    if (!section && !key && !data) return releaseFile(file);
    if (!data) return FALSE;
    static const char kDigits[] = "0123456789ABCDEF";
    const auto* bytes = static_cast<const BYTE*>(data);
    std::string text;
    text.reserve(2 * std::size_t{size} + 2);
    unsigned sum = 0;
    for (UINT i = 0; i < size; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
        sum += bytes[i];
    }
    text += kDigits[(sum >> 4) & 15];
    text += kDigits[sum & 15];
    return WritePrivateProfileString(section, key, text.c_str(), file);
}

BOOL GetPrivateProfileStruct(const char* section, const char* key, void* buffer, UINT size,
                             const char* file) {
    if (!buffer || !section || !key) return FALSE;
    const std::size_t digits = 2 * std::size_t{size} + 2;
    if (digits + 2 > UINT_MAX) return FALSE;
    std::vector<char> text(digits + 2);
    DWORD n = GetPrivateProfileString(section, key, "", text.data(),
                                      static_cast<DWORD>(text.size()), file);
    if (n != digits) return FALSE;
    std::vector<BYTE> bytes(size);
    unsigned sum = 0;
    for (std::size_t i = 0; i < digits; i += 2) {
        int high = hexDigit(text[i]);
        int low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0) return FALSE;
        BYTE b = static_cast<BYTE>(high << 4 | low);
        if (i / 2 < size) {
            bytes[i / 2] = b;
            sum += b;
        } else if ((sum & 0xFF) != b) {
            return FALSE;
        }
    }
    if (size > 0) std::memcpy(buffer, bytes.data(), size);
    return TRUE;
}

UINT GetProfileInt(const char* section, const char* key, int defaultValue) {
    return GetPrivateProfileInt(section, key, defaultValue, nullptr);
}

DWORD GetProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                       DWORD size) {
    return GetPrivateProfileString(section, key, defaultValue, buffer, size, nullptr);
}

BOOL WriteProfileString(const char* section, const char* key, const char* value) {
    return WritePrivateProfileString(section, key, value, nullptr);
}

DWORD GetProfileSection(const char* section, char* buffer, DWORD size) {
    return GetPrivateProfileSection(section, buffer, size, nullptr);
}

BOOL WriteProfileSection(const char* section, const char* list) {
    return WritePrivateProfileSection(section, list, nullptr);
}
