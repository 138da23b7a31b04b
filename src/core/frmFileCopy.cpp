/*
 * A dialog that copies one file on a worker thread while it shows progress. tmrStart or OK calls
 * FileCopyEx, which creates a FileCopyClass, starts Timer1 to copy its PercentREady into the bar
 * each second, and runs Copy on a QThread. The thread's finished signal brings control back to
 * CopyEnded on the dialog's thread. CopyEnded frees the thread and the copier, shows the outcome,
 * re-enables the buttons and starts tmrEnd to close the dialog. While m_oCopy is set, Copying() is
 * true, and both done and closeEvent refuse to close the dialog.
 */
#include "core/frmFileCopy.h"

#include "core/AppModes.h"
#include "core/FileCopyClass.h"
#include "platform/Presenter.h"
#include "platform/VbColor.h"
#include "settings/Settings.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

// QPointer turns null by itself once the dialog is deleted, so callers can test it before use.
QPointer<frmFileCopy> g_frmFileCopy;

namespace {

// The application colours as the Options dialog last stored them ("General"); a missing value
// reads as 0, black, as everywhere else.
QColor storedColour(const QString& name)
{
    return VbColorToQColor(Settings::storedAppColor(ProductKeyRoot(), name));
}

// The timers are children of the dialog, so they are deleted with it.
QTimer* makeTimer(QObject* parent, int interval, bool singleShot)
{
    auto* timer = new QTimer(parent);
    timer->setInterval(interval);
    timer->setSingleShot(singleShot);
    return timer;
}

} // namespace

