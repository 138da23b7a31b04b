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

// What one open or save dialog shows; each call passes its own, nothing is kept for the next.
struct FileDialogFields {
    FileDialogFields() = default;
    FileDialogFields(const QString& filter, const QString& title, const QString& defExt = QString())
        : sFilter(filter), sTitle(title), sDefExt(defExt)
    {
    }
    QString sFilter; // description NUL pattern NUL ..., patterns separated by ";"
    QString sTitle;
    QString sDefExt; // default extension of the save dialog, without the dot
};

// Starts in the stored last folder (the folder part where a single file was stored).
FileDialogResult ShowOpenDialog(const FileDialogFields& fields, QWidget* hWndOwner,
                                bool bCenterOnOwner);
// A save dialog always asks before it replaces an existing file, and starts in the folder the
// last open dialog started in (the folder part where that was a file).
FileDialogResult ShowSaveDialog(const FileDialogFields& fields, QWidget* hWndOwner,
                                const QString& sName, bool bCenterOnOwner);
// Where the last open dialog of this run started, as the store held it then ("" before the
// first); the save dialog starts there. Forget clears it, as at the start of a run.
QString LastOpenDialogStart();
void ForgetLastOpenDialogStart();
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
