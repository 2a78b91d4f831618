// The formula engine keeps its texts (messages, titles, help texts, formula
// names and texts) in GBK. The program's own texts are written in UTF-8 in
// the source and turned into GBK once, on first use.
//
// Thread-safety: may be called from any thread.
#pragma once

#include <string>

// The GBK form of a UTF-8 text, converted once per distinct pointer and kept
// for the life of the process. Characters without a GBK form are left out.
// Only for the program's own constant texts (string literals).
const char* GbkText(const char* utf8);

// GBK form of any UTF-8 text (the base library's converters; characters
// without a GBK form are left out).
std::string Utf8ToGbk(const std::string& utf8);
// UTF-8 form of a GBK text (an invalid byte pair becomes a blank).
std::string GbkToUtf8(const std::string& gbk);
