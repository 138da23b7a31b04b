#pragma once
// The Items List file (".flst"): one line of records "<ITEM>" + fourteen fields + "</ITEM>",
// values unescaped, UTF-8, one CR LF at the end. Each record is decoded by itself (one that is no
// UTF-8 in the 8-bit code page), so a damaged byte harms no other record. Reading measures every
// audio file again; writing replaces the file atomically. Records whose audio file is not found
// are not shown but kept.

#include "components/audio/AudioTags.h"
#include "itemlists/ItemsListModel.h"
#include "itemlists/StatusWord.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

// The value of the first field named sTag in sText; "" when either tag is missing or the closing
// one stands before the end of the opening one.
QString GetTagValue(const QString& sTag, const QString& sText);

// The whole file content for the rows, CR LF included. Every value is written as the row holds
// it, but for a marker the reader would take for another field's or record's (a title holding
// "</COL_TAG_TITLE>", a name holding "<COL_FILE>" or "<ITEM>"): its "<" is written as the
// full-width "\uFF1C", so that no text changes any other field.
QByteArray RenderItemsList(const QVector<ListItem>& rows);
// The row as it reads back from the list file: its texts as RenderItemsList writes them.
ListItem ListFileSafeRow(const ListItem& row);

// What a list file holds before its audio files are looked at.
struct ParsedItemsList {
    // One item per record that could be read: its mark, type, name, path, range and tags.
    QVector<ListItem> records;
    // Records left out because they could not be read (a mark or range that is no number, a
    // record cut short, text before, between or after the records).
    int unreadable = 0;
    // The file holds text but not one record: it is no Items List.
    bool noRecord = false;
    // True only when writing the records back gives the file's bytes again, byte for byte: else
    // something in the file (a byte order mark, a line end, a record) would be lost or changed by
    // the next write.
    bool lossless = true;
};
ParsedItemsList ParseItemsList(const QByteArray& bytes);
// True when the row reads back from a list file exactly as it is. The format has no escapes: a
// path or tag holding the file's own markers (say "<ITEM>") would be written changed.
bool RowSurvivesListFile(const ListItem& row);

// What the list shows of an audio file, measured from its headers.
struct MeasuredFile {
    bool exists = false; // a file is there
    bool opened = false; // the audio engine can read it
    int64_t lengthMs = 0;
    int64_t bytes = 0;
    // The cell texts of the size and the creation time, made where the file is measured.
    QString sizeText;
    QString createdText;
    bool tagsRead = false;
    AudioTags tags;
};
MeasuredFile MeasureAudioFile(const QString& path, bool readTags);
// Measures the files on every core; the results come in the order of the paths.
QFuture<MeasuredFile> MeasureAudioFiles(const QStringList& paths, bool readTags);

// "Time", "Size", "Created", "COL_FILE" and "COL_BYTES_SIZE" of a measured file.
void SetMeasuredCells(ListItem& item, const QString& path, const MeasuredFile& measured);

struct ItemsListLoadResult {
    QVector<ListItem> rows;
    int unreadable = 0;    // records that could not be read
    bool noRecord = false; // the file holds text but no record: no Items List
    int dropped = 0;       // records whose audio file is gone or cannot be opened
    int undecodable = 0;   // of those, the files that are there but hold no audio that opens
    // Those records, kept for the list file in their places.
    QVector<ItemsListModel::HiddenRecord> notFound;
    // The file's bytes, to be kept beside it before it is first written again; empty when
    // nothing would be lost.
    QByteArray backup;
};
// The rows of the records whose file still opens, measured again; tags from the audio files when
// tagsFromFiles, else from the records.
ItemsListLoadResult BuildLoadedRows(const ParsedItemsList& parsed, const QByteArray& bytes,
                                    const QVector<MeasuredFile>& measured, bool tagsFromFiles);
// Reads and measures a list at once (the file missing reads as an empty list). The window passes
// the setting that takes the tags from the audio files.
ItemsListLoadResult LoadItemsList(const QString& path, bool tagsFromFiles);
// Puts a loaded list into the model, which remembers the file, any backup still owed and the
// records not found.
void ShowLoadedList(ItemsListModel& model, const QString& path, const ItemsListLoadResult& loaded);

// What the status bar says of the records kept but not shown, short enough for its panel:
// notFound records whose file is not there, unreadable ones whose file no longer opens as audio;
// "" for none.
QString KeptRecordsText(int notFound, int unreadable);
// What the status bar says of the list file at path just read: a file that is no Items List, the
// records that could not be read, the items not shown; the sentence names each. Empty when every
// record is shown.
StatusWord ListReadWord(const QString& path, const ItemsListLoadResult& read);

// Reads a list in the background so that the window stays responsive; progress counts measured
// files, and finished comes once, on the thread that started it.
class ItemsListLoad : public QObject {
    Q_OBJECT
public:
    explicit ItemsListLoad(QObject* parent = nullptr);
    ~ItemsListLoad() override;
    void start(const QString& path, bool tagsFromFiles);
    // From start until finished has been emitted: the rows measured in the background are not the
    // shown ones before the receiver of finished has taken them.
    bool isRunning() const { return m_running; }
    QString path() const { return m_path; }
    const ItemsListLoadResult& result() const { return m_result; }

signals:
    void progress(int value, int maximum);
    void finished();

private:
    friend void HoldListReads(bool hold);
    void collect();

    QFutureWatcher<MeasuredFile> m_watcher;
    QString m_path;
    bool m_running = false;
    QByteArray m_bytes;
    ParsedItemsList m_parsed;
    bool m_tagsFromFiles = false;
    ItemsListLoadResult m_result;
};

// For tests of what happens while a list is read: while held, a read whose files are all measured
// keeps its end (and the list counts as being read) until HoldListReads(false) lets it finish,
// so that a short list stays in reading as long as the test needs. The program never holds.
void HoldListReads(bool hold);

// Beside the list, a name that is no list's: "Rock.flst" keeps "Rock.bak" ("Rock (2).bak" ...).
QString BackupPathFor(const QString& listPath);
// Writes the rows, with the records not found in their places, into the list file at path
// (nothing for a root or drive key, nor for a list other than the one the rows were read from: a
// failure says so). A backup the model still owes for that file is written first; when it cannot
// be, the list is not written.
Result<> SaveItemsList(ItemsListModel& model, const QString& path);
// Writes the list file as a list without items (CR LF), with the same backup rule; the records
// not found go with the rest.
Result<> WriteEmptyItemsList(ItemsListModel& model, const QString& path);
