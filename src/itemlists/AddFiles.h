#pragma once
// Which files enter a list and the rows they get. Paths pass through exactly as given: nothing
// here runs a shell, parses a URL or expands a pattern. The add-files window calls these one path
// at a time (or all at once on every core) and shows their messages.

#include "components/audio/AudioTags.h"
#include "itemlists/ItemsListFile.h"

#include <QFuture>
#include <QString>
#include <QStringList>
#include <QVector>

// True when the path's extension, in lower case, occurs in the supported formats' filter text (a
// substring test; a path without an extension passes and the audio engine decides).
bool SupportAudioFile(const QString& sFileName);
// The file name of the path as an item name: every character an item name may not hold
// (/ \ : ? * < > | ") is taken out.
QString getLegaName(const QString& sPath);

// The paths chosen in the open dialog: folder, one "/" and each name. Every one is handed on, so
// that each is either added or named in the summary of what was refused.
QStringList ChosenPathsToAdd(const QString& folder, const QStringList& names);

struct AddFileResult {
    enum Outcome {
        Skipped, // a dropped folder, or a dropped file of a format the program does not take:
                 // left out quietly
        Refused, // message holds "Cannot add " + path, reason says why
        Added,   // row holds the new item
    };
    Outcome outcome = Skipped;
    QString message;
    QString reason;
    ListItem row;
};
// One path's outcome: a marked audio row measured from the file, with the file's tags
// (tagsFromFile) or the given default tags (the window passes the settings as they stand,
// placeholders unexpanded). A file the user named himself (namedByUser: chosen or typed in the
// open dialog) is never left out quietly: a folder and a format the program does not take are
// refusals too. A file without an extension that holds no audio is named either way.
AddFileResult AddFileToList(const QString& path, bool tagsFromFile, const AudioTags& defaultTags,
                            bool namedByUser);
// The one message that ends an add in which files were refused: a line per file, "Cannot add "
// + path + ": " + the reason.
QString RefusedFilesSummary(const QVector<AddFileResult>& refusedFiles);
// The outcomes of all paths on every core, in the paths' order; cancel the future to stop.
QFuture<AddFileResult> AddFilesToListAsync(const QStringList& paths, bool tagsFromFile,
                                           const AudioTags& defaultTags, bool namedByUser);
