#include "jobs/RipperJob.h"

#include "components/cd/cAudioCDRipper.h"
#include "itemlists/ItemsListModel.h"
#include "itemlists/ListItem.h"
#include "jobs/RowOutput.h"

RipperJob::RipperJob(JobQuestions& questions, QObject* parent)
    : BatchToolJob(questions, parent), m_ripper(new cAudioCDRipper(this)), m_rip(*m_ripper)
{
    SetItem(m_rip);
}

RipperJob::~RipperJob()
{
    Close();
}

QStringList RipperJob::Devices() const
{
    QStringList names;
    const int32_t n = m_ripper->DeviceCount();
    for (int32_t i = 0; i < n; ++i)
        names << m_ripper->DeviceName(i);
    return names;
}

RipperJob::DriveState RipperJob::SelectDevice(int index)
{
    if (!m_ripper->SelectDevice(index))
        return DriveState::NotSelectable;
    if (!m_ripper->IsAudioCD())
        return DriveState::NotAudioCd;
    if (m_ripper->TrackCount() < 1)
        return DriveState::NoTracks;
    return DriveState::AudioCd;
}

int32_t RipperJob::TrackCount() const
{
    return m_ripper->TrackCount();
}

void RipperJob::SetDevice(int index)
{
    m_ripper->DeviceIndex(index);
}

void RipperJob::Eject()
{
    m_ripper->Eject();
}

QString RipperJob::SetTargetFormat(const QString& caption)
{
    return ApplyTargetFormat(*m_ripper, caption);
}

BatchJobLoop::Rows RipperJob::JobRows()
{
    // Only marked rows are items. Tracks of a disc image rip ahead while one runs; a real drive
    // reads one track at a time.
    const ItemsListModel* rows = m_target.rows;
    return {rows ? rows->Rows() : 0,
            [rows](int row) { return rows->image(row, ciInc) == kImageMarked; },
            [this](int row) { RipAhead(row); }, m_ripper->AheadLimit()};
}

BatchJobLoop::TaskResult RipperJob::StartRow(int row)
{
    const QString name = m_target.name(row);
    const ListItem& item = m_target.rows->item(row);
    m_ripper->Track(row);
    // "[TRACK_NUM]" is the row's number in the job: the loop's cursor is on it.
    ApplyItemTags(*m_ripper, item,
                  [this, row](const QString& text) { return m_target.tagText(text, row); });
    if (const auto refused =
            CheckRowOutput(m_target.folder, name, m_target.askExisting(), m_rip, Questions(),
                           [this](const QString& line) { emit Log(line); }))
        return *refused;
    const QString path = m_target.folder + name;
    const auto [rangeStart, rangeLength] = RangeSeconds(item);
    m_ripper->RangeStart(rangeStart);
    m_ripper->RangeLength(rangeLength);
    m_ripper->OutputFile(path);
    m_rip.Start();
    return BatchJobLoop::TaskResult::Started;
}

void RipperJob::RipAhead(int row)
{
    // The row as its own StartRow will hand it over; when anything differs by then, the ripper
    // rips it anew. A row that will ask before overwriting rips ahead all the same: only its
    // temporary file is written, and a "No" throws it away.
    const int running = m_loop.CurrentRow();
    const QString name = m_target.name(row);
    if (!IsUsableOutputFolder(m_target.folder) || !IsUsableOutputName(name))
        return;
    RowRequest next(m_ripper->Request());
    ApplyItemTags(next, m_target.rows->item(row),
                  [this, row](const QString& text) { return m_target.tagText(text, row); });
    next.range(m_target.rows->item(row));
    next.request().outputFile = m_target.folder + name;
    // The row may have ended meanwhile and the job gone on (or stopped) without this.
    if (m_loop.CurrentRow() != running || !m_rip.isRunning())
        return;
    m_ripper->RipAhead(row, next.request());
}

void RipperJob::RowsEnded()
{
    // Tracks ripped ahead that the job did not take (a "No" to their question, a stop) go.
    m_ripper->DropAhead();
}
