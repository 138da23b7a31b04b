#pragma once
// The Items List properties dialog: the name, summary and file of one list, and renaming it.
// Modeless, so the main window stays usable; one at a time (opening it again refills it).

#include "itemlists/ListNodes.h"

#include <QDialog>

#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabBar;

class frmDirProperties : public QDialog {
    Q_OBJECT
public:
    // Told after a rename took effect: outcome Renamed (the file has newKey; the node, the model
    // and the list label follow) or CaptionOnly (a drive node: only its caption changes).
    using RenamedHandler = std::function<void(const QString& oldKey, const ListRename& change)>;

    // What the "Items List Properties" command opens for the node of `key` (its caption and the
    // list's summary as the status bar shows it), owned by `owner` and centred on it. A root
    // shows nothing (nullptr). The dialog renames the node it was opened for, whatever is
    // selected when OK is pressed.
    static frmDirProperties* ShowFor(QWidget* owner, const QString& key, const QString& caption,
                                     const QString& summary, RenamedHandler onRenamed);
    // The one open dialog, or nullptr.
    static frmDirProperties* current();

    explicit frmDirProperties(QWidget* owner);
    ~frmDirProperties() override;

    // True allows the rename on OK.
    bool bEditFolderName = false;

    void cmdOk_Click();
    void cmdCancel_Click();
    void lblOpenDestinationDestinationFolder_Click();

    QFrame* picTitle = nullptr;
    QLabel* lblTitle = nullptr;
    QTabBar* cTabControl1 = nullptr;
    QFrame* TabGeneral = nullptr;
    QLineEdit* txtFolderName = nullptr;
    QLabel* lblContain = nullptr;
    QPlainTextEdit* txtPath = nullptr;
    QLabel* lblOpenDestinationDestinationFolder = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void buildControls();
    void Form_Load();
    void fill(const QString& key, const QString& caption, const QString& summary);

    QString m_key;
    QString m_caption;
    RenamedHandler m_onRenamed;
};
