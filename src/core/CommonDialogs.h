#pragma once
// The open, save, colour and folder dialogs of the whole program, on Qt's dialogs through the
// platform presenter (so tests answer them). Qt centres a dialog on its owner by itself.

#include <QString>
#include <QStringList>

#include <cstdint>

class QWidget;

struct FileDialogResult {
    int32_t nCount = 0; // no cap on how many files one choice may hold
    // Position 0: the full path of a single chosen file, or the folder of several (open); the
    // full path (save). Positions 1..nCount: the names relative to sFolder (open), the full
    // path (save). Empty when cancelled.
    QStringList sNames;
    // Open: the folder of the chosen files, without a trailing "/" (the root stays "/").
    // Save: the folder of the chosen path with its trailing "/". Empty when cancelled.
    QString sFolder;
    bool bCancelled = true;
};

struct ColorDialogResult {
    int32_t lColor = -1; // 0x00BBGGRR, -1 when cancelled
    bool bCancelled = true;
};

// The record shared by the open and save dialogs; its fields keep their values between calls.
struct OpenFileNameRecord {
    QString lpstrFilter; // description NUL pattern NUL ..., patterns separated by ";"
    QString lpstrTitle;
    QString lpstrDefExt;     // default extension of the save dialog, without the dot
    QString lpstrInitialDir; // set by the open dialog from the stored last folder
};
extern OpenFileNameRecord g_OFN;

// Starts in the stored last folder (the folder part where a single file was stored).
FileDialogResult ShowOpenDialog(QWidget* hWndOwner, bool bCenterOnOwner);
// A save dialog always asks before it replaces an existing file, and starts in the folder the
// last open dialog started in (the folder part where that was a file).
FileDialogResult ShowSaveDialog(QWidget* hWndOwner, const QString& sName, bool bCenterOnOwner);
// Starts on white; the sixteen custom colours are preset at the first call of a run and keep the
// user's changes until the program ends.
ColorDialogResult ShowColorDialog(QWidget* hWndOwner, bool bCenterOnOwner);
// The chosen folder (no trailing "/" but for the root), or "" when cancelled.
QString BrowseForFolder(const QString& sTitle, const QString& sInitialFolder, QWidget* hWndOwner,
                        bool bStatusText = true, const QString& sRoot = QString(),
                        bool bNewStyle = true, bool bIncludeFiles = false);

// The NUL-pair filter text as Qt filter strings ("Description (*.a *.b)"): Qt takes its patterns
// from the last parentheses, separated by blanks.
QStringList QtFileFilters(const QString& nulFilter);

// Where the open dialog's last folder is kept in the per-user store.
extern const QString kLastFolderApp; // "CommonDialogs"
