// The MIDI reader: the tempo map and length it reads, and what it refuses.

#include "platform/mci/MidiFile.h"
#include "tests/support/MidiBytes.h"

#include <QTest>

using mci::midi_file;
using Bytes = MidiBytes::Bytes;
using track = MidiBytes::track;

// Feeds midi_file::parse() with MIDI files built in memory and checks the tick count, the length
// in milliseconds and the tempo map, or the reason for a refusal. Accepted and refused input come
// from separate row tables, and several rows are near twins that mark the border between the two.
// The last two tests cut or alter a valid file byte by byte instead of using rows. Bytes is
// declared as a metatype so that it can be a column in those tables.
Q_DECLARE_METATYPE(Bytes)

namespace {

// Hands the reader a view of the caller's bytes. On a refusal the result is empty and error holds
// the reason.
std::optional<midi_file> parse(const Bytes& bytes, std::string& error) {
    return midi_file::parse(std::span<const std::uint8_t>(bytes.data(), bytes.size()), error);
}

// Wraps a MIDI file in a RIFF container of form type RMID, with an INFO chunk ahead of the data
// chunk, so that the reader has to step over a chunk to find the music.
Bytes rmid(const Bytes& smf) {
    Bytes form{'R', 'M', 'I', 'D'};
    // RIFF chunks are padded to an even length, and the pad byte is not counted: the size says 3,
    // but four bytes follow.
    MidiBytes::append(form, {'I', 'N', 'F', 'O', 3, 0, 0, 0, 'a', 'b', 'c', 0}); // padded chunk
    // RIFF sizes are stored low byte first, the opposite of the sizes inside the MIDI file itself.
    Bytes data{'d',
               'a',
               't',
               'a',
               std::uint8_t(smf.size()),
               std::uint8_t(smf.size() >> 8),
               std::uint8_t(smf.size() >> 16),
               std::uint8_t(smf.size() >> 24)};
    MidiBytes::append(data, smf);
    MidiBytes::append(form, data);
    // The RIFF size counts everything after itself, including the form type, so form is completed
    // before this header is built.
    Bytes out{'R',
              'I',
              'F',
              'F',
              std::uint8_t(form.size()),
              std::uint8_t(form.size() >> 8),
              std::uint8_t(form.size() >> 16),
              std::uint8_t(form.size() >> 24)};
    MidiBytes::append(out, form);
    return out;
}

} // namespace

// Qt Test pairs a test with the function of the same name ending in _data and runs it once for
// each row, so the two must be renamed together.
class MidiFileTest : public QObject {
    Q_OBJECT

private slots:
    void length_follows_the_tempo_map_data();
    void length_follows_the_tempo_map();
    void tick_at_inverts_the_tempo_map();
    void smf_bytes_are_unwrapped_from_rmid();
    void deviations_of_real_files_are_read_data();
    void deviations_of_real_files_are_read();
    void bad_input_is_refused_data();
    void bad_input_is_refused();
    void every_truncation_is_handled();
    void every_corrupted_byte_is_handled();
};

