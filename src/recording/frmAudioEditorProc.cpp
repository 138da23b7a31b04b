#include "recording/frmAudioEditorProc.h"

#include "components/audio/cAudioConverter.h"
#include "core/AppModes.h"
#include "core/DialogLook.h"
#include "core/WindowModes.h"
#include "settings/FormatRecords.h"
#include "settings/Settings.h"

#include <QDateTime>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

frmAudioEditorProc* g_frmAudioEditorProc = nullptr;

namespace {
constexpr int kWidth = 5400;
constexpr int kHeight = 1500;
constexpr int32_t kOutputWav = 1;
} // namespace

frmAudioEditorProc::frmAudioEditorProc(QWidget* owner) : QDialog(owner)
{
    Form_Load();
    g_frmAudioEditorProc = this;
}

frmAudioEditorProc::~frmAudioEditorProc()
{
    Form_Unload();
    if (g_frmAudioEditorProc == this)
        g_frmAudioEditorProc = nullptr;
}

void frmAudioEditorProc::Form_Load()
{
    settingsui::setUpDialog(this, QStringLiteral("frmAudioEditorProc"),
                            QStringLiteral("Preparing Audio Analyzer"), kWidth, kHeight);
    auto* back = new QFrame(this);
    back->setObjectName(QStringLiteral("picBack"));
    settingsui::place(back, 0, 0, kWidth, kHeight);
    back->lower();
    settingsui::applyBackColor(this, {back});
    settingsui::applySkinPictures({back}, nullptr);
    SetFormIcon(this, QStringLiteral("document_pulse"), false);

    lblCurrentTrack = settingsui::makeLabel(this, QStringLiteral("Preparing..."), 120, 120,
                                            QStringLiteral("lblCurrentTrack"));
    // Room for an error's reason on two lines.
    lblCurrentTrack->setWordWrap(true);
    settingsui::place(lblCurrentTrack, 120, 60, kWidth - 240, 390);

    prgCurrnet = new QProgressBar(this);
    prgCurrnet->setObjectName(QStringLiteral("prgCurrnet"));
    prgCurrnet->setRange(0, 100);
    prgCurrnet->setValue(0);
    prgCurrnet->setTextVisible(false);
    prgCurrnet->setAccessibleName(QStringLiteral("Progress"));
    settingsui::place(prgCurrnet, 120, 480, kWidth - 240, 255);
    settingsui::paint(prgCurrnet, QPalette::Highlight, appSettings().general.lAppColor);

    cmdAbort = new QPushButton(QStringLiteral("Abort"), this);
    cmdAbort->setObjectName(QStringLiteral("cmdAbort"));
    settingsui::place(cmdAbort, kWidth - 1320, 900, 1200, 375);
    connect(cmdAbort, &QPushButton::clicked, this, &frmAudioEditorProc::cmdAbort_Click);

    cAudioConverter1 = new cAudioConverter(this);
    cAudioConverter1->setObjectName(QStringLiteral("cAudioConverter1"));
    connect(cAudioConverter1, &cAudioConverter::Progress, this,
            &frmAudioEditorProc::cAudioConverter1_Progress);
    connect(cAudioConverter1, &cAudioConverter::Done, this,
            &frmAudioEditorProc::cAudioConverter1_Done);
    connect(cAudioConverter1, &cAudioConverter::Aborted, this,
            &frmAudioEditorProc::cAudioConverter1_Aborted);
    connect(cAudioConverter1, &cAudioConverter::Error, this,
            &frmAudioEditorProc::cAudioConverter1_Error);

    // One shot: each ConvertFile starts exactly one conversion, once the window is up.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(10);
    connect(Timer1, &QTimer::timeout, this, &frmAudioEditorProc::Timer1_Timer);
}

void frmAudioEditorProc::Form_Unload()
{
    if (m_bUnloaded)
        return;
    m_bUnloaded = true;
    Timer1->stop();
    // A conversion still running is stopped; no event of it follows.
    cAudioConverter1->Close();
}

void frmAudioEditorProc::done(int result)
{
    Form_Unload();
    QDialog::done(result);
}

void frmAudioEditorProc::ConvertFile(const QString& source, const QString& destination)
{
    m_sSourceFile = source;
    m_sDestFile = destination;
    Timer1->start();
}

void frmAudioEditorProc::Timer1_Timer()
{
    Timer1->stop();
    ConvertX();
}

