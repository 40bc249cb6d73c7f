#!/usr/bin/env python3
"""Writes the game's synthesised sound clips: 16-bit mono PCM WAV files made from noise and tones.

Standard library only and deterministic: the noise comes from a fixed linear congruential generator
and every number is rounded the same way on every machine, so a re-run reproduces the committed files
byte for byte.

Usage: make_sounds.py [OUTPUT_FOLDER]           the trailer's clips
                                                (default assets/Resources/Vehicle/Trailer/Common/Sounds)
       make_sounds.py --world [OUTPUT_FOLDER]   the world's ambience and thunder
                                                (default assets/Resources/World/Sounds)
"""

import math
import os
import struct
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
DEFAULT_OUT = os.path.join(ROOT, "assets", "Resources", "Vehicle", "Trailer", "Common", "Sounds")
WORLD_OUT = os.path.join(ROOT, "assets", "Resources", "World", "Sounds")
RATE = 22050


class Noise:
    """White noise in [-1, 1] from a 32-bit linear congruential generator."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return (self.state >> 8) / float(1 << 23) - 1.0


def lowpass(samples, amount):
    """One-pole low-pass; `amount` in (0, 1], smaller is darker."""
    out, y = [], 0.0
    for x in samples:
        y += amount * (x - y)
        out.append(y)
    return out


def envelope(n, attack, decay):
    """A linear attack of `attack` seconds, then an exponential fall with time constant `decay`."""
    a = max(1, int(attack * RATE))
    return [i / a if i < a else math.exp(-(i - a) / (decay * RATE)) for i in range(n)]


def air_hiss(seed, seconds, attack, decay, brightness):
    """Compressed air let out: bright filtered noise under an envelope."""
    n = int(seconds * RATE)
    noise = Noise(seed)
    raw = [noise.next() for _ in range(n)]
    bright = [a - b for a, b in zip(raw, lowpass(raw, 0.05))]  # take the rumble out
    shaped = lowpass(bright, brightness)
    return [s * e for s, e in zip(shaped, envelope(n, attack, decay))]


def thump(seed, seconds, pitch, decay, rattle):
    """A body hit: a falling low tone with a rattle of darker noise."""
    n = int(seconds * RATE)
    noise = Noise(seed)
    rough = lowpass([noise.next() for _ in range(n)], 0.08)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        phase += 2.0 * math.pi * pitch * (1.0 + 0.6 * math.exp(-t * 30.0)) / RATE
        e = math.exp(-t / decay)
        out.append(e * (0.8 * math.sin(phase) + rattle * rough[i] * 4.0))
    return out


def chain_loop(seed, seconds):
    """Safety chains knocking: short metallic ticks at uneven spacing, looping cleanly."""
    n = int(seconds * RATE)
    noise = Noise(seed)
    out = [0.0] * n
    at = 0
    while at < n:
        pitch = 1800.0 + 900.0 * (noise.next() + 1.0)
        strength = 0.35 + 0.25 * (noise.next() + 1.0)
        for i in range(min(int(0.04 * RATE), n - at)):
            t = i / RATE
            out[(at + i) % n] += strength * math.exp(-t * 120.0) * math.sin(2.0 * math.pi * pitch * t)
        at += int((0.06 + 0.05 * (noise.next() + 1.0)) * RATE)
    return out


def swing_loop(seed, seconds):
    """The body creaking on its springs: a slow swell of dark noise, whole periods so it loops."""
    n = int(seconds * RATE)
    noise = Noise(seed)
    dark = lowpass(lowpass([noise.next() for _ in range(n)], 0.03), 0.05)
    return [d * 6.0 * (0.6 + 0.4 * math.sin(2.0 * math.pi * 2.0 * i / n)) for i, d in enumerate(dark)]


def legs_motor(seed, seconds):
    """The landing legs' crank: a buzzing motor tone with a small wobble, fading in and out."""
    n = int(seconds * RATE)
    noise = Noise(seed)
    out = []
    for i in range(n):
        t = i / RATE
        fade = min(1.0, t / 0.1, (seconds - t) / 0.2)
        tone = math.sin(2.0 * math.pi * 140.0 * t + 0.3 * math.sin(2.0 * math.pi * 7.0 * t))
        out.append(fade * (0.5 * tone + 0.25 * math.copysign(1.0, tone) + 0.05 * noise.next()))
    return out


def coupling_clack(seed):
    """The fifth wheel's jaws closing: two metal hits a moment apart."""
    first = thump(seed, 0.6, 220.0, 0.08, 0.4)
    second = thump(seed + 1, 0.45, 300.0, 0.06, 0.5)
    gap = int(0.09 * RATE)
    out = first + [0.0] * gap
    for i, s in enumerate(second):
        out[gap + i] += 0.7 * s
    return out


