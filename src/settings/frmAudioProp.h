#pragma once
// The target format dialog: the encoder parameters of the six target formats. Loaded hidden at
// start-up and kept until the program ends: closing it only hides it.

#include <QDialog>

class frmAudioProp : public QDialog {
    Q_OBJECT
public:
    explicit frmAudioProp(QWidget* parent = nullptr);
    void Form_Load();

protected:
    void closeEvent(QCloseEvent* event) override;
};

extern frmAudioProp* g_frmAudioProp;
