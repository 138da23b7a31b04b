#pragma once
// The CD ripping component: lists the CD drives (and disc images), tells what the disc in one
// holds, and copies one audio track, or a range of it, into a file of one target format through
// the audio engine's encoders, on a worker thread, reporting by signals on its owner's thread.

#include "components/audio/ConversionJob.h"
#include "components/audio/OutputTargetMembers.h"
#include "components/cd/CdDrives.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <deque>
#include <memory>

class WorkerJob;

// Error codes of the Error event, beside the engine's (ceOutputFile, ceFormat, ceEncoding,
// ceBusy, ceRange).
enum RipperError : int32_t {
    reDevice = 20,   // no drive at that index, or it cannot be opened
    reNoDisc = 21,   // no disc, or the disc has no such track
    reNotAudio = 22, // the track is a data track
    reRead = 23,     // reading the disc failed
};

class cAudioCDRipper : public QObject, public OutputTargetMembers<ConversionRequest> {
    Q_OBJECT
public:
    explicit cAudioCDRipper(QObject* parent = nullptr);
    ~cAudioCDRipper() override;

    // Drives, from 0: the drives the system reports, then the disc images added here or found in
    // the images folder (cddrives::findImages).
    int32_t DeviceCount() const;
    // "D: /dev/sr0 (VENDOR MODEL)": the drive letter and colon come first. "" past the list.
    QString DeviceName(int32_t index) const;
    // The device node of a drive, or the .cue path of an image. "" past the list.
    QString DeviceAddress(int32_t index) const;
    // Lists a BIN/CUE image (X.cue beside X.bin) as a drive after the others; its index.
    int32_t AddImage(const QString& cuePath);

    // Reads the disc of that drive; the calls below then concern it. False when there is no such
    // drive or it cannot be opened (a missing or damaged image), leaving nothing selected.
    bool SelectDevice(int32_t index);
    // The selected drive holds a disc with at least one audio track.
    bool IsAudioCD() const;
    // All tracks of the selected drive's disc (data tracks too); 0 without a disc.
    int32_t TrackCount() const;
    // 1 for an audio track, 2 for a data track, 0 for no such track.
    int32_t TrackType(int32_t track) const;
    // Whole seconds (halves to even); 0 for no such track.
    int32_t TrackLength(int32_t track) const;

    // The drive the next Rip reads (a position in the drive list; -1 none).
    int32_t DeviceIndex() const { return m_deviceIndex; }
    void DeviceIndex(int32_t index) { m_deviceIndex = index; }

    int32_t Track() const { return m_track; }
    void Track(int32_t track) { m_track = track; }
    // Seconds within the track. Setting either gives the next Rip a range; Rip uses it up, so a
    // whole track after a range is whole again.
    void RangeStart(int32_t seconds) { m_request.rangeStart = seconds; }
    void RangeLength(int32_t seconds) { m_request.rangeLength = seconds; }

    // Starts ripping Track of the drive DeviceIndex into OutputFile and returns at once; exactly
    // one of TrackDone, Error or Aborted follows (also when called from one of them).
    void Rip();
    // Ends the running rip with Aborted; no output is left. Nothing when none runs.
    void Abort();
    // Opens the door of the selected drive (of DeviceIndex when none is selected); an image
    // has no door. False when the drive would not open.
    bool Eject();
    // Stops a running rip (no event follows) and forgets the selection.
    void Close();

    bool isRipping() const;

    // What the next Rip would rip, as the properties stand now.
    const ConversionRequest& Request() const { return m_request; }
    // Starts ripping `track` of the drive DeviceIndex into `request` on a core of its own while
    // the running rip goes on, when the drive is a disc image (a real drive would seek between
    // the tracks read at once). Each call offers the item after the ones offered before; at most
    // AheadLimit() rip at once, the others wait. Nothing of a rip ahead is reported and nothing is
    // put in place: a later Rip of exactly that track and request takes the work over (its events
    // then follow as for any Rip) and throws away the rips offered before it, which the job
    // passed; one that failed ahead is ripped anew by that Rip, so that its error comes from the
    // track being reached. Any other Rip, Abort, Close or DropAhead throws every rip ahead away
    // with its temporary file.
    void RipAhead(int32_t track, const ConversionRequest& request);
    void DropAhead();
    // How many tracks may rip ahead at once; 0 rips nothing ahead. The default is the cores less
    // one, or what SetDefaultAheadLimit gave (-1 restores it).
    static void SetDefaultAheadLimit(int n);
    static int DefaultAheadLimit();
    // The default for an image in DeviceIndex, 0 for a real drive.
    int AheadLimit() const;

signals:
    void Progress(int32_t percent);
    void TrackDone();
    void Aborted();
    void Error(int32_t code, const QString& text);

private:
    struct AheadRip;
    void onFinished(int end, int32_t code, const QString& text);
    void launch(AheadRip& run);
    void startWaiting();
    void aheadEnded(quint64 id);
    // The rip ahead that can take over this one's work; the ones before it go.
    std::shared_ptr<AheadRip> takeAhead(int32_t device, int32_t track,
                                        const ConversionRequest& request);

    int32_t m_deviceIndex = -1;
    int32_t m_track = 0;
    int32_t m_selected = -1;
    CdToc m_toc;
    WorkerJob* m_job;
    // The finished file of the last rip, written by the worker before it ends; committed or
    // dropped when the end arrives.
    std::shared_ptr<platform::AtomicFile> m_output;
    std::deque<std::shared_ptr<AheadRip>> m_ahead; // the tracks after the running one, in order
    std::shared_ptr<AheadRip> m_taken;             // the rip ahead the running Rip took over
    quint64 m_lastAhead = 0;
};
