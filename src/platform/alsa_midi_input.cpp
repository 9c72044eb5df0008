/*
 * Gathers MIDI from other sequencer clients into one port and hands the bytes to a queue. The
 * constructor opens the client, subscribes to the announce port and connects the ports it finds;
 * start() then launches a thread that polls the sequencer. Announcements and MIDI arrive through
 * the same input, so handle() sorts them: announcements change sources_, the rest is decoded and
 * fed to queue_. sources_ has no lock, because the constructor is done with it before the reader
 * can start and from then on only the reader touches it.
 */
#include "platform/alsa_midi_input.h"

#include <alsa/asoundlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/alsa_midi.h"

namespace lumor {

namespace {
// The longest event decoded is a registered or non-registered parameter: four controller
// messages, twelve bytes. System-exclusive events are never decoded.
constexpr long kDecodeBytes = 16;
// Both bits are needed: the port can be read from, and other clients may subscribe to it.
constexpr unsigned kSends = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
}  // namespace

AlsaMidiInput::AlsaMidiInput() {
    silenceAlsaErrors();
    if (snd_seq_open(&seq_, "default", SND_SEQ_OPEN_INPUT, SND_SEQ_NONBLOCK) < 0) {
        seq_ = nullptr;
        return;
    }
    snd_seq_set_client_name(seq_, "Lumor");
    ownClient_ = snd_seq_client_id(seq_);
    ownPort_ = snd_seq_create_simple_port(
        seq_, kMidiInputPortName, SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    stopFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // One failure undoes whatever was set up, so the object ends up just as if there were no
    // sequencer and available() is false.
    if (ownPort_ < 0 || stopFd_ < 0 || snd_midi_event_new(kDecodeBytes, &decoder_) < 0 ||
        snd_seq_connect_from(seq_, ownPort_, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE) <
            0) {
        if (decoder_) snd_midi_event_free(decoder_);
        decoder_ = nullptr;
        if (stopFd_ >= 0) close(stopFd_);
        stopFd_ = -1;
        snd_seq_close(seq_);
        seq_ = nullptr;
        ownClient_ = ownPort_ = -1;
        return;
    }
    // Every decoded message starts with its status byte.
    snd_midi_event_no_status(decoder_, 1);
    // Scanned only after the announce subscription: a port that appears during the scan is
    // announced as well, and the duplicate check drops whichever comes second.
    connectAll();
}

// The reader uses the decoder, the eventfd and the sequencer, so it must be joined before they are
// released.
AlsaMidiInput::~AlsaMidiInput() {
    stop();
    if (decoder_) snd_midi_event_free(decoder_);
    if (stopFd_ >= 0) close(stopFd_);
    if (seq_) snd_seq_close(seq_);
}

void AlsaMidiInput::start() {
    if (!seq_ || reader_.joinable()) return;
    reader_ = std::thread([this] { run(); });
}

// The eventfd's count is never read back, so it stays readable and a reader started later would
// return at its first poll.
void AlsaMidiInput::stop() {
    if (!reader_.joinable()) return;
    const std::uint64_t one = 1;
    while (write(stopFd_, &one, sizeof one) < 0 && errno == EINTR) {
    }
    reader_.join();
}

// Polls the sequencer's n descriptors plus the stop eventfd in the last slot: with n = 1, fds[0]
// is the sequencer and fds[1] the eventfd.
void AlsaMidiInput::run() {
    const int n = snd_seq_poll_descriptors_count(seq_, POLLIN);
    if (n <= 0) return;
    std::vector<pollfd> fds(size_t(n) + 1);
    snd_seq_poll_descriptors(seq_, fds.data(), unsigned(n), POLLIN);
    fds[size_t(n)] = {stopFd_, POLLIN, 0};
    for (;;) {
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // Tested before reading, so a stop is not held up by a steady stream of events.
        if (fds[size_t(n)].revents != 0) return;
        // A sequencer that went away leaves nothing more to read.
        for (int k = 0; k < n; ++k)
            if (fds[size_t(k)].revents & (POLLERR | POLLHUP | POLLNVAL)) return;
        readPending();
    }
}

// Drains the input completely, since libasound may hold events in its own buffer that poll() does
// not report. The handle is non-blocking, so an empty input returns a negative code and ends the
// loop.
void AlsaMidiInput::readPending() {
    for (;;) {
        snd_seq_event_t* ev = nullptr;
        const int r = snd_seq_event_input(seq_, &ev);
        // The sequencer's own buffer overflowed: what did not fit is lost, the rest goes on.
        if (r == -ENOSPC) continue;
        if (r < 0 || !ev) return;
        handle(*ev);
    }
}

void AlsaMidiInput::handle(const snd_seq_event_t& ev) {
    // Connections between other clients are announced too; only those that end at this port
    // matter.
    const auto toUs = [&] {
        return ev.data.connect.dest.client == ownClient_ && ev.data.connect.dest.port == ownPort_;
    };
    bool changed = false;
    switch (ev.type) {
        case SND_SEQ_EVENT_PORT_START:
        case SND_SEQ_EVENT_PORT_CHANGE:
            // A changed port is looked at again because it may have gained the capabilities it
            // lacked when it started.
            changed = consider(ev.data.addr.client, ev.data.addr.port);
            break;
        case SND_SEQ_EVENT_PORT_EXIT:
            changed = forget(ev.data.addr.client, ev.data.addr.port);
            break;
        case SND_SEQ_EVENT_CLIENT_EXIT:
            changed = forget(ev.data.addr.client, -1);
            break;
        case SND_SEQ_EVENT_PORT_SUBSCRIBED:
            // The connection made by consider() comes back as this event; add() finds the source
            // listed and reports no change.
            changed = toUs() && add(ev.data.connect.sender.client, ev.data.connect.sender.port);
            break;
        case SND_SEQ_EVENT_PORT_UNSUBSCRIBED:
            changed = toUs() && forget(ev.data.connect.sender.client, ev.data.connect.sender.port);
            break;
        case SND_SEQ_EVENT_CLIENT_START:
        case SND_SEQ_EVENT_CLIENT_CHANGE:
        case SND_SEQ_EVENT_SYSEX:
            return;
        default: {
            unsigned char bytes[kDecodeBytes];
            // Events that are no MIDI message (timer and queue events) decode to nothing.
            const long count = snd_midi_event_decode(decoder_, bytes, kDecodeBytes, &ev);
            if (count > 0) queue_.feed(bytes, size_t(count));
            return;
        }
    }
    if (changed) publish();
}

// Both queries step to the next higher number, so they start from -1. The port is reset for each
// client, or the scan would carry on from the previous client's last port number.
void AlsaMidiInput::connectAll() {
    snd_seq_client_info_t* client;
    snd_seq_port_info_t* port;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(seq_, client) >= 0) {
        const int id = snd_seq_client_info_get_client(client);
        snd_seq_port_info_set_client(port, id);
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(seq_, port) >= 0)
            consider(id, snd_seq_port_info_get_port(port));
    }
    publish();
}

