// The value coding of MIX request lines ("F<id>=<value>&F<id>=<value>..."):
// a value keeps every byte as it is except "%", "&", CR and LF, which are
// written as "%" and two upper-case hexadecimal digits, so that "&" still
// ends an item and CR LF a row. "=" needs no coding: the key before the
// first "=" of an item is digits only.
//
// The writer of the data set's MIX text and the trading calls' parameter
// reader of the session bridge both use these two functions, so whatever a
// value holds (blanks, "=", "%", GBK text) is read back as it was written.
//
// Thread-safety: reentrant.
#pragma once

#include <string>
#include <string_view>

// The value as it stands in a request line.
std::string IXMixEncodeValue(std::string_view value);
// The reverse: "%" and two hexadecimal digits of either case become that
// byte; anything else, a "%" without two digits after it included, stays.
// A value is a text: it ends at its first zero byte.
std::string IXMixDecodeValue(std::string_view text);