void MidiFileTest::length_follows_the_tempo_map_data() {
    QTest::addColumn<Bytes>("bytes");
    QTest::addColumn<quint32>("lastTick");
    QTest::addColumn<quint32>("lengthMs");

    {
        // 480 ticks at 480 ticks a quarter make one quarter, which lasts 500 ms at the standard's
        // default tempo.
        track t;
        t.noteOn(0, 60).noteOff(480, 60).end(0);
        QTest::newRow("120 bpm until a tempo is set")
            << MidiBytes::file(0, 480, {t}) << 480u << 500u;
    }
    QTest::newRow("tempo change mid-track") << MidiBytes::twoTempos() << 144u << 500u;
    {
        // The notes span 192 ticks, or two quarters, and the other track changes the tempo at tick
        // 96: 500 ms plus 1000 ms gives 1500.
        track notes;
        notes.noteOn(0, 60).noteOff(192, 60).end(0);
        track tempos;
        tempos.tempo(96, 1000000).end(0); // a quarter at 500 ms, then one at 1000 ms
        QTest::newRow("tempo events of another track apply to all")
            << MidiBytes::file(1, 96, {notes, tempos}) << 192u << 1500u;
    }
    {
        // Both tempos stand at tick 0. The second track is read later, so its 250000 microseconds
        // a quarter apply to the 96 ticks and give 250 ms.
        track a;
        a.tempo(0, 1000000).noteOn(0, 60).noteOff(96, 60).end(0);
        track b;
        b.tempo(0, 250000).end(0);
        QTest::newRow("at one tick the last tempo read wins")
            << MidiBytes::file(1, 96, {a, b}) << 96u << 250u;
    }
    {
        // After the first note-on the events have no status byte and reuse 0x90. The raw bytes are
        // a delta time of 0x60, or 96 ticks, then key 0x40 and velocity 0x40.
        track t;
        t.noteOn(0, 60).raw({0x60, 0x40, 0x40}).event(0, {62, 0}).end(0);
        QTest::newRow("running status") << MidiBytes::file(0, 96, {t}) << 96u << 500u;
    }
    {
        // The end event comes 96 ticks after the last note-off, so the length is 192 ticks, or
        // 1000 ms, and not the 96 at which the notes stop.
        track t;
        t.noteOn(0, 60).noteOff(96, 60).end(96);
        QTest::newRow("the end-of-track event counts")
            << MidiBytes::file(0, 96, {t}) << 192u << 1000u;
    }
    {
        track t;
        t.noteOn(0, 60).noteOff(96, 60).end(0);
        // The header announces one track, and the unknown chunk stands before it: skipped chunks
        // must not count as tracks.
        Bytes bytes = MidiBytes::header(0, 1, 96);
        MidiBytes::append(bytes, MidiBytes::chunk("XFIH", {1, 2, 3}));
        MidiBytes::append(bytes, t.chunk());
        QTest::newRow("unknown chunks are skipped") << bytes << 96u << 500u;
    }
    {
        track t;
        // The trailing note-on lacks its velocity and would be refused as cut off if it were read.
        t.noteOn(0, 60).noteOff(96, 60).end(0).raw({0x00, 0x90, 0x40}); // garbage after the end
        QTest::newRow("bytes after the end of track are ignored")
            << MidiBytes::file(0, 96, {t}) << 96u << 500u;
    }
    {
        track t; // no end-of-track event at all
        t.noteOn(0, 60).noteOff(96, 60);
        QTest::newRow("a track may end without an end event")
            << MidiBytes::file(0, 96, {t}) << 96u << 500u;
    }
    {
        track t;
        // Both events carry their own length, which the reader must step over exactly to find the
        // end event at tick 48, half a quarter or 250 ms in.
        t.event(0, {0xF0, 0x03, 0x7E, 0x7F, 0xF7}).event(0, {0xFF, 0x01, 0x02, 'h', 'i'}).end(48);
        QTest::newRow("sysex and text events") << MidiBytes::file(0, 96, {t}) << 48u << 250u;
    }
    QTest::newRow("an RMID file") << rmid(MidiBytes::twoTempos()) << 144u << 500u;
    {
        // A track with nothing but its end event is valid input, and zero is its proper length,
        // not an error.
        track t;
        t.end(0);
        QTest::newRow("an empty track has length zero") << MidiBytes::file(0, 96, {t}) << 0u << 0u;
    }
}

void MidiFileTest::length_follows_the_tempo_map() {
    QFETCH(Bytes, bytes);
    QFETCH(quint32, lastTick);
    QFETCH(quint32, lengthMs);
    std::string error;
    const auto midi = parse(bytes, error);
    QVERIFY2(midi.has_value(), error.c_str());
    QCOMPARE(midi->last_tick(), lastTick);
    QCOMPARE(midi->length_ms(), lengthMs);
}

void MidiFileTest::tick_at_inverts_the_tempo_map() {
    std::string error;
    const auto midi = parse(MidiBytes::twoTempos(), error);
    QVERIFY(midi.has_value());
    // 96 ticks take 250 ms, the 48 after them another 250 ms.
    QCOMPARE(midi->tick_at(0), 0u);
    // Half of the first 250 ms gives half of the first 96 ticks.
    QCOMPARE(midi->tick_at(125), 48u);
    QCOMPARE(midi->tick_at(250), 96u);
    // 125 ms into the second stretch, half of its 48 ticks have passed: 96 + 24 = 120.
    QCOMPARE(midi->tick_at(375), 120u);
    QCOMPARE(midi->tick_at(500), 144u);
    // A time beyond the end is held at the last tick and not extrapolated.
    QCOMPARE(midi->tick_at(100000), 144u);
    // The way back for the same point: 250000 microseconds for the first 96 ticks and 125000 for
    // the 24 after them.
    QCOMPARE(midi->micros_at(120), 375000.0);
}

