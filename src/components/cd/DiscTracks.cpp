#include "components/cd/DiscTracks.h"

#include "components/audio/DiscTrackSource.h"
#include "components/cd/CdSectors.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QThread>
#include <QtEndian>

#include <cdio/cdio.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace cddrives {

namespace {

struct DriveHolder {
    std::thread::id owner;
    int depth = 0;
};

struct Claims {
    std::mutex mutex;
    std::condition_variable freed;
    std::map<QString, DriveHolder> held; // by device address
};

Claims& claims()
{
    static Claims c;
    return c;
}

constexpr int kHeaderBytes = 44;

// The 44 bytes that make the track's samples a WAV file.
QByteArray wavHeader(int32_t sectors)
{
    const quint32 data = quint32(sectors) * kBytesPerSector;
    QByteArray h(kHeaderBytes, '\0');
    char* p = h.data();
    const auto put32 = [](char* at, quint32 v) { qToLittleEndian(v, at); };
    const auto put16 = [](char* at, quint16 v) { qToLittleEndian(v, at); };
    memcpy(p, "RIFF", 4);
    put32(p + 4, 36 + data);
    memcpy(p + 8, "WAVEfmt ", 8);
    put32(p + 16, 16);
    put16(p + 20, 1); // PCM
    put16(p + 22, 2);
    put32(p + 24, 44100);
    put32(p + 28, 44100 * 4);
    put16(p + 32, 4);
    put16(p + 34, 16);
    memcpy(p + 36, "data", 4);
    put32(p + 40, data);
    return h;
}

// The reason a track cannot be read, `why` being what the drive or the image said. The drive's
// name ends in a colon, so the reason comes as a sentence of its own.
QString unreadable(const DiscTrackName& name, const QString& why)
{
    return QStringLiteral("Track %1 of the disc in %2 cannot be read. %3")
        .arg(name.track)
        .arg(name.drive, why);
}

// The drive a track names; false with the reason.
bool driveOf(const DiscTrackName& name, CdDrive& drive, QString& error)
{
    const int index = indexOfLetter(name.drive);
    const QVector<CdDrive> drives = list();
    if (index < 0 || index >= drives.size()) {
        error = QStringLiteral("There is no drive %1 to read track %2 from.")
                    .arg(name.drive)
                    .arg(name.track);
        return false;
    }
    drive = drives[index];
    return true;
}

// The named audio track on a disc; null with the reason, which names the drive and the track.
const CdTrack* audioTrackOf(const DiscTrackName& name, const CdToc& toc, QString& error)
{
    const CdTrack* found = toc.track(name.track);
    if (toc.tracks.empty())
        error = QStringLiteral("There is no disc in %1 to read track %2 from.")
                    .arg(name.drive)
                    .arg(name.track);
    else if (!found)
        error = QStringLiteral("The disc in %1 has no track %2.").arg(name.drive).arg(name.track);
    else if (!found->audio)
        error = QStringLiteral("Track %1 of the disc in %2 is a data track, not audio.")
                    .arg(name.track)
                    .arg(name.drive);
    else if (found->sectors <= 0)
        error = QStringLiteral("Track %1 of the disc in %2 has no audio on the disc.")
                    .arg(name.track)
                    .arg(name.drive);
    else
        return found;
    return nullptr;
}

// The track's length in samples from the disc's table of contents (an image's from the cache of
// unchanged images); -1 with the reason.
int64_t trackSamples(const DiscTrackName& name, QString& error)
{
    CdDrive drive;
    if (!driveOf(name, drive, error))
        return -1;
    CdToc toc;
    QString why;
    if (!readToc(drive, toc, why)) {
        error = unreadable(name, why);
        return -1;
    }
    const CdTrack* track = audioTrackOf(name, toc, error);
    return track ? int64_t(track->sectors) * kSamplesPerSector : -1;
}

// A track's audio as a WAV file: the header, then the track's sectors, read a few at a time as
// the reader moves through them. It holds its drive for as long as it is open.
class TrackDevice : public QIODevice {
public:
    TrackDevice(std::unique_ptr<DriveClaim> claim, const CdDrive& drive, CdIo_t* cdio,
                const CdTrack& track)
        : m_claim(std::move(claim)), m_cdio(cdio),
          m_reader(std::make_unique<SectorReader>(cdio, drive.image)), m_first(track.firstLsn),
          m_sectors(track.sectors), m_header(wavHeader(track.sectors))
    {
    }
    ~TrackDevice() override
    {
        close();
        // The reads end before the disc is closed, and the disc before the drive is let go.
        m_reader.reset();
        cdio_destroy(m_cdio);
    }

