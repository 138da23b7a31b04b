/*
 * Builds the settings dialogs' widgets from positions and sizes given in twips, converted to
 * pixels through tw. setUpDialog fixes a dialog's size and font and attaches a filter that puts a
 * re-shown dialog back where it was hidden. applyBackColor and applySkinPictures read the
 * appearance values set by InitAppModes. captionFor and alignColumn adjust geometry that is
 * already set, so they must run after the widgets are placed. boxText and setBoxText convert text
 * box line breaks between CR LF and the LF that Qt's text box holds.
 */
#include "core/DialogLook.h"

#include "core/AppModes.h"
#include "core/FileFunctions.h"
#include "core/WindowModes.h"
#include "core/WindowSkin.h"
#include "platform/Folders.h"
#include "platform/VbColor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>

namespace settingsui {

int tw(int twips)
{
    return TwipsToPixels(twips);
}

// Each of the four values is converted on its own, so rounding in one never shifts another.
void place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(tw(left), tw(top), tw(width), tw(height));
}

// Copies the widget's palette, changes the one role and writes it back, leaving every other role
// as it was.
void paint(QWidget* w, QPalette::ColorRole role, int32_t vbColor)
{
    QPalette p = w->palette();
    p.setColor(role, VbColorToQColor(vbColor));
    w->setPalette(p);
}

namespace {

// Qt centres a dialog at every show unless it was moved, and on X11 the second centring lands
// lower than the first (the frame is known only then): a dialog that is hidden and shown again
// is put back where it was instead.
class KeepsPlace : public QObject {
public:
    // Parented to the window, so it is deleted with it.
    explicit KeepsPlace(QWidget* window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QWidget*>(watched);
        // Spontaneous events come from the window system, such as minimising; ignoring them means
        // only the program's own hide and show record and restore the place.
        if (!window || !window->isWindow() || event->spontaneous())
            return false;
        if (event->type() == QEvent::Hide) {
            // Recorded at every hide; the first show has nothing known yet, so Qt centres the
            // dialog as usual.
            m_place = window->pos();
            m_known = true;
        } else if (event->type() == QEvent::Show && m_known) {
            window->move(m_place); // before the dialog's own show handler would centre it
        }
        // Never consumes the event, so the dialog's own handlers still run.
        return false;
    }

private:
    QPoint m_place;
    bool m_known = false;
};

} // namespace

void setUpDialog(QDialog* dialog, const QString& name, const QString& caption, int widthTwips,
                 int heightTwips)
{
    dialog->setObjectName(name);
    dialog->setWindowTitle(caption);
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    QFont f = dialog->font();
    f.setPointSizeF(8.25);
    dialog->setFont(f);
    // Fixed size: the dialog cannot be resized by the user.
    dialog->setFixedSize(tw(widthTwips), tw(heightTwips));
    new KeepsPlace(dialog);
}

QFrame* makeTitleStrip(QDialog* dialog, int widthTwips)
{
    auto* strip = new QFrame(dialog);
    strip->setObjectName(QStringLiteral("picTitle"));
    strip->setAutoFillBackground(true);
    place(strip, 0, 0, widthTwips, 495);
    // The title strip takes the palette's highlight colour, passed through the colour-number form
    // that paint expects.
    paint(strip, QPalette::Window, QColorToVbColor(dialog->palette().color(QPalette::Highlight)));
    return strip;
}

QLabel* makeTitleLabel(QFrame* strip, const char* name, const QString& text, int left, int top)
{
    auto* l = new QLabel(text, strip);
    l->setObjectName(QString::fromLatin1(name));
    // Plain text, so any mark-up in the caption is shown as typed.
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPointSizeF(11.25);
    l->setFont(f);
    l->move(tw(left), tw(top));
    return l;
}

void applyBackColor(QWidget* window, std::initializer_list<QWidget*> frames)
{
    // A text that reads as no colour number leaves the colours as they are.
    bool ok = false;
    // Surrounding blanks are allowed: " 16776441 " parses, while "abc" fails and the colours stay
    // as they are.
    const int32_t back = g_sBackColor.trimmed().toInt(&ok);
    if (!ok)
        return;
    paint(window, QPalette::Window, back);
    for (QWidget* fr : frames)
        paint(fr, QPalette::Window, back);
}

void applySkinPictures(std::initializer_list<QFrame*> frames, QFrame* titleStrip)
{
    // Each picture is used only when its name is set and the file exists in the View folder;
    // titleStrip may be null.
    const QString view = platform::ResourceFolder() + QStringLiteral("/View/");
    if (!g_sBackPicture.isEmpty() && FileExists(view + g_sBackPicture)) {
        for (QFrame* fr : frames)
            setSkinPicture(fr, view + g_sBackPicture);
    }
    if (titleStrip && !g_sTitlePicture.isEmpty() && FileExists(view + g_sTitlePicture))
        setSkinPicture(titleStrip, view + g_sTitlePicture);
}

