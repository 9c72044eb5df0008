/*
 * Keeps one process-wide registry of clients, ports and subscriptions behind a mutex and routes
 * events by copying them into per-client queues. An output call sends an event either to one
 * address or to the subscribers of its source port; new subscriptions and the coming and going of
 * clients and ports take the same route, sent from the System client's Announce port. Queuing an
 * event also bumps the receiver's eventfd, so a thread waiting in poll wakes and then fetches it
 * with snd_seq_event_input. The C functions take the lock; the registry's own methods expect it to
 * be held already.
 */
#include "fake_seq/fake_sequencer.h"

#include <alsa/asoundlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Holds the id alone; the state is looked up in World by that id, so a handle can outlive its
// client after reset().
struct _snd_seq {
    int client;
};

// Opaque to callers, who ask for its size and reserve the memory themselves. It has to stay plain
// data, because the library's alloca macros just zero the bytes and run no constructor. The same
// goes for the port record below.
struct _snd_seq_client_info {
    int client;
    int pid;
    char name[64];
};

struct _snd_seq_port_info {
    int client;
    int port;
    unsigned caps;
    char name[64];
};

namespace {

using Address = std::pair<int, int>;  // client, port

struct Port {
    std::string name;
    unsigned caps = 0;
};

struct Client {
    std::string name;
    int pid = 0;
    std::map<int, Port> ports;
    std::deque<snd_seq_event_t> inbox;
    snd_seq_event_t current{};  // the event snd_seq_event_input handed out last
    int wake = -1;              // an eventfd, readable while the inbox holds events
};

// The methods do not lock `m`, since the mutex is not recursive: a caller holds it across the
// whole operation, so that a change and its announcement form one step.
struct World {
    std::mutex m;
    std::map<int, std::unique_ptr<Client>> clients;
    std::set<std::pair<Address, Address>> subscriptions;  // sender, receiver
    // reset() leaves this counter alone, so a handle from before a reset cannot match a client
    // opened after it.
    int nextClient = 128;
    // 0 means that the next client reports the real process id.
    int nextPid = 0;

    World() { addSystem(); }
    void addSystem() {
        auto system = std::make_unique<Client>();
        system->name = "System";
        system->ports[SND_SEQ_PORT_SYSTEM_TIMER] = {
            "Timer", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_READ};
        system->ports[SND_SEQ_PORT_SYSTEM_ANNOUNCE] = {
            "Announce", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ};
        clients[SND_SEQ_CLIENT_SYSTEM] = std::move(system);
    }