# Every clip: file name -> samples. Seeds are fixed so each clip is its own.
CLIPS = {
    "Chain.wav": lambda: chain_loop(11, 2.0),
    "Swing.wav": lambda: swing_loop(12, 2.0),
    "Legs.wav": lambda: legs_motor(13, 2.5),
    "Connect.wav": lambda: coupling_clack(14),
    "ConnectAir.wav": lambda: air_hiss(16, 1.2, 0.01, 0.35, 0.5),
    "BrakePressed1.wav": lambda: air_hiss(21, 0.5, 0.005, 0.12, 0.6),
    "BrakePressed2.wav": lambda: air_hiss(22, 0.6, 0.005, 0.16, 0.5),
    "BrakeReleased1.wav": lambda: air_hiss(31, 0.9, 0.01, 0.25, 0.7),
    "BrakeReleased2.wav": lambda: air_hiss(32, 1.1, 0.01, 0.3, 0.6),
    "ParkingBrake1.wav": lambda: air_hiss(41, 1.6, 0.002, 0.5, 0.8),
    "ParkingBrake2.wav": lambda: air_hiss(42, 1.8, 0.002, 0.6, 0.75),
    "Bounce1.wav": lambda: thump(51, 0.7, 55.0, 0.15, 0.3),
    "Bounce2.wav": lambda: thump(52, 0.8, 48.0, 0.18, 0.35),
    "BounceMid1.wav": lambda: thump(61, 0.5, 70.0, 0.1, 0.2),
    "BounceMid2.wav": lambda: thump(62, 0.5, 80.0, 0.09, 0.25),
}


def rumble_loop(seed, seconds, darkness, swell):
    """A bed of distant traffic or wind: dark noise with a slow swell over whole periods, so it loops."""
    n = int(seconds * RATE)
    noise = Noise(seed)
    dark = lowpass(lowpass([noise.next() for _ in range(n)], darkness), darkness)
    return [s * (1.0 - swell + swell * math.sin(math.pi * i / n) ** 2) for i, s in enumerate(dark)]


def chirps(seed, seconds, pitch, count):
    """Birdsong: short rising whistles at uneven spacing."""
    n = int(seconds * RATE)
    noise = Noise(seed)
    out = [0.0] * n
    for k in range(count):
        start = int((k + 0.5 * (noise.next() + 1.0)) * n / (count + 1))
        length = int(0.08 * RATE)
        for i in range(length):
            if start + i >= n:
                break
            f = pitch * (1.0 + 0.4 * i / length)
            out[start + i] += math.sin(2.0 * math.pi * f * i / RATE) * math.sin(math.pi * i / length)
    return out


def bark(seed, seconds):
    """A dog far off: two short, rough low tones."""
    n = int(seconds * RATE)
    noise = Noise(seed)
    out = [0.0] * n
    for start in (0.1, 0.45):
        s0, length = int(start * RATE), int(0.18 * RATE)
        for i in range(length):
            f = 420.0 - 180.0 * i / length
            tone = math.sin(2.0 * math.pi * f * i / RATE) + 0.4 * noise.next()
            out[s0 + i] += tone * math.exp(-i / (0.06 * RATE))
    return out


def far_horn(seconds, pitch):
    """A truck's horn in the distance: two detuned tones, soft at both ends."""
    n = int(seconds * RATE)
    env = envelope(n, 0.08, seconds * 0.4)
    return [(math.sin(2.0 * math.pi * pitch * i / RATE) + 0.6 * math.sin(2.0 * math.pi * pitch * 1.26 * i / RATE))
            * env[i] for i in range(n)]


def thunder(seed, seconds, crack, decay):
    """A thunder roll: a bright crack, then a long dark rumble that fades."""
    n = int(seconds * RATE)
    noise = Noise(seed)
    raw = [noise.next() for _ in range(n)]
    rumble = lowpass(lowpass(raw, 0.02), 0.05)
    env = envelope(n, 0.05, decay)
    return [(r * 6.0 + (raw[i] * math.exp(-i / (crack * RATE)))) * env[i] for i, r in enumerate(rumble)]


WORLD_CLIPS = {
    "CityBed.wav": lambda: rumble_loop(71, 2.0, 0.03, 0.3),
    "HighwayBed.wav": lambda: rumble_loop(72, 2.0, 0.08, 0.5),
    "Birds.wav": lambda: chirps(73, 1.5, 2600.0, 4),
    "Dog.wav": lambda: bark(74, 0.8),
    "FarHorn.wav": lambda: far_horn(1.0, 310.0),
    "Thunder1.wav": lambda: thunder(81, 2.0, 0.05, 0.7),
    "Thunder2.wav": lambda: thunder(82, 2.0, 0.03, 0.9),
    "Thunder3.wav": lambda: thunder(83, 2.0, 0.08, 0.6),
    "Thunder4.wav": lambda: thunder(84, 2.0, 0.02, 1.0),
}


def wav_bytes(samples):
    """16-bit mono PCM, normalised to 0.9 of full scale."""
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = 0.9 * 32767.0 / peak
    pcm = b"".join(struct.pack("<h", max(-32768, min(32767, int(round(s * scale))))) for s in samples)
    header = struct.pack("<4sI4s4sIHHIIHH4sI", b"RIFF", 36 + len(pcm), b"WAVE", b"fmt ", 16, 1, 1, RATE,
                         RATE * 2, 2, 16, b"data", len(pcm))
    return header + pcm


def main():
    args = sys.argv[1:]
    world = bool(args) and args[0] == "--world"
    if world:
        args = args[1:]
    clips = WORLD_CLIPS if world else CLIPS
    out = os.path.abspath(args[0] if args else (WORLD_OUT if world else DEFAULT_OUT))
    os.makedirs(out, exist_ok=True)
    for name, make in clips.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(wav_bytes(make()))
    print("wrote %d clips to %s" % (len(clips), out))


if __name__ == "__main__":
    main()
