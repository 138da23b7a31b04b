/*
 * Builds and tests the lists tree's node keys by prefix, lists and creates list files in the lists
 * folder, and decides list renames. Both rename entry points check the name, return early when it
 * is unchanged or the node has no file, and refuse a target name that is already taken. They then
 * call renameFile, which renames without replacing and turns a failure into its errno text.
 * Callers act on the returned ListRename outcome. The question helpers only build message texts,
 * except RemoveItemsListQuestion, which reads the file to see whether it holds any "<ITEM>".
 */
#include "itemlists/ListNodes.h"

#include "core/FileFunctions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

namespace {

// "##MAIN" covers both root keys. A list key is a plain path, so a list is recognized only by
// carrying neither prefix.
const QString kMainPrefix = QStringLiteral("##MAIN");
const QString kCDPrefix = QStringLiteral("##CD");
const QString kListExtension = QStringLiteral(".flst");

QString spaces(int n)
{
    return QString(n, QLatin1Char(' '));
}

bool anythingAt(const QString& path)
{
    // A broken symbolic link does not "exist" to QFileInfo, yet it still occupies the name, so it
    // counts as taken too.
    const QFileInfo fi(path);
    return fi.exists() || fi.isSymLink();
}

// Renames without ever replacing a file that appeared meanwhile; errno on failure.
int renameNoReplace(const QString& from, const QString& to)
{
    const QByteArray a = QFile::encodeName(from);
    const QByteArray b = QFile::encodeName(to);
    // With RENAME_NOREPLACE the call fails with EEXIST instead of overwriting a file that appeared
    // after the caller's check; other failures return their errno.
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without the no-replace flag: the caller has just found the name free.
    return std::rename(a.constData(), b.constData()) == 0 ? 0 : errno;
}

ListRename renameFile(const QString& key, const QString& name)
{
    ListRename r;
    // The renamed file stays in the old file's folder and keeps the ".flst" extension.
    const QString newKey = GetFolderPath(key) + name + kListExtension;
    if (const int err = renameNoReplace(key, newKey)) {
        r.outcome = ListRename::Failed;
        // For example, "Permission denied (13)." followed by 28 spaces of padding.
        r.message = QString::fromLocal8Bit(std::strerror(err)) + QLatin1String(" (") +
                    QString::number(err) + QLatin1String(").") + spaces(28);
        return r;
    }
    r.outcome = ListRename::Renamed;
    r.newKey = newKey;
    r.newCaption = name;
    return r;
}

// The message defaults to empty; RenameListInPlace relies on that for its silent refusals.
ListRename refused(const QString& message = QString())
{
    ListRename r;
    r.outcome = ListRename::Refused;
    r.message = message;
    return r;
}

// A list name must be usable as a visible file name in the lists folder.
bool usableListName(const QString& name)
{
    // A leading dot would make the file hidden, and ItemsListFileNames would then no longer list
    // it.
    return !name.isEmpty() && IsLegalName(name) && !name.startsWith(QLatin1Char('.'));
}

} // namespace

QString ItemsListsRootKey(const QString& listsFolder)
{
    return QStringLiteral("##MAINITEMS") + listsFolder;
}

QString AudioCDsRootKey()
{
    return QStringLiteral("##MAINCDSAudio CDs");
}

QString CDNodeKey(const QString& deviceName)
{
    return kCDPrefix + deviceName;
}

QString ListNodeKey(const QString& listsFolder, const QString& fileName)
{
    return listsFolder + fileName;
}

bool IsMainNode(const QString& sKey)
{
    return sKey.startsWith(kMainPrefix);
}

bool IsCDNode(const QString& sKey)
{
    return sKey.startsWith(kCDPrefix);
}

QString GetCDNameNode(const QString& sKey)
{
    // Past "Z:" drives have two letters and more ("AA:"): the whole letter names the drive.
    const QString name = sKey.mid(kCDPrefix.size());
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    const qsizetype space = name.indexOf(QLatin1Char(' '));
    // With no colon after the first character, or a space before the colon, the first two
    // characters name the drive. "D: (Drive)" gives "D:", and "AB: x" gives "AB:".
    if (colon < 1 || (space >= 0 && space < colon))
        return name.left(2);
    return name.left(colon + 1);
}

