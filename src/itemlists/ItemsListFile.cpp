#include "itemlists/ItemsListFile.h"

#include "components/audio/AudioProbe.h"
#include "components/audio/DiscTrackSource.h"
#include "core/FileFunctions.h"
#include "itemlists/ListNodes.h"
#include "platform/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentMap>

#include <array>
#include <cerrno>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace {

// The stored fields, in file order; each is named after its column's key.
constexpr int kStoredColumns[] = {ciInc,       ciType,           ciItemName,        ciFile,
                                  ciRangeAll,  ciRangeStartTime, ciRangeLengthTime, ciTagAlbum,
                                  ciTagArtist, ciTagComment,     ciTagGen,          ciTagYear,
                                  ciTagTitle,  ciTagTrack};
constexpr int kTagColumns[] = {ciTagAlbum, ciTagArtist, ciTagComment, ciTagGen,
                               ciTagYear,  ciTagTitle,  ciTagTrack};

const QString kItemOpen = QStringLiteral("<ITEM>");
const QString kItemClose = QStringLiteral("</ITEM>");
const QByteArray kLineEnd = "\r\n";
// The record markers as the file's bytes hold them, in either code page.
const QByteArray kItemOpenBytes = "<ITEM>";
const QByteArray kItemCloseBytes = "</ITEM>";

struct FieldTags {
    QString open;
    QString close;
};

FieldTags tagsOf(const QString& name)
{
    return {QLatin1Char('<') + name + QLatin1Char('>'),
            QLatin1String("</") + name + QLatin1Char('>')};
}

// The opening and closing tags of each column's field, made once.
const FieldTags& fieldTags(int column)
{
    static const auto tags = [] {
        std::array<FieldTags, kListItemColumnCount> t;
        for (int c = 0; c < kListItemColumnCount; ++c)
            t[size_t(c)] = tagsOf(ListItemColumnKeyText(c));
        return t;
    }();
    return tags[size_t(column)];
}

QString fieldValue(QStringView text, const FieldTags& tags)
{
    const qsizetype closeAt = text.indexOf(tags.close);
    const qsizetype openAt = text.indexOf(tags.open);
    if (openAt < 0 || closeAt < 0 || closeAt < openAt + tags.open.size())
        return QString();
    const qsizetype start = openAt + tags.open.size();
    return text.mid(start, closeAt - start).toString();
}

QString field(QStringView piece, int column)
{
    return fieldValue(piece, fieldTags(column));
}

// The reader splits records at every "<ITEM>" and takes each field's first opening and first
// closing tag in the record: in the value of the field at `position` (in file order), the opening
// tag of a later field and the closing tag of this or a later one would be taken for the real one.
bool misreadMarkerAt(QStringView text, size_t position)
{
    if (text.startsWith(kItemOpen))
        return true;
    for (size_t p = position; p < std::size(kStoredColumns); ++p) {
        const FieldTags& tags = fieldTags(kStoredColumns[p]);
        if (text.startsWith(tags.close) || (p > position && text.startsWith(tags.open)))
            return true;
    }
    return false;
}

// The value with the "<" of each such marker written as a full-width one: the text stays
// readable, and no field or record is taken from the wrong place.
QString safeValue(const QString& value, size_t position)
{
    QString safe = value;
    for (qsizetype at = safe.indexOf(QLatin1Char('<')); at >= 0;
         at = safe.indexOf(QLatin1Char('<'), at + 1)) {
        if (misreadMarkerAt(QStringView(safe).sliced(at), position))
            safe[at] = QChar(0xFF1C);
    }
    return safe;
}

void appendRecord(QString& out, const ListItem& row)
{
    out += kItemOpen;
    for (size_t p = 0; p < std::size(kStoredColumns); ++p) {
        const int column = kStoredColumns[p];
        const FieldTags& tags = fieldTags(column);
        out += tags.open;
        if (column == ciInc)
            out += QString::number(row.inc);
        else if (column == ciType)
            out += QLatin1String("Audio"); // data tracks come back as audio items
        else
            out += safeValue(row.text(column), p);
        out += tags.close;
    }
    out += kItemClose;
}

// A whole number as the mark needs it; false for anything else.
bool readWholeNumber(const QString& text, int32_t& value)
{
    double v = 0;
    if (!ReadCellNumber(text, v) || std::fabs(v) > std::numeric_limits<int32_t>::max())
        return false;
    value = int32_t(std::nearbyint(v));
    return true;
}

