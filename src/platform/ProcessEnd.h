#pragma once
// The end of a process that has used sound.
//
// Qt 6.4's PulseAudio engine is a library static: at exit it disconnects from the sound server
// without holding its main loop's lock, while that loop's thread may still be taking in the last
// packets of a stream just closed, and the process then dies in libpulse (seen about once in a
// hundred exits right after recording). Ending the process once main's own objects are gone,
// without the exit-time destructors of library statics, leaves nothing to race.

[[noreturn]] void endProcess(int code);
