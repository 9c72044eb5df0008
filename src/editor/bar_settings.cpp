// The per-bar settings record and the stores' operations the window runs: saving and
// restoring a bar's settings, renumbering before playback, clearing the score.
#include <algorithm>

#include "core/instruments.h"
#include "core/voices.h"
#include "editor/bar_record.h"
#include "editor/editor_form.h"

namespace lumor {

namespace {

// The drum step table's slots of the cells of `bar` take each percussion row's current
// instrument and volume.
void prepareBarDrums(EditorForm& f, int bar) {
    // A bar outside the store is skipped, which keeps the table index below in range for the
    // current time signature.
    if (bar < 0 || bar > lastBarLimit(f.barLastCell)) return;
    SharedState& s = f.context.s;
    const int cells = f.cellsPerBar();
    for (int k = 0; k < kPercussionRows; ++k) {
        const int slot = kMelodicRows + k;
        const int position = std::clamp(f.SYYQ[slot].position, 0, kPercussionCount - 1);
        const int volume = s.voiceVolume[size_t(slot)];
        for (int p = 0; p < cells; ++p) {
            // With 16 cells a bar, bar 2 covers steps 32 to 47. The same row setting goes into
            // each of them, whether or not the cell holds a strike.
            DrumSlot& d = s.drumStepTable.at(bar * cells + p, k);
            d.note = std::int16_t(kFirstPercussionNote + position);
            d.velocity = std::int16_t(clampVolume(volume));
            d.message = percussionMessage(position, volume);
        }
    }
}

}  // namespace

// Both checks come before any assignment, so a refused save leaves the live volumes, the programs
// and the bar's earlier record as they were.
void EditorForm::BCXJ() {
    if (currentBar < 0 || currentBar >= kSettingsBars) {
        showEditorNotice(context.ports, "只能保存软件第0到第" + std::to_string(kSettingsBars - 1) +
                                            "小节的设置，本小节的设置没有保存！");
        return;
    }
    const int speed = numberInText(DQSUDU.text);
    if (speed < kLowestSpeed || speed > kHighestSpeed) {
        showEditorNotice(context.ports, "速度应在" + std::to_string(kLowestSpeed) + "到" +
                                            std::to_string(kHighestSpeed) +
                                            "之间，本小节的设置没有保存！");
        return;
    }
    BarRecord r;
    r.barNo = currentBar;
    for (int slot = 0; slot < kEditorRows; ++slot) {
        const int volume = wholeNumberInText(YQYL[slot].text);
        context.s.voiceVolume[size_t(slot)] = volume;
        const int position = SYYQ[slot].position;
        // A melodic selector has the silent entry at position 0, so position 1 is program 0 and
        // position 0 gives -1. Percussion positions are stored unshifted.
        const int instrument = isMelodicSlot(slot) ? position - 1 : position;
        store.voiceProgram[size_t(slot)] = instrument;
        r.instrument[size_t(slot)] =
            isMelodicSlot(slot) && instrument < 0 ? kSilentProgram : instrument;
        r.volume[size_t(slot)] = volume;
    }
    r.depth = HScroll3.value;
    r.vibrato = Check1[0].value != 0;
    r.crescendo = Check1[1].value != 0;
    // With no key selected the position is negative, and key 0 is saved.
    r.keyIndex = std::max(DQYD.position, 0);
    r.speed = speed;
    BarSettings[size_t(currentBar)] = encodeBarRecord(r);
}

// Restores the current bar's record into the stores, the window's controls and the MIDI device. A
// bar without a valid record changes nothing, so the settings in force carry on into it.
void EditorForm::CXTSB() {
    // hasSavedSettings covers a negative bar; the upper limit is tested here because BarSettings
    // has entries for bars that cannot hold a record.
    if (currentBar >= kSettingsBars || !hasSavedSettings(currentBar)) return;
    const auto r = decodeBarRecord(BarSettings[size_t(currentBar)]);
    if (!r) return;
    SharedState& s = context.s;
    for (int slot = 0; slot < kEditorRows; ++slot) {
        const int instrument = r->instrument[size_t(slot)];
        const int volume = r->volume[size_t(slot)];
        store.voiceProgram[size_t(slot)] = instrument;
        s.voiceVolume[size_t(slot)] = volume;
        YQYL[slot].type(std::to_string(volume));
        // The reverse of the shift in BCXJ: the silent program -1 selects position 0, program 0
        // selects position 1.
        SYYQ[slot].choose(isMelodicSlot(slot) ? instrument + 1 : instrument);
    }
    DQYD.choose(r->keyIndex);
    DQSUDU.type(std::to_string(r->speed));
    HScroll3.setValue(r->depth);
    Check1[0].setValue(r->vibrato ? 1 : 0);
    Check1[1].setValue(r->crescendo ? 1 : 0);
    // A row on the silent entry has no program to send.
    for (int channel = 0; channel < kMelodicRows; ++channel) {
        const int program = store.voiceProgram[size_t(channel)];
        if (program >= 0 && program <= 127) context.midi.ProgramChange(channel, 0, program);
    }
    // Runs after the loop above, because it reads the percussion selectors and volumes just
    // restored.
    prepareBarDrums(*this, currentBar);
    s.TickMs = tickMsForSpeed(numberInText(DQSUDU.text));
}

// A text of up to four characters is an empty entry or just the bar number that normaliseForSave
// fills in; a longer one counts as a record, though its content is not checked here.
bool EditorForm::hasSavedSettings(int bar) const {
    return bar >= 0 && bar < int(BarSettings.size()) && BarSettings[size_t(bar)].size() > 4;
}

// The current bar's drum slots are written last, so they end up with the instruments and volumes
// now selected.
void EditorForm::renumber() {
    renumberCells(store, context.s.drumStepTable, barLastCell);
    prepareBarDrums(*this, currentBar);
}

// Clears the saved bar settings along with the score, sized by the time signature in force at the
// call.
void EditorForm::QKYP() { clearScore(store, BarSettings, barLastCell); }

}  // namespace lumor
