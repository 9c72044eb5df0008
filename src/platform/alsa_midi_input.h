// The program's MIDI input on the ALSA sequencer: the port "Lumor 输入", connected at start to
// every port that sends MIDI (hardware and software, not the program's own, not the System
// client's Timer and Announce) and to each new one as the System Announce port tells of it;
// sources that go are forgotten. Events are read on a thread of their own and reach the
// window thread through a MidiInputQueue. Without a sequencer (/dev/snd/seq absent) there is
// no port and nothing is read.
#pragma once

#include <string>
#include <thread>
#include <vector>

#include "platform/midi_input_queue.h"

struct _snd_seq;        // libasound's sequencer handle
struct snd_midi_event;  // libasound's event-to-bytes decoder
struct snd_seq_event;

namespace lumor {

inline constexpr const char* kMidiInputPortName = "Lumor 输入";

class AlsaMidiInput {
  public:
    // Opens the port and connects the sources there are; reading starts with start().
    AlsaMidiInput();
    ~AlsaMidiInput();
    AlsaMidiInput(const AlsaMidiInput&) = delete;
    AlsaMidiInput& operator=(const AlsaMidiInput&) = delete;

    bool available() const { return seq_ != nullptr; }
    // Where the messages and the sources go; give it its wake before start().
    MidiInputQueue& queue() { return queue_; }
    // Starts the reader thread (nothing without a sequencer, or when it runs already).
    void start();
    // Stops the reader for good and waits for it: nothing is fed or woken afterwards.
    void stop();
    // The sequencer address of the port, -1 without one.
    int client() const { return ownClient_; }
    int port() const { return ownPort_; }

  private:
    struct Source {
        int client;
        int port;
        std::string name;
    };
    void run();
    void readPending();
    void handle(const snd_seq_event& ev);
    void connectAll();
    // Connects port client:port when it sends MIDI and is not the program's own. True when
    // it is a new source.
    bool consider(int client, int port);
    // A source connected to the port (by us or by someone else), neither the System client nor
    // the program's own. True when it is a new one.
    bool add(int client, int port);
    // Port -1: every port of the client. True when a source went.
    bool forget(int client, int port);
    bool isOurs(int client);
    void publish();

    _snd_seq* seq_ = nullptr;
    snd_midi_event* decoder_ = nullptr;
    int ownClient_ = -1;
    int ownPort_ = -1;
    int stopFd_ = -1;  // an eventfd: written to stop the reader
    std::thread reader_;
    std::vector<Source> sources_;  // the reader's (the constructor's before it starts)
    MidiInputQueue queue_;
};

}  // namespace lumor
