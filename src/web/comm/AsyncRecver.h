// AsyncRecver: the receivers of one auxiliary socket client's answers. A
// screen registers once and gets its object index, which it puts into
// every request; the host echoes it and the client hands each answer (or
// failure record) here, which passes it to the screen registered under it.
//
// References are guarded: a receiver destroyed while registered is skipped,
// never called. Indexes count from 1 and go on the wire as signed 16-bit
// values, so 32,767 is the last one handed out.
//
// Thread-safety: any thread; a receiver is called outside the lock, so it
// may register further receivers from its callback.
#pragma once

#include <cstdint>
#include <mutex>

#include <QHash>
#include <QPointer>
#include <QString>

class HqResultData;
class QObject;

class AsyncRecver {
public:
    // The largest object index.
    static constexpr std::int32_t kLastIndex = 32767;

    AsyncRecver() = default;
    ~AsyncRecver();
    AsyncRecver(const AsyncRecver&) = delete;
    AsyncRecver& operator=(const AsyncRecver&) = delete;

    // Registers the object (a QObject that may implement asyncrecv) under
    // the next index and answers it; the same object registered twice gets
    // two indexes. -1, nothing registered, for a null object or once every
    // index is used.
    std::int32_t SetWinobjs(QObject* object);

    // Hands the record to the object registered under objIndex through its
    // OnReceiveData(reqid, assID, result); an unknown index or a receiver
    // that is gone is dropped. Answers true.
    bool OnReceive(std::int32_t objIndex, std::int32_t reqid, std::int32_t assID, const HqResultData& result);
    // The same with a parsed answer, through OnReceiveData(reqid, parser).
    bool OnReceive(std::int32_t objIndex, std::int32_t reqid, QObject* parser);

    std::int32_t objIndex() const;

private:
    QPointer<QObject> Lookup(std::int32_t objIndex) const;

    mutable std::mutex winlock;
    QHash<QString, QPointer<QObject>> winobjs;
    std::int32_t m_objIndex = 1;
};
