// The sound libraries are loaded when the first sound is opened, not when the
// program starts: FluidSynth, SDL and libsndfile bring some forty shared
// libraries with them, and a clock that nobody asks to play should not wait
// for them. Each function the layer uses is defined here under its own name
// and forwards to the library, which is loaded on the first call.
//
// A library that cannot be loaded makes its functions fail the way the
// library itself reports failure (a null handle, -1, FLUID_FAILED), and the
// error texts (SDL_GetError, sf_strerror) say what could not be loaded, so
// every caller's own error path applies unchanged.

#include <SDL.h>
#include <fluidsynth.h>
#include <sndfile.h>

#include <dlfcn.h>
#include <stdlib.h>

#include <mutex>
#include <string>

namespace {

struct Library {
    const char* soname;
    void* handle = nullptr;
    bool tried = false;
};

// FluidSynth loads a sound bank's samples on an OpenMP team, and libgomp's idle workers
// busy-wait for new work after each use unless told to sleep. The policy is read once,
// when libgomp is loaded with FluidSynth, so it is set here, before main() starts any
// thread; a policy the user set stays as it is.
[[maybe_unused]] const bool g_passiveWorkers = [] {
    const char* policy = ::getenv("OMP_WAIT_POLICY");
    return (policy != nullptr && *policy != 0) || ::setenv("OMP_WAIT_POLICY", "PASSIVE", 1) == 0;
}();

Library g_sdl{"libSDL2-2.0.so.0"};
Library g_fluid{"libfluidsynth.so.3"};
Library g_sndfile{"libsndfile.so.1"};
std::mutex g_lock;
std::string g_loadError;

void* Resolve(Library& lib, const char* name) {
    std::lock_guard<std::mutex> hold(g_lock);
    if (!lib.tried) {
        lib.tried = true;
        lib.handle = dlopen(lib.soname, RTLD_NOW | RTLD_LOCAL);
        if (!lib.handle) {
            const char* why = dlerror();
            g_loadError = std::string("the sound library ") + lib.soname +
                          " could not be loaded: " + (why ? why : "unknown reason");
        }
    }
    return lib.handle ? dlsym(lib.handle, name) : nullptr;
}

const char* LoadError() {
    std::lock_guard<std::mutex> hold(g_lock);
    return g_loadError.c_str();
}

} // namespace

