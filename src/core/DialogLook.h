#pragma once
// The look the program's dialogs share: their window, controls placed in twips, colour numbers
// on palettes, the back colour and skin pictures, title strips and links.

#include <QPalette>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <initializer_list>

class QCheckBox;
class QComboBox;
class QDialog;
class QFrame;
class QLabel;
class QObject;
class QPlainTextEdit;
class QWidget;

namespace settingsui {

int tw(int twips);
void place(QWidget* w, int left, int top, int width, int height);
// A 0x00BBGGRR colour into one role of the widget's palette.
void paint(QWidget* w, QPalette::ColorRole role, int32_t vbColor);

// A fixed-size dialog with a title and a close box only, in the 8.25 pt font. Hidden and shown
// again, it comes back where it was.
void setUpDialog(QDialog* dialog, const QString& name, const QString& caption, int widthTwips,
                 int heightTwips);
// The title strip across the top of a dialog, in the highlight colour until a colour is applied.
QFrame* makeTitleStrip(QDialog* dialog, int widthTwips);
// A plain-text label of the title strip in its 11.25 pt font.
QLabel* makeTitleLabel(QFrame* strip, const char* name, const QString& text, int left, int top);
// The application back colour (g_sBackColor, when it reads as a number) on the window and on
// the frames that fill their own background.
void applyBackColor(QWidget* window, std::initializer_list<QWidget*> frames);
// The skin pictures from the program's "View" folder, each when its file exists: g_sBackPicture
// on the frames, g_sTitlePicture on the title strip (a window without one passes nullptr).
void applySkinPictures(std::initializer_list<QFrame*> frames, QFrame* titleStrip);
// A plain-text label sized to its text.
QLabel* makeLabel(QWidget* parent, const QString& text, int left, int top,
                  const QString& name = QString());
// A clickable label: blue, underlined, a hand cursor and a tooltip. Keyboard users reach it with
// Tab like a button (it shows a focus frame then); a left click, Space or Enter runs `activate`.
QLabel* makeLink(QWidget* parent, const char* name, const QString& text, const QString& tip,
                 std::function<void()> activate);
// The label beside an input becomes its buddy, the name assistive technology reads for it. An
// input on the same row that would cover the caption moves right, keeping its right edge.
void captionFor(QLabel* caption, QWidget* input);
// Boxes of one column start together: each starts where the rightmost starts, keeping its right
// edge (after captionFor moved one of them).
void alignColumn(std::initializer_list<QWidget*> inputs);
QCheckBox* makeCheck(QWidget* parent, const char* name, const QString& text, int left, int top,
                     int width);
// A drop-down list with its entries and none chosen (or an editable list).
QComboBox* makeCombo(QWidget* parent, const char* name, int left, int top, int width,
                     const QStringList& entries = {}, bool editable = false);

// A multi-line box's text with CR LF line ends, as it is stored and as the other windows expect.
QString boxText(const QPlainTextEdit* box);
void setBoxText(QPlainTextEdit* box, QString text);

} // namespace settingsui
