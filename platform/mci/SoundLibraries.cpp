// The sound libraries are loaded when the first sound is opened, not when the
// program starts: FluidSynth, libpulse and libsndfile bring some forty shared
// libraries with them, and a clock that nobody asks to play should not wait
// for them. Each function the layer uses is defined here under its own name
// and forwards to the library, which is loaded on the first call.
//
// A library that cannot be loaded makes its functions fail the way the
// library itself reports failure (a null handle, -1, FLUID_FAILED), and the
// error texts (pa_strerror, sf_strerror) say what could not be loaded, so
// every caller's own error path applies unchanged.

#include <fluidsynth.h>
#include <pulse/pulseaudio.h>
#include <sndfile.h>

#include <dlfcn.h>
#include <stdlib.h>

#include <mutex>
#include <string>

namespace {

// Turns calls to libpulse, FluidSynth and libsndfile functions into lookups in libraries opened at
// run time. A function made by DC_FORWARD asks resolve() for its address on its first call and
// keeps the answer, null included, in a local static, so later calls take no lock and look nothing
// up. resolve() opens the library behind the address when no earlier call has tried to, and
// records the outcome in that library's record. When the answer is null the function returns its
// failed value, which for pa_strerror and sf_strerror is the text from load_error(). The three
// records are shared by all threads under libraries_lock.
struct library {
    // Handed to dlopen() as it stands. It holds no slash, so the dynamic linker looks for it along
    // its usual search path rather than in one fixed folder.
    const char* soname;
    // Null both before the first attempt and after a failed one; tried tells the two apart. Once
    // set it is never closed here, because each forwarding function keeps a bare address into the
    // library for the rest of the process, and a dlclose() could leave those addresses dangling.
    void* handle = nullptr;
    // Set by the first attempt whether it succeeds or not, so a library is opened at most once per
    // process. One installed after a failed attempt is only found after a restart.
    bool tried = false;
    // Why the library could not be loaded; written once, by the first call, and never
    // again, so its text stays valid for every caller.
    std::string error = std::string();
};

// FluidSynth loads a sound bank's samples on an OpenMP team, and libgomp's idle workers
// busy-wait for new work after each use unless told to sleep. The policy is read once,
// when libgomp is loaded with FluidSynth, so it is set here, before main() starts any
// thread; a policy the user set stays as it is.
[[maybe_unused]] const bool passive_workers = [] {
    // An empty value counts as not set. With OMP_WAIT_POLICY=ACTIVE the test on the next line is
    // true and setenv() is skipped; with the variable missing or empty, PASSIVE is put in.
    const char* policy = ::getenv("OMP_WAIT_POLICY");
    // The overwrite argument has to be 1: with 0, setenv() would leave a variable that exists but
    // is empty as it is, and report success. The flag ends up false only if setenv() fails, and
    // nothing reads it; it exists so that this lambda runs during static initialization.
    return (policy != nullptr && *policy != 0) || ::setenv("OMP_WAIT_POLICY", "PASSIVE", 1) == 0;
}();

// The number at the end of each name is the library's binary interface version, and it has to
// agree with the headers included above. The compiler checks the forwarding functions against
// those headers only, so naming another major version here would still build, yet could call
// functions whose parameters or structures differ. Defining these records opens nothing; only
// soname is given, and the other members take their defaults.
library pulse_library{"libpulse.so.0"};
library fluidsynth_library{"libfluidsynth.so.3"};
library sndfile_library{"libsndfile.so.1"};
// One lock for all three records, held during a load as well. It is not recursive, so code that
// holds it must not call a forwarding function that may still have to resolve its address, nor
// load_error().
std::mutex libraries_lock;

// Returns the address of name in lib, or null if the library cannot be opened or has no such
// function. The caller casts the result to the type of the function declared in the header, so
// name must be exactly that function's name; DC_FORWARD makes sure of it by building both from the
// same macro argument.
void* resolve(library& lib, const char* name) {
    // Different functions of one library can be resolved on different threads at once:
    // install_log() calls FluidSynth on the thread that opens a file, while make_synthesizer() may
    // run on one started by std::async. The local static in a forwarding function guards only that
    // one function, so the record needs this lock. A thread that arrives during a load waits here
    // and then finds tried set.
    std::lock_guard<std::mutex> hold(libraries_lock);
    // For example, pa_threaded_mainloop_new as the first libpulse call opens the library;
    // pa_proplist_new after it skips this block and goes straight to dlsym().
    if (!lib.tried) {
        lib.tried = true;
        // RTLD_NOW binds every symbol the library needs before dlopen() returns, so a missing
        // dependency shows up here as a null handle; with lazy binding, an unresolved function
        // would end the process when first called. RTLD_LOCAL keeps the library's symbols out of
        // the global scope, where objects loaded later could bind to them.
        lib.handle = dlopen(lib.soname, RTLD_NOW | RTLD_LOCAL);
        if (!lib.handle) {
            // dlerror() clears its message as it returns it, so it is called once and kept; a
            // second call in the expression below would give null. No other dl function may come
            // between the failed dlopen() and this call, or the reason could be lost.
            const char* why = dlerror();
            // Copied into a string because the buffer behind why may be reused by a later dl call.
            // The text has no capital or full stop, so a caller can place it inside a longer
            // message.
            lib.error = std::string("the sound library ") + lib.soname +
                        " could not be loaded: " + (why ? why : "unknown reason");
        }
    }
    // The lookup goes through the library's own handle and not RTLD_DEFAULT, since this program
    // defines functions of the same names and a global search could find the forwarding function
    // itself. If an installed library lacks just one function, only that one returns its failed
    // value; the others keep working.
    return lib.handle ? dlsym(lib.handle, name) : nullptr;
}

// Only asked once resolve() found no function in lib, so its error is written by then.
const char* load_error(library& lib) {
    // Taken so that this thread sees the text another thread may have written during its load.
    // resolve() has released the lock by the time a forwarding function evaluates its failed
    // value, so this cannot deadlock.
    std::lock_guard<std::mutex> hold(libraries_lock);
    // The pointer is used after the lock is released. It belongs to a record with static storage,
    // so callers of pa_strerror and sf_strerror must not free it.
    return lib.error.c_str();
}

} // namespace

