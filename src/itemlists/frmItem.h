#pragma once
// The item properties dialog: one row of the shown Items List, its file's information, the range
// the tools process and the tags they write. It keeps no copy of the item: it shows the row's
// cells and writes an edit back into the row and the list file.

#include <QDialog>

#include <cstdint>
#include <functional>

class ItemsListModel;
class QFrame;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;
class QTimeEdit;

class frmItem : public QDialog {
    Q_OBJECT
public:
    // What the dialog left behind: the row it showed last (the grid's selection follows it) and
    // whether any save reached the list file.
    struct Result {
        int row = 0;
        bool saved = false;
    };
    // What a double click on a row and "Rename Item" open: the dialog on `row` (from 1) of the
    // model, modal and owned by `owner`. A data track is refused with a message and a row that
    // does not exist opens nothing (row 0 in the result). `rowShown` is told each row the dialog
    // moves to, so that the caller's grid selection follows.
    static Result ShowFor(QWidget* owner, ItemsListModel& model, int row, const QString& listFile,
                          std::function<void(int row)> rowShown = {});

    frmItem(QWidget* owner, ItemsListModel& model, const QString& listFile, int row);

    // The shown row (its title, information and range) and the navigation position; equal
    // whenever the user can act.
    int lItem = 0;
    int l_lGridRowNum = 0;

    void ShowItemAtRow(int row);
    void cmdNext_Click();
    void cmdBack_Click();
    // 0 saved; -1 the name was refused; 1 the range was refused; 2 the list file could not be
    // written (the row is as the file holds it, the boxes keep the edit).
    int SaveItemToGrid();
    void cmdOk_Click();
    void cmdApply_Click();
    void cmdExit_Click();
    bool anySaved() const { return m_saved; }

    QFrame* picTitle = nullptr;
    QLabel* lblTitle = nullptr;
    QTabBar* cTabControl1 = nullptr;
    QFrame* TabInfo = nullptr;
    QFrame* TabRange = nullptr;
    QFrame* TabTags = nullptr;
    QLineEdit* txtItemName = nullptr;
    QLabel* lblFileName = nullptr;
    QLabel* lblPath = nullptr;
    QLabel* lblFormat = nullptr;
    QLabel* lblSamples = nullptr;
    QLabel* lblBitrate = nullptr;
    QLabel* lblChannels = nullptr;
    QLabel* lblTotalSize = nullptr;
    QLabel* lblTotalTime = nullptr;
    QLabel* lblCreated = nullptr;
    QRadioButton* ptnAllFile = nullptr;
    QRadioButton* ptnConvertByTime = nullptr;
    QLabel* Label20 = nullptr;
    QTimeEdit* dtStartAfter = nullptr;
    QPushButton* cmdGoTSoStart = nullptr;
    QLabel* Label21 = nullptr;
    QTimeEdit* dtUntil = nullptr;
    QPushButton* cmdGoToEnd = nullptr;
    QLineEdit* txtTagArtist = nullptr;
    QLineEdit* txtTagSong = nullptr;
    QLineEdit* txtTagAlbum = nullptr;
    QLineEdit* txtTagGenre = nullptr;
    QLineEdit* txtTagTrack = nullptr;
    QLineEdit* txtTagYear = nullptr;
    QLineEdit* txtTagComment = nullptr;
    QLabel* lblDefaultID3Tags = nullptr;
    QLabel* lblID3TagParameters = nullptr;
    QPushButton* cmdBack = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdApply = nullptr;
    QPushButton* cmdExit = nullptr;

signals:
    void rowShown(int row);

private:
    void buildControls();
    void buildInfoPage(QWidget* pages);
    void buildRangePage(QWidget* pages);
    void buildTagsPage(QWidget* pages);
    QLayout* buildButtons();
    void connectControls();
    void Form_Load();
    void GetFileInfo();
    void SetIDvTags();
    void GetRangeOptions();
    void UpdateRangeControls();
    void HideItemPages();
    void cTabControl1_TabClick();
    void updateNavigation();
    // A picker past the item's total time comes back to it.
    void limitToTotal(QTimeEdit* picker);
    int64_t totalSeconds() const;

    ItemsListModel& m_model;
    QString m_listFile;
    bool m_saved = false;
};
