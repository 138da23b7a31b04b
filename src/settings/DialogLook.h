#pragma once
// Small helpers the two settings dialogs share: their window, controls placed in twips, and
// colour numbers on palettes.

#include <QPalette>
#include <QString>
#include <QStringList>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QPlainTextEdit;
class QWidget;

namespace settingsui {

int tw(int twips);
void place(QWidget* w, int left, int top, int width, int height);
// A 0x00BBGGRR colour into one role of the widget's palette.
void paint(QWidget* w, QPalette::ColorRole role, int32_t vbColor);

// A fixed-size dialog with a title and a close box only, in the 8.25 pt font.
void setUpDialog(QDialog* dialog, const QString& name, const QString& caption, int widthTwips,
                 int heightTwips);
// A plain-text label sized to its text.
QLabel* makeLabel(QWidget* parent, const QString& text, int left, int top,
                  const QString& name = QString());
QCheckBox* makeCheck(QWidget* parent, const char* name, const QString& text, int left, int top,
                     int width);
// A drop-down list with its entries and none chosen (or an editable list).
QComboBox* makeCombo(QWidget* parent, const char* name, int left, int top, int width,
                     const QStringList& entries = {}, bool editable = false);

// A multi-line box's text with CR LF line ends, as it is stored and as the other windows expect.
QString boxText(const QPlainTextEdit* box);
void setBoxText(QPlainTextEdit* box, QString text);

}  // namespace settingsui
