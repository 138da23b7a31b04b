/*
 * Builds the settings dialogs' windows and controls, with every position and size given in twips
 * and turned into pixels through tw. Colours travel as 0x00BBGGRR numbers and reach palettes
 * through paint. setUpDialog fixes the window's size and font, and makeTitleStrip and
 * makeTitleLabel build the coloured strip at its top. applyBackColor and applySkinPictures then
 * lay the user's colour and pictures, taken from g_sBackColor, g_sBackPicture and g_sTitlePicture,
 * over the window, its frames and the strip. boxText and setBoxText move multi-line text between
 * the Qt box and its stored form.
 */
#include "settings/DialogLook.h"

#include "core/AppModes.h"
#include "core/FileFunctions.h"
#include "core/WindowModes.h"
#include "platform/Folders.h"
#include "platform/VbColor.h"
#include "settings/SettingText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>

namespace settingsui {

int tw(int twips)
{
    return TwipsToPixels(twips);
}

void place(QWidget* w, int left, int top, int width, int height)
{
    // Left, top, width and height are each converted from twips on their own.
    w->setGeometry(tw(left), tw(top), tw(width), tw(height));
}

void paint(QWidget* w, QPalette::ColorRole role, int32_t vbColor)
{
    // palette() hands back a copy, so it is changed and set back whole; every role but the given
    // one keeps its value.
    QPalette p = w->palette();
    p.setColor(role, VbColorToQColor(vbColor));
    w->setPalette(p);
}

void setUpDialog(QDialog* dialog, const QString& name, const QString& caption, int widthTwips,
                 int heightTwips)
{
    dialog->setObjectName(name);
    dialog->setWindowTitle(caption);
    // Setting the flags replaces the defaults, so only the title and close box remain, and the
    // fixed-size hint keeps the frame from offering resizing.
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    QFont f = dialog->font();
    // Child widgets that set no font of their own take this one.
    f.setPointSizeF(8.25);
    dialog->setFont(f);
    dialog->setFixedSize(tw(widthTwips), tw(heightTwips));
}

QFrame* makeTitleStrip(QDialog* dialog, int widthTwips)
{
    auto* strip = new QFrame(dialog);
    strip->setObjectName(QStringLiteral("picTitle"));
    // Without auto-fill a QFrame does not draw its Window colour, so the paint below would show
    // nothing.
    strip->setAutoFillBackground(true);
    place(strip, 0, 0, widthTwips, 495);
    // The strip takes the desktop's highlight colour, turned into a colour number so it goes
    // through paint like the other colours.
    paint(strip, QPalette::Window, QColorToVbColor(dialog->palette().color(QPalette::Highlight)));
    return strip;
}

QLabel* makeTitleLabel(QFrame* strip, const char* name, const QString& text, int left, int top)
{
    auto* l = new QLabel(text, strip);
    l->setObjectName(QString::fromLatin1(name));
    // Plain text, so a caption with markup characters is shown as written.
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPointSizeF(11.25);
    l->setFont(f);
    l->move(tw(left), tw(top));
    return l;
}

void applyBackColor(QWidget* window, std::initializer_list<QWidget*> frames)
{
    // The colour is stored as text; an empty text or one that is no 32-bit number leaves the
    // window and the frames with their default palette.
    const auto back = settingtext::toLong(g_sBackColor);
    if (!back)
        return;
    paint(window, QPalette::Window, *back);
    for (QWidget* fr : frames)
        paint(fr, QPalette::Window, *back);
}

void applySkinPictures(std::initializer_list<QFrame*> frames, QFrame* titleStrip)
{
    // Skin pictures are looked up only in the View folder under the resource folder.
    const QString view = platform::ResourceFolder() + QStringLiteral("/View/");
    auto picture = [&](QFrame* fr, const QString& name) {
        // The selector names the frame by its object name, so the picture stays on that frame; a
        // plain QFrame selector would also reach child labels, which are QFrames too. Each call
        // replaces the frame's earlier style sheet.
        fr->setStyleSheet(QStringLiteral("QFrame#%1 { background-image: url(\"%2\"); }")
                              .arg(fr->objectName(), view + name));
    };
    // A picture name that is empty, or names no file in that folder, leaves the frames as
    // applyBackColor left them.
    if (!g_sBackPicture.isEmpty() && FileExists(view + g_sBackPicture)) {
        for (QFrame* fr : frames)
            picture(fr, g_sBackPicture);
    }
    if (!g_sTitlePicture.isEmpty() && FileExists(view + g_sTitlePicture))
        picture(titleStrip, g_sTitlePicture);
}

QLabel* makeLabel(QWidget* parent, const QString& text, int left, int top, const QString& name)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    // With an empty name the label keeps Qt's default object name.
    if (!name.isEmpty())
        l->setObjectName(name);
    l->move(tw(left), tw(top));
    // The label is given only a position, so it takes its size from its text here.
    l->adjustSize();
    return l;
}

QLabel* makeLink(QWidget* parent, const char* name, const QString& text, const QString& tip,
                 QObject* clickFilter)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setObjectName(QString::fromLatin1(name));
    l->setToolTip(tip);
    // A QLabel has no click signal, so the link look is made by hand and clicks reach clickFilter
    // through the event filter installed below.
    l->setCursor(Qt::PointingHandCursor);
    QFont f = l->font();
    f.setUnderline(true);
    l->setFont(f);
    paint(l, QPalette::WindowText, QColorToVbColor(Qt::blue));
    l->installEventFilter(clickFilter);
    return l;
}

QCheckBox* makeCheck(QWidget* parent, const char* name, const QString& text, int left, int top,
                     int width)
{
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QString::fromLatin1(name));
    place(c, left, top, width, 255);
    // The desktop's font may be wider than the one the widths were made for: never cut a caption.
    if (c->sizeHint().width() > c->width())
        c->resize(c->sizeHint().width(), c->height());
    return c;
}

QComboBox* makeCombo(QWidget* parent, const char* name, int left, int top, int width,
                     const QStringList& entries, bool editable)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(editable);
    // Text typed into an editable list is never added as a new entry.
    if (editable)
        c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(entries);
    // Adding items to an empty list chooses the first one; -1 undoes that so nothing is chosen
    // until a stored setting picks an entry.
    c->setCurrentIndex(-1);
    place(c, left, top, width, 315);
    return c;
}

QString boxText(const QPlainTextEdit* box)
{
    QString t = box->toPlainText();
    // The box holds bare LF line ends: "a\nb" comes out as "a\r\nb".
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t;
}

void setBoxText(QPlainTextEdit* box, QString text)
{
    // Only CR LF pairs become LF, so "a\r\nb" shows as two lines, while a lone CR is kept.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    box->setPlainText(text);
}

}  // namespace settingsui
