/*
 * Makes test inputs with ffmpeg and inspects outputs with ffprobe and python3, and turns the
 * converter's and the joiner's events into a synchronous result. Every external tool goes through
 * run, where a null string means failure. So the makers return a null path, and probe, python and
 * mp3Frames return an empty object when the tool fails. makeLameCommentMp3 puts a hand-built
 * ID3v2.3 tag in front of an untagged ffmpeg encode. convert and join share awaitEnd, which fills
 * an Outcome from the end events and keeps listening briefly afterwards so that late or repeated
 * events still show.
 */
#include "audio_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <cstring>
#include <iostream>

namespace audiotest {

QString run(const QString& program, const QStringList& args, int timeoutMs)
{
    QProcess p;
    p.start(program, args);
    // A timeout, a crash and a non-zero exit all count as failure; the tool's standard error is
    // printed so that a failing test shows its own message.
    if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit ||
        p.exitCode() != 0) {
        std::cerr << program.toStdString() << " failed: " << p.readAllStandardError().toStdString()
                  << std::endl;
        return QString();
    }
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    // An empty output may come back as a null string; turning it into an empty non-null one keeps
    // null meaning failure only, so callers test isNull, not isEmpty.
    return out.isNull() ? QStringLiteral("") : out;
}

QString makeSignal(const QString& path, const QString& source, int channels,
                   const QStringList& extra)
{
    // "-y" lets a rerun overwrite the target, and "-f lavfi" makes the input a filter graph
    // instead of a file; the channel count is forced on the output.
    QStringList args{
        "-v", "error", "-y", "-f", "lavfi", "-i", source, "-ac", QString::number(channels)};
    args << extra << path;
    return run("ffmpeg", args).isNull() ? QString() : path;
}

QString makeTone(const QString& path, double seconds, int rate, int channels,
                 const QStringList& extra)
{
    return makeSignal(
        path,
        QStringLiteral("sine=frequency=440:sample_rate=%1:duration=%2").arg(rate).arg(seconds),
        channels, extra);
}

QJsonObject probe(const QString& path)
{
    // Only the first audio stream is selected, so "streams" has at most one entry; a failed run
    // gives text that does not parse, and so an empty object.
    const QString out = run("ffprobe", {"-v", "error", "-of", "json", "-show_streams",
                                        "-show_format", "-select_streams", "a:0", path});
    const QJsonObject all = QJsonDocument::fromJson(out.toUtf8()).object();
    QJsonObject r;
    const QJsonArray streams = all.value("streams").toArray();
    if (streams.isEmpty())
        return r;
    const QJsonObject s = streams.at(0).toObject();
    const QJsonObject f = all.value("format").toObject();
    for (const char* key :
         {"codec_name", "codec_tag", "sample_rate", "channels", "bit_rate", "bits_per_raw_sample"})
        r.insert(key, s.value(key));
    // ffprobe writes these as JSON strings; a missing one converts to 0, e.g. a stream without
    // "bit_rate" gives 0.
    r.insert("sample_rate", s.value("sample_rate").toString().toInt());
    r.insert("bit_rate", s.value("bit_rate").toString().toInt());
    // The stream duration is preferred and the format's is the fallback; "12.5" becomes 12.5, and
    // absent in both becomes 0.
    r.insert(
        "duration",
        (s.contains("duration") ? s.value("duration") : f.value("duration")).toString().toDouble());
    r.insert("format_name", f.value("format_name"));
    QJsonObject tags = f.value("tags").toObject();
    const QJsonObject streamTags = s.value("tags").toObject();
    // Stream tags are inserted over the format tags, so a key present in both keeps the stream's
    // value.
    for (auto it = streamTags.begin(); it != streamTags.end(); ++it)
        tags.insert(it.key(), it.value());
    QJsonObject lower;
    // Lower-cased keys let tests look up "title" whatever case the container used; keys that
    // differ only in case collapse into one.
    for (auto it = tags.begin(); it != tags.end(); ++it)
        lower.insert(it.key().toLower(), it.value());
    r.insert("tags", lower);
    return r;
}

