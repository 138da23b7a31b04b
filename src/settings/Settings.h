#pragma once
// The program's settings: one typed object, in groups as the store keeps them ("General",
// "Events", "ID3 Tags", "Formats\..."), read from and written to the store here and nowhere else.
// Everyone reads appSettings(); a change goes through Settings::apply, which tells the followers
// (`changed`). The settings dialogs edit a copy and apply it.
//
// The store keeps each value under the name of the Options or target format dialog's control
// that shows it, as the text that control stores; the names and texts are kept as they always
// were, so settings stored by earlier versions load unchanged.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>

struct GeneralSettings {
    int32_t lAudioDevice = -1; // "cboDevices": always -1, no device is ever listed
    QString sTargetFormat;     // "cboTargetFormat": the stored default target format caption
    QString sListsFolder;      // "txtToPath": the lists folder, ending in "/"
    bool bSelectTheLastItem = false;
    bool bAutoFreeDB = false;
    QString sFileNameFormat; // "cboFileName": the default file-name pattern
    bool bSaveLogWhenExit = false;
    bool bDisplayMSGWhenExit = false;
    bool bDisplayMSGWhenErase = false;
    bool bGoToNextItem = false;
    bool bDisplayPlayer = false;
    bool bClearOnExit = false;
    bool bDisplayAudioGraph = false;
    bool bMenuXPStyle = false;
    bool bDisplayGridHotTrack = false;
    bool bDisplayTitle = false;
    bool bDisplayGridLine = false;
    int32_t lAppColor = 0;  // "picColor", 0x00BBGGRR
    int32_t lTextColor = 0; // "picTextColor", 0x00BBGGRR
    bool bDisplayLiveUpdateWindow = false;
    bool bAutoUpdate = false;

    // Not stored: the target format the Options dialog's list shows and the tools start from.
    // The stored default until the target format dialog's OK or the Options dialog's list picks
    // another for this session.
    QString sTargetFormatChoice;

    bool operator==(const GeneralSettings&) const = default;
};

struct EventSettings {
    bool bOpenDestFolder = false;
    bool bTurnOffComputer = false;
    bool bPlaySound = false;
    QString sPlayAtEnd; // full path of the end-of-job sound
    bool bNoticeApp = false;
    QString sAppNotice; // command line with its tokens unexpanded, lines ending in CR LF

    bool operator==(const EventSettings&) const = default;
};

struct TagSettings {
    bool bCopyID3FromSource = false;
    QString sTagArtist;
    QString sTagSong;
    QString sTagAlbum;
    QString sTagTrack;
    QString sTagGenre;
    QString sTagYear;
    QString sTagComment; // lines ending in CR LF

    bool operator==(const TagSettings&) const = default;
};

// The WAV channels list's positions.
inline constexpr int16_t kWavMono = 0;
inline constexpr int16_t kWavStereo = 1;

// Booleans here are 16-bit, -1 or 0: the format records take them as they are.
struct FormatValues {
    int32_t lWavSampleRate = 0;
    int32_t lWavBitsPerSample = 0;
    int32_t lWavChannelsIndex = kWavStereo;
    QString sAcmFormatTag;
    QString sAcmFormatName;
    int32_t lMp3Bitrate = 0;
    int32_t lMp3Quality = 0;
    int32_t lMp3SampleRate = 0;
    int32_t lMp3ModeIndex = 0;
    int16_t bMp3ErrorProtection = 0;
    int16_t bMp3Original = 0;
    int16_t bMp3Copyright = 0;
    int16_t bMp3StrictIso = 0;
    int32_t lMp3VbrQuality = 0;
    int32_t lMp3VbrMinBitrateIndex = 0;
    int32_t lMp3VbrMaxBitrateIndex = 0;
    int16_t bMp3VbrTag = 0;
    int16_t bMp3VbrForceMinBitrate = 0;
    int16_t bMp3Abr = 0;
    int32_t lMp3AbrBitrate = 0;
    QString sMp3View; // "lblMP3Advanced": the caption of the dialog's view link
    int32_t lWmaCodecIndex = 0;
    int32_t lWmaFormatIndex = 0;
    int16_t bOggQualityOption = 0; // nothing reads it
    int32_t lOggQuality = 0;
    int16_t bOggBitrateOption = 0;
    int32_t lOggNominalBitrate = 0;
    int32_t lApeLevel = 0;

    bool operator==(const FormatValues&) const = default;
};

struct SettingsValues {
    GeneralSettings general;
    EventSettings events;
    TagSettings tags;
    FormatValues formats;

    bool operator==(const SettingsValues&) const = default;
};

