#pragma once
// The placeholder help sheet: the tokens the user may type into the external program's command
// line, the tag templates and the output file-name patterns, one section at a time.

#include <QDialog>

class QComboBox;
class QFrame;

class frmProgParameters : public QDialog {
    Q_OBJECT
public:
    explicit frmProgParameters(QWidget* parent = nullptr);

    void cboSections_Click();
    void cmdOk_Click();

    QComboBox* cboSections = nullptr;
    QFrame* fraAppNotic = nullptr;
    QFrame* fraID3Tags = nullptr;
    QFrame* fraExt = nullptr;
};

// Loads the sheet, selects the section (0 "Execute external application", 1 "ID3 Audio Tags",
// 2 "File Name Format") and shows it modally; each opening starts from a fresh window.
void ShowProgParametersSheet(int section);
