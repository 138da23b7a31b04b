/*
 * Reads and writes the program's settings between the store and one shared SettingsValues object.
 * The settingchoices lists hold the captions that a stored text must match exactly. Section wraps
 * one subkey under HKEY_LOCAL_MACHINE: on reading it turns each stored text into a field and
 * leaves the field as it was when the text is refused; on writing it turns the field back into
 * text. The read functions take a base and return it with the stored values laid over it, and the
 * load functions hand that result to Settings::apply, which emits changed only when something
 * differs. UserSettings goes to the per-user store on every call and keeps no copy.
 */
#include "settings/Settings.h"

#include "components/audio/AudioCatalog.h"
#include "core/FileFunctions.h"
#include "core/Formats.h"
#include "core/RegistryRoutines.h"
#include "platform/Folders.h"
#include "platform/PerUserSettings.h"
#include "settings/SettingText.h"

#include <cmath>
#include <limits>

namespace settingchoices {

const QStringList& wavSampleRates()
{
    // Built on the first call and kept; every caller gets this same list by reference.
    static const QStringList list = {QStringLiteral("44100"), QStringLiteral("22050"),
                                     QStringLiteral("11025"), QStringLiteral("8000")};
    return list;
}

const QStringList& wavBits()
{
    static const QStringList list = {QStringLiteral("8"), QStringLiteral("16")};
    return list;
}

const QStringList& wavChannels()
{
    static const QStringList list = {QStringLiteral("Mono"), QStringLiteral("Stereo")};
    return list;
}

const QStringList& mp3Bitrates()
{
    // Captions are matched as whole texts, blank included. A stored "8" is not "8 " and
    // captionNumber refuses it, while toInteger still reads "8 " as 8. writeCaptionOf therefore
    // writes 8 back as "8 ".
    static const QStringList list = {
        QStringLiteral("8 "),  QStringLiteral("16"),  QStringLiteral("24"),  QStringLiteral("32"),
        QStringLiteral("40"),  QStringLiteral("48"),  QStringLiteral("56"),  QStringLiteral("64"),
        QStringLiteral("80"),  QStringLiteral("96"),  QStringLiteral("112"), QStringLiteral("128"),
        QStringLiteral("144"), QStringLiteral("160"), QStringLiteral("176"), QStringLiteral("192"),
        QStringLiteral("224"), QStringLiteral("256"), QStringLiteral("320")};
    return list;
}

const QStringList& mp3Qualities()
{
    // The trailing blank is part of each caption, so a stored quality must carry it to be taken by
    // captionNumber or captionPosition.
    static const QStringList list = {
        QStringLiteral("0 "), QStringLiteral("1 "), QStringLiteral("2 "), QStringLiteral("3 "),
        QStringLiteral("4 "), QStringLiteral("5 "), QStringLiteral("6 "), QStringLiteral("7 "),
        QStringLiteral("8 "), QStringLiteral("9 ")};
    return list;
}

const QStringList& mp3SampleRates()
{
    static const QStringList list = {
        QStringLiteral("8000"),  QStringLiteral("11025"), QStringLiteral("12000"),
        QStringLiteral("16000"), QStringLiteral("22050"), QStringLiteral("24000"),
        QStringLiteral("32000"), QStringLiteral("44100"), QStringLiteral("48000")};
    return list;
}

const QStringList& mp3Modes()
{
    // Only the count of this list is used here: cboMP3Mode is read and written as a position.
    static const QStringList list = {
        QStringLiteral("STEREO_MODE = 0"),       QStringLiteral("JOINT_STEREO_MODE = 1"),
        QStringLiteral("DUAL_CHANNEL_MODE = 2"), QStringLiteral("MONO_MODE = 3"),
        QStringLiteral("NOT_SET_MODE = 4"),      QStringLiteral("FORCE_JOINT_STEREO_MODE = 5")};
    return list;
}

const QStringList& oggNominalBitrates()
{
    static const QStringList list = {
        QStringLiteral("32"),  QStringLiteral("40"),  QStringLiteral("48"),  QStringLiteral("64"),
        QStringLiteral("80"),  QStringLiteral("96"),  QStringLiteral("128"), QStringLiteral("160"),
        QStringLiteral("196"), QStringLiteral("256"), QStringLiteral("350")};
    return list;
}

const QStringList& apeLevels()
{
    static const QStringList list = {QStringLiteral("Fast"), QStringLiteral("Normal"),
                                     QStringLiteral("High"), QStringLiteral("Extra high"),
                                     QStringLiteral("Slow")};
    return list;
}

QStringList targetFormats()
{
    // Runs before the format queries below. The list is rebuilt on each call and holds only the
    // formats that TargetFormatOffered accepts, in TargetFormat order.
    InitTargetFormats();
    QStringList list;
    for (int32_t i = 0; i < kTargetFormatCount; ++i)
        if (TargetFormatOffered(TargetFormat(i)))
            list << TargetFormatCaption(TargetFormat(i));
    return list;
}

QString fileNamePatternsFile()
{
    return platform::DataFolder() + QStringLiteral("/FileNameFormats.txt");
}

QStringList fileNamePatterns()
{
    QStringList list = {
        QStringLiteral("[file_name].[dest_extension]"),
        QStringLiteral("[file_name].[source_extension].[dest_extension]"),
        QStringLiteral("[file_name]_[123].[dest_extension]"),
        QStringLiteral("[file_name]_[123].[source_extension].[dest_extension]"),
        QStringLiteral("[123].[dest_extension]"),
        QStringLiteral("[123].[source_extension].[dest_extension]"),
    };
    // The file is looked up on each call, so an edited pattern file counts from the next read.
    const QString file = fileNamePatternsFile();
    if (!FileExists(file))
        return list;
    // The user's file replaces the built-in patterns; any line end separates its lines.
    list.clear();
    QStringList lines;
    ReadTextLines(file, lines);
    // Empty lines are dropped. A file with no non-empty lines gives an empty list, which refuses
    // any stored cboFileName.
    for (const QString& line : lines)
        if (!line.isEmpty())
            list << line;
    return list;
}

QString defaultListsFolder()
{
    return platform::DataFolder() + QStringLiteral("/Main/");
}

QString defaultEndSound()
{
    return platform::ResourceFolder() + QStringLiteral("/sound/notify.wav");
}

} // namespace settingchoices

