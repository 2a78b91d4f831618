// BaseInfoCore: what the base-information panel uses of the quote core
// beyond PanelCore: the breed configuration, the industry dictionary, skin
// images, watch-list membership and changes, the underlying's quote of an
// option and the firm's configuration. KivCoreBaseInfoCore serves it from
// the program's quote core; tests hand the panel a fake.
//
// Thread-safety: main thread.
#pragma once

#include <cstdint>
#include <optional>

#include <QImage>
#include <QList>
#include <QMap>
#include <QStringList>

#include "quote/panels/PanelCore.h"
#include "quote/panels/records/EKivGgPzxx.h"

class KivHqMmpReceiver;
class QObject;

class BaseInfoCore : public PanelCore {
public:
    using PanelCore::FetchHqInfo;
    // The breed's ordered field records ("AGG" and "BGG" read "ABGG");
    // none when the breed has none.
    virtual std::optional<QList<EKivGgPzxx>> GetGgPzxxList(const QString& breed) = 0;
    // The text of a compound key ("ABGG_COLIDEX"); empty when none.
    virtual QString GetGgPzxxText(const QString& key) = 0;
    virtual const QMap<QString, QString>& GetGgHyDict() = 0;
    // A skin image of the sub-folder; null when the skin has none.
    virtual QImage GetKivSkinImg2(const QString& folder, const QString& name) = 0;
    // Non-zero when the security is in any watch-list group.
    virtual std::int32_t IsRealInZxg(const QString& code, std::int64_t setcode) = 0;
    // Adds the security to the group ("zxg" when empty) unless the group
    // holds it already; removes it from each group named.
    virtual void AddZXG(const QString& code, std::int64_t setcode, const QString& name, const QString& group) = 0;
    virtual void deleteZXGFromGroup(const QStringList& groups, const QString& code, std::int64_t setcode) = 0;
    // The identifiers of every watch-list group but the default one.
    virtual QStringList GetAllGroups() = 0;
    // Asks the quote of a security with no book levels for dest (a
    // KivHqMmpReceiver QObject); false when the core's quote protocol is
    // not registered, so nothing is asked.
    virtual bool FetchHqInfo(std::int32_t setcode, const QString& code, QObject* dest) = 0;
    // The firm's configuration value of syscfg/qscfg.ini, or the default.
    virtual QString QsCfgValue(const QString& domain, const QString& key, const QString& defaultValue) = 0;
};

class KivCore;

// The program's quote core as the panel sees it; the core outlives it.
class KivCoreBaseInfoCore final : public BaseInfoCore {
public:
    explicit KivCoreBaseInfoCore(KivCore& core) : m_core(core), m_panelCore(core) {}

    CustomSetting* GetCustomSetting() override { return m_panelCore.GetCustomSetting(); }
    PositionInfo* GetPosInfo() override { return m_panelCore.GetPosInfo(); }
    ColourInfo* GetColorInfo() override { return m_panelCore.GetColorInfo(); }
    std::optional<QVariantMap> GetParms(const QVariantMap& request) override { return m_panelCore.GetParms(request); }
    SessionMgrBridge* GetSessionMgr() override { return m_panelCore.GetSessionMgr(); }
    QString GetBreedTypeStr2(std::int16_t nSetcode, const QString& zqdm) override {
        return m_panelCore.GetBreedTypeStr2(nSetcode, zqdm);
    }
    int GetGgPzxxCount(const QString& breed) override { return m_panelCore.GetGgPzxxCount(breed); }
    bool GetGgL2Hqflag() override { return m_panelCore.GetGgL2Hqflag(); }
    ColourInfo* GetColorInfo_Black() override { return m_panelCore.GetColorInfo_Black(); }
    EKivGetData* GetFxtColorData() override { return m_panelCore.GetFxtColorData(); }

    std::optional<QList<EKivGgPzxx>> GetGgPzxxList(const QString& breed) override;
    QString GetGgPzxxText(const QString& key) override;
    const QMap<QString, QString>& GetGgHyDict() override;
    QImage GetKivSkinImg2(const QString& folder, const QString& name) override;
    std::int32_t IsRealInZxg(const QString& code, std::int64_t setcode) override;
    void AddZXG(const QString& code, std::int64_t setcode, const QString& name, const QString& group) override;
    void deleteZXGFromGroup(const QStringList& groups, const QString& code, std::int64_t setcode) override;
    QStringList GetAllGroups() override;
    bool FetchHqInfo(std::int32_t setcode, const QString& code, QObject* dest) override;
    QString QsCfgValue(const QString& domain, const QString& key, const QString& defaultValue) override;

private:
    KivCore& m_core;
    KivCorePanelCore m_panelCore;
};
