// The JSON Lines record written by the headless session (standard output) and by the
// GUI's --log option (a file).
#pragma once

#include <cstdio>
#include <ostream>
#include <string>

#include "core/ports.h"

namespace lumor {

class JsonLinesLog : public EventLog {
  public:
    JsonLinesLog(const Clock& clock, std::ostream& out) : clock_(clock), out_(out) {}

    void midi(std::uint32_t msg) override;
    void box(const std::string& caption, const std::string& text, int timeoutMs) override;
    void effect(const std::optional<std::string>& relativePath) override;
    void exit(int status) override;
    void mci(const std::string& command) override;
    void raw(const std::string& jsonWithoutTime) override;

  private:
    void line(const std::string& body);
    const Clock& clock_;
    std::ostream& out_;
};

}  // namespace lumor
