#pragma once
// The shape of every component's long work: started from the owner's thread, run on a worker
// thread, reported back on the owner's thread as progress, notices and exactly one end. A
// component keeps one WorkerJob and turns its `finished` into the component's own end events.
// The owner hears a job's reports one after another: a handler that lets the event loop run
// (a name taken with GetFileName, a message box) is not entered again by the job's next report,
// which waits until that handler returns.

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <thread>

class WorkerJob : public QObject {
    Q_OBJECT
public:
    enum class End { Done, Error, Aborted };
    struct Outcome {
        End end = End::Error;
        int32_t code = 0;
        QString text;
    };

    // What the work sees of its job: whether it should stop, and how to report on the way. Each
    // report is queued to the owner's thread and dropped once the job has ended or was stopped.
    class Context {
    public:
        bool aborted() const { return m_abort.load(); }
        // The flag itself, for engine code that watches one.
        const std::atomic<bool>& abortFlag() const { return m_abort; }
        // Whole percents; only rising values reach the owner, none after Abort.
        void progress(int percent) const;
        void notice(const QString& text) const;
        // Any other report of the component (a word spoken, a stage reached), run on the owner's
        // thread while this job is still the current one.
        void post(std::function<void()> report) const;

    private:
        friend class WorkerJob;
        Context(WorkerJob* owner, quint64 job, const std::atomic<bool>& abort)
            : m_owner(owner), m_job(job), m_abort(abort)
        {
        }
        WorkerJob* m_owner;
        quint64 m_job;
        const std::atomic<bool>& m_abort;
        // The highest percent queued so far: a value not above it would be dropped on arrival.
        mutable std::atomic<int> m_lastQueued{-1};
    };
    using Work = std::function<Outcome(const Context&)>;

    explicit WorkerJob(QObject* parent = nullptr);
    // Stops the running work and waits for it; no end is reported.
    ~WorkerJob() override;

    // Starts the work and returns at once; false (and nothing started) while a job runs.
    bool start(Work work);
    // Asks the running work to stop; its end is then reported as Aborted whatever the work
    // returns. Nothing happens when no job runs.
    void abort();
    // Stops the running work and waits for it, without an end (closing a window mid-job).
    void stop();
    // True from start until `finished` is emitted (or stop returns).
    bool isRunning() const { return m_running; }
    bool abortRequested() const { return m_abortRequested; }

signals:
    void progress(int percent);
    void notice(const QString& text);
    // The job's one end; the job is no longer running when it is emitted, so a handler may start
    // the next one.
    void finished(const WorkerJob::Outcome& outcome);

private:
    bool isCurrent(quint64 job) const { return m_running && job == m_job; }
    void finish(quint64 job);
    // Queues a report of that job to the owner's thread, from any thread.
    void post(quint64 job, std::function<void()> report);
    // Runs a report on the owner's thread, or holds it while a handler of the same job runs.
    void deliver(quint64 job, std::function<void()> report);

    std::thread m_worker;
    std::atomic<bool> m_abortFlag{false};
    Outcome m_outcome; // written by the worker before it posts its end
    quint64 m_job = 0;
    bool m_running = false;
    bool m_abortRequested = false;
    int m_lastPercent = -1;
    quint64 m_handling = 0;                   // the job whose report is being handled; 0 none
    std::deque<std::function<void()>> m_held; // its reports that came meanwhile, in order
};
Q_DECLARE_METATYPE(WorkerJob::Outcome)
