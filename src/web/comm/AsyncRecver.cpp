/*
 * Keeps receivers under rising indexes, with the index as decimal text for the key, and passes
 * records to them. One mutex guards both the map and the counter; OnReceive() holds it only inside
 * Lookup(), which copies the guarded pointer out before the call.
 */
#include "web/comm/AsyncRecver.h"

#include <QObject>

#include "ui/common/AsyncRecv.h"

AsyncRecver::~AsyncRecver() {
    std::lock_guard<std::mutex> guard(winlock);
    winobjs.clear();
}

std::int32_t AsyncRecver::SetWinobjs(QObject* object) {
    if (!object) return -1;
    std::lock_guard<std::mutex> guard(winlock);
    if (m_objIndex > kLastIndex) return -1;
    const std::int32_t index = m_objIndex++;
    winobjs.insert(QString::number(index), QPointer<QObject>(object));
    return index;
}

std::int32_t AsyncRecver::objIndex() const {
    std::lock_guard<std::mutex> guard(winlock);
    return m_objIndex;
}

QPointer<QObject> AsyncRecver::Lookup(std::int32_t objIndex) const {
    std::lock_guard<std::mutex> guard(winlock);
    return winobjs.value(QString::number(objIndex));
}

bool AsyncRecver::OnReceive(std::int32_t objIndex, std::int32_t reqid, std::int32_t assID, const HqResultData& result) {
    const QPointer<QObject> object = Lookup(objIndex);
    // The cast gives null for an unknown index, a destroyed object and one that does not implement
    // asyncrecv, so all three are skipped alike.
    if (auto* receiver = dynamic_cast<asyncrecv*>(object.data())) receiver->OnReceiveData(reqid, assID, result);
    return true;
}

bool AsyncRecver::OnReceive(std::int32_t objIndex, std::int32_t reqid, QObject* parser) {
    const QPointer<QObject> object = Lookup(objIndex);
    if (auto* receiver = dynamic_cast<asyncrecv*>(object.data())) receiver->OnReceiveData(reqid, parser);
    return true;
}
