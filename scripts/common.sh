# Shared by the scripts: where the sources are and how many jobs to build with.
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
# Cached objects are found again from another checkout of the same sources.
export CCACHE_BASEDIR="$top" CCACHE_NOHASHDIR=1
configure() { # build-dir, then extra cmake options
  local dir=$1; shift
  local launcher=()
  # ccache keeps the objects of unchanged sources across builds and build folders.
  command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S "$top" -B "$dir" -G Ninja "${launcher[@]}" "$@" >/dev/null
}
