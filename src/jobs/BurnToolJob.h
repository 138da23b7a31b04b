#pragma once
// One burn job behind both data CD engines: whichever engine writes the disc, the window hears
// the same stages and one Ended with the burn's result (Done; Aborted with the cancel's code and
// text; Error with the engine's code and text), and reads the image file a burn on the image
// drive wrote. The engines report after Burn returns, so their reports are handed on directly.

#include "jobs/ToolJob.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

class cAudioDataBurner;
class cBurner;

class BurnToolJob : public ToolJob {
    Q_OBJECT
public:
    using ToolJob::ToolJob;
    // The file the last burn on the image drive wrote; empty after any other burn.
    virtual QString ImageFile() const = 0;

signals:
    // The engine took the request and looks for its drive (the second engine only).
    void Preparing();
    // What the image will hold, then each file as it goes in (the second engine only).
    void FileCount(int32_t files, int32_t folders);
    void AddingFile(const QString& path);
    // The drive began to write; Progress follows in percents of the whole burn.
    void Writing();
    // The session is being closed.
    void Closing();
};

// The first engine: the drive by its letter, at a speed.
class DataBurnerJob : public BurnToolJob {
    Q_OBJECT
public:
    DataBurnerJob(cAudioDataBurner& burner, QObject* parent = nullptr);
    void SetDrive(const QString& letter, int32_t speed);
    void Start() override;
    void Abort() override;
    bool isRunning() const override;
    void Close() override;
    QString ImageFile() const override;

private:
    cAudioDataBurner& m_burner;
    QString m_letter;
    int32_t m_speed = 0;
};

// The second engine: the drive by its place in the engine's list.
class BurnerJob : public BurnToolJob {
    Q_OBJECT
public:
    BurnerJob(cBurner& burner, QObject* parent = nullptr);
    void SetDrive(int32_t index) { m_index = index; }
    void Start() override;
    void Abort() override;
    bool isRunning() const override;
    void Close() override;
    QString ImageFile() const override;

private:
    cBurner& m_burner;
    int32_t m_index = -1;
};

// The drives a CD engine lists by name (numbered from 1, the image drive last), and the speeds in
// KB/s it writes at on the drive of `letter`: what a CD maker's window lists.
template <class Engine> QStringList EngineDrives(Engine& engine)
{
    QStringList names;
    const int32_t count = engine.DriveCount();
    for (int32_t i = 1; i <= count; ++i)
        names << engine.DriveName(i);
    return names;
}

template <class Engine> QList<int32_t> EngineSpeeds(Engine& engine, const QString& letter)
{
    QString drive = letter;
    QList<int32_t> speeds;
    const int32_t count = engine.SpeedCount(drive);
    for (int32_t i = 1; i <= count; ++i)
        speeds << engine.Speed(i);
    return speeds;
}
