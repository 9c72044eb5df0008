/*
 * Writes the controls' state as JSON fields, counts text box characters, fills file lists from
 * disk, and keeps a window's controls, timers and focus. A control's describe adds its own fields
 * first and then calls Control::describe, so enabled and visible come last. JsonObject gathers the
 * fields in one comma-joined body, which str() wraps in braces. The registry stores plain pointers
 * and owns nothing, so what is registered must outlive its use.
 */
#include "core/controls.h"

#include <fnmatch.h>
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "core/timers.h"

namespace lumor {

void Control::describe(JsonObject& out) const {
    out.add("enabled", enabled).add("visible", visible);
}

void Label::describe(JsonObject& out) const {
    out.add("caption", caption).add("color", static_cast<long long>(foreColor));
    Control::describe(out);
}

void Button::describe(JsonObject& out) const {
    out.add("caption", caption);
    Control::describe(out);
}

void CheckBox::describe(JsonObject& out) const {
    out.add("value", value).add("caption", caption);
    // With the design colour in force (-1) the key is left out, so its absence carries meaning.
    if (backColor >= 0) out.add("color", static_cast<long long>(backColor));
    Control::describe(out);
}

void OptionButton::describe(JsonObject& out) const {
    out.add("value", value).add("caption", caption);
    Control::describe(out);
}

namespace {
// Gives "[]" for no items. The result goes in through addRaw, as add would quote the whole array
// as one string.
std::string jsonArray(const std::vector<std::string>& items) {
    std::string arr = "[";
    for (size_t i = 0; i < items.size(); ++i) arr += (i ? "," : "") + JsonObject::quote(items[i]);
    return arr + "]";
}
}  // namespace

void ListBox::describe(JsonObject& out) const {
    out.add("position", position).add("text", text).add("count", count());
    out.addRaw("items", jsonArray(items));
    Control::describe(out);
}

void TextBox::describe(JsonObject& out) const {
    out.add("text", text);
    if (selLength > 0) out.add("selStart", selStart).add("selLength", selLength);
    Control::describe(out);
}

namespace {
// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): "演奏" has six bytes, four of
// them continuations, giving 2.
int codePoints(std::string_view s) {
    int n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}
}  // namespace

void TextBox::append(std::string_view t) {
    if (t.empty()) return;
    // Taken before the text grows, so only the new bytes need counting: 5 characters plus "ab"
    // gives 7. After setText this call recounts the old text once.
    const int before = length();
    text += t;
    counted_ = before + codePoints(t);
    countedBytes_ = text.size();
    // rewrittenAt stays as it is, which marks this change as an append. Counts and version are
    // settled before the handler runs, as it may read them.
    ++version;
    fire(onChange);
}

int TextBox::length() const {
    // The count is kept for the text's size; a text of another size is counted afresh.
    if (countedBytes_ != text.size()) {
        // setText invalidates countedBytes_, so a replacement of the same byte size still gets
        // here.
        counted_ = codePoints(text);
        countedBytes_ = text.size();
    }
    return counted_;
}

void Picture::describe(JsonObject& out) const {
    out.add("image", image)
        .add("left", left)
        .add("top", top)
        .add("width", width)
        .add("height", height);
    Control::describe(out);
}

void FileList::describe(JsonObject& out) const {
    out.add("path", path).addRaw("items", jsonArray(items)).add("position", position);
    Control::describe(out);
}

void Slider::describe(JsonObject& out) const {
    out.add("value", value);
    Control::describe(out);
}

void FileList::refresh() {
    items.clear();
    position = -1;
    std::vector<std::string> globs;
    // Splits at ";" and drops empty pieces: "*.mid;;*.txt" starts pieces at 0, 6 and 7, and the
    // one at 6 is empty.
    for (size_t b = 0; b <= pattern.size();) {
        size_t e = pattern.find(';', b);
        if (e == std::string::npos) e = pattern.size();
        if (e > b) globs.push_back(pattern.substr(b, e - b));
        b = e + 1;
    }
    std::error_code ec;
    // A folder that cannot be opened sets ec and yields no entries, leaving the list empty instead
    // of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(path, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        std::string file = entry.path().filename().string();
        for (const auto& g : globs) {
            // To fnmatch "*.*" requires a dot; the special case also admits names without one. The
            // break keeps a file matching two globs from being listed twice.
            if (g == "*.*" || fnmatch(g.c_str(), file.c_str(), FNM_CASEFOLD) == 0) {
                items.push_back(file);
                break;
            }
        }
    }
    std::sort(items.begin(), items.end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    });
}

void ControlRegistry::add(Control& c) {
    // A repeated name replaces the earlier control here, while order_ keeps both.
    byName_[c.name] = &c;
    order_.push_back(&c);
}

void ControlRegistry::stopTimers() {
    for (auto& [name, timer] : timers_) timer->stop();
}

Control* ControlRegistry::find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

// The new holder is stored before either handler runs, so both see it through focused(). If the
// lost-focus handler moves the focus again, the check on focused_ skips the got-focus call that is
// no longer due.
void ControlRegistry::setFocus(Control* c) {
    if (c == focused_) return;
    Control* old = focused_;
    focused_ = c;
    if (old && old->onLostFocus) old->onLostFocus();
    if (c && focused_ == c && c->onGotFocus) c->onGotFocus();
}

void JsonObject::key(const std::string& k) {
    // An empty body means this is the first field, so every value must be preceded by exactly one
    // key() call.
    if (!body_.empty()) body_ += ',';
    body_ += quote(k);
    body_ += ':';
}

JsonObject& JsonObject::add(const std::string& k, const std::string& v) {
    key(k);
    body_ += quote(v);
    return *this;
}

JsonObject& JsonObject::add(const std::string& k, long long v) {
    key(k);
    body_ += std::to_string(v);
    return *this;
}

JsonObject& JsonObject::add(const std::string& k, bool v) {
    key(k);
    body_ += v ? "true" : "false";
    return *this;
}

JsonObject& JsonObject::addNull(const std::string& k) {
    key(k);
    body_ += "null";
    return *this;
}

// The text is inserted unescaped, so the caller must pass a complete, valid JSON value.
JsonObject& JsonObject::addRaw(const std::string& k, const std::string& json) {
    key(k);
    body_ += json;
    return *this;
}

std::string JsonObject::quote(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += char(c);
                }
        }
    }
    return out + "\"";
}

}  // namespace lumor