void MidiFileTest::smf_bytes_are_unwrapped_from_rmid() {
    std::string error;
    // The wrapped bytes are a temporary that is gone after this statement, so the smf_bytes() read
    // below must not depend on them.
    const auto midi = parse(rmid(MidiBytes::twoTempos()), error);
    QVERIFY(midi.has_value());
    const auto smf = midi->smf_bytes();
    QCOMPARE(Bytes(smf.begin(), smf.end()), MidiBytes::twoTempos());
}

// Deviations from the standard that real files show, whose meaning is plain: each is read
// as its author meant it (the figures it gives), not refused.
void MidiFileTest::deviations_of_real_files_are_read_data() {
    QTest::addColumn<Bytes>("bytes");
    QTest::addColumn<quint32>("tracks");
    QTest::addColumn<quint32>("lastTick");
    QTest::addColumn<quint32>("lengthMs");

    {
        // The standard ends running status at a meta event, but here 0x90 must carry on. The raw
        // bytes release key 0x3C after 96 ticks by a velocity of 0, and later strike and release
        // 0x3E, which ends at tick 192.
        track t; // notes go on by running status right after a meta event
        t.noteOn(0, 60).event(0, {0xFF, 0x01, 0x02, 'h', 'i'}).raw({0x60, 0x3C, 0x00});
        t.event(0, {0xFF, 0x06, 0x01, 'x'}).raw({0x00, 0x3E, 0x40, 0x60, 0x3E, 0x00}).end(0);
        QTest::newRow("running status after meta events")
            << MidiBytes::file(0, 96, {t}) << 1u << 192u << 1000u;
    }
    {
        track t;
        t.noteOn(0, 60).event(0, {0xF0, 0x02, 0x7E, 0xF7}).raw({0x60, 0x3C, 0x00}).end(0);
        QTest::newRow("running status after a system-exclusive message")
            << MidiBytes::file(0, 96, {t}) << 1u << 96u << 500u;
    }
    {
        track t;
        // An event starting with 0xF7 carries a length and raw bytes like one starting with 0xF0.
        // Here it is one byte, to be stepped over.
        t.event(0, {0xF7, 0x01, 0x00}).noteOn(0, 60).noteOff(96, 60).end(0);
        QTest::newRow("an escaped system-exclusive packet")
            << MidiBytes::file(0, 96, {t}) << 1u << 96u << 500u;
    }
    {
        track t;
        // 0xF8 has no data bytes and 0xF2 has two, so the reader can step over both. The raw bytes
        // after them still rely on the 0x90 of the first note.
        t.noteOn(0, 60).event(0, {0xF8}).event(0, {0xF2, 0x01, 0x02}).raw({0x60, 0x3C, 0x00});
        t.end(0);
        QTest::newRow("stray system messages of known length")
            << MidiBytes::file(0, 96, {t}) << 1u << 96u << 500u;
    }
    {
        track t;
        // An end event normally has length 0. This one claims one byte and brings it, and must
        // still end the track at tick 96.
        t.noteOn(0, 60).noteOff(96, 60).event(0, {0xFF, 0x2F, 0x01, 0x00});
        QTest::newRow("an end-of-track event with a length")
            << MidiBytes::file(0, 96, {t}) << 1u << 96u << 500u;
    }
    {
        track t;
        // A time signature normally has four bytes and a key signature two; here they have two and
        // three. Neither affects timing, so their stated lengths are simply followed.
        t.event(0, {0xFF, 0x58, 0x02, 4, 2}).event(0, {0xFF, 0x59, 0x03, 0, 0, 0});
        t.noteOn(0, 60).noteOff(96, 60).end(0);
        QTest::newRow("time and key signatures of odd lengths")
            << MidiBytes::file(0, 96, {t}) << 1u << 96u << 500u;
    }
    {
        track t;
        t.noteOn(0, 60).noteOff(96, 60).end(0);
        // Byte 14 + 7 is the low byte of the first track's length: 14 bytes of file header, then 4
        // of name and 4 of length. The end event shows where the track stops, so the excess does
        // no harm.
        Bytes b = MidiBytes::file(0, 96, {t});
        b[14 + 7] = std::uint8_t(b[14 + 7] + 9); // claims more than the file holds
        QTest::newRow("the last track's length past the end, its end event inside")
            << b << 1u << 96u << 500u;
    }
    {
        // The same track is repeated, and since the copies run side by side the length stays at 96
        // ticks. 128 no longer fits a signed byte, and 300 needs both bytes of the header's track
        // count.
        track good;
        good.noteOn(0, 60).noteOff(96, 60).end(0);
        QTest::newRow("128 tracks")
            << MidiBytes::file(1, 96, std::vector<track>(128, good)) << 128u << 96u << 500u;
        QTest::newRow("300 tracks")
            << MidiBytes::file(1, 96, std::vector<track>(300, good)) << 300u << 96u << 500u;
    }
}

