// The trading core's bridge door over the real session bridge.
//
// The terminal information goes with every trading request and reading the
// machine's facts costs far more than the request's other fields: the door
// keeps the last text and reads it afresh when its arguments, the layout
// flag, the Internet address or the probe differ, or the watch says the
// machine's changing facts may have changed.
//
// Thread-safety: main thread, like the bridge.
#pragma once

#include <memory>
#include <optional>

#include <QString>

#include "trade/core/KivJyCoreDoors.h"
#include "trade/core/TerminalFactsWatch.h"

class SessionMgrBridge;

class SessionMgrBridgeDoor final : public SessionMgrProtocol {
public:
    explicit SessionMgrBridgeDoor(SessionMgrBridge& bridge, std::unique_ptr<ITerminalFactsWatch> watch =
                                                                std::make_unique<LinuxTerminalFactsWatch>())
        : m_bridge(bridge), m_watch(std::move(watch)) {}

    void TCJYSessionQuit(int nSessionID) override;
    void TPJYQuit_M2(qint64 nSessionID) override;
    int GetMachFlag2() override;
    QString GetMachineInfo(const QString& phone, const QString& udid, const QString& token, const QString& qsbs,
                           const QString& ver, const QString& bulidver) override;
    QString GetInternetIP(int nType) override;
    [[nodiscard]] bool TCJYCall5xHJob(quint32 nFuncID, const QString& data, int nSessionID,
                                      const SessionCallParam& callBack) override;
    [[nodiscard]] qint64 CallTQL(const QString& name, const QString& option, int nType,
                                 const SessionCallParam& callBack) override;

private:
    // What the last text was made from.
    struct MachineKey {
        QString phone, udid, token, qsbs, ver, bulidver;
        int flag = 0;
        QString internetIp;
        bool operator==(const MachineKey&) const = default;
    };

    SessionMgrBridge& m_bridge;
    std::unique_ptr<ITerminalFactsWatch> m_watch;
    MachineKey m_machineKey;
    const void* m_machineProbe = nullptr;
    std::optional<QString> m_machineText;
};
