#pragma once
// The tool tip a window shows at one of its controls, as a test reads it.

#include <QTest>
#include <QToolTip>

namespace testwidgets {

// The text of the visible tip, its fixed blanks read as blanks; "" when no tip shows.
inline QString shownTip()
{
    return QToolTip::isVisible() ? QToolTip::text().replace(QChar::Nbsp, QLatin1Char(' '))
                                 : QString();
}

// A tip hides after a moment: a check for the next tip waits until the last one has gone. False
// when it did not go.
[[nodiscard]] inline bool hideTip()
{
    QToolTip::hideText();
    return QTest::qWaitFor([] { return !QToolTip::isVisible(); });
}

} // namespace testwidgets
