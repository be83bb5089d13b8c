#pragma once

#include "Core/Net/HttpError.h"

#include <exception>
#include <string>

namespace qelvane {

// The four ways a weather request fails, with the text the user sees.
class WeatherError {
public:
    enum class Kind { server, offline, badResponse, cancelled };

    static WeatherError server(long status) { return WeatherError(Kind::server, status); }
    static WeatherError offline() { return WeatherError(Kind::offline); }
    static WeatherError badResponse() { return WeatherError(Kind::badResponse); }
    static WeatherError cancelled() { return WeatherError(Kind::cancelled); }

    // A transport failure: cancellation is cancelled; a garbled reply, a bad content encoding or a body
    // over the limit badResponse; failing to resolve, connect, finish in time, agree on TLS, send or
    // receive, or an empty reply offline; anything else badResponse.
    static WeatherError from(const HttpError& error);
    // Any other failure: a WeatherError as it is, an operating-system error offline, the rest (decoding
    // errors among them) badResponse.
    static WeatherError from(const std::exception& error);

    Kind kind() const { return m_kind; }
    // The HTTP status of a server error; 0 otherwise.
    long status() const { return m_status; }
    std::string message() const;

    bool operator==(const WeatherError&) const = default;

private:
    explicit WeatherError(Kind kind, long status = 0) : m_kind(kind), m_status(status) {}
    Kind m_kind;
    long m_status;
};

// A WeatherError carried as an exception, for code that throws.
class WeatherFailure : public std::exception {
public:
    explicit WeatherFailure(WeatherError error) : m_error(error) {}
    const WeatherError& error() const { return m_error; }
    const char* what() const noexcept override { return "weather request failed"; }

private:
    WeatherError m_error;
};

} // namespace qelvane
