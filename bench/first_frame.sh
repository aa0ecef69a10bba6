#!/usr/bin/env bash
# Process start to the first presented frame of the game, in milliseconds.
# A small preloaded library catches the game's first SDL_Flip, prints the
# time since the process was started and ends it there.
#   bench/first_frame.sh BUILD_DIR [RUNS] [GAME OPTIONS]
# Uses the video driver in SDL_VIDEODRIVER (dummy unless set) and the dummy
# audio driver.
set -euo pipefail
build=$(cd "${1:?usage: first_frame.sh BUILD_DIR [RUNS] [OPTIONS]}" && pwd)
runs=${2:-10}
shift $(( $# >= 2 ? 2 : 1 ))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/shim.c" <<'C'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>
int SDL_Flip(void* surface)
{
    (void)surface;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    long long start = atoll(getenv("FIRST_FRAME_START_NS"));
    long long ns = (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
    fprintf(stderr, "first frame after %.1f ms\n", (ns - start) / 1e6);
    _exit(0);
}
C
cc -shared -fPIC -O2 -o "$work/shim.so" "$work/shim.c" -ldl
cd "$build"
for i in $(seq 1 "$runs"); do
    start=$(date +%s%N)
    # date's clock is the realtime clock; take the monotonic one instead.
    start=$(python3 -c 'import time; print(time.monotonic_ns())' 2>/dev/null || echo "$start")
    FIRST_FRAME_START_NS=$start SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} SDL_AUDIODRIVER=dummy \
        LD_PRELOAD="$work/shim.so" ./kwelt3 "$@" 2>&1 | grep 'first frame' || true
done
