#!/usr/bin/env python3
"""Writes the small Ogg Vorbis clips the audio tests decode (tests/platform/audio_*).

They are committed; run this only to change them. It needs libsndfile1 (Debian), which
encodes Vorbis through libvorbisenc, and nothing else.
"""
import ctypes
import ctypes.util
import math
import os

SFM_WRITE = 0x20
SF_FORMAT_OGG = 0x200000
SF_FORMAT_VORBIS = 0x0060


class SfInfo(ctypes.Structure):
    _fields_ = [("frames", ctypes.c_int64), ("samplerate", ctypes.c_int), ("channels", ctypes.c_int),
                ("format", ctypes.c_int), ("sections", ctypes.c_int), ("seekable", ctypes.c_int)]


def write(lib, path, rate, channels, seconds, tone):
    info = SfInfo(0, rate, channels, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0, 0)
    f = lib.sf_open(path.encode(), SFM_WRITE, ctypes.byref(info))
    if not f:
        raise SystemExit("cannot write " + path + ": " + lib.sf_strerror(None).decode())
    frames = int(rate * seconds)
    data = (ctypes.c_float * (frames * channels))()
    for i in range(frames):
        for c in range(channels):
            data[i * channels + c] = tone(i / rate, c)
    lib.sf_writef_float(f, data, frames)
    lib.sf_close(f)


def main():
    lib = ctypes.CDLL(ctypes.util.find_library("sndfile") or "libsndfile.so.1")
    lib.sf_open.restype = ctypes.c_void_p
    lib.sf_open.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.POINTER(SfInfo)]
    lib.sf_writef_float.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_float), ctypes.c_int64]
    lib.sf_close.argtypes = [ctypes.c_void_p]
    lib.sf_strerror.restype = ctypes.c_char_p
    lib.sf_strerror.argtypes = [ctypes.c_void_p]
    here = os.path.dirname(os.path.abspath(__file__))
    # Half a second of a 440 Hz tone at half scale, mono.
    write(lib, os.path.join(here, "tone_mono.ogg"), 22050, 1, 0.5,
          lambda t, c: 0.5 * math.sin(2 * math.pi * 440 * t))
    # A quarter second in stereo: the tone on the left, silence on the right.
    write(lib, os.path.join(here, "tone_stereo.ogg"), 44100, 2, 0.25,
          lambda t, c: 0.5 * math.sin(2 * math.pi * 440 * t) if c == 0 else 0.0)


if __name__ == "__main__":
    main()
