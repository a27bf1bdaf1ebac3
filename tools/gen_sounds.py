#!/usr/bin/python3
"""Synthesises every sound and music loop of the game with sox into content/audio/.

Ogg Vorbis, mono, 22050 Hz. Each clip is built from sox's own generators (sine, square,
pluck, noise), shaped with its effects, then peak-normalised (effects to -3 dBFS, music
and ambience to -6 dBFS) so the cues sit at one loudness. sox runs in repeatable mode
(-R: fixed seeds for noise) without dither (-D), so every run writes the same bytes.

Usage: gen_sounds.py AUDIO_DIR   (needs sox and libsox-fmt-all)
"""
import os
import shutil
import subprocess
import sys
import tempfile

RATE = "22050"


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


def save(src, dest, level, length=None):
    os.makedirs(os.path.dirname(dest), exist_ok=True)
    effects = ["rate", RATE, "channels", "1"]
    if length:
        effects += ["trim", "0", "%.3f" % length]
    sox(src, "-C", "3", dest, *effects, "norm", str(level))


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
    hiss = b.part("synth", "3.0", "whitenoise", "bandpass", "2200", "1800", "tremolo", "13", "35")
    hum = b.part("synth", "3.0", "sine", "50", "gain", "-18")
    whistle = b.part("synth", "3.0", "sine", "2900-3300", "gain", "-26")
    return b.mix([hiss, hum, whistle])


def footsteps(b):
    steps = []
    for i in range(4):
        s = b.mix([b.part("synth", "0.16", "brownnoise", "fade", "q", "0.005", "0.16", "0.14", "lowpass", "500"),
                   b.part("synth", "0.1", "sine", "%d" % (80 + 6 * (i % 2)), "fade", "q", "0.002", "0.1", "0.09",
                          "gain", "-4")])
        steps.append(b.at(i * 0.55, s))
    return b.mix(steps, "pad", "0", "0.2")


def click(b):
    return b.mix([b.part("synth", "0.04", "sine", "1400", "fade", "q", "0", "0.04", "0.035"),
                  b.part("synth", "0.02", "whitenoise", "fade", "q", "0", "0.02", "0.018", "gain", "-10")],
                 "pad", "0", "0.05")


def ambience(b, seconds=24):
    rumble = b.part("synth", str(seconds), "brownnoise", "lowpass", "180", "tremolo", "0.125", "30")
    drone = b.part("synth", str(seconds), "sine", "55", "sine", "amod", "0.0833", "60", "gain", "-9")
    air = b.part("synth", str(seconds), "pinknoise", "bandpass", "800", "600", "tremolo", "0.25", "60", "gain", "-20")
    return b.mix([rumble, drone, air], "fade", "q", "0.5", str(seconds), "0.5")


# ------------------------------------------------------------------ music ----------

NOTES = {"A2": 110.0, "C3": 130.81, "D3": 146.83, "E3": 164.81, "F3": 174.61, "G3": 196.0, "A3": 220.0,
         "B3": 246.94, "C4": 261.63, "D4": 293.66, "E4": 329.63, "F4": 349.23, "G4": 392.0, "G#4": 415.3,
         "A4": 440.0, "B4": 493.88, "C5": 523.25, "D5": 587.33, "E5": 659.25}


def melody(b, notes, beat, voice, length):
    """notes: (beat number, note name, beats long); one sox piece each, mixed at their times."""
    parts = []
    for start, name, beats in notes:
        d = beats * beat + 0.6
        if voice == "musicbox":
            tone = b.mix([b.part("synth", "%.3f" % d, "pluck", "%.2f" % NOTES[name], "fade", "q", "0.003", "%.3f" % d,
                                 "%.3f" % (d - 0.01)),
                          b.part("synth", "%.3f" % d, "sine", "%.2f" % (NOTES[name] * 2), "fade", "q", "0.003",
                                 "%.3f" % d, "%.3f" % (d - 0.01), "gain", "-12")])
        else:  # a soft pad
            tone = b.part("synth", "%.3f" % d, "triangle", "%.2f" % NOTES[name], "lowpass", "900", "fade", "q",
                          "%.3f" % min(0.4, d / 3), "%.3f" % d, "%.3f" % min(0.6, d / 2), "gain", "-6")
        parts.append(b.at(start * beat, tone))
    return b.mix(parts, "trim", "0", "%.3f" % length)