frmFileCopy::frmFileCopy(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFileCopy"));
    setWindowTitle(QStringLiteral("File Copy"));

    picTitle = new QFrame(this);
    picTitle->setObjectName(QStringLiteral("picTitle"));
    picTitle->setAutoFillBackground(true);
    lblTitle = new QLabel(QStringLiteral("File Copy"), picTitle);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle->font();
    titleFont.setPointSizeF(11.25);
    titleFont.setItalic(true);
    lblTitle->setFont(titleFont);
    auto* titleLayout = new QHBoxLayout(picTitle);
    titleLayout->addWidget(lblTitle);

    lblFrom = new QLabel(this);
    lblFrom->setObjectName(QStringLiteral("lblFrom"));
    lblTo = new QLabel(this);
    lblTo->setObjectName(QStringLiteral("lblTo"));
    // Plain text keeps a path containing characters such as '<' from being read as markup. Word
    // wrap with a minimum width lets long paths break over lines instead of widening the dialog.
    for (QLabel* path : {lblFrom, lblTo}) {
        path->setTextFormat(Qt::PlainText);
        path->setWordWrap(true);
        path->setMinimumWidth(360);
    }
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    lblState = new QLabel(QStringLiteral("State"), this);
    lblState->setObjectName(QStringLiteral("lblState"));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdExit = new QPushButton(QStringLiteral("Exit"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setAutoDefault(false);
    // Timer1 repeats while a copy runs; tmrStart and tmrEnd fire once per start().
    Timer1 = makeTimer(this, 1000, false);
    tmrStart = makeTimer(this, 100, true);
    tmrEnd = makeTimer(this, 100, true);

    auto* paths = new QGridLayout;
    paths->addWidget(new QLabel(QStringLiteral("From:"), this), 0, 0, Qt::AlignTop);
    paths->addWidget(lblFrom, 0, 1);
    paths->addWidget(new QLabel(QStringLiteral("To:"), this), 1, 0, Qt::AlignTop);
    paths->addWidget(lblTo, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblState, 1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picTitle);
    layout->addLayout(paths);
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);

    connect(Timer1, &QTimer::timeout, this, &frmFileCopy::Timer1_Timer);
    connect(tmrStart, &QTimer::timeout, this, &frmFileCopy::tmrStart_Timer);
    connect(tmrEnd, &QTimer::timeout, this, &frmFileCopy::tmrEnd_Timer);
    connect(cmdOK, &QPushButton::clicked, this, &frmFileCopy::cmdOK_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmFileCopy::cmdExit_Click);
    // Called last, because it sets the palettes of widgets created above.
    Form_Load();
}

frmFileCopy::~frmFileCopy()
{
    // Closing is refused during a copy; a window deleted anyway lets its copy finish first.
    if (m_worker) {
        // wait blocks until Copy has returned; Qt treats destroying a QThread that is still
        // running as fatal.
        m_worker->wait();
        delete m_worker;
    }
}

void frmFileCopy::Form_Load()
{
    // The same "picColor" fills the title strip and the progress bar's highlight.
    const QColor appColour = storedColour(QStringLiteral("picColor"));
    QPalette strip = picTitle->palette();
    strip.setColor(QPalette::Window, appColour);
    picTitle->setPalette(strip);
    QPalette title = lblTitle->palette();
    title.setColor(QPalette::WindowText, storedColour(QStringLiteral("picTextColor")));
    lblTitle->setPalette(title);
    QPalette bar = ProgressBar1->palette();
    bar.setColor(QPalette::Highlight, appColour);
    ProgressBar1->setPalette(bar);
    if (!g_sBackColor.isEmpty()) {
        QPalette back = palette();
        // g_sBackColor holds a number as text; toLongLong yields 0, black, for text that is not a
        // number.
        back.setColor(QPalette::Window, VbColorToQColor(g_sBackColor.toLongLong()));
        setPalette(back);
        setAutoFillBackground(true);
    }
}

bool frmFileCopy::Copying() const
{
    return m_oCopy != nullptr;
}

void frmFileCopy::FileCopyEx(const QString& sSource, const QString& sDest)
{
    // A second call while a copy runs is ignored, so at most one worker and one FileCopyClass
    // exist at a time.
    if (Copying())
        return;
    tmrEnd->stop(); // "OK" pressed again just after a copy: this copy ends the window instead
    // Both buttons stay disabled until CopyEnded, so neither can restart the copy or try to close
    // the dialog meanwhile.
    cmdOK->setEnabled(false);
    cmdExit->setEnabled(false);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    lblState->setText(QStringLiteral("Copying"));
    m_oCopy = std::make_unique<FileCopyClass>();
    m_oCopy->CacheSize = 8000;
    Timer1->start();
    FileCopyClass* copy = m_oCopy.get();
    // The flag is shared: the worker lambda writes it before the thread finishes, and the finished
    // handler reads it afterwards.
    auto ok = std::make_shared<bool>(false);
    // The raw copier pointer stays valid for the whole run, because m_oCopy is reset only in
    // CopyEnded, after the thread has stopped.
    m_worker = QThread::create([copy, ok, sSource, sDest] { *ok = copy->Copy(sSource, sDest); });
    // The end comes back to this window's thread as an event of its own.
    connect(m_worker, &QThread::finished, this, [this, ok] { CopyEnded(*ok); });
    m_worker->start();
}

void frmFileCopy::CopyEnded(bool succeeded)
{
    // finished is emitted from the worker thread itself, so wait lets that thread end before it is
    // deleted.
    m_worker->wait();
    delete m_worker;
    m_worker = nullptr;
    m_bLastCopyOk = succeeded;
    Timer1->stop();
    // The error text is taken before reset, because the copier is destroyed on the next line.
    const QString error = m_oCopy->ErrorText();
    // From here Copying() is false, so done and closeEvent close the dialog again.
    m_oCopy.reset();
    if (m_bLastCopyOk) {
        ProgressBar1->setValue(100);
        lblState->setText(QStringLiteral("Ready"));
    } else {
        lblState->setText(QStringLiteral("Failed"));
        platform::MsgBox(error, platform::vbExclamation, QString(), this);
    }
    cmdOK->setEnabled(true);
    cmdExit->setEnabled(true);
    // The dialog closes 100 ms after the end, whether the copy worked or failed. Pressing OK in
    // that gap starts another copy, and FileCopyEx stops tmrEnd.
    tmrEnd->start();
    emit copyEnded(m_bLastCopyOk);
}

void frmFileCopy::Timer1_Timer()
{
    // Between copies m_oCopy is null, and then the bar keeps the value it has.
    if (m_oCopy)
        ProgressBar1->setValue(m_oCopy->PercentREady);
}

void frmFileCopy::tmrStart_Timer()
{
    tmrStart->stop();
    // Uses the paths the caller stored in g_sSourceFile and g_sDestFile before it enabled
    // tmrStart.
    FileCopyEx(g_sSourceFile, g_sDestFile);
}

void frmFileCopy::tmrEnd_Timer()
{
    tmrEnd->stop();
    // Goes through the done override; Copying() is already false by the time tmrEnd fires.
    done(QDialog::Accepted);
}

void frmFileCopy::cmdOK_Click()
{
    FileCopyEx(g_sSourceFile, g_sDestFile);
}

void frmFileCopy::cmdExit_Click()
{
    // Exit is disabled during a copy; if a close is reached another way, done still refuses it.
    done(QDialog::Rejected);
}

void frmFileCopy::done(int result)
{
    // No closing while a copy runs: the copy would be cut off half-way.
    if (Copying())
        return;
    // Only reached when no copy runs; result is Accepted from tmrEnd or Rejected from Exit.
    QDialog::done(result);
}

void frmFileCopy::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open while the worker still uses m_oCopy.
    if (Copying())
        event->ignore();
    else
        QDialog::closeEvent(event);
}
