#!/usr/bin/python3
"""Synthesises every sound and music loop of the game with sox into content/audio/.

Ogg Vorbis, mono, 22050 Hz. Each clip is built from sox's own generators (sine, square,
pluck, noise) and shaped with its effects. The clips are then brought to one loudness,
measured as the RMS of their loudest 0.4 s (what the ear takes a short cue's loudness
to be): effects at EFFECT_LOUDNESS, music and ambience quieter at BED_LOUDNESS, so a
knock is not lost next to a sting and the music sits under both. No clip peaks above
PEAK_CEILING. Loops (the music tracks and the ambience) are rendered twice through
and cut from the second pass, with the start of the third crossfaded over the cut, so
the reverb tails of the end ring on into the start and the loop point has no click.
sox runs in repeatable mode (-R: fixed seeds for noise) without dither (-D), so every
run writes the same bytes.

Usage: gen_sounds.py AUDIO_DIR   (needs sox and libsox-fmt-all)
"""
import array
import math
import os
import shutil
import subprocess
import sys
import tempfile

RATE = "22050"
SAMPLE_RATE = 22050
EFFECT_LOUDNESS = -16.0  # dBFS, RMS of the loudest 0.4 s
BED_LOUDNESS = -22.0     # music, ambience and static sit under the cues
PEAK_CEILING = -1.0      # dBFS
LOOP_CROSSFADE = 1.0     # seconds of the third pass faded over the loop point


def sox(*args):
    subprocess.run(["sox", "-R", "-D", "-V1", *args], check=True)


class Builder:
    def __init__(self, tmp):
        self.tmp = tmp
        self.n = 0

    def part(self, *args):
        """A piece made from nothing (sox -n): returns its wav path."""
        self.n += 1
        path = os.path.join(self.tmp, "p%04d.wav" % self.n)
        sox("-n", "-r", RATE, "-c", "1", "-b", "16", path, *args)
        return path

    def mix(self, parts, *effects):
        self.n += 1
        path = os.path.join(self.tmp, "m%04d.wav" % self.n)
        if len(parts) == 1:
            sox(parts[0], path, *effects)
        else:
            inputs = []
            for p in parts:
                inputs += ["-v", "1", p]
            sox("-m", *inputs, path, *effects)
        return path

    def join(self, parts, *effects):
        self.n += 1
        path = os.path.join(self.tmp, "j%04d.wav" % self.n)
        sox(*parts, path, *effects)
        return path

    def at(self, seconds, path):
        """The piece delayed by `seconds` (silence before it)."""
        self.n += 1
        out = os.path.join(self.tmp, "d%04d.wav" % self.n)
        sox(path, out, "pad", "%.4f" % seconds)
        return out


def read_samples(path):
    """The mono samples of a sound file as floats in -1..1."""
    raw = subprocess.run(["sox", "-R", "-D", "-V1", path, "-t", "f32", "-r", RATE, "-c", "1", "-"],
                         check=True, stdout=subprocess.PIPE).stdout
    samples = array.array("f")
    samples.frombytes(raw)
    return samples


def write_samples(samples, path):
    raw = os.path.splitext(path)[0] + ".f32"
    with open(raw, "wb") as f:
        samples.tofile(f)
    sox("-t", "f32", "-r", RATE, "-c", "1", raw, "-b", "16", path)
    os.remove(raw)


def loudness(samples):
    """dBFS: the RMS of the loudest 0.4 s window (hop 0.1 s); the whole clip when shorter.
    The content test measures clips the same way."""
    window, hop = int(0.4 * SAMPLE_RATE), int(0.1 * SAMPLE_RATE)
    squares = array.array("d", (x * x for x in samples))
    if len(squares) <= window:
        mean = sum(squares) / max(1, len(squares))
    else:
        acc = sum(squares[:window])
        best = acc
        for start in range(hop, len(squares) - window + 1, hop):
            acc += sum(squares[start - hop + window:start + window]) - sum(squares[start - hop:start])
            best = max(best, acc)
        mean = best / window
    return 10 * math.log10(max(mean, 1e-12))


def peak_db(samples):
    return 20 * math.log10(max(max(abs(x) for x in samples), 1e-9))