namespace {

using namespace settingtext;
namespace choices = settingchoices;

// One section of the store.
class Section {
public:
    // The section is keyRoot\name under HKEY_LOCAL_MACHINE; the constructor reads nothing.
    Section(const QString& keyRoot, const QString& name)
    {
        m_reg.hkey = HKEY_LOCAL_MACHINE;
        m_reg.KeyRoot = keyRoot;
        m_reg.Subkey = name;
    }
    // Goes through settingtext::stored, so a missing value and an empty one both read as "".
    QString text(const QString& valueName) const { return stored(m_reg, valueName); }
    void write(const QString& valueName, const QString& value) const
    {
        // Every value is written as REG_SZ text, numbers and boxes included; the read side parses
        // it back.
        m_reg.SetRegistryValue(valueName, value, REG_SZ);
    }

    // A check box's "1"/"0" (`whenEmpty` for an empty text); any other text keeps `value`.
    void box(const char* name, bool& value, bool whenEmpty = false) const
    {
        const QString t = text(QLatin1String(name));
        // Empty means never stored, so the box takes whenEmpty instead of keeping the base value.
        if (t.isEmpty()) {
            value = whenEmpty;
            return;
        }
        // Only 0 or 1 is taken, blanks allowed: " 1" sets true, while "2" or "True" leave the
        // value as it was.
        if (const auto n = toInteger(t); n && (*n == 0 || *n == 1))
            value = *n == 1;
    }
    void box16(const char* name, int16_t& value) const
    {
        // Goes through bool and back, so the result is always -1 or 0. A base of 1 with the text
        // "2" comes out as -1, and an empty text gives 0.
        bool on = value != 0;
        box(name, on);
        value = vbBool(on);
    }
    // A caption of the list; a caption it does not hold keeps `value`.
    void caption(const char* name, const QStringList& list, QString& value) const
    {
        const QString t = text(QLatin1String(name));
        // An empty text is refused as well, so a missing value never clears the caption.
        if (!t.isEmpty() && list.contains(t))
            value = t;
    }
    // A caption of the list as the number it reads.
    void captionNumber(const char* name, const QStringList& list, int32_t& value) const
    {
        const QString t = text(QLatin1String(name));
        // The text must match a caption exactly before it is read as a number. With mp3Bitrates,
        // "128" gives 128 and "8 " gives 8, but "130" or "8" leave the value unchanged.
        if (t.isEmpty() || !list.contains(t))
            return;
        if (const auto n = toLong(t))
            value = *n;
    }
    // A caption of the list as its position.
    void captionPosition(const char* name, const QStringList& list, int32_t& value) const
    {
        const QString t = text(QLatin1String(name));
        // Keeps the caption's index, not its number: "3 " in mp3Qualities gives 3, and "112" in
        // mp3Bitrates gives 10.
        if (const qsizetype i = t.isEmpty() ? -1 : list.indexOf(t); i >= 0)
            value = int32_t(i);
    }
    // A position in a list of `count` entries: `whenEmpty` for an empty text. -1 (nothing
    // chosen) and a text the list refuses keep `value`.
    void position(const char* name, qsizetype count, int32_t& value, int16_t whenEmpty = 0) const
    {
        const QString t = text(QLatin1String(name));
        // An empty text uses whenEmpty, which must also pass the range test; any other text must
        // be read by storedInteger. With a count of 2, "1" gives 1, while "2", "-1" or "x" keep
        // the value. With a count of 0, nothing is taken.
        if (const auto n = t.isEmpty() ? std::optional<int16_t>(whenEmpty) : storedInteger(t);
            n && *n >= 0 && *n < count)
            value = *n;
    }
    void colour(const char* name, int32_t& value) const
    {
        // storedLong reads an empty text as 0, so a missing colour becomes 0 (black) rather than
        // keeping the base; a text that is no number keeps it.
        if (const auto c = storedLong(text(QLatin1String(name))))
            value = *c;
    }

