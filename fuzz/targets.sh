# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026-2027 the Quillbox authors

# Sourced by the fuzz scripts: every target with its longest input in bytes.
# shellcheck disable=SC2034
declare -A QUILLBOX_FUZZ_MAXLEN=(
  [fuzz_sisfile]=65536 [fuzz_ngage]=65536 [fuzz_ovistore]=65536 [fuzz_controller]=65536
  [fuzz_pkg]=16384 [fuzz_x509]=16384 [fuzz_privatekey]=16384 [fuzz_certstore]=4096
  [fuzz_languagefile]=65536 [fuzz_settings]=8192 [fuzz_e32image]=1024 [fuzz_mif]=65536
  [fuzz_mbm]=65536 [fuzz_skin]=131072 [fuzz_skinitems]=65536 [fuzz_rsc]=8192
)
# The verbs over whole packages and the builders: several files in one input (support/fuzzparts.h).
QUILLBOX_FUZZ_MAXLEN+=([fuzz_verify]=65536 [fuzz_infojson]=65536 [fuzz_structure]=65536
  [fuzz_theme]=131072 [fuzz_addprofile]=16384 [fuzz_pkgbuild]=65536)
QUILLBOX_FUZZ_TARGETS=(fuzz_sisfile fuzz_ngage fuzz_ovistore fuzz_controller fuzz_pkg fuzz_x509
  fuzz_privatekey fuzz_certstore fuzz_languagefile fuzz_settings fuzz_e32image fuzz_mif fuzz_mbm
  fuzz_skin fuzz_skinitems fuzz_rsc)
# Packages of the older SIS format.
QUILLBOX_FUZZ_MAXLEN[fuzz_legacy]=65536
QUILLBOX_FUZZ_TARGETS+=(fuzz_legacy)
QUILLBOX_FUZZ_TARGETS+=(fuzz_verify fuzz_infojson fuzz_structure fuzz_theme fuzz_addprofile fuzz_pkgbuild)
# Dictionaries in fuzz/dicts/ for the long runs: the words of a text format.
declare -A QUILLBOX_FUZZ_DICT=([fuzz_pkg]=pkg.dict [fuzz_pkgbuild]=pkg.dict)
# The vector icon converter: binary SVG and NVG entries of MIF files to SVG text.
QUILLBOX_FUZZ_MAXLEN[fuzz_vectoricon]=65536
QUILLBOX_FUZZ_TARGETS+=(fuzz_vectoricon)