// One forwarding definition: the compiler checks each against the library's
// own declaration, so a wrong signature does not build.
#define DC_FORWARD(lib, ret, name, params, args, failed)                                           \
    extern "C" ret name params {                                                                   \
        static auto* const fn = reinterpret_cast<decltype(&name)>(Resolve(lib, #name));            \
        if (!fn)                                                                                   \
            return failed;                                                                         \
        return fn args;                                                                            \
    }

#define DC_NOTHING

// SDL: the audio subsystem only.
DC_FORWARD(g_sdl, int, SDL_InitSubSystem, (Uint32 flags), (flags), -1)
DC_FORWARD(g_sdl, void, SDL_QuitSubSystem, (Uint32 flags), (flags), DC_NOTHING)
DC_FORWARD(g_sdl, SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value),
           SDL_FALSE)
DC_FORWARD(g_sdl, SDL_AudioDeviceID, SDL_OpenAudioDevice,
           (const char* device, int iscapture, const SDL_AudioSpec* desired,
            SDL_AudioSpec* obtained, int allowed_changes),
           (device, iscapture, desired, obtained, allowed_changes), 0)
DC_FORWARD(g_sdl, void, SDL_CloseAudioDevice, (SDL_AudioDeviceID dev), (dev), DC_NOTHING)
DC_FORWARD(g_sdl, void, SDL_PauseAudioDevice, (SDL_AudioDeviceID dev, int pause_on),
           (dev, pause_on), DC_NOTHING)
DC_FORWARD(g_sdl, void, SDL_LockAudioDevice, (SDL_AudioDeviceID dev), (dev), DC_NOTHING)
DC_FORWARD(g_sdl, void, SDL_UnlockAudioDevice, (SDL_AudioDeviceID dev), (dev), DC_NOTHING)
DC_FORWARD(g_sdl, SDL_AudioStatus, SDL_GetAudioDeviceStatus, (SDL_AudioDeviceID dev), (dev),
           SDL_AUDIO_STOPPED)
DC_FORWARD(g_sdl, SDL_AudioStream*, SDL_NewAudioStream,
           (const SDL_AudioFormat src_format, const Uint8 src_channels, const int src_rate,
            const SDL_AudioFormat dst_format, const Uint8 dst_channels, const int dst_rate),
           (src_format, src_channels, src_rate, dst_format, dst_channels, dst_rate), nullptr)
DC_FORWARD(g_sdl, int, SDL_AudioStreamPut, (SDL_AudioStream * stream, const void* buf, int len),
           (stream, buf, len), -1)
DC_FORWARD(g_sdl, int, SDL_AudioStreamGet, (SDL_AudioStream * stream, void* buf, int len),
           (stream, buf, len), -1)
DC_FORWARD(g_sdl, int, SDL_AudioStreamAvailable, (SDL_AudioStream * stream), (stream), 0)
DC_FORWARD(g_sdl, void, SDL_AudioStreamClear, (SDL_AudioStream * stream), (stream), DC_NOTHING)
DC_FORWARD(g_sdl, void, SDL_FreeAudioStream, (SDL_AudioStream * stream), (stream), DC_NOTHING)
DC_FORWARD(g_sdl, const char*, SDL_GetError, (void), (), LoadError())
DC_FORWARD(g_sdl, int, SDL_GetDefaultAudioInfo, (char** name, SDL_AudioSpec* spec, int iscapture),
           (name, spec, iscapture), -1)
DC_FORWARD(g_sdl, void, SDL_free, (void* mem), (mem), DC_NOTHING)

// FluidSynth: settings and synthesizer, played and rendered by us.
DC_FORWARD(g_fluid, fluid_log_function_t, fluid_set_log_function,
           (int level, fluid_log_function_t fun, void* data), (level, fun, data), nullptr)
DC_FORWARD(g_fluid, fluid_settings_t*, new_fluid_settings, (void), (), nullptr)
DC_FORWARD(g_fluid, void, delete_fluid_settings, (fluid_settings_t * settings), (settings),
           DC_NOTHING)
DC_FORWARD(g_fluid, int, fluid_settings_setint,
           (fluid_settings_t * settings, const char* name, int val), (settings, name, val),
           FLUID_FAILED)
DC_FORWARD(g_fluid, int, fluid_settings_setnum,
           (fluid_settings_t * settings, const char* name, double val), (settings, name, val),
           FLUID_FAILED)
DC_FORWARD(g_fluid, int, fluid_settings_setstr,
           (fluid_settings_t * settings, const char* name, const char* str), (settings, name, str),
           FLUID_FAILED)
DC_FORWARD(g_fluid, fluid_synth_t*, new_fluid_synth, (fluid_settings_t * settings), (settings),
           nullptr)
DC_FORWARD(g_fluid, void, delete_fluid_synth, (fluid_synth_t * synth), (synth), DC_NOTHING)
DC_FORWARD(g_fluid, int, fluid_synth_sfload,
           (fluid_synth_t * synth, const char* filename, int reset_presets),
           (synth, filename, reset_presets), FLUID_FAILED)
DC_FORWARD(g_fluid, int, fluid_synth_all_sounds_off, (fluid_synth_t * synth, int chan),
           (synth, chan), FLUID_FAILED)
DC_FORWARD(g_fluid, int, fluid_synth_system_reset, (fluid_synth_t * synth), (synth), FLUID_FAILED)
DC_FORWARD(g_fluid, int, fluid_synth_get_active_voice_count, (fluid_synth_t * synth), (synth), 0)
DC_FORWARD(g_fluid, int, fluid_synth_write_float,
           (fluid_synth_t * synth, int len, void* lout, int loff, int lincr, void* rout, int roff,
            int rincr),
           (synth, len, lout, loff, lincr, rout, roff, rincr), FLUID_FAILED)
DC_FORWARD(g_fluid, int, fluid_synth_noteon, (fluid_synth_t * synth, int chan, int key, int vel),
           (synth, chan, key, vel), FLUID_FAILED)
DC_FORWARD(g_fluid, int, fluid_synth_noteoff, (fluid_synth_t * synth, int chan, int key),
           (synth, chan, key), FLUID_FAILED)
DC_FORWARD(g_fluid, int, fluid_synth_cc, (fluid_synth_t * synth, int chan, int num, int val),
           (synth, chan, num, val), FLUID_FAILED)
DC_FORWARD(g_fluid, int, fluid_synth_program_change, (fluid_synth_t * synth, int chan, int program),
           (synth, chan, program), FLUID_FAILED)
DC_FORWARD(g_fluid, int, fluid_synth_channel_pressure, (fluid_synth_t * synth, int chan, int val),
           (synth, chan, val), FLUID_FAILED)
DC_FORWARD(g_fluid, int, fluid_synth_key_pressure,
           (fluid_synth_t * synth, int chan, int key, int val), (synth, chan, key, val),
           FLUID_FAILED)
DC_FORWARD(g_fluid, int, fluid_synth_pitch_bend, (fluid_synth_t * synth, int chan, int val),
           (synth, chan, val), FLUID_FAILED)
DC_FORWARD(g_fluid, int, fluid_synth_sysex,
           (fluid_synth_t * synth, const char* data, int len, char* response, int* response_len,
            int* handled, int dryrun),
           (synth, data, len, response, response_len, handled, dryrun), FLUID_FAILED)

// libsndfile: decoding from a file descriptor we opened ourselves.
DC_FORWARD(g_sndfile, SNDFILE*, sf_open_fd, (int fd, int mode, SF_INFO* sfinfo, int close_desc),
           (fd, mode, sfinfo, close_desc), nullptr)
DC_FORWARD(g_sndfile, int, sf_close, (SNDFILE * sndfile), (sndfile), 0)
DC_FORWARD(g_sndfile, sf_count_t, sf_readf_float,
           (SNDFILE * sndfile, float* ptr, sf_count_t frames), (sndfile, ptr, frames), 0)
DC_FORWARD(g_sndfile, sf_count_t, sf_seek, (SNDFILE * sndfile, sf_count_t frames, int whence),
           (sndfile, frames, whence), -1)
DC_FORWARD(g_sndfile, const char*, sf_strerror, (SNDFILE * sndfile), (sndfile), LoadError())
