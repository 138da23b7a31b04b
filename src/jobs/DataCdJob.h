#pragma once
// The data CD maker's job, the whole of it: the drive checked (first engine), the fit checks, a
// conversion job that writes each row's file into the work folder (converted through the one
// batch loop, or copied as it is), the question "Burn CD?", and a burn job of the files it wrote
// on the engine chosen then, set up from the disc as chosen. It names each row's work file
// (numbered, so no two rows meet in the work folder or on the disc), hands the converter each
// row's file, range and tags (and the next row's ahead of its turn), keeps which rows were
// written, and measures whether they fit on the disc. The window is a view over it: the job's
// signals carry its lines, its status, its bars and its end, and the window words the rest.

#include "components/burn/FileCopyJob.h"
#include "jobs/BatchJobLoop.h"
#include "jobs/BurnToolJob.h"
#include "jobs/ConversionRows.h"
#include "jobs/JobQuestions.h"
#include "jobs/ToolJob.h"
#include "platform/Result.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

class ItemsListModel;
struct ListItem;
class cAudioConverter;
class cAudioDataBurner;
class cBurner;

class DataCdJob : public QObject {
    Q_OBJECT
public:
    // The disc as the window chooses it: the drive list's entry and its place in the list, the
    // engine (0 the first, 1 the second), the first engine's speed, the CD name, and the file
    // systems ticked for the second engine.
    struct Disc {
        QString drive;
        int driveIndex = -1;
        int engine = 0;
        int32_t speed = 0;
        QString volumeName;
        bool iso = true;
        bool joliet = true;
        bool udf = false;
    };
    // What one run of the job is handed: its rows, where and how it writes them, and the disc as
    // chosen when it started.
    struct Setup : Disc {
        const ItemsListModel* rows = nullptr; // the list the job was opened over; it stays
        QString workFolder;                   // ends with "/"
        QString format;        // the target format's caption ("MP3 - ..."), for the fit check
        bool copyOnly = false; // the rows' files go on the disc as they are
        QString publisher;     // the program's name, the disc's publisher and application
        // The name the job's file-name pattern gives row `row` (from 1); a non-empty `extension`
        // stands for the format's in the name (a copy keeps its own).
        std::function<QString(int row, const ListItem& item, const QString& extension)> fileName;
        // A tag text with the tag tokens of item `trackNumber` replaced; none: no tags.
        std::function<QString(const QString& text, int trackNumber)> tagText;
        // The disc as chosen when the rows are written: the user may choose another drive or
        // names while they convert, and the burn takes that one. Unset: the disc above.
        std::function<Disc()> chosenDisc;
    };
    // How a run ended: refused before anything was written, aborted while writing the rows,
    // written but not burned (a "Cancel", a disc too small, a burn that failed or was
    // aborted), or burned; the end-of-job steps follow only a burn.
    enum class End { Refused, Aborted, NotBurned, Burned };
    // What the window's controls allow while the job goes on: everything; nothing but the tray
    // links and Abort; nor the tray links (a burn on the second engine); nor Abort (its writing).
    enum class Controls { Free, Busy, Burning, Writing };

    // The job with its own converter and engines ("cAudioConverter1", "cAudioDataBurner1",
    // "cBurner1").
    explicit DataCdJob(QObject* parent = nullptr);
    DataCdJob(cAudioConverter& converter, cAudioDataBurner& firstEngine, cBurner& secondEngine,
              QObject* parent = nullptr);

    // A run over `setup`, its questions put to `questions` (which outlives the run). The run
    // goes on through the converter's, the copies' and the engines' ends; one JobEnded ends it.
    void Start(const Setup& setup, JobQuestions& questions);
    bool CopyOnly() const { return m_setup.copyOnly; }
    int RowCount() const;

    // A new run over `setup`: no row named or written yet, no item failed, no abort asked.
    void Begin(const Setup& setup);
    // The text telling that the rows will not fit on the disc in the drive, before anything is
    // written; empty when they may fit or the disc's size is not known. A copy needs what its
    // sources take; a conversion at a constant bit rate what the rows' seconds take at it.
    QString DoesNotFitBefore() const;
    // Before a conversion whose sizes are known only once written (a variable or average bit
    // rate): when the rows' seconds at the highest rate the format may take exceed the disc,
    // asks through `questions` whether to convert anyway. False when the answer is No.
    bool ConvertWhenItMayNotFit(JobQuestions& questions) const;

    // The text telling that the written files do not fit on `disc`, measured as the image will
    // hold them; empty when they fit or the disc's size is not known.
    QString DoesNotFitAfter(const Disc& disc) const;
    QString DoesNotFitAfter() const { return DoesNotFitAfter(m_setup); }
    // The files the rows were written to, in the rows' order: what the burn adds.
    QStringList WrittenFiles() const;
    int WrittenItems() const;
    // Removes the files this run wrote: none of them goes on a disc any more.
    void EraseWrittenFiles();
    // Rows that were meant to go on the disc and did not: failed, or not taken by the burn.
    int FailedItems() const { return m_failedItems; }
    // The file the last burn on the image drive wrote; empty after any other burn.
    QString ImageFile() const { return m_imageFile; }
    // Deletes the plain files of a work folder; files that cannot go stay.
    static void EraseFolderFiles(const QString& folder);

