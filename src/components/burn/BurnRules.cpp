/*
 * Pure helpers with no library calls, so each can be checked against a table. They map scan
 * indexes to drive letters and clean and number the image drive's file names. They also fold names
 * for comparison on the disc, pick the file systems for the three boxes, turn polled drive
 * activity into stage events, and build the report texts.
 */
#include "components/burn/BurnRules.h"

#include <QFileInfo>

#include <algorithm>

namespace burnrules {

QString driveLetter(int index)
{
    // 'Z' - 'D' is 22, so indexes 0 to 22 give "D:" to "Z:". For example, index 2 gives "F:", and
    // 23 gives an empty text.
    if (index < 0 || index > 'Z' - 'D')
        return QString();
    return QString(QChar('D' + index)) + QLatin1Char(':');
}

QChar letterOf(const QString& text)
{
    if (text.isEmpty())
        return QChar();
    // Only the first character counts, so "d", "D:" and "D: Image file" all give 'D'.
    return text.at(0).toUpper();
}

QString driveDescription(const QString& vendor, const QString& product, const QString& address)
{
    QStringList parts;
    // Empty parts are skipped, so ("", "Image", "") gives "Image" with no stray spaces.
    for (const QString& part : {vendor, product}) {
        if (!part.isEmpty())
            parts << part;
    }
    QString text = parts.join(QLatin1Char(' '));
    if (!address.isEmpty())
        text += QStringLiteral(" (") + address + QLatin1Char(')');
    return text;
}

std::vector<int32_t> speedList(const std::vector<int>& reported)
{
    std::vector<int32_t> speeds;
    for (int s : reported) {
        // Values of zero or less and repeats are dropped before sorting. For example, {0, 4234,
        // 1411, 4234} gives {4234, 1411}.
        if (s > 0 && std::find(speeds.begin(), speeds.end(), s) == speeds.end())
            speeds.push_back(s);
    }
    std::sort(speeds.begin(), speeds.end(), std::greater<>());
    return speeds;
}

int libraryWriteSpeed(int32_t speed)
{
    // Returns 0 for anything not positive and for 65535, so both ask for the fastest speed.
    return (speed <= 0 || speed == 65535) ? 0 : speed;
}

QString imageBaseName(const QString& cdName)
{
    QString base;
    for (QChar c : cdName) {
        // A slash would name a folder, control characters make names nobody can type.
        if (c == QLatin1Char('/') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            base += QLatin1Char('-');
        else
            base += c;
    }
    // Trimming comes before the dot removal, so " ..x" loses its spaces and then its dots and
    // gives "x". A name of only dots becomes empty and then "Image".
    base = base.trimmed();
    // Leading dots would hide the image (or name "." and "..").
    while (base.startsWith(QLatin1Char('.')))
        base.remove(0, 1);
    // Room for " (NNN).iso" within a file name's 255 bytes.
    while (base.toUtf8().size() > 240)
        base.chop(1);
    if (base.isEmpty())
        base = QStringLiteral("Image");
    return base;
}

QString imageFileName(const QString& base, int n)
{
    return numberedFileName(base + QStringLiteral(".iso"), n);
}

bool fitsOnDisc(int64_t imageBytes, int64_t capacityBytes)
{
    // A negative size counts as not fitting, so an unknown size of -1 never passes.
    return imageBytes >= 0 && imageBytes <= capacityBytes;
}

QString megabytes(int64_t bytes)
{
    // Uses 1024 * 1024 bytes a megabyte, so 1572864 bytes shows as "1.5 MB".
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

QString doesNotFitText(int64_t imageBytes, int64_t capacityBytes)
{
    return QStringLiteral("The files do not fit on the disc: ") + megabytes(imageBytes) +
           QStringLiteral(" are needed, ") + megabytes(capacityBytes) +
           QStringLiteral(" are free.");
}

QByteArray volumeId(const QString& name)
{
    QByteArray id = name.toUtf8();
    if (id.size() <= 32)
        return id;
    // Byte 32 is the first byte past the limit. If it continues a character, that character began
    // at or before byte 31 and is dropped whole.
    int cut = 32;
    // Step back over continuation bytes so no character is cut in two.
    while (cut > 0 && (uchar(id.at(cut)) & 0xC0) == 0x80)
        --cut;
    return id.left(cut);
}

QString discNameKey(const QString& fileName)
{
    // Case folding makes "README.TXT" and "readme.txt" one key.
    return fileName.toCaseFolded();
}

QString numberedFileName(const QString& fileName, int n)
{
    if (n <= 1)
        return fileName;
    // The number goes before the last extension, so the file keeps its type; a leading dot
    // begins a name and ends no extension.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A dot at position 0 is no extension. So "song.mp3" with n 2 gives "song (2).mp3", and
    // ".hidden" with n 3 gives ".hidden (3)". Only the last extension counts: "a.tar.gz" gives
    // "a.tar (2).gz".
    const qsizetype cut = dot > 0 ? dot : fileName.size();
    return fileName.left(cut) + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')') +
           fileName.mid(cut);
}

FileSystems fileSystemsFor(bool iso, bool joliet, bool udf)
{
    FileSystems f;
    f.joliet = joliet;
    // Rock Ridge is on whenever ISO is chosen, and also when neither ISO nor Joliet is, so that a
    // disc is never left with plain names only when Joliet is not chosen either.
    f.rockRidge = iso || !joliet;
    if (udf)
        f.notes << QStringLiteral("UDF cannot be written: the disc is written without it.");
    if (!iso && joliet)
        f.notes << QStringLiteral(
            "ISO 9660 cannot be left out: it is written with plain ISO names only, without Rock "
            "Ridge.");
    if (!iso && !joliet)
        f.notes << QStringLiteral("Neither ISO nor JOLIET is chosen: the disc is written as ISO "
                                  "9660 with Rock Ridge names.");
    return f;
}

bool nameTaken(const QStringList& files, const QString& path)
{
    // Only the file name part is compared, so "a/Readme.txt" is taken when "b/README.TXT" is in
    // the list.
    const QString key = discNameKey(QFileInfo(path).fileName());
    for (const QString& file : files) {
        if (discNameKey(QFileInfo(file).fileName()) == key)
            return true;
    }
    return false;
}

std::vector<BurnStage> StageTracker::observe(DriveActivity activity)
{
    std::vector<BurnStage> stages;
    // Closing also counts as started. A first poll that already sees Closing returns Started and
    // then Closing, in that order.
    if ((activity == DriveActivity::Writing || activity == DriveActivity::Closing) && !m_started) {
        m_started = true;
        stages.push_back(BurnStage::Started);
    }
    if (activity == DriveActivity::Closing && !m_closing) {
        m_closing = true;
        stages.push_back(BurnStage::Closing);
    }
    return stages;
}

std::vector<BurnStage> StageTracker::finish(bool wroteWell)
{
    std::vector<BurnStage> stages;
    // A burn that went badly gets no catch-up stages, and the flags stay as observe left them.
    if (!wroteWell)
        return stages;
    if (!m_started) {
        m_started = true;
        stages.push_back(BurnStage::Started);
    }
    if (!m_closing) {
        m_closing = true;
        stages.push_back(BurnStage::Closing);
    }
    return stages;
}

int progressPercent(int64_t sector, int64_t sectors)
{
    // Checks zero or negative totals first, so the division below never divides by zero.
    // Truncation keeps a burn below 100 until it is complete: 1 of 3 sectors gives 33.
    if (sectors <= 0 || sector <= 0)
        return 0;
    if (sector >= sectors)
        return 100;
    return int(sector * 100 / sectors);
}

QString nothingToBurnText()
{
    return QStringLiteral("Nothing to burn.");
}

QString noSuchDriveText(const QString& letter)
{
    return QStringLiteral("There is no drive '") + letter + QStringLiteral("'.");
}

QString driveUnavailableText()
{
    return QStringLiteral("The drive cannot be opened.");
}

QString discNotBlankText(const QString& letter)
{
    return QStringLiteral("The disc in drive '") + letter +
           QStringLiteral("' is missing or not blank.");
}

QString cannotReadFileText(const QString& path)
{
    return QStringLiteral("Cannot read the file ") + path;
}

QString sameNameText(const QString& path)
{
    return QStringLiteral("A file of the same name is already on the disc: ") + path;
}

QString cannotCreateFolderText(const QString& folder)
{
    return QStringLiteral("Cannot create the folder ") + folder;
}

QString cannotWriteIntoFolderText(const QString& folder, const QString& reason)
{
    return QStringLiteral("Cannot write into the folder ") + folder + QStringLiteral(": ") + reason;
}

QString cannotWriteFileText(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot write the file ") + path + QStringLiteral(": ") + reason;
}

QString burnCancelledText()
{
    return QStringLiteral("Burn cancelled.");
}

QString burnFailedText()
{
    return QStringLiteral("The burn failed.");
}

} // namespace burnrules
