#include "jobs/DataCdJob.h"

#include "components/FormatSettings.h"
#include "components/audio/AudioCatalog.h"
#include "components/audio/DiscTrackSource.h"
#include "components/audio/LameEncoder.h"
#include "components/audio/cAudioConverter.h"
#include "components/burn/BurnRules.h"
#include "components/burn/DriveMount.h"
#include "components/burn/OpticalDrives.h"
#include "components/burn/cAudioDataBurner.h"
#include "components/burn/cBurner.h"
#include "core/FileFunctions.h"
#include "core/Formats.h"
#include "core/SizeTime.h"
#include "itemlists/ItemsListModel.h"
#include "itemlists/ListItem.h"
#include "jobs/RowOutput.h"
#include "settings/FormatRecords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <climits>

namespace {

// The bit rates a conversion to the caption's format writes at, in kbit/s: `constant` when every
// file's size follows from its length (0 when it varies), `highest` the most any part of a file
// may take; both 0 when the settings give no rate (formats without a set rate).
struct TargetRate {
    int32_t constant = 0;
    int32_t highest = 0;
};

TargetRate targetRate(const QString& caption)
{
    switch (TargetFormatIndex(caption)) {
    case tfMP3: {
        const Mp3FormatSettings mp3 = Mp3FormatFromSettings();
        return {Mp3ConstantKbps(mp3), Mp3HighestKbps(mp3)};
    }
    case tfWMA: {
        const WmaFormatSettings wma = WmaFormatFromSettings();
        const WmaFormat* format = AudioCatalog::wmaFormatAt(wma.lCodecIndex, wma.lFormatIndex);
        const int32_t kbps = format ? format->bitRate / 1000 : 0;
        return {kbps, kbps};
    }
    default:
        return {};
    }
}

int64_t bytesAt(int64_t seconds, int32_t kbps)
{
    return seconds * kbps * 1000 / 8;
}

// "<length> at <rate> kbit/s need <need><size>, the disc holds <capacity>."
QString lengthAtRate(int64_t seconds, const QString& rate, const QString& need, int64_t bytes,
                     int64_t capacity)
{
    return FormatSeconds(int32_t(std::min<int64_t>(seconds, INT32_MAX))) + QStringLiteral(" at ") +
           rate + QStringLiteral(" kbit/s need ") + need + burnrules::megabytes(bytes) +
           QStringLiteral(", the disc holds ") + burnrules::megabytes(capacity) + QLatin1Char('.');
}

// Bytes the disc in the drive of a list entry can take; 0 when unknown (no disc, no drive).
int64_t driveCapacity(const QString& entry)
{
    optical::Drive drive;
    if (entry.isEmpty() || !optical::findDrive(entry.left(1), &drive))
        return 0;
    return optical::capacityBytes(drive);
}

} // namespace

DataCdJob::DataCdJob(QObject* parent)
    : DataCdJob(*new cAudioConverter, *new cAudioDataBurner, *new cBurner, parent)
{
    // Children of the job: they go after the jobs that drive them.
    m_converter.setParent(this);
    m_converter.setObjectName(QStringLiteral("cAudioConverter1"));
    m_first.setParent(this);
    m_first.setObjectName(QStringLiteral("cAudioDataBurner1"));
    m_second.setParent(this);
    m_second.setObjectName(QStringLiteral("cBurner1"));
}

