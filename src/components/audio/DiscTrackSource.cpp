/*
 * Recognises paths such as E:\Track07.cda as tracks of an audio CD and passes opening, length and
 * single-reader questions to a reader installed once for the whole process. Each call fetches the
 * installed reader again, so a reader installed later takes effect at once. Without a reader,
 * opening and measuring fail with a fixed message.
 */
#include "components/audio/DiscTrackSource.h"

#include "components/audio/InstalledHook.h"

#include <QIODevice>
#include <QRegularExpression>

namespace {

DiscTrackReader installedReader()
{
    return hooks::installed<DiscTrackReader>();
}

QString noReader()
{
    return QStringLiteral("Audio CD tracks cannot be read in this program.");
}

} // namespace

// Example: "e:\Track07.cda" gives drive "E:" and track 7. The pattern accepts up to three digits,
// but 0 and anything above 99 yield nothing, so "Track100.cda" is treated as an ordinary file.
std::optional<DiscTrackName> discTrackOf(const QString& path)
{
    // The lists write the separator either way round; a disc has tracks 1 to 99.
    static const QRegularExpression pattern(
        QStringLiteral("^([A-Za-z]{1,3}:)[/\\\\]Track(\\d{1,3})\\.cda$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pattern.match(path);
    if (!m.hasMatch())
        return std::nullopt;
    const int track = m.captured(2).toInt();
    if (track < 1 || track > 99)
        return std::nullopt;
    return DiscTrackName{m.captured(1).toUpper(), track};
}

void setDiscTrackReader(DiscTrackReader reader)
{
    hooks::install(std::move(reader));
}

// On success the device and any error come straight from the installed reader.
std::unique_ptr<QIODevice> openDiscTrack(const DiscTrackName& name, QString& error)
{
    const DiscTrackReader reader = installedReader();
    if (!reader.open) {
        error = noReader();
        return nullptr;
    }
    return reader.open(name, error);
}

int64_t discTrackSamples(const DiscTrackName& name, QString& error)
{
    const DiscTrackReader reader = installedReader();
    if (!reader.samples) {
        error = noReader();
        return -1;
    }
    return reader.samples(name, error);
}

// The error is filled either by the reader or with the no-reader message.
bool checkDiscTrack(const DiscTrackName& name, QString& error)
{
    return discTrackSamples(name, error) >= 0;
}

// Ordinary files are never read alone. A track whose reader gives no readsAlone callback counts as
// read alone.
bool readsAlone(const QString& path)
{
    const std::optional<DiscTrackName> name = discTrackOf(path);
    if (!name)
        return false;
    const DiscTrackReader reader = installedReader();
    return !reader.readsAlone || reader.readsAlone(*name);
}
