#pragma once
// How a tool window drives the component that does its work, whatever the component: start one
// piece of work, abort it, follow its progress, and hear exactly one end (Done, Error or
// Aborted), always queued to the window's thread, so a handler may start the next piece at once.

#include <QObject>
#include <QString>

#include <cstdint>

class cAudioConverter;

class ToolJob : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Starts the work the component was set up for; exactly one end event follows.
    virtual void Start() = 0;
    // Ends the running work with Aborted; nothing when none runs.
    virtual void Abort() = 0;
    virtual bool isRunning() const = 0;
    // Stops any running work without an end event and releases the component.
    virtual void Close() = 0;

signals:
    void Progress(int32_t percent);
    void Notice(const QString& text);
    void Done();
    void Error(int32_t code, const QString& text);
    void Aborted();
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