// The lists a setting is chosen from: a stored text that is not among them is refused, as the
// dialogs' lists refuse it.
namespace settingchoices {
const QStringList& wavSampleRates();
const QStringList& wavBits();
const QStringList& wavChannels();
const QStringList& mp3Bitrates();  // also the VBR minimum, maximum and ABR bitrates
const QStringList& mp3Qualities(); // also the VBR qualities
const QStringList& mp3SampleRates();
const QStringList& mp3Modes();
const QStringList& oggNominalBitrates();
const QStringList& apeLevels();
// The captions of the offered target formats, in their order.
QStringList targetFormats();
// The built-in file-name patterns, or the user's pattern file's lines when it exists.
QStringList fileNamePatterns();
QString fileNamePatternsFile();
// The default lists folder, the program folder's "Main", ending in "/".
QString defaultListsFolder();
QString defaultEndSound();
inline const QString kMp3Simple = QStringLiteral("Simple...");
inline const QString kMp3Advanced = QStringLiteral("Advanced...");
} // namespace settingchoices

class Settings : public QObject {
    Q_OBJECT
public:
    static Settings& instance();

    const SettingsValues& values() const { return m_values; }
    // Takes the values; `changed` follows when any differs.
    void apply(const SettingsValues& values);
    // Changes a copy and applies it.
    void edit(const std::function<void(SettingsValues&)>& change);

    // The values the Options dialog keeps (sections "General", "Events", "ID3 Tags") as the
    // store under `keyRoot` holds them, read over `base`: a stored text its setting cannot take
    // keeps the base's value. A missing lists folder becomes the default folder, created.
    static SettingsValues readOptions(const QString& keyRoot, SettingsValues base);
    // The same for the target format settings (sections "Formats\WAV" ... "Formats\APE").
    static SettingsValues readFormats(const QString& keyRoot, SettingsValues base);
    // Writes every value of those sections as its stored text.
    static void writeOptions(const QString& keyRoot, const SettingsValues& values);
    static void writeFormats(const QString& keyRoot, const SettingsValues& values);

    // readOptions / readFormats over `base`, then apply. The Options groups' loaded values
    // replace only those groups; the format groups likewise.
    void loadOptions(const QString& keyRoot, const SettingsValues& base);
    void loadFormats(const QString& keyRoot, const SettingsValues& base);
    // True when the last loadOptions found no lists folder stored.
    bool listsFolderWasDefaulted() const { return m_listsFolderDefaulted; }

    // A tool's "Set as default": stores that one value and applies it (the Options dialog's
    // list follows).
    void storeFileNameFormat(const QString& keyRoot, const QString& pattern);
    void storeTargetFormat(const QString& keyRoot, const QString& caption);
    // A colour chosen in the Options dialog, written at once under "Display".
    static void storeDisplayColor(const QString& keyRoot, const QString& valueName, int32_t color);

    // Whether the store holds the program's "General" section (an installation left it there).
    static bool storeHasProductKey(const QString& keyRoot);

    // The main window's size in twips as "General" holds it ("lWidth", "lHeight"), each invalid
    // where none is stored; and the size it had when it unloaded.
    struct WindowSize {
        QVariant width;
        QVariant height;
    };
    static WindowSize mainWindowSize(const QString& keyRoot);
    static void storeMainWindowSize(const QString& keyRoot, int32_t width, int32_t height);
    // "picColor" or "picTextColor" as "General" holds it now, 0 (black) when missing or no
    // number (0x00BBGGRR).
    static long long storedAppColor(const QString& keyRoot, const QString& valueName);

signals:
    void changed();

private:
    SettingsValues m_values;
    bool m_listsFolderDefaulted = false;
};

// The per-user group: what each user's windows keep for themselves between runs, in the
// per-user store under the sections and keys they have always had. Every value is read from the
// store when asked for and written at once, so a window opened later sees the last write.
class UserSettings {
public:
    // The values of the program named `product` (its product name).
    explicit UserSettings(const QString& product) : m_product(product) {}

    // The data CD maker's engine ("BurnerEngine", "cmbEngine"): the number the stored text
    // starts with, 0 when there is none.
    int32_t burnerEngine() const;
    void storeBurnerEngine(int32_t engine) const;
    // The audio CD maker's "eject when done" box ("General", "chkOpenCDdrive"): on when "1" is
    // stored or nothing is, off for any other text.
    bool ejectWhenDone() const;
    void storeEjectWhenDone(bool on) const;
    // Text to speech's format and voice names ("TTS", "Format" and "Voice").
    QString speechFormat(const QString& fallback) const;
    QString speechVoice() const;
    void storeSpeech(const QString& format, const QString& voice) const;
    // The CD database server ("FreeDB", "ServerHost" and "ServerPort"): the stored host without
    // its blanks, else `fallback`; the stored port when it is one (1..65535), else `fallback`.
    QString cdDatabaseHost(const QString& fallback) const;
    int32_t cdDatabasePort(int32_t fallback) const;

    // The file dialogs' last folder, or the single file chosen last; shared by every program on
    // these dialogs, so kept under their own name ("CommonDialogs", "path", "last_path").
    static const QString kLastFolderApp;
    static QString lastFolder(const QString& fallback);
    static void storeLastFolder(const QString& path);

private:
    QString m_product;
};

// The program's settings, for reading.
inline const SettingsValues& appSettings()
{
    return Settings::instance().values();
}
