#include "platform/LateRelease.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <vector>

namespace platform {

namespace {

struct Waiting {
    QObject* object;
    QDeadlineTimer due;
};

// Reached from here until deleted, so a leak check at the end of the process finds them held.
std::vector<Waiting>& waiting()
{
    static std::vector<Waiting> list;
    return list;
}

void releaseDue()
{
    // Taken out of the list before any is deleted: Qt's audio sink runs events while it is
    // deleted, a later release can fall due among them, and it must find only what is left.
    auto& list = waiting();
    std::vector<QObject*> due;
    for (auto it = list.begin(); it != list.end();) {
        if (it->due.hasExpired()) {
            due.push_back(it->object);
            it = list.erase(it);
        } else {
            ++it;
        }
    }
    for (QObject* object : due)
        delete object;
}

} // namespace

void releaseObjectLater(QObject* object, int delayMs)
{
    if (!object)
        return;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread() || object->thread() != app->thread()) {
        delete object;
        return;
    }
    waiting().push_back({object, QDeadlineTimer(delayMs)});
    QTimer::singleShot(delayMs + 1, app, &releaseDue);
}

int objectsAwaitingRelease()
{
    return int(waiting().size());
}

std::vector<QObject*> awaitingRelease()
{
    std::vector<QObject*> objects;
    for (const Waiting& w : waiting())
        objects.push_back(w.object);
    return objects;
}

} // namespace platform
