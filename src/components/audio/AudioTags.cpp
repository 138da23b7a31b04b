#include "components/audio/AudioTags.h"

#include <mutex>

namespace {

std::mutex& writerMutex()
{
    static std::mutex m;
    return m;
}

Mp3TagWriter& writerSlot()
{
    static Mp3TagWriter w;
    return w;
}

} // namespace

void setMp3TagWriter(Mp3TagWriter writer)
{
    std::lock_guard lock(writerMutex());
    writerSlot() = std::move(writer);
}

Mp3TagWriter mp3TagWriter()
{
    std::lock_guard lock(writerMutex());
    return writerSlot();
}
