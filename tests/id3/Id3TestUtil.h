#pragma once
// Building blocks of the tag tests: fake MP3 audio, hand-made tag bytes, files, the independent
// tools (mutagen, id3v2) and a way to act as an unprivileged user when the tests run as root.

#include "platform/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "QtPrinters.h"

#include <functional>
#include <ostream>
#include <string>

namespace id3test {

// Bytes that look like MPEG-1 Layer III audio (frames starting FF FB), deterministic per seed.
QByteArray fakeAudio(int size, unsigned seed = 1);

QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& data);

QByteArray syncsafe(uint32_t v);
// The syncsafe number in the four bytes at `at`.
uint32_t syncsafeAt(const QByteArray& b, int at);
QByteArray be32(uint32_t v);
// One v2.3 / v2.4 / v2.2 frame.
QByteArray frame23(const char* id, const QByteArray& body, uint16_t flags = 0);
QByteArray frame24(const char* id, const QByteArray& body, uint16_t flags = 0);
QByteArray frame22(const char* id, const QByteArray& body);
// A whole tag: header of the given version and flags, the frames, then `padding` zero bytes.
QByteArray tag(int version, const QByteArray& frames, int padding = 0, uint8_t flags = 0);

// Runs /usr/bin/python3 with mutagen: the script gets the arguments in sys.argv[1:].
// Returns stdout; fails the current test when the script fails.
QString python(const QString& script, const QStringList& args = {});
// Runs a program and returns its stdout (stderr appended); exit status in *status.
QString run(const QString& program, const QStringList& args, int* status = nullptr);

// Runs fn with the effective user "nobody" when the process is root, so that file permissions
// apply; otherwise runs it as is.
void asUnprivileged(const std::function<void()>& fn);

// The failure's code, 0 when the call succeeded.
template <class T> int32_t codeOf(const Result<T>& r)
{
    return r ? 0 : r.failure().code;
}
// The failure's text, for a message on a call expected to succeed.
template <class T> std::string whyNot(const Result<T>& r)
{
    return r ? std::string() : r.failure().text.toStdString();
}

} // namespace id3test
