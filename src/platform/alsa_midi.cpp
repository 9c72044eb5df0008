/*
 * Sends packed MIDI messages to other programs and devices through the ALSA sequencer. The
 * constructor opens a client with one output port and lists the writable destinations; send and
 * check then take an index into that list. Each refresh rebuilds the list, so an index is valid
 * only until the next one. If opening fails, seq_ stays null, the list is empty and calls return
 * -ENODEV.
 */
#include "platform/alsa_midi.h"

#include <alsa/asoundlib.h>

#include <cerrno>
#include <mutex>

namespace lumor {

namespace {
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
}  // namespace

// The handler is global to the library, so it is installed once per process, however many objects
// or threads ask for it.
void silenceAlsaErrors() {
    static std::once_flag once;
    std::call_once(once, [] { snd_lib_error_set_handler(ignoreAlsaError); });
}

AlsaMidiPorts::AlsaMidiPorts() {
    silenceAlsaErrors();
    if (snd_seq_open(&seq_, "default", SND_SEQ_OPEN_OUTPUT, 0) < 0) {
        seq_ = nullptr;
        return;
    }
    snd_seq_set_client_name(seq_, "Lumor");
    // The client number must be known before refresh runs, which uses it to keep this program out
    // of its own list.
    ownClient_ = snd_seq_client_id(seq_);
    ownPort_ = snd_seq_create_simple_port(
        seq_, "Lumor MIDI out", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (ownPort_ < 0) {
        snd_seq_close(seq_);
        seq_ = nullptr;
        return;
    }
    refresh();
}

AlsaMidiPorts::~AlsaMidiPorts() {
    if (seq_) snd_seq_close(seq_);
}

void AlsaMidiPorts::refresh() {
    ports_.clear();
    if (!seq_) return;
    snd_seq_client_info_t* client;
    snd_seq_port_info_t* port;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    // Starting from -1 makes the query return the first client; the port number is reset the same
    // way for each client.
    snd_seq_client_info_set_client(client, -1);
    const unsigned wanted = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
    while (snd_seq_query_next_client(seq_, client) >= 0) {
        const int id = snd_seq_client_info_get_client(client);
        if (id == SND_SEQ_CLIENT_SYSTEM || id == ownClient_) continue;
        snd_seq_port_info_set_client(port, id);
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(seq_, port) >= 0) {
            const unsigned caps = snd_seq_port_info_get_capability(port);
            // Both capabilities are required, writing and being subscribed to for writing; a port
            // with just one of them is skipped.
            if ((caps & wanted) != wanted || (caps & SND_SEQ_PORT_CAP_NO_EXPORT)) continue;
            ports_.push_back({id, snd_seq_port_info_get_port(port),
                              std::string(snd_seq_client_info_get_name(client)) + ": " +
                                  snd_seq_port_info_get_name(port)});
        }
    }
}

// Asks the sequencer again, because a port may have vanished since the list was built: its index
// still passes the range test but gives -ENOENT.
int AlsaMidiPorts::check(int index) {
    if (!seq_) return -ENODEV;
    if (index < 0 || index >= count()) return -EINVAL;
    snd_seq_port_info_t* info;
    snd_seq_port_info_alloca(&info);
    const Port& p = ports_[size_t(index)];
    return snd_seq_get_any_port_info(seq_, p.client, p.port, info) < 0 ? -ENOENT : 0;
}

// Unpacks status, then two data bytes cut to 7 bits: 0x643C90 is a note-on, channel 0, note 60,
// velocity 100. System messages (0xF0 and up) and values without a status bit give false.
bool channelEvent(std::uint32_t msg, snd_seq_event& ev) {
    const int status = int(msg & 0xFF);
    const int ch = status & 0x0F;
    const int d1 = int(msg >> 8) & 0x7F;
    const int d2 = int(msg >> 16) & 0x7F;
    snd_seq_ev_clear(&ev);
    switch (status & 0xF0) {
        case 0x80:
            snd_seq_ev_set_noteoff(&ev, ch, d1, d2);
            break;
        case 0x90:
            snd_seq_ev_set_noteon(&ev, ch, d1, d2);
            break;
        case 0xA0:
            snd_seq_ev_set_keypress(&ev, ch, d1, d2);
            break;
        case 0xB0:
            snd_seq_ev_set_controller(&ev, ch, d1, d2);
            break;
        case 0xC0:
            snd_seq_ev_set_pgmchange(&ev, ch, d1);
            break;
        case 0xD0:
            snd_seq_ev_set_chanpress(&ev, ch, d1);
            break;
        case 0xE0:
            // The 14-bit value has its low half first and is centred on 0: bytes 0 and 64 give 0,
            // 127 and 127 give 8191.
            snd_seq_ev_set_pitchbend(&ev, ch, (d1 | d2 << 7) - 8192);
            break;
        default:
            return false;
    }
    return true;
}

int AlsaMidiPorts::send(int index, std::uint32_t msg) {
    if (!seq_) return -ENODEV;
    if (index < 0 || index >= count()) return -EINVAL;
    snd_seq_event_t ev;
    // A message that has no channel event is dropped and reported as success.
    if (!channelEvent(msg, ev)) return 0;
    const Port& p = ports_[size_t(index)];
    snd_seq_ev_set_source(&ev, ownPort_);
    snd_seq_ev_set_dest(&ev, p.client, p.port);
    // Direct delivery skips the queues, and the output call below skips the client's buffer, so no
    // separate drain is needed.
    snd_seq_ev_set_direct(&ev);
    const int r = snd_seq_event_output_direct(seq_, &ev);
    return r < 0 ? r : 0;
}

}  // namespace lumor
