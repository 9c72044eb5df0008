/*
 * Keeps no table of handles: each is computed from the device id, and closing or sending compares
 * it with the one openId gives. Both kinds of send end in one function, which stores accepted
 * messages with the clock's current time.
 */
#include "platform/recording_midi.h"

namespace lumor {

namespace {
constexpr int kBadDeviceId = 2;
constexpr int kInvalidHandle = 5;
constexpr std::uint32_t kHandleBase = 0x1000;
}  // namespace

int RecordingMidiBackend::deviceName(int id, std::string& name) {
    if (id == -1) {
        if (mapperName.empty()) return kBadDeviceId;
        name = mapperName;
        return 0;
    }
    if (id < 0 || id >= int(devices.size())) return kBadDeviceId;
    name = devices[size_t(id)];
    return 0;
}

int RecordingMidiBackend::open(int id, std::uint32_t& handle) {
    if (failOpen) return failOpen;
    std::string name;
    // A refused id, such as -1 while mapperName is empty, leaves handle, openId and opened
    // unchanged.
    if (deviceName(id, name) != 0) return kBadDeviceId;
    openId = id;
    opened.push_back(id);
    // Id -1 gives 0x1000 and id 0 gives 0x1001. Opening another device replaces openId, so the
    // earlier handle no longer matches.
    handle = kHandleBase + std::uint32_t(id + 1);
    return 0;
}

int RecordingMidiBackend::close(std::uint32_t handle) {
    if (handle != kHandleBase + std::uint32_t(openId + 1)) return kInvalidHandle;
    openId = -2;
    return 0;
}

int RecordingMidiBackend::shortMessage(std::uint32_t handle, std::uint32_t msg) {
    return record(handle, msg, false);
}

int RecordingMidiBackend::promptMessage(std::uint32_t handle, std::uint32_t msg) {
    return record(handle, msg, true);
}

int RecordingMidiBackend::record(std::uint32_t handle, std::uint32_t msg, bool prompt) {
    // Tested before the handle, so this code is returned even when no device is open, and nothing
    // is recorded.
    if (failSends) return failSends;
    if (openId == -2 || handle != kHandleBase + std::uint32_t(openId + 1)) return kInvalidHandle;
    sent.push_back({clock_.now(), msg, prompt});
    return 0;
}

std::string RecordingMidiBackend::errorText(int code) {
    switch (code) {
        case kBadDeviceId:
            return "指定的 MIDI 设备不存在。";
        case kInvalidHandle:
            return "MIDI 设备没有打开，或者已经关闭。";
        default:
            return "MIDI 设备出错（错误 " + std::to_string(code) + "）。";
    }
}

}  // namespace lumor
