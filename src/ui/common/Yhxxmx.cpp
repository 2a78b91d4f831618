/*
 * Names the currency of a bank link and moves the link in and out of a keyed archive. Encoding and
 * decoding are mirror images over the same eight keys, so a new field needs a line in both.
 * Equality and copying come from the header and cover every field by themselves.
 */
#include "ui/common/Yhxxmx.h"

#include "ui/platform/KeyedArchive.h"

QString Yhxxmx::GetBzStr() const {
    switch (nbz_) {
        case 1: return QStringLiteral("美元");
        case 2: return QStringLiteral("港币");
        // An unexpected code such as 7 gets the same name as 0, so the name cannot be turned back
        // into the stored code.
        default: return QStringLiteral("人民币");
    }
}

namespace {
// An absent text is archived as nil, so it reads back absent.
QVariant YhxxmxTextObject(const QString& text) { return text.isNull() ? QVariant() : QVariant(text); }
}  // namespace

void Yhxxmx::encodeWithCoder(kiv::platform::KeyedArchiver& coder) const {
    // The keys are the stored format and differ in places from the field names: Yhxxmxyhyemm holds
    // nyemmflag_, for instance. Renaming a field must leave its key as it is.
    coder.encodeObject(QStringLiteral("Yhxxmxyhdm"), YhxxmxTextObject(yhdm_));
    coder.encodeObject(QStringLiteral("Yhxxmxyhmc"), YhxxmxTextObject(yhmc_));
    coder.encodeObject(QStringLiteral("Yhxxmxyhzh"), YhxxmxTextObject(yhzh_));
    coder.encodeObject(QStringLiteral("Yhxxmxzjzh"), YhxxmxTextObject(zjzh_));
    coder.encodeInt32(QStringLiteral("Yhxxmxbz"), nbz_);
    coder.encodeInt32(QStringLiteral("Yhxxmxzrmm"), nzrmmflag_);
    coder.encodeInt32(QStringLiteral("Yhxxmxzcmm"), nzcmmflag_);
    coder.encodeInt32(QStringLiteral("Yhxxmxyhyemm"), nyemmflag_);
}

void Yhxxmx::initWithCoder(const kiv::platform::KeyedUnarchiver& coder) {
    // toString makes a null text of a nil object, so absent texts stay distinct from empty ones.
    yhdm_ = coder.decodeObject(QStringLiteral("Yhxxmxyhdm")).toString();
    yhmc_ = coder.decodeObject(QStringLiteral("Yhxxmxyhmc")).toString();
    yhzh_ = coder.decodeObject(QStringLiteral("Yhxxmxyhzh")).toString();
    zjzh_ = coder.decodeObject(QStringLiteral("Yhxxmxzjzh")).toString();
    nbz_ = coder.decodeInt32(QStringLiteral("Yhxxmxbz"));
    nzrmmflag_ = coder.decodeInt32(QStringLiteral("Yhxxmxzrmm"));
    nzcmmflag_ = coder.decodeInt32(QStringLiteral("Yhxxmxzcmm"));
    nyemmflag_ = coder.decodeInt32(QStringLiteral("Yhxxmxyhyemm"));
}
