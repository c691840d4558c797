/* Preloaded into 32-bit Wine when it runs under qemu-user (kernels without
   32-bit support). Wine reserves the upper half of the address space in
   64 KB steps with MAP_FIXED_NOREPLACE hints; qemu-user cannot place guest
   mappings there, so every attempt fails slowly and a process start takes
   minutes. Failing those hints at once keeps the same outcome, fast. */
/* No libc headers: the i386 ones may be missing; only ABI types are used. */
typedef unsigned long size_t;

#define RTLD_NEXT_HANDLE ((void *)-1l)
#define MAP_FIXED_NOREPLACE_FLAG 0x100000
#define ENOMEM_VALUE 12

extern void *dlsym(void *handle, const char *symbol);
extern int *__errno_location(void);

typedef void *(*mmap_fn)(void *, size_t, int, int, int, long);
typedef void *(*mmap64_fn)(void *, size_t, int, int, int, long long);

static int refused(void *addr, int flags)
{
    return sizeof(void *) == 4 && (flags & MAP_FIXED_NOREPLACE_FLAG) &&
           (unsigned long)addr >= 0x80000000u;
}

void *mmap(void *addr, size_t len, int prot, int flags, int fd, long off)
{
    static mmap_fn next;
    if (refused(addr, flags)) { *__errno_location() = ENOMEM_VALUE; return (void *)-1; }
    if (!next) next = (mmap_fn)dlsym(RTLD_NEXT_HANDLE, "mmap");
    return next(addr, len, prot, flags, fd, off);
}

void *mmap64(void *addr, size_t len, int prot, int flags, int fd, long long off)
{
    static mmap64_fn next;
    if (refused(addr, flags)) { *__errno_location() = ENOMEM_VALUE; return (void *)-1; }
    if (!next) next = (mmap64_fn)dlsym(RTLD_NEXT_HANDLE, "mmap64");
    return next(addr, len, prot, flags, fd, off);
}
