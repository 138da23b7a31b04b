/*
 * The MP3 tag editor window: one shared instance shows the ID3v1 and ID3v2 values of one chosen
 * file and writes them back on Apply. The constructor builds the controls, then Form_Load fills
 * the lists and colours. Picking a version in cboID3 sets m_bID3v1 and m_bID3v2, rebuilds the tabs
 * and reloads the file. LoadTagsFromFile fills the boxes from the ID3v1 tag first and then lets
 * non-empty ID3v2 values replace them, recording those ID3v2 values in m_v2Shown. Apply resolves
 * the genre, writes ID3v1 through applyV1, then writes ID3v2 through applyV2, which uses m_v2Shown
 * to set only the fields the user changed.
 */
#include "id3/frmMP3TagsEditor.h"

#include "core/AppModes.h"
#include "core/CommonDialogs.h"
#include "core/WindowModes.h"
#include "id3/Id3TagReader.h"
#include "platform/Folders.h"
#include "platform/Presenter.h"
#include "platform/VbColor.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QVBoxLayout>

// The single editor window; LoadMP3TagsEditor creates it and the destructor sets it back to null,
// so a later call builds a fresh one.
frmMP3TagsEditor* g_frmMP3TagsEditor = nullptr;

namespace {
// Each key is both a tab's caption and its tab data; cTabControl1_TabClick picks the page by
// comparing the data with these.
const QString kGeneral = QStringLiteral("General");
const QString kAdvanced = QStringLiteral("Advanced");
const QString kLyrics = QStringLiteral("Lyrics");

// When the picture loaded, it replaces the colour as the window brush; a null picture leaves the
// plain colour. Auto-fill is needed for child widgets to paint their palette's Window role at all.
void setBackground(QWidget* w, const QColor& colour, const QPixmap& picture)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    if (!picture.isNull())
        p.setBrush(QPalette::Window, QBrush(picture));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// Centred over `over` (the window that asked for the editor, or else the screen), kept on the
// screen.
void centreOver(QWidget* w, QWidget* over)
{
    QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen();
    // The size the window will show with, its layout's minimum included.
    w->resize(w->size().expandedTo(w->minimumSizeHint()));
    // The frame rectangle is used so that the title bar and borders are kept on screen, not just
    // the client area.
    QRect r = w->frameGeometry();
    r.moveCenter(over ? over->frameGeometry().center()
                      : (screen ? screen->availableGeometry().center() : r.center()));
    // Right and bottom are clamped before left and top, so a window larger than the screen keeps
    // its top-left corner visible. For example, with an area 0..999 wide and a window 1200 wide
    // centred at 500 (left -100), moveRight gives left -201, then moveLeft puts it at 0.
    if (screen) {
        const QRect area = screen->availableGeometry();
        r.moveRight(std::min(r.right(), area.right()));
        r.moveBottom(std::min(r.bottom(), area.bottom()));
        r.moveLeft(std::max(r.left(), area.left()));
        r.moveTop(std::max(r.top(), area.top()));
    }
    w->move(r.topLeft());
}

// An empty name gives a null pixmap, and so does a file that fails to load; either way
// setBackground keeps the plain colour.
QPixmap skinPicture(const QString& name)
{
    if (name.isEmpty())
        return QPixmap();
    return QPixmap(platform::ResourceFolder() + QStringLiteral("/View/") + name);
}
} // namespace

// Creates the window only once; WA_DeleteOnClose makes closing destroy it, and the destructor then
// clears the pointer.
frmMP3TagsEditor* LoadMP3TagsEditor()
{
    if (!g_frmMP3TagsEditor) {
        g_frmMP3TagsEditor = new frmMP3TagsEditor();
        g_frmMP3TagsEditor->setAttribute(Qt::WA_DeleteOnClose);
    }
    return g_frmMP3TagsEditor;
}

