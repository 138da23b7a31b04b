#include "ScriptedPresenter.h"

#include <QDialog>

namespace {
ScriptedPresenter* g_instance = nullptr;
}

ScriptedPresenter::ScriptedPresenter()
{
    g_instance = this;
}

ScriptedPresenter::~ScriptedPresenter()
{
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

int ScriptedPresenter::messageBox(const platform::MessageBoxRequest& request)
{
    messages.append({request.text, request.title, request.style});
    if (!messageAnswers.empty()) {
        const int answer = messageAnswers.front();
        messageAnswers.pop_front();
        return answer;
    }
    switch (request.buttons()) {
    case platform::vbYesNo:
    case platform::vbYesNoCancel: return platform::vbYes;
    case platform::vbAbortRetryIgnore: return platform::vbAbort;
    case platform::vbRetryCancel: return platform::vbRetry;
    default: return platform::vbOK;
    }
}

platform::FileDialogAnswer ScriptedPresenter::fileDialog(const platform::FileDialogRequest& request)
{
    fileRequests.append(request);
    if (fileAnswers.empty())
        return {};
    auto answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

QColor ScriptedPresenter::colorDialog(QWidget*, const QColor&)
{
    if (colorAnswers.empty())
        return QColor();
    const QColor c = colorAnswers.front();
    colorAnswers.pop_front();
    return c;
}

QString ScriptedPresenter::folderDialog(QWidget*, const QString&, const QString&)
{
    if (folderAnswers.empty())
        return QString();
    const QString f = folderAnswers.front();
    folderAnswers.pop_front();
    return f;
}

int ScriptedPresenter::execModal(QDialog* dialog)
{
    ++modalCount;
    return onModal ? onModal(dialog) : int(QDialog::Rejected);
}
