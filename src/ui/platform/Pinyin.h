// Mandarin to Latin letters through ICU's "Han-Latin" transliterator: the
// string transforms behind pinyin search keys and sorting.
//
// Thread-safety: any thread (each thread keeps its own transliterators).
#pragma once

#include <QString>

namespace kiv::platform {

// Chinese characters to pinyin with tone marks ("中国" gives "zhōng guó");
// other text is kept. The reverse direction has no ICU transliterator:
// reverse answers text unchanged, as a transform that cannot be done
// leaves its string alone.
QString transformMandarinLatin(const QString& text, bool reverse = false);
// text without its combining marks ("zhōng" gives "zhong").
QString stripCombiningMarks(const QString& text);
// Both transforms: toneless pinyin.
QString tonelessPinyin(const QString& text);

// The upper-case initials of text: each Chinese character gives the first
// letter of its reading (read with its neighbours, so "重庆" gives "CQ"),
// ASCII letters and digits (full-width ones folded first) are kept and
// upper-cased, everything else is dropped.
QString pinyinInitials(const QString& text);

}  // namespace kiv::platform
