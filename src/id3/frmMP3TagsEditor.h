#pragma once
// The MP3 tag editor: one file, its ID3v1 and/or ID3v2 tag on three pages, written by Apply.
// A modeless window of its own; only one exists at a time (g_frmMP3TagsEditor).

#include "id3/cMP3ID3v1.h"
#include "id3/cMP3ID3v2.h"
#include "platform/Result.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabBar;

class frmMP3TagsEditor : public QWidget {
    Q_OBJECT
public:
    explicit frmMP3TagsEditor(QWidget* parent = nullptr);
    ~frmMP3TagsEditor() override;

    // Controls, named as the program names them (tests find them by object name too).
    QWidget* picTitle = nullptr;
    QLabel* lblTitleMain = nullptr;
    QPlainTextEdit* sSourceFile = nullptr;
    QPushButton* cmdSelectFile = nullptr;
    QComboBox* cboID3 = nullptr;
    QTabBar* cTabControl1 = nullptr;
    QWidget* froGeneral = nullptr;
    QWidget* froAdvanced = nullptr;
    QWidget* froLyric = nullptr;
    QLineEdit* txtTitle = nullptr;
    QLineEdit* txtArtist = nullptr;
    QLineEdit* txtAlbum = nullptr;
    QLineEdit* txtYear = nullptr;
    QLineEdit* txtTrackNum = nullptr;
    QComboBox* cboGenre = nullptr;
    QPlainTextEdit* txtDescription = nullptr;
    QLineEdit* txtOriginalArtist = nullptr;
    QLineEdit* txtURL = nullptr;
    QLineEdit* txtEncodedBy = nullptr;
    QLineEdit* txtCopyright = nullptr;
    QPlainTextEdit* txtLyric = nullptr;
    QPushButton* cmdApply = nullptr;
    QPushButton* cmdClose = nullptr;

    void cboID3_Click();
    void cTabControl1_TabClick();
    void cmdSelectFile_Click();
    void cmdApply_Click();
    void cmdClose_Click();

private:
    // What the ID3v2 tag held at the last load, so Apply rewrites only what the user changed.
    struct V2Shown {
        QString artist, title, album, year, comment, track, originalArtist, lyrics, copyright,
            encodedBy, linkTo, genre;
    };

    void Form_Load();
    void buildControls();
    void LoadTagsFromFile(const QString& path);
    // Whether the ID3v1 tag was written: a file too short for one takes none without an error
    // from the class, and the user is told after the ID3v2 tag is written.
    Result<bool> applyV1(int genreNumber);
    Result<> applyV2(int genreNumber, bool genreMatched);

    std::unique_ptr<cMP3ID3v1> m_cID3v1;
    std::unique_ptr<cMP3ID3v2> m_cID3v2;
    bool m_bID3v1 = false;
    bool m_bID3v2 = false;
    V2Shown m_v2Shown;
};

// The one open editor, or nullptr.
extern frmMP3TagsEditor* g_frmMP3TagsEditor;

// The editor, loaded (not shown) when none is open. Closing the window deletes it.
frmMP3TagsEditor* LoadMP3TagsEditor();
// What the main window's "MP3 Tags Editor" command shows: the open editor brought to the front,
// or a new one (without an owner, not modal) centred over the window that asked (by default the
// active window).
frmMP3TagsEditor* ShowMP3TagsEditor(QWidget* asker = nullptr);
