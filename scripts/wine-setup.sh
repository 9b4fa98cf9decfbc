#!/usr/bin/env bash
# How the project starts Wine, for the Windows stage and the tests of the
# Windows program alike. Source it after setting WINEPREFIX, then call
# make_wine_prefix.

export WINEDEBUG=-all
# No Mono or Gecko installer prompts: the program needs neither.
export WINEDLLOVERRIDES="mscoree,mshtml="

# Wine keeps its Windows in WINEPREFIX; the first start makes it.
make_wine_prefix() {
  export WINEPREFIX
  if [[ ! -f "${WINEPREFIX:?}/system.reg" ]]; then
    echo "Making the Wine prefix $WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
  fi
}
