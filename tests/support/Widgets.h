#pragma once
// Finding a window's controls by object name, the names the windows give them, rather than
// through member pointers: a test that asks for a control that is not there fails saying which.

#include <QObject>
#include <QString>
#include <QWidget>

#include <stdexcept>

namespace testwidgets {

// The one child of `parent` of type T named `name`. A missing or doubled name fails the test
// (by an exception the test body reports, so nothing goes on with a null pointer).
template <typename T> T* child(const QObject* parent, const QString& name)
{
    const auto what = [&] {
        return QStringLiteral("%1 \"%2\" in %3 \"%4\"")
            .arg(QString::fromLatin1(T::staticMetaObject.className()), name,
                 QString::fromLatin1(parent ? parent->metaObject()->className() : "nullptr"),
                 parent ? parent->objectName() : QString())
            .toStdString();
    };
    if (!parent)
        throw std::runtime_error("no parent to look for " + what());
    const QList<T*> found = parent->findChildren<T*>(name);
    if (found.isEmpty())
        throw std::runtime_error("no control " + what());
    if (found.size() > 1)
        throw std::runtime_error("more than one control " + what());
    return found.front();
}

// The control the Tab key moves to from `from`: the next one in the window's focus chain that is
// shown and takes focus by Tab; `from` itself when there is none.
inline QWidget* nextTabStop(QWidget* from)
{
    for (QWidget* w = from->nextInFocusChain(); w != from; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled())
            return w;
    }
    return from;
}

} // namespace testwidgets