std::vector<float> decodePcm(const QString& path)
{
    QProcess p;
    // "-ac 1" downmixes, and f32le on standard output gives raw 32-bit floats at the file's rate,
    // four bytes per sample.
    p.start("ffmpeg", {"-v", "error", "-i", path, "-map", "0:a:0", "-ac", "1", "-f", "f32le", "-"});
    p.waitForFinished(60000);
    const QByteArray raw = p.readAllStandardOutput();
    // Integer division drops a trailing partial sample; a failed or timed-out decode yields a
    // short or empty vector, not an error.
    std::vector<float> pcm(size_t(raw.size()) / sizeof(float));
    if (!pcm.empty()) // an empty vector's data() may be null
        memcpy(pcm.data(), raw.constData(), pcm.size() * sizeof(float));
    return pcm;
}

qint64 decodedSamples(const QString& path)
{
    // decodePcm downmixes to mono, so the length is samples per channel; a 2 s tone at 44100 Hz
    // gives about 88200.
    return qint64(decodePcm(path).size());
}

qint64 onset(const std::vector<float>& pcm, float level)
{
    // The comparison is strict, so a sample exactly at level does not count; an empty or silent
    // buffer gives -1.
    for (size_t i = 0; i < pcm.size(); ++i)
        if (std::fabs(pcm[i]) > level)
            return qint64(i);
    return -1;
}

namespace {

QByteArray utf16le(const QString& text)
{
    // Each UTF-16 code unit goes low byte first, with no terminator and no mark: 'A' becomes 41
    // 00, and a character outside the BMP becomes two units, four bytes.
    QByteArray out;
    for (QChar c : text) {
        out += char(c.unicode() & 0xFF);
        out += char(c.unicode() >> 8);
    }
    return out;
}

// Four bytes, most significant first, of `bits` bits each (7 for a tag's syncsafe size).
QByteArray bigEndian32(quint32 n, int bits = 8)
{
    QByteArray out;
    // With bits = 7 each byte keeps seven bits, so 300 gives 00 00 02 2C (2 * 128 + 44); with the
    // default 8 it is a plain big-endian integer.
    for (int shift = 3 * bits; shift >= 0; shift -= bits)
        out += char((n >> shift) & ((1u << bits) - 1));
    return out;
}

QByteArray frame23(const char* id, const QByteArray& body)
{
    // An ID3v2.3 frame is the four-character id, the body size as a plain big-endian number (not
    // syncsafe in this version), two zero flag bytes, then the body.
    return QByteArray(id) + bigEndian32(quint32(body.size())) + QByteArray(2, '\0') + body;
}

} // namespace

QString makeLameCommentMp3(const QString& path, const QString& title, const QString& comment,
                           bool textBom)
{
    const QString plain = path + ".untagged.mp3";
    // "-id3v2_version 0" stops ffmpeg writing its own ID3v2 tag, so the tag built below is the
    // only one in front of the audio.
    if (makeTone(plain, 1.0, 44100, 2, {"-c:a", "libmp3lame", "-id3v2_version", "0"}).isNull())
        return QString();
    // The text-encoding byte that marks UTF-16 with a byte order mark; both frame bodies start
    // with it.
    const QByteArray utf16(1, '\x01');
    const QByteArray bom("\xFF\xFE", 2);
    const QByteArray noDescription(2, '\0');
    // With the mark the comment text gets no terminator; without it the text is bare little-endian
    // and ends in two zero bytes.
    const QByteArray text =
        textBom ? bom + utf16le(comment) : utf16le(comment) + QByteArray(2, '\0');
    // The title always carries the mark; the comment body is the encoding byte, language "eng", an
    // empty description closed by two zero bytes, then the text.
    const QByteArray frames = frame23("TIT2", utf16 + bom + utf16le(title)) +
                              frame23("COMM", utf16 + "eng" + noDescription + text);
    // The ten-byte header is "ID3", version 3.0, no flags, then the syncsafe size of the frames,
    // which leaves out the header itself.
    const QByteArray tag =
        QByteArray("ID3\x03\x00\x00", 6) + bigEndian32(quint32(frames.size()), 7) + frames;
    // The untagged encode is deleted whether or not reading it worked, so only the tagged file
    // remains; an empty read gives a null result.
    const QByteArray audio = readFile(plain);
    QFile::remove(plain);
    return audio.isEmpty() ? QString() : writeFile(path, tag + audio);
}

