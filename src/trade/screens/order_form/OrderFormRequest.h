// One trading request of the order form before it becomes an IX record:
// the function number, the parameter text its answer comes back with, and
// the fields in the order they are set. Setting a field again replaces its
// value in place; a secure field is enciphered by the data set.
//
// Thread-safety: plain value.
#pragma once

#include <vector>

#include <QString>

// Overwrites a text that held a secret (a password typed, a request's
// secure field) before it is let go.
inline void WipeSecret(QString& text) {
    text.fill(QChar(u'\0'));
    text.clear();
}

struct OrderFormField {
    int id = 0;
    QString value;
    bool secure = false;

    bool operator==(const OrderFormField&) const = default;
};

struct OrderFormRequest {
    int function = 0;
    QString param;
    std::vector<OrderFormField> fields;

    void set(int id, const QString& value, bool secure = false) {
        for (OrderFormField& f : fields) {
            if (f.id == id) {
                f.value = value;
                f.secure = secure;
                return;
            }
        }
        fields.push_back({id, value, secure});
    }
    // The field's value; empty when the request has no such field.
    QString value(int id) const {
        for (const OrderFormField& f : fields)
            if (f.id == id) return f.value;
        return {};
    }
    bool has(int id) const {
        for (const OrderFormField& f : fields)
            if (f.id == id) return true;
        return false;
    }
};
