// Preloaded into the tests of sanitizer builds. Mesa unloads its DRI driver when the last
// EGL display is terminated, while the driver's own globals still point at memory it
// allocated; once unmapped, LeakSanitizer sees that memory as leaked and cannot even name
// the library any more. Keeping DRI drivers mapped leaves their memory reachable, as it is
// in a process that keeps its display. Every other library unloads as usual.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <link.h>
#include <string.h>

int dlclose(void* handle) {
    static int (*real)(void*);
    if (!real) real = (int (*)(void*))dlsym(RTLD_NEXT, "dlclose");
    struct link_map* map = NULL;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name && strstr(map->l_name, "_dri.so"))
        return 0;
    return real(handle);
}
