// JsonText: jsoncpp's reader with a depth limit, and its exceptions turned into "does not parse".
#include "host/desktop/services/JsonText.h"

#include <json/reader.h>

#include <memory>
#include <string>

namespace JsonText {

std::optional<Json::Value> parseObject(std::string_view text, std::size_t maxBytes) {
    if (text.size() > maxBytes) return std::nullopt;
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    builder["stackLimit"] = kMaxDepth;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    try {
        if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors)) {
            return std::nullopt;
        }
    } catch (const Json::Exception&) {
        // The reader throws when the nesting passes the limit.
        return std::nullopt;
    }
    if (!root.isObject()) return std::nullopt;
    return root;
}

}  // namespace JsonText
