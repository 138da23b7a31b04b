/*
 * Each request is recorded first, then answered from the front of its queue, using up one answer
 * per call. With an empty queue it adds a non-fatal test failure and returns a default answer, so
 * the test continues. reset empties the queues and records and drops the modal hook, for a clean
 * start.
 */
#include "ScriptedPresenter.h"

#include <QDialog>

#include <gtest/gtest.h>

namespace {
// Set by the newest constructor; instance() requires a presenter that is still alive.
ScriptedPresenter* g_instance = nullptr;
}

ScriptedPresenter::ScriptedPresenter()
{
    g_instance = this;
}

ScriptedPresenter::~ScriptedPresenter()
{
    // Clears the pointer only while this presenter is the registered one, so destroying an older
    // presenter leaves a newer one installed.
    if (g_instance == this)
        g_instance = nullptr;
}

ScriptedPresenter& ScriptedPresenter::instance()
{
    return *g_instance;
}

void ScriptedPresenter::reset()
{
    messages.clear();
    fileRequests.clear();
    messageAnswers.clear();
    fileAnswers.clear();
    colorAnswers.clear();
    folderAnswers.clear();
    onModal = nullptr;
    modalCount = 0;
}

void ScriptedPresenter::unscripted(const QString& what)
{
    ADD_FAILURE() << "unexpected " << what.toStdString() << " (script the answer in the test)";
}

int ScriptedPresenter::messageBox(const platform::MessageBoxRequest& request)
{
    // Recorded before answering, so even unscripted questions appear in messages.
    messages.append({request.text, request.title, request.style});
    if (!messageAnswers.empty()) {
        const int answer = messageAnswers.front();
        messageAnswers.pop_front();
        return answer;
    }
    // A message with only an OK button and no scripted answer passes without a failure.
    if (request.buttons() != platform::vbOKOnly)
        unscripted(
            QStringLiteral("question \"%1\" titled \"%2\"").arg(request.text, request.title));
    // The default is the first button: vbYesNoCancel gives vbYes and vbRetryCancel gives vbRetry.
    switch (request.buttons()) {
    case platform::vbYesNo:
    case platform::vbYesNoCancel:
        return platform::vbYes;
    case platform::vbAbortRetryIgnore:
        return platform::vbAbort;
    case platform::vbRetryCancel:
        return platform::vbRetry;
    default:
        return platform::vbOK;
    }
}

platform::FileDialogAnswer ScriptedPresenter::fileDialog(const platform::FileDialogRequest& request)
{
    // Recorded even when no answer is scripted, so a test can inspect the request.
    fileRequests.append(request);
    if (fileAnswers.empty()) {
        unscripted(QStringLiteral("file dialog \"%1\"").arg(request.title));
        return {};
    }
    auto answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

QColor ScriptedPresenter::colorDialog(QWidget*, const QColor&)
{
    if (colorAnswers.empty()) {
        unscripted(QStringLiteral("colour dialog"));
        return QColor();
    }
    const QColor c = colorAnswers.front();
    colorAnswers.pop_front();
    return c;
}

QString ScriptedPresenter::folderDialog(QWidget*, const QString& title, const QString&)
{
    if (folderAnswers.empty()) {
        unscripted(QStringLiteral("folder dialog \"%1\"").arg(title));
        return QString();
    }
    const QString f = folderAnswers.front();
    folderAnswers.pop_front();
    return f;
}

int ScriptedPresenter::execModal(QDialog* dialog)
{
    // Counted whether or not onModal is set, so a test can check how many dialogs opened.
    ++modalCount;
    if (onModal)
        return onModal(dialog);
    unscripted(
        QStringLiteral("modal dialog %1 \"%2\"")
            .arg(QString::fromLatin1(dialog->metaObject()->className()), dialog->windowTitle()));
    return QDialog::Rejected;
}
