#!/usr/bin/env bash
# Process start to the first presented frame of the game, in milliseconds.
# A small launcher reads the monotonic clock and replaces itself with the
# game (exec), so the figure runs from the moment the game's process starts:
# loading its shared libraries, start-up, the first drawing. A preloaded
# library catches the game's first SDL_Flip, prints the time since then and
# the processor time the process had used (user + system, all threads), and
# ends it there. On a loaded machine the wall time is the processor time
# stretched by waiting for a core; the processor time is the steadier figure.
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
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>
int SDL_Flip(void* surface)
{
    (void)surface;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    struct rusage use;
    getrusage(RUSAGE_SELF, &use);
    long long start = atoll(getenv("FIRST_FRAME_START_NS"));
    long long ns = (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
    double cpu = (use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1e3 +
                 (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e3;
    fprintf(stderr, "first frame after %.1f ms (processor %.1f ms)\n", (ns - start) / 1e6, cpu);
    _exit(0);
}
C
cat > "$work/launch.c" <<'C'
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>
int main(int argc, char** argv)
{
    (void)argc;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    char start[32];
    snprintf(start, sizeof start, "%lld", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
    setenv("FIRST_FRAME_START_NS", start, 1);
    execv(argv[1], argv + 1);
    perror("exec");
    return 1;
}
C
cc -shared -fPIC -O2 -o "$work/shim.so" "$work/shim.c"
cc -O2 -o "$work/launch" "$work/launch.c"
cd "$build"
for i in $(seq 1 "$runs"); do
    SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} SDL_AUDIODRIVER=dummy LD_PRELOAD="$work/shim.so" \
        "$work/launch" ./kwelt3 "$@" 2>&1 | grep 'first frame' || true
done
