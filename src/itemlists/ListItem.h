#pragma once
// One item of an Items List: a row of an items grid, with its 19 cells in the grid's column order.
// Image cells ("Inc", "Type") carry an image index and no text. The row keeps its path, length,
// range and tags typed; the cell texts are made from them in the forms the grid shows and the list
// file stores.

#include "components/audio/AudioTags.h"
#include "core/SizeTime.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <optional>

enum ListItemColumnKey : int {
    ciInc = 0,
    ciType,
    ciItemName,
    ciSize,
    ciTime,
    ciCreated,
    ciRange,
    ciFile,
    ciRangeAll,
    ciRangeStartTime,
    ciRangeLengthTime,
    ciBytesSize,
    ciTagAlbum,
    ciTagArtist,
    ciTagComment,
    ciTagGen,
    ciTagYear,
    ciTagTitle,
    ciTagTrack,
    kListItemColumnCount
};

// The key of a column ("Inc" ... "COL_TAG_TRACK"); "" outside the columns.
QString ListItemColumnKeyText(int column);
// The column of a key, -1 for a key no column has (exact comparison).
int ListItemColumnIndex(const QString& key);
// The header the main window's grid shows ("Time" reads "Time-Length"; hidden columns: the key).
QString ListItemColumnHeader(int column);
// Width in the main window's grid; -1 for the hidden data columns.
int ListItemColumnWidth(int column);
// Only "Inc", "Type", "Item Name" and "Range" are shown in the main window's grid.
bool ListItemColumnShownInMain(int column);

// Image indexes of the grid's image list.
constexpr int32_t kImageNone = -1;    // a cell no image was written into
constexpr int32_t kImageUnmarked = 0; // also "any other type word"
constexpr int32_t kImageMarked = 1;
constexpr int32_t kImageAudio = 3;
constexpr int32_t kImageData = 4;

// "Data" 4, "Audio" 3, any other text 0; exact comparison.
int32_t TypeToIcon(const QString& sType);

// One item with typed fields. `text` and `setText` are its cells in the text form the grid shows
// and the list file stores: the typed columns are written and read through that form, so a row
// set from the texts the program writes gives the same texts back.
struct ListItem {
    int32_t inc = kImageNone;  // the "Inc" image: 1 marked
    int32_t type = kImageNone; // the "Type" image
    QString name;              // "Item Name"
    QString path;              // "COL_FILE"
    int64_t lengthMs = -1;     // play length of the whole file; -1 not measured ("Time" empty)
    int64_t bytes = -1;        // file size ("COL_BYTES_SIZE"); -1 not known
    // "Size" and "Created": shown only, made where the file was measured.
    QString sizeText;
    QString createdText;
    // "COL_RANGE_ALL", "COL_RANGE_START_TIME" and "COL_RANGE_LENGTH_TIME", in whole seconds;
    // a range cell that was never written is empty (a whole-file row has neither).
    bool wholeFile = true;
    std::optional<int64_t> rangeStart;
    std::optional<int64_t> rangeLength;
    AudioTags tags; // the seven "COL_TAG_*" cells, tokens unexpanded

    QString text(int column) const;
    // A text the column's type cannot hold leaves a typed cell empty; "Range" is made from the
    // range cells and is not set.
    void setText(int column, const QString& value);
    bool isMarked() const { return inc == kImageMarked; }
    bool isDataTrack() const { return type == kImageData; }
    bool isWholeFile() const { return wholeFile; }
    // Whole seconds of the length, as "Time" shows them; -1 when not measured.
    int64_t lengthSeconds() const;
    // What a job plays of the row: the whole file's seconds, or the range's length. None when
    // that is not known.
    std::optional<int64_t> playSeconds() const;
    // Writes the three range cells at once: a range by start and length, or the whole file.
    void setRange(int64_t startSeconds, int64_t lengthSeconds);
    void setWholeFile();
    // "COL_BYTES_SIZE" as a number; 0 when it holds none.
    int64_t bytesSize() const { return std::max<int64_t>(bytes, 0); }

    bool operator==(const ListItem&) const = default;
};

// Whole seconds of a length in milliseconds, halves to the even neighbour.
int64_t MillisecondsToSeconds(int64_t ms);
// Two-digit hours, minutes and seconds ("00:03:25"); hours go on past 23 ("25:01:01").
QString GridTimeText(int64_t seconds);
// "Range" of a range item: start and start + length as grid times, joined by " - ".
QString RangeText(int64_t startSeconds, int64_t lengthSeconds);
// Reads a cell's number ("10", " 10.5 "), false for anything else. Locale-independent.
bool ReadCellNumber(const QString& text, double& value);
// The one reader of a time text ("00:03:25", "0:03:25", "25:01:01"): whole hours, then minutes and
// seconds below 60; false for anything else.
bool ReadGridTime(const QString& text, int64_t& seconds);
// Seconds of a range cell: a number from 0 on, up to the largest whole seconds count, taken to the
// nearest whole second (halves to even); false for anything else.
bool ReadRangeSeconds(const QString& text, int64_t& seconds);
// The date value in the general date form of list files: date and long time, the date alone at
// midnight, the time alone for the zero day.
QString CreatedText(DateValue date);
