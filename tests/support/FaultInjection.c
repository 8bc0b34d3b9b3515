/* Faults injected into a program under test through LD_PRELOAD, set by environment variables:
 *   ZR_FAULT_SLOW_UNLINK=SUFFIX:MS   waits MS milliseconds before removing a path ending in SUFFIX
 *                                    (unlink, unlinkat);
 *   ZR_FAULT_KILL_RENAME=SUFFIX:N    kills the process (SIGKILL) at its N-th rename onto a path
 *                                    ending in SUFFIX, before the rename is done (rename, renameat);
 *   ZR_FAULT_SLOW_RENAME=SUFFIX:MS   waits MS milliseconds before a rename onto a path ending in
 *                                    SUFFIX (rename, renameat);
 *   ZR_FAULT_LOCKS=local             file locks are kept by the process alone: another process never
 *                                    sees them, as on a share whose locks each machine keeps alone
 *                                    (fcntl, close);
 *   ZR_FAULT_LOCKS=absent            every file lock fails with ENOLCK, as on a share keeping none;
 *   ZR_FAULT_HOST=NAME               the host's name (gethostname, uname);
 *   ZR_FAULT_BOOT=ID                 the system's boot id (open of /proc/sys/kernel/random/boot_id):
 *                                    with the two above, a program runs as one of another machine.
 * Everything else passes through to the C library. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <signal.h>
#include <stdio.h>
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

/* The locks of ZR_FAULT_LOCKS=local: the file and the descriptor holding its lock. */
static struct {
    dev_t device;
    ino_t inode;
    int fd;
} held_locks[256];
static int held_count = 0;

static void drop_locks(int fd)
{
    for (int i = 0; i < held_count;)
        if (held_locks[i].fd == fd) held_locks[i] = held_locks[--held_count];
        else ++i;
}

/* The faked file locks: 1 when handled here (the result in *result), 0 to pass through. */
static int fake_lock(int fd, int cmd, void* argument, int* result)
{
    const char* mode = getenv("ZR_FAULT_LOCKS");
    if (!mode || (cmd != F_OFD_SETLK && cmd != F_OFD_SETLKW && cmd != F_OFD_GETLK && cmd != F_SETLK &&
                  cmd != F_SETLKW && cmd != F_GETLK))
        return 0;
    if (strcmp(mode, "absent") == 0) {
        errno = ENOLCK;
        *result = -1;
        return 1;
    }
    if (strcmp(mode, "local") != 0) return 0;
    struct flock* lock = (struct flock*)argument;
    struct stat st;
    *result = 0;
    if (fstat(fd, &st) != 0) {
        *result = -1;
        return 1;
    }
    int other = 0;
    for (int i = 0; i < held_count; ++i)
        if (held_locks[i].device == st.st_dev && held_locks[i].inode == st.st_ino && held_locks[i].fd != fd) other = 1;
    if (cmd == F_OFD_GETLK || cmd == F_GETLK) {
        if (!other) lock->l_type = F_UNLCK;
    } else if (lock->l_type == F_UNLCK) {
        drop_locks(fd);
    } else if (other) {
        errno = EAGAIN;
        *result = -1;
    } else if (held_count < 256) {
        drop_locks(fd);
        held_locks[held_count].device = st.st_dev;
        held_locks[held_count].inode = st.st_ino;
        held_locks[held_count++].fd = fd;
    }
    return 1;
}

int close(int fd)
{
    static int (*real)(int);
    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "close");
    drop_locks(fd);
    return real(fd);
}

typedef int (*fcntl_function)(int, int, ...);

/* fcntl through the faked locks, else the C library's function of that name. */
static int faked_fcntl(const char* name, fcntl_function* real, int fd, int cmd, void* argument)
{
    if (!*real) *real = (fcntl_function)dlsym(RTLD_NEXT, name);
    int result = 0;
    if (fake_lock(fd, cmd, argument, &result)) return result;
    return (*real)(fd, cmd, argument);
}

int fcntl(int fd, int cmd, ...)
{
    static fcntl_function real;
    va_list list;
    va_start(list, cmd);
    void* argument = va_arg(list, void*);
    va_end(list);
    return faked_fcntl("fcntl", &real, fd, cmd, argument);
}

int fcntl64(int fd, int cmd, ...)
{
    static fcntl_function real;
    va_list list;
    va_start(list, cmd);
    void* argument = va_arg(list, void*);
    va_end(list);
    return faked_fcntl("fcntl64", &real, fd, cmd, argument);
}

int gethostname(char* name, size_t size)
{
    static int (*real)(char*, size_t);
    if (!real) real = (int (*)(char*, size_t))dlsym(RTLD_NEXT, "gethostname");
    const char* host = getenv("ZR_FAULT_HOST");
    if (!host) return real(name, size);
    if (strlen(host) >= size) {
        errno = ENAMETOOLONG;
        return -1;
    }
    strcpy(name, host);
    return 0;
}

int uname(struct utsname* names)
{
    static int (*real)(struct utsname*);
    if (!real) real = (int (*)(struct utsname*))dlsym(RTLD_NEXT, "uname");
    const int result = real(names);
    const char* host = getenv("ZR_FAULT_HOST");
    if (result == 0 && host) snprintf(names->nodename, sizeof names->nodename, "%s", host);
    return result;
}

/* The faked boot id as a file of its own, or -1 to pass through. */
static int fake_boot(const char* path)
{
    const char* boot = getenv("ZR_FAULT_BOOT");
    if (!boot || !path || strcmp(path, "/proc/sys/kernel/random/boot_id") != 0) return -1;
    const int fd = memfd_create("boot_id", MFD_CLOEXEC);
    if (fd < 0) return -1;
    if (write(fd, boot, strlen(boot)) < 0 || write(fd, "\n", 1) < 0 || lseek(fd, 0, SEEK_SET) < 0) {
        close(fd);
        return -1;
    }
    return fd;
}

typedef int (*open_function)(const char*, int, ...);

/* open with the faked boot id, else the C library's function of that name. */
static int faked_open(const char* name, open_function* real, const char* path, int flags, mode_t mode)
{
    if (!*real) *real = (open_function)dlsym(RTLD_NEXT, name);
    const int boot = fake_boot(path);
    return boot >= 0 ? boot : (*real)(path, flags, mode);
}

int open(const char* path, int flags, ...)
{
    static open_function real;
    va_list list;
    va_start(list, flags);
    const mode_t mode = (mode_t)va_arg(list, unsigned);
    va_end(list);
    return faked_open("open", &real, path, flags, mode);
}

int open64(const char* path, int flags, ...)
{
    static open_function real;
    va_list list;
    va_start(list, flags);
    const mode_t mode = (mode_t)va_arg(list, unsigned);
    va_end(list);
    return faked_open("open64", &real, path, flags, mode);
}