DataCdJob::DataCdJob(cAudioConverter& converter, cAudioDataBurner& firstEngine,
                     cBurner& secondEngine, QObject* parent)
    : QObject(parent), m_converter(converter), m_first(firstEngine), m_second(secondEngine),
      m_conversion(converter), m_rowWork(converter, m_conversion), m_copy(),
      m_firstEngine(firstEngine), m_secondEngine(secondEngine)
{
    m_copy.setObjectName(QStringLiteral("m_copy"));
    connect(&m_conversion, &ToolJob::Progress, this, [this](int32_t percent) {
        if (m_phase == Phase::Converting)
            emit RowProgress(m_rows.CurrentRow(), percent);
    });
    connect(&m_conversion, &ToolJob::Ended, this, [this](const ToolJob::Result& result) {
        if (m_phase != Phase::Converting)
            return;
        emit RowEnded(result);
        switch (result.end) {
        case WorkerJob::End::Done:
            m_rows.ItemDone();
            break;
        case WorkerJob::End::Error:
            RowFailed();
            break;
        case WorkerJob::End::Aborted:
            // The row's end shows the abort; no pass follows.
            EndJob(End::Aborted);
            return;
        }
        NextPass();
    });
    connect(&m_copy, &FileCopyJob::progress, this, &DataCdJob::CopyProgress);
    connect(&m_copy, &FileCopyJob::finished, this,
            [this](WorkerJob::End end, int32_t code, const QString& text) {
                if (m_phase != Phase::Converting || !m_copying)
                    return;
                CopyFinished(end);
                emit CopyEnded({end, code, text});
                NextPass();
            });
    ConnectBurn(m_firstEngine, false);
    ConnectBurn(m_secondEngine, true);
}

// --- the road from the checks to the burn ---

void DataCdJob::Start(const Setup& setup, JobQuestions& questions)
{
    m_questions = &questions;
    m_setup = setup;
    emit Log(QStringLiteral("Preparing to burn: ") + QString::number(RowCount()) +
             QStringLiteral(" tracks."));
    if (setup.engine == 0 && !DriveIsReady()) {
        EndJob(End::Refused);
        return;
    }
    emit Log(QStringLiteral("Destination format: ") + ApplyTargetFormat(m_converter, setup.format));
    Begin(setup);
    if (const QString text = DoesNotFitBefore(); !text.isEmpty()) {
        emit Log(text);
        emit Log(QStringLiteral("Aborted."));
        questions.Ask(text, JobQuestions::Exclamation | JobQuestions::OkOnly);
        EndJob(End::Refused);
        return;
    }
    if (!ConvertWhenItMayNotFit(questions)) {
        emit Log(QStringLiteral("Aborted."));
        EndJob(End::Refused);
        return;
    }
    CreateFolderPath(m_setup.workFolder.chopped(1));
    EraseFolderFiles(m_setup.workFolder);
    emit Started();
    m_phase = Phase::Converting;
    NextPass();
}

bool DataCdJob::DriveIsReady()
{
    const QString letter = m_setup.drive.left(1);
    const QString drive = m_setup.drive.left(2);
    const bool ready = m_first.IsDriveReady(letter);
    if (ready && m_first.IsDiscEmpty(letter))
        return true;
    emit Log(QStringLiteral("The CD drive '") + drive +
             (ready ? QStringLiteral("' is not empty.") : QStringLiteral("' is not ready.")));
    m_questions->Ask(QStringLiteral("Please insert an empty media into drive: ") + drive,
                     JobQuestions::Information | JobQuestions::OkOnly);
    emit Log(QStringLiteral("Aborted."));
    return false;
}

void DataCdJob::NextPass()
{
    emit Converting();
    bool done = true;
    if (m_setup.copyOnly) {
        const CopyEnd end = CopyRows(*m_questions);
        // A copy runs on: its end comes back here for the next row.
        if (end == CopyEnd::Running)
            return;
        done = end == CopyEnd::Done;
    } else {
        const BatchJobLoop::Pass pass = ConvertRows(*m_questions);
        if (pass.end == BatchJobLoop::End::None)
            return;
        if (pass.logAborted)
            emit Log(QStringLiteral("Aborted."));
        done = pass.end == BatchJobLoop::End::Done;
    }
    m_phase = Phase::Idle;
    emit ConversionEnded(done);
    if (done)
        EndOfConversion();
    else
        EndJob(End::Aborted);
}

void DataCdJob::EndOfConversion()
{
    // The disc as chosen now: the user may have chosen another while the rows were written.
    const Disc disc = m_setup.chosenDisc ? m_setup.chosenDisc() : Disc(m_setup);
    if (const QString text = DoesNotFitAfter(disc); !text.isEmpty()) {
        DoesNotFit(text);
        return;
    }
    if (!AskToBurn(*m_questions)) {
        // The converted files stay for the next job; the log says why nothing was burned.
        StatusLine(QStringLiteral("Burn canceled."));
        EndJob(End::NotBurned);
        return;
    }
    m_phase = Phase::Burning;
    if (disc.engine == 0)
        BurnWithFirstEngine(disc);
    else
        BurnWithSecondEngine(disc);
}

