/*
 * Builds the audio analyser window and relays between its controls and the cAudioEditor component
 * it holds. Form_Load lays out the title, waveform, toolbar, information frames, progress bar and
 * buttons, then connects the component's signals. The handlers write file information and
 * selection into value labels and enable buttons again. Saving goes through SaveSelectionAs, which
 * starts a save on the component. "Add Selection" sets m_addWhenSaved, so that the first save end,
 * stop or save error adds m_savingTo to the current list and closes the window. done and the
 * destructor both run Form_Unload, which closes the component once per load.
 */
#include "recording/frmAudioEditor.h"

#include "components/media/cAudioEditor.h"
#include "core/CommonDialogs.h"
#include "core/DialogLook.h"
#include "core/ImageLists.h"
#include "core/SizeTime.h"
#include "core/WindowModes.h"
#include "core/WindowSkin.h"
#include "platform/Presenter.h"
#include "platform/VbColor.h"
#include "recording/AddToCurrentList.h"
#include "settings/Settings.h"

#include <QAction>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace {

// Names a widget and hands it back, so it can be created, named and stored in one expression.
template <typename W> W* named(W* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

// Dynamic property holding a value label's caption: valueRow sets it and showValue reads it to
// build the accessible name.
constexpr const char* kCaption = "caption";

// A value label beside its caption in a frame's grid. Until a file gives it a value, a screen
// reader reads its caption.
QLabel* valueRow(QGroupBox* frame, QGridLayout* grid, const QString& caption, const char* name,
                 const QString& initial)
{
    auto* value = named(new QLabel(initial, frame), QLatin1String(name));
    value->setTextFormat(Qt::PlainText);
    value->setProperty(kCaption, caption);
    auto* label = new QLabel(caption, frame);
    label->setBuddy(value);
    value->setAccessibleName(caption);
    // Appends the pair as a new row below those the grid already holds, with the caption in column
    // 0 and the value in column 1.
    const int row = grid->rowCount();
    grid->addWidget(label, row, 0);
    grid->addWidget(value, row, 1);
    return value;
}

// A value shown, and read out with its caption ("Samples Start: 4000"): a screen reader reads a
// label's name, and the caption alone would never say the value.
void showValue(QLabel* value, const QString& text)
{
    value->setText(text);
    value->setAccessibleName(value->property(kCaption).toString() + QStringLiteral(": ") + text);
}

// The number a value label's text starts with, up to its first space.
bool leadingNumber(const QLabel* label, int32_t& value)
{
    // With a text such as "4000 ms [...]" the first section is "4000" and the result is true. With
    // a caption text such as "Time Start" the section is "Time", toInt fails, value becomes 0 and
    // the result is false.
    bool ok = false;
    value = label->text().section(QLatin1Char(' '), 0, 0).toInt(&ok);
    return ok;
}

} // namespace

// Example: 2500 puts 2 seconds in the brackets and 3500 puts 4. The milliseconds before the
// brackets are shown unrounded.
QString AnalyserTimeText(int64_t ms)
{
    // nearbyint rounds halves to even in the default rounding mode.
    const auto seconds = int32_t(std::nearbyint(double(ms) / 1000.0));
    return QString::number(ms) + QStringLiteral(" ms [") + FormatSeconds(seconds) +
           QStringLiteral("]");
}

frmAudioEditor::frmAudioEditor(QWidget* owner) : QDialog(owner)
{
    // The whole window is built here, so every member pointer is set once construction returns.
    Form_Load();
}

frmAudioEditor::~frmAudioEditor()
{
    // Also reached after done has already unloaded; the m_bUnloaded guard makes that second call
    // return at once.
    Form_Unload();
}

