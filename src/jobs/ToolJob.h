#pragma once
// How a tool window drives the component that does its work, whatever the component: start one
// piece of work, abort it, follow its progress, and hear its one end with its result, always
// queued to the window's thread, so a handler may start the next piece at once.

#include "components/audio/WorkerJob.h"

#include <QObject>
#include <QString>

#include <cstdint>

class cAudioCDRipper;
class cAudioConverter;

class ToolJob : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    using Result = WorkerJob::Outcome;
    // Starts the work the component was set up for; exactly one Ended follows.
    virtual void Start() = 0;
    // Ends the running work with an Aborted result; nothing when none runs.
    virtual void Abort() = 0;
    virtual bool isRunning() const = 0;
    // Stops any running work without an end and releases the component.
    virtual void Close() = 0;

signals:
    void Progress(int32_t percent);
    void Notice(const QString& text);
    // The work's one end: Done, Error (with its code and text) or Aborted.
    void Ended(const ToolJob::Result& result);

protected:
    // Turns a component's three end signals into the one end, queued even where the component
    // would report at once: a window's handler never runs inside the call that started the work.
    template <class Component, class DoneSignal, class ErrorSignal, class AbortedSignal>
    void forwardEnds(Component* component, DoneSignal done, ErrorSignal error,
                     AbortedSignal aborted)
    {
        connect(
            component, done, this,
            [this] {
                emit Ended({WorkerJob::End::Done, 0, {}});
            },
            Qt::QueuedConnection);
        connect(
            component, error, this,
            [this](int32_t code, const QString& text) {
                emit Ended({WorkerJob::End::Error, code, text});
            },
            Qt::QueuedConnection);
        connect(
            component, aborted, this,
            [this] {
                emit Ended({WorkerJob::End::Aborted, 0, {}});
            },
            Qt::QueuedConnection);
    }
};

// The conversion component as a tool job: Start converts the file set on the component.
class ConverterToolJob : public ToolJob {
    Q_OBJECT
public:
    ConverterToolJob(cAudioConverter& converter, QObject* parent = nullptr);
    void Start() override;
    void Abort() override;
    bool isRunning() const override;
    void Close() override;

private:
    cAudioConverter& m_converter;
};

// The ripping component as a tool job: Start rips the track set on the component.
class RipperToolJob : public ToolJob {
    Q_OBJECT
public:
    RipperToolJob(cAudioCDRipper& ripper, QObject* parent = nullptr);
    void Start() override;
    void Abort() override;
    bool isRunning() const override;
    void Close() override;

private:
    cAudioCDRipper& m_ripper;
};
