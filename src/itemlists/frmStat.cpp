/*
 * Runs one add of files to an Items List. AddFilesToList points the window at the rows and starts
 * a background measurement. The watcher reports results by index, and takeReadyResults appends
 * them in that order. finishAdding collects the rest, reports refused files and emits Finished.
 * m_grid is set only during an add and guards against late signals.
 */
#include "itemlists/frmStat.h"

#include "core/AppModes.h"
#include "core/WindowModes.h"
#include "itemlists/ItemsListModel.h"
#include "platform/Presenter.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

frmStat::frmStat(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmStat"));
    setWindowTitle(QStringLiteral("Add Files"));
    auto* layout = new QVBoxLayout(this);
    lblStat = new QLabel(QStringLiteral("Adding"), this);
    lblStat->setObjectName(QStringLiteral("lblStat"));
    lblStat->setTextFormat(Qt::PlainText);
    lblStat->setMinimumWidth(360);
    cProgressBar1 = new QProgressBar(this);
    cProgressBar1->setObjectName(QStringLiteral("cProgressBar1"));
    cProgressBar1->setAccessibleName(QStringLiteral("Adding progress"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    layout->addWidget(lblStat);
    layout->addWidget(cProgressBar1);
    layout->addWidget(cmdCancel, 0, Qt::AlignRight);
    connect(cmdCancel, &QPushButton::clicked, this, &frmStat::cmdCancel_Click);
    connect(&m_watcher, &QFutureWatcherBase::resultsReadyAt, this, &frmStat::takeReadyResults);
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &frmStat::finishAdding);
}

frmStat::~frmStat()
{
    // Waits for the background measurement to stop, so no work on the paths outlives the watcher.
    m_watcher.cancel();
    m_watcher.waitForFinished();
}

void frmStat::Form_Load()
{
    SetFormIcon(this, QStringLiteral("replace2"), true);
    // Every add ends with this flag set, so without the reset the next AddFilesToList would end at
    // once with no rows.
    m_cancelled = false;
}

void frmStat::cmdCancel_Click()
{
    m_cancelled = true;
    // Results not yet taken are dropped; the watcher's finished signal then ends the add through
    // finishAdding.
    m_watcher.cancel();
}

void frmStat::closeEvent(QCloseEvent* event)
{
    cmdCancel_Click();
    event->accept();
}

void frmStat::AddFilesToList(const QStringList& paths, ItemsListModel& grid, bool tagsFromFile,
                             const AudioTags& defaultTags, bool namedByUser)
{
    m_grid = &grid;
    m_next = 0;
    m_added = 0;
    m_refused.clear();
    cProgressBar1->setRange(1, int(paths.size()) + 1);
    cProgressBar1->setValue(1);
    setWindowModality(Qt::NonModal);
    show();
    if (m_cancelled || paths.isEmpty()) {
        // Nothing to measure: the end comes from the event loop, as after any add.
        QMetaObject::invokeMethod(this, &frmStat::finishAdding, Qt::QueuedConnection);
        return;
    }
    // Each result arrives at its path's index, and takeReadyResults relies on that to keep the
    // order.
    m_watcher.setFuture(AddFilesToListAsync(paths, tagsFromFile, defaultTags, namedByUser));
}

void frmStat::finishAdding()
{
    if (!m_grid)
        return;
    // Takes results reported but not yet taken before the window hides.
    m_watcher.waitForFinished();
    takeReadyResults();
    m_cancelled = true;
    hide();
    // Cleared before the modal message, so isAdding is already false and late watcher signals stop
    // at their guards while it shows.
    m_grid = nullptr;
    // One message for the whole add, naming every file that stayed out and why.
    if (!m_refused.isEmpty())
        platform::MsgBox(RefusedFilesSummary(m_refused), platform::vbInformation, AppTitle(),
                         parentWidget());
    m_refused.clear();
    emit Finished(m_added);
}

void frmStat::takeReadyResults()
{
    if (!m_grid)
        return;
    const QFuture<AddFileResult> future = m_watcher.future();
    // Cancel is read before each file: no row enters after it.
    while (!m_cancelled && m_next < future.resultCount() && future.isResultReadyAt(m_next)) {
        // After a cancel the files already measured still enter, in order and without a gap.
        const AddFileResult result = future.resultAt(m_next);
        ++m_next;
        if (result.outcome == AddFileResult::Refused) {
            m_refused += result;
        } else if (result.outcome == AddFileResult::Added) {
            const QString path = result.row.path;
            lblStat->setText(QStringLiteral("Adding ") + path);
            setWindowTitle(QStringLiteral("Adding ") + path);
            m_grid->appendRows({result.row});
            ++m_added;
        }
        // Other outcomes add no row and no message but still move the bar.
        cProgressBar1->setValue(m_next);
    }
}
