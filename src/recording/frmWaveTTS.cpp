/*
 * Speaks typed text through the cWaveTTS1 component and turns it into an audio file. Form_Load
 * fills the voice and output lists, starts the component, restores the stored speech format and
 * voice and picks the target format; Form_Unload stores the format and voice back. Say It speaks
 * with the sliders' rate and volume. Save As and Add speak at the normal rate and full volume into
 * a temporary WAV file, then hand it to frmAudioEditorProc to convert to the target format.
 * Speaking to a file is asynchronous: SpeakToWaveFile keeps its follow-up in m_afterFile and
 * disables the file commands until FileDone runs that follow-up once.
 */
#include "recording/frmWaveTTS.h"

#include "components/cSlider.h"
#include "components/speech/cWaveTTS.h"
#include "core/AppModes.h"
#include "core/CommonDialogs.h"
#include "core/DialogLook.h"
#include "core/FileFunctions.h"
#include "core/Formats.h"
#include "core/FormatsWidgets.h"
#include "core/ImageLists.h"
#include "core/WindowSkin.h"
#include "itemlists/frmDialogLook.h"
#include "platform/Folders.h"
#include "platform/Presenter.h"
#include "recording/AddToCurrentList.h"
#include "recording/frmAudioEditorProc.h"
#include "settings/Settings.h"
#include "settings/frmAudioProp.h"
#include "settings/frmOptions.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextCursor>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <utility>

namespace {

// Speech format chosen when no name is stored.
const QString kDefaultFormat = QStringLiteral("SAFT22kHz16BitMono");
const QString kSampleText =
    QStringLiteral("This sample shows you how to use the 'Text To Speech'.");
// Speech mode for every speech: asynchronous, replacing what is being said, text with mark-up.
constexpr int32_t kSpeakMode = 11;
// Below this a WAV file holds no sound at all.
constexpr qint64 kWaveHeaderBytes = 44;

// Plain-text label with an object name, whose buddy takes focus from the label's mnemonic.
QLabel* caption(QWidget* parent, const char* name, const QString& text, QWidget* input)
{
    auto* l = listsui::named(new QLabel(text, parent), name);
    l->setTextFormat(Qt::PlainText);
    l->setBuddy(input);
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text, const QString& tip)
{
    auto* b = listsui::named(new QPushButton(text, parent), name);
    b->setToolTip(tip);
    return b;
}

// The lower-case format word of a target format caption ("mp3" of "MP3 - ...").
QString formatWord(const QString& targetCaption)
{
    // Example: "WAV - ..." gives "wav" and "ACM ..." gives "acm", unlike GetExt, which maps ACM to
    // wav.
    return targetCaption.left(3).toLower();
}

// The locale's short date with the year in full, so that names of different centuries differ.
QString shortDateFullYear(const QDate& date)
{
    const QLocale locale;
    // Example: a short format "M/d/yy" becomes "M/d/yyyy"; a format that already has "yyyy" stays
    // as it is.
    QString format = locale.dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return locale.toString(date, format);
}

void selectText(QComboBox* list, const QString& text)
{
    // A text that is not among the entries leaves the selection as it was.
    const int at = list->findText(text, Qt::MatchExactly);
    if (at >= 0)
        list->setCurrentIndex(at);
}

// Names 1 to count in order, the first chosen when there is one.
void fillFromOne(QComboBox* list, int32_t count, const std::function<QString(int32_t)>& name)
{
    // Entry k holds name(k + 1); a count of 0 leaves the list empty with index -1.
    list->clear();
    for (int32_t i = 1; i <= count; ++i)
        list->addItem(name(i));
    list->setCurrentIndex(list->count() > 0 ? 0 : -1);
}

} // namespace

QString GetExt(const QString& targetCaption)
{
    // Only the caption's first three letters count, in any case: "Ogg Vorbis" gives "ogg", WAV and
    // ACM both give "wav", and anything else gives an empty string.
    const QString letters = targetCaption.left(3).toUpper();
    if (letters == QLatin1String("WAV") || letters == QLatin1String("ACM"))
        return QStringLiteral("wav");
    for (const char* word : {"MP3", "WMA", "OGG", "APE"})
        if (letters == QLatin1String(word))
            return letters.toLower();
    return QString();
}