void frmAudioEditor::Form_Load()
{
    setObjectName(QStringLiteral("frmAudioEditor"));
    setWindowTitle(QStringLiteral("Audio Editor"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    SetFormIcon(this, QStringLiteral("document_pulse"), false);
    auto* layout = new QVBoxLayout(this);
    // A fixed border: the window takes the size of its contents and the user cannot resize or
    // maximise it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    addTitle(layout);
    addWaveform(layout);
    addToolbar(layout);
    addFrames(layout);
    addProgressAndButtons(layout);
    // Runs only after every add step, because it is handed widgets those steps create.
    settingsui::applyBackColor(this, {fraInfo, fraPosition, picList});
    settingsui::applySkinPictures({}, picTitle);
    settingsui::applyWindowSkinPicture(this);

    // Connected last, once every label and button the handlers touch exists.
    connectEditor();
}

void frmAudioEditor::addTitle(QVBoxLayout* layout)
{
    picTitle = named(new QFrame(this), QStringLiteral("picTitle"));
    picTitle->setAutoFillBackground(true);
    auto* titleRow = new QHBoxLayout(picTitle);
    lblTitle =
        named(new QLabel(QStringLiteral("Audio Analyzer"), picTitle), QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle->font();
    titleFont.setPointSizeF(11.25);
    lblTitle->setFont(titleFont);
    titleRow->addWidget(lblTitle);
    layout->addWidget(picTitle);
    settingsui::paint(picTitle, QPalette::Window, appSettings().general.lAppColor);
    settingsui::paint(lblTitle, QPalette::WindowText, appSettings().general.lTextColor);
}

void frmAudioEditor::addWaveform(QVBoxLayout* layout)
{
    // Never shown: the analysed file is chosen by the opener only.
    txtWavFile = named(new QLineEdit(this), QStringLiteral("txtWavFile"));
    txtWavFile->setAccessibleName(QStringLiteral("WAV file"));
    txtWavFile->hide();

    cAudioEditor1 = new cAudioEditor(this);
    cAudioEditor1->setMinimumSize(600, 160);
    cAudioEditor1->setDisplayColor3(VbColorToQColor(appSettings().general.lTextColor));
    cAudioEditor1->setDisplayColor2(VbColorToQColor(appSettings().general.lAppColor));
    cAudioEditor1->setDisplayColor1(VbColorToQColor(appSettings().general.lAppColor));
    layout->addWidget(cAudioEditor1, 1);
}

void frmAudioEditor::addToolbar(QVBoxLayout* layout)
{
    picList = named(new QFrame(this), QStringLiteral("picList"));
    auto* listRow = new QHBoxLayout(picList);
    listRow->setContentsMargins(0, 0, 0, 0);
    tlbrList = named(new QToolBar(picList), QStringLiteral("tlbrList"));
    tlbrList->setIconSize(QSize(16, 16));
    tlbrList->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Pictures from the main window's menu image list.
    struct Button {
        const char* key;
        const char* caption;
        const char* tip;
        int image;
    };
    // A null key marks a separator. Each image number indexes the menu image list. Each key
    // becomes the action's object name, which toolbarButton looks up.
    const Button buttons[] = {
        {"Play", "Play", "Play", 55},    {"Pause", "Pause", "Pause", 67},
        {"Stop", "Stop", "Stop", 40},    {nullptr, nullptr, nullptr, -1},
        {"Zoom", "Zoom", "Zoom", 68},    {"Restore", "Restore", "Restore", 62},
        {nullptr, nullptr, nullptr, -1}, {"Save Selection", "Save As", "Save Selection As...", 5},
        {nullptr, nullptr, nullptr, -1}, {"Abort", "Abort", "Abort Operation", 27},
    };
    for (const Button& b : buttons) {
        if (!b.key) {
            tlbrList->addSeparator();
            continue;
        }
        QAction* a = tlbrList->addAction(imgMenu(b.image), QLatin1String(b.caption));
        a->setObjectName(QLatin1String(b.key));
        a->setToolTip(QLatin1String(b.tip));
        const QString key = QLatin1String(b.key);
        // The key is captured by value, so each action passes its own key to the shared click
        // handler.
        connect(a, &QAction::triggered, this, [this, key] { tlbrList_ButtonClick(key); });
    }
    // The bar's own arrow for the buttons that do not fit.
    for (QToolButton* more :
         tlbrList->findChildren<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(QStringLiteral("More buttons"));
    listRow->addWidget(tlbrList);
    layout->addWidget(picList);
}

void frmAudioEditor::addFrames(QVBoxLayout* layout)
{
    auto* frames = new QHBoxLayout;
    fraInfo =
        named(new QGroupBox(QStringLiteral("File Information"), this), QStringLiteral("fraInfo"));
    auto* info = new QGridLayout(fraInfo);
    lblInfoSamples = valueRow(fraInfo, info, QStringLiteral("Info Samples"), "lblInfoSamples",
                              QStringLiteral("Info Samples"));
    lblInfoBits = valueRow(fraInfo, info, QStringLiteral("Info Bits"), "lblInfoBits", "Info Bits");
    lblInfoChannels = valueRow(fraInfo, info, QStringLiteral("Info Channels"), "lblInfoChannels",
                               QStringLiteral("Info Channels"));
    lblNumOfSamples = valueRow(fraInfo, info, QStringLiteral("Total Samples"), "lblNumOfSamples",
                               QStringLiteral("Num Of Samples"));
    lblLength = valueRow(fraInfo, info, QStringLiteral("Time Length"), "lblLength", "Length");
    fraPosition = named(new QGroupBox(QStringLiteral("Selection Position"), this),
                        QStringLiteral("fraPosition"));
    auto* pos = new QGridLayout(fraPosition);
    lblSamplesStart = valueRow(fraPosition, pos, QStringLiteral("Samples Start"), "lblSamplesStart",
                               QStringLiteral("Samples Start"));
    lblSamplesEnd = valueRow(fraPosition, pos, QStringLiteral("Samples End"), "lblSamplesEnd",
                             QStringLiteral("Samples End"));
    lblTimeStart = valueRow(fraPosition, pos, QStringLiteral("Time Start"), "lblTimeStart",
                            QStringLiteral("Time Start"));
    lblTimeEnd = valueRow(fraPosition, pos, QStringLiteral("Time End"), "lblTimeEnd",
                          QStringLiteral("Time End"));
    lblSelectedTime = valueRow(fraPosition, pos, QStringLiteral("Selected Time"), "lblSelectedTime",
                               QStringLiteral("Time End"));
    frames->addWidget(fraInfo);
    frames->addWidget(fraPosition);
    layout->addLayout(frames);
}

void frmAudioEditor::addProgressAndButtons(QVBoxLayout* layout)
{
    prgCurrnet = named(new QProgressBar(this), QStringLiteral("prgCurrnet"));
    prgCurrnet->setRange(0, 100);
    prgCurrnet->setValue(0);
    prgCurrnet->setTextVisible(false);
    prgCurrnet->setAccessibleName(QStringLiteral("Progress"));
    settingsui::paint(prgCurrnet, QPalette::Highlight, appSettings().general.lAppColor);
    layout->addWidget(prgCurrnet);

    auto* buttonRow = new QHBoxLayout;
    cmdAddSelection = named(new QPushButton(QStringLiteral("Add Selection"), this),
                            QStringLiteral("cmdAddSelection"));
    cmdAbort = named(new QPushButton(QStringLiteral("Abort"), this), QStringLiteral("cmdAbort"));
    cmdExit = named(new QPushButton(QStringLiteral("Exit"), this), QStringLiteral("cmdExit"));
    buttonRow->addWidget(cmdAddSelection);
    buttonRow->addStretch();
    buttonRow->addWidget(cmdAbort);
    buttonRow->addWidget(cmdExit);
    layout->addLayout(buttonRow);
    connect(cmdAddSelection, &QPushButton::clicked, this, &frmAudioEditor::cmdAddSelection_Click);
    connect(cmdAbort, &QPushButton::clicked, this, &frmAudioEditor::cmdAbort_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmAudioEditor::cmdExit_Click);
}

void frmAudioEditor::connectEditor()
{
    connect(cAudioEditor1, &cAudioEditor::FileInfo, this, &frmAudioEditor::cAudioEditor1_FileInfo);
    connect(cAudioEditor1, &cAudioEditor::SelectionChanged, this,
            &frmAudioEditor::cAudioEditor1_SelectionChanged);
    connect(cAudioEditor1, &cAudioEditor::Progress, this, &frmAudioEditor::cAudioEditor1_Progress);
    connect(cAudioEditor1, &cAudioEditor::SaveStopped, this,
            &frmAudioEditor::cAudioEditor1_SaveStopped);
    connect(cAudioEditor1, &cAudioEditor::SaveDone, this, &frmAudioEditor::cAudioEditor1_SaveDone);
    connect(cAudioEditor1, &cAudioEditor::Error, this, &frmAudioEditor::cAudioEditor1_Error);
    connect(cAudioEditor1, &cAudioEditor::PlayEnded, this,
            &frmAudioEditor::cAudioEditor1_PlayEnded);
}

void frmAudioEditor::Form_Unload()
{
    // Both done and the destructor call this, so only the first call per load closes the
    // component; LoadFile clears the flag for a later load.
    if (m_bUnloaded)
        return;
    m_bUnloaded = true;
    // A save still running ends after the window has gone: nothing is added then.
    m_addWhenSaved = false;
    cAudioEditor1->Close();
}

void frmAudioEditor::done(int result)
{
    // Unload comes before QDialog::done, so the component is closed before the modal show returns.
    Form_Unload();
    QDialog::done(result);
}

void frmAudioEditor::SetWavFile(const QString& path)
{
    // Only recorded here. SaveSelectionAs uses it as the save's source and addSavedSelection
    // checks that it exists; nothing is loaded.
    txtWavFile->setText(path);
}

void frmAudioEditor::LoadFile(const QString& path)
{
    // Shown again after an unload: the component takes a file anew.
    m_bUnloaded = false;
    cAudioEditor1->LoadFile(path);
}

QAction* frmAudioEditor::toolbarButton(const QString& key) const
{
    // Searches only the toolbar's own children for the action whose object name is the key, the
    // name addToolbar gave it.
    return tlbrList->findChild<QAction*>(key, Qt::FindDirectChildrenOnly);
}

void frmAudioEditor::tlbrList_ButtonClick(const QString& key)
{
    if (key == QLatin1String("Play")) {
        // Play is disabled only when the component's Play returns 0. Stop, the end of playback and
        // a finished save enable it again.
        if (cAudioEditor1->Play() == 0)
            toolbarButton(QStringLiteral("Play"))->setEnabled(false);
    } else if (key == QLatin1String("Pause")) {
        // One button toggles: a paused player resumes, and any other state pauses.
        if (cAudioEditor1->IsPaused())
            cAudioEditor1->Resume();
        else
            cAudioEditor1->Pause();
    } else if (key == QLatin1String("Stop")) {
        cAudioEditor1->Stop();
        toolbarButton(QStringLiteral("Play"))->setEnabled(true);
    } else if (key == QLatin1String("Zoom")) {
        cAudioEditor1->ZoomSelection();
    } else if (key == QLatin1String("Restore")) {
        cAudioEditor1->ZoomFull();
    } else if (key == QLatin1String("Save Selection")) {
        SaveSelectionAs();
    } else if (key == QLatin1String("Abort")) {
        // The same as the Abort button beside Exit.
        cAudioEditor1->Abort();
    }
}

void frmAudioEditor::setSaveEnabled(bool enabled)
{
    // The two ways into a save are disabled together while one runs, and saveEnded enables both
    // again.
    cmdAddSelection->setEnabled(enabled);
    toolbarButton(QStringLiteral("Save Selection"))->setEnabled(enabled);
}

QString frmAudioEditor::SaveSelectionAs()
{
    // The filter is a description and a pattern, each followed by a null character.
    const FileDialogFields fields{QStringLiteral("Wav Audio Files (*.wav)") + QChar(0) +
                                      QStringLiteral("*.wav") + QChar(0),
                                  QStringLiteral("Save Selection As"), QStringLiteral("wav")};
    const FileDialogResult chosen = ShowSaveDialog(fields, this, QString(), true);
    // A cancelled dialog returns an empty string, which cmdAddSelection_Click reads as a cancelled
    // save.
    if (chosen.bCancelled)
        return QString();
    // QList::value gives an empty string rather than failing when fewer than two names come back.
    const QString path = chosen.sNames.value(1);
    // The source is the path the opener gave through SetWavFile.
    cAudioEditor1->SetSource(txtWavFile->text());
    cAudioEditor1->setOutputFile(path);
    int32_t start = 0;
    int32_t end = 0;
    // Without a file's information the labels hold no numbers: nothing is set then.
    if (leadingNumber(lblTimeStart, start)) {
        // The labels hold milliseconds. With "1500 ms [...]" and "4000 ms [...]" the component
        // gets start 1500 and length 2500.
        cAudioEditor1->setSelStart(start);
        if (leadingNumber(lblTimeEnd, end))
            cAudioEditor1->setSelLength(end - start);
    }
    // The buttons are disabled and m_savingTo is set before the save starts, so any end the
    // component reports, even during SaveSelection, finds them in place.
    setSaveEnabled(false);
    m_savingTo = path;
    cAudioEditor1->SaveSelection();
    return path;
}

void frmAudioEditor::cmdAddSelection_Click()
{
    // The file is added once the save has ended, whatever its end; a cancelled save at once.
    m_addWhenSaved = true;
    // The flag is set before the save starts so any end reported finds it. std::exchange clears it
    // as it is read, so the add runs at most once: from here on cancel, from saveEnded, or from a
    // save error.
    if (SaveSelectionAs().isEmpty() && std::exchange(m_addWhenSaved, false))
        addSavedSelection(QString());
}

void frmAudioEditor::saveEnded()
{
    setSaveEnabled(true);
    // A plain Save As never sets the flag, so it only enables the buttons again.
    if (std::exchange(m_addWhenSaved, false))
        addSavedSelection(m_savingTo);
}

void frmAudioEditor::addSavedSelection(const QString& saved)
{
    // These checks concern the analysed source file, not the saved selection.
    const QString file = txtWavFile->text();
    const QFileInfo info(file);
    // An empty path, or one that is not a regular file, shows a message and leaves the window
    // open, with m_addWhenSaved already cleared.
    if (file.isEmpty() || !info.isFile()) {
        platform::MsgBox(QStringLiteral("The file:") + file + QStringLiteral(" was not found."),
                         platform::vbInformation, QString(), this);
        return;
    }
    // A file of 64 bytes or fewer is reported as empty, and the window stays open here too.
    if (info.size() <= 64) {
        platform::MsgBox(QStringLiteral("The file:") + file + QStringLiteral(" is empty."),
                         platform::vbOKOnly, QString(), this);
        return;
    }
    // A cancelled save gives no file to add. A list that takes no file says why; the window
    // closes all the same and the saved selection stays on disk.
    if (!saved.isEmpty())
        AddToCurrentList(saved, this);
    // Closes through done so the unload runs; the result is Accepted even when a cancelled save
    // added nothing.
    done(QDialog::Accepted);
}

void frmAudioEditor::cmdAbort_Click()
{
    // Only asks the component to stop; the window stays open.
    cAudioEditor1->Abort();
}

void frmAudioEditor::cmdExit_Click()
{
    // Stops running work and then closes as Rejected. The unload in done closes the component and
    // clears m_addWhenSaved, so a save ending later adds nothing.
    cAudioEditor1->Abort();
    done(QDialog::Rejected);
}

void frmAudioEditor::cAudioEditor1_FileInfo(int32_t sampleRate, int32_t bits, int32_t channels,
                                            int32_t lengthSeconds, int32_t samples)
{
    // A loaded file resets the selection display to the whole file: samples from 0 to the total,
    // and times from 0 to the length.
    showValue(lblInfoSamples, QString::number(sampleRate));
    showValue(lblInfoBits, QString::number(bits));
    showValue(lblInfoChannels, QString::number(channels));
    showValue(lblNumOfSamples, QString::number(samples));
    showValue(lblLength, FormatSeconds(lengthSeconds));
    showValue(lblSamplesStart, QStringLiteral("0"));
    showValue(lblSamplesEnd, QString::number(samples));
    showValue(lblTimeStart, AnalyserTimeText(0));
    // Widened to 64 bits before multiplying, so a length above about 2,147,483 seconds does not
    // overflow int32.
    showValue(lblTimeEnd, AnalyserTimeText(int64_t(lengthSeconds) * 1000));
    // With the start at 0 the selected time equals the end time, so its text is copied.
    showValue(lblSelectedTime, lblTimeEnd->text());
}

void frmAudioEditor::cAudioEditor1_SelectionChanged(int32_t startSample, int32_t endSample,
                                                    int32_t startMs, int32_t endMs)
{
    showValue(lblSamplesStart, QString::number(startSample));
    showValue(lblSamplesEnd, QString::number(endSample));
    showValue(lblTimeStart, AnalyserTimeText(startMs));
    showValue(lblTimeEnd, AnalyserTimeText(endMs));
    // Subtracted in 64 bits: a selection from 1500 to 4000 ms shows 2500 ms.
    showValue(lblSelectedTime, AnalyserTimeText(int64_t(endMs) - startMs));
}

void frmAudioEditor::cAudioEditor1_Progress(int32_t percent)
{
    // Keeps the bar within its range: 120 shows 100 and -5 shows 0.
    prgCurrnet->setValue(std::clamp(percent, 0, 100));
}

// A stopped save counts as an end just as a finished one does, so a waiting Add Selection goes on
// either way.
void frmAudioEditor::cAudioEditor1_SaveStopped()
{
    saveEnded();
}

void frmAudioEditor::cAudioEditor1_SaveDone()
{
    // Only a finished save enables Play again; a stopped save leaves Play as it was.
    toolbarButton(QStringLiteral("Play"))->setEnabled(true);
    saveEnded();
}

void frmAudioEditor::cAudioEditor1_Error(int32_t code, const QString&)
{
    // Not shown to the user: the save can simply be tried again.
    cmdAddSelection->setEnabled(true);
    // Only a save error continues a waiting Add Selection, with the path it was saving to.
    if (code == cAudioEditor::aeSave && std::exchange(m_addWhenSaved, false))
        addSavedSelection(m_savingTo);
}

void frmAudioEditor::cAudioEditor1_PlayEnded()
{
    toolbarButton(QStringLiteral("Play"))->setEnabled(true);
}
