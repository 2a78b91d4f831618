/*
 * Checks a whole text character by character and gives the same verdict to Qt's validate and to
 * isPartialStringValid, both of which go through check.
 */
#include "ui/common/widgets/customTextFieldFormatter.h"

customTextFieldFormatter::customTextFieldFormatter(QObject* parent) : QValidator(parent) {}

bool customTextFieldFormatter::getObjectValue(QString* value, const QString& text) const {
    if (value != nullptr) *value = text;
    return true;
}

bool customTextFieldFormatter::isPartialStringValid(const QString& partialString) { return check(partialString); }

QValidator::State customTextFieldFormatter::validate(QString& input, int&) const {
    return check(input) ? Acceptable : Invalid;
}

bool customTextFieldFormatter::check(const QString& text) const {
    // The flag is a member and outlives the call, so a stop found in the previous text must be
    // forgotten first.
    dotNum = false;
    if (text.isEmpty()) return true;
    if (text.size() > maxLength) return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9') continue;
        // With showDot, "1.2" passes; in "1.2.3" the second stop finds dotNum set, falls through
        // and is refused.
        if (u == u'.' && showDot && !dotNum) {
            dotNum = true;
            continue;
        }
        if (showalpha && ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'))) continue;
        return false;
    }
    return true;
}