// The record's fields; false for a mark or a range that is no number.
bool readRecord(QStringView piece, ListItem& item)
{
    int32_t inc = 0;
    if (!readWholeNumber(field(piece, ciInc), inc))
        return false;
    item = ListItem();
    item.inc = inc;
    item.type = TypeToIcon(field(piece, ciType));
    item.name = field(piece, ciItemName);
    item.path = field(piece, ciFile);
    if (field(piece, ciRangeAll) == QLatin1String("0")) {
        int64_t start = 0, length = 0;
        if (!ReadRangeSeconds(field(piece, ciRangeStartTime), start) ||
            !ReadRangeSeconds(field(piece, ciRangeLengthTime), length))
            return false;
        item.setRange(start, length);
    } else {
        item.setWholeFile();
    }
    for (int column : kTagColumns)
        item.setText(column, field(piece, column));
    return true;
}

// Bytes outside the records: a byte order mark or blank space loses nothing a list held.
bool holdsText(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    return !bytes.trimmed().isEmpty();
}

// One record's text: UTF-8 when its bytes are, else the 8-bit code page. Each record is decoded
// by itself, so that a stray byte elsewhere in the file changes no other record's text; exact
// turns false when the record would not be written back as the same bytes.
QString decodeRecord(QByteArrayView bytes, bool& exact)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    exact = false;
    return DecodeText(bytes.toByteArray());
}

// A piece from one "<ITEM>" to the next: the record ends at its last "</ITEM>" (a value may hold
// one); what follows it is no part of it.
void readPiece(QByteArrayView piece, ParsedItemsList& parsed)
{
    const qsizetype close = piece.lastIndexOf(kItemCloseBytes);
    // A record cut short (a truncated file, a value holding "<ITEM>") is not guessed at.
    if (close < 0) {
        ++parsed.unreadable;
        parsed.lossless = false;
        return;
    }
    const qsizetype end = close + kItemCloseBytes.size();
    const QByteArrayView after = piece.sliced(end);
    if (!after.isEmpty())
        parsed.lossless = false;
    if (holdsText(after))
        ++parsed.unreadable;
    ListItem item;
    if (!readRecord(decodeRecord(piece.first(end), parsed.lossless), item)) {
        ++parsed.unreadable;
        parsed.lossless = false;
        return;
    }
    parsed.records += item;
}

QByteArray withoutFinalLineEnd(const QByteArray& bytes)
{
    if (bytes.endsWith(kLineEnd))
        return bytes.left(bytes.size() - 2);
    if (bytes.endsWith('\n'))
        return bytes.left(bytes.size() - 1);
    return bytes;
}

Failure refusal(const QString& text)
{
    return Failure{EINVAL, text, FailureSource("ItemsListFile")};
}

Result<> writeList(ItemsListModel& model, const QString& path, const QByteArray& content)
{
    // A root's or a drive's key is no list file, whatever the file system would make of it.
    if (path.isEmpty() || IsMainNode(path) || IsCDNode(path))
        return refusal(QStringLiteral("No Items List is selected."));
    if (model.backupPending() && model.listPath() == path) {
        if (Result<> kept = platform::WriteFileAtomic(BackupPathFor(path), model.originalBytes());
            !kept)
            return kept;
        model.clearPendingBackup();
    }
    return platform::WriteFileAtomic(path, content);
}

} // namespace

QString GetTagValue(const QString& sTag, const QString& sText)
{
    return fieldValue(sText, tagsOf(sTag));
}

QByteArray RenderItemsList(const QVector<ListItem>& rows)
{
    QString text;
    for (const ListItem& row : rows)
        appendRecord(text, row);
    return text.toUtf8() + kLineEnd;
}

ListItem ListFileSafeRow(const ListItem& row)
{
    ListItem safe = row;
    for (size_t p = 0; p < std::size(kStoredColumns); ++p) {
        const int column = kStoredColumns[p];
        // The mark, the type and the range cells are numbers and words the writer makes.
        if (column == ciInc || column == ciType || column == ciRangeAll ||
            column == ciRangeStartTime || column == ciRangeLengthTime)
            continue;
        safe.setText(column, safeValue(row.text(column), p));
    }
    return safe;
}

bool RowSurvivesListFile(const ListItem& row)
{
    if (ListFileSafeRow(row) != row)
        return false;
    const QByteArray bytes = RenderItemsList({row});
    const ParsedItemsList parsed = ParseItemsList(bytes);
    return parsed.lossless && parsed.unreadable == 0 && parsed.records.size() == 1 &&
           RenderItemsList(parsed.records) == bytes;
}

