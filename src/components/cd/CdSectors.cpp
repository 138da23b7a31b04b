#include "components/cd/CdSectors.h"

#include "components/cd/CdDrives.h"

#include <cdio/cdio.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

#include <algorithm>
#include <bit>

namespace {

// Whether paranoia gave up on a stretch of the current sector and skipped it, on this thread
// (its callback carries no context of its own).
thread_local bool t_skipped = false;

void paranoiaReport(long /*position*/, paranoia_cb_mode_t mode)
{
    if (mode == PARANOIA_CB_SKIP)
        t_skipped = true;
}

} // namespace

SectorReader::SectorReader(CdIo_t* cdio, bool image) : m_cdio(cdio)
{
    m_drive = cdio_cddap_identify_cdio(cdio, CDDA_MESSAGE_FORGETIT, nullptr);
    if (!m_drive)
        return;
    if (cdio_cddap_open(m_drive) != 0) {
        cdio_cddap_close_no_free_cdio(m_drive);
        m_drive = nullptr;
        return;
    }
    // An image holds its audio little-endian by definition; a drive's order is probed.
    if (image)
        m_drive->bigendianp = 0;
    m_paranoia = cdio_paranoia_init(m_drive);
    cdio_paranoia_modeset(m_paranoia, PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
}

SectorReader::~SectorReader()
{
    if (m_paranoia)
        cdio_paranoia_free(m_paranoia);
    if (m_drive)
        cdio_cddap_close_no_free_cdio(m_drive);
}

void SectorReader::seek(int32_t lsn)
{
    m_next = lsn;
    if (m_paranoia)
        cdio_paranoia_seek(m_paranoia, lsn, SEEK_SET);
}

bool SectorReader::read(int count, int16_t* out, QString& error)
{
    if (m_paranoia) {
        for (int i = 0; i < count; ++i) {
            t_skipped = false;
            const int16_t* sector = cdio_paranoia_read(m_paranoia, paranoiaReport);
            // Paranoia retries a bad read until it gives up and skips: the audio is lost.
            if (!sector || t_skipped) {
                error = QStringLiteral("Reading sector %1 of the disc failed.").arg(m_next);
                return false;
            }
            std::copy_n(sector, cddrives::kSamplesPerSector * 2,
                        out + size_t(i) * cddrives::kSamplesPerSector * 2);
            ++m_next;
        }
        return true;
    }
    if (cdio_read_audio_sectors(m_cdio, out, m_next, uint32_t(count)) != DRIVER_OP_SUCCESS) {
        error = QStringLiteral("Reading sectors %1 to %2 of the disc failed.")
                    .arg(m_next)
                    .arg(m_next + count - 1);
        return false;
    }
    // CD audio is little-endian on the disc.
    if constexpr (std::endian::native == std::endian::big)
        for (int i = 0; i < count * cddrives::kSamplesPerSector * 2; ++i)
            out[i] = int16_t(uint16_t(out[i]) >> 8 | uint16_t(out[i]) << 8);
    m_next += count;
    return true;
}
