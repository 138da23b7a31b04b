/*
 * Keeps forbidden characters out of name boxes, opens paths or addresses with the desktop, and
 * appends time-stamped lines to a log box. IllegalNameKeyFilter belongs to its box and passes each
 * one-character key press through FilterIllegalNameKey. It swallows the press when the code comes
 * back as 0.
 */
#include "core/FileFunctionsWidgets.h"

#include "core/FileFunctions.h"

#include "platform/DesktopOpener.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextCursor>
#include <QToolTip>
#include <QUrl>

// The file functions that act on windows: they live apart from the pure ones, which link no
// widgets.

namespace {

class IllegalNameKeyFilter : public QObject {
public:
    explicit IllegalNameKeyFilter(QLineEdit* box) : QObject(box), m_box(box) {}

    // Only key presses of the watched box that carry exactly one character are checked. Keys
    // without text, such as arrows, and multi-character input pass untouched.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_box || event->type() != QEvent::KeyPress)
            return false;
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        if (typed.size() != 1)
            return false;
        int code = typed.at(0).unicode();
        FilterIllegalNameKey(m_box, code);
        return code == 0;
    }

private:
    QLineEdit* m_box;
};

} // namespace

void FilterIllegalNameKey(QWidget* box, int& KeyAscii)
{
    // Codes outside 1..0xFFFF are left unchanged.
    if (KeyAscii <= 0 || KeyAscii > 0xFFFF || IsLegalName(QString(QChar(KeyAscii))))
        return;
    if (box) {
        QString shown = kIllegalNameTip;
        // The tip's CR LF become LF, and WhiteSpacePre keeps the spaced-out character list as
        // written. The tip appears below the middle of the box.
        shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        const QPoint at = box->mapToGlobal(QPoint(box->width() / 2, box->height()));
        QToolTip::showText(at, Qt::convertFromPlainText(shown, Qt::WhiteSpacePre), box);
    }
    KeyAscii = 0;
}

void InstallIllegalNameKeyFilter(QLineEdit* box)
{
    if (box)
        box->installEventFilter(new IllegalNameKeyFilter(box));
}

void ShellOpen(QWidget* owner, const QString& sPath)
{
    Q_UNUSED(owner);
    if (sPath.isEmpty())
        return;
    static const QRegularExpression webAddress(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(//)?"));
    // Text that starts like "scheme:" is treated as an address unless a file by exactly that name
    // exists. Anything else becomes the URL of its absolute file path.
    const QUrl url = (webAddress.match(sPath).hasMatch() && !QFileInfo::exists(sPath))
                         ? QUrl(sPath)
                         : QUrl::fromLocalFile(QFileInfo(sPath).absoluteFilePath());
    platform::openWithDesktop(url);
}

void AppendLog(const QString& sMessage, QPlainTextEdit* txtLog)
{
    if (!txtLog)
        return;
    QString line = LogTimeText() + QLatin1Char(':') + sMessage + QLatin1Char('\n');
    line.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // A cursor on the document appends at the very end whatever the user has selected. Moving the
    // box's own cursor afterwards scrolls the new line into view.
    QTextCursor cursor(txtLog->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(line);
    txtLog->moveCursor(QTextCursor::End);
    txtLog->ensureCursorVisible();
}
