#include "platform/alsa_midi_input.h"

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>

#include "platform/alsa_midi.h"
#include "support/midi_matchers.h"
#ifdef LUMOR_FAKE_SEQUENCER
#include "fake_seq/fake_sequencer.h"
#endif

// Built twice: against the machine's sequencer (these tests skip without /dev/snd/seq), and
// against the sequencer of tests/fake_seq in an executable of its own.

namespace lumor::test {
namespace {

#ifdef LUMOR_FAKE_SEQUENCER
bool haveSequencer() { return true; }
#else
bool haveSequencer() { return access("/dev/snd/seq", R_OK | W_OK) == 0; }
#endif

// A program on the sequencer with a port that sends MIDI, as a keyboard's is.
class KeyboardClient {
  public:
    explicit KeyboardClient(const char* name) {
        if (snd_seq_open(&seq_, "default", SND_SEQ_OPEN_DUPLEX, 0) < 0) {
            seq_ = nullptr;
            return;
        }
        snd_seq_set_client_name(seq_, name);
        port_ = snd_seq_create_simple_port(
            seq_, "out", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
            SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    }
    ~KeyboardClient() { close(); }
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
    // A channel message as its sequencer event; status 0xF0: a short system-exclusive message.
    void send(int status, int d1, int d2) {
        static unsigned char sysex[] = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
        snd_seq_event_t ev;
        if (status == 0xF0) {
            snd_seq_ev_clear(&ev);
            snd_seq_ev_set_sysex(&ev, sizeof sysex, sysex);
        } else {
            channelEvent(msg(status, d1, d2), ev);
        }
        snd_seq_ev_set_source(&ev, port_);
        snd_seq_ev_set_subs(&ev);
        snd_seq_ev_set_direct(&ev);
        snd_seq_event_output_direct(seq_, &ev);
    }

  private:
    snd_seq_t* seq_ = nullptr;
    int port_ = -1;
};

#ifdef LUMOR_FAKE_SEQUENCER
// The keyboard stands for another program: its client reports another process.
class SendingClient : public KeyboardClient {
  public:
    explicit SendingClient(const char* name) : KeyboardClient((pidOfNext(), name)) {}

  private:
    static void pidOfNext() { fakeseq::setNextClientPid(int(getpid()) + 1); }
};
#else
// The keyboard in a process of its own, as another program is (Lumor never listens to its
// own process's clients); it does what the test asks over a pipe.
class SendingClient {
  public:
    explicit SendingClient(const char* name) {
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
        child_ = fork();
        if (child_ == 0) {
            ::close(toChild[1]);
            ::close(fromChild[0]);
            serve(name, toChild[0], fromChild[1]);
            _exit(0);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        to_ = toChild[1];
        from_ = fromChild[0];
        ok_ = child_ > 0 && ask({'?'}) == 1;
    }
    ~SendingClient() { close(); }
    bool ok() const { return ok_; }
    bool connectTo(int client, const std::string& name) {
        Command c{'c', client};
        std::strncpy(c.name, name.c_str(), sizeof c.name - 1);
        return ask(c) == 1;
    }
    void send(int status, int d1, int d2) { ask({'s', status, d1, d2}); }
    void close() {
        if (child_ <= 0) return;
        ask({'q'});
        waitpid(child_, nullptr, 0);
        ::close(to_);
        ::close(from_);
        child_ = -1;
    }

  private:
    struct Command {
        char op;
        int a = 0, b = 0, c = 0;
        char name[64] = {};
    };
    int ask(const Command& c) {
        int answer = -1;
        if (write(to_, &c, sizeof c) != sizeof c || read(from_, &answer, sizeof answer) <= 0)
            return -1;
        return answer;
    }
    static void serve(const char* name, int in, int out) {
        KeyboardClient keyboard(name);
        Command c;
        while (read(in, &c, sizeof c) == sizeof c) {
            int answer = 1;
            if (c.op == '?') answer = keyboard.ok() ? 1 : 0;
            if (c.op == 'c') answer = keyboard.connectTo(c.a, c.name) ? 1 : 0;
            if (c.op == 's') keyboard.send(c.a, c.b, c.c);
            if (c.op == 'q') keyboard.close();
            if (write(out, &answer, sizeof answer) != sizeof answer || c.op == 'q') return;
        }
    }
    pid_t child_ = -1;
    int to_ = -1, from_ = -1;
    bool ok_ = false;
};
#endif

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

#ifndef LUMOR_FAKE_SEQUENCER
TEST(AlsaMidiInput, WithoutASequencerThereIsNoPort) {
    if (haveSequencer()) GTEST_SKIP() << "this machine has a sequencer";
    AlsaMidiInput in;
    EXPECT_FALSE(in.available());
    EXPECT_EQ(in.client(), -1);
    in.start();  // nothing to read: no thread
    EXPECT_TRUE(in.queue().sources().empty());
}
#endif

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

#ifdef LUMOR_FAKE_SEQUENCER
TEST(AlsaMidiInput, TakesOnlyPortsThatSendAndEveryChannelMessageWhole) {
    // Another program's port that only takes MIDI (a synthesizer), and one that asks not to be
    // connected by others.
    const auto open = [](const char* name, unsigned caps) {
        snd_seq_t* seq = nullptr;
        fakeseq::setNextClientPid(int(getpid()) + 1);
        EXPECT_EQ(snd_seq_open(&seq, "default", SND_SEQ_OPEN_DUPLEX, 0), 0);
        snd_seq_set_client_name(seq, name);
        snd_seq_create_simple_port(seq, "port", caps, SND_SEQ_PORT_TYPE_APPLICATION);
        return seq;
    };
    snd_seq_t* synth =
        open("lumor-test-synth", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE);
    snd_seq_t* hidden =
        open("lumor-test-hidden",
             SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ | SND_SEQ_PORT_CAP_NO_EXPORT);
    AlsaMidiInput in;
    ASSERT_TRUE(in.available());
    Window window(in);
    in.start();
    SendingClient keys("lumor-test-keys");
    ASSERT_TRUE(window.until([&] { return window.hasSource("lumor-test-keys: out"); }));
    EXPECT_EQ(in.queue().sources(), std::vector<std::string>{"lumor-test-keys: out"});

    // Each kind of channel message arrives as its bytes; system-exclusive data is read past.
    keys.send(0x80, 60, 64);
    keys.send(0xF0, 0, 0);
    keys.send(0xC3, 5, 0);
    keys.send(0xD1, 90, 0);
    keys.send(0xE2, 0x11, 0x40);
    keys.send(0xB0, 123, 0);
    EXPECT_TRUE(window.until([&] { return window.messages.size() >= 5; }));
    EXPECT_EQ(window.messages,
              (std::vector<std::uint32_t>{msg(0x80, 60, 64), msg(0xC3, 5, 0), msg(0xD1, 90, 0),
                                          msg(0xE2, 0x11, 0x40), msg(0xB0, 123, 0)}));
    // The keyboard's program ends: its port goes from the list.
    keys.close();
    EXPECT_TRUE(window.until([&] { return in.queue().sources().empty(); }));
    snd_seq_close(synth);
    snd_seq_close(hidden);
}
#endif

}  // namespace
}  // namespace lumor::test
