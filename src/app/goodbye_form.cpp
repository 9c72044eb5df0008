#include "app/goodbye_form.h"

namespace lumor {

GoodbyeForm::GoodbyeForm(Ports& ports) : timer(ports.timers, 4000), ports_(ports) {
    timer.onTimer = [this] { end(); };
}

void GoodbyeForm::load() { timer.start(); }

void GoodbyeForm::click() { end(); }

void GoodbyeForm::end() {
    // The timer and a click may both come; the program ends once.
    timer.stop();
    if (ended_) return;
    ended_ = true;
    ports_.app.quit(0);
}

}  // namespace lumor
