# Shared by the scripts: where the sources are and how many jobs to build with.
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# KV_JOBS limits the build (and test) jobs; all cores by default.
jobs=${KV_JOBS:-$(nproc 2>/dev/null || echo 2)}
if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
  echo "KV_JOBS must be a number of jobs from 1, not '$jobs'" >&2
  exit 2
fi
configure() { # build-dir, then extra cmake options
  local dir=$1; shift
  cmake -S "$top" -B "$dir" -G Ninja "$@" >/dev/null
}
# Builds with a progress line ("build 120/362") instead of every command;
# the full output is kept in build-dir/build.log and shown when the build fails.
build() { # build-dir
  local dir=$1 log=$1/build.log status=0
  mkdir -p "$dir"
  set -o pipefail
  cmake --build "$dir" -j "$jobs" 2>&1 | tee "$log" | awk '
    /^\[[0-9]+\/[0-9]+\]/ {
      split(substr($1, 2, length($1) - 2), n, "/")
      if (n[1] == n[2] || n[1] - last >= n[2] / 20 || n[1] == 1) {
        printf "build %d/%d\n", n[1], n[2] > "/dev/stderr"; fflush("/dev/stderr"); last = n[1]
      }
    }' || status=$?
  if ((status != 0)); then
    grep -v '^\[[0-9]*/[0-9]*\]' "$log" >&2
    echo "the build failed; the whole output is in $log" >&2
    return 1
  fi
}
