/*
 * Test helpers for ID3: synthetic audio, ID3v2 frames in the v2.2, v2.3 and v2.4 layouts, whole
 * tags, file reading and writing, and running external programs with a 60-second limit. Frame
 * bodies go through frame22, frame23 or frame24, and the frames are joined and wrapped by tag().
 * asUnprivileged runs a callback with lowered effective ids when the test runs as root.
 */
#include "Id3TestUtil.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <unistd.h>

namespace id3test {

// Each block is a 4-byte header plus up to 413 bytes from a seeded linear congruential step, so
// the same size and seed always give the same bytes; for example, size 1000 gives blocks of 417,
// 417 and 166 bytes.
QByteArray fakeAudio(int size, unsigned seed)
{
    QByteArray out;
    out.reserve(size);
    unsigned x = seed * 2654435761u + 12345u;
    while (out.size() < size) {
        out += char(0xFF);
        out += char(0xFB);
        out += char(0x90);
        out += char(0x64);
        for (int i = 0; i < 413 && out.size() < size; ++i) {
            x = x * 1103515245u + 12345u;
            char c = char(x >> 16);
            // Keep the frame sync and the letters "ID3" out of the payload.
            if (uchar(c) == 0xFF || c == 'I')
                c = 0x11;
            out += c;
        }
    }
    // The last header can run past size when fewer than four bytes were left, so the result is cut
    // back.
    out.resize(size);
    return out;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(data), data.size());
}

// Seven bits per byte, most significant first, with each high bit clear; only values below 2^28
// fit, and 257 gives 00 00 02 01.
QByteArray syncsafe(uint32_t v)
{
    QByteArray b(4, '\0');
    b[0] = char((v >> 21) & 0x7F);
    b[1] = char((v >> 14) & 0x7F);
    b[2] = char((v >> 7) & 0x7F);
    b[3] = char(v & 0x7F);
    return b;
}

// Reverses syncsafe for the four bytes starting at `at`, which must all be inside b.
uint32_t syncsafeAt(const QByteArray& b, int at)
{
    return (uint32_t(uchar(b[at])) << 21) | (uint32_t(uchar(b[at + 1])) << 14) |
           (uint32_t(uchar(b[at + 2])) << 7) | uchar(b[at + 3]);
}

QByteArray be32(uint32_t v)
{
    QByteArray b(4, '\0');
    b[0] = char(v >> 24);
    b[1] = char(v >> 16);
    b[2] = char(v >> 8);
    b[3] = char(v);
    return b;
}

QByteArray frame23(const char* id, const QByteArray& body, uint16_t flags)
{
    // The v2.3 layout: a 4-byte id, a plain big-endian size of the body alone, then the flags with
    // the high byte first.
    return QByteArray(id, 4) + be32(uint32_t(body.size())) + char(flags >> 8) + char(flags) + body;
}

// Differs from frame23 only in writing the size syncsafe.
QByteArray frame24(const char* id, const QByteArray& body, uint16_t flags)
{
    return QByteArray(id, 4) + syncsafe(uint32_t(body.size())) + char(flags >> 8) + char(flags) +
           body;
}

QByteArray frame22(const char* id, const QByteArray& body)
{
    // The v2.2 layout keeps the size in 3 bytes, so only its low 24 bits are written.
    const uint32_t n = uint32_t(body.size());
    return QByteArray(id, 3) + char(n >> 16) + char(n >> 8) + char(n) + body;
}

// The header holds the version as major, a zero revision, then the flags; the size counts frames
// plus padding, not the 10 header bytes.
QByteArray tag(int version, const QByteArray& frames, int padding, uint8_t flags)
{
    QByteArray body = frames + QByteArray(padding, '\0');
    return QByteArray("ID3") + char(version) + char(0) + char(flags) +
           syncsafe(uint32_t(body.size())) + body;
}

QString run(const QString& program, const QStringList& args, int* status)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000)) {
        if (status)
            *status = -1;
        return QString();
    }
    if (status)
        *status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput()) +
           QString::fromUtf8(p.readAllStandardError());
}

QString python(const QString& script, const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Forces python's streams to UTF-8 so the output decodes with fromUtf8 whatever the locale.
    env.insert(QStringLiteral("PYTHONIOENCODING"), QStringLiteral("utf-8"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + args);
    bool done = p.waitForFinished(60000);
    QString out = QString::fromUtf8(p.readAllStandardOutput());
    QString err = QString::fromUtf8(p.readAllStandardError());
    // A timeout or nonzero exit marks the test failed but goes on, returning whatever output was
    // read.
    EXPECT_TRUE(done && p.exitCode() == 0) << "python failed: " << err.toStdString();
    return out;
}

void asUnprivileged(const std::function<void()>& fn)
{
    if (::geteuid() != 0) {
        fn();
        return;
    }
    const gid_t gid = ::getegid();
    // The group is changed while still root, and the uid is restored first to regain the right to
    // restore the group; a failing ASSERT returns at once, so fn is skipped if the drop fails.
    ASSERT_EQ(::setegid(65534), 0);
    ASSERT_EQ(::seteuid(65534), 0);
    fn();
    ASSERT_EQ(::seteuid(0), 0);
    ASSERT_EQ(::setegid(gid), 0);
}

} // namespace id3test
