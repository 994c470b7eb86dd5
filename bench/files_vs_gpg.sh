#!/usr/bin/env bash
# Wall time of kestrelcode-cli encrypt-files / decrypt-files against GnuPG's symmetric
# encryption (gpg --batch --symmetric, its default compression) and decryption, on the same
# 64 MiB mixed corpus in one run. Ratios above 1 mean ours is faster. Each side runs
# KESTREL_BENCH_REPS times (default 3), the sides taking turns, and the fastest run of each
# counts, so that a slow spell of the machine does not decide a ratio.
# Usage: bench/files_vs_gpg.sh BUILD_DIR   (a tree where kestrelcode-cli is built)
set -euo pipefail
build=$(realpath "${1:?usage: files_vs_gpg.sh BUILD_DIR}")
work="$build/files_vs_gpg"
rm -rf "$work"
mkdir -p "$work/gnupg" "$work/ours"
chmod 700 "$work/gnupg"
trap 'rm -rf "$work"' EXIT
export GNUPGHOME="$work/gnupg"

source "$(dirname "$0")/files_common.bash"
key="$work/key"
printf 'benchmark passphrase\n' > "$key"


# Single file.
gpg_options=(--batch --yes --quiet --pinentry-mode loopback --passphrase-file "$key")
ours_encrypt=() ours_decrypt=() gpg_encrypt=() gpg_decrypt=()
for ((rep = 0; rep < reps; rep++)); do
  cp "$corpus" "$work/ours/corpus"
  ours_encrypt+=("$(seconds "$cli" encrypt-files --delete-source --passphrase-file "$key" "$work/ours/corpus")")
  ours_decrypt+=("$(seconds "$cli" decrypt-files --delete-source --passphrase-file "$key" "$work/ours/corpus.ekc")")
  cmp -s "$work/ours/corpus" "$corpus" || { echo "files_vs_gpg: our round trip differs" >&2; exit 1; }
  rm -f "$work/ours/corpus"
  gpg_encrypt+=("$(seconds gpg "${gpg_options[@]}" --symmetric -o "$work/corpus.gpg" "$corpus")")
  gpg_decrypt+=("$(seconds gpg "${gpg_options[@]}" -o "$work/corpus.out" --decrypt "$work/corpus.gpg")")
  cmp -s "$work/corpus.out" "$corpus" || { echo "files_vs_gpg: gpg round trip differs" >&2; exit 1; }
  rm -f "$work/corpus.gpg" "$work/corpus.out"
done
ours_encrypt=$(fastest "${ours_encrypt[@]}")
ours_decrypt=$(fastest "${ours_decrypt[@]}")
gpg_encrypt=$(fastest "${gpg_encrypt[@]}")
gpg_decrypt=$(fastest "${gpg_decrypt[@]}")
printf 'seconds  ours encrypt %.2f decrypt %.2f | gpg encrypt %.2f decrypt %.2f (64 MiB, fastest of %d)\n' \
  "$ours_encrypt" "$ours_decrypt" "$gpg_encrypt" "$gpg_decrypt" "$reps"
echo "ratio files_encrypt_vs_gpg $(ratio "$gpg_encrypt" "$ours_encrypt")"
echo "ratio files_decrypt_vs_gpg $(ratio "$gpg_decrypt" "$ours_decrypt")"