QString CreateFileName(const QDateTime& now, const QString& targetCaption)
{
    // The time as HH:mm:ss, an underscore, the full-year short date, a dot and the extension,
    // passed whole through MakeSafeFileName; an empty extension leaves the name ending in a dot.
    return MakeSafeFileName(now.time().toString(QStringLiteral("HH:mm:ss")) + QLatin1Char('_') +
                            shortDateFullYear(now.date()) + QLatin1Char('.') +
                            GetExt(targetCaption));
}

// This constructor uses the system's speech outputs; the other takes any outputs object.
frmWaveTTS::frmWaveTTS(QWidget* owner) : frmWaveTTS(speech::systemSpeechOutputs(), owner) {}

frmWaveTTS::frmWaveTTS(std::unique_ptr<speech::SpeechOutputs> outputs, QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmWaveTTS"));
    // The component is created before BuildControls, which connects its signals.
    cWaveTTS1 = listsui::named(new cWaveTTS(std::move(outputs), this), "cWaveTTS1");
    BuildControls();
    Form_Load();
}

frmWaveTTS::~frmWaveTTS()
{
    Form_Unload();
}

void frmWaveTTS::BuildControls()
{
    // The caption stays empty; the title strip names the window, and so does a screen reader.
    setWindowTitle(QString());
    setAccessibleName(QStringLiteral("Text To Speech"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);

    picTitle = listsui::named(new QFrame(this), "picTitle");
    picTitle->setAutoFillBackground(true);
    auto* titleRow = new QHBoxLayout(picTitle);
    lblTitle = listsui::named(new QLabel(QStringLiteral("Text To Speech"), picTitle), "lblTitle");
    QFont titleFont = lblTitle->font();
    titleFont.setPointSizeF(11.25);
    lblTitle->setFont(titleFont);
    titleRow->addWidget(lblTitle);
    layout->addWidget(picTitle);

    txtSpeak = listsui::named(new QPlainTextEdit(this), "txtSpeak");
    layout->addWidget(caption(this, "lblText", QStringLiteral("Text:"), txtSpeak));
    layout->addWidget(txtSpeak, 1);
    auto* links = new QHBoxLayout;
    lblClearText =
        settingsui::makeLink(this, "lblClearText", QStringLiteral("Clear Text"),
                             QStringLiteral("Clear Text"), [this] { lblClearText_Click(); });
    lblID3Tags =
        settingsui::makeLink(this, "lblID3Tags", QStringLiteral("ID3Tags"),
                             QStringLiteral("Set the ID3 tags"), [this] { lblID3Tags_Click(); });
    links->addWidget(lblClearText);
    links->addStretch(1);
    links->addWidget(lblID3Tags);
    layout->addLayout(links);

    auto* grid = new QGridLayout;
    cboVoices = listsui::named(new QComboBox(this), "cboVoices");
    cboAudioOutputs = listsui::named(new QComboBox(this), "cboAudioOutputs");
    cboFormats = listsui::named(new QComboBox(this), "cboFormats");
    grid->addWidget(caption(this, "lblVoices", QStringLiteral("Voices:"), cboVoices), 0, 0);
    grid->addWidget(cboVoices, 0, 1, 1, 2);
    grid->addWidget(caption(this, "lblOutputs", QStringLiteral("Audio Outputs:"), cboAudioOutputs),
                    1, 0);
    grid->addWidget(cboAudioOutputs, 1, 1, 1, 2);
    grid->addWidget(caption(this, "lblFormats", QStringLiteral("Formats:"), cboFormats), 2, 0);
    grid->addWidget(cboFormats, 2, 1, 1, 2);

    // Rate runs from -10 to 10 and volume from 0 to 100; the labels beside the sliders show their
    // values.
    sldRate = listsui::named(new cSlider(this), "sldRate");
    sldRate->setRange(-10, 10);
    lblRateVal = listsui::named(new QLabel(QStringLiteral("0"), this), "lblRateVal");
    grid->addWidget(caption(this, "lblRate", QStringLiteral("Rate:"), sldRate), 3, 0);
    grid->addWidget(sldRate, 3, 1);
    grid->addWidget(lblRateVal, 3, 2);
    sldVolume = listsui::named(new cSlider(this), "sldVolume");
    sldVolume->setRange(0, 100);
    lblValumeVal = listsui::named(new QLabel(QStringLiteral("50"), this), "lblValumeVal");
    grid->addWidget(caption(this, "lblVolume", QStringLiteral("Volume:"), sldVolume), 4, 0);
    grid->addWidget(sldVolume, 4, 1);
    grid->addWidget(lblValumeVal, 4, 2);

    cboTargetFormat = listsui::named(new QComboBox(this), "cboTargetFormat");
    cmdEditTargetFormat = button(this, "cmdEditTargetFormat", QStringLiteral("Edit"),
                                 QStringLiteral("Edit Target Audio Formats"));
    grid->addWidget(
        caption(this, "lblAudioFormat", QStringLiteral("Destination Format:"), cboTargetFormat), 5,
        0);
    grid->addWidget(cboTargetFormat, 5, 1);
    grid->addWidget(cmdEditTargetFormat, 5, 2);
    layout->addLayout(grid);

    cmdSay = button(this, "cmdSay", QStringLiteral("Say It"), QStringLiteral("Say it"));
    cmdStop = button(this, "cmdStop", QStringLiteral("Stop"), QStringLiteral("Stop"));
    cmdSaveAs = button(this, "cmdSaveAs", QStringLiteral("Save As..."),
                       QStringLiteral("Save 'Text To Speech' as..."));
    cmdAdd = button(this, "cmdAdd", QStringLiteral("Add to Items List"),
                    QStringLiteral("Add to items list."));
    // Pictures only, each beside the button it stands for, from the main window's menu image
    // list; "Add" takes the list's add picture (2), as its index 3 is the remove picture.
    const std::pair<int, QString> icons[4] = {
        {84, QStringLiteral("Say it")},
        {41, QStringLiteral("Stop")},
        {47, QStringLiteral("Save 'Text To Speech' as a wav file.")},
        {2, QStringLiteral("Add to items list.")}};
    QPushButton* buttons[4] = {cmdSay, cmdStop, cmdSaveAs, cmdAdd};
    auto* row = new QHBoxLayout;
    // Each icon sits just left of its button and takes no focus, so tabbing passes only over the
    // buttons.
    for (int i = 0; i < 4; ++i) {
        cmdToolsIcon[i] = new QToolButton(this);
        cmdToolsIcon[i]->setObjectName(QStringLiteral("cmdToolsIcon%1").arg(i));
        cmdToolsIcon[i]->setIcon(imgMenu(icons[i].first));
        cmdToolsIcon[i]->setToolTip(icons[i].second);
        cmdToolsIcon[i]->setAccessibleName(icons[i].second);
        cmdToolsIcon[i]->setAutoRaise(true);
        cmdToolsIcon[i]->setFocusPolicy(Qt::NoFocus);
        row->addWidget(cmdToolsIcon[i]);
        row->addWidget(buttons[i]);
    }
    layout->addLayout(row);

    connect(cmdSay, &QPushButton::clicked, this, &frmWaveTTS::cmdSay_Click);
    connect(cmdStop, &QPushButton::clicked, this, &frmWaveTTS::cmdStop_Click);
    connect(cmdSaveAs, &QPushButton::clicked, this, &frmWaveTTS::cmdSaveAs_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frmWaveTTS::cmdAdd_Click);
    connect(cmdEditTargetFormat, &QPushButton::clicked, this,
            &frmWaveTTS::cmdEditTargetFormat_Click);
    connect(txtSpeak, &QPlainTextEdit::textChanged, this, &frmWaveTTS::txtSpeak_Change);
    connect(sldRate, &QSlider::valueChanged, this, &frmWaveTTS::sldRate_ValueChanged);
    connect(sldVolume, &QSlider::valueChanged, this, &frmWaveTTS::sldVolume_ValueChanged);
    connect(cWaveTTS1, &cWaveTTS::FormatFound, this, &frmWaveTTS::cWaveTTS1_FormatFound);
    connect(cWaveTTS1, &cWaveTTS::WordPosition, this, &frmWaveTTS::cWaveTTS1_WordPosition);
    connect(cWaveTTS1, &cWaveTTS::SpeakDone, this, &frmWaveTTS::cWaveTTS1_SpeakDone);
    connect(cWaveTTS1, &cWaveTTS::FileDone, this, &frmWaveTTS::cWaveTTS1_FileDone);
    resize(480, 420);
}

void frmWaveTTS::Form_Load()
{
    settingsui::paint(picTitle, QPalette::Window, appSettings().general.lAppColor);
    settingsui::paint(lblTitle, QPalette::WindowText, appSettings().general.lTextColor);
    settingsui::applyBackColor(this, {sldRate, sldVolume});
    settingsui::applySkinPictures({}, picTitle);
    settingsui::applyWindowSkinPicture(this);

    FillVoices();
    FillAudioOutputs();
    cWaveTTS1->Init();
    // Adding entries must not choose one: only the stored name does.
    cboFormats->setCurrentIndex(-1);
    const UserSettings stored(g_sProductName);
    // A stored name that is not in its list leaves that list as it was: no format chosen, or the
    // first voice.
    selectText(cboFormats, stored.speechFormat(kDefaultFormat));
    selectText(cboVoices, stored.speechVoice());

    sldVolume->Value(50);
    sldRate->Value(0);
    // The value labels are written directly after the sliders are set, so they are right whether
    // or not the setters emitted a change.
    sldRate_ValueChanged();
    sldVolume_ValueChanged();
    txtSpeak->setPlainText(kSampleText);
    // Enables Clear Text for the sample text.
    txtSpeak_Change();

    FillTargetFormatCombo(cboTargetFormat);
    // The Options dialog's choice, or the stored default before that dialog has shown one.
    const GeneralSettings& general = appSettings().general;
    const QString target =
        general.sTargetFormatChoice.isEmpty() ? general.sTargetFormat : general.sTargetFormatChoice;
    // A target that is not among the entries leaves no selection (index -1).
    cboTargetFormat->setCurrentIndex(cboTargetFormat->findText(target, Qt::MatchExactly));
}

void frmWaveTTS::FillVoices()
{
    fillFromOne(cboVoices, cWaveTTS1->VoiceCount(),
                [this](int32_t n) { return cWaveTTS1->VoiceName(n); });
}

void frmWaveTTS::FillAudioOutputs()
{
    fillFromOne(cboAudioOutputs, cWaveTTS1->AudioOutputCount(),
                [this](int32_t n) { return cWaveTTS1->AudioOutputName(n); });
}

void frmWaveTTS::cWaveTTS1_FormatFound(const QString& name, int32_t id)
{
    // Signals are blocked while appending and the old selection is put back, so a found format
    // never becomes the chosen one.
    const QSignalBlocker keep(cboFormats);
    const int k = cboFormats->count();
    const int selected = cboFormats->currentIndex();
    // The component's id is stored as the entry's data, which cmdSay_Click and SpeakToWaveFile
    // read back through currentData.
    cboFormats->insertItem(k, name, id);
    cboFormats->setCurrentIndex(selected);
}

void frmWaveTTS::cmdSay_Click()
{
    // While the component is busy its settings stay as they are, and only the text is spoken
    // again, replacing the speech in progress.
    if (!cWaveTTS1->IsBusy()) {
        cWaveTTS1->AudioOutput(cboAudioOutputs->currentIndex());
        cWaveTTS1->Voice(cboVoices->currentIndex());
        cWaveTTS1->Rate(sldRate->Value());
        cWaveTTS1->Volume(sldVolume->Value());
        cWaveTTS1->SpeakMode(kSpeakMode);
        // No format chosen: the component keeps the one it has.
        if (cboFormats->currentIndex() >= 0)
            cWaveTTS1->AudioFormat(cboFormats->currentData().toInt());
    }
    cWaveTTS1->Speak(txtSpeak->toPlainText());
}

void frmWaveTTS::cmdStop_Click()
{
    cWaveTTS1->Stop();
}

void frmWaveTTS::cWaveTTS1_WordPosition(int32_t position, int32_t length)
{
    QTextCursor c = txtSpeak->textCursor();
    // Selects the spoken word from position to position + length: 6 and 5 mark characters 6 to 10.
    c.setPosition(position);
    c.setPosition(position + length, QTextCursor::KeepAnchor);
    txtSpeak->setTextCursor(c);
}

void frmWaveTTS::cWaveTTS1_SpeakDone()
{
    QTextCursor c = txtSpeak->textCursor();
    // When the speech ends, the whole text is selected.
    c.setPosition(0);
    c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    txtSpeak->setTextCursor(c);
}

QString frmWaveTTS::TempWavePath() const
{
    // One fixed temporary path, reused and replaced by every file run.
    return platform::DataFolder() + QStringLiteral("/tmptts.wav");
}

void frmWaveTTS::SpeakToWaveFile(const QString& path, std::function<void(bool)> then)
{
    cWaveTTS1->AudioOutput(cboAudioOutputs->currentIndex());
    cWaveTTS1->Voice(cboVoices->currentIndex());
    // Files always at the normal rate and full volume, whatever the sliders say.
    cWaveTTS1->Rate(0);
    cWaveTTS1->Volume(100);
    cWaveTTS1->SpeakMode(kSpeakMode);
    if (cboFormats->currentIndex() >= 0)
        cWaveTTS1->AudioFormat(cboFormats->currentData().toInt());
    // The file of an earlier run must never pass for this one's.
    QFile::remove(path);
    // The folder is created when it is missing, so the component has somewhere to write the file.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The commands wait for the file and what follows it: one file at a time.
    setFileCommandsEnabled(false);
    // The follow-up reports true only for stfDone with a file larger than 44 bytes, so stfDone
    // with a 44-byte file gives false; the commands are re-enabled after then returns.
    m_afterFile = [this, path, then = std::move(then)](int32_t result) {
        then(result == cWaveTTS::stfDone && QFileInfo(path).size() > kWaveHeaderBytes);
        setFileCommandsEnabled(true);
    };
    cWaveTTS1->SpeakToFile(txtSpeak->toPlainText(), path);
}

void frmWaveTTS::cWaveTTS1_FileDone(int32_t result)
{
    // std::exchange empties m_afterFile before the call, so each follow-up runs once, and a run
    // started inside it can set a new one.
    if (std::function<void(int32_t)> after = std::exchange(m_afterFile, nullptr))
        after(result);
}

void frmWaveTTS::setFileCommandsEnabled(bool enabled)
{
    // Stop is not in the list and stays usable.
    for (QPushButton* b : {cmdSay, cmdSaveAs, cmdAdd})
        b->setEnabled(enabled);
}

void frmWaveTTS::SpeakAndConvert(const QString& destination, std::function<void(bool)> then)
{
    const QString wave = TempWavePath();
    // Conversion runs only after a successful speech; a failed one passes false to then without
    // converting.
    SpeakToWaveFile(wave, [this, wave, destination, then = std::move(then)](bool spoken) {
        then(spoken && ConvertSpeech(wave, destination));
    });
}

bool frmWaveTTS::ConvertSpeech(const QString& wave, const QString& destination)
{
    // The wait cursor shows only while the converter is set up; execModal then blocks until it
    // closes, and the converter is destroyed on return.
    setCursor(Qt::WaitCursor);
    auto converter = std::make_unique<frmAudioEditorProc>(this);
    converter->g_sConvertToTarget = cboTargetFormat->currentText();
    converter->g_bConvertTo = true;
    converter->ConvertFile(wave, destination);
    unsetCursor();
    platform::presenter().execModal(converter.get());
    // An error, an abort or the close box leave no file to hand on.
    return converter->outcome() == AudioEditorProcLaunch::Outcome::Done &&
           QFileInfo(destination).isFile();
}

void frmWaveTTS::cmdSaveAs_Click()
{
    // Example: "MP3 - ..." gives the filter "Audio Files (*.mp3)", a NUL, "*.mp3", and the default
    // extension mp3.
    const QString w = formatWord(cboTargetFormat->currentText());
    const FileDialogFields fields{QStringLiteral("Audio Files (*.") + w + QStringLiteral(")") +
                                      QChar(0) + QStringLiteral("*.") + w,
                                  QStringLiteral("Save As"), w};
    const FileDialogResult chosen = ShowSaveDialog(fields, this, QString(), true);
    if (chosen.bCancelled)
        return;
    // The result is not used: the converted file stays where the user chose.
    SpeakAndConvert(chosen.sNames.value(1), [](bool) {});
}

QString frmWaveTTS::GetExt() const
{
    return ::GetExt(cboTargetFormat->currentText());
}

QString frmWaveTTS::CreateFileName() const
{
    // clock() supplies the moment that the name is built from.
    return ::CreateFileName(clock(), cboTargetFormat->currentText());
}

void frmWaveTTS::cmdAdd_Click()
{
    // Example: with "MP3 - ..." the name ends in ".mp3"; with "ACM ..." GetExt gives "wav", and
    // those last three letters are replaced by "acm".
    QString name = QStringLiteral("TTS_") + CreateFileName();
    // ACM files are WAV files but keep their own extension.
    const QString extension = GetExt();
    if (!extension.isEmpty())
        name =
            name.left(name.size() - extension.size()) + formatWord(cboTargetFormat->currentText());
    // The file goes into the program's data folder, beside the temporary WAV.
    const QString path = platform::DataFolder() + QLatin1Char('/') + name;
    // A list that takes no file says why; the window closes all the same and the file stays in
    // the program folder.
    SpeakAndConvert(path, [this, path](bool made) {
        if (made)
            AddToCurrentList(path, this);
        close();
    });
}

void frmWaveTTS::cmdEditTargetFormat_Click()
{
    // Without the audio properties window, the button does nothing.
    if (!g_frmAudioProp)
        return;
    // After Exit the tool keeps the format it had.
    if (!ShowAudioPropTab(g_frmAudioProp, cboTargetFormat->currentText()))
        return;
    // The format dialog's OK chose the format of its tab.
    cboTargetFormat->setCurrentIndex(
        cboTargetFormat->findText(appSettings().general.sTargetFormatChoice, Qt::MatchExactly));
}

void frmWaveTTS::lblClearText_Click()
{
    // Asks first; only Yes clears the text.
    if (platform::MsgBox(QStringLiteral("This action will clear the Text-Box, continue?"),
                         platform::vbYesNo | platform::vbInformation, QString(),
                         this) == platform::vbYes)
        txtSpeak->clear();
}

void frmWaveTTS::lblID3Tags_Click()
{
    LoadOptionsDialog()->ShowPage(QStringLiteral("ID3 Tags"));
}

void frmWaveTTS::txtSpeak_Change()
{
    // Clear Text is enabled only while there is text.
    lblClearText->setEnabled(!txtSpeak->toPlainText().isEmpty());
}

void frmWaveTTS::sldRate_ValueChanged()
{
    lblRateVal->setText(QString::number(sldRate->Value()));
}

void frmWaveTTS::sldVolume_ValueChanged()
{
    lblValumeVal->setText(QString::number(sldVolume->Value()));
}

void frmWaveTTS::Form_Unload()
{
    // Runs once, whether it is reached from done or from the destructor.
    if (m_bUnloaded)
        return;
    m_bUnloaded = true;
    // A file still being spoken is dropped with its follow-up (no conversion, no add).
    m_afterFile = nullptr;
    setFileCommandsEnabled(true);
    // The component closes before the lists are read; the stored names are the lists' current
    // texts, which are empty when nothing is chosen.
    cWaveTTS1->Close();
    UserSettings(g_sProductName).storeSpeech(cboFormats->currentText(), cboVoices->currentText());
}

void frmWaveTTS::done(int result)
{
    // Every way of closing passes through done, so the speech is closed and the choices are stored
    // at that point.
    Form_Unload();
    QDialog::done(result);
}
