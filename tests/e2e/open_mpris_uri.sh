#!/usr/bin/env bash
# The players' OpenUri on the session bus: a file URI (a space in it as
# %20) opens and plays in that player's window, and the metadata gives it
# back percent-encoded. The player says it takes file URIs of the MIME types
# of its entry. Another scheme or another computer's file is a D-Bus error
# at once; a missing file, a folder and a FIFO answer at once and get the
# open's error box; while the box is open the call is refused.
source "$(dirname "$0")/sound_lib.sh"

need_command gdbus libglib2.0-bin
need_command playerctl playerctl
dir=$(e2e_make_dir)
make_tone "$dir/work/tone one.wav" 2 880
mkdir "$dir/work/folder.wav"
mkfifo "$dir/work/pipe.wav"
uri() { printf 'file://%s' "$(printf '%s' "$1" | sed 's/ /%20/g')"; }
# call METHOD ARG...: a call to design 1's player; its answer, or the error,
# in CALL_OUT, and whether it failed in CALL_RC.
call() {
  local method=$1
  shift
  CALL_RC=0
  CALL_OUT=$(timeout 10 gdbus call --session --dest org.mpris.MediaPlayer2.dalvoclock.design1 \
    --object-path /org/mpris/MediaPlayer2 --method "$method" "$@" 2>&1) || CALL_RC=$?
}

start_clock "$dir" 1
call org.freedesktop.DBus.Properties.Get org.mpris.MediaPlayer2 SupportedUriSchemes
assert_eq "$CALL_OUT" "(<['file']>,)" "SupportedUriSchemes"
call org.freedesktop.DBus.Properties.Get org.mpris.MediaPlayer2 SupportedMimeTypes
for type in audio/midi audio/x-wav audio/x-vorbis+ogg audio/mpeg; do
  grep -qF "'$type'" <<<"$CALL_OUT" || e2e_fail "SupportedMimeTypes lacks $type: $CALL_OUT"
done

record_start "$dir/rec.wav"
call org.mpris.MediaPlayer2.Player.OpenUri "$(uri "$dir/work/tone one.wav")"
assert_eq "$CALL_RC:$CALL_OUT" "0:()" "OpenUri of a file"
poll_until 10 status_is Playing || e2e_fail "the file does not play"
assert_eq "$(timeout 10 playerctl -p dalvoclock.design1 metadata xesam:url)" "$(uri "$dir/work/tone one.wav")" "xesam:url"
poll_until 10 status_is Stopped || e2e_fail "the file did not end"
record_stop
assert_float "$(sound_frequency "$dir/rec.wav")" ">" 800 "frequency heard (the 880 Hz tone)"

for refused in "http://example.org/song.mid:not a file:// URI" "file://elsewhere/song.mid:on the computer 'elsewhere'"; do
  call org.mpris.MediaPlayer2.Player.OpenUri "${refused%%:not*}"
  [ "$CALL_RC" != 0 ] || e2e_fail "OpenUri of ${refused%%:*} answered $CALL_OUT"
  grep -q InvalidArgs <<<"$CALL_OUT" || e2e_fail "OpenUri of a remote URI: $CALL_OUT"
done
call org.mpris.MediaPlayer2.Player.OpenUri "file://elsewhere/song.mid"
grep -qF "on the computer 'elsewhere'" <<<"$CALL_OUT" || e2e_fail "the error does not name the computer: $CALL_OUT"
[ -z "$(find_windows "Dalvo Clock")" ] || e2e_fail "a box came for a refused URI"

# (OCR reads a name's dot poorly, so the box is known by its words.)
for bad in "missing.wav:does not exist" "folder.wav:is a folder" "pipe.wav:is a pipe"; do
  call org.mpris.MediaPlayer2.Player.OpenUri "$(uri "$dir/work/${bad%%:*}")"
  assert_eq "$CALL_RC:$CALL_OUT" "0:()" "OpenUri of ${bad%%:*}"
  box=$(wait_for_window "Dalvo Clock" 10)
  window_says "$box" "${bad#*:}" || e2e_fail "the box for ${bad%%:*} does not say '${bad#*:}'; it reads: $WINDOW_TEXT"
  e2e_log "the box reads: $WINDOW_TEXT"
  if [ "${bad%%:*}" = pipe.wav ]; then
    # With the box open the window takes no file.
    call org.mpris.MediaPlayer2.Player.OpenUri "$(uri "$dir/work/tone one.wav")"
    [ "$CALL_RC" != 0 ] || e2e_fail "OpenUri while the box is open answered $CALL_OUT"
    grep -qF "box is open" <<<"$CALL_OUT" || e2e_fail "OpenUri while the box is open: $CALL_OUT"
  fi
  dismiss_box "$box"
done

exit_from_menu "$CLOCK"
e2e_pass
