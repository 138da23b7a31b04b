/*
 * Gives each test process one temporary home, made on first use of root(), and sets HOME to it. It
 * then hands out numbered config and data folders under that home, pointing the XDG variables at
 * each new pair. At the end it kills the sound server, then deletes the home, then ends the
 * process. The hive helpers write either the shipped template or a copy with every value stripped.
 */
#include "TestEnvironment.h"

#include "platform/Folders.h"
#include "platform/Hive.h"
#include "platform/ProcessEnd.h"

#include "SoundServer.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace testenv {
namespace {
// The folder lives until endProcess resets this pointer, which deletes it.
std::unique_ptr<QTemporaryDir>& tempRoot()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}
int g_counter = 0;
} // namespace

void prepareProcess()
{
    qputenv("LC_ALL", "C.UTF-8");
    root();
    freshUserFolders();
    QLocale::setDefault(QLocale::c());
}

QString root()
{
    auto& dir = tempRoot();
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>(QDir::tempPath() +
                                              QStringLiteral("/korvane-test-XXXXXX"));
        qputenv("HOME", dir->path().toUtf8());
    }
    return dir->path();
}

void endProcess(int code)
{
    testsupport::SoundServer::endShared();
    tempRoot().reset();
    ::endProcess(code);
}

QString freshUserFolders()
{
    // Each call takes the next number, so the first gives "<root>/u1" and the next "<root>/u2";
    // earlier folders are never reused.
    const QString base = root() + QStringLiteral("/u") + QString::number(++g_counter);
    QDir().mkpath(base + QStringLiteral("/config"));
    QDir().mkpath(base + QStringLiteral("/data"));
    qputenv("XDG_CONFIG_HOME", (base + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (base + QStringLiteral("/data")).toUtf8());
    return base;
}

QString configFolder()
{
    return platform::ConfigFolder();
}

void installTemplateHive()
{
    // A failed ASSERT returns only from this helper; the calling test goes on.
    ASSERT_TRUE(platform::Hive::installTemplate(platform::HiveRoot::LocalMachine))
        << "the template hive was not found in " << platform::ResourceFolder().toStdString();
}

void installEmptySectionsHive()
{
    QFile templ(platform::ResourceFolder() + QStringLiteral("/hive/") +
                platform::Hive::fileName(platform::HiveRoot::LocalMachine));
    ASSERT_TRUE(templ.open(QIODevice::ReadOnly));
    const Result<QList<platform::Hive::Key>> parsed = platform::Hive::parse(templ.readAll());
    ASSERT_TRUE(parsed) << parsed.failure().text.toStdString();
    QList<platform::Hive::Key> keys = parsed.value();
    // Every key is kept, but its values are removed.
    for (auto& key : keys)
        key.values.clear();
    QFile out(platform::Hive::of(platform::HiveRoot::LocalMachine).filePath());
    // Truncate removes whatever longer content an earlier hive file had.
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(platform::Hive::serialize(keys));
}

} // namespace testenv