def seamless(samples, length):
    """From a piece rendered twice through and a little more: the second pass, with the
    start of the third crossfaded over its first LOOP_CROSSFADE seconds. The last sample
    then runs on into the first, and the tails of the end ring on into the start."""
    n, fade = int(length * SAMPLE_RATE), int(LOOP_CROSSFADE * SAMPLE_RATE)
    assert len(samples) >= 2 * n + fade, "a loop needs two passes and the crossfade"
    out = array.array("f", samples[n:2 * n])
    for i in range(fade):
        w = i / fade
        out[i] = samples[n + i] * w + samples[2 * n + i] * (1 - w)
    return out


def save(src, dest, target, loop_length=None):
    os.makedirs(os.path.dirname(dest), exist_ok=True)
    samples = read_samples(src)
    if loop_length:
        samples = seamless(samples, loop_length)
    else:
        # one-shots start and end on silence: no click when a source starts or stops
        fade_in, fade_out = int(0.003 * SAMPLE_RATE), int(0.03 * SAMPLE_RATE)
        for i in range(min(fade_in, len(samples))):
            samples[i] *= i / fade_in
        for i in range(min(fade_out, len(samples))):
            samples[-1 - i] *= i / fade_out
    gain = min(target - loudness(samples), PEAK_CEILING - peak_db(samples))
    scale = 10 ** (gain / 20)
    samples = array.array("f", (x * scale for x in samples))
    wav = os.path.splitext(src)[0] + "-out.wav"
    write_samples(samples, wav)
    sox(wav, "-C", "3", dest)


# ------------------------------------------------------------------ effects --------


def crying(b):
    # three wails rising and falling with a sob between them
    wails = []
    for i, (f0, f1, d) in enumerate(((420, 560, 0.9), (460, 620, 1.1), (400, 520, 1.3))):
        w = b.part("synth", str(d), "sawtooth", "%d-%d" % (f0, f1), "sine", "amod", "7", "40",
                   "lowpass", "1800", "bandpass", "900", "600", "tremolo", "6", "40", "fade", "q", "0.08", str(d), "0.3")
        sob = b.part("synth", "0.25", "sine", "%d" % (f1 - 150), "fade", "q", "0.02", "0.25", "0.15", "gain", "-8")
        wails += [w, sob]
    return b.join(wails, "reverb", "30", "50", "40", "pad", "0", "0.3")


def knock(b, count=3, gap=0.45):
    hits = []
    for i in range(count):
        h = b.mix([b.part("synth", "0.18", "brownnoise", "fade", "q", "0.002", "0.18", "0.16", "lowpass", "400"),
                   b.part("synth", "0.18", "sine", "95", "fade", "q", "0.002", "0.18", "0.17")])
        hits.append(b.at(i * gap, h))
    return b.mix(hits, "reverb", "40", "50", "60", "pad", "0", "0.4")


def sting(b):
    tones = [b.part("synth", "2.5", "sawtooth", "%.1f" % f, "fade", "q", "0.01", "2.5", "2.0", "lowpass", "3000")
             for f in (110, 116.5, 233, 247, 370)]
    hit = b.part("synth", "0.6", "whitenoise", "fade", "q", "0.005", "0.6", "0.55", "highpass", "1200")
    return b.mix(tones + [hit], "tremolo", "9", "35", "reverb", "60", "50", "80", "pad", "0", "0.3")


def throw_thud(b):
    whoosh = b.part("synth", "0.35", "pinknoise", "fade", "q", "0.2", "0.35", "0.1", "bandpass", "700", "400")
    thud = b.mix([b.part("synth", "0.4", "sine", "70-40", "fade", "q", "0.002", "0.4", "0.35"),
                  b.part("synth", "0.25", "brownnoise", "fade", "q", "0.002", "0.25", "0.22", "lowpass", "300")])
    return b.join([whoosh, thud], "reverb", "20")


def creak(b, falling):
    sweep = "180-120" if falling else "120-190"
    c = b.part("synth", "1.4", "sawtooth", sweep, "tremolo", "38", "90", "bandpass", "1100", "500",
               "fade", "q", "0.1", "1.4", "0.3", "overdrive", "10")
    if not falling:
        return b.join([c], "reverb", "40", "pad", "0", "0.2")
    latch = b.mix([b.part("synth", "0.2", "brownnoise", "fade", "q", "0.002", "0.2", "0.18", "lowpass", "500"),
                   b.part("synth", "0.06", "square", "1800", "fade", "q", "0", "0.06", "0.05", "gain", "-12")])
    return b.join([c, latch], "reverb", "40", "pad", "0", "0.2")


