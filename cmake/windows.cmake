# Dependencies of the Windows build: the header-only libraries come from the
# build machine's /usr/include through a folder holding only them (the rest
# of /usr/include is the Linux C library and must stay out); GoogleTest is
# built from its sources with the cross compiler.
set(_cirrun_headers ${PROJECT_BINARY_DIR}/header-only)
file(MAKE_DIRECTORY ${_cirrun_headers})
foreach(_library nlohmann fmt toml++)
  if(NOT EXISTS /usr/include/${_library})
    message(FATAL_ERROR "/usr/include/${_library} is missing (scripts/deps.sh)")
  endif()
  file(CREATE_LINK /usr/include/${_library} ${_cirrun_headers}/${_library}
       SYMBOLIC)
endforeach()

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE
                           ${_cirrun_headers})
add_library(fmt::fmt-header-only INTERFACE IMPORTED)
target_include_directories(fmt::fmt-header-only SYSTEM INTERFACE
                           ${_cirrun_headers})
target_compile_definitions(fmt::fmt-header-only INTERFACE FMT_HEADER_ONLY=1)
include_directories(SYSTEM ${_cirrun_headers})

# Every program one file to copy: no runtime DLL beyond the system's own;
# symbols stripped from the shipping build.
add_link_options(-static $<$<CONFIG:Release>:-s>)

set(THREADS_PREFER_PTHREAD_FLAG ON)
find_package(Threads REQUIRED)
# Windows 10 and later: the console's virtual-terminal mode exists there.
add_compile_definitions(_WIN32_WINNT=0x0A00 WIN32_LEAN_AND_MEAN NOMINMAX
                        UNICODE _UNICODE)
# Without a futex, g++ 12's std::binary_semaphore waits on a condition
# variable after checking the count outside its mutex, so a release landing
# in between is lost and the waiter sleeps for ever. std::stop_callback's
# destructor waits on one whenever the stop runs its callback on another
# thread at that moment. The C library's semaphores have no such gap; every
# file here is compiled with this, so no two disagree on the layout.
add_compile_definitions(_GLIBCXX_USE_POSIX_SEMAPHORE=1)

if(CIRRUN_BUILD_TESTS)
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  # Defines GTest::gtest, GTest::gmock and GTest::gtest_main.
  add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest
                   EXCLUDE_FROM_ALL SYSTEM)
endif()
