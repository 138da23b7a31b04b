#pragma once

#include <QString>

#include <functional>
#include <memory>

class QIODevice;
struct AVInputFormat;
struct AVFormatContext;
struct AVIOContext;

// How the engine reaches the bytes of a source file. The program reads plain files; tests put a
// device in between that fails part-way, as a failing drive does.
using SourceDeviceOpener =
    std::function<std::unique_ptr<QIODevice>(const QString& path, QString& error)>;

// Replaces the opener for every source of the process (an empty function restores plain files).
void setSourceDeviceOpener(SourceDeviceOpener opener);

// The source file's bytes, opened for reading; null with the reason in `error`.
std::unique_ptr<QIODevice> openSourceDevice(const QString& path, QString& error);

// A user file opened for FFmpeg. FFmpeg gets the file's bytes through our own reader and may open
// nothing else: a playlist-like file (a concat list, an HLS playlist) renamed to .mp3 cannot make
// a demuxer read other files or reach addresses.
class SourceInput {
public:
    SourceInput();
    ~SourceInput();
    SourceInput(const SourceInput&) = delete;
    SourceInput& operator=(const SourceInput&) = delete;

    // Opens the container (headers only); false with FFmpeg's reason in `error`.
    bool open(const QString& path, QString& error);
    AVFormatContext* context() const { return m_fmt; }
    // The file's bytes as FFmpeg reads them; whoever moves it puts it back before FFmpeg reads on.
    QIODevice* device() const { return m_device.get(); }
    // True once a read of the file failed (not its end): what follows is not the whole file.
    bool readFailed() const { return m_readFailed; }
    QString readError() const { return m_readError; }
    // Bytes of the file, or -1 when the device does not know.
    qint64 size() const;

private:
    bool openContainer(const QString& path, const AVInputFormat* format, QString& error);
    void closeContainer();
    static int readPacket(void* opaque, uint8_t* buf, int size);
    static int64_t seek(void* opaque, int64_t offset, int whence);

    std::unique_ptr<QIODevice> m_device;
    AVIOContext* m_io = nullptr;
    AVFormatContext* m_fmt = nullptr;
    bool m_readFailed = false;
    QString m_readError;
};
