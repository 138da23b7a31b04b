#pragma once
// The data CD maker's job: a conversion job that writes each row's file into the work folder
// (converted through the one batch loop, or copied as it is), followed by a burn job of the
// files it wrote on the chosen engine, with the question "Burn CD?" between the two. It names
// each row's work file (numbered, so no two rows meet in the work folder or on the disc), hands
// the converter each row's file, range and tags (and the next row's ahead of its turn), copies
// rows when nothing is converted, keeps which rows were written, and measures whether they fit
// on the disc. The window is a view over it: it words the lines and fills the bars.

#include "components/burn/FileCopyJob.h"
#include "jobs/BatchJobLoop.h"
#include "jobs/BurnToolJob.h"
#include "jobs/ConversionRows.h"
#include "jobs/JobQuestions.h"
#include "jobs/ToolJob.h"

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
    // The disc: the drive list's entry, and what the image of the written files is made with (the
    // CD name; Joliet and Rock Ridge names on the second engine).
    struct Disc {
        QString drive;
        QString volumeName;
        bool joliet = true;
        bool rockRidge = true;
    };
    // What one run of the job is handed: its rows, where and how it writes them, and the disc as
    // chosen when it started.
    struct Setup : Disc {
        const ItemsListModel* rows = nullptr; // the list the job was opened over; it stays
        QString workFolder;                   // ends with "/"
        QString format;        // the target format's caption ("MP3 - ..."), for the fit check
        bool copyOnly = false; // the rows' files go on the disc as they are
        // The name the job's file-name pattern gives row `row` (from 1); a non-empty `extension`
        // stands for the format's in the name (a copy keeps its own).
        std::function<QString(int row, const ListItem& item, const QString& extension)> fileName;
        // A tag text with the tag tokens of item `trackNumber` replaced; none: no tags.
        std::function<QString(const QString& text, int trackNumber)> tagText;
    };
    enum class CopyEnd { Running, Done, Aborted };

    DataCdJob(cAudioConverter& converter, cAudioDataBurner& firstEngine, cBurner& secondEngine,
              QObject* parent = nullptr);

    // The first half: the rows converted one by one, or copied one by one.
    BatchJobLoop& Rows() { return m_rows; }
    ToolJob& Conversion() { return m_conversion; }
    FileCopyJob& Copy() { return m_copy; }
    // The second half, on the first or the second engine.
    DataBurnerJob& FirstEngine() { return m_firstEngine; }
    BurnerJob& SecondEngine() { return m_secondEngine; }

    // A new run over `setup`: no row named or written yet, no item failed, no abort asked.
    void Begin(const Setup& setup);
    bool CopyOnly() const { return m_setup.copyOnly; }
    // The text telling that the rows will not fit on the disc in the drive, before anything is
    // written; empty when they may fit or the disc's size is not known. A copy needs what its
    // sources take; a conversion at a constant bit rate what the rows' seconds take at it.
    QString DoesNotFitBefore() const;
    // Before a conversion whose sizes are known only once written (a variable or average bit
    // rate): when the rows' seconds at the highest rate the format may take exceed the disc,
    // asks through `questions` whether to convert anyway. False when the answer is No.
    bool ConvertWhenItMayNotFit(JobQuestions& questions) const;

    // Starts the next rows' conversions through the loop: each row's work file, tags and range
    // handed to the converter, an existing file asked about through `questions`. While a row
    // converts, the next one is converted ahead; what was converted ahead and not taken over
    // goes when the pass ends.
    BatchJobLoop::Pass ConvertRows(JobQuestions& questions);
    // The ends of the converting row, from the conversion's Ended.
    void RowDone() { m_rows.ItemDone(); }
    void RowFailed();
    // Copies the next rows until a copy runs or the rows are through; an existing work file is
    // asked about through `questions`. The copy's end goes to CopyEnded, then on with CopyRows.
    CopyEnd CopyRows(JobQuestions& questions);
    // Whether a copy of this run is running: its end is still to come.
    bool Copying() const { return m_copying; }
    // The running copy's end: a whole copy is written, an aborted one stops the run.
    void CopyEnded(WorkerJob::End end);

    // The text telling that the written files do not fit on `disc`, measured as the image will
    // hold them; empty when they fit or the disc's size is not known. The user may choose another
    // drive or names while the rows convert: the burn takes the disc chosen at its start.
    QString DoesNotFitAfter(const Disc& disc) const;
    QString DoesNotFitAfter() const { return DoesNotFitAfter(m_setup); }
    // The files the rows were written to, in the rows' order: what the burn adds.
    QStringList WrittenFiles() const;
    int WrittenItems() const;
    // Removes the files this run wrote: none of them goes on a disc any more.
    void EraseWrittenFiles();
    // Rows that were meant to go on the disc and did not: failed, or not taken by the burn.
    int FailedItems() const { return m_failedItems; }
    void ItemNotBurned() { ++m_failedItems; }

    // Between the halves: true when the user answers OK to "Burn CD?". When items failed, how
    // many is said first, in the log and above the question.
    bool AskToBurn(JobQuestions& questions);
    // Deletes the plain files of a work folder; files that cannot go stay.
    static void EraseFolderFiles(const QString& folder);

    // Aborts the part that runs: the converting row, the copy or the burn. With no row
    // converting, the next row is not started.
    void Abort();
    // Stops every part without an end (the window closes).
    void Close();

signals:
    // A row's conversion starts (before its file is checked): the window shows which.
    void RowStarting(int row);
    // A copy starts, or a row is passed over by the copies (its file was not copied).
    void CopyStarting(int row);
    void CopyPassed(int row);
    // The job's own lines (an existing file's question, a stop, the items that failed).
    void Log(const QString& line);

private:
    // Row `row`'s name in the work folder, given once per run.
    QString WorkName(int row);
    const ListItem& Item(int row) const;
    BatchJobLoop::TaskResult ConvertRow(int row, JobQuestions& questions);
    int RowCount() const;

    BatchJobLoop m_rows;
    ConverterToolJob m_conversion;
    ConversionRows m_rowWork;
    ConversionRows::Target m_target;
    FileCopyJob m_copy;
    DataBurnerJob m_firstEngine;
    BurnerJob m_secondEngine;

    Setup m_setup;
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
};
