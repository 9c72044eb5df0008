/*
 * Turns each event into members of a JSON object, which line() stamps with the clock's time and
 * writes as one flushed line.
 */
#include "platform/session_log.h"

#include "core/controls.h"

namespace lumor {

// The body is members without braces: at clock time 1234567 the line starts {"t":1234, and an
// empty body adds no comma.
void JsonLinesLog::line(const std::string& body) {
    out_ << "{\"t\":" << clock_.now() / 1000 << (body.empty() ? "" : ",") << body << "}\n";
    out_.flush();
}

void JsonLinesLog::midi(std::uint32_t msg) {
    // Lowest byte first, the top byte dropped: 0x007F3C90 gives [144,60,127].
    line("\"midi\":[" + std::to_string(msg & 0xFF) + "," + std::to_string((msg >> 8) & 0xFF) + "," +
         std::to_string((msg >> 16) & 0xFF) + "]");
}

void JsonLinesLog::box(const std::string& caption, const std::string& text, int timeoutMs) {
    JsonObject o;
    o.add("caption", caption).add("text", text).add("timeout", timeoutMs);
    line("\"box\":" + o.str());
}

void JsonLinesLog::effect(const std::optional<std::string>& relativePath) {
    line(relativePath ? "\"effect\":" + JsonObject::quote(*relativePath)
                      : std::string("\"effect\":null"));
}

void JsonLinesLog::exit(int status) { line("\"exit\":" + std::to_string(status)); }

void JsonLinesLog::mci(const std::string& command) {
    line("\"mci\":" + JsonObject::quote(command));
}

// Nothing is escaped here, so the text must already be valid members without braces.
void JsonLinesLog::raw(const std::string& jsonWithoutTime) { line(jsonWithoutTime); }

}  // namespace lumor
