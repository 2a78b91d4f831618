// Passwords of any character a user may type, for the end-to-end tests of
// the trading road: the characters the mobile text codes ("&", "%"), the
// one that ends its keys ("="), blanks at either end, GBK text, and every
// printable ASCII character across the table. Each is 1 to 16 bytes of GBK
// text, as the demo firm takes a new password.
#pragma once

#include <iterator>

namespace kivtest {

struct PasswordCase {
    const char* note;
    const char* trade;  // UTF-8
    const char* comm;   // UTF-8, another one for the communication password
};

inline constexpr PasswordCase kAnyCharPasswords[] = {
    {"an ampersand", "p&ss1", "c&mm1"},
    {"an equals sign", "a=b12", "x=y=z"},
    {"a percent sign", "50%off", "%26%3D"},
    {"blanks", " lead", "trail "},
    {"GBK text", "密码ｐ１", "通讯 密码"},
    {"printable 0x20-0x2F", " !\"#$%&'()*+,-./", "0123456789:;<=>?"},
    {"printable 0x40-0x5F", "@ABCDEFGHIJKLMNO", "PQRSTUVWXYZ[\\]^_"},
    {"printable 0x60-0x7E", "`abcdefghijklmno", "pqrstuvwxyz{|}~"},
};

inline constexpr std::size_t kAnyCharPasswordCount = std::size(kAnyCharPasswords);

}  // namespace kivtest
