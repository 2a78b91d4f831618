// Han-Latin reads some characters differently next to others (重 is
// "chóng" before 庆, "zhòng" alone). Initials therefore transliterate one
// character at a time with the whole text as context, which also keeps
// each character's syllable apart where the transliterator would join two.
#include "ui/platform/Pinyin.h"

#include <memory>

#include <unicode/translit.h>
#include <unicode/unistr.h>
#include <unicode/utrans.h>

namespace kiv::platform {
namespace {

icu::UnicodeString toIcu(const QString& text) {
    return icu::UnicodeString(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<int32_t>(text.size()));
}

QString fromIcu(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

icu::Transliterator* hanLatin() {
    thread_local std::unique_ptr<icu::Transliterator> transliterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(
            icu::Transliterator::createInstance(icu::UnicodeString(u"Han-Latin"), UTRANS_FORWARD, status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return transliterator.get();
}

bool isHan(char32_t c) {
    return (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x3134F) ||
           c == 0x3007;
}

}  // namespace

QString transformMandarinLatin(const QString& text, bool reverse) {
    icu::Transliterator* transliterator = hanLatin();
    if (reverse || !transliterator) return text;
    icu::UnicodeString buffer = toIcu(text);
    transliterator->transliterate(buffer);
    return fromIcu(buffer);
}

QString stripCombiningMarks(const QString& text) {
    QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString kept;
    kept.reserve(decomposed.size());
    for (QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing) kept += c;
    }
    return kept.normalized(QString::NormalizationForm_C);
}

QString tonelessPinyin(const QString& text) { return stripCombiningMarks(transformMandarinLatin(text)); }

QString pinyinInitials(const QString& text) {
    icu::Transliterator* transliterator = hanLatin();
    const QString folded = text.normalized(QString::NormalizationForm_KC);
    const icu::UnicodeString whole = toIcu(folded);
    QString initials;
    for (int32_t at = 0; at < whole.length(); at = whole.moveIndex32(at, 1)) {
        const char32_t c = static_cast<char32_t>(whole.char32At(at));
        if (c < 0x80) {
            if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) initials += QChar(char16_t(c));
            if (c >= 'a' && c <= 'z') initials += QChar(char16_t(c - 'a' + 'A'));
            continue;
        }
        if (!isHan(c) || !transliterator) continue;
        icu::UnicodeString context = whole;
        UTransPosition position{0, context.length(), at, whole.moveIndex32(at, 1)};
        transliterator->finishTransliteration(context, position);
        icu::UnicodeString syllable(context, at, position.limit - at);
        QString letters = stripCombiningMarks(fromIcu(syllable)).trimmed();
        if (!letters.isEmpty() && letters[0].isLetter() && letters[0].unicode() < 0x80)
            initials += letters[0].toUpper();
    }
    return initials;
}

}  // namespace kiv::platform