def rattle(b):
    clicks = []
    for i in range(7):
        c = b.mix([b.part("synth", "0.05", "square", "%d" % (900 + 70 * (i % 3)), "fade", "q", "0", "0.05", "0.045",
                          "gain", "-6"),
                   b.part("synth", "0.08", "brownnoise", "fade", "q", "0.001", "0.08", "0.07", "lowpass", "900")])
        clicks.append(b.at(i * 0.09 + (0.25 if i > 3 else 0), c))
    return b.mix(clicks, "reverb", "15", "pad", "0", "0.2")


def flush(b):
    rush = b.part("synth", "3.2", "pinknoise", "lowpass", "2500", "fade", "q", "0.15", "3.2", "1.8",
                  "tremolo", "4", "20")
    gurgle = b.part("synth", "2.0", "sine", "300-140", "tremolo", "17", "70", "fade", "q", "0.3", "2.0", "1.0",
                    "gain", "-14")
    lever = b.part("synth", "0.08", "square", "600", "fade", "q", "0", "0.08", "0.07", "gain", "-8")
    return b.mix([lever, b.at(0.1, rush), b.at(0.9, gurgle)], "reverb", "30")


def static(b):
    # the radio's hiss, hum and a drifting whistle; the radio loops it
    span = "%.3f" % loop_span(3.0)
    hiss = b.part("synth", span, "whitenoise", "bandpass", "2200", "1800", "tremolo", "13", "35")
    hum = b.part("synth", span, "sine", "50", "gain", "-18")
    whistle = b.part("synth", span, "sine", "2900-3300", "tremolo", "0.333", "40", "gain", "-26")
    return b.mix([hiss, hum, whistle])


def step(b, i):
    """One footfall on the floorboards: a dull thump, the odd ones a little higher."""
    return b.mix([b.part("synth", "0.16", "brownnoise", "fade", "q", "0.005", "0.16", "0.14", "lowpass", "500"),
                  b.part("synth", "0.1", "sine", "%d" % (80 + 6 * (i % 2)), "fade", "q", "0.002", "0.1", "0.09",
                         "gain", "-4")])


def footsteps(b):
    steps = []
    for i in range(4):
        s = step(b, i)
        steps.append(b.at(i * 0.55, s))
    return b.mix(steps, "pad", "0", "0.2")


def footstep(b):
    # What the walker plays each stride; quieter than the cues (its source's volume).
    return b.mix([step(b, 0)], "pad", "0", "0.1")


def tile_step(b, i):
    """One footfall on the tiles: a hard heel click over a short hollow knock, a little ring."""
    heel = b.part("synth", "0.05", "whitenoise", "highpass", "1800", "fade", "q", "0.001", "0.05", "0.045", "gain", "-4")
    knock_ = b.part("synth", "0.09", "sine", "%d" % (210 + 12 * (i % 2)), "fade", "q", "0.001", "0.09", "0.08",
                    "gain", "-6")
    scuff = b.part("synth", "0.12", "pinknoise", "bandpass", "3500", "2000", "fade", "q", "0.01", "0.12", "0.1",
                   "gain", "-20")
    return b.mix([heel, knock_, scuff], "reverb", "25", "50", "30")


def footstep_tiles(b):
    # the walker's stride in the kitchen and the washroom
    return b.mix([tile_step(b, 0)], "pad", "0", "0.1")


def baby_breath(b):
    # the baby asleep: two slow breaths in and out, a little catch at the top of each
    breaths = []
    for i in range(2):
        t = i * 2.2
        inhale = b.part("synth", "0.9", "pinknoise", "bandpass", "1400", "900", "lowpass", "3000",
                        "fade", "h", "0.6", "0.9", "0.25")
        catch = b.part("synth", "0.08", "sine", "480", "fade", "q", "0.01", "0.08", "0.06", "gain", "-18")
        exhale = b.part("synth", "1.1", "pinknoise", "bandpass", "900", "700", "fade", "h", "0.15", "1.1", "0.8",
                        "gain", "-3")
        breaths += [b.at(t, inhale), b.at(t + 0.82, catch), b.at(t + 0.95, exhale)]
    return b.mix(breaths, "reverb", "20", "pad", "0", "0.2")


