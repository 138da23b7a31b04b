#pragma once
// The outcome of a call that can fail: its value, or the failure that stopped it. A call returns
// one instead of a success flag plus an error kept elsewhere (an output parameter, a last-error
// global), so the reason travels with the answer. Long work on a worker has the other shape: one
// end event (see components/audio/WorkerJob.h).

#include <QString>

#include <cstdint>
#include <utility>
#include <variant>

// Why a call failed.
struct Failure {
    int32_t code = 0; // a number a caller may test: the system's errno or the module's own
    QString text;     // the sentence the user is shown
    QString source;   // who failed, "<program>.<module>", where the reports name it
};

// "<program>.<module>": the source of a failure raised by the module.
QString FailureSource(const char* module);
// A failed file operation: the system's number (5 when there is none) and its own text.
Failure SystemFailure(int errnoValue, const QString& source);

template <class T = void> class Result {
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : m_state(std::in_place_index<1>, std::move(failure)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }
    // Only when ok().
    const T& value() const { return std::get<0>(m_state); }
    // Only when not ok().
    const Failure& failure() const { return std::get<1>(m_state); }

private:
    std::variant<T, Failure> m_state;
};

template <> class Result<void> {
public:
    Result() = default; // success
    Result(Failure failure) : m_failed(true), m_failure(std::move(failure)) {}

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const Failure& failure() const { return m_failure; }

private:
    bool m_failed = false;
    Failure m_failure;
};

// 0 for success, else the failure's code: for the interfaces that keep answering with a number.
template <class T> int32_t failureCode(const Result<T>& result)
{
    return result ? 0 : result.failure().code;
}
