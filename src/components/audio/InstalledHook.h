#pragma once
// A function a later layer installs into the audio engine for the whole process (the MP3 tag
// writer and reader, the source opener, the disc track reader): one of each type, swapped and
// copied under its own lock, so that a caller on any thread works with a whole one.

#include <mutex>
#include <utility>

namespace hooks {

template <class Hook> struct Slot {
    std::mutex mutex;
    Hook hook;
};

template <class Hook> Slot<Hook>& slotOf()
{
    static Slot<Hook> slot;
    return slot;
}

template <class Hook> void install(Hook hook)
{
    Slot<Hook>& slot = slotOf<Hook>();
    std::lock_guard lock(slot.mutex);
    slot.hook = std::move(hook);
}

template <class Hook> Hook installed()
{
    Slot<Hook>& slot = slotOf<Hook>();
    std::lock_guard lock(slot.mutex);
    return slot.hook;
}

} // namespace hooks