def click(b):
    return b.mix([b.part("synth", "0.04", "sine", "1400", "fade", "q", "0", "0.04", "0.035"),
                  b.part("synth", "0.02", "whitenoise", "fade", "q", "0", "0.02", "0.018", "gain", "-10")],
                 "pad", "0", "0.05")


def loop_span(length):
    """How long a loop is rendered: two passes and the crossfade (see seamless())."""
    return 2 * length + LOOP_CROSSFADE + 0.1


def ambience(b, seconds=24):
    # night air: a low rumble, a slow drone and a breath of wind, all in cycles of 24 s
    span = "%.3f" % loop_span(seconds)
    rumble = b.part("synth", span, "brownnoise", "lowpass", "180", "tremolo", "0.125", "30")
    drone = b.part("synth", span, "sine", "55", "sine", "amod", "0.0833", "60", "gain", "-9")
    air = b.part("synth", span, "pinknoise", "bandpass", "800", "600", "tremolo", "0.25", "60", "gain", "-20")
    return b.mix([rumble, drone, air])


def laugh(b):
    # the baby's giggle: five short bright "hee"s, falling, with a breath before
    hees = []
    for i, f in enumerate((720, 690, 660, 620, 560)):
        d = 0.13 if i < 4 else 0.3
        h = b.part("synth", "%.2f" % d, "sawtooth", "%d-%d" % (f + 60, f), "sine", "amod", "28", "60",
                   "bandpass", "1500", "900", "lowpass", "3200", "fade", "q", "0.015", "%.2f" % d, "%.2f" % (d * 0.6))
        hees.append(b.at(0.15 + i * 0.19, h))
    breath = b.part("synth", "0.18", "pinknoise", "bandpass", "2000", "1500", "fade", "q", "0.05", "0.18", "0.1",
                    "gain", "-14")
    return b.mix(hees + [breath], "reverb", "45", "50", "70", "pad", "0", "0.4")


def rustle(b):
    # the frock pulled over: cloth brushing in three strokes
    strokes = []
    for i, d in enumerate((0.35, 0.28, 0.45)):
        st = b.part("synth", "%.2f" % d, "pinknoise", "highpass", "900", "lowpass", "5000", "tremolo", "23", "60",
                    "fade", "q", "0.08", "%.2f" % d, "0.15")
        strokes.append(b.at((0, 0.4, 0.75)[i], st))
    return b.mix(strokes, "reverb", "15", "pad", "0", "0.2")


def pickup(b):
    # something lifted: a soft handling thump and a small rattle of the object
    grab = b.mix([b.part("synth", "0.12", "brownnoise", "fade", "q", "0.004", "0.12", "0.1", "lowpass", "700"),
                  b.part("synth", "0.1", "sine", "180-140", "fade", "q", "0.003", "0.1", "0.09", "gain", "-6")])
    tick = b.part("synth", "0.05", "square", "1300", "fade", "q", "0", "0.05", "0.045", "gain", "-16")
    return b.mix([grab, b.at(0.08, tick)], "reverb", "10", "pad", "0", "0.1")


def play_button(b):
    # the menu's play: a low bell with a music-box partial above it
    bell = b.part("synth", "1.2", "pluck", "220", "fade", "q", "0.003", "1.2", "1.0")
    over = b.part("synth", "1.2", "sine", "660", "fade", "q", "0.003", "1.2", "1.1", "gain", "-14")
    return b.mix([bell, over], "reverb", "40", "50", "60", "pad", "0", "0.2")


def page_turn(b):
    # next / previous: a quick paper swish
    return b.mix([b.part("synth", "0.16", "whitenoise", "bandpass", "3000", "2500", "fade", "q", "0.03", "0.16", "0.1"),
                  b.part("synth", "0.03", "sine", "900", "fade", "q", "0", "0.03", "0.025", "gain", "-10")],
                 "pad", "0", "0.05")


def horror_swell(b):
    # the cutscene's dread: a cluster rising from the floor over three seconds, then a thud
    cluster = [b.part("synth", "3.5", "sawtooth", "%.1f-%.1f" % (f, f * 1.06), "lowpass", "1200",
                      "fade", "h", "3.0", "3.5", "0.4") for f in (55, 58.3, 82.4, 87.3)]
    air = b.part("synth", "3.5", "pinknoise", "bandpass", "400", "300", "fade", "h", "3.0", "3.5", "0.4", "gain", "-8")
    thud = b.mix([b.part("synth", "0.8", "sine", "60-35", "fade", "q", "0.002", "0.8", "0.7"),
                  b.part("synth", "0.4", "brownnoise", "fade", "q", "0.002", "0.4", "0.35", "lowpass", "250")])
    return b.mix(cluster + [air, b.at(3.3, thud)], "tremolo", "5", "25", "reverb", "70", "50", "90", "pad", "0", "0.5")


