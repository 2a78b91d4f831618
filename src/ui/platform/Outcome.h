// Outcome<T>: a value or the text of the error that kept it from being
// made. The platform layer's readers and writers answer one of these so a
// caller can never take half a result for a whole one. Both types are
// [[nodiscard]]: a caller that means to go on whatever happened says so
// with static_cast<void>.
#pragma once

#include <optional>
#include <utility>

#include <QString>

namespace kiv::platform {

template <class T>
class [[nodiscard]] Outcome {
public:
    static Outcome success(T value) { return Outcome(std::move(value)); }
    static Outcome failure(QString error) {
        Outcome outcome;
        outcome.m_error = error.isEmpty() ? QStringLiteral("unknown error") : std::move(error);
        return outcome;
    }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }

    // The value; precondition: ok().
    const T& value() const& { return *m_value; }
    T&& value() && { return std::move(*m_value); }
    // The value, or fallback when this is a failure.
    T valueOr(T fallback) const { return m_value ? *m_value : std::move(fallback); }
    // Empty when ok().
    const QString& error() const { return m_error; }

private:
    Outcome() = default;
    explicit Outcome(T value) : m_value(std::move(value)) {}

    std::optional<T> m_value;
    QString m_error;
};

// Success or the text of an error, for operations that make no value.
class [[nodiscard]] Status {
public:
    static Status success() { return Status(); }
    static Status failure(QString error) {
        Status status;
        status.m_error = error.isEmpty() ? QStringLiteral("unknown error") : std::move(error);
        return status;
    }

    bool ok() const { return m_error.isEmpty(); }
    explicit operator bool() const { return ok(); }
    const QString& error() const { return m_error; }

private:
    QString m_error;
};

}  // namespace kiv::platform
