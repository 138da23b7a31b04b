#pragma once
// What a screen reader finds in a built window. Every input (buttons, check and option boxes,
// text boxes, lists, sliders, tab strips, labels that take focus as links) is walked through the
// window's accessible tree, as the accessibility bus serves it; each must carry a name, and a
// combo box must not be named by its own entry. No name, of the window, of anything in it or of
// an input's parts (tabs, menu items, list entries), is padded with blanks. Hidden pages are
// walked too. A table exposes the columns it shows and no hidden one.
//
//     testsupport::expectEveryInputNamed(window);

#include <QStringList>

class QWidget;

namespace testsupport {

// One line per fault: an input without a name, a combo box named by its entry, a name padded with
// blanks, an input the accessible tree does not reach, a table exposing hidden columns, or a
// window not announced as a window, dialog or alert.
QStringList accessibilityProblems(QWidget* window);

// Fails the running test with those lines when there is any.
void expectEveryInputNamed(QWidget* window);

} // namespace testsupport
