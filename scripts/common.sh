# Shared by the scripts: where the sources are and how many jobs to build with.
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
# Cached objects are found again from another checkout of the same sources, and sources
# built with a precompiled header are cached too.
export CCACHE_BASEDIR="$top" CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
configure() { # build-dir, then extra cmake options
  local dir=$1; shift
  local launcher=()
  # ccache keeps the objects of unchanged sources across builds and build folders.
  command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S "$top" -B "$dir" -G Ninja "${launcher[@]}" "$@" >/dev/null
}
