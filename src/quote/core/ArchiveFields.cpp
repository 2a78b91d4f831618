/*
 * Checks the stored type of a decoded value before converting it, because QVariant would turn a
 * number into text without complaint; a mismatch is reported through failWithError and gives an
 * empty result.
 */
#include "quote/core/ArchiveFields.h"

#include "ui/platform/KeyedArchive.h"

namespace kiv::quote {

QString DecodeTextField(const kiv::platform::KeyedUnarchiver& coder, const QString& key) {
    const QVariant value = coder.decodeObject(key);
    if (!value.isValid()) return {};
    if (value.typeId() != QMetaType::QString) {
        coder.failWithError(QStringLiteral("the field %1 is not a text").arg(key));
        return {};
    }
    return value.toString();
}

QStringList DecodeTextListField(const kiv::platform::KeyedUnarchiver& coder, const QString& key) {
    const QVariant value = coder.decodeObject(key);
    if (!value.isValid()) return {};
    const auto fail = [&] {
        coder.failWithError(QStringLiteral("the field %1 is not a list of texts").arg(key));
        return QStringList{};
    };
    if (value.typeId() != QMetaType::QVariantList && value.typeId() != QMetaType::QStringList) return fail();
    QStringList texts;
    for (const QVariant& item : value.toList()) {
        // One item of another type discards the texts gathered so far, so a caller gets the whole
        // list or an empty one.
        if (item.typeId() != QMetaType::QString) return fail();
        texts.append(item.toString());
    }
    return texts;
}

}  // namespace kiv::quote
