#!/usr/bin/env bash
# Peak resident memory of kestrelcode-cli encrypt-files and decrypt-files on a 1 GiB file
# (the 64 MiB mixed corpus sixteen times over), with the default threads (a file on its own
# runs on two). Both stream through fixed buffers, so the target is under 16 MiB each way,
# whatever the file size.
# Usage: bench/files_memory.sh BUILD_DIR   (a tree where kestrelcode-cli is built)
set -euo pipefail
build=$(realpath "${1:?usage: files_memory.sh BUILD_DIR}")
work="$build/files_memory"
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

source "$(dirname "$0")/files_common.bash"
for _ in $(seq 16); do cat "$corpus"; done > "$work/big"
printf 'memory benchmark passphrase\n' > "$work/key"
cp "$work/big" "$work/original"

peak_kib() {  # command...: runs it, prints its peak resident set in KiB
  /usr/bin/time -f '%M' -o "$work/rss" "$@" >/dev/null
  cat "$work/rss"
}
encrypt_kib=$(peak_kib "$cli" encrypt-files --delete-source --passphrase-file "$work/key" "$work/big")
decrypt_kib=$(peak_kib "$cli" decrypt-files --delete-source --passphrase-file "$work/key" "$work/big.ekc")
cmp -s "$work/big" "$work/original" || { echo "files_memory: the decrypted file differs" >&2; exit 1; }

echo "file size: $(stat -c %s "$work/original") bytes"
echo "peak_rss_kib files_encrypt_1gib $encrypt_kib"
echo "peak_rss_kib files_decrypt_1gib $decrypt_kib"
limit=$((16 * 1024))
(( encrypt_kib < limit && decrypt_kib < limit )) || echo "files_memory: above the 16 MiB target" >&2
