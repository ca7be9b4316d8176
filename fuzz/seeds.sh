#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026-2027 the Quillbox authors

# Builds the seed corpora of the fuzz targets under BUILD/seeds/<target>/ from the shared corpus
# and from small generated files. Nothing of it goes into git. Usage: fuzz/seeds.sh [BUILD]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-fuzz}
corpus=${QUILLBOX_CORPUS:-$root/../shared/corpus}
[ -d "$corpus" ] || corpus=/work/shared/corpus
seeds=$build/seeds
rm -rf "$seeds"
mkdir -p "$seeds"

# add TARGET MAXBYTES FILE...: copies each file (cut to MAXBYTES) under its content hash.
add() {
  local target=$1 max=$2; shift 2
  mkdir -p "$seeds/$target"
  python3 - "$seeds/$target" "$max" "$@" <<'PY'
import hashlib, os, sys
folder, limit = sys.argv[1], int(sys.argv[2])
for path in sys.argv[3:]:
    if not os.path.isfile(path):
        continue
    with open(path, 'rb') as f:
        data = f.read(limit)
    with open(os.path.join(folder, hashlib.sha1(data).hexdigest()[:16]), 'wb') as f:
        f.write(data)
PY
}
# files FOLDER MAXKB [find tests...]: the corpus files of a folder below the size.
files() {
  local dir=$1 kb=$2; shift 2
  find "$corpus/$dir" -type f -size -"${kb}"k "$@" -print0 | sort -z | xargs -0 -r printf '%s\n'
}
mapfile -t sis < <(files sis 64)
mapfile -t bigsis < <(find "$corpus/sis" -type f -size +64k | sort | head -40)

add fuzz_sisfile 65536 "${sis[@]}"
add fuzz_sisfile 4096 "${bigsis[@]}" # truncated packages
mapfile -t stubs < <(for f in "${sis[@]}"; do [ "$(head -c4 "$f" | od -An -tx1 | tr -d ' ')" = 0d000000 ] && echo "$f"; done)
add fuzz_controller 65536 "${stubs[@]}"
"$build/fuzz/quillbox_fuzz_seedgen" "$seeds/gen" "${sis[@]:0:200}" >/dev/null 2>&1 || true
add fuzz_controller 65536 "$seeds"/gen/controller/*

# N-Gage files: some meta-data bytes, then two packages; store files: a header, then one package.
mkdir -p "$seeds/fuzz_ngage" "$seeds/fuzz_ovistore"
full=()
for f in "${sis[@]}"; do
  [ "$(head -c4 "$f" | od -An -tx1 | tr -d ' ')" = 7a1a2010 ] && [ "$(stat -c%s "$f")" -lt 16384 ] && full+=("$f")
done
for i in $(seq 0 2 38); do
  [ -n "${full[$i+1]:-}" ] || break
  { printf 'NGAGE-META\0\0\0\0\0\0'; cat "${full[$i]}" "${full[$i+1]}"; } >"$seeds/fuzz_ngage/pair$i"
  { printf 'application/vnd.symbian.install\r\n\r\n'; cat "${full[$i]}"; } >"$seeds/fuzz_ovistore/dm$i"
done
add fuzz_ovistore 65536 $(find "$corpus/containers" -type f)

mapfile -t pkgs < <(files pkg 16; files pkg-projects 16 -iname '*.pkg')
add fuzz_pkg 16384 "${pkgs[@]}"
mapfile -t certs < <(files certs 16)
add fuzz_x509 16384 "${certs[@]}"
add fuzz_privatekey 16384 "${certs[@]}"
add fuzz_certstore 4096 "$seeds"/gen/certstore/*
add fuzz_settings 8192 "$seeds"/gen/settings/* "$root"/tests/data/app/*.ini
add fuzz_languagefile 65536 "$build"/Depot/Languages/*.scul

mapfile -t e32 < <(files e32 4096)
add fuzz_e32image 1024 "${e32[@]}"
add fuzz_mif 65536 $(files mif 64) "$corpus"/other/*/*.mif
add fuzz_mbm 65536 $(files mbm 64) $(files other 64 -iname '*.mbm')
add fuzz_skin 131072 $(files skn 1024)
add fuzz_rsc 8192 $(files rsc 16)