// The window is centred only when it is not yet visible, so an editor that is already open keeps
// its place. When no asker is given, the active window is used. When that window is the editor
// itself, the editor is centred on the primary screen instead.
frmMP3TagsEditor* ShowMP3TagsEditor(QWidget* asker)
{
    LoadMP3TagsEditor();
    if (!g_frmMP3TagsEditor->isVisible()) {
        if (!asker)
            asker = QApplication::activeWindow();
        centreOver(g_frmMP3TagsEditor,
                   asker && asker != g_frmMP3TagsEditor ? asker->window() : nullptr);
    }
    g_frmMP3TagsEditor->show();
    g_frmMP3TagsEditor->raise();
    g_frmMP3TagsEditor->activateWindow();
    return g_frmMP3TagsEditor;
}

frmMP3TagsEditor::frmMP3TagsEditor(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmMP3TagsEditor"));
    // buildControls must run first, because Form_Load styles and fills the widgets it creates.
    buildControls();
    Form_Load();
}

frmMP3TagsEditor::~frmMP3TagsEditor()
{
    // The check matters when more than one editor exists: only the one held in the global clears
    // it.
    if (g_frmMP3TagsEditor == this)
        g_frmMP3TagsEditor = nullptr;
}

// Creates every widget and layout and connects the signals; values and colours come later, in
// Form_Load.
void frmMP3TagsEditor::buildControls()
{
    setWindowTitle(QStringLiteral("MP3 Tags Editor"));
    auto named = [](auto* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    auto* outer = new QVBoxLayout(this);

    picTitle = named(new QWidget(this), "picTitle");
    auto* titleLayout = new QHBoxLayout(picTitle);
    lblTitleMain = named(new QLabel(QStringLiteral("MP3 Tags Editor"), picTitle), "lblTitleMain");
    QFont bold = lblTitleMain->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    lblTitleMain->setFont(bold);
    titleLayout->addWidget(lblTitleMain);
    outer->addWidget(picTitle);

    auto* top = new QGridLayout();
    auto* sourceLabel = new QLabel(QStringLiteral("Source File:"), this);
    top->addWidget(sourceLabel, 0, 0, Qt::AlignTop);
    sSourceFile = named(new QPlainTextEdit(this), "sSourceFile");
    sSourceFile->setReadOnly(true);
    sSourceFile->setTabChangesFocus(true);
    sourceLabel->setBuddy(sSourceFile);
    // Sized to three text lines plus a margin, so a long path wraps instead of widening the
    // window.
    sSourceFile->setFixedHeight(sSourceFile->fontMetrics().lineSpacing() * 3 + 12);
    top->addWidget(sSourceFile, 0, 1);
    cmdSelectFile = named(new QPushButton(QStringLiteral("..."), this), "cmdSelectFile");
    cmdSelectFile->setAccessibleName(QStringLiteral("Choose the source file"));
    top->addWidget(cmdSelectFile, 0, 2, Qt::AlignTop);
    auto* versionLabel = new QLabel(QStringLiteral("Version:"), this);
    top->addWidget(versionLabel, 1, 0);
    cboID3 = named(new QComboBox(this), "cboID3");
    versionLabel->setBuddy(cboID3);
    top->addWidget(cboID3, 1, 1);
    outer->addLayout(top);

    cTabControl1 = named(new QTabBar(this), "cTabControl1");
    cTabControl1->setAccessibleName(QStringLiteral("Pages"));
    outer->addWidget(cTabControl1);

    auto* pages = new QWidget(this);
    auto* stack = new QGridLayout(pages);
    stack->setContentsMargins(0, 0, 0, 0);
    froGeneral = named(new QWidget(pages), "froGeneral");
    froAdvanced = named(new QWidget(pages), "froAdvanced");
    froLyric = named(new QWidget(pages), "froLyric");
    // All three pages share cell 0,0 of one grid and are stacked on each other;
    // cTabControl1_TabClick shows exactly one by hiding the other two.
    for (QWidget* page : {froGeneral, froAdvanced, froLyric})
        stack->addWidget(page, 0, 0);
    outer->addWidget(pages, 1);

    auto row = [](QGridLayout* g, int r, const QString& caption, QWidget* field) {
        // The label is created without a parent; addWidget reparents it to the layout's widget.
        auto* label = new QLabel(caption);
        label->setBuddy(field);
        g->addWidget(label, r, 0, Qt::AlignTop);
        g->addWidget(field, r, 1);
    };
    auto* general = new QGridLayout(froGeneral);
    txtTitle = named(new QLineEdit(froGeneral), "txtTitle");
    txtArtist = named(new QLineEdit(froGeneral), "txtArtist");
    txtAlbum = named(new QLineEdit(froGeneral), "txtAlbum");
    txtYear = named(new QLineEdit(froGeneral), "txtYear");
    txtTrackNum = named(new QLineEdit(froGeneral), "txtTrackNum");
    cboGenre = named(new QComboBox(froGeneral), "cboGenre");
    cboGenre->setEditable(true);
    cboGenre->setInsertPolicy(QComboBox::NoInsert);
    txtDescription = named(new QPlainTextEdit(froGeneral), "txtDescription");
    txtDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtDescription->setTabChangesFocus(true); // keyboard users must be able to leave it
    row(general, 0, QStringLiteral("Title"), txtTitle);
    row(general, 1, QStringLiteral("Artist"), txtArtist);
    row(general, 2, QStringLiteral("Album"), txtAlbum);
    row(general, 3, QStringLiteral("Year"), txtYear);
    row(general, 4, QStringLiteral("Track Number"), txtTrackNum);
    row(general, 5, QStringLiteral("Genre"), cboGenre);
    row(general, 6, QStringLiteral("Comment"), txtDescription);

    auto* advanced = new QGridLayout(froAdvanced);
    txtOriginalArtist = named(new QLineEdit(froAdvanced), "txtOriginalArtist");
    txtURL = named(new QLineEdit(froAdvanced), "txtURL");
    txtEncodedBy = named(new QLineEdit(froAdvanced), "txtEncodedBy");
    txtCopyright = named(new QLineEdit(froAdvanced), "txtCopyright");
    row(advanced, 0, QStringLiteral("Original Artist"), txtOriginalArtist);
    row(advanced, 1, QStringLiteral("URL"), txtURL);
    row(advanced, 2, QStringLiteral("Encoded By"), txtEncodedBy);
    row(advanced, 3, QStringLiteral("Copyright"), txtCopyright);
    advanced->setRowStretch(4, 1);

    auto* lyric = new QGridLayout(froLyric);
    txtLyric = named(new QPlainTextEdit(froLyric), "txtLyric");
    txtLyric->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtLyric->setTabChangesFocus(true);
    row(lyric, 0, QStringLiteral("Lyrics"), txtLyric);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    cmdApply = named(new QPushButton(QStringLiteral("Apply"), this), "cmdApply");
    cmdClose = named(new QPushButton(QStringLiteral("Close"), this), "cmdClose");
    buttons->addWidget(cmdApply);
    buttons->addWidget(cmdClose);
    outer->addLayout(buttons);
    resize(520, 480);

    // Connected before Form_Load fills cboID3, so the first addItem (index -1 to 0) and
    // setCurrentIndex(2) both run cboID3_Click. Those calls set the flags and tabs, and because
    // the source box is still empty they load nothing before m_cID3v1 and m_cID3v2 exist.
    connect(cboID3, &QComboBox::currentIndexChanged, this, [this] { cboID3_Click(); });
    connect(cTabControl1, &QTabBar::currentChanged, this, [this] { cTabControl1_TabClick(); });
    connect(cmdSelectFile, &QPushButton::clicked, this, [this] { cmdSelectFile_Click(); });
    connect(cmdApply, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
}

void frmMP3TagsEditor::Form_Load()
{
    // That icon is not among the program's; a music document says what the window is about.
    const QString icon = QStringLiteral("text_align_left");
    // Falls back to "document_music" when the first icon fails to load.
    SetFormIcon(this, LoadIconResource(icon).isNull() ? QStringLiteral("document_music") : icon,
                true);

    setBackground(picTitle, VbColorToQColor(appSettings().general.lAppColor),
                  skinPicture(g_sTitlePicture));
    QPalette p = lblTitleMain->palette();
    p.setColor(QPalette::WindowText, VbColorToQColor(appSettings().general.lTextColor));
    lblTitleMain->setPalette(p);
    const QColor back = VbColorToQColor(g_sBackColor.toLongLong());
    const QPixmap backPicture = skinPicture(g_sBackPicture);
    for (QWidget* w : {static_cast<QWidget*>(this), froGeneral, froAdvanced, froLyric})
        setBackground(w, back, backPicture);

    cmdApply->setEnabled(false);
    cboID3->addItem(QStringLiteral("ID3 v1"));
    cboID3->addItem(QStringLiteral("ID3 v2"));
    cboID3->addItem(QStringLiteral("ID3 v1+v2"));
    // Through the signal connected in buildControls, this sets both m_bID3v1 and m_bID3v2 and
    // builds all three tabs.
    cboID3->setCurrentIndex(2);

    m_cID3v1 = std::make_unique<cMP3ID3v1>();
    m_cID3v2 = std::make_unique<cMP3ID3v2>();

    // Entry 0 is the "no genre" entry: empty text, number 255. cmdApply starts its name search at
    // entry 1, so this entry is never matched by name.
    cboGenre->addItem(QString(), 255);
    // Lists each number from 0 to 255 that the ID3v1 class names, showing the ID3v2 class's name
    // for it and storing the number as the item data.
    for (int n = 0; n <= 255; ++n) {
        if (!m_cID3v1->GenreName(uint8_t(n)).isEmpty())
            cboGenre->addItem(m_cID3v2->GenreName(uint8_t(n)), n);
    }
    cboGenre->setCurrentIndex(0);

    froAdvanced->hide();
    froLyric->hide();
    froGeneral->show();
}

// Runs on every change of the version box, including the ones Form_Load makes. An index outside
// 0..2 clears both flags and leaves no tabs, which hides all pages.
void frmMP3TagsEditor::cboID3_Click()
{
    m_bID3v1 = false;
    m_bID3v2 = false;
    {
        // Blocks currentChanged while the tabs are rebuilt; otherwise each removeTab and addTab
        // would switch pages. The page is switched once, below, after the blocker is gone.
        QSignalBlocker block(cTabControl1);
        while (cTabControl1->count() > 0)
            cTabControl1->removeTab(0);
        auto addTab = [this](const QString& key) {
            int i = cTabControl1->addTab(key);
            cTabControl1->setTabData(i, key);
        };
        switch (cboID3->currentIndex()) {
        case 0:
            m_bID3v1 = true;
            addTab(kGeneral);
            break;
        case 1:
            m_bID3v2 = true;
            addTab(kGeneral);
            addTab(kAdvanced);
            addTab(kLyrics);
            break;
        case 2:
            m_bID3v1 = true;
            m_bID3v2 = true;
            addTab(kGeneral);
            addTab(kAdvanced);
            addTab(kLyrics);
            break;
        default:
            break;
        }
        cTabControl1->setCurrentIndex(0);
    }
    cTabControl1_TabClick();
    // Reloads so the boxes show the values of the newly chosen tag versions; with no file chosen
    // yet there is nothing to read.
    if (!sSourceFile->toPlainText().isEmpty())
        LoadTagsFromFile(sSourceFile->toPlainText());
}

void frmMP3TagsEditor::cTabControl1_TabClick()
{
    froGeneral->hide();
    froAdvanced->hide();
    froLyric->hide();
    const int i = cTabControl1->currentIndex();
    // An index of -1 (no tabs) gives an empty key, which matches no page, so all three stay
    // hidden.
    const QString key = i < 0 ? QString() : cTabControl1->tabData(i).toString();
    if (key == kGeneral)
        froGeneral->show();
    else if (key == kAdvanced)
        froAdvanced->show();
    else if (key == kLyrics)
        froLyric->show();
}

void frmMP3TagsEditor::cmdSelectFile_Click()
{
    // The filter is given as NUL-separated pairs of description and pattern.
    const FileDialogFields fields{QStringLiteral("MP3 Audio Files (*.mp3)") + QChar(0) +
                                      QStringLiteral("*.mp3") + QChar(0),
                                  QStringLiteral("Open MP3 audio file")};
    // When the dialog is cancelled or returns no name, the current file and fields are left as
    // they are.
    const FileDialogResult result = ShowOpenDialog(fields, this, true);
    if (result.bCancelled || result.sNames.isEmpty())
        return;
    // The editor works on one file: of several chosen, the first.
    QString path = result.sNames[0];
    // When several names come back, the name at position 1 is joined to sFolder to make the path.
    if (result.nCount > 1 && result.sNames.size() > 1)
        path = result.sFolder + QLatin1Char('/') + result.sNames[1];
    sSourceFile->setPlainText(path);
    // Apply is enabled only here, once a file path is in the source box.
    cmdApply->setEnabled(true);
    LoadTagsFromFile(sSourceFile->toPlainText());
}

void frmMP3TagsEditor::LoadTagsFromFile(const QString& path)
{
    txtArtist->clear();
    txtTitle->clear();
    txtAlbum->clear();
    cboGenre->setCurrentIndex(0);
    cboGenre->setEditText(QString());
    txtYear->clear();
    txtDescription->clear();
    txtTrackNum->clear();
    txtOriginalArtist->clear();
    txtLyric->clear();
    txtCopyright->clear();
    txtEncodedBy->clear();
    txtURL->clear();
    // The baseline is cleared together with the boxes. An ID3v2 field that stays empty is then
    // remembered as "", and applyV2 changes that field's frame only if the user types something.
    m_v2Shown = V2Shown();

    if (m_bID3v1) {
        // A file that cannot be read shows empty fields; nothing is reported.
        m_cID3v1->setMP3File(path);
        txtArtist->setText(m_cID3v1->Artist());
        txtTitle->setText(m_cID3v1->Title());
        txtAlbum->setText(m_cID3v1->Album());
        const QString name = m_cID3v1->GenreName(m_cID3v1->Genre());
        if (!name.isEmpty())
            cboGenre->setEditText(name);
        else
            cboGenre->setCurrentIndex(0);
        txtYear->setText(m_cID3v1->Year());
        txtDescription->setPlainText(m_cID3v1->Comment());
    }

    if (m_bID3v2) {
        // Read failures are not reported here either; the getters then give whatever the object
        // holds.
        m_cID3v2->setMP3File(path);
        // An empty ID3v2 value leaves what the ID3v1 tag put there; `shown` remembers what the
        // ID3v2 tag itself held, as the box shows it.
        auto line = [](QLineEdit* box, const QString& value, QString& shown) {
            if (value.isEmpty())
                return;
            box->setText(value);
            // The box's own text is stored rather than value, so applyV2's now == shown compares
            // like with like even if the box altered the text on setting it.
            shown = box->text();
        };
        auto text = [](QPlainTextEdit* box, const QString& value, QString& shown) {
            if (value.isEmpty())
                return;
            box->setPlainText(value);
            shown = box->toPlainText();
        };
        V2Shown& s = m_v2Shown;
        line(txtArtist, m_cID3v2->Artist(), s.artist);
        line(txtTitle, m_cID3v2->Title(), s.title);
        line(txtAlbum, m_cID3v2->Album(), s.album);
        // When the ID3v2 genre text is empty, the genre from the ID3v1 tag, or entry 0, stays in
        // the box.
        const QString genre = Id3v2GenreText(*m_cID3v2);
        if (!genre.isEmpty()) {
            cboGenre->setEditText(genre);
            s.genre = cboGenre->currentText();
        }
        line(txtYear, m_cID3v2->Year(), s.year);
        text(txtDescription, m_cID3v2->Comment(), s.comment);
        line(txtTrackNum, m_cID3v2->Track(), s.track);
        line(txtOriginalArtist, m_cID3v2->OriginalArtist(), s.originalArtist);
        text(txtLyric, m_cID3v2->Lyrics(), s.lyrics);
        line(txtCopyright, m_cID3v2->Copyright(), s.copyright);
        line(txtEncodedBy, m_cID3v2->EncodedBy(), s.encodedBy);
        line(txtURL, m_cID3v2->LinkTo(), s.linkTo);
    }
}

// Writes every general field to the ID3v1 tag. It returns false only when Update succeeded but the
// file is then between 1 and 128 bytes, the size of an ID3v1 tag alone; cmdApply reports that as a
// file that is no MP3.
Result<bool> frmMP3TagsEditor::applyV1(int genreNumber)
{
    cMP3ID3v1& v1 = *m_cID3v1;
    v1.setArtist(txtArtist->text());
    v1.setTitle(txtTitle->text());
    v1.setAlbum(txtAlbum->text());
    v1.setYear(txtYear->text());
    v1.setComment(txtDescription->toPlainText());
    // The Track Number box's number goes to the ID3v1 tag too (as version 1.1) when it fits its
    // one byte; otherwise the track the file's ID3v1 tag had stays.
    if (const uint8_t track = cMP3ID3v1::TrackFromText(txtTrackNum->text()))
        v1.setTrack(track);
    // 255 comes from cmdApply when the box matched no list entry.
    v1.setGenre(uint8_t(genreNumber));
    if (Result<> updated = v1.Update(); !updated)
        return updated.failure();
    const qint64 size = QFileInfo(v1.MP3File()).size();
    return !(size > 0 && size <= 128);
}

// Sets the ID3v2 fields whose boxes differ from m_v2Shown and writes the tag once at the end. Once
// ok has failed, no further setter runs and Update is skipped.
Result<> frmMP3TagsEditor::applyV2(int genreNumber, bool genreMatched)
{
    cMP3ID3v2& v2 = *m_cID3v2;
    Result<> ok;
    // Only what the user changed is set: an untouched field keeps its frames exactly as they
    // are, and a field emptied by the user loses its frame instead of getting an empty one.
    using Setter = Result<> (cMP3ID3v2::*)(const QString&);
    // For example, with shown "Abba": a box still reading "Abba" does nothing; an empty box
    // removes TPE1 if the tag has one; "ABBA" calls setArtist. The result of RemoveFrame is not
    // checked.
    auto field = [&](const QString& now, const QString& shown, Setter setter, const char* frameId) {
        if (!ok || now == shown)
            return;
        if (now.isEmpty()) {
            if (v2.TagsInFrame(QLatin1String(frameId)) > 0)
                v2.RemoveFrame(QLatin1String(frameId));
            return;
        }
        ok = (v2.*setter)(now);
    };
    const V2Shown& s = m_v2Shown;
    field(txtArtist->text(), s.artist, &cMP3ID3v2::setArtist, "TPE1");
    field(txtTitle->text(), s.title, &cMP3ID3v2::setTitle, "TIT2");
    field(txtAlbum->text(), s.album, &cMP3ID3v2::setAlbum, "TALB");
    field(txtYear->text(), s.year, &cMP3ID3v2::setYear, "TYER");
    const QString comment = txtDescription->toPlainText();
    if (ok && comment != s.comment) {
        ok = v2.setComment(comment);
        if (ok && comment.isEmpty()) // drop the empty comment frame the setter just added
            ok = v2.RemoveTag(QStringLiteral("COMM"), v2.TagsInFrame(QStringLiteral("COMM")));
    }
    const QString genre = cboGenre->currentText();
    if (ok && genre != s.genre) {
        // A listed genre sets both the genre number and the text; a genre of the user's own words
        // replaces every TCON instance with a single instance holding that text.
        if (genreMatched) {
            ok = v2.setGenre(uint8_t(genreNumber));
            if (ok)
                ok = v2.setOtherGenreName(genre);
        } else {
            if (v2.TagsInFrame(QStringLiteral("TCON")) > 0)
                v2.RemoveFrame(QStringLiteral("TCON"));
            // A genre of the user's own words is kept as those words.
            if (!genre.isEmpty())
                ok = v2.AddTag(QStringLiteral("TCON"), genre);
        }
    }
    field(txtTrackNum->text(), s.track, &cMP3ID3v2::setTrack, "TRCK");
    field(txtOriginalArtist->text(), s.originalArtist, &cMP3ID3v2::setOriginalArtist, "TOPE");
    field(txtCopyright->text(), s.copyright, &cMP3ID3v2::setCopyright, "TCOP");
    field(txtEncodedBy->text(), s.encodedBy, &cMP3ID3v2::setEncodedBy, "TENC");
    field(txtURL->text(), s.linkTo, &cMP3ID3v2::setLinkTo, "WXXX");
    field(txtLyric->toPlainText(), s.lyrics, &cMP3ID3v2::setLyrics, "USLT");
    // All changes go to the file in this one Update, so a failure before this point writes
    // nothing.
    if (ok)
        ok = v2.Update();
    if (!ok)
        return ok;
    // What the tag now holds is what the boxes show.
    m_v2Shown = {txtArtist->text(),
                 txtTitle->text(),
                 txtAlbum->text(),
                 txtYear->text(),
                 txtDescription->toPlainText(),
                 txtTrackNum->text(),
                 txtOriginalArtist->text(),
                 txtLyric->toPlainText(),
                 txtCopyright->text(),
                 txtEncodedBy->text(),
                 txtURL->text(),
                 cboGenre->currentText()};
    return {};
}

// Resolves the genre box to a list number or to free text, then writes the chosen tag versions,
// ID3v1 first, and reports either the first failure or "Done.".
void frmMP3TagsEditor::cmdApply_Click()
{
    // The genre box names one entry of the list; a typed name matches its entry whatever the
    // letter case.
    const QString typed = cboGenre->currentText().trimmed();
    int entry = -1;
    // For example, a typed "rock" matches the entry "Rock": the box is reset to the list's
    // spelling, and genreNumber becomes that entry's number.
    for (int i = 1; i < cboGenre->count() && !typed.isEmpty(); ++i) {
        if (cboGenre->itemText(i).compare(typed, Qt::CaseInsensitive) == 0) {
            entry = i;
            break;
        }
    }
    const bool matched = entry > 0;
    int genreNumber = 255;
    if (matched) {
        cboGenre->setCurrentIndex(entry);
        cboGenre->setEditText(cboGenre->itemText(entry));
        genreNumber = cboGenre->itemData(entry).toInt();
    } else {
        cboGenre->setCurrentIndex(0);
        // A genre of the user's own words is written only to an ID3v2 tag; with ID3v1 alone it
        // is written as none, and the box says so.
        cboGenre->setEditText(m_bID3v2 ? typed : QString());
    }

    Result<> applied;
    // Starts true so that an apply to ID3v2 alone never raises the no-MP3 report.
    bool v1Written = true;
    if (m_bID3v1) {
        const Result<bool> v1 = applyV1(genreNumber);
        if (v1)
            v1Written = v1.value();
        else
            applied = v1.failure();
    }
    // An ID3v1 failure stops the apply before the ID3v2 tag is touched.
    if (applied && m_bID3v2)
        applied = applyV2(genreNumber, matched);
    // The ID3v2 tag is written all the same; "Done." would claim an ID3v1 tag the file lacks.
    if (applied && !v1Written)
        applied = cMP3ID3v1::notValidMP3(m_cID3v1->MP3File());
    if (!applied) {
        const Failure& f = applied.failure();
        // The failure is shown as its text followed by its code in parentheses.
        platform::MsgBox(f.text + QLatin1Char('(') + QString::number(f.code) + QLatin1Char(')'),
                         platform::vbInformation, QString(), this);
        return;
    }
    platform::MsgBox(QStringLiteral("Done."), platform::vbInformation,
                     g_sProductName + QLatin1Char(' ') + g_sVersion, this);
}

void frmMP3TagsEditor::cmdClose_Click()
{
    close();
    // With WA_DeleteOnClose (set by LoadMP3TagsEditor) close() already deletes the window;
    // otherwise deleteLater frees it once control returns to the event loop.
    if (!testAttribute(Qt::WA_DeleteOnClose))
        deleteLater();
}
