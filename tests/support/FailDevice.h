#pragma once
// A device in front of another that fails once a given number of bytes has passed through it: a
// disk that fills up or a drive that stops reading, for the tests of readers and writers.

#include <QIODevice>

namespace testsupport {

class FailDevice : public QIODevice {
public:
    // The inner device must be open; it is not owned. -1 never fails.
    FailDevice(QIODevice* inner, qint64 failAfterBytes);

    // Opens this device unbuffered in the given mode.
    bool open(OpenMode mode) override;
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    // How much of a request still gets through; -1 once the limit is reached.
    qint64 allowance(qint64 wanted);

    QIODevice* m_inner;
    qint64 m_failAfter;
    qint64 m_passed = 0;
};

} // namespace testsupport