    // Puts `ev` into the inbox of the client at `to`, addressed to it.
    void deliver(snd_seq_event_t ev, const Address& to) {
        // An unknown receiver drops the event silently. The System client is skipped as well:
        // nobody reads its inbox and its `wake` is -1.
        auto it = clients.find(to.first);
        if (it == clients.end() || it->first == SND_SEQ_CLIENT_SYSTEM) return;
        ev.dest.client = static_cast<unsigned char>(to.first);
        ev.dest.port = static_cast<unsigned char>(to.second);
        it->second->inbox.push_back(ev);
        // Adds one to the eventfd's counter, which makes the descriptor readable for poll.
        const std::uint64_t one = 1;
        (void)!write(it->second->wake, &one, sizeof one);
    }
    // To every subscriber of port `from`.
    void broadcast(const snd_seq_event_t& ev, const Address& from) {
        // The set is sorted by sender and then receiver, so the subscribers of one port get the
        // event in ascending address order.
        std::vector<Address> to;
        for (const auto& s : subscriptions)
            if (s.first == from) to.push_back(s.second);
        for (const Address& a : to) deliver(ev, a);
    }
    void announce(int type, const Address& addr) {
        snd_seq_event_t ev{};
        ev.type = static_cast<snd_seq_event_type_t>(type);
        ev.source.client = SND_SEQ_CLIENT_SYSTEM;
        ev.source.port = SND_SEQ_PORT_SYSTEM_ANNOUNCE;
        ev.data.addr.client = static_cast<unsigned char>(addr.first);
        ev.data.addr.port = static_cast<unsigned char>(addr.second);
        broadcast(ev, {SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE});
    }
    // Fills `data.connect`, with both ends of the link, where announce() fills `data.addr` with a
    // single address.
    void announceConnection(int type, const Address& sender, const Address& dest) {
        snd_seq_event_t ev{};
        ev.type = static_cast<snd_seq_event_type_t>(type);
        ev.source.client = SND_SEQ_CLIENT_SYSTEM;
        ev.source.port = SND_SEQ_PORT_SYSTEM_ANNOUNCE;
        ev.data.connect.sender.client = static_cast<unsigned char>(sender.first);
        ev.data.connect.sender.port = static_cast<unsigned char>(sender.second);
        ev.data.connect.dest.client = static_cast<unsigned char>(dest.first);
        ev.data.connect.dest.port = static_cast<unsigned char>(dest.second);
        broadcast(ev, {SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE});
    }
    // The pointer leads into the client's port map: use it under the lock, before the client can
    // be erased.
    const Port* port(int client, int port) const {
        auto c = clients.find(client);
        if (c == clients.end()) return nullptr;
        auto p = c->second->ports.find(port);
        return p == c->second->ports.end() ? nullptr : &p->second;
    }
    // Both ports must exist before their capabilities are looked at. The sender needs SUBS_READ
    // and the receiver SUBS_WRITE: System's Announce port can therefore be a sender, but as a
    // receiver it gives -EPERM.
    int subscribe(const Address& sender, const Address& dest) {
        const Port* from = port(sender.first, sender.second);
        const Port* to = port(dest.first, dest.second);
        if (!from || !to) return -ENOENT;
        if (!(from->caps & SND_SEQ_PORT_CAP_SUBS_READ) || !(to->caps & SND_SEQ_PORT_CAP_SUBS_WRITE))
            return -EPERM;
        // insert() reports false for a pair already in the set, so a repeated connection is
        // refused and not announced twice.
        if (!subscriptions.insert({sender, dest}).second) return -EBUSY;
        // The pair is stored by now, so a port that has just subscribed to Announce receives the
        // event about its own subscription.
        announceConnection(SND_SEQ_EVENT_PORT_SUBSCRIBED, sender, dest);
        return 0;
    }
};

// Built on first use, which keeps it independent of the order in which static objects of other
// files are initialised.
World& world() {
    static World w;
    return w;
}

void copyName(char (&to)[64], const std::string& from) {
    // strncpy writes no terminator when the source fills the space, hence the explicit one below;
    // names are cut to 63 bytes.
    std::strncpy(to, from.c_str(), sizeof to - 1);
    to[sizeof to - 1] = '\0';
}

void fillClient(snd_seq_client_info_t* info, int id, const Client& c) {
    // The id is written back too: the query functions use it as their cursor for the next call.
    info->client = id;
    info->pid = c.pid;
    copyName(info->name, c.name);
}

void fillPort(snd_seq_port_info_t* info, int client, int id, const Port& p) {
    info->client = client;
    info->port = id;
    info->caps = p.caps;
    copyName(info->name, p.name);
}

}  // namespace

namespace lumor::fakeseq {

// Applies to one client: snd_seq_open sets the value back to 0 after using it.
void setNextClientPid(int pid) {
    const std::lock_guard<std::mutex> lock(world().m);
    world().nextPid = pid;
}

// Handles are not freed here. One still held afterwards can be passed to snd_seq_close, which
// finds no client and just deletes it.
void reset() {
    World& w = world();
    const std::lock_guard<std::mutex> lock(w.m);
    for (auto& [id, c] : w.clients)
        if (c->wake >= 0) close(c->wake);
    w.clients.clear();
    w.subscriptions.clear();
    w.nextPid = 0;
    w.addSystem();
}

}  // namespace lumor::fakeseq