void DataCdJob::StatusLine(const QString& text)
{
    emit Log(text);
    emit Status(text);
}

void DataCdJob::DoesNotFit(const QString& text)
{
    // The written files are of no use on this disc: they go at once, and the user is told in a
    // box rather than in a line of the log.
    StatusLine(text);
    EraseWrittenFiles();
    emit ControlsChanged(Controls::Free);
    m_questions->Ask(text, JobQuestions::Exclamation | JobQuestions::OkOnly);
    EndJob(End::NotBurned);
}

void DataCdJob::BurnWithFirstEngine(const Disc& disc)
{
    emit ControlsChanged(Controls::Busy);
    emit Log(QStringLiteral("Add files to burn."));
    int taken = 0;
    for (QString path : WrittenFiles()) {
        if (m_first.AddFile(path)) {
            ++taken;
        } else {
            m_questions->AskWithTitle(QStringLiteral("Error"),
                                      QStringLiteral("Couldn't add the file ") + path,
                                      JobQuestions::Exclamation | JobQuestions::OkOnly);
            emit Log(QStringLiteral("Couldn't add the file ") + GetFileName(path));
            ++m_failedItems;
        }
    }
    emit BurnStarting();
    m_first.VolumeLabel(disc.volumeName);
    m_first.FileSystem(QStringLiteral("CDFS"));
    m_first.PublisherId(m_setup.publisher);
    m_first.ApplicationId(m_setup.publisher);
    m_first.SessionOption(false);
    if (taken == 0) {
        NothingToBurn();
        return;
    }
    if (disc.driveIndex < 0) {
        BurnFailed(QStringLiteral("No drive to burn on."));
        return;
    }
    m_firstEngine.SetDrive(disc.drive.left(1), disc.speed);
    m_firstEngine.Start();
}

void DataCdJob::BurnWithSecondEngine(const Disc& disc)
{
    // What the chosen file systems come to where the image cannot follow them.
    for (const QString& note : burnrules::fileSystemsFor(disc.iso, disc.joliet, disc.udf).notes)
        emit Log(note);
    m_second.NewSession();
    m_second.UseISO(disc.iso);
    m_second.UseJoliet(disc.joliet);
    m_second.UseUDF(disc.udf);
    m_second.VolumeName(disc.volumeName);
    int handed = 0;
    for (QString path : WrittenFiles()) {
        m_second.AddFile(path);
        ++handed;
    }
    emit BurnStarting();
    if (handed == 0) {
        NothingToBurn();
        return;
    }
    emit ControlsChanged(Controls::Burning);
    if (disc.driveIndex < 0) {
        BurnFailed(QStringLiteral("No drive to burn on."));
        return;
    }
    m_secondEngine.SetDrive(disc.driveIndex);
    m_secondEngine.Start();
}

void DataCdJob::NothingToBurn()
{
    // An empty disc is no result of a job: nothing is written and no end-of-job step runs.
    BurnFailed(QStringLiteral("Nothing to burn."));
    m_questions->Ask(QStringLiteral("Nothing to burn."),
                     JobQuestions::Information | JobQuestions::OkOnly);
}

void DataCdJob::BurnFailed(const QString& text)
{
    // No burn could start: the window returns to idle instead of staying locked.
    StatusLine(text);
    emit ControlsChanged(Controls::Free);
    EndJob(End::NotBurned);
}

