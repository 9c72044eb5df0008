// A started main form with helpers for the chord panel: editing its boxes as a user does
// (focus, type, leave) and the chord channels' messages.
#pragma once

#include <string>
#include <vector>

#include "support/form_fixture.h"

namespace lumor::test {

struct ChordFixture : LiveFixture {
    ChordPart& chords() { return form.chords; }
    SharedState& s() { return form.s; }
    // Types into a box and leaves it for a button, as a user does. (The keyboard button
    // would reset the accompaniment counters when it takes the focus.)
    void edit(TextBox& box, const std::string& text) {
        form.controls.setFocus(&box);
        box.setText(text);
        form.controls.setFocus(&form.chords.Command4);
    }
    // The three templates and the order, typed in; the order's edit recognises and expands.
    void use(const std::string& voice1, const std::string& voice2, const std::string& lastBar,
             const std::string& order) {
        edit(chords().Text4, voice1);
        edit(chords().Text5, voice2);
        edit(chords().Text7, lastBar);
        edit(chords().Text6, order);
        takeSent();
    }
    // Presses the audition and returns the virtual time of the press in ms.
    long long startAudition() {
        chords().Check6.userClick();
        return clock.now() / 1000;
    }
};

// The messages on one channel.
inline std::vector<TimedMidi> onChannel(const std::vector<TimedMidi>& sent, int channel) {
    std::vector<TimedMidi> out;
    for (const TimedMidi& m : sent)
        if (channelOf(m.msg) == channel) out.push_back(m);
    return out;
}

}  // namespace lumor::test
