# Sound through the real program: files opened in the clock windows' players,
# played to the private null sink and recorded from its monitor. What plays,
# starts, stops and is controlled from the desktop runs on each of the test
# desktop's sound servers.
if(TARGET dalvo-clock)
  dc_add_sound_test(sound_start_whole sound_start_whole.sh TIMEOUT 240)
  dc_add_sound_test(sound_stop_restart sound_stop_restart.sh)
  dc_add_e2e_test(sound_stream_named sound_stream_named.sh)
  dc_add_e2e_test(sound_tone_quality sound_tone_quality.sh TIMEOUT 240)
  dc_add_e2e_test(sound_surround sound_surround.sh)
  dc_add_sound_test(sound_wav_play sound_wav_play.sh)
  dc_add_e2e_test(sound_midi_play sound_midi_play.sh)
  dc_add_sound_test(sound_stop_silence sound_stop_silence.sh)
  dc_add_e2e_test(sound_bad_file sound_bad_file.sh)
  dc_add_e2e_test(sound_both_windows sound_both_windows.sh)
  dc_add_e2e_test(sound_gauge_seek sound_gauge_seek.sh)
  dc_add_sound_test(sound_gauge_drag sound_gauge_drag.sh)
  dc_add_sound_test(drop_file drop_file.sh)
  dc_add_e2e_test(sound_midi_large sound_midi_large.sh)
  dc_add_e2e_test(sound_midi_seek sound_midi_seek.sh)
  dc_add_sound_test(mpris_playerctl mpris_playerctl.sh)
  dc_add_sound_test(mpris_volume mpris_volume.sh)
  # Only PulseAudio as Debian configures it pauses music for a call (module-role-cork).
  dc_add_sound_test(sound_role_cork sound_role_cork.sh SERVERS pulse-debian)
  dc_add_e2e_test(gauge_tooltip gauge_tooltip.sh)
endif()
