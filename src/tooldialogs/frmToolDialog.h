#pragma once
// The shell every batch tool dialog shares: the title strip, the count line, the sub-folder or CD
// name box, the rows handed over in cGrid1 and the two total panels. The tools' own jobs come
// with their subsystems; until then the shell says so and can only be closed.

#include "tooldialogs/ToolDialogServices.h"

#include <QDialog>

class ItemsListModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class cGrid;
class cStatusBar;

class frmToolDialog : public QDialog, public ToolDialogLaunch {
    Q_OBJECT
public:
    // What the tool's window carries beyond the common controls.
    struct Shape {
        const char* windowName; // the tool window's name, also its object name
        const char* title;      // the caption its load gives it
        const char* folderBox;  // "txtUndeForlder", "txtCDName" or nullptr
        bool targetFormat;      // the data CD maker's format list
        bool minutesBar;        // the audio CD maker's minutes bar and data-size line
        bool codecSources;      // the ACM converter's codec source list
    };
    // The shape of a window name; nullptr when no tool carries it.
    static const Shape* ShapeFor(const QString& windowName);

    frmToolDialog(const Shape& shape, QWidget* owner);
    ~frmToolDialog() override;

    QDialog* dialog() override { return this; }
    void SetTitle(const QString& title) override;
    void SetCountLine(const QString& text) override;
    void SetTotalSeconds(int32_t seconds) override { g_ltmrItemSecsTotal = seconds; }
    int32_t TotalSeconds() const override { return g_ltmrItemSecsTotal; }
    void SetPanelText(const QString& key, const QString& text) override;
    void SetFolderName(const QString& name) override;
    void SetTargetFormat(const QString& format) override;
    void SetMinutesBar(int maximum, int value, bool tooBig) override;
    void SetDataSizeText(const QString& text, bool bold) override;
    void SetFileToSplit(const QString& path) override { g_sFileToSplit = path; }
    void SetCodecSources(const QStringList& entries, const QString& text) override;
    ItemsListModel& Rows() override { return *m_rows; }
    void SetCurrentRow(int row) override;

    QString FileToSplit() const { return g_sFileToSplit; }

private:
    void Form_Load(const Shape& shape);

    QLabel* lblTitle = nullptr;
    QLabel* lblFilesToConvert = nullptr;
    QLabel* lblNotAvailable = nullptr;
    QLineEdit* m_folderBox = nullptr;
    QComboBox* cboTargetFormat = nullptr;
    QComboBox* cboBestAccordItem = nullptr;
    QProgressBar* prgSize = nullptr;
    QLabel* lblDataSize = nullptr;
    cGrid* cGrid1 = nullptr;
    cStatusBar* cStatusBar1 = nullptr;
    QPushButton* cmdClose = nullptr;
    ItemsListModel* m_rows = nullptr;
    int32_t g_ltmrItemSecsTotal = 0;
    QString g_sFileToSplit;
};

// Creates the batch tool dialogs for the main window.
class ToolDialogLauncher : public ToolDialogServices {
public:
    std::unique_ptr<ToolDialogLaunch> CreateToolDialog(const QString& windowName,
                                                       QWidget* owner) override;
};
