# Installation layout and the Debian package. Included from the top level
# after ui/, so the window target is known here when it exists.
include(GNUInstallDirs)

# Debian keeps games in /usr/games, which its default PATH holds for users.
set(VELMORA_INSTALL_GAMESDIR "games" CACHE PATH "Where the program is installed, under the prefix")
if(TARGET velmora)
    install(TARGETS velmora RUNTIME DESTINATION ${VELMORA_INSTALL_GAMESDIR})
endif()
add_subdirectory(data)

# ---- Debian package (make package: cpack -G DEB in build/release) ----

# No real address yet: a packager overrides this with -DVELMORA_MAINTAINER=...
set(VELMORA_MAINTAINER "Velmora developers <velmora@users.noreply.github.com>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "velmora")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Velmora developers")
set(CPACK_PACKAGE_CONTACT "${VELMORA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "honeycomb puzzle game: make every seam match")
set(CPACK_PACKAGE_DESCRIPTION
"Velmora is a puzzle game on a honeycomb of twenty hexagonal combs with a
digit or a letter on each side. Turn combs and make two combs change
places until the two sides of every seam show the same character.
A game has 19 levels, each with three lives and a countdown.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
# Stripped the way Debian's own packages are (dh_strip), in the staging
# folder, so that only the package's copy loses its symbols.
set(CPACK_STRIP_FILES OFF)
set(CPACK_VELMORA_STRIP "${CMAKE_STRIP}")
set(CPACK_VELMORA_PROGRAM "${VELMORA_INSTALL_GAMESDIR}/velmora")
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/StripPackage.cmake")

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VELMORA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# dpkg-shlibdeps finds the Qt and C++ libraries; the fonts are asked for by
# name at run time, so no library scan can see them. The window's layout is
# fixed, so its "Arial" text needs Liberation Sans, which has Arial's widths:
# a wider stand-in would overflow the labels. Comfortaa only gives the
# subtitle its look; any other font fits there, hence a recommendation.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
# The Wayland plugin lets the window open natively on a Wayland desktop
# instead of through XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-comfortaa, qt6-wayland")

# CPack quietly drops the library dependencies when dpkg-shlibdeps is
# missing, and such a package installs but cannot start. cpack reads this
# file for each generator, so it turns that case into an error.
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_BINARY_DIR}/CPackProjectConfig.cmake")
file(WRITE "${CPACK_PROJECT_CONFIG_FILE}" [=[
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_DEBIAN_PACKAGE_SHLIBDEPS)
    find_program(VELMORA_DPKG_SHLIBDEPS dpkg-shlibdeps)
    if(NOT VELMORA_DPKG_SHLIBDEPS)
        message(FATAL_ERROR
            "dpkg-shlibdeps not found: install dpkg-dev (scripts/install-deps.sh package)")
    endif()
endif()
]=])

include(CPack)
