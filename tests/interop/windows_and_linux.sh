#!/usr/bin/env bash
# windows_and_linux.sh NATIVE_CLI WINE_RUN WINE_PREFIX WINDOWS_CLI
# What one build writes, the other reads: the Windows program under Wine and the native one
# make the same key file for the same owner and passphrase, import each other's key files into
# the same PublicKeys.db, decrypt each other's message blocks, and write the same .ekc file for
# the same content, which each decrypts back. Names and texts hold non-ASCII characters.
# Exits 77 (skipped) without a native program.
set -euo pipefail
native=$1 wine_run=$2 prefix=$3 windows_exe=$4
if [[ ! -x $native ]]; then
  echo "skipped: no native kestrelcode-cli to compare with (configure with -DKESTREL_NATIVE_CLI=PATH)"
  exit 77
fi
# Wine reads the command line in the locale's character set.
export LC_ALL=C.UTF-8

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/native" "$work/windows"
cd "$work"

linux() { (cd native && "$native" "$@"); }
windows() { (cd windows && "$wine_run" "$prefix" "$windows_exe" "$@"); }
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

owner=$'J\xc3\xb6rg \xe2\x82\xac'
text_name=$'Stra\xc3\x9fe.txt'
printf 'Passwort f\xc3\xbcr beide\n' >pass
for side in native windows; do
  cp pass "$side/pass"
  printf 'Gr\xc3\xbc\xc3\x9fe aus %s\r\nzweite Zeile\n\n\tEnde\n' "$side" >"$side/letter.txt"
  head -c 300000 /dev/urandom >"$side/random.bin"
  printf 'Stra\xc3\x9fe\n%.0s' {1..20000} >"$side/$text_name"
done
cp native/random.bin windows/random.bin

echo "key files"
linux keygen "$owner" --passphrase-file pass >/dev/null
windows keygen "$owner" --passphrase-file pass >/dev/null
cmp "native/$owner.key" "windows/$owner.key" || fail "the key files differ"
cp "windows/$owner.key" native/from-windows.key
cp "native/$owner.key" windows/from-native.key
linux keys add from-windows.key >/dev/null
windows keys add from-native.key >/dev/null
cmp native/PublicKeys.db windows/PublicKeys.db || fail "PublicKeys.db differs"

echo "message blocks"
linux encrypt --to "$owner" letter.txt -o letter.asc
windows encrypt --to "$owner" letter.txt -o letter.asc
cp windows/letter.asc native/from-windows.asc
cp native/letter.asc windows/from-native.asc
linux decrypt from-windows.asc --passphrase-file pass >native/read.txt
windows decrypt from-native.asc --passphrase-file pass >windows/read.txt
printf 'Gr\xc3\xbc\xc3\x9fe aus windows\nzweite Zeile\n\n\tEnde\n' | cmp - native/read.txt || fail "the native program misread the Windows block"
printf 'Gr\xc3\xbc\xc3\x9fe aus native\nzweite Zeile\n\n\tEnde\n' | cmp - windows/read.txt || fail "the Windows program misread the native block"

echo ".ekc files"
for name in random.bin "$text_name"; do
  linux encrypt-files --passphrase-file pass "$name" >/dev/null
  windows encrypt-files --passphrase-file pass "$name" >/dev/null
  cmp "native/$name.ekc" "windows/$name.ekc" || fail "$name.ekc differs"
  for side in native windows; do mv "$side/$name" "$side/$name.orig"; done
  linux decrypt-files --passphrase-file pass "$name.ekc" >/dev/null
  windows decrypt-files --passphrase-file pass "$name.ekc" >/dev/null
  for side in native windows; do cmp "$side/$name" "$side/$name.orig" || fail "$side did not get $name back"; done
done
echo "both ways: key files, PublicKeys.db, message blocks and .ekc files agree"