void frmAudioEditorProc::ConvertX()
{
    if (m_bUnloaded)
        return;
    if (g_bConvertTo) {
        SetDestination();
        SetID3Tags();
    } else {
        cAudioConverter1->OutputFormat(kOutputWav);
        cAudioConverter1->SetWavFormat(WavFormatFromSettings());
    }
    cAudioConverter1->InputFile(m_sSourceFile);
    cAudioConverter1->OutputFile(m_sDestFile);
    cAudioConverter1->Convert();
}

void frmAudioEditorProc::SetDestination()
{
    const QString word = g_sConvertToTarget.left(3).toUpper();
    static const char* const kWords[] = {"WAV", "ACM", "MP3", "WMA", "OGG", "APE"};
    int format = 0;
    for (int i = 0; i < 6; ++i) {
        if (word == QLatin1String(kWords[i]))
            format = i + 1;
    }
    if (format == 0)
        return;
    cAudioConverter1->OutputFormat(format);
    switch (format) {
    case 1:
        cAudioConverter1->SetWavFormat(WavFormatFromSettings());
        break;
    case 2: {
        const AcmFormatSettings acm = AcmFormatFromSettings();
        cAudioConverter1->SetAcmFormat(acm.sFormatTag, acm.sFormatName);
        break;
    }
    case 3:
        cAudioConverter1->SetMp3Format(Mp3FormatFromSettings());
        break;
    case 4:
        cAudioConverter1->SetWmaFormat(WmaFormatFromSettings());
        break;
    case 5:
        cAudioConverter1->SetOggFormat(OggFormatFromSettings());
        break;
    default:
        cAudioConverter1->SetApeFormat(ApeFormatFromSettings().lCompressionLevel);
        break;
    }
}

void frmAudioEditorProc::SetID3Tags()
{
    cAudioConverter1->TagAlbum(CreateID3TagsString(appSettings().tags.sTagAlbum));
    cAudioConverter1->TagArtist(CreateID3TagsString(appSettings().tags.sTagArtist));
    cAudioConverter1->TagComment(CreateID3TagsString(appSettings().tags.sTagComment));
    cAudioConverter1->TagGenre(CreateID3TagsString(appSettings().tags.sTagGenre));
    cAudioConverter1->TagTitle(CreateID3TagsString(appSettings().tags.sTagSong));
    cAudioConverter1->TagTrack(CreateID3TagsString(appSettings().tags.sTagTrack));
    cAudioConverter1->TagYear(CreateID3TagsString(appSettings().tags.sTagYear));
}

QString frmAudioEditorProc::CreateID3TagsString(const QString& text) const
{
    // One file, so it is always track 1.
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale;
    QString s = text;
    s.replace(QLatin1String("[DATE]"), locale.toString(now.date(), QLocale::ShortFormat));
    s.replace(QLatin1String("[TIME]"), now.time().toString(QStringLiteral("HH:mm:ss")));
    s.replace(QLatin1String("[TRACK_NUM]"), QStringLiteral("1"));
    s.replace(QLatin1String("[PROG_NAME]"), g_sProductName);
    s.replace(QLatin1String("[PROG_VERSION]"), g_sVersion);
    s.replace(QLatin1String("[YEAR]"), QString::number(now.date().year()));
    return s;
}

void frmAudioEditorProc::cmdAbort_Click()
{
    // No question: the window closes when the converter says it has stopped.
    if (cAudioConverter1->isConverting()) {
        cAudioConverter1->Abort();
        return;
    }
    // Not started yet: it never will be, as after an abort.
    if (Timer1->isActive()) {
        cAudioConverter1_Aborted();
        return;
    }
    // An error is shown: the window closes as its close box closes it.
    reject();
}

void frmAudioEditorProc::cAudioConverter1_Progress(int32_t percent)
{
    if (percent >= 1)
        prgCurrnet->setValue(percent);
}

void frmAudioEditorProc::cAudioConverter1_Done()
{
    lblCurrentTrack->setText(QStringLiteral("Done."));
    Timer1->stop();
    g_bConvertTo = false;
    m_outcome = Outcome::Done;
    accept();
}

void frmAudioEditorProc::cAudioConverter1_Aborted()
{
    lblCurrentTrack->setText(QStringLiteral("Aborted."));
    Timer1->stop();
    g_bConvertTo = false;
    m_outcome = Outcome::Aborted;
    reject();
}

void frmAudioEditorProc::cAudioConverter1_Error(int32_t code, const QString& text)
{
    // The window stays open with the reason until the user closes it.
    lblCurrentTrack->setText(text + QLatin1Char('(') + QString::number(code) + QLatin1Char(')'));
    g_bConvertTo = false;
    Timer1->stop();
}
