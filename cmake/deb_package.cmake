# The Debian package, built by CPack from the install rules
# (scripts/package.sh builds the shipping configuration and runs it).
file(STRINGS ${PROJECT_SOURCE_DIR}/conf/appversion _cirrun_version_line
     LIMIT_COUNT 1)
string(REGEX MATCH "[^ \t]+" CIRRUN_PACKAGE_VERSION "${_cirrun_version_line}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/conf/appversion)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME spark-submit)
set(CPACK_PACKAGE_VERSION ${CIRRUN_PACKAGE_VERSION})
set(CPACK_PACKAGE_VENDOR "Cirrun")
set(CPACK_PACKAGE_CONTACT "Cirrun client team <client@cirrun.test>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "console client of the Cirrun data-processing service")
# The extended description; CPack indents it under the summary.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "spark-submit submits Spark applications and Ray jobs to a Cirrun workspace,
shows, lists and kills their job runs, prints and follows driver logs, and
manages JuiceFS volumes and the jobs that sync them with object storage.
Every request is signed with the workspace's access key.

The package also holds cirrun-emulator, a local in-memory stand-in for the
service to try the client against, and the client's bash, zsh and fish
completion.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends comes from the libraries the binaries link, and libssl3, opened at
# run time for https, which every real endpoint is. libcurl is opened only
# when a request goes through a proxy, so it is recommended rather than
# required.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libssl3")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcurl4")
# Debian wants manual pages and the changelog compressed; `cmake --install`
# keeps them plain.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/deb_compress.cmake)
include(CPack)