void MidiFileTest::deviations_of_real_files_are_read() {
    QFETCH(Bytes, bytes);
    QFETCH(quint32, tracks);
    QFETCH(quint32, lastTick);
    QFETCH(quint32, lengthMs);
    std::string error;
    const auto midi = parse(bytes, error);
    QVERIFY2(midi.has_value(), error.c_str());
    QCOMPARE(quint32(midi->track_count()), tracks);
    QCOMPARE(midi->last_tick(), lastTick);
    QCOMPARE(midi->length_ms(), lengthMs);
}

// Most rows spoil one thing in an otherwise valid file, and the reason pins down which check
// refused it, so that a row cannot pass by tripping over something else.
void MidiFileTest::bad_input_is_refused_data() {
    QTest::addColumn<Bytes>("bytes");
    QTest::addColumn<QString>("reason");

    track good;
    good.noteOn(0, 60).noteOff(96, 60).end(0);

    QTest::newRow("empty") << Bytes{} << "MIDI header";
    Bytes random;
    // Computed rather than drawn at random, so each run sees the same bytes. The first is 13,
    // which starts neither "MThd" nor "RIFF".
    for (int i = 0; i < 200; ++i) {
        random.push_back(std::uint8_t((i * 7919 + 13) % 251));
    }
    QTest::newRow("random bytes") << random << "MIDI header";
    {
        Bytes b = MidiBytes::file(0, 96, {good});
        // Bytes 4 to 7 hold the header length, high byte first, so this turns 6 into 7.
        b[7] = 7;
        QTest::newRow("header length not 6") << b << "7 bytes";
    }
    {
        Bytes b = MidiBytes::file(0, 96, {good});
        b[4] = 0x01; // header length 0x01000006: FluidSynth would only look at the low byte
        QTest::newRow("header length with a high byte") << b << "instead of 6";
    }
    QTest::newRow("format 2") << MidiBytes::file(2, 96, {good}) << "format 2";
    QTest::newRow("zero tracks") << MidiBytes::header(1, 0, 96) << "0 tracks";
    // 0xE7 is -25 as a signed byte: 25 frames a second, with 0x28, or 40, ticks a frame.
    QTest::newRow("SMPTE division") << MidiBytes::file(0, 0xE728, {good}) << "SMPTE";
    // A tick lasts the tempo divided by the division, so zero would leave no usable time for any
    // event.
    QTest::newRow("zero division") << MidiBytes::file(0, 0, {good}) << "division is zero";
    {
        track t; // no end-of-track event, so where the track ends is not known
        t.noteOn(0, 60).noteOff(96, 60);
        Bytes b = MidiBytes::file(0, 96, {t});
        b[14 + 7] = std::uint8_t(b[14 + 7] + 1); // the track claims one byte more than there is
        QTest::newRow("track length past the end") << b << "past the end of the file";
    }
    {
        Bytes b = MidiBytes::file(1, 96, {good, good});
        // A reader that trusts this length takes the "M" of the next chunk into the first track.
        // It then reads the second header one byte late and gets a length some 256 times too
        // large.
        b[14 + 7] = std::uint8_t(b[14 + 7] + 1); // the first track's length shifts the second
        QTest::newRow("track length into the next track") << b << "past the end of the file";
    }
    {
        // 0xF4 has no meaning in the MIDI standard, so its data length is unknown and the reader
        // cannot tell where the next event starts.
        track t;
        t.event(0, {0xF4}).end(0);
        QTest::newRow("undefined system byte") << MidiBytes::file(0, 96, {t}) << "undefined";
    }
    {
        track t;
        t.event(0, {0x90, 0x40, 0x40}).event(0, {0xF1}); // a time code byte without its data
        QTest::newRow("system message cut off") << MidiBytes::file(0, 96, {t}) << "cut-off";
    }
    {
        track t;
        // The event is complete and its first three bytes alone would make a valid tempo, 0x07A120
        // or 500000, so only the stated length of four is wrong.
        t.event(0, {0xFF, 0x51, 0x04, 0x07, 0xA1, 0x20, 0x00}).end(0);
        QTest::newRow("tempo of four bytes") << MidiBytes::file(0, 96, {t}) << "three bytes";
    }
    {
        track t;
        // The counterpart of the accepted rows with running status after a meta event: no channel
        // message came before, so there is no status to reuse.
        t.event(0, {0xFF, 0x01, 0x00}).raw({0x00, 0x40, 0x40}).end(0);
        QTest::newRow("data byte after a meta event with no channel status before")
            << MidiBytes::file(0, 96, {t}) << "running status";
    }
    {
        Bytes b = MidiBytes::header(0, 1, 96);
        // Sizes are read high byte first, so this chunk claims 0x7F000000 bytes, with nothing
        // after it.
        MidiBytes::append(b, {'X', 'Y', 'Z', 'W', 0x7F, 0, 0, 0});
        QTest::newRow("other chunk length past the end") << b << "past the end of the file";
    }
    {
        Bytes b = MidiBytes::header(1, 2, 96);
        MidiBytes::append(b, good.chunk());
        QTest::newRow("missing second track") << b << "before track 2";
    }
    {
        Bytes b = MidiBytes::header(0, 1, 96);
        // 0x8D is no ASCII character, so this cannot be taken for an unknown chunk and skipped
        // like the "XFIH" one.
        MidiBytes::append(b, {0x8D, 'T', 'r', 'k', 0, 0, 0, 0});
        QTest::newRow("garbled chunk name") << b << "garbled";
    }
    {
        track t;
        t.event(0, {0xFF, 0x01, 0x40, 'a'}); // a text event claiming 64 bytes
        QTest::newRow("meta length past the end") << MidiBytes::file(0, 96, {t}) << "meta event";
    }
    {
        track t;
        // The first four bytes have their top bit set and so ask for another. The note-on after
        // the fifth is well formed, which leaves the number as the only error.
        t.raw({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 100}).end(0);
        QTest::newRow("variable-length number of five bytes")
            << MidiBytes::file(0, 96, {t}) << "longer than four bytes";
    }
    {
        track t;
        // Both bytes announce another one, but the track ends there.
        t.raw({0x81, 0x81});
        QTest::newRow("variable-length number cut off")
            << MidiBytes::file(0, 96, {t}) << "variable-length";
    }
    {
        track t;
        t.tempo(0, 0).end(0);
        QTest::newRow("zero tempo") << MidiBytes::file(0, 96, {t}) << "tempo of zero";
    }
    {
        track t;
        t.event(0, {0xFF, 0x51, 0x02, 0x07, 0xA1}).end(0);
        QTest::newRow("tempo of two bytes") << MidiBytes::file(0, 96, {t}) << "three bytes";
    }
    {
        track t;
        t.raw({0x00, 0x40, 0x40}).end(0);
        QTest::newRow("data byte without a status")
            << MidiBytes::file(0, 96, {t}) << "running status";
    }
    {
        track t;
        t.raw({0x00, 0x90, 0x40});
        QTest::newRow("channel message cut off") << MidiBytes::file(0, 96, {t}) << "cut off";
    }
    {
        track t;
        // 0xC0 stands where the velocity belongs. Data bytes go up to 127, and a set top bit marks
        // a status byte.
        t.event(0, {0x90, 0x40, 0xC0}).end(0);
        QTest::newRow("data byte above 127") << MidiBytes::file(0, 96, {t}) << "above 127";
    }
    {
        track t;
        // The message claims 0x20, or 32, bytes, while only one and the end event are left in the
        // track.
        t.event(0, {0xF0, 0x20, 0x01}).end(0);
        QTest::newRow("sysex length past the end")
            << MidiBytes::file(0, 96, {t}) << "system-exclusive";
    }
    {
        track t;
        // 0x0FFFFFFF is the largest delta time four bytes can hold. Eight of them add up to
        // 2147483640, just within the limit of 0x7FFFFFFF; the ninth goes past it.
        t.noteOn(0x0FFFFFFF, 60).noteOn(0x0FFFFFFF, 60).noteOn(0x0FFFFFFF, 60);
        t.noteOn(0x0FFFFFFF, 60).noteOn(0x0FFFFFFF, 60).noteOn(0x0FFFFFFF, 60);
        t.noteOn(0x0FFFFFFF, 60).noteOn(0x0FFFFFFF, 60).noteOn(0x0FFFFFFF, 60);
        QTest::newRow("ticks beyond what the player counts")
            << MidiBytes::file(0, 96, {t}) << "too far apart";
    }
    QTest::newRow("RIFF that is not RMID")
        << Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'} << "RMID";
    {
        Bytes b = rmid(MidiBytes::twoTempos());
        // The INFO chunk's size starts at byte 16, low byte first, so changing byte 17 raises it
        // from 3 to 0x7F03, or 32515.
        b[17] = 0x7F; // the INFO chunk claims more than there is
        QTest::newRow("RMID chunk past the end") << b << "past the end";
    }
}