    // The drives an engine (0 or 1) lists, as the window lists them, the image drive last.
    QStringList Drives(int engine) const;
    // The speeds the first engine writes at on a drive, in KB/s.
    QList<int32_t> Speeds(const QString& letter) const;
    // The trays, through the first engine whichever burns.
    void OpenTray(const QString& letter);
    void CloseTray(const QString& letter);
    // The folder that shows a drive's files (the image drive's images, a disc where the system
    // mounted it); a failure when there is none, whose text says why when that can be said (a
    // letter with no drive has nothing to add to what the burn said).
    static Result<QString> DriveFolder(const QString& letter);

    // Aborts the part that runs: the converting row, the copy or the burn. With no row
    // converting, the next row is not started.
    void Abort();
    // Stops every part without an end (the window closes).
    void Close();

signals:
    // The job's own lines, and the status line (and the caption with it) from the end of the
    // conversion on.
    void Log(const QString& line);
    void Status(const QString& text);
    void ControlsChanged(DataCdJob::Controls controls);
    // The checks are passed, the work folder is emptied, and the rows are about to be written.
    void Started();
    // A pass over the rows begins (the first, and again after each row's end).
    void Converting();
    // A row's conversion starts (before its file is checked): the window shows which; then its
    // progress, and its end before the job goes on.
    void RowStarting(int row);
    void RowProgress(int row, int32_t percent);
    void RowEnded(const ToolJob::Result& result);
    // A copy starts, goes on, ends (before the next), or a row is passed over by the copies. A
    // row whose work name is unusable ends as a failed copy without a start.
    void CopyStarting(int row);
    void CopyProgress(int percent);
    void CopyEnded(const ToolJob::Result& result);
    void CopyPassed(int row);
    // The rows are through: all written (the burn follows) or aborted.
    void ConversionEnded(bool done);
    // The burn's bars start afresh, then move in percents of the whole burn.
    void BurnStarting();
    void BurnProgress(int32_t percent);
    // The run's one end.
    void JobEnded(DataCdJob::End end);

private:
    // The road from the checks to the burn.
    bool DriveIsReady();
    void NextPass();
    void EndOfConversion();
    // Between the halves: true when the user answers OK to "Burn CD?". When items failed, how
    // many is said first, in the log and above the question.
    bool AskToBurn(JobQuestions& questions);
    void DoesNotFit(const QString& text);
    void BurnWithFirstEngine(const Disc& disc);
    void BurnWithSecondEngine(const Disc& disc);
    void BurnFailed(const QString& text);
    void NothingToBurn();
    void ConnectBurn(BurnToolJob& job, bool secondEngine);
    void BurnEnded(const BurnToolJob& job, bool secondEngine, const ToolJob::Result& result);
    void StatusLine(const QString& text);
    void EndJob(End end);

    // Row `row`'s name in the work folder, given once per run.
    QString WorkName(int row);
    const ListItem& Item(int row) const;
    // Starts the next rows' conversions through the loop: each row's work file, tags and range
    // handed to the converter, an existing file asked about. While a row converts, the next one
    // is converted ahead; what was converted ahead and not taken over goes when the pass ends.
    BatchJobLoop::Pass ConvertRows(JobQuestions& questions);
    BatchJobLoop::TaskResult ConvertRow(int row, JobQuestions& questions);
    // The ends of the converting row.
    void RowFailed();
    enum class CopyEnd { Running, Done, Aborted };
    // Copies the next rows until a copy runs or the rows are through; an existing work file is
    // asked about. The copy's end goes to CopyFinished, then on with CopyRows.
    CopyEnd CopyRows(JobQuestions& questions);
    void CopyFinished(WorkerJob::End end);

    enum class Phase { Idle, Converting, Burning };

    cAudioConverter& m_converter;
    cAudioDataBurner& m_first;
    cBurner& m_second;
    BatchJobLoop m_rows;
    ConverterToolJob m_conversion;
    ConversionRows m_rowWork;
    ConversionRows::Target m_target;
    FileCopyJob m_copy;
    DataBurnerJob m_firstEngine;
    BurnerJob m_secondEngine;

    Setup m_setup;
    JobQuestions* m_questions = nullptr;
    Phase m_phase = Phase::Idle;
    bool m_abort = false;
    // The names given to each row, and the disc names given out (as a disc compares them), so
    // no two rows share one.
    QList<std::optional<QString>> m_workNames;
    QSet<QString> m_takenNames;
    // The names of the rows written, so the burn adds exactly the files this run wrote.
    QStringList m_written;
    int m_copyRow = 0; // the row the copies are at, from 1
    bool m_copying = false;
    int m_failedItems = 0;
    QString m_imageFile;
};