QString writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // WriteOnly truncates an existing file; a short write fails just as a failed open does.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QString();
    return path;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // An unreadable file and an empty one both give an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QJsonObject python(const QString& code, const QString& path)
{
    // The code is one argument after -c, and the path becomes sys.argv[1]; a failed script gives a
    // null string and so an empty object.
    const QString out = run("/usr/bin/python3", {"-c", code, path});
    return QJsonDocument::fromJson(out.toUtf8()).object();
}

QJsonObject mp3Frames(const QString& path)
{
    static const char* code = R"PY(
import sys, json
d = open(sys.argv[1], 'rb').read()
pos = 0
if d[:3] == b'ID3':
    pos = 10 + ((d[6]&127)<<21 | (d[7]&127)<<14 | (d[8]&127)<<7 | (d[9]&127))
end = len(d) - 128 if d[-128:-125] == b'TAG' else len(d)
br1 = [0,32,40,48,56,64,80,96,112,128,160,192,224,256,320]
br2 = [0,8,16,24,32,40,48,56,64,80,96,112,128,144,160]
rates = {3: [44100,48000,32000], 2: [22050,24000,16000], 0: [11025,12000,8000]}
out = {"frames": 0, "bitrates": [], "modes": [], "crc": True, "copyright": True,
       "original": True, "rate": 0, "info": "", "infoQuality": -1, "reservoir": 0,
       "scalefactors": 0}
first = True
def side_info(pos, ver, mode, crc):
    # main_data_begin, and how many granule channels carry scalefactors (scalefac_compress > 0)
    nch = 1 if mode == 3 else 2
    s = d[pos + 4 + crc:pos + 4 + crc + 32]
    bits, n = int.from_bytes(s, 'big'), len(s) * 8
    get = lambda off, ln: (bits >> (n - off - ln)) & ((1 << ln) - 1)
    if ver == 3:
        mdb, off, granules, sfc, rest = get(0, 9), 9 + (5 if nch == 1 else 3) + 4 * nch, 2, 4, 26
    else:
        mdb, off, granules, sfc, rest = get(0, 8), 8 + nch, 1, 9, 25
    used = 0
    for g in range(granules * nch):
        used += get(off + 29, sfc) != 0
        off += 29 + sfc + rest
    return mdb, used
while pos + 4 <= end:
    h = d[pos:pos+4]
    if h[0] != 0xFF or (h[1] & 0xE0) != 0xE0:
        pos += 1
        continue
    ver = (h[1] >> 3) & 3
    bi = h[2] >> 4
    ri = (h[2] >> 2) & 3
    if ver == 1 or bi in (0, 15) or ri == 3 or ((h[1] >> 1) & 3) != 1:
        pos += 1
        continue
    br = (br1 if ver == 3 else br2)[bi]
    rate = rates[ver][ri]
    pad = (h[2] >> 1) & 1
    size = (144 if ver == 3 else 72) * br * 1000 // rate + pad
    mode = h[3] >> 6
    crc = 2 if (h[1] & 1) == 0 else 0
    if first:
        side = (32 if mode != 3 else 17) if ver == 3 else (17 if mode != 3 else 9)
        tag = d[pos+4+side+crc:pos+8+side+crc]
        out["info"] = tag.decode('latin1') if tag in (b'Xing', b'Info') else ""
        if out["info"]:
            # The info frame's quality field (flag 8) follows the frame count, byte count and
            # seek table, each present by its own flag: 100 - 10 * VBR quality - quality.
            x = pos + 4 + side + crc
            flags = int.from_bytes(d[x+4:x+8], 'big')
            q = x + 8 + 4 * (flags & 1) + 4 * ((flags >> 1) & 1) + 100 * ((flags >> 2) & 1)
            if flags & 8:
                out["infoQuality"] = (100 - int.from_bytes(d[q:q+4], 'big')) % 10
        out["rate"] = rate
    if not (first and out["info"]):
        mdb, used = side_info(pos, ver, mode, crc)
        out["reservoir"] = max(out["reservoir"], mdb)
        out["scalefactors"] += used
    first = False
    out["frames"] += 1
    out["bitrates"].append(br)
    out["modes"].append(mode)
    out["crc"] = out["crc"] and (h[1] & 1) == 0
    out["copyright"] = out["copyright"] and bool(h[3] & 8)
    out["original"] = out["original"] and bool(h[3] & 4)
    pos += size
print(json.dumps(out))
)PY";
    return python(QString::fromLatin1(code), path);
}