QLabel* makeLabel(QWidget* parent, const QString& text, int left, int top, const QString& name)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    if (!name.isEmpty())
        l->setObjectName(name);
    l->move(tw(left), tw(top));
    // Only the position is given, so the label is sized to fit its text.
    l->adjustSize();
    return l;
}

namespace {

// Runs a link's action on a left click, Space or Enter, and frames the link while it has focus.
class LinkActivator : public QObject {
public:
    LinkActivator(QLabel* link, std::function<void()> activate)
        : QObject(link), m_link(link), m_activate(std::move(activate))
    {
        link->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_link)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
                return false;
            m_activate();
            return true;
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool activates = key->key() == Qt::Key_Space || key->key() == Qt::Key_Return ||
                                   key->key() == Qt::Key_Enter;
            // Shift+Space and similar combinations pass on; keypad Enter carries the keypad
            // modifier, which is masked out, so it still activates.
            if (!activates || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
                return false;
            // An auto-repeated key is still consumed but does not run the action again, so holding
            // the key down activates the link once.
            if (!key->isAutoRepeat())
                m_activate();
            return true; // not the dialog's default button
        }
        case QEvent::Paint:
            if (!m_link->hasFocus())
                return false;
            // The label paints itself first (its own handler, not this filter again).
            static_cast<QObject*>(m_link)->event(event);
            {
                // The style's focus frame is drawn over what the label has just painted.
                QPainter painter(m_link);
                QStyleOptionFocusRect option;
                option.initFrom(m_link);
                m_link->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter,
                                               m_link);
            }
            // Consumed, so the label does not paint a second time over the frame.
            return true;
        default:
            return false;
        }
    }

private:
    QLabel* m_link;
    std::function<void()> m_activate;
};

} // namespace

QLabel* makeLink(QWidget* parent, const char* name, const QString& text, const QString& tip,
                 std::function<void()> activate)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setObjectName(QString::fromLatin1(name));
    l->setToolTip(tip);
    l->setCursor(Qt::PointingHandCursor);
    QFont f = l->font();
    f.setUnderline(true);
    l->setFont(f);
    paint(l, QPalette::WindowText, QColorToVbColor(Qt::blue));
    // Strong focus lets Tab reach the link, which both the keyboard activation and the focus frame
    // depend on.
    l->setFocusPolicy(Qt::StrongFocus);
    new LinkActivator(l, std::move(activate));
    return l;
}

void captionFor(QLabel* caption, QWidget* input)
{
    // As the caption's buddy, the input receives focus through the caption's mnemonic.
    caption->setBuddy(input);
    const QRect text = caption->geometry();
    const QRect box = input->geometry();
    // The two boxes share a row when their vertical spans overlap.
    const bool sameRow = text.top() <= box.bottom() && box.top() <= text.bottom();
    constexpr int gap = 4;
    const int needed = text.x() + caption->sizeHint().width() + gap;
    // Only an input on the same row that starts inside the caption's text plus gap is moved.
    // Caption at x 10 with text width 60: needed is 74, so an input at x 70 with right edge 169
    // becomes x 74, width 96, with its right edge kept.
    if (!sameRow || box.x() < text.x() || box.x() >= needed)
        return;
    input->setGeometry(needed, box.y(), box.right() + 1 - needed, box.height());
}

void alignColumn(std::initializer_list<QWidget*> inputs)
{
    // Every input's left edge moves to the rightmost of them; each right edge stays where it was.
    int left = 0;
    for (const QWidget* input : inputs)
        left = std::max(left, input->x());
    for (QWidget* input : inputs) {
        const QRect box = input->geometry();
        input->setGeometry(left, box.y(), box.right() + 1 - left, box.height());
    }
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
    if (editable)
        c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(entries);
    // Starts with nothing selected, even when the list has entries.
    c->setCurrentIndex(-1);
    place(c, left, top, width, 315);
    return c;
}

QString boxText(const QPlainTextEdit* box)
{
    QString t = box->toPlainText();
    // Callers get CR LF line breaks: "a\nb" becomes "a\r\nb".
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t;
}

void setBoxText(QPlainTextEdit* box, QString text)
{
    // Back to bare LF so the box holds no CR characters; the text is taken by value, so the
    // caller's string is left as it was.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    box->setPlainText(text);
}

} // namespace settingsui
