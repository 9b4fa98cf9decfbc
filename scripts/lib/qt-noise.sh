#!/usr/bin/env bash
# Sourced, never run. without_qt_noise: passes standard input on to standard
# error, less the notices that Qt's offscreen and xcb platforms print on
# every run and that say nothing about it (no window manager to raise a
# window or take size hints, no XDG_RUNTIME_DIR for root). Everything else,
# errors above all, is shown.
without_qt_noise() {
  grep -v -e 'does not support raise' -e 'does not support propagateSizeHints' -e 'XDG_RUNTIME_DIR not set' >&2 ||
    true
}
