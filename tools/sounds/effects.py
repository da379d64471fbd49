"""The fourteen sound effects, each a short one-shot built from the synthesis primitives."""
import numpy as np

from synth import (Mix, bell, fade_edges, highpass, hz, kick, lowpass, marimba, noise, partials,
                   sweep, times)

PEAK = 0.6  # about -4.4 dBFS, leaving room for the encoder's overshoot


def _mix(seconds, parts, drive=0.0, darken=None):
    """Places the parts, optionally saturates (drive > 0 thickens a blast) and darkens (a
    two-pole low-pass at that cutoff takes the hiss out), then normalises."""
    m = Mix(seconds, loop=False)
    for sig, at, gain in parts:
        m.add(sig, at, gain)
    sig = m.normalised(1.0)
    if drive > 0:
        sig = np.tanh(drive * sig) / np.tanh(drive)
    if darken:
        sig = lowpass(lowpass(sig, darken), darken)
    sig *= PEAK / np.max(np.abs(sig))
    return fade_edges(sig, attack=0.0005, release=0.01)


def button():
    """A soft, short click: a damped high blip over a tiny filtered tick."""
    blip = partials(1400, 0.06, [(1, 1.0, 0.012), (2.1, 0.2, 0.006)], attack=0.0008)
    tick = lowpass(noise(0.01, 11), 3000) * np.exp(-times(0.01) / 0.002)
    return _mix(0.08, [(blip, 0, 1.0), (tick, 0, 0.4)])


def alert():
    """Two-tone attention call."""
    def beep(f):
        return partials(f, 0.18, [(1, 1.0, 0.3), (2, 0.25, 0.1), (3, 0.08, 0.05)], attack=0.006)
    return _mix(0.5, [(beep(880), 0, 1.0), (beep(659.3), 0.2, 1.0)])


def s_clear():
    """Rising major chime: C5 E5 G5 C6, the last ringing out."""
    notes = [72, 76, 79, 84]
    parts = [(bell(hz(n), 1.4 if i == 3 else 0.9), 0.11 * i, 1.0) for i, n in enumerate(notes)]
    parts.append((bell(hz(88), 1.2), 0.44, 0.35))
    return _mix(1.8, parts)


def net_win():
    """Short victory fanfare: a bright triplet run up to a held major chord."""
    parts = [(marimba(hz(n), 0.3), 0.09 * i, 0.8) for i, n in enumerate([67, 72, 76])]
    for n in (72, 76, 79, 84):
        parts.append((bell(hz(n), 1.5), 0.32, 0.55))
    return _mix(1.9, parts)


def net_lose():
    """A falling minor line that settles low."""
    notes = [69, 65, 62, 57]
    parts = [(bell(hz(n), 1.0 if i == 3 else 0.5), 0.2 * i, 1.0) for i, n in enumerate(notes)]
    return _mix(1.7, parts)


def no_unlock():
    """Refusal: a low, dull double bump."""
    bump = partials(150, 0.1, [(1, 1.0, 0.04), (2, 0.5, 0.03), (3, 0.3, 0.02)], attack=0.002)
    return _mix(0.25, [(bump, 0, 1.0), (bump, 0.11, 0.9)])


def no_lock():
    """Acceptance: a quick upward glide that pops open."""
    t = times(0.14)
    glide = sweep(500, 1300, 0.14, curve=0.3) * np.exp(-t / 0.05)
    return _mix(0.16, [(fade_edges(glide, attack=0.002), 0, 1.0)])


def item_use():
    """Sparkle: a fast rising arpeggio of small bells with an airy shimmer."""
    notes = [79, 83, 86, 91, 95]
    parts = [(bell(hz(n), 0.5), 0.05 * i, 0.7) for i, n in enumerate(notes)]
    air = highpass(noise(0.6, 21), 4000) * np.exp(-times(0.6) / 0.15)
    parts.append((fade_edges(air), 0.02, 0.12))
    return _mix(0.8, parts)


def command():
    """A short wooden tock for a dig or tool command."""
    tock = partials(620, 0.07, [(1, 1.0, 0.015), (2.7, 0.3, 0.008)], attack=0.0008)
    return _mix(0.08, [(tock, 0, 1.0)])


def flag():
    """Flag pop: a fast downward pitch drop with a tight body."""
    t = times(0.12)
    pop = sweep(1200, 380, 0.12, curve=0.15) * np.exp(-t / 0.035)
    return _mix(0.13, [(fade_edges(pop, attack=0.001), 0, 1.0)])


def net_intro():
    """Round start: ready, ready, go."""
    def beep(f, length):
        return partials(f, length, [(1, 1.0, 0.5), (2, 0.2, 0.1)], attack=0.004)
    return _mix(1.3, [(beep(hz(72), 0.16), 0, 0.8), (beep(hz(72), 0.16), 0.32, 0.8),
                      (beep(hz(84), 0.5), 0.64, 1.0), (bell(hz(79), 0.6), 0.64, 0.3)])


def _boom(seconds, body_hz, seed, bright):
    thump = kick(seconds, start=body_hz * 2.4, end=body_hz * 0.8)
    rumble = lowpass(noise(seconds, seed), bright) * np.exp(-times(seconds) / (seconds / 4))
    return [(thump, 0, 1.0), (fade_edges(rumble), 0, 0.9)]


def me_boom():
    """The player's mine: a heavy low thud with a dark rumble."""
    parts = _boom(1.0, 50, 31, 600)
    # a second, smaller thump makes the blast feel physical
    parts.append((kick(0.3, start=90, end=40), 0.06, 0.4))
    return _mix(1.0, parts, drive=3.0, darken=900)


def you_boom():
    """The opponent's mine, heard from afar: smaller, shorter and softer in the low end."""
    return _mix(0.6, _boom(0.6, 75, 41, 1100), drive=1.5, darken=1400)


def atten():
    """Attendance reward: a bright two-note coin jingle and a sparkle."""
    parts = [(bell(hz(83), 0.3), 0, 0.8), (bell(hz(88), 0.7), 0.08, 1.0)]
    parts += [(bell(hz(n), 0.4), 0.2 + 0.04 * i, 0.35) for i, n in enumerate([91, 95, 100])]
    return _mix(0.9, parts)


EFFECTS = {
    'button': button, 'alert': alert, 's_clear': s_clear, 'net_win': net_win,
    'net_lose': net_lose, 'no_unlock': no_unlock, 'no_lock': no_lock, 'item_use': item_use,
    'command': command, 'flag': flag, 'net_intro': net_intro, 'me_boom': me_boom,
    'you_boom': you_boom, 'atten': atten,
}
