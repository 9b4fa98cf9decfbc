#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what clang-format makes of it,
# when an include in src/ could reach around the layers' header views
# (scripts/check-includes.sh, which every build runs too), or when shellcheck
# has anything to say about a tracked shell script.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' | xargs -0 -r clang-format --dry-run --Werror
echo "clang-format: every C++ file is formatted"
bash scripts/check-includes.sh
git ls-files -z '*.sh' | xargs -0 -r shellcheck -x
echo "shellcheck: no findings in the shell scripts"
