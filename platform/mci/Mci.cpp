#include "platform/mci/Mci.h"

#include "platform/mci/Device.h"
#include "platform/mci/DeviceTable.h"
#include "platform/mci/ErrorLog.h"
#include "platform/mci/InputFile.h"
#include "platform/mci/Output.h"
#include "platform/mci/Poster.h"
#include "platform/mci/SequencerSource.h"
#include "platform/mci/SoundBank.h"
#include "platform/mci/WaveSource.h"

#include <map>
#include <memory>
#include <mutex>

namespace mci {

namespace {

constexpr std::size_t maxDevices = 16;

// The open devices. A command holds its device by a shared pointer, so a device is only
// destroyed when no command uses it any more. Made on first use, so that it is destroyed
// before the output's state at exit: devices still open when the program ends are closed
// while the output can still be left.
struct Registry {
    std::mutex mutex;
    std::map<DeviceId, std::shared_ptr<Device>> devices;
    DeviceId lastId = 0;

    ~Registry() {
        for (auto& [id, device] : devices) {
            device->close();
        }
    }
};

Registry& registry() {
    static Registry r;
    return r;
}

std::shared_ptr<Device> find(DeviceId id) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.devices.find(id);
    return it == r.devices.end() ? nullptr : it->second;
}

ErrorCode invalid(DeviceId id) {
    return ErrorLog::fail(error::InvalidDevice, id == 0 ? std::string("No sound device is open")
                                                        : "No sound device with the identifier " +
                                                              std::to_string(id) + " is open");
}

// Identifiers count up and wrap, skipping 0 and those in use, so that a closed device's
// identifier is not soon taken by a new one.
DeviceId nextId(Registry& r) {
    do {
        ++r.lastId;
    } while (r.lastId == 0 || r.devices.count(r.lastId) != 0);
    return r.lastId;
}

// What the desktop's mixer shows for the sound: its file's name.
std::string fileTitle(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

void setPoster(std::function<void(std::function<void()>)> poster) {
    Poster::set(std::move(poster));
}

void setSoundBankPreference(std::string path) {
    SoundBank::setPreference(std::move(path));
}

void setSoundBankDefaultsForTesting(std::optional<std::vector<std::string>> paths) {
    SoundBank::setDefaults(std::move(paths));
}

ErrorCode open(const std::string& path, DeviceId& id) {
    id = 0;
    if (path.empty()) {
        return ErrorLog::fail(error::NoFileName, "No file name was given");
    }
    const std::optional<DeviceType> type = DeviceTable::lookup(path);
    if (!type) {
        return ErrorLog::fail(error::UnknownExtension, "No sound device plays the file \"" + path +
                                                           "\"; the supported extensions are " +
                                                           DeviceTable::supportedExtensions());
    }
    Registry& r = registry();
    {
        std::lock_guard lock(r.mutex);
        if (r.devices.size() >= maxDevices) {
            return ErrorLog::fail(error::DeviceBusy, "Too many sounds are open at once (" +
                                                         std::to_string(maxDevices) +
                                                         "); close one first");
        }
    }
    InputFile file;
    if (ErrorCode e = file.open(path)) {
        return e;
    }
    // A sound file is checked before the sound server is asked, so that a damaged one says
    // so whether or not there is a server; a MIDI file after, since it is synthesised at
    // the server's own rate, which only the server can tell.
    std::shared_ptr<Output> output;
    std::unique_ptr<SoundSource> source;
    if (*type == DeviceType::Sequencer) {
        if (ErrorCode e = Output::acquire(output)) {
            return e;
        }
        if (ErrorCode e = SequencerSource::open(std::move(file), source, output->rate())) {
            return e;
        }
    } else {
        if (ErrorCode e = WaveSource::open(std::move(file), source)) {
            return e;
        }
        if (ErrorCode e = Output::acquire(output)) {
            return e;
        }
    }
    std::unique_ptr<Device> device;
    if (ErrorCode e =
            Device::create(std::move(source), std::move(output), fileTitle(path), device)) {
        return e;
    }
    std::lock_guard lock(r.mutex);
    if (r.devices.size() >= maxDevices) {
        return ErrorLog::fail(error::DeviceBusy, "Too many sounds are open at once (" +
                                                     std::to_string(maxDevices) +
                                                     "); close one first");
    }
    id = nextId(r);
    r.devices.emplace(id, std::move(device));
    return 0;
}

ErrorCode close(DeviceId id) {
    std::shared_ptr<Device> device;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        auto it = r.devices.find(id);
        if (it == r.devices.end()) {
            return invalid(id);
        }
        device = std::move(it->second);
        r.devices.erase(it);
    }
    // Closed here, not whenever the last holder lets go: once close() returns, nothing
    // more is posted for the device and its output is gone.
    device->close();
    return 0;
}

ErrorCode length(DeviceId id, std::uint32_t& ms) {
    auto device = find(id);
    if (!device) {
        return invalid(id);
    }
    ms = device->lengthMs();
    return 0;
}

ErrorCode position(DeviceId id, std::uint32_t& ms) {
    auto device = find(id);
    if (!device) {
        return invalid(id);
    }
    ms = device->positionMs();
    return 0;
}

ErrorCode mode(DeviceId id, Mode& mode) {
    auto device = find(id);
    if (!device) {
        return invalid(id);
    }
    mode = device->mode();
    return 0;
}

ErrorCode seek(DeviceId id, std::uint32_t ms) {
    auto device = find(id);
    return device ? device->seek(ms) : invalid(id);
}

ErrorCode seekToStart(DeviceId id) {
    auto device = find(id);
    return device ? device->seek(0) : invalid(id);
}

ErrorCode play(DeviceId id, Notify notify) {
    auto device = find(id);
    return device ? device->play(std::move(notify)) : invalid(id);
}

ErrorCode pause(DeviceId id) {
    auto device = find(id);
    return device ? device->pause() : invalid(id);
}

ErrorCode resume(DeviceId id, Notify notify) {
    auto device = find(id);
    return device ? device->resume(std::move(notify)) : invalid(id);
}

ErrorCode stop(DeviceId id) {
    auto device = find(id);
    return device ? device->stop() : invalid(id);
}

ErrorCode capabilities(DeviceId id, Capabilities& caps) {
    auto device = find(id);
    if (!device) {
        return invalid(id);
    }
    caps = Capabilities{};
    caps.canPlay = true;
    caps.type = device->type();
    return 0;
}

bool errorText(ErrorCode code, std::string& text) {
    return ErrorLog::text(code, text);
}

} // namespace mci