# A small items database: the first items of every group, compiled by the program's own tool.
awk '/^(group|colorgroup)/ { n = 0; print; next } /^(#|version|$)/ { print; next } { if (n++ < 3) print }' \
  "$root/data/skinitems/skinitems.txt" >"$seeds/gen/skinitems-small.txt"
"$build/tools/skinitems/quillbox_skinitemsc" "$seeds/gen/skinitems-small.txt" "$seeds/gen/skinitems-small.dat" >/dev/null 2>&1 || true
add fuzz_skinitems 65536 "$seeds/gen/skinitems-small.dat" "$build/Depot/skinitems.dat"

# Packages of the older format: UID3 0x10000419 at offset 8, whatever their names.
mapfile -d '' -t legacy < <(find "$corpus/other" -type f -print0 | sort -z)
legacy_sis=()
for f in "${legacy[@]}"; do
  [ "$(od -An -tx1 -j8 -N4 "$f" | tr -d ' ')" = 19040010 ] && legacy_sis+=("$f")
done
add fuzz_legacy 65536 "${legacy_sis[@]}"

# The verbs over whole packages take the packages with their controllers stored (fuzz_sisfile
# has the deflated ones), the stubs and the containers; the builders take several files in one
# input, joined by the seed generator.
"$build/fuzz/quillbox_fuzz_seedgen" --stored "$seeds/gen/stored" "${sis[@]}" >/dev/null 2>&1 || true
for target in fuzz_verify fuzz_infojson fuzz_structure; do
  add $target 65536 "$seeds"/gen/stored/* "${stubs[@]}" "$seeds"/fuzz_ngage/* "$seeds"/fuzz_ovistore/*
done
"$build/fuzz/quillbox_fuzz_seedgen" --parts "$seeds/gen" "$corpus" >/dev/null 2>&1 || true
add fuzz_theme 131072 "$seeds"/gen/theme/*
add fuzz_pkgbuild 65536 "$seeds"/gen/pkgbuild/*
add fuzz_addprofile 16384 "$seeds"/gen/addprofile/*

# Vector icons: the binary SVG and NVG entries of the corpus MIFs (each distinct one once), and a
# small OpenVG record, a form no real file of the corpus has.
mapfile -t mifs < <(files mif 8192)
python3 - "$seeds/fuzz_vectoricon" "${mifs[@]}" <<'PY'
import hashlib, os, struct, sys
folder = sys.argv[1]
os.makedirs(folder, exist_ok=True)
def keep(data):
    with open(os.path.join(folder, hashlib.sha1(data).hexdigest()[:16]), 'wb') as f:
        f.write(data)
for path in sys.argv[2:]:
    with open(path, 'rb') as f:
        mif = f.read()
    if len(mif) < 16 or mif[:4] != b'B##4':
        continue
    version, at, count = struct.unpack_from('<iii', mif, 4)
    step = 8 if version == 1 else 16
    for i in range(count // (1 if version == 1 else 2)):
        if at + i * step + 8 > len(mif):
            break
        offset, length = struct.unpack_from('<ii', mif, at + i * step)
        if length <= 32 or offset < 0 or offset + length > len(mif):
            continue
        data = mif[offset + 32:offset + length]
        if data[1:4] == b'\x56\xfa\x03' or data[:3] == b'nvg':
            keep(data[:65536])
header = b'nvg\0' + struct.pack('<HH', 52, 1) + bytes(44)
clear = b'\0' + struct.pack('<4f', 0, 0, 16, 16)
paint = b'\x16' + struct.pack('<I', 1) + b'\x07' + struct.pack('<II', 1, 0xFF0000FF) + b'\x08' + struct.pack('<IB', 1, 2)
rect = b'\x12' + struct.pack('<I4f', 5, 0, 0, 8, 8) + b'\x10' + struct.pack('<IH', 5, 2)
keep(header + clear + paint + rect)
PY

rm -rf "$seeds/gen"
for d in "$seeds"/*/; do
  printf '%-20s %5d seeds\n' "$(basename "$d")" "$(find "$d" -type f | wc -l)"
done
