#!/usr/bin/env python3
"""Synthesizes the game's sound clips: short effects and a music loop, 22050 Hz mono 16-bit WAV.

    python3 tools/gen_audio/gen_audio.py [OUT_DIR]     (default: assets/Audio)

Only the standard library; the noise is seeded, so every run writes the same files.
"""

import math
import os
import random
import struct
import sys
import wave

RATE = 22050


def silence(seconds):
    return [0.0] * int(RATE * seconds)


def envelope(n, attack, release, total):
    """Linear attack, exponential-ish release over the last `release` seconds."""
    a = max(1, int(attack * RATE))
    r = max(1, int(release * RATE))
    out = []
    for i in range(total):
        g = min(1.0, i / a)
        left = total - i
        if left < r:
            g *= (left / r) ** 2
        out.append(g)
    return out


def tone(freq, seconds, volume=0.5, shape="sine", attack=0.005, release=0.05, slide=0.0):
    """One note; `slide` bends the pitch by that many semitones over the note."""
    n = int(RATE * seconds)
    env = envelope(n, attack, release, n)
    out, phase = [], 0.0
    for i in range(n):
        f = freq * (2.0 ** (slide * i / n / 12.0))
        phase += 2 * math.pi * f / RATE
        if shape == "sine":
            s = math.sin(phase)
        elif shape == "square":
            s = 1.0 if math.sin(phase) >= 0 else -1.0
            s *= 0.5
        elif shape == "triangle":
            s = 2.0 / math.pi * math.asin(math.sin(phase))
        else:  # soft bell: fundamental plus a quieter octave and fifth
            s = math.sin(phase) + 0.35 * math.sin(2 * phase) + 0.2 * math.sin(3 * phase)
            s /= 1.55
        out.append(s * env[i] * volume)
    return out


def noise(seconds, volume, seed, lowpass=0.2):
    rng = random.Random(seed)
    n = int(RATE * seconds)
    out, y = [], 0.0
    for i in range(n):
        y += lowpass * (rng.uniform(-1, 1) - y)
        decay = (1.0 - i / n) ** 3
        out.append(y * volume * decay)
    return out


def mix(*tracks, offsets=None):
    offsets = offsets or [0.0] * len(tracks)
    length = max(int(o * RATE) + len(t) for t, o in zip(tracks, offsets))
    out = [0.0] * length
    for t, o in zip(tracks, offsets):
        start = int(o * RATE)
        for i, s in enumerate(t):
            out[start + i] += s
    return out


def sequence(notes, step, **kw):
    """Notes (Hz, or None for a rest) one after another, each `step` seconds apart."""
    parts = [tone(f, step * 1.6, **kw) if f else silence(step) for f in notes]
    return mix(*parts, offsets=[i * step for i in range(len(parts))])


def note(name):
    """'C5' -> Hz."""
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = names[name[0]] + (1 if "#" in name else 0) + 12 * (int(name[-1]) - 4)
    return 440.0 * 2 ** (semis / 12.0)


def write(path, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    gain = min(1.0, 0.9 / peak)
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s * gain)) * 32767)) for s in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def crash():
    thump = tone(70, 0.35, 0.9, "sine", release=0.3, slide=-12)
    return mix(noise(0.5, 0.9, seed=1, lowpass=0.35), thump, noise(0.25, 0.5, seed=2, lowpass=0.9))


def get_point():
    return sequence([note("E6"), note("B6")], 0.07, volume=0.45, shape="square", release=0.06)


def eat_coin():
    return sequence([note("B5"), note("E6")], 0.06, volume=0.5, shape="bell", release=0.12)


def pass_success():
    melody = sequence([note("C5"), note("E5"), note("G5"), note("C6")], 0.13, volume=0.45, shape="bell",
                      release=0.15)
    chord = mix(tone(note("C4"), 0.9, 0.25, "triangle", attack=0.02, release=0.5),
                tone(note("G4"), 0.9, 0.2, "triangle", attack=0.02, release=0.5))
    return mix(melody, chord, offsets=[0.0, 0.4])


def big_reward():
    run = [note(n) for n in ("C5", "E5", "G5", "C6", "E6", "G6", "C7")]
    sparkle = sequence(run, 0.07, volume=0.35, shape="bell", release=0.1)
    pad = mix(tone(note("C4"), 1.3, 0.25, "triangle", attack=0.05, release=0.8),
              tone(note("E4"), 1.3, 0.2, "triangle", attack=0.05, release=0.8),
              tone(note("G4"), 1.3, 0.2, "triangle", attack=0.05, release=0.8))
    return mix(sparkle, pad, offsets=[0.0, 0.2])


def button_down():
    return mix(tone(1200, 0.04, 0.5, "square", attack=0.001, release=0.03, slide=-5),
               noise(0.03, 0.2, seed=3, lowpass=0.8))


def music():
    """Two bars at 120 beats per minute that loop without a seam: every note ends inside the loop."""
    beat = 0.5
    bars = [("C3", ["E5", "G5", "C6", "G5"]), ("A2", ["E5", "A5", "C6", "A5"]),
            ("F2", ["F5", "A5", "C6", "A5"]), ("G2", ["D5", "G5", "B5", "G5"])]
    length = int(RATE * beat * 4 * len(bars) / 2)
    out = [0.0] * length
    half = beat / 2
    t = 0.0
    for bass, arp in bars:
        for b in range(2):  # two beats per chord
            bass_note = tone(note(bass), beat * 0.9, 0.35, "triangle", attack=0.01, release=0.2)
            for i, s in enumerate(bass_note):
                out[(int((t + b * beat) * RATE) + i) % length] += s
        for k in range(4):
            lead = tone(note(arp[k]), half * 0.9, 0.16, "sine", attack=0.01, release=0.12)
            for i, s in enumerate(lead):
                out[(int((t + k * half) * RATE) + i) % length] += s
        t += 2 * beat
    return out


CLIPS = {
    "Crash": crash,
    "getPoint": get_point,
    "EatCoin": eat_coin,
    "PassSuccess": pass_success,
    "BigRewardGet": big_reward,
    "btndown": button_down,
    "Music": music,
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.normpath(os.path.join(here, "..", "..", "assets", "Audio"))
    os.makedirs(out_dir, exist_ok=True)
    for name, make in CLIPS.items():
        path = os.path.join(out_dir, name + ".wav")
        write(path, make())
        print(path)


if __name__ == "__main__":
    main()
