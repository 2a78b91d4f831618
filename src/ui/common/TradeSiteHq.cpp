/*
 * Copies a quote host and moves it in and out of a keyed archive. The seven descriptive values
 * travel both ways; the three probe values are reset instead, and differently: a copy gets the
 * declared start values, a decoded host gets zeros.
 */
#include "ui/common/TradeSiteHq.h"

#include "ui/platform/KeyedArchive.h"

namespace {
// An absent text is archived as nil, so it reads back absent.
QVariant TextObject(const QString& text) { return text.isNull() ? QVariant() : QVariant(text); }
}  // namespace

TradeSiteHq TradeSiteHq::deepcopy() const {
    TradeSiteHq copy = *this;
    // Taking the start values from a fresh object keeps the copy in step with the defaults
    // declared in the header, at present false, -1 and -1.
    const TradeSiteHq fresh;
    copy.bfindbest_ = fresh.bfindbest_;
    copy.ntime_ = fresh.ntime_;
    copy.stime_ = fresh.stime_;
    return copy;
}

void TradeSiteHq::encodeWithCoder(kiv::platform::KeyedArchiver& coder) const {
    // These key names are the stored format: each must match its twin in initWithCoder, and
    // renaming one cuts it off from archives already written.
    coder.encodeInt32(QStringLiteral("TradeSitenport"), nport_);
    coder.encodeInt32(QStringLiteral("TradeSiteweight"), weight_);
    coder.encodeInt32(QStringLiteral("TradeSitehosttype"), hosttype_);
    coder.encodeBool(QStringLiteral("TradeSitetradever"), tradever_);
    coder.encodeObject(QStringLiteral("TradeSitesname"), TextObject(sname_));
    coder.encodeObject(QStringLiteral("TradeSiteip"), TextObject(ip_));
    coder.encodeObject(QStringLiteral("TradeSiteyybids"), TextObject(yybids_));
}

void TradeSiteHq::initWithCoder(const kiv::platform::KeyedUnarchiver& coder) {
    bfindbest_ = false;
    ntime_ = 0;
    stime_ = 0;
    nport_ = coder.decodeInt32(QStringLiteral("TradeSitenport"));
    weight_ = coder.decodeInt32(QStringLiteral("TradeSiteweight"));
    hosttype_ = coder.decodeInt32(QStringLiteral("TradeSitehosttype"));
    tradever_ = coder.decodeBool(QStringLiteral("TradeSitetradever"));
    // A nil object turns into a null text here, which completes the round trip begun by
    // TextObject.
    sname_ = coder.decodeObject(QStringLiteral("TradeSitesname")).toString();
    ip_ = coder.decodeObject(QStringLiteral("TradeSiteip")).toString();
    yybids_ = coder.decodeObject(QStringLiteral("TradeSiteyybids")).toString();
}
