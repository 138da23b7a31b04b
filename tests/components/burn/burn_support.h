#pragma once
// Helpers of the burner tests: source files made byte by byte, and the images read back by
// xorriso, an independent reader of ISO 9660, Rock Ridge and Joliet.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace burntest {

// Runs a program; its standard output, or a null string when it could not run or failed.
QString run(const QString& program, const QStringList& args, int timeoutMs = 120000);

// Bytes that differ from file to file and from place to place (`seed` tells the files apart).
QByteArray patternBytes(int size, int seed);
QString writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// Every file of the image's root as xorriso extracts it: name to content. `joliet` reads the
// Joliet tree (or, when the image has none, the plain ISO 9660 names); otherwise Rock Ridge.
QMap<QString, QByteArray> imageFiles(const QString& iso, bool joliet);
// The file systems xorriso finds on the image ("Rock_Ridge", "Joliet"), from its "ISO offers".
QStringList imageOffers(const QString& iso);
// A field of xorriso's -pvd_info ("Volume Id", "Publisher Id", "App Id").
QString pvdField(const QString& iso, const QString& field);
// The number of optical drives xorriso sees.
int xorrisoDriveCount();

// ffmpeg's own decoding of a file to CD audio (44.1 kHz, 16-bit, stereo, little-endian), through
// the scratch file given; a mono source is on both channels at its own level, as the audio CD
// writer puts it. Empty when ffmpeg failed.
QByteArray cdAudioOf(const QString& path, const QString& scratch);

// The files of a folder, hidden ones included.
QStringList folderEntries(const QString& folder);

// Makes `folder` a folder that is there but takes no new file from anyone, root included: a link
// to the kernel's sysfs. The reason the system gives for a new file there, or empty when no such
// folder could be made.
QString makeFolderThatTakesNoFile(const QString& folder);

} // namespace burntest
