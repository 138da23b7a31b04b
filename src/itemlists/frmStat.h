#pragma once
// The add-files window: the one way files enter an Items List. It measures the paths on every
// core, appends a row per audio file to the list's rows in the paths' order, and shows its
// progress with a Cancel button. At the end one message names every file it could not add and
// why; folders, and dropped files of other formats, stay out quietly. Saving the list is the
// caller's step.

#include "components/audio/AudioTags.h"

#include <QDialog>
#include <QFutureWatcher>
#include <QStringList>

#include "itemlists/AddFiles.h"

class ItemsListModel;
class QLabel;
class QProgressBar;
class QPushButton;

class frmStat : public QDialog {
    Q_OBJECT
public:
    explicit frmStat(QWidget* owner = nullptr);
    ~frmStat() override;

    void Form_Load();
    // Shows the window in front of its owner and starts adding; returns at once. When every
    // path is handled or the user has cancelled, the window hides, the message of refused files
    // is shown, and Finished follows. Rows added before a cancel stay. namedByUser: the paths
    // were chosen in the open dialog (AddFileToList).
    void AddFilesToList(const QStringList& paths, ItemsListModel& grid, bool tagsFromFile,
                        const AudioTags& defaultTags, bool namedByUser);
    // From AddFilesToList until its Finished.
    bool isAdding() const { return m_grid != nullptr; }
    void cmdCancel_Click();

    QLabel* lblStat = nullptr;
    QProgressBar* cProgressBar1 = nullptr;
    QPushButton* cmdCancel = nullptr;

signals:
    // The add has ended, with the number of rows appended.
    void Finished(int added);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void takeReadyResults();
    void finishAdding();

    QFutureWatcher<AddFileResult> m_watcher;
    ItemsListModel* m_grid = nullptr;
    int m_next = 0;
    int m_added = 0;
    QVector<AddFileResult> m_refused;
    bool m_cancelled = false;
};
