/*
 * Pins down how failures of many kinds become the few weather errors a user can be shown, and the
 * exact text of each. The tests hand transport codes, system errors, a parse error and a plain
 * exception to the same conversion and compare the result by value. What can't be recognised ends
 * up as a bad response, so the conversion always has an answer.
 */
#include "Weather/Service/WeatherError.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <future>
#include <system_error>

using namespace qelvane;

TEST(WeatherError, Messages)
{
    EXPECT_EQ(WeatherError::server(503).message(), "Open-Meteo is unavailable (503)");
    EXPECT_EQ(WeatherError::offline().message(), "You're offline");
    EXPECT_EQ(WeatherError::badResponse().message(), "Unexpected answer from Open-Meteo");
    EXPECT_EQ(WeatherError::cancelled().message(), "Cancelled");
    EXPECT_EQ(WeatherError::certificate().message(), "Open-Meteo's certificate couldn't be verified");
    EXPECT_EQ(WeatherError::timedOut().message(), "Open-Meteo took too long to answer");
    // Equality covers the status as well as the kind: two 503 errors are equal, 503 and 500 are
    // not.
    EXPECT_EQ(WeatherError::server(503), WeatherError::server(503));
    EXPECT_NE(WeatherError::server(503), WeatherError::server(500));
    EXPECT_NE(WeatherError::offline(), WeatherError::badResponse());
}

TEST(WeatherError, TransportFailures)
{
    using C = HttpErrorCode;
    struct Case {
        HttpErrorCode code;
        WeatherError expected;
    };
    for (const Case& c :
         {Case{C::abortedByCallback, WeatherError::cancelled()}, Case{C::weirdServerReply, WeatherError::badResponse()},
          Case{C::badContentEncoding, WeatherError::badResponse()},
          Case{C::fileSizeExceeded, WeatherError::badResponse()}, Case{C::couldNotResolveHost, WeatherError::offline()},
          Case{C::couldNotConnect, WeatherError::offline()},
          // Reached, but too slow or not to be trusted: the cause is named, not "offline".
          Case{C::operationTimedOut, WeatherError::timedOut()},
          Case{C::peerFailedVerification, WeatherError::certificate()},
          Case{C::sslCertProblem, WeatherError::certificate()}, Case{C::sslIssuerError, WeatherError::certificate()},
          Case{C::sslConnectError, WeatherError::offline()}, Case{C::sendError, WeatherError::offline()},
          Case{C::receiveError, WeatherError::offline()},
          // The server dropped the connection: its answer is the fault.
          Case{C::gotNothing, WeatherError::badResponse()}, Case{C::partialFile, WeatherError::badResponse()},
          Case{C::tooManyRedirects, WeatherError::badResponse()},
          Case{C::unsupportedProtocol, WeatherError::badResponse()}, Case{C::internal, WeatherError::badResponse()}}) {
        // The other two members are the same in each case, so the code alone decides the result.
        // It is printed as a number to tell which case failed.
        EXPECT_EQ(WeatherError::from(HttpError{c.code, 0, {}}), c.expected) << int(c.code);
    }
}

TEST(WeatherError, OtherFailures)
{
    // An exception that already carries a weather error gives it back unchanged, status included.
    EXPECT_EQ(WeatherError::from(WeatherFailure(WeatherError::server(500))), WeatherError::server(500));
    // Connection errors count as offline in both the generic category, used here, and the system
    // category, used next.
    EXPECT_EQ(WeatherError::from(std::system_error(std::make_error_code(std::errc::connection_refused))),
              WeatherError::offline());
    EXPECT_EQ(WeatherError::from(std::system_error(ECONNRESET, std::system_category())), WeatherError::offline());
    // This is also a system_error, but its code belongs to the future category. The type alone
    // must therefore not lead to offline.
    EXPECT_EQ(WeatherError::from(std::system_error(std::make_error_code(std::future_errc::broken_promise))),
              WeatherError::badResponse());
    try {
        // The text is cut off, so parse throws. Reaching the next line would mean it had accepted
        // the text, and that is reported as a failure.
        const auto tree = nlohmann::json::parse("{");
        ADD_FAILURE() << tree.dump();
    } catch (const std::exception& decoding) {
        // The parse error is passed as a plain std::exception, so the conversion has to work from
        // the base type.
        EXPECT_EQ(WeatherError::from(decoding), WeatherError::badResponse());
    }
    EXPECT_EQ(WeatherError::from(std::runtime_error("other")), WeatherError::badResponse());
}
