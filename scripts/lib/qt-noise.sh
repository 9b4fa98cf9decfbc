#!/usr/bin/env bash
# Sourced, never run. without_qt_noise: passes standard input on to standard
# error, less the two notices that Qt prints on every virtual display run and
# that say nothing about the run (no window manager to raise a window, no
# XDG_RUNTIME_DIR for root). Everything else, errors above all, is shown.
without_qt_noise() {
  grep -v -e 'does not support raise' -e 'XDG_RUNTIME_DIR not set' >&2 || true
}
