// External MIDI devices: the ALSA sequencer's output ports, reached through libasound.
// Without a sequencer (/dev/snd/seq absent) there are simply no ports.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct _snd_seq;  // libasound's sequencer handle
struct snd_seq_event;

namespace lumor {

// Channel message `msg` (status | data1 << 8 | data2 << 16) as a sequencer event, cleared
// first; false for anything but a channel message.
bool channelEvent(std::uint32_t msg, snd_seq_event& ev);

class AlsaMidiPorts {
  public:
    AlsaMidiPorts();
    ~AlsaMidiPorts();
    AlsaMidiPorts(const AlsaMidiPorts&) = delete;
    AlsaMidiPorts& operator=(const AlsaMidiPorts&) = delete;

    bool available() const { return seq_ != nullptr; }
    // Re-reads the ports that take MIDI, as "client name: port name" (not our own
    // client, not the System client).
    void refresh();
    int count() const { return int(ports_.size()); }
    const std::string& name(int index) const { return ports_[size_t(index)].name; }

    // 0 when port `index` of the last listing still exists, else a negative errno.
    int check(int index);
    // Sends a packed short message straight to port `index`: 0 or a negative errno.
    // Words without a channel status send nothing.
    int send(int index, std::uint32_t msg);

  private:
    struct Port {
        int client;
        int port;
        std::string name;
    };
    _snd_seq* seq_ = nullptr;
    int ownClient_ = -1;
    int ownPort_ = -1;
    std::vector<Port> ports_;
};

// ALSA prints every failure to stderr (SDL's ALSA output too); the program reports
// problems itself.
void silenceAlsaErrors();

}  // namespace lumor
