#include "platform/AtomicFile.h"

#include <QSaveFile>

namespace platform {
namespace {
AtomicWriteFaults g_faults;
constexpr qint64 kChunk = 64 * 1024;
}  // namespace

void setAtomicWriteFaults(const AtomicWriteFaults& faults)
{
    g_faults = faults;
}

bool WriteFileAtomic(const QString& path, const QByteArray& data, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    qint64 done = 0;
    while (done < data.size()) {
        qint64 n = std::min(kChunk, data.size() - done);
        if (g_faults.failAfterBytes >= 0 && done + n > g_faults.failAfterBytes) {
            file.cancelWriting();
            if (error)
                *error = QStringLiteral("No space left on device");
            return false;
        }
        if (file.write(data.constData() + done, n) != n) {
            if (error)
                *error = file.errorString();
            file.cancelWriting();
            return false;
        }
        done += n;
    }
    if (g_faults.beforeCommit)
        g_faults.beforeCommit();
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace platform
