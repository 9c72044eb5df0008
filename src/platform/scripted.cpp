/*
 * Answers dialogs from a queue filled beforehand while recording requests, and draws random
 * numbers that repeat for a given seed.
 */
#include "platform/scripted.h"

#include <chrono>

namespace lumor {

void ScriptedDialogs::messageBox(const std::string& caption, const std::string& text, BoxIcon icon,
                                 int timeoutMs) {
    boxes.push_back({caption, text, icon, timeoutMs});
}

// File dialogs and input boxes take from the same queue, so answers must be queued in the order
// the dialogs open; an empty queue counts as a cancel.
std::optional<std::string> ScriptedDialogs::fileDialog(const FileDialogRequest& request) {
    fileRequests.push_back(request);
    if (answers.empty()) return std::nullopt;
    auto a = answers.front();
    answers.pop_front();
    return a;
}

std::optional<std::string> ScriptedDialogs::inputBox(const std::string&, const std::string&,
                                                     const std::string&) {
    if (answers.empty()) return std::nullopt;
    auto a = answers.front();
    answers.pop_front();
    return a;
}

bool ScriptedDialogs::openUrl(const std::string& url) {
    urlsOpened.push_back(url);
    return !urlsFail;
}

SeededRandom::SeededRandom(std::optional<unsigned> seed)
    : fixed_(seed.has_value()), gen_(seed.value_or(0)) {
    if (!fixed_) reseedFromClock();
}

// generate_canonical can round up to 1.0 in some libraries; the factor keeps the result below 1.
double SeededRandom::next() { return std::generate_canonical<double, 53>(gen_) * (1.0 - 1e-12); }

void SeededRandom::reseedFromClock() {
    // With a given seed the sequence runs on undisturbed.
    if (fixed_) return;
    gen_.seed(unsigned(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
}

}  // namespace lumor
