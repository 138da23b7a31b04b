#include "mainwindow/frmMain.h"

#include "components/cPopupMenu.h"
#include "core/AppModes.h"
#include "core/RegistryRoutines.h"
#include "core/ProcessExit.h"
#include "core/WindowModes.h"
#include "core/frmTurnOff.h"
#include "id3/frmMP3TagsEditor.h"
#include "platform/Folders.h"
#include "platform/Presenter.h"
#include "platform/SystemTray.h"
#include "platform/VbColor.h"
#include "settings/SettingsValues.h"
#include "settings/frmAudioProp.h"
#include "settings/frmOptions.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSystemTrayIcon>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

frmMain* g_frmMain = nullptr;

namespace {
// The hourglass while a tool window loads; the normal pointer comes back however the load ends.
class WaitPointer {
public:
    WaitPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitPointer() { QApplication::restoreOverrideCursor(); }
    WaitPointer(const WaitPointer&) = delete;
    WaitPointer& operator=(const WaitPointer&) = delete;
};

// A main window kept on top would cover the tool window it opens.
void leaveOnTop(QWidget* window)
{
    // Changing the flag hides and shows the window again: only when it is on top.
    if (window->windowFlags() & Qt::WindowStaysOnTopHint)
        SetWindowOnTop(window, false);
}
}  // namespace

frmMain::frmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
}

frmMain::~frmMain()
{
    if (g_frmMain == this)
        g_frmMain = nullptr;
    if (mainWindowServices() == this)
        setMainWindowServices(nullptr);
    SetMainWindowUnloader(nullptr);
}

void frmMain::Form_Load()
{
    setWindowTitle(AppTitle());
    SetFormIcon(this, QStringLiteral("AAA"), true);
    resize(TwipsToPixels(9600), TwipsToPixels(7000));

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    picTitle = new QFrame(central);
    picTitle->setObjectName(QStringLiteral("picTitle"));
    picTitle->setAutoFillBackground(true);
    picTitle->setFixedHeight(TwipsToPixels(585));
    auto* titleLayout = new QHBoxLayout(picTitle);
    lblTitle = new QLabel(AppTitle(), picTitle);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont f = lblTitle->font();
    f.setPointSize(14);
    f.setBold(true);
    lblTitle->setFont(f);
    titleLayout->addWidget(lblTitle);
    layout->addWidget(picTitle);
    layout->addStretch(1);
    setCentralWidget(central);
    if (!g_sBackColor.isEmpty()) {
        QPalette p = palette();
        p.setColor(QPalette::Window, VbColorToQColor(g_sBackColor.toLongLong()));
        setPalette(p);
    }

    BuildMenus();
    BuildTray();
    SetTitleColor(g_lAppColor);
    SetTitleTextColor(g_lTextColor);
    setMainWindowServices(this);
    // The turn-off countdown ends the program through this window's own unload.
    SetMainWindowUnloader([] {
        if (g_frmMain)
            g_frmMain->close();
    });
}

void frmMain::BuildMenus()
{
    m_cMenu = new cPopupMenu(this);
    connect(m_cMenu, &cPopupMenu::Click, this, &frmMain::m_cMenu_Click);

    const int file = m_cMenu->AddPopup(QStringLiteral("&File"), QStringLiteral("File"));
    m_cMenu->AddItem(file, QStringLiteral("Exit"), QStringLiteral("Exit"));
    menuBar()->addMenu(m_cMenu->Popup(file));

    // The tools this build offers, in the order of the Tools menu. Each opens once its window
    // exists; until then the item is shown but unavailable.
    m_iToolsPopup = m_cMenu->AddPopup(QStringLiteral("&Tools"), QStringLiteral("Tools"));
    const struct {
        int32_t* offered;
        const char* key;
    } tools[] = {
        {&g_lShowAudioConverter, "Audio Converter"}, {&g_lShowACMConverter, "ACM Converter"},
        {&g_lShowAudioJoiner, "Audio Joiner"},       {&g_lShowAudioSplitter, "Audio Splitter"},
        {&g_lShowAudioAnalyser, "Audio Analyser"},   {&g_lShowAudioRecorder, "Audio Recorder"},
        {&g_lShowAudioCDMaker, "Audio CD Maker"},    {&g_lShowAudioCDRipper, "Audio CD Ripper"},
        {&g_lShowMP3CDMaker, "MP3 CD Maker"},        {&g_lShowWMACDMaker, "WMA CD Maker"},
        {&g_lShowMP3TagsEditor, "MP3 Tags Editor"},  {&g_lShowTextToSpeech, "Text To Speech"},
    };
    for (const auto& tool : tools) {
        if (*tool.offered != 1)
            continue;
        const int index = m_cMenu->AddItem(m_iToolsPopup, QString::fromLatin1(tool.key),
                                           QString::fromLatin1(tool.key));
        m_cMenu->Enabled(index, IsCommandAvailable(m_cMenu->Key(index)));
    }
    menuBar()->addMenu(m_cMenu->Popup(m_iToolsPopup));

    // The five pages of the Options dialog (the caption of "General" is widened by blanks).
    const int options = m_cMenu->AddPopup(QStringLiteral("&Options"), QStringLiteral("Options"));
    m_cMenu->AddItem(options, QStringLiteral("General                     "), QStringLiteral("General"));
    m_cMenu->AddSeparator(options);
    m_cMenu->AddItem(options, QStringLiteral("Events"), QStringLiteral("Events"));
    m_cMenu->AddItem(options, QStringLiteral("View"), QStringLiteral("View"));
    m_cMenu->AddSeparator(options);
    m_cMenu->AddItem(options, QStringLiteral("ID3 Tags"), QStringLiteral("ID3 Tags"));
    m_cMenu->AddSeparator(options);
    m_cMenu->AddItem(options, QStringLiteral("Advanced"), QStringLiteral("Advanced"));
    menuBar()->addMenu(m_cMenu->Popup(options));

    m_iTrayPopup = m_cMenu->AddPopup(QStringLiteral("Tray"), QStringLiteral("RC"));
    m_cMenu->AddItem(m_iTrayPopup, QStringLiteral("Hide"), QStringLiteral("RC Open"));
    m_cMenu->AddSeparator(m_iTrayPopup);
    m_cMenu->AddItem(m_iTrayPopup, QStringLiteral("Exit"), QStringLiteral("RC Exit"));

    tlbrMain = addToolBar(QStringLiteral("Main"));
    tlbrMain->setObjectName(QStringLiteral("tlbrMain"));
    const MainToolButton main = MainToolButtonFor(g_eMainTool);
    cmdMainTool = new QToolButton(tlbrMain);
    cmdMainTool->setObjectName(QStringLiteral("cmdMainTool"));
    cmdMainTool->setText(QString::fromLatin1(main.caption));
    cmdMainTool->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    cmdMainTool->setIcon(LoadIconResource(QStringLiteral("cd_music")));
    cmdMainTool->setIconSize(QSize(32, 32));
    cmdMainTool->setEnabled(false);
    tlbrMain->addWidget(cmdMainTool);
}

