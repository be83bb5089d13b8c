#include "Debug/SnapshotRenderResult.h"

#include "Core/Util/JSONFields.h"
#include "Core/Util/JSONOutput.h"
#include "Core/Util/JSONParse.h"

#include <nlohmann/json.hpp>

namespace qelvane {

namespace {

auto fields()
{
    using JSONFields::field;
    using R = SnapshotRenderResult;
    return std::make_tuple(field("index", &R::index), field("written", &R::written), field("failure", &R::failure),
                           field("writerFailure", &R::writerFailure), field("out", &R::out), field("err", &R::err));
}

} // namespace

std::string SnapshotRenderResult::line() const
{
    nlohmann::json json;
    JSONFields::encodeRecord(json, *this, fields());
    // Invalid UTF-8 in printed text is replaced rather than thrown on.
    return JSONOutput::libraryText(json, -1) + "\n";
}

std::optional<SnapshotRenderResult> SnapshotRenderResult::parse(std::string_view line)
{
    const std::optional<nlohmann::json> json = JSONParse::parse(line);
    if (!json)
        return std::nullopt;
    try {
        SnapshotRenderResult result;
        JSONFields::decodeRecord(*json, result, fields());
        if (result.written.has_value() == result.failure.has_value())
            return std::nullopt; // exactly one of the two
        return result;
    } catch (const JSONFields::Error&) {
        return std::nullopt;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

} // namespace qelvane
