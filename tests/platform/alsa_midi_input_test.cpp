#include "platform/alsa_midi_input.h"

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/alsa_midi.h"
#include "support/midi_matchers.h"

namespace lumor::test {
namespace {

bool haveSequencer() { return access("/dev/snd/seq", R_OK | W_OK) == 0; }

// Another program on the sequencer with a port that sends MIDI, as a keyboard's is.
class SendingClient {
  public:
    explicit SendingClient(const char* name) {
        if (snd_seq_open(&seq_, "default", SND_SEQ_OPEN_DUPLEX, 0) < 0) {
            seq_ = nullptr;
            return;
        }
        snd_seq_set_client_name(seq_, name);
        port_ = snd_seq_create_simple_port(
            seq_, "out", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
            SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    }
    ~SendingClient() { close(); }
    void close() {
        if (seq_) snd_seq_close(seq_);
        seq_ = nullptr;
    }
    bool ok() const { return seq_ && port_ >= 0; }
    // The port named `name` of client `client`, as a user would pick it from a list.
    bool connectTo(int client, const std::string& name) {
        snd_seq_port_info_t* info;
        snd_seq_port_info_alloca(&info);
        snd_seq_port_info_set_client(info, client);
        snd_seq_port_info_set_port(info, -1);
        while (snd_seq_query_next_port(seq_, info) >= 0) {
            if (name != snd_seq_port_info_get_name(info)) continue;
            const int r = snd_seq_connect_to(seq_, port_, client, snd_seq_port_info_get_port(info));
            // Lumor may have connected first, from the announcement of our port.
            return r == 0 || r == -EBUSY;
        }
        return false;
    }
    void send(int status, int d1, int d2) {
        snd_seq_event_t ev;
        snd_seq_ev_clear(&ev);
        if ((status & 0xF0) == 0x90)
            snd_seq_ev_set_noteon(&ev, status & 0x0F, d1, d2);
        else
            snd_seq_ev_set_controller(&ev, status & 0x0F, d1, d2);
        snd_seq_ev_set_source(&ev, port_);
        snd_seq_ev_set_subs(&ev);
        snd_seq_ev_set_direct(&ev);
        snd_seq_event_output_direct(seq_, &ev);
    }

  private:
    snd_seq_t* seq_ = nullptr;
    int port_ = -1;
};

// The window thread's side: what the input delivered, taken whenever it wakes.
class Window {
  public:
    explicit Window(AlsaMidiInput& in) : q_(in.queue()) {
        q_.onMessage = [this](std::uint32_t m) { messages.push_back(m); };
        q_.setWake([this] {
            const std::lock_guard<std::mutex> lock(m_);
            woken_ = true;
            cv_.notify_one();
        });
    }
    // Delivers what arrives until `done` holds, for at most five seconds.
    template <class Done>
    bool until(Done done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;) {
            q_.deliver();
            if (done()) return true;
            std::unique_lock<std::mutex> lock(m_);
            if (!cv_.wait_until(lock, end, [this] { return woken_; })) return done();
            woken_ = false;
        }
    }
    bool hasSource(const std::string& name) const {
        const auto s = q_.sources();
        return std::find(s.begin(), s.end(), name) != s.end();
    }
    std::vector<std::uint32_t> messages;

  private:
    MidiInputQueue& q_;
    std::mutex m_;
    std::condition_variable cv_;
    bool woken_ = false;
};

TEST(AlsaMidiInput, WithoutASequencerThereIsNoPort) {
    if (haveSequencer()) GTEST_SKIP() << "this machine has a sequencer";
    AlsaMidiInput in;
    EXPECT_FALSE(in.available());
    EXPECT_EQ(in.client(), -1);
    in.start();  // nothing to read: no thread
    EXPECT_TRUE(in.queue().sources().empty());
}

TEST(AlsaMidiInput, APortThatConnectsToLumorInputSendsItsNotesToTheWindow) {
    if (!haveSequencer()) GTEST_SKIP() << "no /dev/snd/seq";
    AlsaMidiInput in;
    ASSERT_TRUE(in.available());
    Window window(in);
    in.start();
    SendingClient keyboard("lumor-test-keys");
    ASSERT_TRUE(keyboard.ok());
    ASSERT_TRUE(keyboard.connectTo(in.client(), kMidiInputPortName));
    EXPECT_TRUE(window.until([&] { return window.hasSource("lumor-test-keys: out"); }));
    keyboard.send(0x90, 60, 100);
    keyboard.send(0xB0, 64, 127);
    EXPECT_TRUE(window.until([&] { return window.messages.size() >= 2; }));
    EXPECT_EQ(window.messages,
              (std::vector<std::uint32_t>{msg(0x90, 60, 100), msg(0xB0, 64, 127)}));
    // The port goes: it is forgotten.
    keyboard.close();
    EXPECT_TRUE(window.until([&] { return !window.hasSource("lumor-test-keys: out"); }));
}

TEST(AlsaMidiInput, ConnectsThePortsThereAreAndNewOnesButNotItsOwn) {
    if (!haveSequencer()) GTEST_SKIP() << "no /dev/snd/seq";
    SendingClient before("lumor-test-before");
    ASSERT_TRUE(before.ok());
    AlsaMidiPorts output;  // the program's MIDI output: a client of its own, never listened to
    AlsaMidiInput in;
    ASSERT_TRUE(in.available());
    Window window(in);
    in.start();
    EXPECT_TRUE(window.until([&] { return window.hasSource("lumor-test-before: out"); }));
    SendingClient after("lumor-test-after");
    ASSERT_TRUE(after.ok());
    EXPECT_TRUE(window.until([&] { return window.hasSource("lumor-test-after: out"); }));
    for (const std::string& s : in.queue().sources()) {
        EXPECT_EQ(s.find("Lumor:"), std::string::npos) << s;
        EXPECT_EQ(s.find("System:"), std::string::npos) << s;
    }
    // Both send; the notes arrive, from each once.
    before.send(0x90, 60, 1);
    after.send(0x91, 62, 2);
    EXPECT_TRUE(window.until([&] { return window.messages.size() >= 2; }));
    std::sort(window.messages.begin(), window.messages.end());
    EXPECT_EQ(window.messages, (std::vector<std::uint32_t>{msg(0x90, 60, 1), msg(0x91, 62, 2)}));
}

}  // namespace
}  // namespace lumor::test