void MidiFileTest::bad_input_is_refused() {
    QFETCH(Bytes, bytes);
    QFETCH(QString, reason);
    std::string error;
    const auto midi = parse(bytes, error);
    QVERIFY(!midi.has_value());
    QVERIFY2(QString::fromStdString(error).contains(reason), error.c_str());
}

// The reader is handed whatever bytes a file holds: no prefix of a file may read out of
// bounds (the sanitizer build checks this) or be taken for more than it is.
void MidiFileTest::every_truncation_is_handled() {
    // The track mixes tempo, text, running status, system-exclusive data and a two-byte delta time
    // (0x81, or 129 ticks), so that cuts fall inside each of these forms.
    track a;
    a.tempo(0, 400000).event(0, {0xFF, 0x03, 0x04, 'n', 'a', 'm', 'e'}).noteOn(0, 60);
    a.raw({0x60, 0x3E, 0x10}).event(0, {0xF0, 0x02, 0x7E, 0xF7}).noteOff(0x81, 60).end(0);
    const Bytes full = MidiBytes::file(0, 96, {a});
    std::string error;
    // The whole file must be accepted first; only then does refusing its prefixes say something
    // about the cut.
    QVERIFY(parse(full, error).has_value());
    // Goes from the empty prefix to the one that lacks just the last byte, which must be refused
    // too.
    for (std::size_t n = 0; n < full.size(); ++n) {
        const Bytes prefix(full.begin(), full.begin() + std::ptrdiff_t(n));
        const auto midi = parse(prefix, error);
        QVERIFY2(!midi.has_value(), qPrintable(QString("prefix of %1 bytes was accepted").arg(n)));
        QVERIFY(!error.empty());
    }
}

// Puts four values in turn at each position of a valid file. Some results are still valid files,
// so both outcomes are allowed, but a file that is accepted must keep within the tick limit and
// one that is refused must give a reason.
void MidiFileTest::every_corrupted_byte_is_handled() {
    const Bytes full = MidiBytes::twoTempos();
    std::string error;
    for (std::size_t i = 0; i < full.size(); ++i) {
        // The values lie at the edges of the top bit, which tells data from status bytes and marks
        // a number that goes on.
        for (std::uint8_t value :
             {std::uint8_t(0x00), std::uint8_t(0x7F), std::uint8_t(0x80), std::uint8_t(0xFF)}) {
            Bytes bytes = full;
            bytes[i] = value;
            const auto midi = parse(bytes, error);
            if (midi) {
                QVERIFY(midi->last_tick() <= 0x7FFFFFFFu);
            } else {
                QVERIFY(!error.empty());
            }
        }
    }
}

QTEST_APPLESS_MAIN(MidiFileTest)
#include "MidiFileTest.moc"
