// The settings object against the store: a store written as the settings dialogs have always
// written it loads with every value equal, the object writes back the same keys and texts, a
// refused text keeps the value it is read over, and a change is announced once. The values
// windows keep for themselves read back what the store already holds under their old keys.

#include "TestEnvironment.h"
#include "components/audio/AudioCatalog.h"
#include "core/Formats.h"
#include "core/RegistryRoutines.h"
#include "platform/Folders.h"
#include "platform/PerUserSettings.h"
#include "settings/Settings.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <tuple>

namespace {

// Tests that the Settings singleton reads and writes the per-section store under kRoot with the
// same keys and texts the dialogs use. Values are written through RegistryRoutines and read back
// by parsing the hive file directly, so the store's own reading code is never used to check what
// it wrote. Every test begins with fresh(), and load() primes the shared Settings instance with
// apply() first, because its state carries over between tests. A fixture pairs each stored text
// with the field value it must load as, and the load, save, refusal, signal and per-window tests
// compare against it or against literal texts.
const QString kRoot = QStringLiteral("SOFTWARE\\Velmora\\Korvane");

using StoreText = std::map<std::tuple<QString, QString>, QString>; // (section, name) -> text

// Gives each test empty user folders and an empty sections hive, so no stored value leaks from an
// earlier test; the saving test relies on onDisk() being empty straight after this.
void fresh()
{
    testenv::freshUserFolders();
    testenv::installEmptySectionsHive();
    InitTargetFormats();
}

// Writes a text the way the dialogs write every value: REG_SZ through the registry routines.
void write(const QString& section, const QString& name, const QString& text)
{
    // The section becomes a subkey below kRoot, so "Formats\\WAV" lands one level deeper than
    // "General"; a failed write stops the calling test and names the value.
    RegistryRoutines reg;
    reg.hkey = HKEY_LOCAL_MACHINE;
    reg.KeyRoot = kRoot;
    reg.Subkey = section;
    ASSERT_TRUE(reg.SetRegistryValue(name, text, REG_SZ)) << name.toStdString();
}

// Every text value of the product's sections, read from the hive file without the store's code.
StoreText onDisk()
{
    StoreText out;
    // A missing hive file yields an empty map rather than a failure, which is how a fresh store
    // reads.
    QFile f(platform::ConfigFolder() + QStringLiteral("/HKEY_LOCAL_MACHINE"));
    if (!f.open(QIODevice::ReadOnly))
        return out;
    // Only headers that start with the root plus a backslash name a section; the section is the
    // rest of the header up to the closing bracket, so "Formats\\WAV" keeps its inner backslash.
    const QByteArray prefix = "[" + kRoot.toUtf8() + "\\";
    QString section;
    for (const QByteArray& line : f.readAll().split('\n')) {
        // Any header outside the root clears the section, so the value lines under it are skipped
        // until the next matching header.
        if (line.startsWith('[')) {
            section =
                line.startsWith(prefix) && line.endsWith(']')
                    ? QString::fromUtf8(line.mid(prefix.size(), line.size() - prefix.size() - 1))
                    : QString();
            continue;
        }
        // A value line looks like "name"=sz:"data"; the six-character marker between name and data
        // is what split points at.
        const int split = line.indexOf("\"=sz:\"");
        // Lines that are not text values, or that sit in no product section, are passed over.
        if (section.isEmpty() || !line.startsWith('"') || split < 0 || !line.endsWith('"'))
            continue;
        // For the line "a"=sz:"b" (10 bytes), split is 2, so the name is mid(1, 1) = a and the
        // data is mid(8, 10 - 2 - 7 = 1) = b, leaving out both quotes.
        const QByteArray name = line.mid(1, split - 1);
        QByteArray data =
            QByteArray::fromPercentEncoding(line.mid(split + 6, line.size() - split - 7));
        // A stored terminating NUL is dropped, so the text compares equal to what was written.
        if (data.endsWith('\0'))
            data.chop(1);
        out[{section, QString::fromUtf8(name)}] = QString::fromUtf8(data);
    }
    return out;
}

// What OK in the Options dialog and in the target format dialog store, with values other than
// the first-start ones, and the settings they stand for.
struct Fixture {
    // Every (section, name) text a test writes, exactly as the dialogs would store it.
    StoreText stored;
    // The values those texts must load as; fields without a stored text, or stored as "0", stay
    // default-constructed, so the group comparisons also check that these texts load as the
    // defaults.
    SettingsValues values;
};

Fixture storedByTheDialogs()
{
    Fixture f;
    // Records one stored text; the comma expression after each put sets the field that text must
    // load as.
    auto put = [&](const char* section, const char* name, const QString& text) {
        f.stored[{QString::fromLatin1(section), QString::fromLatin1(name)}] = text;
    };
    const QString ogg = TargetFormatCaption(tfOGG);
    GeneralSettings& g = f.values.general;
    put("General", "chkClearOnExit", "1"), g.bClearOnExit = true;
    put("General", "chkDisplayAudioGraph", "0");
    put("General", "chkMenuXPStyle", "1"), g.bMenuXPStyle = true;
    put("General", "chkSelectTheLastItem", "1"), g.bSelectTheLastItem = true;
    put("General", "chkAutoFreeDB", "0");
    put("General", "chkDisplayPlayer", "1"), g.bDisplayPlayer = true;
    put("General", "chkDisplayGridHotTrack", "0");
    put("General", "chkDisplayTitle", "1"), g.bDisplayTitle = true;
    put("General", "chkDisplayGridLine", "1"), g.bDisplayGridLine = true;
    put("General", "picColor", "16711680"), g.lAppColor = 0xFF0000;
    put("General", "picTextColor", "65535"), g.lTextColor = 0xFFFF;
    put("General", "cboDevices", "-1"), g.lAudioDevice = -1;
    // One stored text sets both the target format and the list's choice.
    put("General", "cboTargetFormat", ogg), g.sTargetFormat = ogg, g.sTargetFormatChoice = ogg;
    put("General", "txtToPath", "/music/lists/"), g.sListsFolder = "/music/lists/";
    put("General", "cboFileName", "[123].[dest_extension]"),
        g.sFileNameFormat = "[123].[dest_extension]";
    put("General", "chkSaveLogWhenExit", "1"), g.bSaveLogWhenExit = true;
    put("General", "chkDisplayMSGWhenExit", "0");
    put("General", "chkDisplayMSGWhenErase", "1"), g.bDisplayMSGWhenErase = true;
    put("General", "chkGoToNextItem", "1"), g.bGoToNextItem = true;
    put("General", "chkDisplayLiveUpdateWindow", "0");
    put("General", "chkAutoUpdate", "1"), g.bAutoUpdate = true;

    EventSettings& e = f.values.events;
    put("Events", "chkOpenDestFolder", "1"), e.bOpenDestFolder = true;
    put("Events", "chkTurnOffComputer", "0");
    put("Events", "chkPlaySound", "1"), e.bPlaySound = true;
    put("Events", "txtPlayAtEnd", "/sounds/done.wav"), e.sPlayAtEnd = "/sounds/done.wav";
    put("Events", "chkNoticeApp", "1"), e.bNoticeApp = true;
    put("Events", "txtAppNotice", "/bin/echo [FILE_RECORDED]\r\nsecond"),
        e.sAppNotice = "/bin/echo [FILE_RECORDED]\r\nsecond";

    TagSettings& t = f.values.tags;
    put("ID3 Tags", "chkCopyID3FromSource", "0"), t.bCopyID3FromSource = false;
    put("ID3 Tags", "txtTagArtist", "  Artist [artist]  "), t.sTagArtist = "  Artist [artist]  ";
    put("ID3 Tags", "txtTagSong", "Song"), t.sTagSong = "Song";
    put("ID3 Tags", "txtTagAlbum", "Album"), t.sTagAlbum = "Album";
    put("ID3 Tags", "txtTagGenre", "Rock"), t.sTagGenre = "Rock";
    put("ID3 Tags", "txtTagTrack", "[TRACK_NUM]"), t.sTagTrack = "[TRACK_NUM]";
    put("ID3 Tags", "txtTagYear", ""), t.sTagYear = "";
    put("ID3 Tags", "txtTagComment", "one\r\ntwo"), t.sTagComment = "one\r\ntwo";

    FormatValues& v = f.values.formats;
    // From here the keys live in per-format subsections, which write() places under Formats.
    put("Formats\\WAV", "cboSamplesWAV", "22050"), v.lWavSampleRate = 22050;
    put("Formats\\WAV", "cboBitrateWAV", "8"), v.lWavBitsPerSample = 8;
    put("Formats\\WAV", "cboChannelsWAV", "0"), v.lWavChannelsIndex = 0;
    // The last tag of the catalog with its last format.
    const AcmFormatTag& tag = AudioCatalog::acmFormatTags().back();
    put("Formats\\ACM", "cboTags", tag.sName), v.sAcmFormatTag = tag.sName;
    put("Formats\\ACM", "cboFormats", tag.formats.back().sName),
        v.sAcmFormatName = tag.formats.back().sName;
    put("Formats\\MP3", "cboMP3Bitrate", "192"), v.lMp3Bitrate = 192;
    // The trailing space is part of the stored text, and it must still load as the number 2.
    put("Formats\\MP3", "cboMP3Quality", "2 "), v.lMp3Quality = 2;
    put("Formats\\MP3", "cboMP3Samplerate", "48000"), v.lMp3SampleRate = 48000;
    put("Formats\\MP3", "cboMP3Mode", "1"), v.lMp3ModeIndex = 1;
    // A stored "1" for an MP3 check box is expected to load as -1, and "0" as 0.
    put("Formats\\MP3", "chkMP3ErrorProtect", "1"), v.bMp3ErrorProtection = -1;
    put("Formats\\MP3", "chkMP3Original", "0");
    put("Formats\\MP3", "chkMP3Copyright", "0");
    put("Formats\\MP3", "chkMP3StrictISO", "1"), v.bMp3StrictIso = -1;
    put("Formats\\MP3", "cboMP3VBRQuality", "7 "), v.lMp3VbrQuality = 7;
    // The stored text is a bitrate, while the loaded value is the expected position in the bitrate
    // list, 7 here and 17 for the maximum.
    put("Formats\\MP3", "cboMP3MinBitrate", "64"), v.lMp3VbrMinBitrateIndex = 7;
    put("Formats\\MP3", "cboMP3MaxBitrate", "256"), v.lMp3VbrMaxBitrateIndex = 17;
    put("Formats\\MP3", "chkMP3VBRTag", "0");
    put("Formats\\MP3", "chkMP3VBRForceMinBitrate", "1"), v.bMp3VbrForceMinBitrate = -1;
    put("Formats\\MP3", "chkMP3ABR", "1"), v.bMp3Abr = -1;
    put("Formats\\MP3", "cboMP3ABRBitrate", "8 "), v.lMp3AbrBitrate = 8;
    put("Formats\\MP3", "lblMP3Advanced", "Simple..."), v.sMp3View = "Simple...";
    // The last WMA codec and the last format of that codec, stored as their positions in the
    // catalog.
    const int32_t codec = int32_t(AudioCatalog::wmaCodecs().size()) - 1;
    const int32_t format = int32_t(AudioCatalog::wmaCodecs().back().formats.size()) - 1;
    put("Formats\\WMA", "cboWMACodecs", QString::number(codec)), v.lWmaCodecIndex = codec;
    put("Formats\\WMA", "cboWMAFormat", QString::number(format)), v.lWmaFormatIndex = format;
    // The OGG option texts are "True" and "False", loaded as -1 and 0.
    put("Formats\\OGG", "ptnQualityOGG", "False"), v.bOggQualityOption = 0;
    put("Formats\\OGG", "sldOGG", "77"), v.lOggQuality = 77;
    put("Formats\\OGG", "optOggBit", "True"), v.bOggBitrateOption = -1;
    put("Formats\\OGG", "cboOggBitNom", "196"), v.lOggNominalBitrate = 196;
    put("Formats\\APE", "cboAPELevel", "3"), v.lApeLevel = 3;
    return f;
}

// apply(base) runs first so that any value the store refuses or lacks is read over base, and is
// not left over from an earlier test; options then formats are loaded, and a copy of the result is
// returned.
SettingsValues load(const SettingsValues& base)
{
    Settings& s = Settings::instance();
    s.apply(base);
    s.loadOptions(kRoot, base);
    s.loadFormats(kRoot, base);
    return s.values();
}

TEST(SettingsObject, StoreWrittenByTheDialogsLoadsWithEveryValueEqual)
{
    // The texts go in through the registry routines only, as the dialogs stored them, before the
    // settings object reads anything.
    fresh();
    const Fixture f = storedByTheDialogs();
    for (const auto& [key, text] : f.stored)
        write(std::get<0>(key), std::get<1>(key), text);

    const SettingsValues v = load(SettingsValues{});
    // Whole groups are compared first; the checks below name a field when a group differs.
    EXPECT_TRUE(v.general == f.values.general);
    EXPECT_TRUE(v.events == f.values.events);
    EXPECT_TRUE(v.tags == f.values.tags);
    EXPECT_TRUE(v.formats == f.values.formats);
    // Spot checks that say which value differs when a group does.
    EXPECT_EQ(v.general.sTargetFormat, f.values.general.sTargetFormat);
    EXPECT_EQ(v.general.sListsFolder, "/music/lists/");
    EXPECT_EQ(v.events.sAppNotice, f.values.events.sAppNotice);
    EXPECT_EQ(v.formats.sAcmFormatName, f.values.formats.sAcmFormatName);
    EXPECT_EQ(v.formats.lMp3VbrMaxBitrateIndex, 17);
    EXPECT_EQ(v.formats.bOggQualityOption, 0);
}

TEST(SettingsObject, SavingWritesTheSameKeysAndTexts)
{
    fresh();
    const Fixture f = storedByTheDialogs();
    for (const auto& [key, text] : f.stored)
        write(std::get<0>(key), std::get<1>(key), text);
    // Saving is later compared against this file content, not against the fixture map, although
    // the two must be equal.
    const StoreText before = onDisk();
    ASSERT_EQ(before, f.stored);
    // The hive is wiped once the values are loaded, so only the writes below can put texts on
    // disk.
    const SettingsValues v = load(SettingsValues{});

    fresh();
    ASSERT_TRUE(onDisk().empty());
    Settings::writeOptions(kRoot, v);
    Settings::writeFormats(kRoot, v);
    // Equal maps mean the same keys with byte-equal texts, including trailing spaces such as "2 "
    // and the "True"/"False" OGG texts, and no extra or missing key.
    EXPECT_EQ(onDisk(), before);
    // ... and reads back as it was.
    EXPECT_TRUE(load(SettingsValues{}) == v);
}

TEST(SettingsObject, RefusedTextsKeepTheValueReadOver)
{
    fresh();
    // Each base field below differs from its first-start value, so keeping it shows that the
    // refused text was skipped and not replaced by a default.
    SettingsValues base;
    base.general.bDisplayTitle = true;
    base.general.sTargetFormatChoice = TargetFormatCaption(tfMP3);
    base.general.sFileNameFormat = "[123].[dest_extension]";
    base.general.lAppColor = 42;
    base.formats.lMp3ModeIndex = 3;
    base.formats.lMp3Bitrate = 160;
    base.formats.bOggQualityOption = -1;
    const struct {
        const char* section;
        const char* name;
        const char* text;
    } refused[] = {
        {"General", "chkDisplayTitle", "yes"},
        {"General", "cboTargetFormat", "APE - Monkey's Audio (*.ape)"},
        {"General", "cboFileName", "[nope]"},
        {"General", "picColor", "red"},
        {"Formats\\MP3", "cboMP3Mode", "9"},
        {"Formats\\MP3", "cboMP3Bitrate", "100"},
        {"Formats\\OGG", "ptnQualityOGG", "maybe"},
    };
    // Every text is a kind the loader rejects: a non-number flag, a format that is not offered, an
    // unknown name pattern, a colour word, an out-of-list mode and bitrate, and an option word
    // that is neither True nor False.
    for (const auto& r : refused)
        write(QString::fromLatin1(r.section), QString::fromLatin1(r.name),
              QString::fromLatin1(r.text));

    const SettingsValues v = load(base);
    EXPECT_TRUE(v.general.bDisplayTitle);
    EXPECT_EQ(v.general.sTargetFormatChoice, TargetFormatCaption(tfMP3));
    // A refused stored default takes the list's choice.
    EXPECT_EQ(v.general.sTargetFormat, TargetFormatCaption(tfMP3));
    EXPECT_EQ(v.general.sFileNameFormat, "[123].[dest_extension]");
    EXPECT_EQ(v.general.lAppColor, 42);
    EXPECT_EQ(v.formats.lMp3ModeIndex, 3);
    EXPECT_EQ(v.formats.lMp3Bitrate, 160);
    EXPECT_EQ(v.formats.bOggQualityOption, -1);
    // Missing texts read as their first-start values.
    EXPECT_FALSE(v.general.bClearOnExit);
    EXPECT_TRUE(v.tags.bCopyID3FromSource);
    EXPECT_EQ(v.general.sListsFolder, settingchoices::defaultListsFolder());
    EXPECT_EQ(v.events.sPlayAtEnd, settingchoices::defaultEndSound());
}

TEST(SettingsObject, AChangeIsAnnouncedOnceAndASetAsDefaultStoresOnlyItsValue)
{
    fresh();
    // Reset to defaults before the spy is attached, so only the calls below are counted.
    Settings& s = Settings::instance();
    s.apply(SettingsValues{});
    QSignalSpy changed(&s, &Settings::changed);

    // Applying values equal to the current ones announces nothing.
    s.apply(SettingsValues{});
    EXPECT_EQ(changed.count(), 0);
    s.edit([](SettingsValues& v) { v.general.bDisplayTitle = true; });
    EXPECT_EQ(changed.count(), 1);

    const QString wma = TargetFormatCaption(tfWMA);
    s.storeTargetFormat(kRoot, wma);
    s.storeFileNameFormat(kRoot, "[123].[dest_extension]");
    // Each of the two store calls announces once, bringing the count from 1 to 3.
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(s.values().general.sTargetFormat, wma);
    EXPECT_EQ(s.values().general.sTargetFormatChoice, wma);
    EXPECT_EQ(s.values().general.sFileNameFormat, "[123].[dest_extension]");
    EXPECT_TRUE(s.values().general.bDisplayTitle);
    const StoreText expected = {{{"General", "cboTargetFormat"}, wma},
                                {{"General", "cboFileName"}, "[123].[dest_extension]"}};
    // The store holds only the two stored keys: the bDisplayTitle edit stays in memory and is not
    // written.
    EXPECT_EQ(onDisk(), expected);
    // Puts the shared instance back to defaults for the tests that follow.
    s.apply(SettingsValues{});
}

// Values the windows stored themselves before they went through the settings object: each is
// read back under its old section and key, and a write lands there again.
TEST(SettingsObject, WindowValuesAlreadyStoredReadBackUnderTheirKeys)
{
    fresh();
    const QString product = QStringLiteral("Korvane");
    const UserSettings user(product);
    struct Case {
        const char* app;
        const char* section;
        const char* key;
        const char* text; // nullptr: nothing stored
        std::function<QString()> read;
    };
    const auto number = [](int32_t n) { return QString::number(n); };
    const auto yesNo = [](bool b) { return b ? QStringLiteral("on") : QStringLiteral("off"); };
    // Cases run in order and share keys, so each case overwrites or deletes what the one before it
    // stored.
    const Case cases[] = {
        {"Korvane", "BurnerEngine", "cmbEngine", "1", [&] { return number(user.burnerEngine()); }},
        {"Korvane", "BurnerEngine", "cmbEngine", " 2.5x",
         [&] { return number(user.burnerEngine()); }},
        {"Korvane", "BurnerEngine", "cmbEngine", "engine",
         [&] { return number(user.burnerEngine()); }},
        {"Korvane", "General", "chkOpenCDdrive", "0", [&] { return yesNo(user.ejectWhenDone()); }},
        {"Korvane", "General", "chkOpenCDdrive", "2", [&] { return yesNo(user.ejectWhenDone()); }},
        {"Korvane", "General", "chkOpenCDdrive", nullptr,
         [&] { return yesNo(user.ejectWhenDone()); }},
        {"Korvane", "TTS", "Format", "SAFT8kHz8BitMono", [&] { return user.speechFormat("none"); }},
        {"Korvane", "TTS", "Format", nullptr, [&] { return user.speechFormat("none"); }},
        {"Korvane", "TTS", "Voice", "kal", [&] { return user.speechVoice(); }},
        {"Korvane", "FreeDB", "ServerHost", " 127.0.0.1 ",
         [&] { return user.cdDatabaseHost("x"); }},
        {"Korvane", "FreeDB", "ServerHost", "  ", [&] { return user.cdDatabaseHost("x"); }},
        {"Korvane", "FreeDB", "ServerPort", "8881", [&] { return number(user.cdDatabasePort(1)); }},
        {"Korvane", "FreeDB", "ServerPort", "65536",
         [&] { return number(user.cdDatabasePort(1)); }},
        {"CommonDialogs", "path", "last_path", "/music/a.mp3",
         [] { return UserSettings::lastFolder("home"); }},
        {"CommonDialogs", "path", "last_path", nullptr,
         [] { return UserSettings::lastFolder("home"); }},
    };
    // Worked through the cases: " 2.5x" reads 2 and "engine" reads 0; both "0" and "2" read off
    // while a missing value reads on; the host is trimmed and a blank host gives the fallback "x";
    // port 65536 gives the fallback 1; a missing last folder gives "home".
    const QStringList expected = {
        "1",         "2", "0",    "off", "off",          "on",  "SAFT8kHz8BitMono", "none", "kal",
        "127.0.0.1", "x", "8881", "1",   "/music/a.mp3", "home"};
    QStringList read;
    for (const Case& c : cases) {
        // A null text deletes the key, so the read meets a missing value and not an empty one.
        if (c.text)
            platform::SaveSetting(c.app, c.section, c.key, c.text);
        else
            platform::DeleteSetting(c.app, c.section, c.key);
        read << c.read();
    }
    EXPECT_EQ(read, expected);

    user.storeBurnerEngine(1);
    user.storeEjectWhenDone(false);
    // An empty voice is stored as an empty text rather than deleting the key, as the check below
    // shows.
    user.storeSpeech("SAFT22kHz16BitMono", "");
    UserSettings::storeLastFolder("/music");
    const auto stored = [](const char* app, const char* section, const char* key) {
        return platform::GetSetting(app, section, key, "<missing>");
    };
    EXPECT_EQ(stored("Korvane", "BurnerEngine", "cmbEngine"), "1");
    EXPECT_EQ(stored("Korvane", "General", "chkOpenCDdrive"), "0");
    EXPECT_EQ(stored("Korvane", "TTS", "Format"), "SAFT22kHz16BitMono");
    EXPECT_EQ(stored("Korvane", "TTS", "Voice"), "");
    EXPECT_EQ(stored("CommonDialogs", "path", "last_path"), "/music");
}

TEST(SettingsObject, MainWindowSizeAndAppColoursAsGeneralHoldsThem)
{
    fresh();
    // With nothing stored, both sizes are invalid and a colour reads 0.
    EXPECT_FALSE(Settings::mainWindowSize(kRoot).width.isValid());
    EXPECT_FALSE(Settings::mainWindowSize(kRoot).height.isValid());
    EXPECT_EQ(Settings::storedAppColor(kRoot, "picColor"), 0);

    write("General", "lWidth", "12000");
    // The height text is not a whole number, yet it comes back exactly as stored.
    write("General", "lHeight", "7000.5");
    write("General", "picColor", "16711680");
    write("General", "picTextColor", "blue");
    EXPECT_EQ(Settings::mainWindowSize(kRoot).width.toString(), "12000");
    EXPECT_EQ(Settings::mainWindowSize(kRoot).height.toString(), "7000.5");
    EXPECT_EQ(Settings::storedAppColor(kRoot, "picColor"), 0xFF0000);
    // A colour text that is not a number reads 0.
    EXPECT_EQ(Settings::storedAppColor(kRoot, "picTextColor"), 0);

    // The new size replaces the stored texts under the same General keys.
    Settings::storeMainWindowSize(kRoot, 9000, 6750);
    const StoreText disk = onDisk();
    EXPECT_EQ(disk.at({"General", "lWidth"}), "9000");
    EXPECT_EQ(disk.at({"General", "lHeight"}), "6750");
}

} // namespace
