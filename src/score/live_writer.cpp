#include "score/live_writer.h"

#include <algorithm>

#include "app/main_form.h"

namespace lumor {

namespace {
constexpr int kMaxCount = 99;

// Length in characters (the box may hold typed text that is not ASCII).
int charCount(const std::string& s) {
    return int(std::count_if(
        s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}
}  // namespace

void LiveWriter::append(const std::string& text) {
    TextBox& box = f_.performance.Text3;
    box.selStart = charCount(box.text);
    box.selLength = 0;
    box.setText(box.text + text);
    box.selStart = charCount(box.text);
    box.selLength = 0;
}

void LiveWriter::writeNote(const std::string& code) {
    if (f_.performance.Text3.text.empty())
        append(code);
    else
        append(std::to_string(currentCount) + code);
    idleTicks = 0;
}

void LiveWriter::writeRest() {
    if (f_.performance.Text3.text.empty()) return;
    append(std::to_string(currentCount) + "XZ");
    idleTicks = 0;
}

void LiveWriter::writeStop() {
    if (!f_.performance.Text3.text.empty()) append(std::to_string(currentCount) + "TZ");
}

void LiveWriter::writeTimeout() {
    if (!f_.performance.Text3.text.empty()) append(std::to_string(kMaxCount) + "TZ");
}

bool LiveWriter::countTick() {
    if (idleTicks + 1 > kMaxCount) {
        idleTicks = kMaxCount;
        return true;
    }
    ++idleTicks;
    return false;
}

void LiveWriter::recount() { currentCount = std::min(2 * ((idleTicks + 1) / 2), kMaxCount); }

}  // namespace lumor
