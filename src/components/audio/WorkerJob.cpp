#include "components/audio/WorkerJob.h"

#include <QMetaObject>
#include <QPointer>

void WorkerJob::Context::progress(int percent) const
{
    // Work that reports often with the same percent would otherwise fill the owner's queue, and
    // the held reports while a handler runs, with reports that are dropped anyway.
    int last = m_lastQueued.load();
    do {
        if (percent <= last)
            return;
    } while (!m_lastQueued.compare_exchange_weak(last, percent));
    WorkerJob* owner = m_owner;
    const quint64 job = m_job;
    owner->post(job, [owner, job, percent] {
        if (!owner->isCurrent(job) || owner->m_abortRequested || percent <= owner->m_lastPercent)
            return;
        owner->m_lastPercent = percent;
        emit owner->progress(percent);
    });
}

void WorkerJob::Context::notice(const QString& text) const
{
    WorkerJob* owner = m_owner;
    const quint64 job = m_job;
    owner->post(job, [owner, job, text] {
        if (owner->isCurrent(job))
            emit owner->notice(text);
    });
}

void WorkerJob::Context::post(std::function<void()> report) const
{
    WorkerJob* owner = m_owner;
    const quint64 job = m_job;
    owner->post(job, [owner, job, report = std::move(report)] {
        if (owner->isCurrent(job))
            report();
    });
}

void WorkerJob::post(quint64 job, std::function<void()> report)
{
    QMetaObject::invokeMethod(
        this,
        [this, job, report = std::move(report)]() mutable { deliver(job, std::move(report)); },
        Qt::QueuedConnection);
}

void WorkerJob::deliver(quint64 job, std::function<void()> report)
{
    if (job != m_job)
        return; // stopped or followed by another job meanwhile
    if (job == m_handling) {
        m_held.push_back(std::move(report));
        return;
    }
    // A job started by a handler of another one is heard at once: that handler may be waiting
    // for its end.
    const quint64 outer = m_handling;
    m_handling = job;
    const QPointer<WorkerJob> alive(this);
    report();
    // Every report checks on its own that its job is still the current one.
    while (alive && !m_held.empty()) {
        std::function<void()> next = std::move(m_held.front());
        m_held.pop_front();
        next();
    }
    if (alive)
        m_handling = outer;
}

WorkerJob::WorkerJob(QObject* parent) : QObject(parent) {}

WorkerJob::~WorkerJob()
{
    stop();
}

bool WorkerJob::start(Work work)
{
    if (m_running)
        return false;
    const quint64 job = ++m_job;
    m_running = true;
    m_abortRequested = false;
    m_lastPercent = -1;
    m_abortFlag.store(false);
    m_outcome = Outcome();
    m_worker = std::thread([this, job, work = std::move(work)] {
        m_outcome = work(Context(this, job, m_abortFlag));
        post(job, [this, job] { finish(job); });
    });
    return true;
}

void WorkerJob::finish(quint64 job)
{
    if (!isCurrent(job))
        return; // stopped meanwhile
    if (m_worker.joinable())
        m_worker.join();
    Outcome outcome = std::move(m_outcome);
    m_outcome = Outcome();
    if (m_abortRequested)
        outcome = Outcome{End::Aborted, 0, QString()};
    m_running = false;
    emit finished(outcome);
}

void WorkerJob::abort()
{
    if (!m_running)
        return;
    m_abortRequested = true;
    m_abortFlag.store(true);
}

void WorkerJob::stop()
{
    if (!m_running)
        return;
    m_abortFlag.store(true);
    if (m_worker.joinable())
        m_worker.join();
    m_outcome = Outcome();
    m_running = false;
    ++m_job; // drop the reports still queued for it
}
