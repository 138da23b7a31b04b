#pragma once
// The error a class or module raises, in the shape its callers expect: a number, a source and a
// description. Nothing throws; a failing member returns false and leaves this filled.

#include <QString>

#include <cstdint>

struct VbErr {
    int32_t Number = 0;
    QString Source;
    QString Description;

    explicit operator bool() const { return Number != 0; }
    void Clear() { *this = VbErr(); }

    // The run-time errors the classes raise themselves.
    static constexpr int32_t kInvalidArgument = 5;
    static constexpr int32_t kSubscriptOutOfRange = 9;
    static constexpr int32_t kObjectNotSet = 91;
    static VbErr runtime(int32_t number, const QString& source);
    // The system's own number and text for a failed file operation.
    static VbErr system(int errnoValue, const QString& source);
    // "<executable name>.<class name>"
    static QString sourceFor(const char* className);
};
