#!/usr/bin/env bash
# One entry point for setting up, building, playing and testing Kwelt 3.
#   ./kwelt3.sh play [GAME OPTIONS]   install what is missing, build, launch the game
#   ./kwelt3.sh test                  install what is missing, build, run the whole test suite
#                                     (once as built, once under AddressSanitizer + UBSan)
#   ./kwelt3.sh build                 install what is missing and build
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(build-essential cmake pkg-config libsdl1.2-dev libsdl-mixer1.2-dev libmodplug-dev
          zlib1g-dev libpng-dev libgtest-dev libbenchmark-dev libsdl-gfx1.2-dev desktop-file-utils man-db)
JOBS=$(nproc 2>/dev/null || echo 2)

install_missing() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

# Line tables only (-g1) in both builds: backtraces and the sanitizers' reports keep
# their file and line, and the builds, most of the test command's time, skip the full
# debug information.
GAME_BUILD=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")

build() {
    local dir=$1
    shift
    cmake -S . -B "$dir" "$@"
    cmake --build "$dir" -j "$JOBS"
}

cmd=${1:-}
[ $# -gt 0 ] && shift
case "$cmd" in
    play)
        install_missing
        build build "${GAME_BUILD[@]}"
        cd build && exec ./kwelt3 "$@"
        ;;
    build)
        install_missing
        build build "${GAME_BUILD[@]}"
        ;;
    test)
        install_missing
        export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
        build build "${GAME_BUILD[@]}"
        ctest --test-dir build --output-on-failure --timeout 300 -j "$JOBS"
        build build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DKWELT3_SANITIZE=ON -DKWELT3_BENCH=OFF
        ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
            ctest --test-dir build-asan --output-on-failure --timeout 300 -j "$JOBS"
        ;;
    *)
        echo "usage: ./kwelt3.sh play [OPTIONS] | test | build" >&2
        exit 2
        ;;
esac