void frmMain::BuildTray()
{
    cSysTray = new QSystemTrayIcon(this);
    QIcon icon(platform::ResourceFolder() + QStringLiteral("/SysIcon/systrayicon.ico"));
    cSysTray->setIcon(icon.isNull() ? LoadIconResource(QStringLiteral("AAA")) : icon);
    cSysTray->setToolTip(AppTitle());
    cSysTray->setContextMenu(m_cMenu->Popup(m_iTrayPopup));
    connect(cSysTray, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger)
                    ToggleFromTray();
            });
    if (platform::SystemTrayAvailable())
        cSysTray->show();
}

void frmMain::ToggleFromTray()
{
    if (isVisible() && !isMinimized()) {
        PutInTray();
    } else {
        showNormal();
        raise();
        activateWindow();
        m_cMenu->Caption(m_cMenu->IndexForKey(QStringLiteral("RC Open")), QStringLiteral("Hide"));
    }
}

void frmMain::PutInTray()
{
    m_cMenu->Caption(m_cMenu->IndexForKey(QStringLiteral("RC Open")), QStringLiteral("Show"));
    if (platform::SystemTrayAvailable())
        hide();
    else
        showMinimized();
}

bool frmMain::IsCommandAvailable(const QString& key)
{
    return key == QLatin1String("MP3 Tags Editor");
}

void frmMain::m_cMenu_Click(int index)
{
    const QString key = m_cMenu->Key(index);
    static const QStringList optionPages = {QStringLiteral("General"), QStringLiteral("Events"),
                                            QStringLiteral("View"), QStringLiteral("ID3 Tags"),
                                            QStringLiteral("Advanced")};
    if (key == QLatin1String("MP3 Tags Editor")) {
        leaveOnTop(this);
        if (!g_frmMP3TagsEditor) {
            WaitPointer wait;
            LoadMP3TagsEditor();
        }
        ShowMP3TagsEditor();
    } else if (optionPages.contains(key)) {
        ShowOptionsPage(key);
    } else if (key == QLatin1String("RC Open")) {
        ToggleFromTray();
    } else if (key == QLatin1String("RC Exit") || key == QLatin1String("Exit")) {
        close();
    }
}

void frmMain::ShowOptionsPage(const QString& pageKey)
{
    leaveOnTop(this);
    frmOptions* options = LoadOptionsDialog();
    QTreeWidgetItem* node = options->NodeByKey(pageKey);
    if (!node)
        return;
    options->cTreeView1->setCurrentItem(node);
    options->cTreeView1_NodeClick(node);
    platform::presenter().execModal(options);
}

bool frmMain::Form_Unload()
{
    if (g_bDisplayMSGWhenExit) {
        g_bExiting = true;
        const int answer = platform::MsgBox(QStringLiteral("Are you sure you want to exit '") +
                                                g_sProductName + QLatin1Char(' ') + g_sVersion +
                                                QStringLiteral("' ?"),
                                            platform::vbYesNo | platform::vbInformation);
        if (answer == platform::vbNo) {
            g_bExiting = false;
            return false;
        }
    }
    g_bExiting = true;
    // Every other window goes now; the two settings dialogs close for real while exiting.
    if (g_frmOptions) {
        g_frmOptions->close();
        delete g_frmOptions;
        g_frmOptions = nullptr;
    }
    if (g_frmAudioProp) {
        g_frmAudioProp->close();
        delete g_frmAudioProp;
        g_frmAudioProp = nullptr;
    }
    RegistryRoutines reg;
    reg.hkey = HKEY_LOCAL_MACHINE;
    reg.KeyRoot = ProductKeyRoot();
    reg.Subkey = QStringLiteral("General");
    const QRect normal = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    reg.SetRegistryValue(QStringLiteral("lHeight"), PixelsToTwips(normal.height()), REG_SZ);
    reg.SetRegistryValue(QStringLiteral("lWidth"), PixelsToTwips(normal.width()), REG_SZ);
    if (cSysTray)
        cSysTray->hide();
    m_bUnloaded = true;
    return true;
}

void frmMain::Form_Terminate()
{
    SuppressCrashDialogOnExit();
}

void frmMain::closeEvent(QCloseEvent* event)
{
    if (!m_bUnloaded && !Form_Unload()) {
        event->ignore();
        return;
    }
    event->accept();
    Form_Terminate();
}
