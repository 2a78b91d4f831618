// What the F10 page uses of the quote core: the user settings, the lock
// index, the protocol centre where it registers, and the redirect job
// that carries its two requests with the core's relay as the callback.
// KivCoreF10Host serves it from the program's core; tests hand a fake.
//
// Thread-safety: main thread.
#pragma once

#include <cstdint>

#include <QByteArray>
#include <QString>
#include <QVariantMap>

class CustomSetting;
class KivCore;
class QObject;

class F10Host {
public:
    virtual ~F10Host() = default;
    virtual CustomSetting* GetCustomSetting() = 0;
    // The next lock index; 0 when the core offers none.
    virtual std::int64_t GetLockIndex() = 0;
    virtual void CenterSetObject(QObject* object, const QString& key) = 0;
    virtual void CenterRemoveObjectForKey(const QString& key) = 0;
    // Submits the request (4211 or 4212) on the quote session; the answer
    // reaches OnGetF10CFG or OnGetF10Txt of the core, with option. False
    // when nothing was submitted.
    virtual bool SendF10(std::uint16_t funcId, int target, const QByteArray& request, const QVariantMap& option) = 0;
};

class KivCoreF10Host final : public F10Host {
public:
    // The core outlives the host.
    explicit KivCoreF10Host(KivCore& core) : m_core(core) {}
    CustomSetting* GetCustomSetting() override;
    std::int64_t GetLockIndex() override;
    void CenterSetObject(QObject* object, const QString& key) override;
    void CenterRemoveObjectForKey(const QString& key) override;
    bool SendF10(std::uint16_t funcId, int target, const QByteArray& request, const QVariantMap& option) override;

private:
    KivCore& m_core;
};