    bool isSequential() const override { return false; }
    qint64 size() const override { return kHeaderBytes + qint64(m_sectors) * kBytesPerSector; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        qint64 done = 0;
        qint64 at = pos();
        while (done < maxSize && at < size()) {
            qint64 n = 0;
            if (at < kHeaderBytes) {
                n = std::min<qint64>(maxSize - done, kHeaderBytes - at);
                memcpy(data + done, m_header.constData() + at, size_t(n));
            } else {
                const qint64 offset = at - kHeaderBytes;
                const int32_t sector = int32_t(offset / kBytesPerSector);
                if (!loadChunk(sector))
                    return done > 0 ? done : -1;
                const qint64 from = offset - qint64(m_chunkStart) * kBytesPerSector;
                const qint64 held = qint64(m_chunkCount) * kBytesPerSector - from;
                n = std::min(maxSize - done, held);
                memcpy(data + done, reinterpret_cast<const char*>(m_chunk.data()) + from,
                       size_t(n));
            }
            done += n;
            at += n;
        }
        return done;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    // Sectors from `sector` (of the track) in the chunk, unless they are there already.
    bool loadChunk(int32_t sector)
    {
        if (m_chunkStart >= 0 && sector >= m_chunkStart && sector < m_chunkStart + m_chunkCount)
            return true;
        // A quarter second a read: reading on from the last chunk keeps paranoia's own order.
        constexpr int kChunkSectors = 19;
        const int count = std::min(kChunkSectors, m_sectors - sector);
        m_chunk.resize(size_t(count) * kSamplesPerSector * 2);
        if (m_reader->next() != m_first + sector || m_chunkStart < 0)
            m_reader->seek(m_first + sector);
        QString error;
        if (!m_reader->read(count, m_chunk.data(), error)) {
            m_chunkStart = -1;
            setErrorString(error);
            return false;
        }
        if constexpr (QSysInfo::ByteOrder == QSysInfo::BigEndian)
            for (int16_t& s : m_chunk)
                s = qToLittleEndian(s);
        m_chunkStart = sector;
        m_chunkCount = count;
        return true;
    }

    std::unique_ptr<DriveClaim> m_claim;
    CdIo_t* m_cdio;
    std::unique_ptr<SectorReader> m_reader;
    int32_t m_first;
    int32_t m_sectors;
    QByteArray m_header;
    std::vector<int16_t> m_chunk;
    int32_t m_chunkStart = -1;
    int32_t m_chunkCount = 0;
};

std::unique_ptr<QIODevice> openTrack(const DiscTrackName& name, QString& error)
{
    CdDrive drive;
    if (!driveOf(name, drive, error))
        return nullptr;
    // The window's thread (the player) is told at once rather than held while another job reads.
    const bool windowThread = QCoreApplication::instance() &&
                              QThread::currentThread() == QCoreApplication::instance()->thread();
    auto claim = std::make_unique<DriveClaim>(drive, windowThread ? std::chrono::milliseconds(0)
                                                                  : DriveClaim::kWait);
    if (!claim->held()) {
        error = DriveClaim::busy(drive);
        return nullptr;
    }
    QString why;
    CdIo_t* cdio = open(drive, why);
    if (!cdio) {
        error = unreadable(name, why);
        return nullptr;
    }
    // The table of contents of the disc opened, so the track read is the one on it now.
    const CdToc toc = readToc(cdio);
    const CdTrack* track = toc.complete() ? audioTrackOf(name, toc, error) : nullptr;
    if (!toc.complete())
        error = unreadable(name, incompleteImage(drive));
    if (!track) {
        cdio_destroy(cdio);
        return nullptr;
    }
    auto device = std::make_unique<TrackDevice>(std::move(claim), drive, cdio, *track);
    device->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    return device;
}

} // namespace

DriveClaim::DriveClaim(const CdDrive& drive, std::chrono::milliseconds wait)
{
    if (drive.image) {
        m_held = true;
        return;
    }
    Claims& c = claims();
    std::unique_lock lock(c.mutex);
    const std::thread::id me = std::this_thread::get_id();
    const auto free = [&] {
        const auto it = c.held.find(drive.address);
        return it == c.held.end() || it->second.owner == me;
    };
    if (!c.freed.wait_for(lock, wait, free))
        return;
    DriveHolder& holder = c.held[drive.address];
    holder.owner = me;
    ++holder.depth;
    m_address = drive.address;
    m_held = true;
}

DriveClaim::~DriveClaim()
{
    if (m_address.isEmpty())
        return;
    Claims& c = claims();
    {
        std::lock_guard lock(c.mutex);
        const auto it = c.held.find(m_address);
        if (it != c.held.end() && --it->second.depth == 0)
            c.held.erase(it);
    }
    c.freed.notify_all();
}

QString DriveClaim::busy(const CdDrive& drive)
{
    return QStringLiteral("The drive %1 is busy: another job is reading its disc.")
        .arg(drive.letter);
}

void installTrackReader()
{
    DiscTrackReader reader;
    reader.open = openTrack;
    reader.samples = trackSamples;
    reader.readsAlone = [](const DiscTrackName& name) {
        CdDrive drive;
        QString error;
        return driveOf(name, drive, error) && !drive.image;
    };
    setDiscTrackReader(std::move(reader));
}

} // namespace cddrives
