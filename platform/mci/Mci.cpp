#include "platform/mci/Mci.h"

#include "platform/mci/Device.h"
#include "platform/mci/DeviceTable.h"
#include "platform/mci/ErrorLog.h"
#include "platform/mci/Output.h"
#include "platform/mci/Poster.h"
#include "platform/mci/SequencerSource.h"
#include "platform/mci/SoundBank.h"
#include "platform/mci/SoundFile.h"
#include "platform/mci/SoundThread.h"
#include "platform/mci/WaveSource.h"

#include <map>
#include <memory>
#include <mutex>

namespace mci {

namespace {

constexpr std::size_t kMaxDevices = 16;

// The open devices. A command holds its device by a shared pointer, so a device is only
// destroyed when no command uses it any more. Made on first use, so that it is destroyed
// before the output's state at exit: devices still open when the program ends are closed
// while the output can still be left.
struct device_registry {
    std::mutex mutex;
    std::map<device_id, std::shared_ptr<sound_device>> devices;
    device_id last_id = 0;

    ~device_registry() {
        for (auto& [id, device] : devices)
            device->close();
        // The sound thread frees what was closed, now or just before, while the libraries
        // and the rest of the program's state are still there.
        sound_thread::wait_for_removals();
    }
};

device_registry& registry() {
    static device_registry r;
    return r;
}

std::shared_ptr<sound_device> find(device_id id) {
    device_registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.devices.find(id);
    return it == r.devices.end() ? nullptr : it->second;
}

error_code invalid(device_id id) {
    return error_log::fail(error::invalid_device, id == 0 ? std::string("No sound device is open")
                                                          : "No sound device with the identifier " +
                                                                std::to_string(id) + " is open");
}

// Identifiers count up and wrap, skipping 0 and those in use, so that a closed device's
// identifier is not soon taken by a new one.
device_id next_id(device_registry& r) {
    do {
        ++r.last_id;
    } while (r.last_id == 0 || r.devices.count(r.last_id) != 0);
    return r.last_id;
}

// What the desktop's mixer shows for the sound: its file's name.
std::string file_title(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

void set_poster(std::function<void(std::function<void()>)> poster) {
    poster::set(std::move(poster));
}

void set_sound_bank_preference(std::string path) {
    sound_bank::set_preference(std::move(path));
}

void set_sound_bank_defaults_for_testing(std::optional<std::vector<std::string>> paths) {
    sound_bank::set_defaults(std::move(paths));
}

std::vector<std::string> supported_extensions() {
    return device_table::extensions();
}

void wait_for_closed_sounds() {
    sound_thread::wait_for_removals();
}

error_code open(const std::string& path, device_id& id) {
    id = 0;
    if (path.empty())
        return error_log::fail(error::no_file_name, "No file name was given");
    const std::optional<device_type> type = device_table::lookup(path);
    if (!type) {
        return error_log::fail(error::unknown_extension, "No sound device plays the file \"" +
                                                             path +
                                                             "\"; the supported extensions are " +
                                                             device_table::supported_extensions());
    }
    device_registry& r = registry();
    {
        std::lock_guard lock(r.mutex);
        if (r.devices.size() >= kMaxDevices) {
            return error_log::fail(error::device_busy, "Too many sounds are open at once (" +
                                                           std::to_string(kMaxDevices) +
                                                           "); close one first");
        }
    }
    // The sounds closed before are freed first: a decoder or synthesizer made while the
    // sound thread frees another leaves the heap larger at every open and close.
    sound_thread::wait_for_removals();
    sys::regular_file file;
    if (error_code e = open_sound_file(path, file))
        return e;
    // A sound file is checked before the sound server is asked, so that a damaged one says
    // so whether or not there is a server; a MIDI file after, since it is synthesised at
    // the server's own rate, which only the server can tell.
    std::shared_ptr<output> output;
    std::unique_ptr<sound_source> source;
    if (*type == device_type::sequencer) {
        if (error_code e = output::acquire(output))
            return e;
        if (error_code e = sequencer_source::open(std::move(file), source, output->rate()))
            return e;
    } else {
        if (error_code e = wave_source::open(std::move(file), source))
            return e;
        if (error_code e = output::acquire(output))
            return e;
    }
    std::unique_ptr<sound_device> device;
    if (error_code e =
            sound_device::create(std::move(source), std::move(output), file_title(path), device))
        return e;
    std::lock_guard lock(r.mutex);
    if (r.devices.size() >= kMaxDevices) {
        return error_log::fail(error::device_busy, "Too many sounds are open at once (" +
                                                       std::to_string(kMaxDevices) +
                                                       "); close one first");
    }
    id = next_id(r);
    r.devices.emplace(id, std::move(device));
    return 0;
}

error_code close(device_id id) {
    std::shared_ptr<sound_device> device;
    {
        device_registry& r = registry();
        std::lock_guard lock(r.mutex);
        auto it = r.devices.find(id);
        if (it == r.devices.end())
            return invalid(id);
        device = std::move(it->second);
        r.devices.erase(it);
    }
    // Closed here, not whenever the last holder lets go: once close() returns, nothing
    // more is posted for the device and its output is gone.
    device->close();
    return 0;
}

error_code length(device_id id, std::uint32_t& ms) {
    auto device = find(id);
    if (!device)
        return invalid(id);
    return device->length_ms(ms);
}

error_code position(device_id id, std::uint32_t& ms) {
    auto device = find(id);
    if (!device)
        return invalid(id);
    return device->position_ms(ms);
}

error_code mode(device_id id, device_mode& mode) {
    auto device = find(id);
    if (!device)
        return invalid(id);
    return device->mode(mode);
}

error_code seek(device_id id, std::uint32_t ms) {
    auto device = find(id);
    return device ? device->seek(ms) : invalid(id);
}

error_code seek_to_start(device_id id) {
    auto device = find(id);
    return device ? device->seek(0) : invalid(id);
}

error_code play(device_id id, notify_handler notify) {
    auto device = find(id);
    return device ? device->play(std::move(notify)) : invalid(id);
}

error_code pause(device_id id) {
    auto device = find(id);
    return device ? device->pause() : invalid(id);
}

error_code resume(device_id id, notify_handler notify) {
    auto device = find(id);
    return device ? device->resume(std::move(notify)) : invalid(id);
}

error_code stop(device_id id) {
    auto device = find(id);
    return device ? device->stop() : invalid(id);
}

error_code volume(device_id id, double& level) {
    auto device = find(id);
    return device ? device->volume(level) : invalid(id);
}

error_code set_volume(device_id id, double level) {
    auto device = find(id);
    return device ? device->set_volume(level) : invalid(id);
}

error_code watch_volume(device_id id, std::function<void()> changed) {
    auto device = find(id);
    return device ? device->watch_volume(std::move(changed)) : invalid(id);
}

error_code watch_pause_requests(device_id id, std::function<void(bool pause)> asked) {
    auto device = find(id);
    return device ? device->watch_pause_requests(std::move(asked)) : invalid(id);
}

error_code capabilities(device_id id, device_capabilities& caps) {
    auto device = find(id);
    if (!device)
        return invalid(id);
    device_type type = device_type::wave_audio;
    if (error_code e = device->type(type))
        return e;
    caps = device_capabilities{};
    caps.can_play = true;
    caps.type = type;
    return 0;
}

bool error_text(error_code code, std::string& text) {
    return error_log::text(code, text);
}

} // namespace mci
