# The Debian package, built from the build folder with `cpack -G DEB`:
# quintrel_<version>_amd64.deb with the programs and everything dist/
# installs, under /usr. Its library dependencies are computed from the
# binaries by dpkg-shlibdeps (Debian package dpkg-dev).
set(QUINTREL_PACKAGE_MAINTAINER "Quintrel maintainers <maintainers@users.noreply.c-seed-203f222a.example>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quintrel)
set(CPACK_PACKAGE_VENDOR "Quintrel maintainers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "processor instruction benchmark and identification")
set(CPACK_PACKAGE_DESCRIPTION
"Quintrel times single MMX, x87, 3DNow!, SSE and SSE2 instructions, each in
a tight loop of 100,000,000 iterations, and shows the core clock cycles per
iteration as bar charts beside reference figures of two classic processors.
Its processor information page identifies the processor through CPUID:
vendor, name, codename, family, model and stepping, the instruction-set
extensions, the caches and the clock.

The desktop program saves its charts as JPEG pictures, keeps a run as a file
and writes a self-contained HTML report; runs of other machines show beside
this one's. quintrel-cli gives the same listing, benchmark and comparison to
terminals and scripts, as text or JSON.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUINTREL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(QUINTREL_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUINTREL_HOMEPAGE}")
endif()

include(CPack)
