#pragma once
// The disc poll's reading: what every listed drive holds, read on a worker thread, so that the
// window that polls every few seconds never waits for a drive spinning up or for the disc images
// that grow in number with every burn. The window applies the answer when it comes.

#include <QObject>
#include <QString>
#include <QVector>

class WorkerJob;

// What the poll found in one drive.
struct DiscState {
    QString name;          // the drive's name, as the ripper gives it
    bool readable = false; // the drive or the image could be read
    int tracks = 0;        // tracks of its disc (0: no disc)
    bool takenOut = false; // a disc image whose cue sheet is gone: an empty drive
};

class DiscPoll : public QObject {
    Q_OBJECT
public:
    explicit DiscPoll(QObject* parent = nullptr);
    ~DiscPoll() override;

    // Starts reading every listed drive; false (nothing started) while a poll runs.
    bool start();
    bool isRunning() const;

signals:
    // Every listed drive in list order, on the owner's thread.
    void polled(const QVector<DiscState>& discs);

private:
    WorkerJob* m_job;
    // Written by the worker, read when its end arrives.
    QVector<DiscState> m_found;
};
