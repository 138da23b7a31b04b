#include "settings/DialogLook.h"

#include "core/WindowModes.h"
#include "platform/VbColor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>

namespace settingsui {

int tw(int twips)
{
    return TwipsToPixels(twips);
}

void place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(tw(left), tw(top), tw(width), tw(height));
}

void paint(QWidget* w, QPalette::ColorRole role, int32_t vbColor)
{
    QPalette p = w->palette();
    p.setColor(role, VbColorToQColor(vbColor));
    w->setPalette(p);
}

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
    dialog->setFixedSize(tw(widthTwips), tw(heightTwips));
}

QLabel* makeLabel(QWidget* parent, const QString& text, int left, int top, const QString& name)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    if (!name.isEmpty())
        l->setObjectName(name);
    l->move(tw(left), tw(top));
    l->adjustSize();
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
    if (editable)
        c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(entries);
    c->setCurrentIndex(-1);
    place(c, left, top, width, 315);
    return c;
}

QString boxText(const QPlainTextEdit* box)
{
    QString t = box->toPlainText();
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t;
}

void setBoxText(QPlainTextEdit* box, QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    box->setPlainText(text);
}

}  // namespace settingsui