// One forwarding definition: the compiler checks each against the library's
// own declaration, so a wrong signature does not build.
#define DC_FORWARD(lib, ret, name, params, args, failed)                                           \
    extern "C" ret name params {                                                                   \
        static auto* const fn = reinterpret_cast<decltype(&name)>(resolve(lib, #name));            \
        if (!fn)                                                                                   \
            return failed;                                                                         \
        return fn args;                                                                            \
    }

#define DC_NOTHING

// libpulse: the threaded main loop, the context and playback streams.
DC_FORWARD(pulse_library, pa_threaded_mainloop*, pa_threaded_mainloop_new, (void), (), nullptr)
DC_FORWARD(pulse_library, void, pa_threaded_mainloop_free, (pa_threaded_mainloop * m), (m),
           DC_NOTHING)
DC_FORWARD(pulse_library, int, pa_threaded_mainloop_start, (pa_threaded_mainloop * m), (m), -1)
DC_FORWARD(pulse_library, void, pa_threaded_mainloop_stop, (pa_threaded_mainloop * m), (m),
           DC_NOTHING)
DC_FORWARD(pulse_library, void, pa_threaded_mainloop_lock, (pa_threaded_mainloop * m), (m),
           DC_NOTHING)
DC_FORWARD(pulse_library, void, pa_threaded_mainloop_unlock, (pa_threaded_mainloop * m), (m),
           DC_NOTHING)
DC_FORWARD(pulse_library, void, pa_threaded_mainloop_wait, (pa_threaded_mainloop * m), (m),
           DC_NOTHING)
DC_FORWARD(pulse_library, void, pa_threaded_mainloop_signal, (pa_threaded_mainloop * m, int wait),
           (m, wait), DC_NOTHING)
DC_FORWARD(pulse_library, pa_mainloop_api*, pa_threaded_mainloop_get_api,
           (pa_threaded_mainloop * m), (m), nullptr)
DC_FORWARD(pulse_library, pa_proplist*, pa_proplist_new, (void), (), nullptr)
DC_FORWARD(pulse_library, void, pa_proplist_free, (pa_proplist * p), (p), DC_NOTHING)
DC_FORWARD(pulse_library, int, pa_proplist_sets,
           (pa_proplist * p, const char* key, const char* value), (p, key, value), -1)
DC_FORWARD(pulse_library, pa_context*, pa_context_new_with_proplist,
           (pa_mainloop_api * mainloop, const char* name, const pa_proplist* proplist),
           (mainloop, name, proplist), nullptr)
DC_FORWARD(pulse_library, void, pa_context_unref, (pa_context * c), (c), DC_NOTHING)
DC_FORWARD(pulse_library, int, pa_context_connect,
           (pa_context * c, const char* server, pa_context_flags_t flags, const pa_spawn_api* api),
           (c, server, flags, api), -1)
DC_FORWARD(pulse_library, void, pa_context_disconnect, (pa_context * c), (c), DC_NOTHING)
DC_FORWARD(pulse_library, int, pa_context_load_cookie_from_file, (pa_context * c, const char* path),
           (c, path), -1)
DC_FORWARD(pulse_library, pa_context_state_t, pa_context_get_state, (const pa_context* c), (c),
           PA_CONTEXT_FAILED)
DC_FORWARD(pulse_library, void, pa_context_set_state_callback,
           (pa_context * c, pa_context_notify_cb_t cb, void* userdata), (c, cb, userdata),
           DC_NOTHING)
DC_FORWARD(pulse_library, int, pa_context_errno, (const pa_context* c), (c), PA_ERR_UNKNOWN)
DC_FORWARD(pulse_library, pa_operation*, pa_context_get_server_info,
           (pa_context * c, pa_server_info_cb_t cb, void* userdata), (c, cb, userdata), nullptr)
DC_FORWARD(pulse_library, const char*, pa_strerror, (int error), (error), load_error(pulse_library))
DC_FORWARD(pulse_library, void, pa_operation_unref, (pa_operation * o), (o), DC_NOTHING)
DC_FORWARD(pulse_library, void, pa_operation_cancel, (pa_operation * o), (o), DC_NOTHING)
DC_FORWARD(pulse_library, int, pa_channel_map_valid, (const pa_channel_map* map), (map), 0)
DC_FORWARD(pulse_library, pa_channel_map*, pa_channel_map_init_auto,
           (pa_channel_map * m, unsigned channels, pa_channel_map_def_t def), (m, channels, def),
           nullptr)
DC_FORWARD(pulse_library, int, pa_sample_spec_valid, (const pa_sample_spec* spec), (spec), 0)
DC_FORWARD(pulse_library, pa_stream*, pa_stream_new_with_proplist,
           (pa_context * c, const char* name, const pa_sample_spec* ss, const pa_channel_map* map,
            pa_proplist* p),
           (c, name, ss, map, p), nullptr)
DC_FORWARD(pulse_library, void, pa_stream_unref, (pa_stream * s), (s), DC_NOTHING)
DC_FORWARD(pulse_library, int, pa_stream_connect_playback,
           (pa_stream * s, const char* dev, const pa_buffer_attr* attr, pa_stream_flags_t flags,
            const pa_cvolume* volume, pa_stream* sync_stream),
           (s, dev, attr, flags, volume, sync_stream), -1)
DC_FORWARD(pulse_library, int, pa_stream_disconnect, (pa_stream * s), (s), -1)
DC_FORWARD(pulse_library, pa_stream_state_t, pa_stream_get_state, (const pa_stream* p), (p),
           PA_STREAM_FAILED)
DC_FORWARD(pulse_library, void, pa_stream_set_state_callback,
           (pa_stream * s, pa_stream_notify_cb_t cb, void* userdata), (s, cb, userdata), DC_NOTHING)
DC_FORWARD(pulse_library, void, pa_stream_set_write_callback,
           (pa_stream * p, pa_stream_request_cb_t cb, void* userdata), (p, cb, userdata),
           DC_NOTHING)
DC_FORWARD(pulse_library, size_t, pa_stream_writable_size, (const pa_stream* p), (p),
           static_cast<size_t>(-1))
DC_FORWARD(pulse_library, int, pa_stream_write,
           (pa_stream * p, const void* data, size_t nbytes, pa_free_cb_t free_cb, int64_t offset,
            pa_seek_mode_t seek),
           (p, data, nbytes, free_cb, offset, seek), -1)
DC_FORWARD(pulse_library, pa_operation*, pa_stream_cork,
           (pa_stream * s, int b, pa_stream_success_cb_t cb, void* userdata), (s, b, cb, userdata),
           nullptr)
DC_FORWARD(pulse_library, pa_operation*, pa_stream_flush,
           (pa_stream * s, pa_stream_success_cb_t cb, void* userdata), (s, cb, userdata), nullptr)
DC_FORWARD(pulse_library, pa_operation*, pa_stream_trigger,
           (pa_stream * s, pa_stream_success_cb_t cb, void* userdata), (s, cb, userdata), nullptr)
DC_FORWARD(pulse_library, pa_operation*, pa_stream_drain,
           (pa_stream * s, pa_stream_success_cb_t cb, void* userdata), (s, cb, userdata), nullptr)
DC_FORWARD(pulse_library, pa_operation*, pa_stream_update_timing_info,
           (pa_stream * p, pa_stream_success_cb_t cb, void* userdata), (p, cb, userdata), nullptr)
DC_FORWARD(pulse_library, const pa_timing_info*, pa_stream_get_timing_info, (pa_stream * s), (s),
           nullptr)
DC_FORWARD(pulse_library, int, pa_stream_get_time, (pa_stream * s, pa_usec_t* r_usec), (s, r_usec),
           -1)
DC_FORWARD(pulse_library, void, pa_stream_set_event_callback,
           (pa_stream * p, pa_stream_event_cb_t cb, void* userdata), (p, cb, userdata), DC_NOTHING)
DC_FORWARD(pulse_library, uint32_t, pa_stream_get_index, (const pa_stream* s), (s),
           PA_INVALID_INDEX)
DC_FORWARD(pulse_library, pa_volume_t, pa_cvolume_avg, (const pa_cvolume* a), (a), PA_VOLUME_NORM)
DC_FORWARD(pulse_library, pa_cvolume*, pa_cvolume_set,
           (pa_cvolume * a, unsigned channels, pa_volume_t v), (a, channels, v), nullptr)
DC_FORWARD(pulse_library, void, pa_context_set_subscribe_callback,
           (pa_context * c, pa_context_subscribe_cb_t cb, void* userdata), (c, cb, userdata),
           DC_NOTHING)
DC_FORWARD(pulse_library, pa_operation*, pa_context_subscribe,
           (pa_context * c, pa_subscription_mask_t m, pa_context_success_cb_t cb, void* userdata),
           (c, m, cb, userdata), nullptr)
DC_FORWARD(pulse_library, pa_operation*, pa_context_get_sink_input_info,
           (pa_context * c, uint32_t idx, pa_sink_input_info_cb_t cb, void* userdata),
           (c, idx, cb, userdata), nullptr)
DC_FORWARD(pulse_library, pa_operation*, pa_context_set_sink_input_volume,
           (pa_context * c, uint32_t idx, const pa_cvolume* volume, pa_context_success_cb_t cb,
            void* userdata),
           (c, idx, volume, cb, userdata), nullptr)

// FluidSynth: settings and synthesizer, played and rendered by us.
DC_FORWARD(fluidsynth_library, fluid_log_function_t, fluid_set_log_function,
           (int level, fluid_log_function_t fun, void* data), (level, fun, data), nullptr)
DC_FORWARD(fluidsynth_library, fluid_settings_t*, new_fluid_settings, (void), (), nullptr)
DC_FORWARD(fluidsynth_library, void, delete_fluid_settings, (fluid_settings_t * settings),
           (settings), DC_NOTHING)
DC_FORWARD(fluidsynth_library, int, fluid_settings_setint,
           (fluid_settings_t * settings, const char* name, int val), (settings, name, val),
           FLUID_FAILED)
DC_FORWARD(fluidsynth_library, int, fluid_settings_setnum,
           (fluid_settings_t * settings, const char* name, double val), (settings, name, val),
           FLUID_FAILED)
DC_FORWARD(fluidsynth_library, int, fluid_settings_setstr,
           (fluid_settings_t * settings, const char* name, const char* str), (settings, name, str),
           FLUID_FAILED)
DC_FORWARD(fluidsynth_library, fluid_synth_t*, new_fluid_synth, (fluid_settings_t * settings),
           (settings), nullptr)
DC_FORWARD(fluidsynth_library, void, delete_fluid_synth, (fluid_synth_t * synth), (synth),
           DC_NOTHING)
DC_FORWARD(fluidsynth_library, int, fluid_synth_sfload,
           (fluid_synth_t * synth, const char* filename, int reset_presets),
           (synth, filename, reset_presets), FLUID_FAILED)
DC_FORWARD(fluidsynth_library, int, fluid_synth_all_sounds_off, (fluid_synth_t * synth, int chan),
           (synth, chan), FLUID_FAILED)
DC_FORWARD(fluidsynth_library, int, fluid_synth_system_reset, (fluid_synth_t * synth), (synth),
           FLUID_FAILED)
DC_FORWARD(fluidsynth_library, int, fluid_synth_get_active_voice_count, (fluid_synth_t * synth),
           (synth), 0)
DC_FORWARD(fluidsynth_library, int, fluid_synth_write_float,
           (fluid_synth_t * synth, int len, void* lout, int loff, int lincr, void* rout, int roff,
            int rincr),
           (synth, len, lout, loff, lincr, rout, roff, rincr), FLUID_FAILED)
DC_FORWARD(fluidsynth_library, int, fluid_synth_noteon,
           (fluid_synth_t * synth, int chan, int key, int vel), (synth, chan, key, vel),
           FLUID_FAILED)
DC_FORWARD(fluidsynth_library, int, fluid_synth_noteoff, (fluid_synth_t * synth, int chan, int key),
           (synth, chan, key), FLUID_FAILED)
DC_FORWARD(fluidsynth_library, int, fluid_synth_cc,
           (fluid_synth_t * synth, int chan, int num, int val), (synth, chan, num, val),
           FLUID_FAILED)
DC_FORWARD(fluidsynth_library, int, fluid_synth_program_change,
           (fluid_synth_t * synth, int chan, int program), (synth, chan, program), FLUID_FAILED)
DC_FORWARD(fluidsynth_library, int, fluid_synth_channel_pressure,
           (fluid_synth_t * synth, int chan, int val), (synth, chan, val), FLUID_FAILED)
DC_FORWARD(fluidsynth_library, int, fluid_synth_key_pressure,
           (fluid_synth_t * synth, int chan, int key, int val), (synth, chan, key, val),
           FLUID_FAILED)
DC_FORWARD(fluidsynth_library, int, fluid_synth_pitch_bend,
           (fluid_synth_t * synth, int chan, int val), (synth, chan, val), FLUID_FAILED)
DC_FORWARD(fluidsynth_library, int, fluid_synth_sysex,
           (fluid_synth_t * synth, const char* data, int len, char* response, int* response_len,
            int* handled, int dryrun),
           (synth, data, len, response, response_len, handled, dryrun), FLUID_FAILED)

// libsndfile: decoding from a file descriptor we opened ourselves.
DC_FORWARD(sndfile_library, SNDFILE*, sf_open_fd,
           (int fd, int mode, SF_INFO* sfinfo, int close_desc), (fd, mode, sfinfo, close_desc),
           nullptr)
DC_FORWARD(sndfile_library, int, sf_close, (SNDFILE * sndfile), (sndfile), 0)
DC_FORWARD(sndfile_library, sf_count_t, sf_readf_float,
           (SNDFILE * sndfile, float* ptr, sf_count_t frames), (sndfile, ptr, frames), 0)
DC_FORWARD(sndfile_library, sf_count_t, sf_seek, (SNDFILE * sndfile, sf_count_t frames, int whence),
           (sndfile, frames, whence), -1)
DC_FORWARD(sndfile_library, int, sf_command,
           (SNDFILE * sndfile, int command, void* data, int datasize),
           (sndfile, command, data, datasize), SF_FALSE)
DC_FORWARD(sndfile_library, const char*, sf_strerror, (SNDFILE * sndfile), (sndfile),
           load_error(sndfile_library))
