#pragma once
// The one place where the program asks the user something: message boxes, the common dialogs and
// modal windows. The program runs on QtPresenter; tests install a scripted presenter that answers
// and records, so no test ever blocks on a real modal window.

#include <QColor>
#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

namespace platform {

// Message box styles and answers, as the callers combine them (style | icon | default button).
enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};
enum MsgBoxResult : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7
};

struct MessageBoxRequest {
    QString text;  // exactly as the caller wrote it: CR LF and trailing blanks included
    QString title; // already resolved: never empty
    int style = vbOKOnly;
    QWidget* parent = nullptr;
    int buttons() const { return style & 0x0F; }
    int icon() const { return style & 0xF0; }
    int defaultButton() const { return style & 0xF00; }
};

struct FileDialogRequest {
    enum Kind { Open, OpenMany, Save };
    Kind kind = Open;
    QWidget* parent = nullptr;
    QString title;
    QString folder;      // the folder (or file) the dialog starts in
    QString fileName;    // proposed name (save)
    QStringList filters; // Qt filter strings, e.g. "Audio (*.mp3 *.wav)"
    int filterIndex = 0; // 0-based
    QString defaultSuffix;
};

struct FileDialogAnswer {
    bool cancelled = true;
    QStringList files; // absolute paths
    int filterIndex = 0;
};

class Presenter {
public:
    virtual ~Presenter() = default;
    virtual int messageBox(const MessageBoxRequest& request) = 0;
    virtual FileDialogAnswer fileDialog(const FileDialogRequest& request) = 0;
    // Returns an invalid colour when cancelled.
    virtual QColor colorDialog(QWidget* parent, const QColor& initial) = 0;
    // Returns the empty text when cancelled.
    virtual QString folderDialog(QWidget* parent, const QString& title, const QString& start) = 0;
    // Shows a window modally and returns its result code.
    virtual int execModal(QDialog* dialog) = 0;
};

class QtPresenter : public Presenter {
public:
    int messageBox(const MessageBoxRequest& request) override;
    FileDialogAnswer fileDialog(const FileDialogRequest& request) override;
    QColor colorDialog(QWidget* parent, const QColor& initial) override;
    QString folderDialog(QWidget* parent, const QString& title, const QString& start) override;
    int execModal(QDialog* dialog) override;
};

// The names typed in an open dialog's name box. Text that does not start with a quote is one
// name, taken whole. Otherwise each name stands between quotes, the names separated by blanks
// ("a.mp3" "b.wav"); within a name a doubled quote is one quote of the name ("say ""hi"".mp3"),
// and so is a single quote that is not followed by blanks and a quote or by the end of the text,
// so that the box as the dialog fills it for files chosen with the mouse ("say "hi".mp3"
// "a.mp3") reads right too. A closing quote lost at the end is no matter.
QStringList TypedFileNames(const QString& text);

// The presenter in force; the real one unless a test installed another. Not owned.
Presenter& presenter();
void setPresenter(Presenter* replacement); // nullptr restores the real one

// The application title that a message box naming no title carries ("Korvane 3.1").
void setApplicationTitle(const QString& title);
QString applicationTitle();

// VB MsgBox: an empty title means the application title.
int MsgBox(const QString& prompt, int style = vbOKOnly, const QString& title = QString(),
           QWidget* parent = nullptr);

} // namespace platform
