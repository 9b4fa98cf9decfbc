#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what clang-format makes of it, or
# when shellcheck has anything to say about a tracked shell script.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' | xargs -0 -r clang-format --dry-run --Werror
echo "clang-format: every C++ file is formatted"
git ls-files -z '*.sh' | xargs -0 -r shellcheck -x
echo "shellcheck: no findings in the shell scripts"
