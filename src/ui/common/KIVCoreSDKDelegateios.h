// KIVCoreSDKDelegateios: the services the quote core offers the screens
// and the models of the user interface (skin switches, live views, the
// formula engine). The quote core implements it; holders do not own it.
//
// Each screen family adds here the operations its own screens call, with a
// body that answers nothing, so an implementer overrides only what it
// serves; tests use fakes.
//
// Thread-safety: main thread.
#pragma once

#include <optional>

#include <QString>
#include <QVariant>
#include <QVariantMap>

class CMainCalcInterface;
class ColourInfo;
class CustomSetting;
class PositionInfo;
class ZbxxInfo;

class KIVCoreSDKDelegateios {
public:
    virtual ~KIVCoreSDKDelegateios() = 0;

    // The object registered under the key in the core's table of live
    // views and services; invalid (nil) when nothing is registered.
    virtual QVariant CenterobjectForKey(const QString& key) {
        static_cast<void>(key);
        return {};
    }
    // Registers an object (a QObject* or a value) under the key, and
    // removes the entry.
    virtual void CenterSetObject(const QVariant& object, const QString& key) {
        static_cast<void>(object);
        static_cast<void>(key);
    }
    virtual void CenterRemoveObjectForKey(const QString& key) { static_cast<void>(key); }
    // A message to the host ("MSGTYPE" and its values).
    virtual void SetParms(const QVariantMap& message) { static_cast<void>(message); }
    // Adds a user formula given as a formula dictionary: 1 added, 0 not.
    virtual int ImportGs(const QVariantMap& dict) {
        static_cast<void>(dict);
        return 0;
    }
    // 1 when a formula (system or user) has the name.
    virtual int IsUserGsExist(const QString& name) {
        static_cast<void>(name);
        return 0;
    }
    // A request by dictionary ("MSGTYPE" and its parameters); the answer,
    // or nothing.
    virtual std::optional<QVariantMap> GetParms(const QVariantMap& request) {
        static_cast<void>(request);
        return std::nullopt;
    }
    // The core's formula engine; null when there is none.
    virtual CMainCalcInterface* GetTCalc() { return nullptr; }
    // The shared user settings, sizes and colour scheme every view reads;
    // null when the core holds none.
    virtual CustomSetting* GetCustomSetting() { return nullptr; }
    virtual PositionInfo* GetPosInfo() { return nullptr; }
    virtual ColourInfo* GetColorInfo() { return nullptr; }
    // The indicator catalogue (parameters, default indicators, quick
    // lists); null when the core holds none.
    virtual ZbxxInfo* GetZbxxInfo() const { return nullptr; }
};

inline KIVCoreSDKDelegateios::~KIVCoreSDKDelegateios() = default;
