// The Options dialog's buttons, links and colour boxes: OK stores, Cancel reloads, the others act
// at once.

#include "settings/frmOptions.h"

#include "components/media/SoundOutput.h"
#include "core/CommonDialogs.h"
#include "core/DialogLook.h"
#include "core/FileFunctions.h"
#include "core/FileFunctionsWidgets.h"
#include "core/PathHistory.h"
#include "core/RunOnStartup.h"
#include "mainwindow/MainWindowServices.h"
#include "platform/Presenter.h"
#include "settings/Settings.h"
#include "settings/frmAudioProp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>

using namespace settingsui;

void frmOptions::cmdOk_Click()
{
    SettingsValues edited = EditedValues();

    // The lists folder. An emptied box stands for the default folder (the next load applies it),
    // so the tree is compared with, and rebuilt from, the folder that will be in force.
    // Every list's path is the folder and its name: the folder ends in "/". A leading "~" is the
    // home folder, as the user means it.
    QString text = txtToPath->currentText().trimmed();
    if (text == QLatin1String("~") || text.startsWith(QLatin1String("~/")))
        text = QDir::homePath() + text.mid(1);
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('/')))
        text += QLatin1Char('/');
    if (text != txtToPath->currentText())
        txtToPath->setEditText(text);
    const QString folder = text.isEmpty() ? DefaultListsFolder(true) : text;
    const bool changed = folder != appSettings().general.sListsFolder;
    Settings::instance().edit([&](SettingsValues& v) { v.general.sListsFolder = folder; });
    if (MainWindowServices* main = mainWindowServices(); main && changed) {
        main->setTree();
        main->ShowFirstList();
    }

    // The list's choice becomes the stored default; the load that follows takes it.
    edited.general.sListsFolder = text;
    edited.general.sTargetFormat = edited.general.sTargetFormatChoice;
    Settings::writeOptions(m_keyRoot, edited);
    SetRunOnStartup(chkRunWhenWinStarts->isChecked());

    GetOptions();

    if (MainWindowServices* main = mainWindowServices()) {
        main->Form_Resize();
        main->ApplyGridDisplay(appSettings().general.bDisplayGridHotTrack,
                               appSettings().general.bDisplayGridLine);
    }
    close();
}

void frmOptions::cmdCancel_Click()
{
    GetOptions();
    close();
}

void frmOptions::cmdAddSound_Click()
{
    const FileDialogFields fields{
        QStringLiteral("media files (*.wav; *.mp3)") + QChar(0) + QStringLiteral("*.wav; *.mp3") +
            QChar(0) + QStringLiteral("mp3 (*.mp3)") + QChar(0) + QStringLiteral("*.mp3") +
            QChar(0) + QStringLiteral("wav (*.wav)") + QChar(0) + QStringLiteral("*.wav") +
            QChar(0),
        QStringLiteral("Select files")};
    const FileDialogResult result = ShowOpenDialog(fields, this, true);
    if (result.bCancelled || result.nCount < 1 || result.sNames.size() < 2)
        return;
    QString path = result.sFolder;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    path += result.sNames.at(1);
    SetPlayAtEnd(path);
}

void frmOptions::cmdTestSound_Click()
{
    sndPlaySound(PlayAtEndTag(), SND_ASYNC);
}

void frmOptions::cmdTestApp_Click()
{
    // Exactly as typed: the placeholders reach the program unexpanded. A text that names no
    // program starts nothing, silently.
    QStringList args = QProcess::splitCommand(boxText(txtAppNotice));
    if (args.isEmpty())
        return;
    const QString program = args.takeFirst();
    QProcess::startDetached(program, args);
}

void frmOptions::cmdEditTargetFormat_Click()
{
    ShowAudioPropTab(LoadAudioPropDialog(), cboTargetFormat->currentText());
}

void frmOptions::cmdSelectPath_Click()
{
    QString folder = BrowseForFolder(QStringLiteral("Select a new directory"),
                                     txtToPath->currentText(), this, true, QString(), true, false);
    if (folder.isEmpty())
        return;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    txtToPath->setEditText(folder);
    SavePathHistory(txtToPath);
    LoadPathHistory(txtToPath);
}

void frmOptions::lblOpenDestinationDestinationFolder_Click()
{
    if (!txtToPath->currentText().endsWith(QLatin1Char('/')))
        txtToPath->setEditText(txtToPath->currentText() + QLatin1Char('/'));
    const QString path = txtToPath->currentText();
    if (IsFolder(path)) {
        ShellOpen(this, path);
        return;
    }
    const int answer = platform::MsgBox(
        QStringLiteral("The folder ") + path +
            QStringLiteral(" does not exist.                                            "
                           "\r\n\r\nWould you like to create it?"),
        platform::vbInformation | platform::vbYesNo, QString(), this);
    if (answer != platform::vbYes)
        return;
    if (!CreateFolderPath(path)) {
        platform::MsgBox(QStringLiteral("The path: ") + path +
                             QStringLiteral(" cannot be created."),
                         platform::vbOKOnly, QString(), this);
    } else {
        SavePathHistory(txtToPath);
        LoadPathHistory(txtToPath);
    }
    // A folder that could not be created is not handed to the file browser.
    if (IsFolder(path))
        ShellOpen(this, path);
}

std::optional<int32_t> frmOptions::ChooseDisplayColor(const QString& valueName)
{
    const ColorDialogResult result = ShowColorDialog(this, false);
    if (result.lColor == -1)
        return std::nullopt;
    Settings::storeDisplayColor(m_keyRoot, valueName, result.lColor);
    return result.lColor;
}

void frmOptions::picColor_Click()
{
    const auto color = ChooseDisplayColor(QStringLiteral("picColor"));
    if (!color)
        return;
    SetPicColor(*color);
    paint(picTitle, QPalette::Window, *color);
    if (MainWindowServices* main = mainWindowServices())
        main->SetTitleColor(*color);
}

void frmOptions::picTextColor_Click()
{
    const auto color = ChooseDisplayColor(QStringLiteral("picTextColor"));
    if (!color)
        return;
    SetPicTextColor(*color);
    paint(lblTitle, QPalette::WindowText, *color);
    if (MainWindowServices* main = mainWindowServices())
        main->SetTitleTextColor(*color);
}
