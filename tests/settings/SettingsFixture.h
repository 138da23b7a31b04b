#pragma once
// Shared by the settings tests: a fresh configuration with the installed template hive (every
// section key present, no value), a way to put values into it, and an independent reader of the
// hive file as it lies on disk.

#include "mainwindow/MainWindowServices.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

class QWidget;

namespace settingstest {

// Fresh XDG folders, the template hive, the identity values and the offered target formats.
void freshStart();

// Writes a text value under SOFTWARE\Velmora\Korvane\<section> through the store.
void store(const QString& section, const QString& name, const QString& value);

// The REG_SZ text of a value as the hive file on disk holds it, read without the store's code;
// "<missing>" when the file has no such value.
QString onDisk(const QString& section, const QString& name);

// The data folder's "PathHistory" lines.
QStringList pathHistory();

// Stands in for the main window and records what the settings dialogs ask of it.
class FakeMainWindow : public MainWindowServices {
public:
    QStringList calls;
    QString folderAtSetTree; // appSettings().general.sListsFolder when setTree ran
    bool folderExistedAtSetTree = false;
    int32_t titleColor = -1;
    int32_t titleTextColor = -1;
    void setTree() override;
    void ShowFirstList() override { calls << QStringLiteral("ShowFirstList"); }
    void Form_Resize() override { calls << QStringLiteral("Form_Resize"); }
    void ApplyGridDisplay(bool hotTrack, bool gridLines) override
    {
        calls << QStringLiteral("grid %1 %2").arg(hotTrack).arg(gridLines);
    }
    void SetTitleColor(int32_t c) override { titleColor = c; }
    void SetTitleTextColor(int32_t c) override { titleTextColor = c; }
};

// Collects Qt warnings while alive.
class WarningCatcher {
public:
    WarningCatcher();
    ~WarningCatcher();
    QStringList warnings() const;
};

// Shows the window offscreen, paints it and hides it again.
void renderOffscreen(QWidget* window);

} // namespace settingstest
