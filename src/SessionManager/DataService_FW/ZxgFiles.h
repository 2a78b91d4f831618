// The two watch-list file formats of the current user's folder.
//
// Group file ("<key>.blk"): GBK text, one security per line ended by CR LF,
// newest first, no header; an empty file is an empty list. Set codes 0 and 1
// are written "%d%s" (set code 1, code 600000: "1600000"), 2 and more
// "%d#%s" (31, 00700: "31#00700"), the set code taken as unsigned when
// choosing the form. A line is read as at most its first 64 characters; it
// splits at its first '#', else after its first character.
//
// Group list ("blocknew.cfg"): 120-byte records without header, the group
// count being the file size divided by 120 (a shorter tail is ignored):
//   bytes 0-49    display name, GBK, zero-terminated, at most 49 characters
//   bytes 50-99   key naming the group file, zero-terminated, at most 49
//   bytes 100-107 cloud id (at most 7 characters), written only by the cloud
//                 upload answer; zero otherwise
//   bytes 108-119 zero
// Keys compare without regard to case; "ZXG", "zjll", "JY_WDCC" and
// "hqggzjll" are reserved and never listed.
//
// Last good copy: every watch-list file (a group file or the group list) is
// written with "<file>.bak" beside it, the copy first and then the file,
// each through a replacing write. At any moment one of the two holds the
// list as last saved, the file itself whole or the copy of the save it was
// about to take; the start-up mends a damaged file from its copy.
//
// Thread-safety: stateless; any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The whole file into bytes; false (bytes empty) when it does not open.
bool ReadFileBytes(const std::string& strPath, std::string& bytes);

// Whether the file name is a watch-list file's: "<key>.blk" (any case of
// the extension) or "blocknew.cfg".
bool IsListFileName(std::string_view name);
// "<path>.bak".
std::string ListFileCopyPath(const std::string& strPath);
// Writes a file of the user folder: a watch-list file with its copy first,
// any other alone. False when the file itself was not written.
bool WriteUserFile(const std::string& strPath, const std::string& bytes);
// Deletes a watch-list file, its copy first.
void RemoveListFile(const std::string& strPath);

// The line of a security, CR LF included.
std::string MakeZxgLine(const char* pszCode, int nSetcode);

struct ZxgItem {
    std::string setcode;
    std::string code;
};
// A line without its CR LF; false for an empty line.
bool ParseZxgLine(std::string_view line, ZxgItem& item);
// The CR LF-terminated lines of a text, without their CR LF; a last line
// without CR LF is not one of them.
std::vector<std::string_view> SplitZxgLines(std::string_view text);

// The names a group key's file may have on disk: "<key>.blk" with the key
// as given, in upper case and in lower case (repeats left in).
std::vector<std::string> GroupFileNames(const std::string& strKey);

inline constexpr std::size_t kBlockRecordSize = 120;
inline constexpr std::size_t kBlockNameOffset = 0;
inline constexpr std::size_t kBlockKeyOffset = 50;
inline constexpr std::size_t kBlockFieldSize = 50;
inline constexpr std::size_t kBlockCloudIdOffset = 100;

// Whole records of the group list.
int BlockRecordCount(const std::string& bytes);
// The zero-terminated text of a field of record nIndex.
std::string BlockRecordText(const std::string& bytes, int nIndex, std::size_t nOffset);
inline std::string BlockRecordName(const std::string& bytes, int nIndex) {
    return BlockRecordText(bytes, nIndex, kBlockNameOffset);
}
inline std::string BlockRecordKey(const std::string& bytes, int nIndex) {
    return BlockRecordText(bytes, nIndex, kBlockKeyOffset);
}
// Zeroes the 50-byte field of record nIndex and writes at most 49 bytes of
// the text into it, never half of a GBK character.
void SetBlockRecordText(std::string& bytes, int nIndex, std::size_t nOffset, const char* pszText);
// A zeroed record holding the name and the key.
std::string MakeBlockRecord(const char* pszName, const char* pszKey);
// The first record whose key equals the key without regard to case, or -1.
int FindBlockRecord(const std::string& bytes, const char* pszKey);
bool IsReservedGroupKey(const char* pszKey);
// The lists that are never reported to the cloud ("zjll", "hqggzjll",
// "JY_WDCC", without regard to case).
bool IsUnsyncedGroupKey(const char* pszKey);
