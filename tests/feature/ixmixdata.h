// Data sets the JSON-MIX, XML-MIX and IX conversion tests start from:
// requests and answers written by the data set's own writers, then opened
// for reading as a received text.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "feature/ixcommon.h"
#include "ixtest_support.h"

namespace ixtest {

inline IXFIELDINFO Info(WORD id, const char* name, BYTE type, BYTE align, WORD width, BYTE hidden, BYTE cache) {
    IXFIELDINFO info = {};
    info.wFieldID = id;
    std::strncpy(info.szName, name, sizeof(info.szName) - 1);
    info.byType = type;
    info.byAlign = align;
    info.wWidth = width;
    info.byHidden = hidden;
    info.byCache = cache;
    return info;
}

// A request text with field keys, columns in the order of the first row.
inline std::string RequestText(const char* lpszStruct, const std::vector<std::string>& keys,
                               const std::vector<std::vector<std::string>>& rows, DWORD dwPkgOpt = 0xB12) {
    std::vector<char> buffer(8192);
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    EXPECT_TRUE(ds.CreateStructAs(lpszStruct, buffer.data(), 0, 8192, IXMODE_WRITE, dwPkgOpt));
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < keys.size(); ++c) EXPECT_TRUE(ds.SetItemValue(keys[c].c_str(), row[c].c_str()));
        EXPECT_TRUE(ds.AddEOL());
    }
    EXPECT_TRUE(ds.SetEOR());
    return TextOf(ds);
}

// An answer text with field keys and field infos.
struct AnswerSpec {
    std::vector<std::pair<IXFIELDINFO, std::string>> fields;  // info, key
    std::vector<std::vector<std::string>> rows;
    int returnNo = 0;
    std::string message;
    int total = 0;
    std::string cookies;
    const char* nextPage = nullptr;
    DWORD pkgOpt = 0xF22;
};

// Writes the answer into ds (over the buffer), leaving it as written.
inline void WriteAnswer(CIXCommon& ds, std::vector<char>& buffer, const AnswerSpec& spec) {
    buffer.assign(8192, 0);
    EXPECT_TRUE(ds.CreateStructAs("9", buffer.data(), 0, 8192, IXMODE_WRITE, spec.pkgOpt));
    for (const auto& field : spec.fields) {
        if (spec.pkgOpt & IXPKGOPT_FIELDINFOS) {
            EXPECT_TRUE(ds.AddField(&field.first, field.second.c_str()));
        } else {
            EXPECT_TRUE(ds.AddField(field.first.wFieldID, field.second.c_str()));
        }
    }
    for (const auto& row : spec.rows) {
        for (const std::string& value : row) EXPECT_TRUE(ds.AddItemValue(value.c_str()));
        EXPECT_TRUE(ds.AddEOL());
    }
    EXPECT_TRUE(ds.SetReturn3(spec.returnNo, spec.message.c_str(), spec.total, spec.cookies.data(),
                              static_cast<DWORD>(spec.cookies.size()), spec.nextPage));
}

inline std::string AnswerText(const AnswerSpec& spec) {
    std::vector<char> buffer;
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    WriteAnswer(ds, buffer, spec);
    return TextOf(ds);
}

// A received text opened for reading.
inline std::unique_ptr<Received> OpenRequest(const std::string& text, CIXDict* pDict = nullptr) {
    auto in = std::make_unique<Received>(text, pDict);
    EXPECT_TRUE(in->ds.CreateStructToHostRead("9", in->Data(), in->Length())) << text;
    return in;
}

inline std::unique_ptr<Received> OpenAnswer(const std::string& text, CIXDict* pDict = nullptr) {
    auto in = std::make_unique<Received>(text, pDict);
    EXPECT_TRUE(in->ds.CreateStructToNodeRead("9", in->Data(), in->Length())) << text;
    return in;
}

// Every value of every row, by column.
inline std::vector<std::vector<std::string>> Rows(CIXCommon& ds) {
    std::vector<std::vector<std::string>> rows;
    const WORD fields = ds.GetFieldNum();
    const DWORD count = ds.GetLineCount();
    for (DWORD r = 1; r <= count; ++r) {
        if (!ds.MoveToLine(r)) break;
        std::vector<std::string> row;
        for (WORD c = 0; c < fields; ++c) {
            std::vector<char> value(65535);
            const char* read = ds.GetItemValueByExtIndex(c, value.data(), 65535);
            row.emplace_back(read ? read : "(unreadable)");
        }
        rows.push_back(row);
    }
    return rows;
}

inline std::vector<std::string> Keys(const CIXCommon& ds) {
    std::vector<std::string> keys;
    for (WORD c = 0; c < ds.GetFieldNum(); ++c) {
        const char* key = ds.GetFieldKeyAt(c);
        keys.emplace_back(key ? key : "(none)");
    }
    return keys;
}

inline std::vector<WORD> Ids(const CIXCommon& ds) {
    std::vector<WORD> ids;
    for (WORD c = 0; c < ds.GetFieldNum(); ++c) ids.push_back(ds.GetFieldIDAt(c));
    return ids;
}

}  // namespace ixtest