namespace {

// Starts a component's job and waits for its end event (and a short while after it, to catch
// extras), recording the events the converter and the joiner share.
template <class Component>
void awaitEnd(Component& c, void (Component::*start)(), Outcome& o, int timeoutMs)
{
    // The Done, Error and Aborted handlers each quit this loop, as does the timer; after a timeout
    // o.end stays None and o.ends stays 0.
    QEventLoop loop;
    // A notice after any end event is followed by a marker line, so tests can see that the
    // component spoke after it finished; counting ends likewise exposes a second end event.
    QMetaObject::Connection n = QObject::connect(&c, &Component::Notice, [&](const QString& text) {
        o.notices << text;
        if (o.end != End::None)
            o.notices << QStringLiteral("(after the end event)");
    });
    QMetaObject::Connection b = QObject::connect(&c, &Component::Done, [&] {
        o.end = End::Done;
        ++o.ends;
        loop.quit();
    });
    QMetaObject::Connection e =
        QObject::connect(&c, &Component::Error, [&](int32_t code, const QString& text) {
            o.end = End::Error;
            o.code = code;
            o.text = text;
            ++o.ends;
            loop.quit();
        });
    QMetaObject::Connection d = QObject::connect(&c, &Component::Aborted, [&] {
        o.end = End::Aborted;
        ++o.ends;
        loop.quit();
    });
    // The timer is bound to the loop, so it cannot fire into the loop after this function returns
    // and the loop is gone.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    (c.*start)();
    loop.exec();
    // Anything else that was queued for this job would arrive now.
    QElapsedTimer t;
    t.start();
    // Spinning 30 ms longer delivers events already queued for the job while the handlers are
    // still connected.
    while (t.elapsed() < 30)
        QTest::qWait(10);
    // The handlers capture the local loop and the caller's Outcome by reference, so they must be
    // disconnected before either goes out of scope.
    for (const auto& conn : {n, b, e, d})
        QObject::disconnect(conn);
}

} // namespace

Outcome convert(cAudioConverter& c, int timeoutMs)
{
    Outcome o;
    QMetaObject::Connection a =
        QObject::connect(&c, &cAudioConverter::Progress, [&](int p) { o.progress.push_back(p); });
    awaitEnd(c, &cAudioConverter::Convert, o, timeoutMs);
    QObject::disconnect(a);
    return o;
}

Outcome join(cAudioJoin& j, int timeoutMs)
{
    Outcome o;
    QMetaObject::Connection a =
        QObject::connect(&j, &cAudioJoin::Progress, [&](int32_t index, int32_t percent) {
            // A report after the end event is followed by a (-1, -1) pair, e.g. (2, 100) then (-1,
            // -1).
            o.fileProgress.emplace_back(index, percent);
            if (o.end != End::None)
                o.fileProgress.emplace_back(-1, -1); // marks a report after the end
        });
    awaitEnd(j, &cAudioJoin::Join, o, timeoutMs);
    QObject::disconnect(a);
    return o;
}

QStringList strayFiles(const QString& dir, const QStringList& expected)
{
    QStringList stray;
    // Hidden files count, "." and ".." do not, and subfolders are never listed; names are compared
    // exactly, case included.
    for (const QString& name :
         QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
        if (!expected.contains(name))
            stray << name;
    return stray;
}

} // namespace audiotest
