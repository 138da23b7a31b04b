#pragma once
// The main window. For now it carries what start-up and shut-down need: the menu object with the
// tray popup, the tray icon, the title strip, the main tool's button and the unload sequence.

#include "mainwindow/MainWindowServices.h"

#include <QMainWindow>

class QFrame;
class QLabel;
class QSystemTrayIcon;
class QToolBar;
class QToolButton;
class cPopupMenu;

class frmMain : public QMainWindow, public MainWindowServices {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    void Form_Load();
    // False when the user answered No to the exit question.
    bool Form_Unload();
    void Form_Terminate();
    void m_cMenu_Click(int index);
    // The tool commands whose windows exist so far; the others are shown but unavailable.
    static bool IsCommandAvailable(const QString& key);
    // Opens the Options dialog modally on the page of that key.
    void ShowOptionsPage(const QString& pageKey);

    cPopupMenu* m_cMenu = nullptr;
    QFrame* picTitle = nullptr;
    QLabel* lblTitle = nullptr;
    QToolBar* tlbrMain = nullptr;
    QToolButton* cmdMainTool = nullptr;
    QSystemTrayIcon* cSysTray = nullptr;
    int m_iToolsPopup = 0;
    int m_iTrayPopup = 0;

    // Hides to the tray or shows again, and keeps the "RC Open" caption in step.
    void ToggleFromTray();
    // Hides to the tray; without a tray the hidden window could never come back, so it is
    // minimised instead.
    void PutInTray();

    // What the settings dialogs call (frmMain_settings.cpp).
    void setTree() override;
    void ShowFirstList() override;
    void Form_Resize() override;
    void ApplyGridDisplay(bool hotTrack, bool gridLines) override;
    void SetTitleColor(int32_t vbColor) override;
    void SetTitleTextColor(int32_t vbColor) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenus();
    void BuildTray();
    bool m_bUnloaded = false;
};

extern frmMain* g_frmMain;
