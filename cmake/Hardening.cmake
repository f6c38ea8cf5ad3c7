# The hardening that Debian's own builds use (dpkg-buildflags): the stack
# protector, format checks, fortified libc calls, a read-only relocation
# table resolved at start (RELRO and BIND_NOW) and a position-independent
# executable. Off with -DVELMORA_HARDENING=OFF, for a packager whose build
# system passes its own flags. A WebAssembly build has no dynamic loader to
# harden, and its linker takes none of these options.
option(VELMORA_HARDENING "Build with Debian's hardening flags" ON)
if(VELMORA_HARDENING AND NOT EMSCRIPTEN)
    add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
    # Fortified calls need the optimiser, and a flag given from outside wins.
    if(NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE")
        add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
    endif()
    add_link_options(LINKER:-z,relro LINKER:-z,now)
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    include(CheckPIESupported)
    check_pie_supported()
endif()
