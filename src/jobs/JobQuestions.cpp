/*
 * Asks whether an existing file may be replaced and maps the answer: No skips the item, Yes
 * overwrites, and any other answer, such as Cancel, stops the job.
 */
#include "jobs/JobQuestions.h"

OverwriteAnswer AskOverwrite(const QString& path, JobQuestions& questions,
                             const std::function<void(const QString&)>& log)
{
    log(QStringLiteral("File already exists."));
    const int answer = questions.Ask(QStringLiteral("The file: '") + path +
                                         QStringLiteral("' already exists.\r\n\r\n") +
                                         QStringLiteral("Overwrite it?"),
                                     JobQuestions::Information | JobQuestions::YesNoCancel);
    if (answer == JobQuestions::No)
        return OverwriteAnswer::Skip;
    if (answer != JobQuestions::Yes)
        return OverwriteAnswer::Stop;
    // Logged only after a Yes.
    log(QStringLiteral("Overwrite it..."));
    return OverwriteAnswer::Overwrite;
}
