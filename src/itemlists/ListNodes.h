#pragma once
// The lists tree's node keys, the lists folder's list files, and the rules for naming, renaming
// and removing a list. The tree window calls these and shows what they answer.

#include <QString>
#include <QStringList>

// Keys: "##MAINITEMS" + lists folder (the "Items Lists" root), "##MAINCDS" + "Audio CDs" (the CD
// root), "##CD" + device name (a drive), the list file's full path (a list).
QString ItemsListsRootKey(const QString& listsFolder);
QString AudioCDsRootKey();
QString CDNodeKey(const QString& deviceName);
QString ListNodeKey(const QString& listsFolder, const QString& fileName);
bool IsMainNode(const QString& sKey);
bool IsCDNode(const QString& sKey);
// The drive letters and colon of a drive key: "D:", or "AB:" past "Z:".
QString GetCDNameNode(const QString& sKey);
// A list node's key: neither a root nor a drive.
bool IsListNode(const QString& sKey);
// The caption of a list node: the file name without its extension (inner dots dropped).
QString ListNodeCaption(const QString& fileName);

// The list files of the folder, as the tree shows them: plain files whose name ends in ".flst"
// (letter case counts), no hidden ones, sorted by name without regard to letter case.
QStringList ItemsListFileNames(const QString& listsFolder);
// The first free "New Items List " + n + ".flst" of the folder (the name only).
QString NewItemsListFileName(const QString& folder);
// A folder that is missing or holds no plain file gets itself and an empty first list; the name
// of that list, or "" when none was made.
QString EnsureListsFolder(const QString& listsFolder);

// --- renaming a list ---
struct ListRename {
    enum Outcome {
        Renamed,     // the file has the new name: newKey and newCaption apply
        CaptionOnly, // a drive node (or root in the dialog): only the caption changes
        Unchanged,   // nothing to do
        Refused,     // the name cannot be used; the user corrects it (message may be "")
        Failed,      // the file could not be renamed: message says why; nothing changed
    };
    Outcome outcome = Unchanged;
    QString message;
    QString newKey;
    QString newCaption;
};
// In place on the tree: an empty, illegal or hidden name is refused without a message, an
// existing one with its message.
ListRename RenameListInPlace(const QString& key, const QString& caption, const QString& NewString);
// From the list properties dialog: the name typed, trimmed; each refusal has its message.
ListRename RenameListFromDialog(const QString& key, const QString& caption,
                                const QString& typedName);

// The question before a list is removed; "" when its file holds no item, so nothing is asked.
QString RemoveItemsListQuestion(const QString& key);
QString ClearListQuestion(const QString& caption);
QString RemoveItemQuestion(const QString& itemName, const QString& caption);
