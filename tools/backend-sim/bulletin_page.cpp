/*
 * Renders a tsunami statement as a minimal HTML page: the title in both the head and the heading,
 * then the location and message as paragraphs, each text escaped.
 */
#include "tools/backend-sim/bulletin_page.hpp"

namespace riri::sim {
namespace {

// Empty when the key is missing or its value is not a string, so a numeric or absent member yields
// empty markup instead of throwing.
std::string field(const nlohmann::json& statement, const char* key) {
    auto it = statement.find(key);
    return it != statement.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Escapes the four characters that matter in text and in double-quoted attributes; single quotes
// pass through.
std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

std::string bulletinPage(const nlohmann::json& statement) {
    const std::string title = escaped(field(statement, "title"));
    return "<!doctype html>\n<html><head><meta charset=\"utf-8\"><title>" + title +
           "</title></head>\n<body><h1>" + title + "</h1>\n<p>" + escaped(field(statement, "loc")) +
           "</p>\n<p>" + escaped(field(statement, "des")) + "</p></body></html>\n";
}

}  // namespace riri::sim