# ------------------------------------------------------------------ music ----------

NOTES = {"A2": 110.0, "C3": 130.81, "D3": 146.83, "E3": 164.81, "F3": 174.61, "G3": 196.0, "A3": 220.0,
         "B3": 246.94, "C4": 261.63, "D4": 293.66, "E4": 329.63, "F4": 349.23, "G4": 392.0, "G#4": 415.3,
         "A4": 440.0, "B4": 493.88, "C5": 523.25, "D5": 587.33, "E5": 659.25}


def melody(b, notes, beat, voice, length, cents=lambda i: 0.0):
    """notes: (beat number, note name, beats long); one sox piece each, mixed at their times.
    cents(i): how far note i is played off its pitch (the music box running down)."""
    parts = []
    for i, (start, name, beats) in enumerate(notes):
        d = beats * beat + 0.6
        f = NOTES[name] * 2 ** (cents(i) / 1200)
        if voice == "musicbox":
            tone = b.mix([b.part("synth", "%.3f" % d, "pluck", "%.2f" % f, "fade", "q", "0.003", "%.3f" % d,
                                 "%.3f" % (d - 0.01)),
                          b.part("synth", "%.3f" % d, "sine", "%.2f" % (f * 2), "fade", "q", "0.003",
                                 "%.3f" % d, "%.3f" % (d - 0.01), "gain", "-12")])
        else:  # a soft pad
            tone = b.part("synth", "%.3f" % d, "triangle", "%.2f" % f, "lowpass", "900", "fade", "q",
                          "%.3f" % min(0.4, d / 3), "%.3f" % d, "%.3f" % min(0.6, d / 2), "gain", "-6")
        parts.append(b.at(start * beat, tone))
    return b.mix(parts, "trim", "0", "%.3f" % length)


def repeated(notes, beats_per_pass, passes=3):
    """A note list played `passes` times in a row (loops are rendered more than once)."""
    return [(start + k * beats_per_pass, name, beats) for k in range(passes) for start, name, beats in notes]


LULLABY_LENGTH = 24.0
GAMEPLAY_LENGTH = 32.0
HUSHABYE_DETUNE = (0, 12, 28, 50, 80)  # cents flat, level by level


def lullaby(b, detune=0.0):
    # a music-box lullaby in A minor, 8 bars of 3/4 at 60 bpm: 24 s, loops on the bar.
    # detune (cents): the whole box flattened by it, each note wandering off by up to half
    # of it again, the same wander on every pass so the loop still meets itself
    beat, length = 1.0, LULLABY_LENGTH
    span = loop_span(length)
    tune = ["E4", "A4", "C5", "B4", "A4", "E4", "F4", "E4", "D4", "E4", "A3", "C4",
            "E4", "A4", "C5", "D5", "C5", "B4", "A4", "G#4", "B4", "A4", "E4", "A4"]
    notes = repeated([(i, n, 1) for i, n in enumerate(tune)], length / beat)
    bass = repeated([(i * 3, n, 3) for i, n in enumerate(["A2", "A2", "D3", "A2", "A2", "F3", "E3", "A2"])],
                    length / beat)
    wander = [0.5, -0.3, 0.9, -0.7, 0.2, -1.0, 0.6, -0.4, 1.0, -0.2, 0.4, -0.8]
    box = melody(b, notes, beat, "musicbox", span, lambda i: -detune * (1 + 0.5 * wander[i % len(tune) % 12]))
    low = melody(b, bass, beat, "pad", span, lambda i: -detune)
    return b.mix([box, low], "chorus", "0.6", "0.9", "50", "0.4", "0.25", "2", "-t", "reverb", "50", "50", "90",
                 "trim", "0", "%.3f" % span)


