#pragma once
// Qt 6.4's PulseAudio output can still call into a sink from its own thread after the sink was
// stopped and deleted: a drain it asked for when the stream ran dry completes later, with the
// sink as its target, and the process crashes in the sound system's thread. Stopped sinks and
// sources, with the devices a sink read from, are therefore deleted a while after they are let
// go, on the thread they belong to.

#include <memory>
#include <vector>

class QObject;

namespace platform {

// Deletes `object` (stopped, no longer used) `delayMs` from now; an object of another thread than
// the application's is deleted at once. Kept reachable meanwhile, also at the end of the process.
void releaseObjectLater(QObject* object, int delayMs);

// Takes the object out of `owner` and deletes it later, as above.
template <class T> void releaseLater(std::unique_ptr<T>& owner, int delayMs = 10000)
{
    releaseObjectLater(owner.release(), delayMs);
}

// Objects let go and not yet deleted (for tests): their number, and themselves, oldest first.
int objectsAwaitingRelease();
std::vector<QObject*> awaitingRelease();

} // namespace platform
