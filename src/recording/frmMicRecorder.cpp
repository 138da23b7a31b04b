/*
 * Records one PCM WAVE file from a chosen input device through the cWave1 component, and plays it
 * back. BuildControls lays the window out and wires every button, both timers and cWave1's three
 * signals to their handlers. Form_Load then colours the window, fills the format and device lists
 * and switches the level meter on. A recording starts in cmdRecord_Click, and tmrRec counts whole
 * seconds and stops it at the limit. The RecordDone and PlayDone signals end each run, and every
 * action passes through ShowState so that only the buttons that apply stay enabled. Form_Unload,
 * reached from both done and the destructor, stops everything once and closes the device.
 */
#include "recording/frmMicRecorder.h"

#include "core/CommonDialogs.h"
#include "core/DialogLook.h"
#include "core/FileFunctions.h"
#include "core/FileFunctionsWidgets.h"
#include "core/ImageLists.h"
#include "core/WindowModes.h"
#include "core/WindowSkin.h"
#include "platform/Presenter.h"
#include "recording/AddToCurrentList.h"
#include "settings/Settings.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Seconds after which tmrRec_Timer stops the recording; the fixed "0:00:30" label beside the
// recorder's time shows the same limit and has to change with it.
constexpr int32_t kRecordLimitSeconds = 30;
// Device class passed to DeviceCount and DeviceCaps, so cboDevices lists input devices only.
constexpr int16_t kInputDevices = cWave::dkInput;
// Buffer sizes handed to StartRecord and StartPlay respectively.
constexpr int16_t kRecordBufferFrames = 1600;
constexpr int16_t kPlayBufferFrames = 8000;

// Sets the Qt object name and hands back the same pointer with its own type, so a widget can be
// created, named and stored in one expression.
template <typename W> W* named(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// A plain-text label whose buddy is the input, so the label's mnemonic moves focus to that input.
QLabel* caption(QWidget* parent, const QString& text, QWidget* input)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setBuddy(input);
    return l;
}

// Icon-only tool button; the tip doubles as the accessible name because the button shows no text.
QToolButton* pictureButton(QWidget* parent, const char* name, const QIcon& icon, const QString& tip)
{
    auto* b = named(new QToolButton(parent), name);
    b->setIcon(icon);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    return b;
}