void DataCdJob::ConnectBurn(BurnToolJob& job, bool secondEngine)
{
    // Both engines' burns are one job; the lines each engine's burn writes stay its own.
    connect(&job, &BurnToolJob::Preparing, this,
            [this] { StatusLine(QStringLiteral("BurnerInitializing...")); });
    connect(&job, &BurnToolJob::FileCount, this, [this](int32_t files, int32_t folders) {
        emit Log(QString::number(files) + QStringLiteral(" files to burn.\r\n") +
                 QString::number(folders) + QStringLiteral(" dirs to burn."));
    });
    connect(&job, &BurnToolJob::AddingFile, this, [this](const QString& path) {
        StatusLine(QStringLiteral("Adding:") + GetFileName(path));
    });
    connect(&job, &BurnToolJob::Writing, this, [this, secondEngine] {
        if (!secondEngine) {
            StatusLine(QStringLiteral("Start the burning process..."));
            return;
        }
        emit ControlsChanged(Controls::Writing);
        StatusLine(QStringLiteral("StartBurning..."));
    });
    connect(&job, &ToolJob::Progress, this, &DataCdJob::BurnProgress);
    connect(&job, &BurnToolJob::Closing, this, [this, secondEngine] {
        if (!secondEngine) {
            StatusLine(QStringLiteral("Closing session..."));
            return;
        }
        emit Log(QStringLiteral("BurnerFinalization - Please wait..."));
        emit Status(QStringLiteral("BurnerFinalization"));
    });
    connect(&job, &ToolJob::Ended, this, [this, &job, secondEngine](const ToolJob::Result& result) {
        if (m_phase == Phase::Burning)
            BurnEnded(job, secondEngine, result);
    });
}

void DataCdJob::BurnEnded(const BurnToolJob& job, bool secondEngine, const ToolJob::Result& result)
{
    m_phase = Phase::Idle;
    m_imageFile = job.ImageFile();
    if (!secondEngine) {
        if (result.end == WorkerJob::End::Done) {
            if (!m_imageFile.isEmpty())
                emit Log(QStringLiteral("Image file: ") + m_imageFile);
            StatusLine(QStringLiteral("Finished"));
            EndJob(End::Burned);
            return;
        }
        emit ControlsChanged(Controls::Free);
        if (result.code == optical::kDoesNotFit) {
            DoesNotFit(result.text);
            return;
        }
        StatusLine(result.text);
        EndJob(End::NotBurned);
        return;
    }
    switch (result.end) {
    case WorkerJob::End::Done:
        StatusLine(QStringLiteral("BurnerCompleted."));
        StatusLine(QStringLiteral("BurnerDoneBurn."));
        if (!m_imageFile.isEmpty())
            emit Log(QStringLiteral("Image file: ") + m_imageFile);
        StatusLine(QStringLiteral("BurnerEnd."));
        emit ControlsChanged(Controls::Free);
        EndJob(End::Burned);
        return;
    case WorkerJob::End::Aborted:
        StatusLine(QStringLiteral("BurnerCanceled..."));
        break;
    case WorkerJob::End::Error:
        break;
    }
    const QString line =
        result.text + QStringLiteral(" (") + QString::number(result.code) + QLatin1Char(')');
    if (result.code == optical::kDoesNotFit) {
        DoesNotFit(line);
        return;
    }
    StatusLine(line);
    emit ControlsChanged(Controls::Free);
    EndJob(End::NotBurned);
}

void DataCdJob::EndJob(End end)
{
    m_phase = Phase::Idle;
    emit JobEnded(end);
}

// --- the drives ---

QStringList DataCdJob::Drives(int engine) const
{
    if (engine == 0)
        return EngineDrives(m_first);
    QStringList names;
    const int32_t count = m_second.DriveCount();
    for (int32_t i = 0; i < count; ++i)
        names << m_second.DriveId(i) + QStringLiteral(" - ") + m_second.DriveName(i);
    return names;
}

QList<int32_t> DataCdJob::Speeds(const QString& letter) const
{
    return EngineSpeeds(m_first, letter);
}

void DataCdJob::OpenTray(const QString& letter)
{
    m_first.OpenTray(letter);
}

void DataCdJob::CloseTray(const QString& letter)
{
    m_first.CloseTray(letter);
}

Result<QString> DataCdJob::DriveFolder(const QString& letter)
{
    optical::Drive drive;
    if (optical::findDrive(letter, &drive))
        return optical::driveFolder(drive);
    return Failure{optical::kNoDrive, QString(), FailureSource("DataCdJob")};
}