def gameplay_music(b):
    # a slow pulse and a detuned drone with sparse, falling piano-like notes: 32 s
    length, beat = GAMEPLAY_LENGTH, 0.8
    span = loop_span(length)
    pulse = []
    for i in range(int(span / (beat * 2)) + 1):
        p = b.part("synth", "0.5", "sine", "55-45", "fade", "q", "0.01", "0.5", "0.45", "gain", "-3")
        pulse.append(b.at(i * beat * 2, p))
    beat_track = b.mix(pulse, "trim", "0", "%.3f" % span)
    # 110 Hz and 110.75 Hz: whole cycles in 32 s, so the beating of the pair lines up at the loop
    drone = b.part("synth", "%.3f" % span, "sawtooth", "110", "sawtooth", "110.75", "lowpass", "400", "tremolo",
                   "0.0625", "50", "gain", "-10")
    plinks = repeated([(2, "E5", 2), (5, "C5", 3), (11, "B4", 2), (14, "F4", 4), (22, "E5", 2), (25, "D5", 3),
                       (31, "A4", 2), (34, "G#4", 4)], length / beat)
    tops = melody(b, plinks, beat, "musicbox", span)
    return b.mix([beat_track, drone, tops], "reverb", "60", "50", "100", "trim", "0", "%.3f" % span)


def jingle(b):
    # level complete: a short rising music-box arpeggio that ends unresolved
    notes = [(0, "A3", 1), (1, "C4", 1), (2, "E4", 1), (3, "A4", 1), (4, "C5", 2), (4, "E4", 2), (6, "B4", 3)]
    return b.mix([melody(b, notes, 0.22, "musicbox", 3.0)], "reverb", "50", "50", "80")


# ------------------------------------------------------------------ main -----------

def fail_jingle(b):
    # level failed: the lullaby's first notes, slowed and sinking a semitone
    notes = [(0, "E4", 2), (2, "D4", 2), (4, "C4", 2), (6, "A3", 4)]
    sink = b.part("synth", "2.6", "sine", "110-104", "fade", "q", "0.3", "2.6", "1.2", "gain", "-8")
    return b.mix([melody(b, notes, 0.3, "musicbox", 3.2), b.at(0.9, sink)], "reverb", "60", "50", "90")


E, B = EFFECT_LOUDNESS, BED_LOUDNESS
# (clip, generator, loudness, loop length in seconds or None)
CLIPS = [
    ("sfx/baby_crying", crying, E, None), ("sfx/knock", knock, E, None), ("sfx/sting", sting, E, None),
    ("sfx/baby_laugh", laugh, E, None), ("sfx/throw_thud", throw_thud, E, None),
    ("sfx/door_creak_open", lambda b: creak(b, False), E, None),
    ("sfx/door_creak_close", lambda b: creak(b, True), E, None), ("sfx/locked_rattle", rattle, E, None),
    ("sfx/toilet_flush", flush, E, None), ("sfx/radio_static", static, B, 3.0), ("sfx/footsteps", footsteps, E, None),
    ("sfx/footstep", footstep, E, None), ("sfx/footstep_tiles", footstep_tiles, E, None),
    ("sfx/baby_breath", baby_breath, E, None),
    ("sfx/frock", rustle, E, None), ("sfx/pickup", pickup, E, None), ("sfx/horror_swell", horror_swell, E, None),
    ("sfx/button_click", click, E, None), ("sfx/play_button", play_button, E, None),
    ("sfx/page_turn", page_turn, E, None),
    ("ambience/night_loop", ambience, B, 24.0),
    ("music/menu_loop", lullaby, B, LULLABY_LENGTH), ("music/gameplay_loop", gameplay_music, B, GAMEPLAY_LENGTH),
    # the lullaby the nursery's music box plays in each level, further out of tune each time
    *[("music/hushabye_%d" % (n + 1), (lambda c: lambda b: lullaby(b, c))(c), B, LULLABY_LENGTH)
      for n, c in enumerate(HUSHABYE_DETUNE)],
    ("music/level_complete", jingle, E, None), ("music/level_fail", fail_jingle, E, None),
]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "content/audio"
    if not shutil.which("sox"):
        raise SystemExit("gen_sounds: sox is not installed (scripts/deps.sh tools)")
    only = set(sys.argv[2:])
    for name, make, level, loop in CLIPS:
        if only and name not in only:
            continue
        with tempfile.TemporaryDirectory(prefix="hb-sound-") as tmp:
            src = make(Builder(tmp))
            save(src, os.path.join(out, name + ".ogg"), level, loop)
        print("  %s.ogg" % name)


if __name__ == "__main__":
    main()
