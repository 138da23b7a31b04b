#pragma once
// The presenter every test runs with: it records each message box and dialog request and answers
// from a script. A message with only an OK button needs no script. A question (any other buttons)
// or a dialog with no scripted answer fails the test: a test must say what the user answers. It
// still gets the first button (OK/Yes) or "cancelled", so the test runs on to its own checks.

#include "platform/Presenter.h"

#include <QList>

#include <deque>
#include <functional>

class ScriptedPresenter : public platform::Presenter {
public:
    struct Shown {
        QString text;
        QString title;
        int style = 0;
        int icon() const { return style & 0xF0; }
        int buttons() const { return style & 0x0F; }
    };

    ScriptedPresenter();
    ~ScriptedPresenter() override;
    // The one installed by the test main.
    static ScriptedPresenter& instance();

    QList<Shown> messages;
    QList<platform::FileDialogRequest> fileRequests;
    std::deque<int> messageAnswers; // vbYes, vbNo, ...
    std::deque<platform::FileDialogAnswer> fileAnswers;
    std::deque<QColor> colorAnswers;
    std::deque<QString> folderAnswers;
    // Called with a modal dialog instead of exec(); returns the result code. Unset, a modal
    // dialog fails the test (and is rejected).
    std::function<int(QDialog*)> onModal;
    int modalCount = 0;

    void reset();

    int messageBox(const platform::MessageBoxRequest& request) override;
    platform::FileDialogAnswer fileDialog(const platform::FileDialogRequest& request) override;
    QColor colorDialog(QWidget* parent, const QColor& initial) override;
    QString folderDialog(QWidget* parent, const QString& title, const QString& start) override;
    int execModal(QDialog* dialog) override;

private:
    static void unscripted(const QString& what);
};