void DataCdJob::Begin(const Setup& setup)
{
    m_setup = setup;
    m_rows.Begin();
    m_abort = false;
    const int rows = RowCount();
    m_workNames = QList<std::optional<QString>>(rows);
    m_takenNames.clear();
    m_written = QStringList(rows);
    m_copyRow = 1;
    m_copying = false;
    m_failedItems = 0;
    // Every row is written into the work folder under the name the job gave it; a file there
    // is always asked about.
    m_target.rows = m_setup.rows;
    m_target.folder = m_setup.workFolder;
    m_target.askExisting = [] { return true; };
    m_target.name = [this](int row) { return WorkName(row); };
    m_target.tagText = m_setup.tagText;
}

int DataCdJob::RowCount() const
{
    return m_setup.rows ? m_setup.rows->Rows() : 0;
}

const ListItem& DataCdJob::Item(int row) const
{
    static const ListItem none;
    return m_setup.rows ? m_setup.rows->item(row) : none;
}

QString DataCdJob::WorkName(int row)
{
    if (row < 1 || row > m_workNames.size())
        return QString();
    std::optional<QString>& given = m_workNames[row - 1];
    if (given)
        return *given;
    // A copied file keeps its own format, so it keeps its own extension too.
    const QString file = Item(row).text(ciFile);
    const QString name =
        m_setup.fileName ? m_setup.fileName(row, Item(row),
                                            m_setup.copyOnly ? QFileInfo(file).suffix() : QString())
                         : QString();
    if (!IsUsableOutputName(name))
        return *(given = name);
    // Names that only a letter's case or the extension set apart would meet in the work folder
    // or on the disc: each row gets a name of its own, numbered as the images are.
    for (int n = 1;; ++n) {
        const QString candidate = burnrules::numberedFileName(name, n);
        const QString key = burnrules::discNameKey(candidate);
        if (!m_takenNames.contains(key)) {
            m_takenNames.insert(key);
            return *(given = candidate);
        }
    }
}

QString DataCdJob::DoesNotFitBefore() const
{
    const int64_t capacity = driveCapacity(m_setup.drive);
    if (capacity <= 0)
        return QString();
    const int rows = RowCount();
    if (m_setup.copyOnly) {
        // Copies are as large as their sources: what the sources take is what the disc needs.
        int64_t needed = 0;
        for (int row = 1; row <= rows; ++row)
            needed += QFileInfo(Item(row).text(ciFile)).size();
        if (burnrules::fitsOnDisc(needed, capacity))
            return QString();
        return burnrules::doesNotFitText(needed, capacity);
    }
    const int32_t kbps = targetRate(m_setup.format).constant;
    if (kbps <= 0)
        return QString();
    const int64_t seconds = m_setup.rows->totalSeconds(false);
    const int64_t needed = bytesAt(seconds, kbps);
    // At a constant rate the files come to their estimate within a fraction of a percent; what
    // the file system adds is measured on the converted files before the burn.
    if (burnrules::fitsOnDisc(needed, capacity))
        return QString();
    return QStringLiteral("The marked items do not fit on the disc: ") +
           lengthAtRate(seconds, QString::number(kbps), QStringLiteral("about "), needed, capacity);
}

bool DataCdJob::ConvertWhenItMayNotFit(JobQuestions& questions) const
{
    if (m_setup.copyOnly)
        return true;
    const TargetRate rate = targetRate(m_setup.format);
    // A constant rate is settled by DoesNotFitBefore.
    if (rate.constant > 0 || rate.highest <= 0)
        return true;
    const int64_t capacity = driveCapacity(m_setup.drive);
    if (capacity <= 0)
        return true;
    const int64_t seconds = m_setup.rows->totalSeconds(false);
    const int64_t most = bytesAt(seconds, rate.highest);
    if (burnrules::fitsOnDisc(most, capacity))
        return true;
    const QString text =
        QStringLiteral("The marked items may not fit on the disc: ") +
        lengthAtRate(seconds, QStringLiteral("up to ") + QString::number(rate.highest),
                     QStringLiteral("up to "), most, capacity) +
        QStringLiteral("\r\n\r\nConvert them anyway?");
    return questions.Ask(text, JobQuestions::Question | JobQuestions::YesNo) == JobQuestions::Yes;
}

