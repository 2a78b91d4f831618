// The user formula file ("PriGS.dat"): the user formulas of list 0 as
// 5,088-byte formula records with their texts in one enciphered text area.
//
// Layout (little-endian, packed): a 69-byte header (version, record count,
// offsets of the record and text areas, text-area length, records per list,
// reserved bytes); one 14-byte index entry per record (lengths of formula
// text, parameter guide and help text, further bytes); the records, list by
// list; the text area, zero-padded to whole 8-byte blocks and enciphered
// with the unkeyed cipher (formula_cipher.h). A protected record's text is
// further enciphered under the key prefix and its password. Records are
// written as held in memory except their pointer fields, written as zeros,
// and their password bytes, kept under the key prefix in the file.
//
// Thread-safety: none; the store is engine-wide state of the main thread.
#pragma once

#include <cstdint>

class UserFormulaFile {
public:
    static constexpr uint8_t kVersion = 5;
    static constexpr int kHeaderSize = 69;
    static constexpr int kIndexEntrySize = 14;
    static constexpr uint32_t kMaxRecords = 100000;
    static constexpr uint32_t kMaxTextArea = 16u << 20;
    static constexpr int kMaxTextLength = 32767;

    enum class ReadResult {
        Missing,   // no regular file, or one that holds no records
        Refused,   // header, size or areas not acceptable: nothing taken
        Partial,   // some user records of the file were left out
        Complete,  // every list-0 record of the file was taken
    };

    // Loads the user formulas of the file into list 0 after the system
    // formulas (the list must hold no user formulas). Records are compiled
    // once all are in the list, so a formula may use one stored after it;
    // records that do not compile, duplicate an earlier name or go beyond
    // the store's 500 are left out. True when at least one was taken.
    static bool Read(const char* path, ReadResult* result = nullptr);
    // Writes the user formulas of list 0 to a new file that replaces the
    // old one only once complete. 1 written; -1 failure (a text of 32,768
    // bytes or more, a text area beyond 16 MiB, or a failed write), the old
    // file then untouched.
    static int Write(const char* path);
};
