#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <utility>

// Lets a handler that may be called from any thread run on its owner's thread: when called
// elsewhere, the call is queued to the owner's thread and true is returned, and the caller
// returns at once. A call queued for an owner that is gone by then is dropped.
template <typename Call>
bool postToOwnerThread(QObject* owner, Call&& call) {
  if (QThread::currentThread() == owner->thread()) return false;
  QMetaObject::invokeMethod(owner, std::forward<Call>(call), Qt::QueuedConnection);
  return true;
}