QString DataCdJob::DoesNotFitAfter(const Disc& disc) const
{
    const int64_t capacity = driveCapacity(disc.drive);
    if (capacity <= 0)
        return QString();
    optical::BurnRequest request;
    request.files = WrittenFiles();
    if (request.files.isEmpty())
        return QString();
    request.volumeName = disc.volumeName;
    // The first engine writes both; the second what its boxes come to.
    request.joliet = true;
    request.rockRidge = true;
    if (disc.engine != 0) {
        const burnrules::FileSystems systems =
            burnrules::fileSystemsFor(disc.iso, disc.joliet, disc.udf);
        request.joliet = systems.joliet;
        request.rockRidge = systems.rockRidge;
    }
    const Result<int64_t> needed = optical::imageBytes(request);
    if (!needed || burnrules::fitsOnDisc(needed.value(), capacity))
        return QString();
    return burnrules::doesNotFitText(needed.value(), capacity);
}

BatchJobLoop::Pass DataCdJob::ConvertRows(JobQuestions& questions)
{
    const BatchJobLoop::Pass pass =
        m_rows.Walk(m_rowWork.LoopRows(m_target, RowCount()),
                    [this, &questions](int row) { return ConvertRow(row, questions); });
    // A row converted ahead that the job did not reach (a "No" to its question, a stop) goes.
    if (pass.end != BatchJobLoop::End::None)
        m_rowWork.DropAhead();
    return pass;
}

BatchJobLoop::TaskResult DataCdJob::ConvertRow(int row, JobQuestions& questions)
{
    const QString name = WorkName(row);
    emit RowStarting(row);
    if (const auto refused = m_rowWork.PrepareRow(
            m_target, row, questions, [this](const QString& line) { emit Log(line); })) {
        // No to the overwrite question keeps the file there as this row's: it goes on the disc
        // in the row's place, as a copy's does.
        if (*refused == BatchJobLoop::TaskResult::Skipped)
            m_written[row - 1] = name;
        return *refused;
    }
    // An abort confirmed while this row was being prepared stops the job before it converts.
    if (m_rows.AbortRequested() || m_abort)
        return BatchJobLoop::TaskResult::Stop;
    m_written[row - 1] = name;
    m_conversion.Start();
    return BatchJobLoop::TaskResult::Started;
}

void DataCdJob::RowFailed()
{
    // A failed row has no file of its own in the work folder.
    const int row = m_rows.CurrentRow();
    if (row >= 1 && row <= m_written.size())
        m_written[row - 1].clear();
    ++m_failedItems;
    m_rows.ItemFailed();
}

namespace {
QString discTrackNotCopied()
{
    return QStringLiteral("a track of an audio CD is no file to burn as it is; untick \"Do not "
                          "convert the source items\" to convert it");
}
} // namespace