bool AlsaMidiInput::isOurs(int client) {
    if (client == ownClient_) return true;
    // The program's MIDI output is a client of its own: never listen to what we send.
    snd_seq_client_info_t* info;
    snd_seq_client_info_alloca(&info);
    // A client that has already gone counts as not ours; the lookups that follow in consider() and
    // add() fail for it and reject it.
    if (snd_seq_get_any_client_info(seq_, client, info) < 0) return false;
    return snd_seq_client_info_get_pid(info) == getpid();
}

bool AlsaMidiInput::consider(int client, int port) {
    if (client == SND_SEQ_CLIENT_SYSTEM || isOurs(client)) return false;
    for (const Source& s : sources_)
        if (s.client == client && s.port == port) return false;
    snd_seq_port_info_t* info;
    snd_seq_port_info_alloca(&info);
    if (snd_seq_get_any_port_info(seq_, client, port, info) < 0) return false;
    const unsigned caps = snd_seq_port_info_get_capability(info);
    // A port marked NO_EXPORT asks not to be connected by others.
    if ((caps & kSends) != kSends || (caps & SND_SEQ_PORT_CAP_NO_EXPORT)) return false;
    const int r = snd_seq_connect_from(seq_, ownPort_, client, port);
    // -EBUSY means the subscription already exists, so the port is a source all the same.
    if (r < 0 && r != -EBUSY) return false;
    return add(client, port);
}

// Reached from consider() after connecting, and straight from an announcement when someone else
// made the connection; hence the checks are repeated here.
bool AlsaMidiInput::add(int client, int port) {
    // Our own subscription to the announce port is announced too.
    if (client == SND_SEQ_CLIENT_SYSTEM || isOurs(client)) return false;
    for (const Source& s : sources_)
        if (s.client == client && s.port == port) return false;
    snd_seq_client_info_t* clientInfo;
    snd_seq_port_info_t* portInfo;
    snd_seq_client_info_alloca(&clientInfo);
    snd_seq_port_info_alloca(&portInfo);
    if (snd_seq_get_any_client_info(seq_, client, clientInfo) < 0 ||
        snd_seq_get_any_port_info(seq_, client, port, portInfo) < 0)
        return false;
    sources_.push_back({client, port,
                        std::string(snd_seq_client_info_get_name(clientInfo)) + ": " +
                            snd_seq_port_info_get_name(portInfo)});
    return true;
}

// Only drops the entries, without disconnecting. With sources 20:0, 20:1 and 24:0, forget(20, -1)
// leaves 24:0; port 0 is a real port, so only negative numbers stand for all.
bool AlsaMidiInput::forget(int client, int port) {
    const auto gone = std::remove_if(sources_.begin(), sources_.end(), [&](const Source& s) {
        return s.client == client && (port < 0 || s.port == port);
    });
    if (gone == sources_.end()) return false;
    sources_.erase(gone, sources_.end());
    return true;
}

// Hands over the whole list as a fresh copy of the names, so the receiver never looks into
// sources_.
void AlsaMidiInput::publish() {
    std::vector<std::string> names;
    names.reserve(sources_.size());
    for (const Source& s : sources_) names.push_back(s.name);
    queue_.setSources(std::move(names));
}

}  // namespace lumor