def lullaby(b):
    # a music-box lullaby in A minor, 8 bars of 3/4 at 60 bpm: 24 s, loops on the bar
    beat, length = 1.0, 24.0
    tune = ["E4", "A4", "C5", "B4", "A4", "E4", "F4", "E4", "D4", "E4", "A3", "C4",
            "E4", "A4", "C5", "D5", "C5", "B4", "A4", "G#4", "B4", "A4", "E4", "A4"]
    notes = [(i, n, 1) for i, n in enumerate(tune)]
    bass = [(i * 3, n, 3) for i, n in enumerate(["A2", "A2", "D3", "A2", "A2", "F3", "E3", "A2"])]
    box = melody(b, notes, beat, "musicbox", length)
    low = melody(b, bass, beat, "pad", length)
    return b.mix([box, low], "chorus", "0.6", "0.9", "50", "0.4", "0.25", "2", "-t", "reverb", "50", "50", "90",
                 "trim", "0", str(length))


def gameplay_music(b):
    # a slow pulse and a detuned drone with sparse, falling piano-like notes: 32 s
    length, beat = 32.0, 0.8
    pulse = []
    for i in range(int(length / (beat * 2))):
        p = b.part("synth", "0.5", "sine", "55-45", "fade", "q", "0.01", "0.5", "0.45", "gain", "-3")
        pulse.append(b.at(i * beat * 2, p))
    beat_track = b.mix(pulse, "trim", "0", str(length))
    drone = b.part("synth", str(length), "sawtooth", "110", "sawtooth", "110.7", "lowpass", "400", "tremolo",
                   "0.0625", "50", "gain", "-10")
    plinks = [(2, "E5", 2), (5, "C5", 3), (11, "B4", 2), (14, "F4", 4), (22, "E5", 2), (25, "D5", 3),
              (31, "A4", 2), (34, "G#4", 4)]
    tops = melody(b, plinks, beat, "musicbox", length)
    return b.mix([beat_track, drone, tops], "reverb", "60", "50", "100", "trim", "0", str(length))


def jingle(b):
    # level complete: a short rising music-box arpeggio that ends unresolved
    notes = [(0, "A3", 1), (1, "C4", 1), (2, "E4", 1), (3, "A4", 1), (4, "C5", 2), (4, "E4", 2), (6, "B4", 3)]
    return b.mix([melody(b, notes, 0.22, "musicbox", 3.0)], "reverb", "50", "50", "80")


# ------------------------------------------------------------------ main -----------

CLIPS = [
    ("sfx/baby_crying", crying, -3), ("sfx/knock", knock, -3), ("sfx/sting", sting, -3),
    ("sfx/throw_thud", throw_thud, -3), ("sfx/door_creak_open", lambda b: creak(b, False), -3),
    ("sfx/door_creak_close", lambda b: creak(b, True), -3), ("sfx/locked_rattle", rattle, -3),
    ("sfx/toilet_flush", flush, -3), ("sfx/radio_static", static, -6), ("sfx/footsteps", footsteps, -3),
    ("sfx/button_click", click, -3), ("ambience/night_loop", ambience, -6),
    ("music/menu_loop", lullaby, -6), ("music/gameplay_loop", gameplay_music, -6),
    ("music/level_complete", jingle, -4),
]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "content/audio"
    if not shutil.which("sox"):
        raise SystemExit("gen_sounds: sox is not installed (scripts/deps.sh tools)")
    only = set(sys.argv[2:])
    for name, make, level in CLIPS:
        if only and name not in only:
            continue
        with tempfile.TemporaryDirectory(prefix="hb-sound-") as tmp:
            src = make(Builder(tmp))
            save(src, os.path.join(out, name + ".ogg"), level)
        print("  %s.ogg" % name)


if __name__ == "__main__":
    main()
