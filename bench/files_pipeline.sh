#!/usr/bin/env bash
# Wall time of kestrelcode-cli with its default threads (one per core) against itself with
# --threads 1 (one file after another on one thread), side by side in one run:
#   files_encrypt_pipeline_speedup  one 64 MiB corpus file encrypted (its job on two threads)
#   files_decrypt_pipeline_speedup  the same file decrypted
#   files_batch_parallel            8 files of 8 MiB, encrypted and decrypted
#   files_mixed_batch               one 64 MiB file, then 7 of 256 KiB, encrypted and decrypted
# Ratios above 1 mean the default is faster. Each side runs KESTREL_BENCH_REPS times (default
# 3), the sides taking turns, and the fastest run of each counts. Wall time: run it on an
# otherwise quiet machine.
# Usage: bench/files_pipeline.sh BUILD_DIR   (a tree where kestrelcode-cli is built)
set -euo pipefail
build=$(realpath "${1:?usage: files_pipeline.sh BUILD_DIR}")
work="$build/files_pipeline"
rm -rf "$work"
mkdir -p "$work/single" "$work/batch" "$work/mixed"
trap 'rm -rf "$work"' EXIT

source "$(dirname "$0")/files_common.bash"
key="$work/key"
printf 'benchmark passphrase\n' > "$key"


encrypt() { "$cli" encrypt-files --delete-source --passphrase-file "$key" "$@"; }
decrypt() { "$cli" decrypt-files --delete-source --passphrase-file "$key" "$@"; }

# One file: encryption and decryption timed apart.
single="$work/single/corpus"
one_enc=() one_dec=() def_enc=() def_dec=()
for ((rep = 0; rep < reps; rep++)); do
  for threads in 1 default; do
    option=()
    [[ $threads == 1 ]] && option=(--threads 1)
    cp "$corpus" "$single"
    enc=$(seconds encrypt "${option[@]}" "$single")
    dec=$(seconds decrypt "${option[@]}" "$single.ekc")
    cmp -s "$single" "$corpus" || { echo "files_pipeline: the round trip differs" >&2; exit 1; }
    if [[ $threads == 1 ]]; then one_enc+=("$enc") one_dec+=("$dec"); else def_enc+=("$enc") def_dec+=("$dec"); fi
  done
done
one_enc=$(fastest "${one_enc[@]}") one_dec=$(fastest "${one_dec[@]}")
def_enc=$(fastest "${def_enc[@]}") def_dec=$(fastest "${def_dec[@]}")
printf 'seconds  64 MiB file: encrypt %.2f (--threads 1) %.2f (default), decrypt %.2f %.2f (%s cores, fastest of %d)\n' \
  "$one_enc" "$def_enc" "$one_dec" "$def_dec" "$(nproc)" "$reps"
echo "ratio files_encrypt_pipeline_speedup $(ratio "$one_enc" "$def_enc")"
echo "ratio files_decrypt_pipeline_speedup $(ratio "$one_dec" "$def_dec")"

# Batches, there and back in one timed run each.
split -b 8M -d -a 1 "$corpus" "$work/batch/part"
batch=("$work"/batch/part?)
cp "$corpus" "$work/mixed/0big"
for i in 1 2 3 4 5 6 7; do head -c $((256 * 1024 * i)) "$corpus" | tail -c $((256 * 1024)) > "$work/mixed/$i"; done
mixed=("$work/mixed/0big" "$work"/mixed/[1-7])  # the big file first
cat "${batch[@]}" > "$work/batch.expected"
cat "${mixed[@]}" > "$work/mixed.expected"
there_and_back() {  # [--threads 1] FILE...
  local option=()
  if [[ $1 == --threads ]]; then option=("$1" "$2"); shift 2; fi
  encrypt "${option[@]}" "$@"
  decrypt "${option[@]}" "${@/%/.ekc}"
}
time_batch() {  # name, files...: sets one and def to the fastest seconds of each side
  local name=$1; shift
  local ones=() defs=()
  for ((rep = 0; rep < reps; rep++)); do
    ones+=("$(seconds there_and_back --threads 1 "$@")")
    defs+=("$(seconds there_and_back "$@")")
  done
  cat "$@" | cmp -s - "$work/$name.expected" || { echo "files_pipeline: the $name round trip differs" >&2; exit 1; }
  one=$(fastest "${ones[@]}") def=$(fastest "${defs[@]}")
}
time_batch batch "${batch[@]}"
printf 'seconds  batch of 8 x 8 MiB there and back: %.2f (--threads 1) %.2f (default)\n' "$one" "$def"
echo "ratio files_batch_parallel $(ratio "$one" "$def")"
time_batch mixed "${mixed[@]}"
printf 'seconds  64 MiB + 7 x 256 KiB there and back: %.2f (--threads 1) %.2f (default)\n' "$one" "$def"
echo "ratio files_mixed_batch $(ratio "$one" "$def")"
