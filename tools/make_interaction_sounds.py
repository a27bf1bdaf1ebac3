#!/usr/bin/env python3
"""Writes the generic interaction sounds (content/audio/generic*.wav): short, quiet
noise-and-tone blips that stand in until recorded sounds exist. Standard library only;
the output is the same on every run."""
import math
import os
import random
import struct
import wave

RATE = 22050
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "content", "audio")


def write(name, seconds, hertz, noise):
    rng = random.Random(name)
    frames = int(RATE * seconds)
    samples = []
    for i in range(frames):
        t = i / RATE
        envelope = math.exp(-6.0 * t / seconds)
        v = (1 - noise) * math.sin(2 * math.pi * hertz * t) + noise * rng.uniform(-1, 1)
        samples.append(int(max(-1.0, min(1.0, 0.4 * envelope * v)) * 32767))
    with wave.open(os.path.join(OUT, name + ".wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(struct.pack("<%dh" % frames, *samples))


write("genericPickup", 0.12, 660, 0.2)
write("genericPutBack", 0.15, 330, 0.3)
write("genericPhysicsImpact", 0.1, 110, 0.8)
write("genericInventoryGet", 0.25, 880, 0.1)