ParsedItemsList ParseItemsList(const QByteArray& bytes)
{
    ParsedItemsList parsed;
    const QByteArray body = withoutFinalLineEnd(bytes);
    // The file is split at the bytes of "<ITEM>", which no multi-byte character of either code
    // page holds; the first piece is what stands before the first record.
    qsizetype next = body.indexOf(kItemOpenBytes);
    if (next < 0)
        next = body.size();
    parsed.noRecord = next == body.size() && holdsText(body);
    if (next > 0)
        parsed.lossless = false;
    if (!parsed.noRecord && holdsText(QByteArrayView(body).first(next)))
        ++parsed.unreadable;
    while (next < body.size()) {
        const qsizetype start = next;
        next = body.indexOf(kItemOpenBytes, start + kItemOpenBytes.size());
        if (next < 0)
            next = body.size();
        readPiece(QByteArrayView(body).sliced(start, next - start), parsed);
    }
    // Anything the writer would not give back (a byte order mark, another line end, a record
    // written differently) would be lost at the next save.
    if (parsed.lossless && RenderItemsList(parsed.records) != bytes)
        parsed.lossless = false;
    return parsed;
}

MeasuredFile MeasureAudioFile(const QString& path, bool readTags)
{
    MeasuredFile m;
    // A disc's track is there when its disc is; its size is that of its audio.
    const std::optional<DiscTrackName> track = discTrackOf(path);
    QString why;
    m.exists = track ? checkDiscTrack(*track, why) : FileExists(path);
    if (!m.exists)
        return m;
    AudioFileInfo info;
    m.opened = probeAudioFile(path, info, readTags ? &m.tags : nullptr);
    if (!m.opened)
        return m;
    m.tagsRead = readTags;
    m.lengthMs = info.lengthMs;
    m.bytes = track ? info.lengthMs * kCdBytesPerSecond / 1000 : QFileInfo(path).size();
    m.sizeText = FormatBytes(double(m.bytes));
    m.createdText = CreatedText(GetFileCreationDate(path));
    return m;
}

QFuture<MeasuredFile> MeasureAudioFiles(const QStringList& paths, bool readTags)
{
    return QtConcurrent::mapped(
        paths, [readTags](const QString& path) { return MeasureAudioFile(path, readTags); });
}

void SetMeasuredCells(ListItem& item, const QString& path, const MeasuredFile& measured)
{
    item.lengthMs = measured.lengthMs;
    item.sizeText = measured.sizeText;
    item.path = path;
    item.createdText = measured.createdText;
    item.bytes = measured.bytes;
}

namespace {

// Reads the list file and starts measuring the files its records name.
QFuture<MeasuredFile> readAndMeasure(const QString& path, bool tagsFromFiles, QByteArray& bytes,
                                     ParsedItemsList& parsed)
{
    QFile file(path);
    bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    parsed = ParseItemsList(bytes);
    QStringList paths;
    for (const ListItem& record : parsed.records)
        paths += record.path;
    return MeasureAudioFiles(paths, tagsFromFiles);
}

} // namespace

ItemsListLoadResult BuildLoadedRows(const ParsedItemsList& parsed, const QByteArray& bytes,
                                    const QVector<MeasuredFile>& measured, bool tagsFromFiles)
{
    ItemsListLoadResult result;
    result.unreadable = parsed.unreadable;
    result.noRecord = parsed.noRecord;
    // An empty file or one empty line is an empty list: nothing to keep.
    if (!parsed.lossless && !bytes.trimmed().isEmpty())
        result.backup = bytes;
    for (qsizetype i = 0; i < parsed.records.size() && i < measured.size(); ++i) {
        if (!measured[i].opened) {
            ++result.dropped;
            result.undecodable += measured[i].exists;
            result.notFound += {int(result.rows.size()), parsed.records[i]};
            continue;
        }
        ListItem row = parsed.records[i];
        SetMeasuredCells(row, row.path, measured[i]);
        if (tagsFromFiles && measured[i].tagsRead)
            row.tags = measured[i].tags;
        result.rows += row;
    }
    return result;
}

ItemsListLoadResult LoadItemsList(const QString& path, bool tagsFromFiles)
{
    QByteArray bytes;
    ParsedItemsList parsed;
    const QVector<MeasuredFile> measured =
        readAndMeasure(path, tagsFromFiles, bytes, parsed).results();
    return BuildLoadedRows(parsed, bytes, measured, tagsFromFiles);
}

void ShowLoadedList(ItemsListModel& model, const QString& path, const ItemsListLoadResult& loaded)
{
    model.setRows(loaded.rows);
    model.setListPath(path);
    if (loaded.backup.isEmpty())
        model.clearPendingBackup();
    else
        model.setPendingBackup(loaded.backup);
    model.setHiddenRecords(loaded.notFound);
}

QString KeptRecordsText(int notFound, int unreadable)
{
    // The status panel is 120 pixels wide: both counts together take the shorter words.
    if (notFound > 0 && unreadable > 0)
        return QStringLiteral("%1 missing, %2 bad").arg(notFound).arg(unreadable);
    if (notFound > 0)
        return QString::number(notFound) + QStringLiteral(" not found");
    if (unreadable > 0)
        return QString::number(unreadable) + QStringLiteral(" unreadable");
    return QString();
}

