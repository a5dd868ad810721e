#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace lumora {

// What went wrong with something outside the program. An empty answer is a
// value, never a Failure.
enum class FailureKind {
    Network,     // no connection, refused, DNS, TLS
    Timeout,     // connect or transfer time-out
    HttpStatus,  // the server answered with a non-success HTTP status (code = status)
    ServerError, // the server's own error envelope (code = its error code)
    Malformed,   // the reply could not be read (bad XML/JSON, wrong type, missing field)
    Cancelled,   // the caller gave up
    Unsupported, // the operation does not exist on this server kind
    Io,          // local file or database error
    Other,
};

struct Failure {
    FailureKind kind = FailureKind::Other;
    int code = 0;
    QString message;

    static Failure network(QString msg) { return {FailureKind::Network, 0, std::move(msg)}; }
    static Failure timeout(QString msg) { return {FailureKind::Timeout, 0, std::move(msg)}; }
    static Failure httpStatus(int status, QString msg) { return {FailureKind::HttpStatus, status, std::move(msg)}; }
    static Failure server(int code, QString msg) { return {FailureKind::ServerError, code, std::move(msg)}; }
    static Failure malformed(QString msg) { return {FailureKind::Malformed, 0, std::move(msg)}; }
    static Failure cancelled(QString msg = QStringLiteral("cancelled")) { return {FailureKind::Cancelled, 0, std::move(msg)}; }
    static Failure unsupported(QString msg) { return {FailureKind::Unsupported, 0, std::move(msg)}; }
    static Failure io(QString msg) { return {FailureKind::Io, 0, std::move(msg)}; }
    static Failure other(QString msg) { return {FailureKind::Other, 0, std::move(msg)}; }

    // Short form for log lines: "HttpStatus 500: Internal Server Error".
    QString describe() const;
};

QString failureKindName(FailureKind kind);

// The value of an operation that can fail for reasons outside the program.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_data(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : m_data(std::in_place_index<1>, std::move(failure)) {}

    bool ok() const { return m_data.index() == 0; }
    explicit operator bool() const { return ok(); }

    T &value() & { return std::get<0>(m_data); }
    const T &value() const & { return std::get<0>(m_data); }
    T &&value() && { return std::get<0>(std::move(m_data)); }
    T *operator->() { return &value(); }
    const T *operator->() const { return &value(); }
    T &operator*() & { return value(); }
    const T &operator*() const & { return value(); }

    const Failure &failure() const { return std::get<1>(m_data); }

    T valueOr(T fallback) const & { return ok() ? value() : std::move(fallback); }

private:
    std::variant<T, Failure> m_data;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : m_failure(std::move(failure)) {}

    bool ok() const { return !m_failure.has_value(); }
    explicit operator bool() const { return ok(); }
    const Failure &failure() const { return *m_failure; }

private:
    std::optional<Failure> m_failure;
};

using Status = Result<void>;

} // namespace lumora
