#pragma once
// The CD-database window: asks a CDDB server for the disc in a drive and hands each track's
// entry to its owner (`trackFound`), which writes it into its rows and names the drive's node.
// The window keeps nothing of the answer but its two disc labels.

#include <QDialog>

#include <cstdint>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class cFreeDB;

// One track's entry with what the database says of its disc.
struct FreeDbTrack {
    int16_t track = 0; // from 1
    QString artist;
    QString title;
    QString discArtist;
    QString album;
    QString year; // "" when the entry has none
    QString genre;
};

class frmFreeDB : public QDialog {
    Q_OBJECT
public:
    explicit frmFreeDB(QWidget* owner);
    ~frmFreeDB() override;

    void Form_Load();
    // The unload is never cancelled: the lookup is dropped.
    void Form_Unload(bool& Cancel);
    // Form_Unload, then the window goes (a modal show ends) and is deleted; `unloaded` tells the
    // owner at once, so the next lookup loads a fresh one.
    void Unload();

    // Checks that the server can be reached and starts the lookup of the drive of that node
    // key. False when it cannot be reached: the user has been told and the window is unloaded.
    bool GetFreeDB(const QString& driveKey);
    void cmdAbort_Click();

    // Seconds a lookup waits for each answer of the server: 20. Tests of a server that never
    // answers wait a shorter time.
    static int32_t LookupTimeout();
    static void SetLookupTimeout(int32_t seconds);

    void cFreeDB1_State(const QString& text);
    void cFreeDB1_DiscArtist(const QString& text);
    void cFreeDB1_DiscTitle(const QString& text);
    void cFreeDB1_DiscYearGenre(const QString& year, const QString& genre);
    void cFreeDB1_TrackInfo(const QString& artist, int16_t track, const QString& title);
    void cFreeDB1_QueryDone();
    void cFreeDB1_Error(int32_t code, const QString& text);

    cFreeDB* cFreeDB1 = nullptr;
    QFrame* picTitle = nullptr;
    QLabel* lblTitle = nullptr;
    QFrame* picMain = nullptr;
    QLabel* lblArtist = nullptr;
    QLabel* lblAlbumName = nullptr;
    QLabel* lblCurrentTrack = nullptr;
    QProgressBar* prgCurrnet = nullptr;
    QPushButton* cmdAbort = nullptr;

signals:
    void trackFound(const FreeDbTrack& track);
    void unloaded();

protected:
    // Closing the window or pressing Escape unloads it like Abort.
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    // Time-out, server host and port: the settings' server, else the component's own.
    void ConfigureServer();
    void DeleteWhenIdle();
    bool m_unloaded = false;
    // The disc's year and genre, written into every track's tags.
    QString m_year;
    QString m_genre;
};
