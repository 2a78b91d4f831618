// A machine probe that keeps the facts that cannot change while the program
// runs (memory, processor, system, disk and hardware identifiers) after
// their first read, and asks its source afresh for the others (addresses,
// host and user names, network interfaces). The terminal information sent
// with every trading request reads the facts each time.
//
// Thread-safety: any thread; the kept facts are guarded by one lock.
#pragma once

#include <memory>
#include <mutex>
#include <optional>

#include "SessionManager/bridge/MachineInfo.h"

namespace kiv::machinfo {

class StableFactsProbe final : public IMachineProbe {
public:
    explicit StableFactsProbe(std::shared_ptr<IMachineProbe> source) : m_source(std::move(source)) {}

    QStringList Ipv4Addresses() override { return m_source->Ipv4Addresses(); }
    QString HostName() override { return m_source->HostName(); }
    QString UserName() override { return m_source->UserName(); }
    QString RouteMacAddress() override { return m_source->RouteMacAddress(); }
    QString AnyMacAddress() override { return m_source->AnyMacAddress(); }

    QString SystemType() override { return Kept(m_systemType, &IMachineProbe::SystemType); }
    QString Machine() override { return Kept(m_machine, &IMachineProbe::Machine); }
    int MemSizeGiB() override { return Kept(m_memSize, &IMachineProbe::MemSizeGiB); }
    QString ProcessorBrand() override { return Kept(m_processorBrand, &IMachineProbe::ProcessorBrand); }
    unsigned ProcessorCount() override { return Kept(m_processorCount, &IMachineProbe::ProcessorCount); }
    QString SystemVersion() override { return Kept(m_systemVersion, &IMachineProbe::SystemVersion); }
    QString HardwareUuid() override { return Kept(m_hardwareUuid, &IMachineProbe::HardwareUuid); }
    QString HardwareSerial() override { return Kept(m_hardwareSerial, &IMachineProbe::HardwareSerial); }
    QString PlatformSystemType() override { return Kept(m_platformSystemType, &IMachineProbe::PlatformSystemType); }
    QString DiskSerial() override { return Kept(m_diskSerial, &IMachineProbe::DiskSerial); }
    qint64 DiskSizeGiB() override { return Kept(m_diskSize, &IMachineProbe::DiskSizeGiB); }
    QString FileSystem() override { return Kept(m_fileSystem, &IMachineProbe::FileSystem); }
    QString ProcessorId() override { return Kept(m_processorId, &IMachineProbe::ProcessorId); }

private:
    template <typename T>
    T Kept(std::optional<T>& slot, T (IMachineProbe::*read)()) {
        {
            std::lock_guard lock(m_lock);
            if (slot) return *slot;
        }
        T value = (m_source.get()->*read)();
        std::lock_guard lock(m_lock);
        if (!slot) slot = value;
        return *slot;
    }

    std::shared_ptr<IMachineProbe> m_source;
    std::mutex m_lock;
    std::optional<QString> m_systemType, m_machine, m_processorBrand, m_systemVersion, m_hardwareUuid, m_hardwareSerial,
        m_platformSystemType, m_diskSerial, m_fileSystem, m_processorId;
    std::optional<int> m_memSize;
    std::optional<unsigned> m_processorCount;
    std::optional<qint64> m_diskSize;
};

}  // namespace kiv::machinfo
