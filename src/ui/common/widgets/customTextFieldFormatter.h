// customTextFieldFormatter: the input filter of the trading forms' fields.
// It accepts the text as it would be after an edit when it is empty, or
// holds at most maxLength UTF-16 units, each an ASCII digit, a full stop
// (with showDot, only one) or an ASCII letter (with showalpha). There is
// no sign and no limit on the digits after the point.
//
// Thread-safety: main thread.
#pragma once

#include <QValidator>

class customTextFieldFormatter : public QValidator {
    Q_OBJECT
public:
    explicit customTextFieldFormatter(QObject* parent = nullptr);

    int maxLength = 100;
    bool showDot = false;
    bool showalpha = false;

    // The value is the text itself, both ways.
    QString stringForObjectValue(const QString& value) const { return value; }
    bool getObjectValue(QString* value, const QString& text) const;
    // The check of one edit, on the whole text after it.
    bool isPartialStringValid(const QString& partialString);

    // Acceptable or Invalid: a field never holds an intermediate text.
    State validate(QString& input, int& pos) const override;

private:
    // A full stop has been met in the text under check.
    mutable bool dotNum = false;
    bool check(const QString& text) const;
};
