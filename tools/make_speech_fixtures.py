#!/usr/bin/env python3
"""Makes the voice-detection fixtures under tests/platform_speech/data from espeak-ng speech.

Run once when the fixtures change (needs the espeak-ng package); the WAVs are committed, so
the tests never need a speech synthesiser. Every file is 16 kHz mono 16-bit PCM; the noise is
seeded, so the output is the same on every run. Each speech fixture starts its voice at
exactly ONSET seconds and ends it at ONSET + the phrase's length (espeak's own leading and
trailing silence is cut off), which the tests read back from the sidecar .txt file.
"""

import math
import random
import struct
import subprocess
import sys
import tempfile
import wave
from pathlib import Path

RATE = 16000
ONSET = 1.0
TAIL = 1.6
OUT = Path(__file__).resolve().parent.parent / "tests" / "platform_speech" / "data"


def speak(text, voice="en-us", speed=150, pitch=70):
    with tempfile.NamedTemporaryFile(suffix=".wav") as tmp:
        subprocess.run(["espeak-ng", "-v", voice, "-s", str(speed), "-p", str(pitch), "-w",
                        tmp.name, text], check=True)
        with wave.open(tmp.name) as w:
            rate = w.getframerate()
            raw = w.readframes(w.getnframes())
    samples = [s / 32768 for s in struct.unpack("<%dh" % (len(raw) // 2), raw)]
    return trim(resample(samples, rate, RATE))


def resample(samples, src, dst, taps=16):
    """Windowed-sinc resampling, low-passed below the lower of the two Nyquist rates."""
    ratio = dst / src
    cutoff = min(1.0, ratio)
    out = []
    n_out = int(len(samples) * ratio)
    for i in range(n_out):
        centre = i / ratio
        first = int(math.floor(centre)) - taps + 1
        acc = 0.0
        for j in range(first, first + 2 * taps):
            if 0 <= j < len(samples):
                x = (j - centre) * cutoff
                sinc = 1.0 if x == 0 else math.sin(math.pi * x) / (math.pi * x)
                window = 0.5 + 0.5 * math.cos(math.pi * (j - centre) / taps)
                acc += samples[j] * sinc * window * cutoff
        out.append(acc)
    return out


def trim(samples, threshold=0.01):
    loud = [i for i, s in enumerate(samples) if abs(s) > threshold]
    return samples[loud[0]:loud[-1] + 1]


def noise(seconds, level, seed):
    """Steady fan-like noise: white noise through a one-pole low-pass, scaled to an RMS level."""
    rng = random.Random(seed)
    state = 0.0
    raw = []
    for _ in range(int(seconds * RATE)):
        state = 0.9 * state + 0.1 * rng.uniform(-1, 1)
        raw.append(state)
    rms = math.sqrt(sum(s * s for s in raw) / len(raw))
    return [s * level / rms for s in raw]


def mix(*tracks):
    length = max(len(t) for t in tracks)
    out = [0.0] * length
    for t in tracks:
        for i, s in enumerate(t):
            out[i] += s
    return out


def soft_onset(samples, seconds):
    """A gentle onset of the voice, as a soft-spoken child's: its amplitude rises evenly from
    nothing over SECONDS instead of starting at once."""
    n = int(seconds * RATE)
    return [s * min(i, n) / n for i, s in enumerate(samples)]


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def write(name, samples, voice=None):
    OUT.mkdir(parents=True, exist_ok=True)
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = min(1.0, 0.95 / peak)
    data = struct.pack("<%dh" % len(samples),
                       *(max(-32768, min(32767, round(s * scale * 32767))) for s in samples))
    with wave.open(str(OUT / (name + ".wav")), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data)
    if voice is not None:
        (OUT / (name + ".txt")).write_text("onset %.4f\nend %.4f\n" % voice)


def main():
    phrase = speak("Hello! Can you hear me?")
    voice = (ONSET, ONSET + len(phrase) / RATE)
    speech = silence(ONSET) + phrase + silence(TAIL)
    # A quiet room still has a noise floor; digital silence is not what a microphone gives.
    write("speech_quiet_room", mix(speech, noise(len(speech) / RATE, 0.0005, 1)), voice)
    # A fan at about 12 dB below the speech's level, running from the first sample.
    write("speech_in_noise", mix(speech, noise(len(speech) / RATE, 0.03, 2)), voice)
    # Softly begun: the first syllable fades in over 0.3 s.
    soft = silence(ONSET) + soft_onset(phrase, 0.3) + silence(TAIL)
    write("soft_start_quiet_room", mix(soft, noise(len(soft) / RATE, 0.0005, 4)), voice)
    write("soft_start_in_noise", mix(soft, noise(len(soft) / RATE, 0.03, 5)), voice)
    # The same fan, louder, and nobody talking.
    write("noise_only", noise(3.0, 0.06, 3))
    return 0


if __name__ == "__main__":
    sys.exit(main())