namespace {

// "1 item" or "2 items".
QString counted(int n, const char* one, const char* many)
{
    return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
}

// The sentence of items not shown for one reason; n is above 0.
QString notShownSentence(int n, const char* whyOne, const char* whyMany)
{
    return counted(n, "item is", "items are") + QStringLiteral(" not shown: ") +
           QLatin1String(n == 1 ? whyOne : whyMany) + QStringLiteral("; the list keeps ") +
           QLatin1String(n == 1 ? "it." : "them.");
}

} // namespace

StatusWord ListReadWord(const QString& path, const ItemsListLoadResult& read)
{
    // Whatever was not read stays in the backup the loaded list owes (BuildLoadedRows).
    if (read.noRecord)
        return {QStringLiteral("No Items List"),
                QStringLiteral("The file '") + GetFileName(path) +
                    QStringLiteral("' is no Items List: it holds no record. A copy of it is kept "
                                   "beside it before the list is next saved.")};
    const int notFound = read.dropped - read.undecodable;
    QStringList sentences;
    if (read.unreadable > 0)
        sentences += counted(read.unreadable, "record", "records") +
                     QStringLiteral(" of the Items List could not be read; the file as it was is "
                                    "kept beside it before the list is next saved.");
    if (notFound > 0)
        sentences +=
            notShownSentence(notFound, "its file is not found", "their files are not found");
    if (read.undecodable > 0)
        sentences +=
            notShownSentence(read.undecodable, "its file holds no audio the program can read",
                             "their files hold no audio the program can read");
    QString word;
    if (read.unreadable == 0)
        word = KeptRecordsText(notFound, read.undecodable);
    else if (sentences.size() == 1)
        word = QString::number(read.unreadable) + QStringLiteral(" not read");
    else // the panel's 120 pixels hold one count
        word = QString::number(read.unreadable + read.dropped) + QStringLiteral(" not shown");
    return {word, sentences.join(QLatin1Char(' '))};
}

namespace {

bool g_listReadsHeld = false;

// The reads whose end is held, in the order they ended.
QVector<ItemsListLoad*>& heldListReads()
{
    static QVector<ItemsListLoad*> loads;
    return loads;
}

} // namespace

void HoldListReads(bool hold)
{
    g_listReadsHeld = hold;
    if (hold)
        return;
    const QVector<ItemsListLoad*> held = std::exchange(heldListReads(), {});
    for (ItemsListLoad* load : held)
        load->collect();
}

ItemsListLoad::ItemsListLoad(QObject* parent) : QObject(parent)
{
    connect(&m_watcher, &QFutureWatcherBase::progressValueChanged, this,
            [this](int value) { emit progress(value, m_watcher.progressMaximum()); });
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &ItemsListLoad::collect);
}

ItemsListLoad::~ItemsListLoad()
{
    heldListReads().removeAll(this);
    m_watcher.cancel();
    m_watcher.waitForFinished();
}

void ItemsListLoad::start(const QString& path, bool tagsFromFiles)
{
    heldListReads().removeAll(this);
    m_watcher.cancel();
    m_watcher.waitForFinished();
    m_path = path;
    m_tagsFromFiles = tagsFromFiles;
    m_result = ItemsListLoadResult();
    m_running = true;
    m_watcher.setFuture(readAndMeasure(path, tagsFromFiles, m_bytes, m_parsed));
}

void ItemsListLoad::collect()
{
    if (m_watcher.isCanceled())
        return;
    if (g_listReadsHeld) {
        heldListReads() += this;
        return;
    }
    m_result = BuildLoadedRows(m_parsed, m_bytes, m_watcher.future().results(), m_tagsFromFiles);
    m_bytes.clear();
    m_parsed = ParsedItemsList();
    m_running = false;
    emit finished();
}

QString BackupPathFor(const QString& listPath)
{
    QString base = QFileInfo(listPath).fileName();
    if (base.endsWith(QLatin1String(".flst")))
        base.chop(5);
    base.replace(QLatin1String(".flst"), QLatin1String("_flst"));
    const QString folder = GetFolderPath(listPath);
    QString candidate = folder + base + QLatin1String(".bak");
    for (int n = 2; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++n)
        candidate = folder + base + QStringLiteral(" (%1).bak").arg(n);
    return candidate;
}

Result<> SaveItemsList(ItemsListModel& model, const QString& path)
{
    // Rows read from one list never go into another list's file, whatever node is selected now.
    if (!model.listPath().isEmpty() && model.listPath() != path)
        return refusal(QStringLiteral("The rows shown belong to another Items List."));
    return writeList(model, path, RenderItemsList(model.fileRecords()));
}

Result<> WriteEmptyItemsList(ItemsListModel& model, const QString& path)
{
    if (Result<> written = writeList(model, path, kLineEnd); !written)
        return written;
    if (model.listPath() == path)
        model.setHiddenRecords({});
    return {};
}
