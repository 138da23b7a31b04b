#pragma once
// The About window: the product's name, version and description, and links to the maker's pages.

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class QTabBar;

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    void Form_Load();
    void cTabControl1_TabClick(int lTab);
    void cmdOk_Click();
    // The address a link label opens; empty for a label that is no link.
    QString LinkAddress(const QLabel* label) const;

    QFrame* picTitle = nullptr;
    QLabel* lblTitle = nullptr;
    QTabBar* cTabControl1 = nullptr;
    QFrame* picAbout = nullptr;
    QLabel* lblAppName = nullptr;
    QLabel* lblDesc = nullptr;
    QLabel* lblVersionInside = nullptr;
    QLabel* lblHomePage = nullptr;
    QLabel* lblSite = nullptr;
    QLabel* lblSupport = nullptr;
    QLabel* lblProducts = nullptr;
    QLabel* lblDeveloper = nullptr;
    QLabel* lblQuenlow = nullptr;
    QLabel* lblQuenlowAddress = nullptr;
    QPushButton* cmdOK = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
