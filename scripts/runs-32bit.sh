#!/usr/bin/env bash
# Exits 0 when the kernel runs 32-bit x86 programs. Writes the smallest such
# program (it only exits with 42) and starts it.
set -u
probe=$(mktemp)
trap 'rm -f "$probe"' EXIT
python3 - "$probe" <<'PY'
import os, struct, sys
code = bytes([0xB8, 1, 0, 0, 0, 0xBB, 42, 0, 0, 0, 0xCD, 0x80])  # exit(42)
base, header, program = 0x08048000, 52, 32
entry = base + header + program
elf = b"\x7fELF" + bytes([1, 1, 1, 0]) + bytes(8)
elf += struct.pack("<HHIIIIIHHHHHH", 2, 3, 1, entry, header, 0, 0, header, program, 1, 0, 0, 0)
size = header + program + len(code)
elf += struct.pack("<IIIIIIII", 1, 0, base, base, size, size, 5, 0x1000)
with open(sys.argv[1], "wb") as f:
    f.write(elf + code)
os.chmod(sys.argv[1], 0o755)
PY
"$probe" 2>/dev/null
[[ $? -eq 42 ]]
