# Sourced by the file benchmarks (bench/files_*.sh): the program under test, the 64 MiB mixed
# corpus they share, and wall-time helpers. Not a benchmark itself (scripts/bench runs *.sh).
# Expects: build (the build tree, absolute) and work (the benchmark's scratch folder).
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cli="$build/src/kestrelcode-cli"

corpus="$build/files_corpus_64.bin"
if [[ ! -f "$corpus" ]]; then
  # The shared benchmark tools sit beside the repository (a worktree has them one level up).
  make_corpus="$repo/../shared/bench/make-corpus"
  [[ -f "$make_corpus" ]] || make_corpus="$repo/../../shared/bench/make-corpus"
  bash "$make_corpus" "$corpus" 64 >/dev/null
fi

seconds() {  # command...: runs it quietly, prints its wall time in seconds
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}
ratio() { echo "scale=3; $1 / $2" | bc -l; }
fastest() { printf '%s\n' "$@" | sort -g | head -n 1; }
# Each side of a comparison runs this often, the sides taking turns; the fastest run counts.
reps=${KESTREL_BENCH_REPS:-3}
