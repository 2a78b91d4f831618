// The formatter of the compatibility layer's formatting family. Texts and
// characters are copied here; numbers and pointers go to the C library's
// bounded formatter with a conversion text rebuilt from the parsed parts.
#include "vezeveza/gnu2win.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr std::size_t kUnlimited = 2147483647;
constexpr std::size_t kMaxConversionText = 127;

// Collects output either in a caller's buffer of a given limit (the text and
// its terminator stay below the limit) or in a string without limit.
class Output {
public:
    Output(char* buffer, std::size_t limit) : buffer_(buffer), limit_(limit) {}
    explicit Output(std::string* text) : text_(text) {}

    // False once the output would reach the limit; the buffer then holds
    // what fitted.
    bool put(const char* s, std::size_t len) {
        if (text_) {
            text_->append(s, len);
            return true;
        }
        if (used_ + len >= limit_) {
            std::size_t fits = limit_ - 1 - used_;
            std::memcpy(buffer_ + used_, s, fits);
            used_ += fits;
            buffer_[used_] = '\0';
            return false;
        }
        std::memcpy(buffer_ + used_, s, len);
        used_ += len;
        return true;
    }
    bool pad(char c, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            if (!put(&c, 1)) return false;
        }
        return true;
    }
    template <typename T>
    bool format(const char* cfmt, T value) {
        if (text_) {
            int n = std::snprintf(nullptr, 0, cfmt, value);
            if (n < 0) return false;
            std::size_t old = text_->size();
            text_->resize(old + static_cast<std::size_t>(n) + 1);
            std::snprintf(text_->data() + old, static_cast<std::size_t>(n) + 1, cfmt, value);
            text_->resize(old + static_cast<std::size_t>(n));
            return true;
        }
        std::size_t room = limit_ - used_;
        int n = std::snprintf(buffer_ + used_, room, cfmt, value);
        if (n < 0) {
            buffer_[used_] = '\0';
            return false;
        }
        if (static_cast<std::size_t>(n) >= room) {
            used_ = limit_ - 1;
            return false;
        }
        used_ += static_cast<std::size_t>(n);
        return true;
    }
    void finish() {
        if (!text_) buffer_[used_] = '\0';
    }
    std::size_t used() const { return text_ ? text_->size() : used_; }

private:
    char* buffer_ = nullptr;
    std::size_t limit_ = 0;
    std::size_t used_ = 0;
    std::string* text_ = nullptr;
};

bool isFlag(char c) { return c == ' ' || c == '#' || c == '+' || c == '-' || c == '0'; }
bool isSize(char c) { return c == 'F' || c == 'N' || c == 'h' || c == 'l'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool putText(Output& out, const char* s, char flag, std::size_t width) {
    if (!s) s = "<null>";
    std::size_t len = std::strlen(s);
    std::size_t fill = width > len ? width - len : 0;
    if (flag == '-') return out.put(s, len) && out.pad(' ', fill);
    return out.pad(flag == '0' ? '0' : ' ', fill) && out.put(s, len);
}

// Returns the number of characters written, or -1.
int run(Output& out, const char* format, va_list args) {
    if (!format) {
        out.finish();
        return 0;
    }
    const char* p = format;
    while (*p) {
        if (*p != '%') {
            const char* next = std::strchr(p, '%');
            std::size_t len = next ? static_cast<std::size_t>(next - p) : std::strlen(p);
            if (!out.put(p, len)) return -1;
            p += len;
            continue;
        }
        const char* q = p + 1;
        if (*q == '%') {
            if (!out.put("%", 1)) return -1;
            p = q + 1;
            continue;
        }
        char flag = 0;
        if (isFlag(*q)) flag = *q++;
        std::size_t width = 0;
        const char* widthStart = q;
        for (; isDigit(*q); ++q) {
            if (width < INT_MAX) width = width * 10 + static_cast<std::size_t>(*q - '0');
        }
        if (*q == '.') {
            ++q;
            while (isDigit(*q)) ++q;
        }
        const char* precisionEnd = q;
        char size = 0;
        if (isSize(*q)) size = *q++;
        char conversion = *q;
        if (static_cast<std::size_t>(q - p + 1) > kMaxConversionText) return -1;

        // The conversion text for the C library: without the 'F' and 'N'
        // size letters, which it does not know.
        char cfmt[kMaxConversionText + 1];
        std::size_t n = 0;
        cfmt[n++] = '%';
        if (flag) cfmt[n++] = flag;
        std::memcpy(cfmt + n, widthStart, static_cast<std::size_t>(precisionEnd - widthStart));
        n += static_cast<std::size_t>(precisionEnd - widthStart);
        if (size == 'h' || size == 'l') cfmt[n++] = size;
        cfmt[n++] = conversion;
        cfmt[n] = '\0';

        bool ok = true;
        switch (conversion) {
            case 'c':
            case 'C': {
                char c = static_cast<char>(va_arg(args, int));
                ok = out.put(&c, 1);
                break;
            }
            case 's':
            case 'S': ok = putText(out, va_arg(args, const char*), flag, width); break;
            case 'd':
            case 'i':
                ok = size == 'l' ? out.format(cfmt, va_arg(args, long))
                                 : out.format(cfmt, va_arg(args, int));
                break;
            case 'u':
            case 'o':
            case 'x':
            case 'X':
                ok = size == 'l' ? out.format(cfmt, va_arg(args, unsigned long))
                                 : out.format(cfmt, va_arg(args, unsigned int));
                break;
            case 'e':
            case 'E':
            case 'f':
            case 'g':
            case 'G':
            case 'a':
            case 'A': ok = out.format(cfmt, va_arg(args, double)); break;
            case 'p': ok = out.format(cfmt, va_arg(args, void*)); break;
            default:
                // Not a conversion: the text stands as written.
                ok = out.put(p, static_cast<std::size_t>(q - p) + (conversion ? 1 : 0));
                break;
        }
        if (!ok) return -1;
        p = conversion ? q + 1 : q;
    }
    out.finish();
    return static_cast<int>(out.used());
}

int formatWinInto(char* buffer, std::size_t limit, const char* format, va_list args) {
    if (!buffer || limit == 0) return -1;
    Output out(buffer, limit);
    return run(out, format, args);
}

}  // namespace

int clibFormatString(char* lpszBuffer, const char* lpszFormat, ...) {
    va_list args;
    va_start(args, lpszFormat);
    int n = formatWinInto(lpszBuffer, kUnlimited, lpszFormat, args);
    va_end(args);
    return n;
}

int clibFormatStringV(char* lpszBuffer, const char* lpszFormat, va_list args) {
    return formatWinInto(lpszBuffer, kUnlimited, lpszFormat, args);
}

int _snprintf(char* lpszBuffer, std::size_t nLimit, const char* lpszFormat, ...) {
    va_list args;
    va_start(args, lpszFormat);
    int n = formatWinInto(lpszBuffer, nLimit, lpszFormat, args);
    va_end(args);
    return n;
}

int _vsnprintf(char* lpszBuffer, std::size_t nLimit, const char* lpszFormat, va_list args) {
    return formatWinInto(lpszBuffer, nLimit, lpszFormat, args);
}

int clibPrintf(const char* lpszFormat, ...) {
    va_list args;
    va_start(args, lpszFormat);
    int n = clibVPrintf(lpszFormat, args);
    va_end(args);
    return n;
}

int clibVPrintf(const char* lpszFormat, va_list args) {
    std::string text;
    Output out(&text);
    int n = run(out, lpszFormat, args);
    if (n < 0) return n;
    std::fwrite(text.data(), 1, text.size(), stdout);
    return n;
}
