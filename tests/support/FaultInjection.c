/* Faults injected into a program under test through LD_PRELOAD, set by environment variables:
 *   ZR_FAULT_SLOW_UNLINK=SUFFIX:MS   waits MS milliseconds before removing a path ending in SUFFIX
 *                                    (unlink, unlinkat);
 *   ZR_FAULT_KILL_RENAME=SUFFIX:N    kills the process (SIGKILL) at its N-th rename onto a path
 *                                    ending in SUFFIX, before the rename is done (rename, renameat);
 *   ZR_FAULT_SLOW_RENAME=SUFFIX:MS   waits MS milliseconds before a rename onto a path ending in
 *                                    SUFFIX (rename, renameat).
 * Everything else passes through to the C library. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static int ends_with(const char* path, const char* suffix, size_t n)
{
    const size_t length = strlen(path);
    return length >= n && memcmp(path + length - n, suffix, n) == 0;
}

/* Whether path matches the variable's SUFFIX; *number receives the number after the colon. */
static int matches(const char* variable, const char* path, long* number)
{
    const char* spec = getenv(variable);
    if (!spec || !path) return 0;
    const char* colon = strrchr(spec, ':');
    if (!colon) return 0;
    *number = strtol(colon + 1, NULL, 10);
    return ends_with(path, spec, (size_t)(colon - spec));
}

static void slow_down(const char* variable, const char* path)
{
    long ms = 0;
    if (!matches(variable, path, &ms) || ms <= 0) return;
    struct timespec wait = {ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&wait, &wait) != 0) {
    }
}

static void slow_removal(const char* path) { slow_down("ZR_FAULT_SLOW_UNLINK", path); }

static void before_rename(const char* target)
{
    slow_down("ZR_FAULT_SLOW_RENAME", target);
    static long renames = 0;
    long n = 0;
    if (matches("ZR_FAULT_KILL_RENAME", target, &n) && ++renames == n) raise(SIGKILL);
}

int unlink(const char* path)
{
    static int (*real)(const char*);
    if (!real) real = (int (*)(const char*))dlsym(RTLD_NEXT, "unlink");
    slow_removal(path);
    return real(path);
}

int unlinkat(int dir, const char* path, int flags)
{
    static int (*real)(int, const char*, int);
    if (!real) real = (int (*)(int, const char*, int))dlsym(RTLD_NEXT, "unlinkat");
    slow_removal(path);
    return real(dir, path, flags);
}

int rename(const char* from, const char* to)
{
    static int (*real)(const char*, const char*);
    if (!real) real = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    before_rename(to);
    return real(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    static int (*real)(int, const char*, int, const char*);
    if (!real) real = (int (*)(int, const char*, int, const char*))dlsym(RTLD_NEXT, "renameat");
    before_rename(to);
    return real(fromDir, from, toDir, to);
}
