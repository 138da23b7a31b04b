/*
 * Hands the MP3 tag writer and reader to the hooks module to keep, and fetches each back from it
 * by its type.
 */
#include "components/audio/AudioTags.h"

#include "components/audio/InstalledHook.h"

using hooks::install;
using hooks::installed;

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
