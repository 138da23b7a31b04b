#include "components/audio/AudioTags.h"

#include <mutex>

namespace {

// One installed function of each hook's type, swapped and copied under its own lock.
template <class Hook> struct HookSlot {
    std::mutex mutex;
    Hook hook;
};

template <class Hook> HookSlot<Hook>& slotOf()
{
    static HookSlot<Hook> slot;
    return slot;
}

template <class Hook> void install(Hook hook)
{
    HookSlot<Hook>& slot = slotOf<Hook>();
    std::lock_guard lock(slot.mutex);
    slot.hook = std::move(hook);
}

template <class Hook> Hook installed()
{
    HookSlot<Hook>& slot = slotOf<Hook>();
    std::lock_guard lock(slot.mutex);
    return slot.hook;
}

} // namespace

void setMp3TagWriter(Mp3TagWriter writer)
{
    install(std::move(writer));
}

Mp3TagWriter mp3TagWriter()
{
    return installed<Mp3TagWriter>();
}

void setMp3TagReader(Mp3TagReader reader)
{
    install(std::move(reader));
}

Mp3TagReader mp3TagReader()
{
    return installed<Mp3TagReader>();
}