extern "C" {

int snd_seq_open(snd_seq_t** handle, const char*, int, int) {
    World& w = world();
    const std::lock_guard<std::mutex> lock(w.m);
    auto c = std::make_unique<Client>();
    // Non-blocking, so that the read in snd_seq_event_input returns at once when the counter is
    // already zero.
    c->wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Nothing is registered yet at this point: a failure leaves the pending process id, the id
    // counter and `*handle` as they were.
    if (c->wake < 0) return -errno;
    c->pid = w.nextPid ? w.nextPid : int(getpid());
    w.nextPid = 0;
    const int id = w.nextClient++;
    c->name = "Client-" + std::to_string(id);
    w.clients[id] = std::move(c);
    *handle = new _snd_seq{id};
    // Sent with the default name in place, such as "Client-128"; a name set by
    // snd_seq_set_client_name comes after this event.
    w.announce(SND_SEQ_EVENT_CLIENT_START, {id, 0});
    return 0;
}

int snd_seq_close(snd_seq_t* handle) {
    World& w = world();
    {
        const std::lock_guard<std::mutex> lock(w.m);
        auto it = w.clients.find(handle->client);
        if (it != w.clients.end()) {
            // Taking the client out of the map first keeps its ports available for the
            // announcements while deliver() can no longer find it.
            std::unique_ptr<Client> c = std::move(it->second);
            w.clients.erase(it);
            // Drops the links with this client at either end. No event is sent for them, just the
            // port and client exits that follow.
            for (auto s = w.subscriptions.begin(); s != w.subscriptions.end();)
                s = (s->first.first == handle->client || s->second.first == handle->client)
                        ? w.subscriptions.erase(s)
                        : std::next(s);
            for (const auto& [port, p] : c->ports)
                w.announce(SND_SEQ_EVENT_PORT_EXIT, {handle->client, port});
            w.announce(SND_SEQ_EVENT_CLIENT_EXIT, {handle->client, 0});
            // Comes after the erase, so no later delivery can write to a closed descriptor.
            close(c->wake);
        }
    }
    delete handle;
    return 0;
}

int snd_seq_set_client_name(snd_seq_t* seq, const char* name) {
    const std::lock_guard<std::mutex> lock(world().m);
    // Needs a registered client: at() throws std::out_of_range for an id that reset() has removed.
    world().clients.at(seq->client)->name = name;
    return 0;
}

// Takes no lock, as the id in a handle does not change after opening.
int snd_seq_client_id(snd_seq_t* handle) { return handle->client; }

int snd_seq_create_simple_port(snd_seq_t* seq, const char* name, unsigned int caps, unsigned int) {
    World& w = world();
    const std::lock_guard<std::mutex> lock(w.m);
    Client& c = *w.clients.at(seq->client);
    // One above the highest id in use: 0 for the first port, then 1, 2 and so on.
    const int id = c.ports.empty() ? 0 : c.ports.rbegin()->first + 1;
    c.ports[id] = {name, caps};
    w.announce(SND_SEQ_EVENT_PORT_START, {seq->client, id});
    return id;
}

// The remote port is the sender and the caller's own port the receiver; snd_seq_connect_to swaps
// the roles.
int snd_seq_connect_from(snd_seq_t* seq, int myPort, int srcClient, int srcPort) {
    const std::lock_guard<std::mutex> lock(world().m);
    return world().subscribe({srcClient, srcPort}, {seq->client, myPort});
}

int snd_seq_connect_to(snd_seq_t* seq, int myPort, int destClient, int destPort) {
    const std::lock_guard<std::mutex> lock(world().m);
    return world().subscribe({seq->client, myPort}, {destClient, destPort});
}

size_t snd_seq_client_info_sizeof(void) { return sizeof(_snd_seq_client_info); }
void snd_seq_client_info_set_client(snd_seq_client_info_t* info, int client) {
    info->client = client;
}
int snd_seq_client_info_get_client(const snd_seq_client_info_t* info) { return info->client; }
const char* snd_seq_client_info_get_name(snd_seq_client_info_t* info) { return info->name; }
int snd_seq_client_info_get_pid(const snd_seq_client_info_t* info) { return info->pid; }

size_t snd_seq_port_info_sizeof(void) { return sizeof(_snd_seq_port_info); }
void snd_seq_port_info_set_client(snd_seq_port_info_t* info, int client) { info->client = client; }
void snd_seq_port_info_set_port(snd_seq_port_info_t* info, int port) { info->port = port; }
int snd_seq_port_info_get_port(const snd_seq_port_info_t* info) { return info->port; }
unsigned int snd_seq_port_info_get_capability(const snd_seq_port_info_t* info) {
    return info->caps;
}
const char* snd_seq_port_info_get_name(const snd_seq_port_info_t* info) { return info->name; }

int snd_seq_query_next_client(snd_seq_t*, snd_seq_client_info_t* info) {
    const std::lock_guard<std::mutex> lock(world().m);
    // Looks for the first id strictly above the one in `info`: starting from -1 gives System (0),
    // then 128. At the end `info` stays unchanged.
    auto it = world().clients.upper_bound(info->client);
    if (it == world().clients.end()) return -ENOENT;
    fillClient(info, it->first, *it->second);
    return 0;
}

// Walks the ports of the client already set in `info`, with the port field as cursor; start it at
// -1 to include port 0.
int snd_seq_query_next_port(snd_seq_t*, snd_seq_port_info_t* info) {
    const std::lock_guard<std::mutex> lock(world().m);
    auto c = world().clients.find(info->client);
    if (c == world().clients.end()) return -ENOENT;
    auto it = c->second->ports.upper_bound(info->port);
    if (it == c->second->ports.end()) return -ENOENT;
    fillPort(info, c->first, it->first, it->second);
    return 0;
}

int snd_seq_get_any_client_info(snd_seq_t*, int client, snd_seq_client_info_t* info) {
    const std::lock_guard<std::mutex> lock(world().m);
    auto c = world().clients.find(client);
    if (c == world().clients.end()) return -ENOENT;
    fillClient(info, client, *c->second);
    return 0;
}

int snd_seq_get_any_port_info(snd_seq_t*, int client, int port, snd_seq_port_info_t* info) {
    const std::lock_guard<std::mutex> lock(world().m);
    const Port* p = world().port(client, port);
    if (!p) return -ENOENT;
    fillPort(info, client, port, *p);
    return 0;
}

int snd_seq_poll_descriptors_count(snd_seq_t*, short) { return 1; }

int snd_seq_poll_descriptors(snd_seq_t* handle, struct pollfd* pfds, unsigned int space, short) {
    if (space < 1) return 0;
    const std::lock_guard<std::mutex> lock(world().m);
    pfds[0] = {world().clients.at(handle->client)->wake, POLLIN, 0};
    return 1;
}

// Three queued events give the results 3, 2 and 1, the count including the event handed out; the
// fourth call returns -EAGAIN. Callers should read on to that point, because the descriptor stays
// readable until then.
int snd_seq_event_input(snd_seq_t* handle, snd_seq_event_t** ev) {
    const std::lock_guard<std::mutex> lock(world().m);
    auto it = world().clients.find(handle->client);
    if (it == world().clients.end()) return -ENODEV;
    Client& c = *it->second;
    if (c.inbox.empty()) {
        // One read sets the counter back to zero, however many deliveries had raised it.
        std::uint64_t count;
        (void)!read(c.wake, &count, sizeof count);
        return -EAGAIN;
    }
    // Copied out of the queue so that the returned pointer outlives pop_front; the next successful
    // call overwrites it.
    c.current = c.inbox.front();
    c.inbox.pop_front();
    *ev = &c.current;
    return int(c.inbox.size()) + 1;
}

int snd_seq_event_output_direct(snd_seq_t* handle, snd_seq_event_t* ev) {
    World& w = world();
    const std::lock_guard<std::mutex> lock(w.m);
    snd_seq_event_t sent = *ev;
    // The sender's client id comes from the handle, whatever the caller filled in; the source port
    // is taken as given.
    sent.source.client = static_cast<unsigned char>(handle->client);
    if (ev->dest.client == SND_SEQ_ADDRESS_SUBSCRIBERS)
        w.broadcast(sent, {handle->client, ev->source.port});
    else
        w.deliver(sent, {ev->dest.client, ev->dest.port});
    return 0;
}

}  // extern "C"
