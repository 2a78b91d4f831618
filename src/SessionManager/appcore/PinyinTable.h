// Initial letters of the readings of the 3,008 GB2312 level-2 characters, in
// GB2312 order (32 rows of 94, lead bytes 0xD8 to 0xF7). Entries without a
// usable initial hold '['; the letters I, U and V never occur.
#pragma once

inline constexpr int kPinyinLevel2Count = 3008;
// The table as one text, terminated.
extern const char kPinyinLevel2Initials[kPinyinLevel2Count + 1];
