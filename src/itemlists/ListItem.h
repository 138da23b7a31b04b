#pragma once
// One item of an Items List: a row of an items grid, with its 19 cells in the grid's column order.
// Image cells ("Inc", "Type") carry an image index; every cell carries a text ("Type" an empty
// one). The texts are kept in the forms the grid shows and the list file stores.

#include "core/SizeTime.h"

#include <QString>

#include <array>
#include <cstdint>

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

struct ListItem {
    std::array<QString, kListItemColumnCount> cells;
    int32_t inc = kImageNone;  // the "Inc" image: 1 marked
    int32_t type = kImageNone; // the "Type" image

    const QString& text(int column) const { return cells[size_t(column)]; }
    void setText(int column, const QString& value) { cells[size_t(column)] = value; }
    bool isMarked() const { return inc == kImageMarked; }
    bool isDataTrack() const { return type == kImageData; }
    bool isWholeFile() const { return text(ciRangeAll) == QLatin1String("1"); }
    // "COL_BYTES_SIZE" as a number; 0 when it holds none.
    int64_t bytesSize() const;
};

// Whole seconds of a length in milliseconds, halves to the even neighbour.
int64_t MillisecondsToSeconds(int64_t ms);
// Two-digit hours, minutes and seconds ("00:03:25"); hours go on past 23 ("25:01:01").
QString GridTimeText(int64_t seconds);
// "Range" of a range item: start and start + length as grid times, joined by " - ".
QString RangeText(int64_t startSeconds, int64_t lengthSeconds);
// Reads a cell's number ("10", " 10.5 "), false for anything else. Locale-independent.
bool ReadCellNumber(const QString& text, double& value);
// The date value in the general date form of list files: date and long time, the date alone at
// midnight, the time alone for the zero day.
QString CreatedText(DateValue date);
