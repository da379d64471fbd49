"""Synthesis primitives for the game's sounds: oscillators, envelopes, instruments, a looping mix
bus and 16-bit mono WAV output. Everything is deterministic (noise comes from seeded generators)."""
import wave

import numpy as np

RATE = 22050


def hz(midi):
    """Frequency of a MIDI note number (69 = A4 = 440 Hz)."""
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


def times(seconds):
    return np.arange(int(round(seconds * RATE))) / RATE


def fade_edges(sig, attack=0.003, release=0.012):
    """Linear ramps at both ends so a note never starts or stops with a step."""
    out = sig.copy()
    a = min(len(out), max(1, int(attack * RATE)))
    r = min(len(out), max(1, int(release * RATE)))
    out[:a] *= np.linspace(0.0, 1.0, a, endpoint=False)
    out[len(out) - r:] *= np.linspace(1.0, 0.0, r)
    return out


def partials(freq, seconds, spec, attack=0.004):
    """Sum of sine partials; spec is (ratio, gain, decay time constant in seconds) triples."""
    t = times(seconds)
    sig = np.zeros_like(t)
    for ratio, gain, tau in spec:
        if freq * ratio >= RATE / 2:
            continue
        sig += gain * np.sin(2 * np.pi * freq * ratio * t) * np.exp(-t / tau)
    return fade_edges(sig, attack=attack)


def bell(freq, seconds=1.2):
    return partials(freq, seconds, [(1, 1.0, 0.45), (2.0, 0.35, 0.25), (3.01, 0.12, 0.15),
                                    (4.17, 0.06, 0.08)], attack=0.002)


def marimba(freq, seconds=0.5):
    return partials(freq, seconds, [(1, 1.0, 0.18), (3.93, 0.18, 0.04), (9.8, 0.04, 0.015)],
                    attack=0.002)


def pluck(freq, seconds=0.6):
    """A string-like pluck: bright harmonics that die away faster than the fundamental."""
    spec = [(k, 0.7 / k, 0.35 / (1 + 0.6 * (k - 1))) for k in range(1, 9)]
    return partials(freq, seconds, spec, attack=0.002)


def pad(freq, seconds):
    """A soft sustained chord voice: detuned sines with slow swell and release."""
    t = times(seconds)
    sig = np.zeros_like(t)
    for detune, gain in ((-0.004, 0.5), (0.0, 0.6), (0.004, 0.5)):
        sig += gain * np.sin(2 * np.pi * freq * (1 + detune) * t)
    sig += 0.15 * np.sin(2 * np.pi * freq * 2 * t)
    swell = np.minimum(1.0, t / min(0.35, seconds / 3))
    release = np.minimum(1.0, (seconds - t) / min(0.5, seconds / 3))
    return sig * swell * release


def bass(freq, seconds):
    t = times(seconds)
    sig = np.sin(2 * np.pi * freq * t) + 0.25 * np.sin(2 * np.pi * 2 * freq * t)
    return fade_edges(sig * np.exp(-t / 0.6), attack=0.006, release=0.03)


def kick(seconds=0.25, start=110.0, end=45.0):
    t = times(seconds)
    f = end + (start - end) * np.exp(-t / 0.04)
    phase = 2 * np.pi * np.cumsum(f) / RATE
    return fade_edges(np.sin(phase) * np.exp(-t / 0.09), attack=0.001)


def noise(seconds, seed):
    return np.random.default_rng(seed).uniform(-1.0, 1.0, len(times(seconds)))


def lowpass(sig, cutoff):
    """One-pole low-pass filter."""
    a = np.exp(-2 * np.pi * cutoff / RATE)
    out = np.empty_like(sig)
    acc = 0.0
    for i, x in enumerate(sig):
        acc = (1 - a) * x + a * acc
        out[i] = acc
    return out


def highpass(sig, cutoff):
    return sig - lowpass(sig, cutoff)


def hat(seconds=0.06, seed=7):
    n = highpass(noise(seconds, seed), 5000.0)
    t = times(seconds)
    return fade_edges(n * np.exp(-t / 0.015), attack=0.0005)


def sweep(f0, f1, seconds, curve=0.25):
    """Sine whose frequency glides from f0 to f1 with an exponential approach."""
    t = times(seconds)
    f = f1 + (f0 - f1) * np.exp(-t / (curve * seconds))
    return np.sin(2 * np.pi * np.cumsum(f) / RATE)


class Mix:
    """A mix bus of fixed length. In loop mode a sound that runs past the end continues at the
    start, so the rendered buffer repeats without a seam."""

    def __init__(self, seconds, loop):
        self.buf = np.zeros(int(round(seconds * RATE)))
        self.loop = loop

    def add(self, sig, at, gain=1.0):
        start = int(round(at * RATE))
        n = len(self.buf)
        if self.loop:
            idx = (start + np.arange(len(sig))) % n
            np.add.at(self.buf, idx, gain * sig)
            return
        end = min(n, start + len(sig))
        if end > start:
            self.buf[start:end] += gain * sig[:end - start]

    def normalised(self, peak):
        top = np.max(np.abs(self.buf))
        return self.buf * (peak / top) if top > 0 else self.buf


def write_wav(path, sig):
    pcm = np.clip(np.round(sig * 32767.0), -32767, 32767).astype('<i2')
    with wave.open(str(path), 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())
