#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// The seven tag texts that travel with a conversion and come back from ReadTags.
struct AudioTags {
    QString sTitle;
    QString sArtist;
    QString sAlbum;
    QString sYear;
    QString sComment;
    QString sGenre;
    QString sTrack;

    // A value of nothing but white space is blank: no format gets an entry for it.
    void clearBlanks()
    {
        for (QString* s : {&sTitle, &sArtist, &sAlbum, &sYear, &sComment, &sGenre, &sTrack})
            if (s->trimmed().isEmpty())
                s->clear();
    }

    bool isEmpty() const
    {
        return sTitle.isEmpty() && sArtist.isEmpty() && sAlbum.isEmpty() && sYear.isEmpty() &&
               sComment.isEmpty() && sGenre.isEmpty() && sTrack.isEmpty();
    }

    bool operator==(const AudioTags&) const = default;
};

// A picture the source carries (its cover, most often), passed on to outputs that hold pictures.
struct AudioPicture {
    QByteArray data;  // the image file's bytes
    QString mimeType; // "image/jpeg", "image/png"...
    int type = 3;     // what it shows, numbered as ID3v2 numbers it: 3 is the front cover
    QString description;

    bool operator==(const AudioPicture&) const = default;
};

// MP3 outputs get their ID3v2.3 and ID3v1 tags from the program's own ID3 classes, which live in
// a module above this one. The program installs a writer at start-up; it is called on a worker
// thread with the finished (still temporary) MP3 file and must add both tags, and the source's
// pictures, to it in place. It returns true on success, else false with a reason in `error`.
using Mp3TagWriter = std::function<bool(const QString& path, const AudioTags& tags,
                                        const QList<AudioPicture>& pictures, QString& error)>;

// Installs the writer for every converter of the process (an empty function removes it).
void setMp3TagWriter(Mp3TagWriter writer);
// The installed writer, or an empty function.
Mp3TagWriter mp3TagWriter();

// MP3 files' tags are read by the same ID3 classes, which the tag editor shows them with: FFmpeg's
// reader passes over frames they read, such as a UTF-16 comment whose empty description has no
// byte order mark. The program installs a reader at start-up; it is called on worker threads
// with an MP3 file's path and fills `tags`, returning false when the file cannot be read.
using Mp3TagReader = std::function<bool(const QString& path, AudioTags& tags)>;

// Installs the reader for every tag read of the process (an empty function removes it).
void setMp3TagReader(Mp3TagReader reader);
// The installed reader, or an empty function.
Mp3TagReader mp3TagReader();
