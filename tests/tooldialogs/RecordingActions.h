#pragma once
// End-of-job actions that only write down what they were asked to do, in order.

#include "tooldialogs/EndOfJob.h"

#include <QStringList>

class RecordingActions : public EndOfJobActions {
public:
    QStringList calls;
    void PlaySound(const QString& file) override { calls << "sound " + file; }
    void OpenFolder(QWidget*, const QString& folder) override { calls << "open " + folder; }
    void RunProgram(const QString& commandLine) override { calls << "run " + commandLine; }
    void TurnOffCountdown(int seconds) override
    {
        calls << "countdown " + QString::number(seconds);
    }
};