    void writeBox(const char* name, bool on) const
    {
        // Always "1" or "0", the only texts that box takes back.
        write(QLatin1String(name), on ? QStringLiteral("1") : QStringLiteral("0"));
    }
    void writeNumber(const char* name, int32_t n) const
    {
        // Plain decimal text, which storedInteger and storedLong read back; -1 is written as "-1".
        write(QLatin1String(name), QString::number(n));
    }
    // The caption at a position of the list, "" when there is none.
    void writeAt(const char* name, const QStringList& list, int32_t i) const
    {
        // An index outside the list writes "", which captionPosition reads as no change.
        write(QLatin1String(name), i >= 0 && i < list.size() ? list.at(i) : QString());
    }
    // The caption that reads as the number, "" when the list holds none.
    void writeCaptionOf(const char* name, const QStringList& list, int32_t n) const
    {
        // Finds the caption by its number, so the stored text keeps the list's own spacing: 8 with
        // mp3Bitrates writes "8 ". Where toLong gives nothing, the comparison is false.
        for (const QString& c : list)
            if (toLong(c) == n) {
                write(QLatin1String(name), c);
                return;
            }
        // No caption matched, as with 0 for the WAV sample rates. "" is written, and reading it
        // back keeps the base value.
        write(QLatin1String(name), QString());
    }

private:
    RegistryRoutines m_reg;
};

// The stored form of a multi-line box: its lines end in CR LF.
QString multiLine(QString text)
{
    // Folding CR LF to LF first keeps existing pairs from doubling: "a\r\nb\nc" becomes "a\nb\nc",
    // then "a\r\nb\r\nc". A lone CR is left as it is.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

const AcmFormatTag* acmTag(const QString& name)
{
    // An empty name skips the catalog search and reads as no tag.
    return name.isEmpty() ? nullptr : AudioCatalog::findAcmFormatTag(name);
}

// Shared by readOptions and loadOptions, and only loadOptions passes defaulted. v arrives by value
// and is returned changed, so every field this function leaves alone keeps the base's value.
SettingsValues readOptionsInto(const QString& keyRoot, SettingsValues v, bool* defaulted)
{
    GeneralSettings& g = v.general;
    const Section general(keyRoot, QStringLiteral("General"));
    // Set on every read, whatever is stored; cboDevices is written in this file but not read.
    g.lAudioDevice = -1;
    // A stored default chooses it; a caption no longer offered leaves the list's choice.
    const QString target = general.text(QStringLiteral("cboTargetFormat"));
    // Both fields follow the stored caption only when it is among the offered formats. Otherwise
    // sTargetFormat takes the base's choice, which can differ from the base's sTargetFormat.
    if (!target.isEmpty()) {
        general.caption("cboTargetFormat", choices::targetFormats(), g.sTargetFormatChoice);
        g.sTargetFormat = g.sTargetFormatChoice;
    }
    g.sListsFolder = general.text(QStringLiteral("txtToPath"));
    // The flag is taken before the default is filled in, so it tells the caller that nothing was
    // stored.
    if (defaulted)
        *defaulted = g.sListsFolder.isEmpty();
    if (g.sListsFolder.isEmpty()) {
        g.sListsFolder = choices::defaultListsFolder();
        // Only the default folder is created when missing; a stored folder is used as it is.
        if (!IsFolder(g.sListsFolder))
            CreateFolderPath(g.sListsFolder);
    }
    // Each box takes false when nothing is stored, not the base's value (see Section::box).
    general.box("chkSelectTheLastItem", g.bSelectTheLastItem);
    general.box("chkAutoFreeDB", g.bAutoFreeDB);
    general.caption("cboFileName", choices::fileNamePatterns(), g.sFileNameFormat);
    general.box("chkSaveLogWhenExit", g.bSaveLogWhenExit);
    general.box("chkDisplayMSGWhenExit", g.bDisplayMSGWhenExit);
    general.box("chkDisplayMSGWhenErase", g.bDisplayMSGWhenErase);
    general.box("chkGoToNextItem", g.bGoToNextItem);
    general.box("chkDisplayPlayer", g.bDisplayPlayer);
    general.box("chkClearOnExit", g.bClearOnExit);
    general.box("chkDisplayAudioGraph", g.bDisplayAudioGraph);
    general.box("chkMenuXPStyle", g.bMenuXPStyle);
    general.box("chkDisplayGridHotTrack", g.bDisplayGridHotTrack);
    general.box("chkDisplayTitle", g.bDisplayTitle);
    general.box("chkDisplayGridLine", g.bDisplayGridLine);
    general.colour("picColor", g.lAppColor);
    general.colour("picTextColor", g.lTextColor);
    general.box("chkDisplayLiveUpdateWindow", g.bDisplayLiveUpdateWindow);
    general.box("chkAutoUpdate", g.bAutoUpdate);

    EventSettings& e = v.events;
    const Section events(keyRoot, QStringLiteral("Events"));
    events.box("chkOpenDestFolder", e.bOpenDestFolder);
    events.box("chkTurnOffComputer", e.bTurnOffComputer);
    events.box("chkPlaySound", e.bPlaySound);
    // A path that names no file plays the program's own sound.
    e.sPlayAtEnd = events.text(QStringLiteral("txtPlayAtEnd"));
    if (GetFileName(e.sPlayAtEnd).isEmpty())
        e.sPlayAtEnd = choices::defaultEndSound();
    events.box("chkNoticeApp", e.bNoticeApp);
    // Stored text is brought to CR LF line ends on reading as well as on writing.
    e.sAppNotice = multiLine(events.text(QStringLiteral("txtAppNotice")));

    TagSettings& t = v.tags;
    const Section tags(keyRoot, QStringLiteral("ID3 Tags"));
    // The one box in this function that is on when nothing is stored.
    tags.box("chkCopyID3FromSource", t.bCopyID3FromSource, true);
    // Text fields take the stored text as it is, so a missing one becomes "" whatever the base
    // held.
    t.sTagArtist = tags.text(QStringLiteral("txtTagArtist"));
    t.sTagSong = tags.text(QStringLiteral("txtTagSong"));
    t.sTagAlbum = tags.text(QStringLiteral("txtTagAlbum"));
    t.sTagTrack = tags.text(QStringLiteral("txtTagTrack"));
    t.sTagGenre = tags.text(QStringLiteral("txtTagGenre"));
    t.sTagYear = tags.text(QStringLiteral("txtTagYear"));
    t.sTagComment = multiLine(tags.text(QStringLiteral("txtTagComment")));
    return v;
}

} // namespace

Settings& Settings::instance()
{
    // Made on first use and not deleted here. The local static's initialisation runs once, even
    // with several threads.
    static Settings* settings = new Settings();
    return *settings;
}

void Settings::apply(const SettingsValues& values)
{
    // The comparison covers every field, sTargetFormatChoice included, so an apply that changes
    // nothing emits nothing.
    if (values == m_values)
        return;
    m_values = values;
    emit changed();
}

void Settings::edit(const std::function<void(SettingsValues&)>& change)
{
    // change works on a copy of the current values, and apply decides whether anything changed.
    SettingsValues v = m_values;
    change(v);
    apply(v);
}

SettingsValues Settings::readOptions(const QString& keyRoot, SettingsValues base)
{
    // No flag is wanted, so listsFolderWasDefaulted stays as the last loadOptions left it.
    return readOptionsInto(keyRoot, std::move(base), nullptr);
}

SettingsValues Settings::readFormats(const QString& keyRoot, SettingsValues v)
{
    FormatValues& f = v.formats;
    const Section wav(keyRoot, QStringLiteral("Formats\\WAV"));
    // A stored rate must be one of the list's captions: 22050 reads as 22050, and 48000 is
    // refused.
    wav.captionNumber("cboSamplesWAV", choices::wavSampleRates(), f.lWavSampleRate);
    wav.captionNumber("cboBitrateWAV", choices::wavBits(), f.lWavBitsPerSample);
    // Nothing stored is a fresh install: stereo, so that stereo sources stay stereo.
    wav.position("cboChannelsWAV", choices::wavChannels().size(), f.lWavChannelsIndex, kWavStereo);

    // A tag chooses its formats; a format of another tag is refused.
    const Section acm(keyRoot, QStringLiteral("Formats\\ACM"));
    // Order matters. The tag is taken first, and only when it differs from the base's tag; it then
    // resets the format name to its first format, or "" when it has none, so an unchanged tag
    // keeps the base's name. The stored format name is then checked against whichever tag is now
    // current.
    const QString tag = acm.text(QStringLiteral("cboTags"));
    if (const AcmFormatTag* t = acmTag(tag); t && tag != f.sAcmFormatTag) {
        f.sAcmFormatTag = tag;
        f.sAcmFormatName = t->formats.empty() ? QString() : t->formats.front().sName;
    }
    // Example: base tag A, stored tag B with formats X and Y, and stored format Y. The tag step
    // sets B and X, then this loop sets Y; a stored format Z would leave X.
    if (const AcmFormatTag* t = acmTag(f.sAcmFormatTag)) {
        const QString name = acm.text(QStringLiteral("cboFormats"));
        for (const AcmFormat& format : t->formats)
            if (!name.isEmpty() && format.sName == name)
                f.sAcmFormatName = name;
    }

    const Section mp3(keyRoot, QStringLiteral("Formats\\MP3"));
    mp3.captionNumber("cboMP3Bitrate", choices::mp3Bitrates(), f.lMp3Bitrate);
    mp3.captionNumber("cboMP3Quality", choices::mp3Qualities(), f.lMp3Quality);
    mp3.captionNumber("cboMP3Samplerate", choices::mp3SampleRates(), f.lMp3SampleRate);
    // The mode is kept as its position, 0 to 5; an empty text gives 0.
    mp3.position("cboMP3Mode", choices::mp3Modes().size(), f.lMp3ModeIndex);
    mp3.box16("chkMP3ErrorProtect", f.bMp3ErrorProtection);
    mp3.box16("chkMP3Original", f.bMp3Original);
    mp3.box16("chkMP3Copyright", f.bMp3Copyright);
    mp3.box16("chkMP3StrictISO", f.bMp3StrictIso);
    // These VBR fields keep list positions, not the numbers the captions read as.
    mp3.captionPosition("cboMP3VBRQuality", choices::mp3Qualities(), f.lMp3VbrQuality);
    mp3.captionPosition("cboMP3MinBitrate", choices::mp3Bitrates(), f.lMp3VbrMinBitrateIndex);
    mp3.captionPosition("cboMP3MaxBitrate", choices::mp3Bitrates(), f.lMp3VbrMaxBitrateIndex);
    mp3.box16("chkMP3VBRTag", f.bMp3VbrTag);
    mp3.box16("chkMP3VBRForceMinBitrate", f.bMp3VbrForceMinBitrate);
    mp3.box16("chkMP3ABR", f.bMp3Abr);
    mp3.captionNumber("cboMP3ABRBitrate", choices::mp3Bitrates(), f.lMp3AbrBitrate);
    f.sMp3View = mp3.text(QStringLiteral("lblMP3Advanced"));
    // Any non-empty text is kept, even one that is neither kMp3Simple nor kMp3Advanced.
    if (f.sMp3View.isEmpty())
        f.sMp3View = choices::kMp3Advanced;

    // A codec chooses its formats, the first of them first.
    const Section wma(keyRoot, QStringLiteral("Formats\\WMA"));
    // codec holds the base index so that a change can be seen. When the stored codec differs, the
    // format index drops to 0 before the format is read, and the format is then checked against
    // the new codec's count. With no codec at that index the count is 0, and the format index
    // stays where it was.
    const int32_t codecs = int32_t(AudioCatalog::wmaCodecs().size());
    const int32_t codec = f.lWmaCodecIndex;
    wma.position("cboWMACodecs", codecs, f.lWmaCodecIndex);
    if (f.lWmaCodecIndex != codec)
        f.lWmaFormatIndex = 0;
    const WmaCodec* c = AudioCatalog::wmaCodecAt(f.lWmaCodecIndex);
    wma.position("cboWMAFormat", c ? qsizetype(c->formats.size()) : 0, f.lWmaFormatIndex);

    // The two options: choosing one clears the other.
    const Section ogg(keyRoot, QStringLiteral("Formats\\OGG"));
    // The two reads run in this order. Where both are stored True over a base of 0 and 0, the
    // quality option goes to -1 first; the bitrate option then turns on over a 0 and clears it,
    // ending with quality 0 and bitrate -1. A False clears only its own option, and storedBoolean
    // reads an empty text as False.
    if (const auto on = storedBoolean(ogg.text(QStringLiteral("ptnQualityOGG")))) {
        if (*on && !f.bOggQualityOption)
            f.bOggBitrateOption = 0;
        f.bOggQualityOption = vbBool(*on);
    }
    // Takes only 0 to 100. An empty text gives 0, and a number outside that range keeps the base.
    if (const auto n = storedInteger(ogg.text(QStringLiteral("sldOGG"))); n && *n >= 0 && *n <= 100)
        f.lOggQuality = *n;
    if (const auto on = storedBoolean(ogg.text(QStringLiteral("optOggBit")))) {
        if (*on && !f.bOggBitrateOption)
            f.bOggQualityOption = 0;
        f.bOggBitrateOption = vbBool(*on);
    }
    ogg.captionNumber("cboOggBitNom", choices::oggNominalBitrates(), f.lOggNominalBitrate);

    const Section ape(keyRoot, QStringLiteral("Formats\\APE"));
    // The APE level is a position among the five apeLevels captions.
    ape.position("cboAPELevel", choices::apeLevels().size(), f.lApeLevel);
    return v;
}

void Settings::writeOptions(const QString& keyRoot, const SettingsValues& v)
{
    // Writes every value of the three Options sections, cboDevices included. The stored
    // cboTargetFormat is sTargetFormat, never the session-only sTargetFormatChoice.
    const GeneralSettings& g = v.general;
    const Section general(keyRoot, QStringLiteral("General"));
    general.writeBox("chkClearOnExit", g.bClearOnExit);
    general.writeBox("chkDisplayAudioGraph", g.bDisplayAudioGraph);
    general.writeBox("chkMenuXPStyle", g.bMenuXPStyle);
    general.writeBox("chkSelectTheLastItem", g.bSelectTheLastItem);
    general.writeBox("chkAutoFreeDB", g.bAutoFreeDB);
    general.writeBox("chkDisplayPlayer", g.bDisplayPlayer);
    general.writeBox("chkDisplayGridHotTrack", g.bDisplayGridHotTrack);
    general.writeBox("chkDisplayTitle", g.bDisplayTitle);
    general.writeBox("chkDisplayGridLine", g.bDisplayGridLine);
    general.writeNumber("picColor", g.lAppColor);
    general.writeNumber("picTextColor", g.lTextColor);
    general.writeNumber("cboDevices", g.lAudioDevice);
    general.write(QStringLiteral("cboTargetFormat"), g.sTargetFormat);
    general.write(QStringLiteral("txtToPath"), g.sListsFolder);
    general.write(QStringLiteral("cboFileName"), g.sFileNameFormat);
    general.writeBox("chkSaveLogWhenExit", g.bSaveLogWhenExit);
    general.writeBox("chkDisplayMSGWhenExit", g.bDisplayMSGWhenExit);
    general.writeBox("chkDisplayMSGWhenErase", g.bDisplayMSGWhenErase);
    general.writeBox("chkGoToNextItem", g.bGoToNextItem);
    general.writeBox("chkDisplayLiveUpdateWindow", g.bDisplayLiveUpdateWindow);
    general.writeBox("chkAutoUpdate", g.bAutoUpdate);

    const EventSettings& e = v.events;
    const Section events(keyRoot, QStringLiteral("Events"));
    events.writeBox("chkOpenDestFolder", e.bOpenDestFolder);
    events.writeBox("chkTurnOffComputer", e.bTurnOffComputer);
    events.writeBox("chkPlaySound", e.bPlaySound);
    events.write(QStringLiteral("txtPlayAtEnd"), e.sPlayAtEnd);
    events.writeBox("chkNoticeApp", e.bNoticeApp);
    // Uses the same CR LF folding as reading, so a notice edited with LF line ends is stored with
    // CR LF.
    events.write(QStringLiteral("txtAppNotice"), multiLine(e.sAppNotice));

    const TagSettings& t = v.tags;
    const Section tags(keyRoot, QStringLiteral("ID3 Tags"));
    tags.writeBox("chkCopyID3FromSource", t.bCopyID3FromSource);
    tags.write(QStringLiteral("txtTagArtist"), t.sTagArtist);
    tags.write(QStringLiteral("txtTagSong"), t.sTagSong);
    tags.write(QStringLiteral("txtTagAlbum"), t.sTagAlbum);
    tags.write(QStringLiteral("txtTagGenre"), t.sTagGenre);
    tags.write(QStringLiteral("txtTagTrack"), t.sTagTrack);
    tags.write(QStringLiteral("txtTagYear"), t.sTagYear);
    tags.write(QStringLiteral("txtTagComment"), multiLine(t.sTagComment));
}

void Settings::writeFormats(const QString& keyRoot, const SettingsValues& v)
{
    // Fields matched against a caption list are written back through writeCaptionOf or writeAt, so
    // any caption written is one readFormats finds in its list; positions and indexes go as plain
    // numbers.
    const FormatValues& f = v.formats;
    const Section wav(keyRoot, QStringLiteral("Formats\\WAV"));
    wav.writeCaptionOf("cboSamplesWAV", choices::wavSampleRates(), f.lWavSampleRate);
    wav.writeCaptionOf("cboBitrateWAV", choices::wavBits(), f.lWavBitsPerSample);
    wav.writeNumber("cboChannelsWAV", f.lWavChannelsIndex);

    const Section acm(keyRoot, QStringLiteral("Formats\\ACM"));
    acm.write(QStringLiteral("cboTags"), f.sAcmFormatTag);
    acm.write(QStringLiteral("cboFormats"), f.sAcmFormatName);

    const Section mp3(keyRoot, QStringLiteral("Formats\\MP3"));
    mp3.writeCaptionOf("cboMP3Bitrate", choices::mp3Bitrates(), f.lMp3Bitrate);
    mp3.writeCaptionOf("cboMP3Quality", choices::mp3Qualities(), f.lMp3Quality);
    mp3.writeCaptionOf("cboMP3Samplerate", choices::mp3SampleRates(), f.lMp3SampleRate);
    mp3.writeNumber("cboMP3Mode", f.lMp3ModeIndex);
    // The 16-bit -1/0 values become "1"/"0", and any non-zero value counts as on.
    mp3.writeBox("chkMP3ErrorProtect", f.bMp3ErrorProtection != 0);
    mp3.writeBox("chkMP3Original", f.bMp3Original != 0);
    mp3.writeBox("chkMP3Copyright", f.bMp3Copyright != 0);
    mp3.writeBox("chkMP3StrictISO", f.bMp3StrictIso != 0);
    mp3.writeAt("cboMP3VBRQuality", choices::mp3Qualities(), f.lMp3VbrQuality);
    mp3.writeAt("cboMP3MinBitrate", choices::mp3Bitrates(), f.lMp3VbrMinBitrateIndex);
    mp3.writeAt("cboMP3MaxBitrate", choices::mp3Bitrates(), f.lMp3VbrMaxBitrateIndex);
    mp3.writeBox("chkMP3VBRTag", f.bMp3VbrTag != 0);
    mp3.writeBox("chkMP3VBRForceMinBitrate", f.bMp3VbrForceMinBitrate != 0);
    mp3.writeBox("chkMP3ABR", f.bMp3Abr != 0);
    mp3.writeCaptionOf("cboMP3ABRBitrate", choices::mp3Bitrates(), f.lMp3AbrBitrate);
    mp3.write(QStringLiteral("lblMP3Advanced"), f.sMp3View);

    const Section wma(keyRoot, QStringLiteral("Formats\\WMA"));
    wma.writeNumber("cboWMACodecs", f.lWmaCodecIndex);
    wma.writeNumber("cboWMAFormat", f.lWmaFormatIndex);

    const Section ogg(keyRoot, QStringLiteral("Formats\\OGG"));
    // The OGG options go as "True"/"False" through booleanText, unlike the MP3 boxes' "1"/"0", to
    // match the storedBoolean read.
    ogg.write(QStringLiteral("ptnQualityOGG"), booleanText(f.bOggQualityOption != 0));
    ogg.writeNumber("sldOGG", f.lOggQuality);
    ogg.write(QStringLiteral("optOggBit"), booleanText(f.bOggBitrateOption != 0));
    ogg.writeCaptionOf("cboOggBitNom", choices::oggNominalBitrates(), f.lOggNominalBitrate);

    const Section ape(keyRoot, QStringLiteral("Formats\\APE"));
    ape.writeNumber("cboAPELevel", f.lApeLevel);
}

void Settings::loadOptions(const QString& keyRoot, const SettingsValues& base)
{
    // The flag goes straight into the member. Formats come from the current values rather than
    // from base, so only the Options groups change.
    SettingsValues v = readOptionsInto(keyRoot, base, &m_listsFolderDefaulted);
    v.formats = m_values.formats;
    apply(v);
}

void Settings::loadFormats(const QString& keyRoot, const SettingsValues& base)
{
    // Starts from the current values and takes only the formats group of base with the store laid
    // over it; base's other groups are dropped.
    SettingsValues v = m_values;
    v.formats = readFormats(keyRoot, base).formats;
    apply(v);
}

void Settings::storeFileNameFormat(const QString& keyRoot, const QString& pattern)
{
    // The store is written first, then the same value is applied so that the followers see it.
    Section(keyRoot, QStringLiteral("General")).write(QStringLiteral("cboFileName"), pattern);
    SettingsValues v = m_values;
    v.general.sFileNameFormat = pattern;
    apply(v);
}

void Settings::storeTargetFormat(const QString& keyRoot, const QString& caption)
{
    // The stored default and the session choice both move to the caption; the caption is not
    // checked against targetFormats here.
    Section(keyRoot, QStringLiteral("General")).write(QStringLiteral("cboTargetFormat"), caption);
    SettingsValues v = m_values;
    v.general.sTargetFormat = caption;
    v.general.sTargetFormatChoice = caption;
    apply(v);
}

void Settings::storeDisplayColor(const QString& keyRoot, const QString& valueName, int32_t color)
{
    // Goes only to the store's "Display" section: m_values is left alone and no changed is
    // emitted.
    Section(keyRoot, QStringLiteral("Display")).write(valueName, QString::number(color));
}

bool Settings::storeHasProductKey(const QString& keyRoot)
{
    // Built by hand rather than through Section; the answer is whether keyRoot\General exists.
    RegistryRoutines reg;
    reg.hkey = HKEY_LOCAL_MACHINE;
    reg.KeyRoot = keyRoot;
    reg.Subkey = QStringLiteral("General");
    return reg.KeyExists();
}

Settings::WindowSize Settings::mainWindowSize(const QString& keyRoot)
{
    RegistryRoutines reg;
    reg.hkey = HKEY_LOCAL_MACHINE;
    reg.KeyRoot = keyRoot;
    reg.Subkey = QStringLiteral("General");
    // Width is read first, and each value comes back as GetRegistryValue returns it, without
    // parsing.
    return {reg.GetRegistryValue(QStringLiteral("lWidth")),
            reg.GetRegistryValue(QStringLiteral("lHeight"))};
}

void Settings::storeMainWindowSize(const QString& keyRoot, int32_t width, int32_t height)
{
    const Section general(keyRoot, QStringLiteral("General"));
    // Written as decimal text, like the other numbers here.
    general.writeNumber("lHeight", height);
    general.writeNumber("lWidth", width);
}

long long Settings::storedAppColor(const QString& keyRoot, const QString& valueName)
{
    // Read from the store on each call, not from m_values. toLongLong gives 0 for a text it cannot
    // read, so "255" reads as 255 and "red" as 0.
    return Section(keyRoot, QStringLiteral("General")).text(valueName).toLongLong();
}

namespace {

// Section names shared by the speech and CD database getters and the calls that store them.
const QString kTts = QStringLiteral("TTS");
const QString kFreeDb = QStringLiteral("FreeDB");

// The number at the start of a stored text, 0 when there is none; a fraction goes to the nearest
// whole number, halves to the even one.
int32_t leadingNumber(const QString& text)
{
    int end = 0;
    const QString t = text.trimmed();
    if (end < t.size() && (t[end] == QLatin1Char('-') || t[end] == QLatin1Char('+')))
        ++end;
    while (end < t.size() && (t[end].isDigit() || t[end] == QLatin1Char('.')))
        ++end;
    bool ok = false;
    const double value = std::nearbyint(t.left(end).toDouble(&ok));
    if (!ok)
        return 0;
    // Far beyond any position of a list: read as no position at all.
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return -1;
    return int32_t(value);
}

} // namespace

// Not the product name: the last folder sits under this shared name, which is why lastFolder and
// storeLastFolder are static.
const QString UserSettings::kLastFolderApp = QStringLiteral("CommonDialogs");

int32_t UserSettings::burnerEngine() const
{
    // The default "0" reads as 0 when nothing is stored; "2 (fast)" would read as 2.
    return leadingNumber(platform::GetSetting(m_product, QStringLiteral("BurnerEngine"),
                                              QStringLiteral("cmbEngine"), QStringLiteral("0")));
}

void UserSettings::storeBurnerEngine(int32_t engine) const
{
    platform::SaveSetting(m_product, QStringLiteral("BurnerEngine"), QStringLiteral("cmbEngine"),
                          QString::number(engine));
}

bool UserSettings::ejectWhenDone() const
{
    // A stored "1", or nothing at all through the "1" default, turns it on. "0" or "yes" read as 0
    // and so off.
    return int16_t(platform::GetSetting(m_product, QStringLiteral("General"),
                                        QStringLiteral("chkOpenCDdrive"), QStringLiteral("1"))
                       .toInt()) == 1;
}

void UserSettings::storeEjectWhenDone(bool on) const
{
    platform::SaveSetting(m_product, QStringLiteral("General"), QStringLiteral("chkOpenCDdrive"),
                          on ? QStringLiteral("1") : QStringLiteral("0"));
}

QString UserSettings::speechFormat(const QString& fallback) const
{
    return platform::GetSetting(m_product, kTts, QStringLiteral("Format"), fallback);
}

QString UserSettings::speechVoice() const
{
    // The default passed is an empty string.
    return platform::GetSetting(m_product, kTts, QStringLiteral("Voice"), QString());
}

void UserSettings::storeSpeech(const QString& format, const QString& voice) const
{
    // Format and voice are written together, format first.
    platform::SaveSetting(m_product, kTts, QStringLiteral("Format"), format);
    platform::SaveSetting(m_product, kTts, QStringLiteral("Voice"), voice);
}

QString UserSettings::cdDatabaseHost(const QString& fallback) const
{
    // A host made only of blanks trims to "" and falls back, just as a missing one does.
    const QString host =
        platform::GetSetting(m_product, kFreeDb, QStringLiteral("ServerHost"), fallback).trimmed();
    return host.isEmpty() ? fallback : host;
}

int32_t UserSettings::cdDatabasePort(int32_t fallback) const
{
    bool ok = false;
    // A port such as "8880 " is read after trimming; "0", "65536" or "abc" give the fallback.
    const int port =
        platform::GetSetting(m_product, kFreeDb, QStringLiteral("ServerPort")).trimmed().toInt(&ok);
    return ok && port > 0 && port < 65536 ? port : fallback;
}

QString UserSettings::lastFolder(const QString& fallback)
{
    return platform::GetSetting(kLastFolderApp, QStringLiteral("path"), QStringLiteral("last_path"),
                                fallback);
}

void UserSettings::storeLastFolder(const QString& path)
{
    platform::SaveSetting(kLastFolderApp, QStringLiteral("path"), QStringLiteral("last_path"),
                          path);
}
