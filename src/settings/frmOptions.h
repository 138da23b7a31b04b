#pragma once
// The Options dialog. Loaded hidden at start-up (its load reads every setting) and kept until the
// program ends: closing it only hides it.

#include <QDialog>

class frmOptions : public QDialog {
    Q_OBJECT
public:
    explicit frmOptions(QWidget* parent = nullptr);
    void Form_Load();

protected:
    void closeEvent(QCloseEvent* event) override;
};

extern frmOptions* g_frmOptions;
