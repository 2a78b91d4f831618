#include "trade/core/KivTC50ClientInfo.h"

#include <QRandomGenerator>

#include "ui/common/RecordCipher.h"

namespace {

QString& TestPassPhrase() {
    static QString phrase;
    return phrase;
}

// 32 letters and digits from the system's random source, once per process;
// never stored, so nothing outside this process can read the records.
QString MakePassPhrase() {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString phrase;
    for (int i = 0; i < 32; ++i) phrase.append(QLatin1Char(kAlphabet[QRandomGenerator::system()->bounded(62)]));
    return phrase;
}

// The key of the pass phrase in force, derived again only when the phrase
// changes (tests set their own): every trading request reads a password.
const QByteArray& PassKey() {
    static QString keyed;
    static QByteArray key;
    const QString& phrase = JYInputSave::PassPhrase();
    if (key.isEmpty() || keyed != phrase) {
        key = RecordCipher::keyOf(phrase);
        keyed = phrase;
    }
    return key;
}

QString Encipher(const QString& text) {
    return text.isEmpty() ? QString() : RecordCipher::encryptUnderKey(text, PassKey());
}

QString Decipher(const QString& stored) {
    return stored.isEmpty() ? QString() : RecordCipher::decryptUnderKey(stored, PassKey()).value_or(QString());
}

}  // namespace

// ---- JYInputSave ---------------------------------------------------------------

const QString& JYInputSave::PassPhrase() {
    static const QString phrase = MakePassPhrase();
    return TestPassPhrase().isEmpty() ? phrase : TestPassPhrase();
}

void JYInputSave::SetPassPhraseForTesting(const QString& phrase) { TestPassPhrase() = phrase; }

QString JYInputSave::password() const { return Decipher(m_password); }
void JYInputSave::setPassword(const QString& text) { m_password = Encipher(text); }
QString JYInputSave::txpassword() const { return Decipher(m_txpassword); }
void JYInputSave::setTxpassword(const QString& text) { m_txpassword = Encipher(text); }
QString JYInputSave::possiblePassword() const { return Decipher(m_possiblePassword); }
void JYInputSave::setPossiblePassword(const QString& text) { m_possiblePassword = Encipher(text); }

std::shared_ptr<JYInputSave> JYInputSave::copy() const {
    auto record = std::make_shared<JYInputSave>();
    record->setAccount(account_);
    record->setAccoutType(accoutType_);
    record->setHostType(hostType_);
    record->setVirtualbranchId(virtualbranchId_);
    record->setPassword(password());
    record->setTxpassword(txpassword());
    record->setPossiblePassword(possiblePassword());
    return record;
}

QString JYInputSave::debugDescription() const {
    return QStringLiteral("JYInputSave(account %1, type %2, host %3, branch %4, password ***, txpassword ***)")
        .arg(account_)
        .arg(accoutType_)
        .arg(hostType_)
        .arg(virtualbranchId_);
}

// ---- KivTC50ClientInfo ---------------------------------------------------------

KivTC50ClientInfo::KivTC50ClientInfo()
    : m_inputsave(std::make_shared<JYInputSave>()),
      m_khh(std::make_shared<ZHInfo>()),
      m_mainzjzh(std::make_shared<ZHInfo>()) {}

std::shared_ptr<KivTC50ClientInfo> KivTC50ClientInfo::create() {
    auto client = std::make_shared<KivTC50ClientInfo>();
    client->m_self = client;
    return client;
}

std::shared_ptr<KivTC50ClientInfo> KivTC50ClientInfo::self() { return m_self.lock(); }

std::shared_ptr<KivTC50ClientInfo> KivTC50ClientInfo::copy() const {
    auto client = create();
    client->setIsPopJYMMYZ(isPopJYMMYZ_);
    client->setIsMustYGMM(isMustYGMM_);
    client->setSessionid(sessionid_);
    client->setQsid(qsid_);
    client->setFxcpflag(fxcpflag_);
    client->setInputsave(*m_inputsave);
    client->setKhh(*m_khh);
    client->setMainzjzh(*m_mainzjzh);
    client->setSubzjzh(subzjzh_);
    client->setGdinfo(gdinfo_);
    client->setOthergdinfo(othergdinfo_);
    return client;
}

std::shared_ptr<GDInfo> KivTC50ClientInfo::GetGddm(const QString& gddm) const {
    for (const auto& code : gdinfo_) {
        if (code->gddm() == gddm) return code;
    }
    return nullptr;
}

std::shared_ptr<GDInfo> KivTC50ClientInfo::GetGddm2(std::int32_t zhlb) const {
    for (const auto& code : gdinfo_) {
        if (code->zhlb() == zhlb) return code;
    }
    return nullptr;
}

bool KivTC50ClientInfo::ChangeMainZJZH(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= subzjzh_.size()) return false;
    const auto chosen = subzjzh_[static_cast<std::size_t>(index)];
    subzjzh_.erase(subzjzh_.begin() + index);
    subzjzh_.push_back(m_mainzjzh);
    m_mainzjzh = chosen;
    return true;
}