DataCdJob::CopyEnd DataCdJob::CopyRows(JobQuestions& questions)
{
    const int rows = RowCount();
    for (;; ++m_copyRow) {
        const int row = m_copyRow;
        // An abort asked for while the previous row copied ends the job before the next row; an
        // abort of the last row's copy ends the job too.
        if (m_abort) {
            EraseFolderFiles(m_setup.workFolder);
            emit Log(QStringLiteral("Aborted."));
            return CopyEnd::Aborted;
        }
        if (row > rows)
            break;
        // A disc's track is no file to copy: only a conversion reads its audio.
        if (discTrackOf(Item(row).text(ciFile))) {
            ++m_failedItems;
            emit CopyEnded({WorkerJob::End::Error, kUnusableNameCode,
                            Item(row).text(ciFile) + QStringLiteral(": ") + discTrackNotCopied()});
            continue;
        }
        const QString name = WorkName(row);
        if (!IsUsableOutputName(name)) {
            // A name that is no file in the work folder fails the row as it fails a conversion:
            // counted, and named as a failed copy is, by its source.
            ++m_failedItems;
            emit CopyEnded(
                {WorkerJob::End::Error, kUnusableNameCode,
                 Item(row).text(ciFile) + QStringLiteral(": ") + UnusableNameText(name)});
            continue;
        }
        const QString target = m_setup.workFolder + name;
        bool copy = true;
        // Something there that is no file is left to the copy, which fails on it with its reason.
        if (QFileInfo(target).isFile()) {
            const int answer = questions.Ask(
                QStringLiteral("The file name ") + name +
                    QStringLiteral(" is already existed in the list to be burn. \r\n\r\n") +
                    QStringLiteral("Overwtie it?"),
                JobQuestions::Information | JobQuestions::YesNoCancel);
            if (answer == JobQuestions::Cancel)
                return CopyEnd::Done;
            // Yes replaces the existing file only once the copy is whole.
            copy = answer == JobQuestions::Yes;
            // No keeps the file there as this row's: it goes on the disc in the row's place.
            if (!copy)
                m_written[row - 1] = name;
        }
        if (copy) {
            emit CopyStarting(row);
            if (m_copy.start(Item(row).text(ciFile), target)) {
                m_copying = true;
                return CopyEnd::Running;
            }
            // A copy that cannot start is a failed row, never one passed over in silence.
            ++m_failedItems;
            emit CopyEnded({WorkerJob::End::Error, -1,
                            Item(row).text(ciFile) + QStringLiteral(": the copy did not start")});
            continue;
        }
        emit CopyPassed(row);
    }
    return CopyEnd::Done;
}

void DataCdJob::CopyFinished(WorkerJob::End end)
{
    m_copying = false;
    const int row = m_copyRow;
    switch (end) {
    case WorkerJob::End::Done:
        m_written[row - 1] = WorkName(row);
        break;
    case WorkerJob::End::Aborted:
        m_abort = true;
        break;
    case WorkerJob::End::Error:
        // A copy that failed counts like a row the converter fails on, and its row stays off
        // the disc.
        ++m_failedItems;
        break;
    }
    ++m_copyRow;
}

QStringList DataCdJob::WrittenFiles() const
{
    // Only the files this job finished (or kept) go on the disc, under the names it gave them; a
    // row that failed, was skipped while converting or came after a cancel has none.
    QStringList files;
    for (const QString& name : m_written)
        if (!name.isEmpty())
            files << m_setup.workFolder + name;
    return files;
}

int DataCdJob::WrittenItems() const
{
    return int(std::count_if(m_written.begin(), m_written.end(),
                             [](const QString& name) { return !name.isEmpty(); }));
}

void DataCdJob::EraseWrittenFiles()
{
    for (QString& name : m_written) {
        if (!name.isEmpty())
            QFile::remove(m_setup.workFolder + name);
        name.clear();
    }
}

void DataCdJob::EraseFolderFiles(const QString& folder)
{
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::NoDotAndDotDot))
        QFile::remove(dir.filePath(name));
}

bool DataCdJob::AskToBurn(JobQuestions& questions)
{
    QString text = QStringLiteral("Burn CD?") + QString(46, ' ');
    if (m_failedItems > 0) {
        // The failures were logged one by one, among many lines: the question would otherwise
        // read as if every item were ready.
        const QString failed = FailedItemsText(m_failedItems, RowCount());
        emit Log(failed);
        text = failed + QStringLiteral("\r\n\r\n") + text;
    }
    return questions.Ask(text, JobQuestions::OkCancel) == JobQuestions::Ok;
}

void DataCdJob::Abort()
{
    m_abort = true;
    if (m_conversion.isRunning())
        m_conversion.Abort();
    else
        m_rows.RequestAbort();
    m_firstEngine.Abort();
    m_secondEngine.Abort();
    if (m_copy.isRunning())
        m_copy.abort();
}

void DataCdJob::Close()
{
    m_conversion.Close();
    m_firstEngine.Close();
    m_secondEngine.Close();
    m_copy.stop();
}
