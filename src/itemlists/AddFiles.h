#pragma once
// Which files enter a list and the rows they get. Paths pass through exactly as given: nothing
// here runs a shell, parses a URL or expands a pattern. The add-files window calls these one path
// at a time (or all at once on every core) and shows their messages.

#include "components/audio/AudioTags.h"
#include "itemlists/ItemsListFile.h"

#include <QFuture>
#include <QString>
#include <QStringList>

// True when the path's extension, in lower case, occurs in the supported formats' filter text (a
// substring test; a path without an extension passes and the audio engine decides).
bool SupportAudioFile(const QString& sFileName);
// The file name of the path as an item name: every character an item name may not hold
// (/ \ : ? * < > | ") is taken out.
QString getLegaName(const QString& sPath);

// The paths of dropped files and folders kept for adding: those that exist and are not empty.
QStringList DroppedPathsToAdd(const QStringList& paths);
// The paths chosen in the open dialog: folder, one "/" and each name; kept when the file exists
// and is not empty.
QStringList ChosenPathsToAdd(const QString& folder, const QStringList& names);

struct AddFileResult {
    enum Outcome {
        Skipped, // a folder or an empty file: left out without a word
        Refused, // message holds "Cannot add " + path
        Added,   // row holds the new item
    };
    Outcome outcome = Skipped;
    QString message;
    ListItem row;
};
// One path's outcome: a marked audio row measured from the file, with the file's tags
// (tagsFromFile) or the given default tags (the window passes the settings as they stand,
// placeholders unexpanded).
AddFileResult AddFileToList(const QString& path, bool tagsFromFile, const AudioTags& defaultTags);
// The outcomes of all paths on every core, in the paths' order; cancel the future to stop.
QFuture<AddFileResult> AddFilesToListAsync(const QStringList& paths, bool tagsFromFile,
                                           const AudioTags& defaultTags);
