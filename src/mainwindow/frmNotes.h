#pragma once
// The Notes window: a modeless scratch pad kept in the "Notes" file. Closing it saves the text and
// refreshes the main window's notes summary.

#include <QWidget>

class QPlainTextEdit;

class frmNotes : public QWidget {
    Q_OBJECT
public:
    explicit frmNotes(QWidget* parent = nullptr);
    ~frmNotes() override;

    void Form_Load();
    void Form_Resize();
    // False keeps the window open: the notes could not be saved and the text would be lost.
    bool Form_Unload();

    QPlainTextEdit* Text1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The file exists but could not be read: it is never written over.
    bool m_bLoadFailed = false;
    bool m_bUnloaded = false;
};

// The window while it is loaded; nullptr otherwise.
extern frmNotes* g_frmNotes;
// Loads the window on first use and shows it, or brings the open one forward.
void ShowNotes();
