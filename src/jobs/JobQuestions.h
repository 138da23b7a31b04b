#pragma once
// The questions a job asks on its way ("Overwrite it?", "Burn CD?"), put to whatever asks the
// user: a window supplies one that asks through the program's presenter, a test one that answers
// from a script. The job itself shows nothing.

#include <QString>

#include <functional>

class JobQuestions {
public:
    // Buttons, icon and answers, numbered as the presenter's message boxes number them, so a
    // window hands them on unchanged.
    enum Style : int {
        OkOnly = 0,
        OkCancel = 1,
        YesNoCancel = 3,
        YesNo = 4,
        Critical = 16,
        Question = 32,
        Exclamation = 48,
        Information = 64,
    };
    enum Answer : int { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

    virtual ~JobQuestions() = default;
    // Asks and returns the answer; a box with only OK just tells.
    virtual int Ask(const QString& text, int style) = 0;
    // The same under a title of its own where the one asking shows titles.
    virtual int AskWithTitle(const QString& title, const QString& text, int style)
    {
        static_cast<void>(title);
        return Ask(text, style);
    }
};

// The question before an existing output file is replaced; its log lines go through `log`.
// Overwrite, Skip this item, or Stop the job.
enum class OverwriteAnswer { Overwrite, Skip, Stop };
OverwriteAnswer AskOverwrite(const QString& path, JobQuestions& questions,
                             const std::function<void(const QString&)>& log);
