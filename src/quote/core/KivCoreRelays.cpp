// The protocol centre, the lock index and the answer relays of the quote
// core.
#include "quote/core/KivCore.h"

#include "quote/core/RelayReceivers.h"

void KivCore::CenterSetObject(const QVariant& object, const QString& key) {
    controllerProtocalCenter.SetObject(object, key);
}

QVariant KivCore::CenterobjectForKey(const QString& key) { return controllerProtocalCenter.ObjectForKey(key); }

void KivCore::CenterRemoveObjectForKey(const QString& key) { controllerProtocalCenter.RemoveObjectForKey(key); }

SessionCallParam KivCore::RelayCallBack(Relay relay, const QVariantMap& option) {
    SessionCallParam param;
    param.CallBackObj = this;
    param.Sel = [this, relay](const QVariant& answer, const QVariant& opt) { (this->*relay)(answer.toMap(), opt); };
    // The request may outlive its view: the option names its views through
    // guarded references, so an answer for a view that is gone finds none.
    QVariantMap guarded = option;
    for (auto it = guarded.begin(); it != guarded.end(); ++it) {
        if (it->metaType().flags().testFlag(QMetaType::PointerToQObject))
            *it = QVariant::fromValue(QPointer<QObject>(it->value<QObject*>()));
    }
    param.Param = guarded;
    return param;
}

QObject* KivCore::RegisteredView(const char* prefix, const QVariant& option) {
    if (!option.isValid() || !m_sdk) return nullptr;
    const qint64 nIndex = option.toMap().value(QStringLiteral("INDEX")).toLongLong();
    const QString key = QLatin1String(prefix) + QString::number(nIndex);
    return kiv::quote::ProtocolCentre::ObjectOf(m_sdk->CenterobjectForKey(key));
}

// The option's target of a view registered under the option's index; null
// when the view is not registered, the option names no target, or the
// target does not take that answer.
template <typename Receiver>
Receiver* KivCore::OptionTarget(const char* prefix, const QVariant& option, const char* targetKey) {
    if (!RegisteredView(prefix, option)) return nullptr;
    QObject* target = kiv::quote::ProtocolCentre::ObjectOf(option.toMap().value(QLatin1String(targetKey)));
    return dynamic_cast<Receiver*>(target);
}

void KivCore::OnHQFxtRecive8(const QVariantMap& answer, const QVariant& option) {
    if (auto* view = OptionTarget<KivFxtViewReceiver>("KivGgFxtView_", option, "GGFXTVIEW"))
        view->OnHQFxtRecive(answer, option);
}

void KivCore::OnHQFxtRecive1(const QVariantMap& answer, const QVariant& option) {
    if (auto* view = OptionTarget<KivFxtViewReceiver>("KivGgFxtView_", option, "GGFXTVIEW"))
        view->OnHQFxtRecive1(answer, option);
}

void KivCore::OnGetF10Txt(const QVariantMap& answer, const QVariant& option) {
    if (auto* view = OptionTarget<KivF10ViewReceiver>("KivF10View_", option, "F10VIEW"))
        view->OnGetF10Txt(answer, option);
}

void KivCore::OnGetF10CFG(const QVariantMap& answer, const QVariant& option) {
    if (auto* view = OptionTarget<KivF10ViewReceiver>("KivF10View_", option, "F10VIEW"))
        view->OnGetF10CFG(answer, option);
}

void KivCore::OnHQTickRecive(const QVariantMap& answer, const QVariant& option) {
    if (auto* view = dynamic_cast<KivTickViewReceiver*>(RegisteredView("KivTickView_", option)))
        view->OnHQTickRecive(answer, QVariant());
}

void KivCore::OnGbbqReceive(const QVariantMap& answer, const QVariant& option) {
    if (auto* view = dynamic_cast<KivGbbqViewReceiver*>(RegisteredView("KivGbbqView_", option)))
        view->OnGbbqReceive(answer, QVariant());
}

void KivCore::DropAnswer(const QVariantMap& answer, const QVariant& option) const {
    static_cast<void>(answer);
    if (option.isValid()) static_cast<void>(option.toMap().value(QStringLiteral("INDEX")).toLongLong());
}

const std::vector<std::pair<const char*, KivCore::Relay>>& KivCore::DropRelays() {
#define KIV_CORE_DROP_ENTRY(name) {#name, &KivCore::name},
    static const std::vector<std::pair<const char*, Relay>> s_relays{KIV_CORE_DROP_RELAYS(KIV_CORE_DROP_ENTRY)};
#undef KIV_CORE_DROP_ENTRY
    return s_relays;
}