bool IsListNode(const QString& sKey)
{
    return !sKey.isEmpty() && !IsMainNode(sKey) && !IsCDNode(sKey);
}

QString ListNodeCaption(const QString& fileName)
{
    return RemoveExtension(fileName);
}

QStringList ItemsListFileNames(const QString& listsFolder)
{
    QStringList names;
    if (listsFolder.isEmpty())
        return names;
    const QDir dir(listsFolder);
    // QDir::Files without QDir::Hidden skips hidden files; the ".flst" test below is
    // case-sensitive.
    const QStringList files =
        dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase); // no hidden ones
    for (const QString& name : files)
        if (name.endsWith(kListExtension))
            names += name;
    return names;
}

QString NewItemsListFileName(const QString& folder)
{
    // Counts up from 1 and returns the first name with nothing at that path, broken links
    // included.
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("New Items List %1.flst").arg(n);
        if (!anythingAt(folder + name))
            return name;
    }
}

QString EnsureListsFolder(const QString& listsFolder)
{
    if (listsFolder.isEmpty())
        return QString();
    // A folder holding any plain file is left alone; a missing folder lists no files, so it is
    // created here.
    if (!QDir(listsFolder).entryList(QDir::Files).isEmpty())
        return QString();
    CreateFolderPath(listsFolder);
    const QString name = NewItemsListFileName(listsFolder);
    QFile file(listsFolder + name);
    // NewOnly fails if the name was taken between the check and the open, and then no name is
    // returned.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return QString();
    return name;
}

ListRename RenameListInPlace(const QString& key, const QString& caption, const QString& NewString)
{
    ListRename r;
    // A drive node has no file, so any name, even an empty one, only changes its caption.
    if (IsCDNode(key)) {
        r.outcome = ListRename::CaptionOnly;
        r.newCaption = NewString;
        return r;
    }
    if (NewString.isEmpty() || !IsListNode(key))
        return refused();
    // The same name as the caption returns the default Unchanged outcome.
    if (NewString == caption)
        return r;
    if (!usableListName(NewString))
        return refused();
    // This check gives the user a message for a taken name; renameNoReplace still catches a file
    // created after it.
    if (anythingAt(GetFolderPath(key) + NewString + kListExtension))
        return refused(QLatin1String("The Items List '") + NewString +
                       QLatin1String("' already exists. Please select a different name."));
    return renameFile(key, NewString);
}

ListRename RenameListFromDialog(const QString& key, const QString& caption,
                                const QString& typedName)
{
    // The typed name is trimmed and checked before it is compared with the caption, so an illegal
    // name is refused even when it equals the current one.
    const QString name = typedName.trimmed();
    if (name.isEmpty())
        return refused(QStringLiteral("Empty Item Name.") + spaces(42));
    if (!usableListName(name))
        return refused(QStringLiteral("Illegal Item Name.") + spaces(42));
    ListRename r;
    if (name == caption)
        return r;
    // A root or drive node has no list file, so the dialog changes only its caption.
    if (!IsListNode(key)) {
        r.outcome = ListRename::CaptionOnly;
        r.newCaption = name;
        return r;
    }
    if (anythingAt(GetFolderPath(key) + name + kListExtension))
        return refused(
            QStringLiteral("Folder name already exists, please select a different name."));
    return renameFile(key, name);
}

QString RemoveItemsListQuestion(const QString& key)
{
    QFile file(key);
    // A file that cannot be opened counts as holding no item, so removal goes ahead without
    // asking.
    if (!file.open(QIODevice::ReadOnly) || !file.readAll().contains("<ITEM>"))
        return QString();
    return QLatin1String("This operation will erase all the items under the '") +
           QFileInfo(key).fileName() + QLatin1String("', are you sure?");
}

QString ClearListQuestion(const QString& caption)
{
    return QLatin1String("This operation will erase all the items under the '") + caption +
           QLatin1String("' list.\r\n\r\nAre you sure?");
}

QString RemoveItemQuestion(const QString& itemName, const QString& caption)
{
    return QLatin1String("This operation will erase the ") + itemName +
           QLatin1String(" under the '") + caption + QLatin1String("'.\r\n\r\nContinue?");
}