// Plain-text time label that reads 0:00:00 until a timer writes a value.
QLabel* timeLabel(QWidget* parent, const char* name)
{
    auto* l = named(new QLabel(QStringLiteral("0:00:00"), parent), name);
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace

// Controls are built and wired first, since Form_Load fills and reads them.
frmMicRecorder::frmMicRecorder(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmMicRecorder"));
    BuildControls();
    Form_Load();
}

// The destructor unloads too, for a window destroyed without being closed.
frmMicRecorder::~frmMicRecorder()
{
    Form_Unload();
}

void frmMicRecorder::BuildControls()
{
    setWindowTitle(QStringLiteral("Audio Recorder"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    // One picture for both Stop buttons.
    const QIcon stopIcon = imgMenu(40);
    addTitle(layout);
    addFileAndFormat(layout);
    addRecorderRow(layout, stopIcon);
    addPlayerRow(layout, stopIcon);
    addLogAndButtons(layout);
    // tmrRec ticks once a second, each tick adding one to m_lRecSeconds; tmSlider refreshes the
    // play position ten times a second.
    tmrRec = named(new QTimer(this), "tmrRec");
    tmrRec->setInterval(1000);
    tmSlider = named(new QTimer(this), "tmSlider");
    tmSlider->setInterval(100);
    // cWave1 has to exist before connectControls, which connects its signals.
    cWave1 = named(new cWave(this), "cWave1");
    connectControls();
}

void frmMicRecorder::addTitle(QVBoxLayout* layout)
{
    picTitle = named(new QFrame(this), "picTitle");
    picTitle->setAutoFillBackground(true);
    auto* titleRow = new QHBoxLayout(picTitle);
    lblTitle = named(new QLabel(QStringLiteral("Audio Recorder"), picTitle), "lblTitle");
    QFont titleFont = lblTitle->font();
    titleFont.setPointSizeF(11.25);
    lblTitle->setFont(titleFont);
    titleRow->addWidget(lblTitle);
    layout->addWidget(picTitle);
}

void frmMicRecorder::addFileAndFormat(QVBoxLayout* layout)
{
    // Row 0 holds the device list across two columns; row 1 holds the path field and the browse
    // button.
    auto* grid = new QGridLayout;
    cboDevices = named(new QComboBox(this), "cboDevices");
    grid->addWidget(caption(this, QStringLiteral("Devices:"), cboDevices), 0, 0);
    grid->addWidget(cboDevices, 0, 1, 1, 2);
    txtAudioFile = named(new QLineEdit(this), "txtAudioFile");
    cmdPath = named(new QPushButton(QStringLiteral("..."), this), "cmdPath");
    cmdPath->setAccessibleName(QStringLiteral("Destination Wave File:"));
    grid->addWidget(caption(this, QStringLiteral("Destination Wave File:"), txtAudioFile), 1, 0);
    grid->addWidget(txtAudioFile, 1, 1);
    grid->addWidget(cmdPath, 1, 2);
    layout->addLayout(grid);

    layout->addWidget(new QLabel(QStringLiteral("Recorder:"), this));
    // The three format lists that FormatFromLists reads; Form_Load fills them.
    auto* formats = new QGridLayout;
    cboBitPerSample = named(new QComboBox(this), "cboBitPerSample");
    cboSamplesPerSec = named(new QComboBox(this), "cboSamplesPerSec");
    cboChannels = named(new QComboBox(this), "cboChannels");
    formats->addWidget(caption(this, QStringLiteral("Bits per sample:"), cboBitPerSample), 0, 0);
    formats->addWidget(cboBitPerSample, 0, 1);
    formats->addWidget(caption(this, QStringLiteral("Samples per second:"), cboSamplesPerSec), 1,
                       0);
    formats->addWidget(cboSamplesPerSec, 1, 1);
    formats->addWidget(caption(this, QStringLiteral("Channels:"), cboChannels), 2, 0);
    formats->addWidget(cboChannels, 2, 1);
    layout->addLayout(formats);
}

void frmMicRecorder::addRecorderRow(QVBoxLayout* layout, const QIcon& stopIcon)
{
    auto* recordRow = new QHBoxLayout;
    cmdRecord = pictureButton(this, "cmdRecord", LoadIconResource(QStringLiteral("record")),
                              QStringLiteral("Record"));
    cmdStopRec = pictureButton(this, "cmdStopRec", stopIcon, QStringLiteral("Stop"));
    cmdPauseIn = named(new QPushButton(QStringLiteral("Pause Record"), this), "cmdPauseIn");
    cmdUnPauseIn = named(new QPushButton(QStringLiteral("Unpause Record"), this), "cmdUnPauseIn");
    lblRecTime = timeLabel(this, "lblRecTime");
    for (QWidget* w : {static_cast<QWidget*>(cmdRecord), static_cast<QWidget*>(cmdStopRec),
                       static_cast<QWidget*>(cmdPauseIn), static_cast<QWidget*>(cmdUnPauseIn),
                       static_cast<QWidget*>(lblRecTime)})
        recordRow->addWidget(w);
    recordRow->addWidget(new QLabel(QStringLiteral("0:00:30"), this));
    layout->addLayout(recordRow);
    prgMeter = named(new QProgressBar(this), "prgMeter");
    prgMeter->setTextVisible(false);
    // The levels come as the loudest sample of each buffer.
    prgMeter->setRange(0, 32767);
    prgMeter->setAccessibleName(QStringLiteral("Input level"));
    layout->addWidget(prgMeter);
}

void frmMicRecorder::addPlayerRow(QVBoxLayout* layout, const QIcon& stopIcon)
{
    layout->addWidget(new QLabel(QStringLiteral("Player:"), this));
    auto* playRow = new QHBoxLayout;
    cmdPlay = pictureButton(this, "cmdPlay", imgMenu(55), QStringLiteral("Play"));
    cmdStop = pictureButton(this, "cmdStop", stopIcon, QStringLiteral("Stop"));
    cmdPauseOut = named(new QPushButton(QStringLiteral("Pause Play"), this), "cmdPauseOut");
    cmdUnPauseOut = named(new QPushButton(QStringLiteral("Unpause Play"), this), "cmdUnPauseOut");
    for (QWidget* w : {static_cast<QWidget*>(cmdPlay), static_cast<QWidget*>(cmdStop),
                       static_cast<QWidget*>(cmdPauseOut), static_cast<QWidget*>(cmdUnPauseOut)})
        playRow->addWidget(w);
    layout->addLayout(playRow);
    auto* positionRow = new QHBoxLayout;
    cSlider1 = named(new QSlider(Qt::Horizontal, this), "cSlider1");
    // It only shows the position.
    cSlider1->setAttribute(Qt::WA_TransparentForMouseEvents);
    cSlider1->setFocusPolicy(Qt::NoFocus);
    cSlider1->setAccessibleName(QStringLiteral("Play position"));
    lblCurrentPositionSec = timeLabel(this, "lblCurrentPositionSec");
    // lbTotalLengthSec gets the file's length when playing starts; lblCurrentPositionSec follows
    // tmSlider.
    lbTotalLengthSec = timeLabel(this, "lbTotalLengthSec");
    positionRow->addWidget(lblCurrentPositionSec);
    positionRow->addWidget(cSlider1, 1);
    positionRow->addWidget(lbTotalLengthSec);
    layout->addLayout(positionRow);
}

void frmMicRecorder::addLogAndButtons(QVBoxLayout* layout)
{
    txtResults = named(new QPlainTextEdit(this), "txtResults");
    txtResults->setReadOnly(true);
    txtResults->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtResults->setAccessibleName(QStringLiteral("Log"));
    // Stretch factor 1: the log takes any extra height of the window.
    layout->addWidget(txtResults, 1);

    auto* buttons = new QHBoxLayout;
    cmdAdd = named(new QPushButton(QStringLiteral("Add"), this), "cmdAdd");
    QFont bold = cmdAdd->font();
    bold.setBold(true);
    cmdAdd->setFont(bold);
    cmdExit = named(new QPushButton(QStringLiteral("Exit"), this), "cmdExit");
    buttons->addStretch(1);
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdExit);
    layout->addLayout(buttons);
}

// The text-changed link keeps the log scrolled to its last line after every entry.
void frmMicRecorder::connectControls()
{
    connect(cmdPath, &QPushButton::clicked, this, &frmMicRecorder::cmdPath_Click);
    connect(cmdRecord, &QToolButton::clicked, this, &frmMicRecorder::cmdRecord_Click);
    connect(cmdStopRec, &QToolButton::clicked, this, &frmMicRecorder::cmdStopRec_Click);
    connect(cmdPauseIn, &QPushButton::clicked, this, &frmMicRecorder::cmdPauseIn_Click);
    connect(cmdUnPauseIn, &QPushButton::clicked, this, &frmMicRecorder::cmdUnPauseIn_Click);
    connect(cmdPlay, &QToolButton::clicked, this, &frmMicRecorder::cmdPlay_Click);
    connect(cmdStop, &QToolButton::clicked, this, &frmMicRecorder::cmdStop_Click);
    connect(cmdPauseOut, &QPushButton::clicked, this, &frmMicRecorder::cmdPauseOut_Click);
    connect(cmdUnPauseOut, &QPushButton::clicked, this, &frmMicRecorder::cmdUnPauseOut_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frmMicRecorder::cmdAdd_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmMicRecorder::cmdExit_Click);
    connect(tmrRec, &QTimer::timeout, this, &frmMicRecorder::tmrRec_Timer);
    connect(tmSlider, &QTimer::timeout, this, &frmMicRecorder::tmSlider_Timer);
    connect(txtResults, &QPlainTextEdit::textChanged, this, &frmMicRecorder::txtResults_Change);
    connect(cWave1, &cWave::PlayDone, this, &frmMicRecorder::cWave1_PlayDone);
    connect(cWave1, &cWave::RecordDone, this, &frmMicRecorder::cWave1_RecordDone);
    connect(cWave1, &cWave::MeterLevel, this, &frmMicRecorder::cWave1_MeterLevel);
}

void frmMicRecorder::Form_Load()
{
    // Colours and skin come from the application settings before the lists are filled.
    settingsui::paint(picTitle, QPalette::Window, appSettings().general.lAppColor);
    settingsui::paint(lblTitle, QPalette::WindowText, appSettings().general.lTextColor);
    settingsui::applyBackColor(this, {cSlider1, prgMeter});
    settingsui::paint(prgMeter, QPalette::Highlight, appSettings().general.lAppColor);
    settingsui::applySkinPictures({}, picTitle);
    settingsui::applyWindowSkinPicture(this);

    // Defaults: 16 bits, 44100 samples per second, stereo.
    cboBitPerSample->addItems({QStringLiteral("8"), QStringLiteral("16")});
    cboBitPerSample->setCurrentIndex(1);
    cboSamplesPerSec->addItems({QStringLiteral("8000"), QStringLiteral("11025"),
                                QStringLiteral("22050"), QStringLiteral("44100")});
    cboSamplesPerSec->setCurrentIndex(3);
    cboChannels->addItems({QStringLiteral("Mono"), QStringLiteral("Stereo")});
    cboChannels->setCurrentIndex(1);
    // The user's home stands in for the root of the system drive.
    txtAudioFile->setText(QDir::homePath() + QStringLiteral("/wave_file.wav"));

    // The meter is on from the start, so prgMeter moves with the input before any recording.
    cWave1->MeterOn(true);
    Log(QStringLiteral(": MeterIn=True."));
    // m_tRecFormat holds these defaults until cmdRecord_Click reads the lists again.
    m_tRecFormat = FormatFromLists();

    // Each entry joins the index, the device name and the caps' dwFormats number with " - "; with
    // no input device the list stays empty and has no selection, so currentIndex is -1.
    const int32_t count = cWave1->DeviceCount(kInputDevices);
    for (int32_t i = 0; i < count; ++i) {
        WaveDeviceCaps caps;
        cWave1->DeviceCaps(i, caps, kInputDevices);
        cboDevices->addItem(QString::number(i) + QStringLiteral(" - ") + caps.szPname +
                            QStringLiteral(" - ") + QString::number(caps.dwFormats));
    }
    cboDevices->setCurrentIndex(count > 0 ? 0 : -1);
    ShowState();
}

// Example: 16 bits, stereo, 44100 gives a block of 16 / 8 × 2 = 4 bytes and 4 × 44100 = 176400
// bytes per second; 8 bits, mono, 8000 gives 1 and 8000.
WaveFormat frmMicRecorder::FormatFromLists() const
{
    WaveFormat f;
    f.wFormatTag = kWaveFormatPcm;
    // Any channel text other than Stereo counts as mono.
    f.nChannels = cboChannels->currentText() == QLatin1String("Stereo") ? 2 : 1;
    f.nSamplesPerSec = cboSamplesPerSec->currentText().toInt();
    f.wBitsPerSample = int16_t(cboBitPerSample->currentText().toInt());
    // Integer division runs first (bits / 8), then the result is multiplied by the channels.
    f.nBlockAlign = int16_t(f.wBitsPerSample / 8 * f.nChannels);
    f.nAvgBytesPerSec = f.nBlockAlign * f.nSamplesPerSec;
    f.cbSize = 0;
    return f;
}

void frmMicRecorder::ShowState()
{
    // A recording that is stopping counts as not recording for Stop and Pause, yet Record stays
    // disabled until IsRecording turns false.
    const bool recording = cWave1->IsRecording() && !cWave1->IsRecordStopping();
    const bool paused = recording && cWave1->IsRecordPaused();
    cmdRecord->setEnabled(!cWave1->IsRecording());
    cmdStopRec->setEnabled(recording);
    cmdPauseIn->setEnabled(recording && !paused);
    cmdUnPauseIn->setEnabled(paused);
    const bool playing = cWave1->IsPlaying();
    cmdPlay->setEnabled(!playing);
    // Stop also ends the position's display, which runs on after the end of playing.
    cmdStop->setEnabled(playing || tmSlider->isActive());
    cmdPauseOut->setEnabled(playing && !cWave1->IsPlayPaused());
    cmdUnPauseOut->setEnabled(playing && cWave1->IsPlayPaused());
}

// Example: ": RecordStop Success." reaches AppendLog as " RecordStop Success.", with its first
// character dropped.
void frmMicRecorder::Log(const QString& eventText)
{
    // The shared log line adds the ":" itself.
    AppendLog(eventText.mid(1), txtResults);
}

void frmMicRecorder::txtResults_Change()
{
    // Every change to the log moves the cursor to its end, keeping the newest line in view.
    txtResults->moveCursor(QTextCursor::End);
}

void frmMicRecorder::cmdPath_Click()
{
    // The filter is a name and a pattern, each ended by a NUL character; the dialog title and the
    // default extension follow.
    const FileDialogFields fields{QStringLiteral("Audio Wav File (*.wav)") + QChar(0) +
                                      QStringLiteral("*.wav") + QChar(0),
                                  QStringLiteral("Save as WAV file"), QStringLiteral("wav")};
    const FileDialogResult chosen = ShowSaveDialog(fields, this, QString(), true);
    if (chosen.bCancelled)
        return;
    // The path is the entry at index 1 of sNames; QList::value gives an empty string when there is
    // none.
    const QString path = chosen.sNames.value(1);
    const bool exists = FileExists(path);
    // A No answer leaves the path field as it was.
    if (exists && !AskOverwrite(path))
        return;
    // Only an existing file the user agreed to replace is remembered; a new path clears the mark,
    // so cmdRecord_Click checks it afresh.
    m_sConfirmedPath = exists ? path : QString();
    txtAudioFile->setText(path);
}

bool frmMicRecorder::AskOverwrite(const QString& path)
{
    // Only the Yes answer counts as consent; any other result of the box returns false.
    return platform::MsgBox(QStringLiteral("The file ") + path +
                                QStringLiteral(" is already exists, overwrite it?"),
                            platform::vbYesNo | platform::vbInformation, QString(),
                            this) == platform::vbYes;
}

void frmMicRecorder::cmdRecord_Click()
{
    // An existing file is replaced only with the user's word, given before its first byte goes:
    // when it was chosen in the destination dialog, or else here. A take recorded over the last
    // one asks again.
    const QString path = txtAudioFile->text();
    const bool confirmed = !path.isEmpty() && path == m_sConfirmedPath;
    m_sConfirmedPath.clear();
    if (!confirmed && FileExists(path) && !AskOverwrite(path))
        return;
    // The meter is switched on and the pre-screen closed before StartRecord, and each step is
    // logged.
    cWave1->MeterOn(true);
    Log(QStringLiteral(": MeterIn=True."));
    cWave1->ClosePreScreen();
    Log(QStringLiteral(": PreScreenClose."));
    // The format chosen now, not the one the lists showed when the window opened.
    m_tRecFormat = FormatFromLists();
    // The device index is the list's row, or -1 when the list is empty.
    int32_t device = cboDevices->currentIndex();
    int32_t code = cWave1->StartRecord(device, path, m_tRecFormat, kRecordBufferFrames);
    // A failed start logs cWave1's error text and leaves the timer and the buttons unchanged.
    if (code != 0) {
        Log(QStringLiteral(": Error RecordStart .") + cWave1->ErrorText(code));
        return;
    }
    // The second count restarts only after a successful start; lblRecTime keeps the last take's
    // time until the first tick.
    m_lRecSeconds = 0;
    tmrRec->start();
    ShowState();
    Log(QStringLiteral(": RecordStart Success."));
}

void frmMicRecorder::tmrRec_Timer()
{
    // Each tick is one second; pausing does not stop tmrRec, so paused time counts toward the
    // limit.
    ++m_lRecSeconds;
    lblRecTime->setText(cWave1->FormatSeconds(m_lRecSeconds));
    // At 30 ticks the stop handler runs, then the count resets and the timer stops, so no 31st
    // tick follows.
    if (m_lRecSeconds >= kRecordLimitSeconds) {
        cmdStopRec_Click();
        m_lRecSeconds = 0;
        tmrRec->stop();
    }
    ShowState();
}

void frmMicRecorder::cmdStopRec_Click()
{
    // Nothing recording, nothing stops: a start that failed keeps its error as the last word.
    if (!cWave1->IsRecording() || cWave1->IsRecordStopping())
        return;
    cWave1->StopRecord();
    Log(QStringLiteral(": RecordStop Success."));
    ShowState();
}

void frmMicRecorder::cmdPauseIn_Click()
{
    // Ignored unless a recording is running, not stopping and not already paused, even when called
    // directly rather than through the button.
    if (!cWave1->IsRecording() || cWave1->IsRecordStopping() || cWave1->IsRecordPaused())
        return;
    cWave1->PauseRecord();
    Log(QStringLiteral(": RecordPause."));
    ShowState();
}

void frmMicRecorder::cmdUnPauseIn_Click()
{
    // Only a paused recording resumes.
    if (!cWave1->IsRecordPaused())
        return;
    cWave1->ResumeRecord();
    Log(QStringLiteral(": RecordUnPause."));
    ShowState();
}

void frmMicRecorder::cWave1_RecordDone()
{
    // A recording cut short by the file (a full disk) must not read as a plain end.
    if (int32_t code = cWave1->RecordError(); code != 0)
        Log(QStringLiteral(": Error Record .") + cWave1->ErrorText(code));
    Log(QStringLiteral(": DoneRecord Event."));
    // The timer stops here too, for a recording that ends without tmrRec_Timer or Stop, such as
    // one ended by a file error.
    tmrRec->stop();
    ShowState();
}

void frmMicRecorder::cWave1_MeterLevel(int16_t level)
{
    // level is the loudest sample of the latest buffer, shown in prgMeter's range of 0 to 32767.
    prgMeter->setValue(level);
}

void frmMicRecorder::cmdPlay_Click()
{
    const QString name = txtAudioFile->text();
    // Existence is checked before the busy test, so a missing file is reported even while playing.
    if (!FileExists(name)) {
        platform::MsgBox(QStringLiteral("The audio file ") + name +
                             QStringLiteral(" doesn't exists"),
                         platform::vbInformation, QString(), this);
        return;
    }
    if (cWave1->IsPlaying())
        return;
    WaveFileInfo info;
    // ReadWaveInfo supplies only the total length shown in lbTotalLengthSec.
    cWave1->ReadWaveInfo(name, info);
    int32_t code = cWave1->StartPlay(name, int16_t(cboDevices->currentIndex()), kPlayBufferFrames);
    // On failure the slider, the labels and the timer stay as they were.
    if (code != 0) {
        Log(QStringLiteral(": Error Play Start:") + cWave1->ErrorText(code));
        return;
    }
    lbTotalLengthSec->setText(cWave1->FormatSeconds(info.SecondsLength));
    // The slider spans PlayLength, and tmSlider_Timer feeds it PlayPosition.
    cSlider1->setRange(0, cWave1->PlayLength());
    tmSlider->start();
    ShowState();
    // The log gets a line break at its end ahead of the start entry.
    QTextCursor end(txtResults->document());
    end.movePosition(QTextCursor::End);
    end.insertText(QStringLiteral("\n"));
    Log(QStringLiteral(": PlayeStart Success."));
}

void frmMicRecorder::tmSlider_Timer()
{
    // Runs every 100 ms from the start of playing until Stop; it keeps running after PlayDone and
    // goes on showing the last position.
    cSlider1->setValue(cWave1->PlayPosition());
    int32_t seconds = cWave1->PlayPositionSeconds();
    lblCurrentPositionSec->setText(cWave1->FormatSeconds(seconds));
}

void frmMicRecorder::cmdStop_Click()
{
    // The slider timer stops and the slider returns to 0 even when StopPlay returns an error; the
    // error entry or the success entry is chosen by the returned code.
    int32_t code = cWave1->StopPlay();
    if (code != 0)
        Log(QStringLiteral(": Error PlayStop .") + cWave1->ErrorText(code));
    tmSlider->stop();
    cSlider1->setValue(0);
    if (code == 0)
        Log(QStringLiteral(": PlayStop Success."));
    ShowState();
}

void frmMicRecorder::cmdPauseOut_Click()
{
    // Reached through cmdPauseOut, which ShowState enables only while playing is running and not
    // paused.
    cWave1->PausePlay();
    Log(QStringLiteral(": PlayPause."));
    ShowState();
}

void frmMicRecorder::cmdUnPauseOut_Click()
{
    cWave1->ResumePlay();
    Log(QStringLiteral(": PlayUnPause."));
    ShowState();
}

void frmMicRecorder::cWave1_PlayDone()
{
    // Only logs and refreshes the buttons; tmSlider keeps running until Stop.
    Log(QStringLiteral(": DonePlay Event."));
    ShowState();
}

void frmMicRecorder::cmdAdd_Click()
{
    const QString name = txtAudioFile->text();
    // An empty path or a missing file is refused with a message.
    if (name.isEmpty() || !FileExists(name)) {
        platform::MsgBox(QStringLiteral("The file:") + name + QStringLiteral(" was not found."),
                         platform::vbInformation, QString(), this);
        return;
    }
    // A file of 64 bytes or fewer counts as empty.
    if (QFileInfo(name).size() <= 64) {
        platform::MsgBox(QStringLiteral("The file:") + name + QStringLiteral(" is empty."),
                         platform::vbInformation, QString(), this);
        return;
    }
    // A list that cannot take the file (a tree root or a CD drive shown) says why, and the window
    // stays open: the recording is still there to play, record again or keep on disk.
    if (!AddToCurrentList(name, this))
        return;
    // Success closes the window, which unloads it through done.
    cmdExit_Click();
}

void frmMicRecorder::cmdExit_Click()
{
    close();
}

void frmMicRecorder::Form_Unload()
{
    // The flag turns a second call, such as the destructor's after done, into nothing.
    if (m_bUnloaded)
        return;
    m_bUnloaded = true;
    // Timers stop first, so no later tick reaches cWave1 once its device is closed; playing and
    // recording stop before the device closes.
    tmrRec->stop();
    tmSlider->stop();
    cWave1->StopPlay();
    cWave1->StopRecord();
    cWave1->CloseDevice();
}

void frmMicRecorder::done(int result)
{
    // Exit, the close box and Escape all unload the window.
    Form_Unload();
    QDialog::done(result);
}
