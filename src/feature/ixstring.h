// Texts of the user-interface wrapper of the IX data sets: its strings are
// UTF-8; the bytes a data set gives back are decoded in the encoding the
// caller names, as the window toolkit decodes them.
//
// IXUtf8ToGbk and IXReplaceAll behave as the session bridge's UTF8ToGBK and
// StringReplaceAll, which the wrapper needs before the bridge exists; when
// the bridge module is built they are its functions, and the wrapper calls
// those instead.
//
// Thread-safety: every function may run on any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// The toolkit's string encoding numbers.
using IXStringEncoding = std::uint32_t;
inline constexpr IXStringEncoding kIXEncodingUTF8 = 4;
// GB 18030: the toolkit's number for the platform code page 0x0632. Its
// one- and two-byte forms (GBK) decode through the base runtime's GBK
// table, its four-byte forms through the platform's GB 18030 converter
// (ICU); a four-byte form it maps to no character does not decode.
inline constexpr IXStringEncoding kIXEncodingGB18030 = 0x80000632;

// The bytes as a UTF-8 string, or none when they are not valid text of the
// encoding (or the encoding is neither of the two above). Zero bytes are
// text like any other.
std::optional<std::string> IXDecodeString(const char* pBytes, std::size_t nLength, IXStringEncoding nEncoding);

// The UTF-8 text as GBK, up to its first zero byte; the conversion stops at
// the first character GBK cannot hold (or that is not valid UTF-8) and keeps
// what came before it. *pbWhole (when given) tells whether the whole text
// was converted.
std::string IXUtf8ToGbk(const std::string& strUtf8, bool* pbWhole = nullptr);

// The UTF-8 text as GB 18030, up to its first zero byte: what GBK holds in
// the bytes IXUtf8ToGbk gives it, every other character in its four-byte
// form, so that IXDecodeString reads the whole text back. The conversion
// stops only at a sequence that is not valid UTF-8; *pbWhole as above.
std::string IXUtf8ToGb18030(const std::string& strUtf8, bool* pbWhole = nullptr);

// Replaces every occurrence of strFrom in the text, searching again from
// the start after each replacement (from behind the replacement when strTo
// holds strFrom, which would otherwise never end), and returns a copy.
std::string IXReplaceAll(std::string& strText, const std::string& strFrom, const std::string& strTo);
